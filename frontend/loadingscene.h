// The loading screen's loader: loads the next scene in the background and shows the progress on
// a bar; the next scene takes this one's place when it is ready.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"

namespace gh {
class AsyncLoad;
}

class loadingscene : public gh::Behaviour {
  public:
    /// Hidden when the load reports done.
    gh::Ref<gh::Object> loadobj;
    /// The scene to load; content replaces the placeholder.
    std::string levelName = "Enter Scene Name";
    /// Carries the bar's FillImage (0..1).
    gh::Ref<gh::Object> loadingBarFiller;

    void OnStart() override;

  private:
    /// One step a frame, at any time scale: the bar follows the progress and jumps to full past 0.8.
    gh::Routine Load();
};
