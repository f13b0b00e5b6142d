// The intro switch: the first time in a process it shows the intro camera for 6 game seconds and
// only then the loading canvas; later it shows the loading canvas at once.
#pragma once

#include "platform/core/Behaviour.h"

class vidmngr : public gh::Behaviour {
  public:
    gh::Ref<gh::Object> loadingCanvas;
    /// The intro camera.
    gh::Ref<gh::Object> maincam;
    /// True once the whole intro has been shown in this process; never stored.
    static bool vid;

    void OnStart() override;

  private:
    gh::Routine Intro();
};
