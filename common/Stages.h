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

/// The outline a backdrop layer draws against the sky.
enum class Skyline {
    Peaks,       // sharp summits
    Hills,       // soft ridges, drifts
    Forest,      // the points of firs
    Battlements, // a wall with merlons and towers
    Ruins,       // a broken wall and a roofless keep
};

/// One layer of an arena's backdrop: a skyline across the whole view, `distance` beyond the floor's
/// back edge, rising up to `height` over the arena's ground, shaded from `foot` up to `crest`. The
/// fog takes the farther ones toward the sky.
struct BackdropLayer {
    Skyline skyline;
    float distance, height;
    gh::Color foot, crest;
};

/// The floor's surface: slabs `tile` units across in rows, each row shifted by `stagger` of a slab,
/// their corners moved by up to `jitter` of a slab (broken rock), `seam` units of `seamColor` between
/// them (glowing with `seamGlow`), each slab's shade wandering by `slabShade` and each corner's by
/// `cornerShade` (drifts and stains that run across the slabs), every other slab lighter by `checker`.
struct GroundLook {
    float tile, stagger, jitter, seam;
    float slabShade, cornerShade, checker;
    gh::Color seamColor, seamGlow;
};

/// The shape of an arena's props: a spire of `sides` faces whose top is `topShare` of its foot
/// across, in `tiers` stacked cones when it has more than one (a fir), on a trunk when `trunk` is set.
struct PropShape {
    int sides;
    float topShare;
    int tiers;
    bool trunk;
};

/// The props behind the fighting line and beyond the floor: `count` of `shape`, `height` units
/// tall at most and `width` across, shaded from `foot` to `crest` and glowing with `glow`, standing
/// between `nearZ` and `farZ` (from the arena's middle, toward the backdrop). None stands in front
/// of the fighters.
struct PropsLook {
    PropShape shape;
    int count;
    float height, width, nearZ, farZ;
    gh::Color foot, crest, glow;
};

/// A sun or moon over the backdrop: `elevation` degrees over the horizon and `bearing` degrees
/// to the right of straight ahead, `size` degrees across, in `color` within a halo of `halo`.
struct SkyMark {
    float elevation, bearing, size;
    gh::Color color, halo;
};

/// How an arena looks: the colours it is built in, its light (`light` travelling along
/// `lightDirection`), its fog (thicker with `fogDensity`), its backdrop, ground, props and sky.
struct ArenaLook {
    gh::Color floor, wall, accent, prop;
    gh::Color skyTop, skyBottom, ambient, light, fog;
    gh::Vec3 lightDirection;
    float fogDensity;
    std::array<BackdropLayer, 3> backdrop;
    GroundLook ground;
    PropsLook props;
    SkyMark mark;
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
      {0.75f, 0.82f, 0.92f, 1},
      {-0.35f, -0.8f, 0.55f},
      0.0035f,
      {{{Skyline::Hills, 3, 3.5f, {0.72f, 0.8f, 0.9f, 1}, {0.95f, 0.97f, 1, 1}},
        {Skyline::Peaks, 45, 14, {0.3f, 0.38f, 0.56f, 1}, {0.86f, 0.9f, 0.98f, 1}},
        {Skyline::Peaks, 150, 34, {0.42f, 0.5f, 0.7f, 1}, {0.78f, 0.84f, 0.95f, 1}}}},
      {4, 0, 0, 0, 0, 0.2f, 0, {1, 1, 1, 1}, {0, 0, 0, 1}},
      {{5, 0, 1, false},
       9,
       4.5f,
       1.3f,
       7,
       12.5f,
       {0.55f, 0.72f, 0.92f, 1},
       {0.88f, 0.96f, 1, 1},
       {0.08f, 0.18f, 0.3f, 1}},
      {6, -28, 3.5f, {1, 0.98f, 0.9f, 1}, {0.86f, 0.9f, 0.98f, 1}}}},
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
      {0.45f, 0.2f, 0.12f, 1},
      {0.3f, -0.75f, 0.6f},
      0.004f,
      {{{Skyline::Peaks, 4, 6, {0.16f, 0.08f, 0.07f, 1}, {0.3f, 0.14f, 0.1f, 1}},
        {Skyline::Peaks, 45, 15, {0.14f, 0.06f, 0.06f, 1}, {0.42f, 0.16f, 0.08f, 1}},
        {Skyline::Peaks, 140, 30, {0.3f, 0.1f, 0.07f, 1}, {0.5f, 0.2f, 0.1f, 1}}}},
      {3, 0, 0.35f, 0.08f, 0.18f, 0.08f, 0, {0.6f, 0.2f, 0.05f, 1}, {0.75f, 0.25f, 0.03f, 1}},
      {{6, 1, 1, false},
       10,
       5.5f,
       1.4f,
       7,
       12.5f,
       {0.14f, 0.09f, 0.09f, 1},
       {0.32f, 0.2f, 0.17f, 1},
       {0.18f, 0.05f, 0.01f, 1}},
      {5, 24, 6, {1, 0.55f, 0.25f, 1}, {0.7f, 0.25f, 0.1f, 1}}}},
    {"Mossgate",
     {62.38f, -0.6500001f, 11.44f},
     9,
     {4.85f, 7.3f, 3.5f},
     {{0.4f, 0.46f, 0.36f, 1},
      {0.35f, 0.38f, 0.33f, 1},
      {0.95f, 0.85f, 0.4f, 1},
      {0.25f, 0.35f, 0.2f, 1},
      {0.35f, 0.55f, 0.75f, 1},
      {0.85f, 0.9f, 0.75f, 1},
      {0.4f, 0.45f, 0.38f, 1},
      {1, 0.95f, 0.8f, 1},
      {0.7f, 0.78f, 0.7f, 1},
      {-0.5f, -0.9f, 0.45f},
      0.0035f,
      {{{Skyline::Forest, 3, 8, {0.16f, 0.26f, 0.14f, 1}, {0.22f, 0.38f, 0.18f, 1}},
        {Skyline::Forest, 40, 14, {0.2f, 0.32f, 0.22f, 1}, {0.3f, 0.45f, 0.28f, 1}},
        {Skyline::Hills, 150, 30, {0.35f, 0.5f, 0.5f, 1}, {0.55f, 0.68f, 0.62f, 1}}}},
      {2.8f, 0.5f, 0.08f, 0.12f, 0.16f, 0.06f, 0, {0.2f, 0.36f, 0.12f, 1}, {0, 0, 0, 1}},
      {{7, 0, 3, true}, 8, 8, 2.6f, 8, 12.5f, {0.14f, 0.25f, 0.12f, 1}, {0.3f, 0.5f, 0.22f, 1}, {0, 0, 0, 1}},
      {7, -30, 3, {1, 0.97f, 0.85f, 1}, {0.9f, 0.95f, 0.82f, 1}}}},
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
      {0.25f, 0.2f, 0.32f, 1},
      {0.45f, -0.6f, 0.65f},
      0.004f,
      {{{Skyline::Battlements, 2, 5, {0.2f, 0.16f, 0.28f, 1}, {0.3f, 0.25f, 0.4f, 1}},
        {Skyline::Battlements, 55, 14, {0.14f, 0.1f, 0.22f, 1}, {0.26f, 0.2f, 0.36f, 1}},
        {Skyline::Peaks, 160, 32, {0.22f, 0.16f, 0.32f, 1}, {0.38f, 0.28f, 0.48f, 1}}}},
      {2.6f, 0, 0, 0.06f, 0.06f, 0.04f, 0.12f, {0.1f, 0.08f, 0.14f, 1}, {0.16f, 0.08f, 0.26f, 1}},
      {{4, 0.35f, 1, false},
       8,
       5,
       1.2f,
       7,
       12.5f,
       {0.3f, 0.26f, 0.38f, 1},
       {0.5f, 0.45f, 0.6f, 1},
       {0.12f, 0.06f, 0.2f, 1}},
      {6.5f, 20, 4.5f, {0.95f, 0.92f, 1, 1}, {0.55f, 0.45f, 0.75f, 1}}}},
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
