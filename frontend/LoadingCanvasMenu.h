// A loading canvas in front of the main menu: from its first active frame it fills its bar in
// small timed steps, then hides itself and shows the main canvas.
#pragma once

#include "platform/core/Behaviour.h"

namespace gh {
class Canvas;
class FillImage;
} // namespace gh

class LoadingCanvasMenu : public gh::Behaviour {
  public:
    gh::Ref<gh::FillImage> fillImage;
    /// The screen shown once the bar is full.
    gh::Ref<gh::Canvas> MainCanvas;

    void OnStart() override;

  private:
    /// Adds one frame's duration to the bar every 0.1 game seconds, so the bar fills faster at
    /// low frame rates.
    gh::Routine FillingPosition();
};
