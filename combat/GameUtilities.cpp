/*
 * Restarts playback from the beginning, even when the same clip is already playing.
 */
#include "combat/GameUtilities.h"

void GameUtilities::playSound(const gh::ClipPtr& clip, gh::AudioPlayer& audioPlayer) {
    audioPlayer.Stop();
    audioPlayer.SetClip(clip);
    audioPlayer.SetTime(0);
    audioPlayer.Play();
}
