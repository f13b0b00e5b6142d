// The "Watch replay" and "Share replay" buttons of a panel (the bout's won and lost panels, the
// run's summary): the last kept bout played again in the window, then back to this panel as it
// was; or the kept file handed to the share sheet.
//
// A kept bout replays its run from the run's first frame, presses of these buttons included, and
// in the replay the theatre's kept files are not what they were when the press was recorded. So
// nothing these buttons do may change what the game traces: they stay pressable whatever is kept,
// a press with nothing to watch does nothing, and what they tell the player goes on the panel's
// note (`replayNote`), which a replay's check leaves out, as it does the file's share (`sharefile`).
#pragma once

#include <optional>
#include <string>

#include "common/ReplayTheatre.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class ReplayActions : public gh::Behaviour {
  public:
    /// Where a shared file went, or why nothing could be played; empty until then.
    gh::Ref<gh::Text> note;

    void watchReplay();
    void shareReplay();

  protected:
    void OnActivationChanged(bool activeInHierarchy) override;

  private:
    static std::optional<KeptReplay> LastBout();
    void Say(std::string text);
};
