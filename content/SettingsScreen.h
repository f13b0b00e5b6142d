// The settings panel as the main menu and the battle show it: a canvas of its own at `order`,
// holding the hidden `settingsPanel` with a row per setting. Within a run (`inRun`, the battle)
// the difficulty is shown but not changed.
#pragma once

#include "platform/core/Scene.h"

class SettingsPanel;

SettingsPanel& BuildSettingsPanel(gh::Scene& scene, int order, bool inRun);
