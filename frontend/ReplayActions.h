// The "Watch replay" and "Share replay" buttons of a panel (the bout's won and lost panels, the
// run's summary): the last kept bout played again in the window, then back to this panel as it
// was; or the kept file handed to the share sheet. Without a kept bout both buttons stand greyed.
#pragma once

#include <optional>

#include "common/ReplayTheatre.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class ReplayActions : public gh::Behaviour {
  public:
    gh::Ref<gh::Button> watchButton;
    gh::Ref<gh::Button> shareButton;
    /// Where a shared file went, or why nothing could be played; empty until then.
    gh::Ref<gh::Text> note;

    void watchReplay();
    void shareReplay();
    /// The buttons follow whether there is a bout to watch; the panel calls it as it comes up.
    void Refresh();

  protected:
    void OnActivationChanged(bool activeInHierarchy) override;

  private:
    std::optional<KeptReplay> LastBout() const;
    void Say(std::string text);
};
