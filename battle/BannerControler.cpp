#include "battle/BannerControler.h"

#include "combat/GameUtilities.h"

void BannerControler::OnCreate() {
    animator = GetComponent<gh::Animator>();
    audioPlayer = GetComponent<gh::AudioPlayer>();
}

void BannerControler::Show(std::string_view trigger) {
    animating = true;
    if (animator) animator->SetTrigger(trigger);
}

void BannerControler::showFight() {
    Show("ShowFight");
}
void BannerControler::showYouWin() {
    Show("ShowWin");
}
void BannerControler::showYouLoose() {
    Show("ShowLoose");
}

void BannerControler::PlayVoice(const gh::ClipPtr& clip) {
    if (audioPlayer && clip) GameUtilities::playSound(clip, *audioPlayer);
}

void BannerControler::OnMessage(std::string_view name, const gh::MessageArg& arg) {
    if (name == "animationEnded") {
        animationEnded();
    } else if (name == "PlayVoice") {
        PlayVoice(std::static_pointer_cast<const gh::SoundClip>(arg.asset));
    }
}
