// The strip that tells the player their stored settings were reset (frontend/SettingsResetNotice):
// a canvas of its own at `order`, hidden unless the store has that to say.
#pragma once

#include "platform/core/Scene.h"

void BuildSettingsResetStrip(gh::Scene& scene, int order);
