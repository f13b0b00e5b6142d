// The fighters' figures: each one a smooth skinned surface sculpted round the rig's bones, in a
// build and clothes of its own, with hair, a face that reads at fighting distance and a weapon of
// its own shape. Hair and coat tails hang from spring bones that follow the body with a little lag.
// All of it is drawing: the bones, the hit volumes and so the fight are the rig's, untouched.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "common/Fighters.h"
#include "platform/core/Object.h"
#include "platform/core/SceneManager.h"
#include "platform/visuals/SkinnedMesh.h"

/// Dresses the rig under `root` (as BuildFighterFigure makes its bones) in `look`'s figure: adds
/// its spring bones, binds its mesh and hangs the springs.
void DressFighter(gh::Object& root, const FighterLook& look);

/// How fine a figure's mesh is: the figure as seen, or its coarse stand-in that casts its shadow.
enum class SkinDetail { Figure, ShadowCaster };

/// The mesh of `look`'s figure, made once per look and detail and shared (by any thread); null, with
/// a log line, should it not build.
std::shared_ptr<const gh::SkinnedMesh> FighterSkin(const FighterLook& look,
                                                   SkinDetail detail = SkinDetail::Figure);

/// What a scene prepares off the main thread: `sounds`, then the figures of the looks `worn` names
/// when the preparation runs, so that building the scene's objects finds them made.
std::vector<gh::SceneManager::PrepareStep> FightPreparation(std::vector<gh::SceneManager::PrepareStep> sounds,
                                                            std::function<std::vector<FighterLook>()> worn);
