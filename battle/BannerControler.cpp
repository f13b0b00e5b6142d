/*
 * Plays the battle banner's animations and sounds. A show method raises the animating flag and
 * fires an animator trigger; messages then arrive by name in OnMessage, which lowers the flag or
 * plays the clip carried as the message's asset. Missing components are tolerated, since both are
 * tested before use.
 */
#include "battle/BannerControler.h"

#include "combat/GameUtilities.h"
#include "common/GameNames.h"

void BannerControler::OnCreate() {
    animator = GetComponent<gh::Animator>();
    audioPlayer = GetComponent<gh::AudioPlayer>();
}

void BannerControler::Show(std::string_view trigger) {
    animating = true;
    if (animator) animator->SetTrigger(trigger);
}

void BannerControler::showFight() {
    Show(BannerNames::ShowFight);
}
void BannerControler::showYouWin() {
    Show(BannerNames::ShowWin);
}
void BannerControler::showYouLoose() {
    Show(BannerNames::ShowLoose);
}

void BannerControler::PlayVoice(const gh::ClipPtr& clip) {
    if (audioPlayer && clip) GameUtilities::playSound(clip, *audioPlayer);
}

void BannerControler::PlaySting(const gh::ClipPtr& clip) {
    if (audioPlayer && clip) audioPlayer->PlayOneShot(clip);
}

void BannerControler::OnMessage(std::string_view name, const gh::MessageArg& arg) {
    if (name == BannerNames::animationEnded) {
        animationEnded();
    } else if (name == BannerNames::PlayVoice) {
        // The cast is unchecked, so a cue sent under this name must carry a SoundClip; an empty
        // asset stays null and PlayVoice ignores it.
        PlayVoice(std::static_pointer_cast<const gh::SoundClip>(arg.asset));
    } else if (name == BannerNames::PlaySting) {
        PlaySting(std::static_pointer_cast<const gh::SoundClip>(arg.asset));
    }
}
