// The tutorial pages shown before the first fight after installation, stepped through with one button.
#pragma once

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class Tutorials : public gh::Behaviour {
  public:
    /// The battle controller's StartOk, set by the scene: called once every page has been shown.
    std::function<void()> StartOk;
    /// The panel; its children, in order, are the pages.
    gh::Ref<gh::Image> tutorialPanel;
    int progress = 0;

    void tutorialOk();
    /// A page is up: the fight stays frozen until the last page hands it over.
    bool IsShowing() const;
};
