// The privacy screen: stands in front of a loading canvas until the player accepts the policy
// once; the acceptance is stored, and every later creation hides the screen at once.
#pragma once

#include "platform/core/Behaviour.h"

class PrivacyPolicy : public gh::Behaviour {
  public:
    /// The loading canvas that takes over once the policy is accepted.
    gh::Ref<gh::Object> LoadingCanvas;

    void OnCreate() override;

    /// The accept button: stores the acceptance and hands over to the loading canvas.
    void AcceptPolicy();
    /// The decline button: quits, storing nothing, so the screen comes back next launch.
    void Exit();

  private:
    void HandOver();
};
