// A small sculpt to try skinning on: an arm of two bones, "Arm" and "Arm/Hand", sculpted as one
// tapered surface with a metal fist, and a blade on the hand straight out along +Z to z = 1.
#pragma once

#include "platform/core/Math.h"
#include "platform/visuals/Sculpt.h"

/// The arm hangs from (0, 1, 0) down to the hand at (0, 0.4, 0); its fist is at y = -0.2 and
/// coloured `skin`'s way unless given.
gh::Sculpt SculptedArm(const gh::Color& skin = {0.8f, 0.6f, 0.5f, 1});
