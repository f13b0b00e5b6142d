// What every fight is set in, shared by the battle and the practice yard: the four arenas, the
// fighters' sounds and effects, the fight camera, the health bars and the on-screen controls.
#pragma once

#include <string>

#include "content/FighterRig.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/ui/UI.h"

class BattleFields;

namespace gh {
class Camera;
}

/// Arena `index` (0 to 3) as a root object "Stages[index]", built around its opponent's place
/// (Stages.h): floor, end walls, backdrop, pillars and braziers in its colours, with its sky and light.
gh::Object& BuildArena(gh::Scene& scene, int index);
/// "Stages[index]", the name an arena's root object takes.
std::string ArenaName(int index);
/// Dresses `arena` as arena `index`, its middle at `arena`'s origin (where the fighters meet): what
/// BuildArena puts on its root, for an arena shown elsewhere (the intro's).
void DressArena(gh::Object& arena, int index);

/// The sounds and effect templates of a fighter of `look`; an opponent's bolt flies toward -X and
/// deals its look's damage times `damageScale`.
FighterAssets AssetsFor(const FighterLook& look, bool opponent, float damageScale = 1);

/// The camera that frames the fighters `bc` names, with its shake.
gh::Camera& BuildFightCamera(gh::Scene& scene, BattleFields& bc);

/// A health bar of the heads-up display `hud`, from the screen's `left` or right edge to the clock in
/// the middle on any screen's width, draining from `origin`: the first blow always shows at its
/// inner end.
gh::Bar& HealthBar(gh::Object& hud, const char* name, bool left, gh::FillOrigin origin);

/// The on-screen stick and buttons (`cfpp`), kept clear of the band the fighters start in
/// (ControlsLayout).
gh::Object& BuildControls(gh::Scene& scene);
