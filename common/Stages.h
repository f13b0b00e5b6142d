// The four stages, one row each: where the arena stands, where its opponent starts and is put
// back for a refight, how the camera frames it, and how it looks. The battle scene builds each
// arena from its row, the battle controller resets its opponent from it and the camera frames it
// from it. How hard a stage's opponent fights is not a fact of the arena but of the stage of the
// run it comes on: content/Ladder.h holds that ladder. Each arena has a battle music of its own
// (content/GameSounds.cpp).
#pragma once

#include <array>

#include "platform/core/Math.h"

/// The stages of a run: a run visits each once, and every fighter has one of its own.
inline constexpr int kStageCount = 4;
/// Whole seconds of a bout's timer.
inline constexpr int kBoutSeconds = 100;

/// The battle camera's three framing values (world units): its height over the fighters' mean
/// height, its smallest pull-back along Z, and its Z before the pull-back is taken off.
struct CameraFraming {
    float yOffset, minDistance, distanceOffset;
};

/// The colours an arena is built in.
struct ArenaLook {
    gh::Color floor, wall, accent, prop;
    gh::Color skyTop, skyBottom, ambient, light, fog;
};

struct Stage {
    const char* name;
    /// The opponent's place (world units): the arena is built around it, the opponent stands on it
    /// when the scene is built and is put back on it before a refight.
    gh::Vec3 opponentReset;
    /// How far along X the player starts from the opponent, on the lower-X side; the arena's
    /// middle lies halfway between them.
    float startGap;
    /// The camera's framing whenever it finds the fighters again on this stage (after a refight
    /// or a stage change). The first bout's framing is the fighter's (Fighters.h).
    CameraFraming framing;
    ArenaLook look;
};

// Stage 0's framing pulls back further than any two fighters stand apart, so its shot stays put;
// stage 3's negative smallest pull-back never applies. Every shot stands back far enough for the
// fighters to start inside the band the on-screen controls keep clear (ControlsLayout::kFightersBand),
// which is what keeps the controls one size on every arena: Mossgate's is pulled back to the others'
// distance for it. Stage 2's opponent stands at y
// -0.6500001, not -0.65.
inline constexpr std::array<Stage, kStageCount> kStages = {{
    {"Frostpeak",
     {60.6f, 100.6f, -315.1f},
     9,
     {5.11f, 571.3f, 239.46f},
     {{0.78f, 0.84f, 0.9f, 1},
      {0.45f, 0.55f, 0.7f, 1},
      {0.6f, 0.85f, 1, 1},
      {0.85f, 0.92f, 1, 1},
      {0.32f, 0.45f, 0.7f, 1},
      {0.82f, 0.88f, 0.95f, 1},
      {0.3f, 0.34f, 0.42f, 1},
      {0.88f, 0.86f, 0.82f, 1},
      {0.75f, 0.82f, 0.92f, 1}}},
    {"Emberpit",
     {112.95f, -71.25f, 13.92f},
     9,
     {5.11f, 4.4f, 5.47f},
     {{0.3f, 0.18f, 0.14f, 1},
      {0.22f, 0.1f, 0.08f, 1},
      {1, 0.45f, 0.1f, 1},
      {0.4f, 0.25f, 0.2f, 1},
      {0.18f, 0.05f, 0.05f, 1},
      {0.8f, 0.35f, 0.15f, 1},
      {0.4f, 0.25f, 0.22f, 1},
      {1, 0.75f, 0.55f, 1},
      {0.45f, 0.2f, 0.12f, 1}}},
    {"Mossgate",
     {62.38f, -0.6500001f, 11.44f},
     9,
     {4.85f, 7.3f, 3.5f},
     {{0.3f, 0.45f, 0.25f, 1},
      {0.35f, 0.38f, 0.33f, 1},
      {0.95f, 0.85f, 0.4f, 1},
      {0.25f, 0.35f, 0.2f, 1},
      {0.35f, 0.55f, 0.75f, 1},
      {0.85f, 0.9f, 0.75f, 1},
      {0.4f, 0.45f, 0.38f, 1},
      {1, 0.95f, 0.8f, 1},
      {0.7f, 0.78f, 0.7f, 1}}},
    {"Duskhall",
     {104.5f, -0.57f, 32.51f},
     9,
     {4.85f, -7.2f, 23.95f},
     {{0.28f, 0.24f, 0.34f, 1},
      {0.2f, 0.16f, 0.28f, 1},
      {0.75f, 0.45f, 1, 1},
      {0.4f, 0.32f, 0.5f, 1},
      {0.08f, 0.06f, 0.18f, 1},
      {0.45f, 0.3f, 0.5f, 1},
      {0.32f, 0.28f, 0.4f, 1},
      {0.8f, 0.75f, 1, 1},
      {0.25f, 0.2f, 0.32f, 1}}},
}};

/// True for 0 to 3.
constexpr bool IsStage(int stage) {
    return stage >= 0 && stage < kStageCount;
}
/// The stage after `stage`, the last followed by the first.
constexpr int NextStage(int stage) {
    return stage == kStageCount - 1 ? 0 : stage + 1;
}
/// The first stage of the fighter `character`'s run: the one after its own.
constexpr int FirstStageOf(int character) {
    return NextStage(character);
}
