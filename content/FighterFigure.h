// The fighters' figures: each one a smooth skinned surface sculpted round the rig's bones, in a
// build and clothes of its own, with hair, a face that reads at fighting distance and a weapon of
// its own shape. Hair and coat tails hang from spring bones that follow the body with a little lag.
// All of it is drawing: the bones, the hit volumes and so the fight are the rig's, untouched.
#pragma once

#include <memory>

#include "common/Fighters.h"
#include "platform/core/Object.h"
#include "platform/visuals/SkinnedMesh.h"

/// Dresses the rig under `root` (as BuildFighterFigure makes its bones) in `look`'s figure: adds
/// its spring bones, binds its mesh and hangs the springs.
void DressFighter(gh::Object& root, const FighterLook& look);

/// The mesh of `look`'s figure for the rig under `root` (its spring bones added), made once per look
/// and shared; null, with a log line, should it not build.
std::shared_ptr<const gh::SkinnedMesh> FighterSkin(const gh::Object& root, const FighterLook& look);
