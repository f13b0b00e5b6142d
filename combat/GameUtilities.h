// Small helpers shared by the fighters, the banner and the battle music.
#pragma once

#include "platform/audio/Audio.h"

class GameUtilities {
  public:
    /// Stops the player, sets its clip, rewinds to 0 seconds and plays.
    static void playSound(const gh::ClipPtr& clip, gh::AudioPlayer& audioPlayer);
};
