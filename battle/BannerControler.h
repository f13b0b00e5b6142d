// The animated banner of the battle: "FIGHT" before a bout, "YOU WIN" and "YOU LOSE" after one.
// Each animation ends with an event that calls animationEnded; voice cues call PlayVoice, musical
// cues PlaySting.
#pragma once

#include "platform/animation/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Behaviour.h"

class BannerControler : public gh::Behaviour {
    gh::Ref<gh::Animator> animator;
    gh::Ref<gh::AudioPlayer> audioPlayer;
    bool animating = false;

  public:
    bool isAnimating() const { return animating; }
    void showFight();
    void showYouWin();
    void showYouLoose();
    void animationEnded() { animating = false; }
    void PlayVoice(const gh::ClipPtr& clip);
    /// A musical cue under the word: a one-shot that cuts nothing, not even the voice.
    void PlaySting(const gh::ClipPtr& clip);

    void OnCreate() override;
    void OnMessage(std::string_view name, const gh::MessageArg& arg) override;

  private:
    void Show(std::string_view trigger);
};
