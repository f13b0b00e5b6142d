// The word to the player after the stored settings had to be reset (the file was damaged and moved
// aside): a strip in front of the main menu on its first frame, until the player dismisses it. The
// store tells it only once, so a later visit of the menu shows nothing.
#pragma once

#include "platform/core/Behaviour.h"

namespace gh {
class Canvas;
class Text;
} // namespace gh

class SettingsResetNotice : public gh::Behaviour {
  public:
    /// The strip, and the label that carries the store's words.
    gh::Ref<gh::Canvas> notice;
    gh::Ref<gh::Text> message;

    void OnStart() override;

    /// The strip's OK button.
    void Dismiss();
};
