/*
 * Builds a small fixed sculpt for tests: two bones, two materials, three pieces and one loft.
 */
#include "tests/support/SculptedArm.h"

gh::Sculpt SculptedArm(const gh::Color& skin) {
    gh::Sculpt s;
    s.cell = 0.05f;
    s.bones = {{"Arm", -1, {{}, {0, 1, 0}}}, {"Arm/Hand", 0, {{}, {0, -0.6f, 0}}}};
    s.materials = {{skin, 0.05f, false}, {{0.7f, 0.7f, 0.75f, 1}, 0, true}};
    gh::SculptPiece upper;
    upper.shape = gh::SculptShape::Capsule;
    upper.bone = 0;
    upper.a = {0, 0, 0};
    upper.b = {0, -0.6f, 0};
    upper.radiusA = 0.14f;
    upper.radiusB = 0.11f;
    // Copied to keep the capsule shape. Its radiusA equals the upper piece's radiusB, 0.11, so the
    // two meet without a step.
    gh::SculptPiece lower = upper;
    lower.bone = 1;
    lower.a = {0, 0, 0};
    lower.b = {0, -0.5f, 0};
    lower.radiusA = 0.11f;
    lower.radiusB = 0.09f;
    gh::SculptPiece fist;
    fist.bone = 1;
    fist.a = {0, -0.6f, 0};
    fist.b = {0.12f, 0.12f, 0.12f};
    fist.material = 1;
    s.pieces = {upper, lower, fist};
    gh::SculptLoft blade;
    blade.bone = 1;
    // The same point as the fist's `a`, on the same bone, so the blade starts in the fist.
    blade.place = {{}, {0, -0.6f, 0}};
    blade.section = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
    // The last station has size {0, 0}, which closes the blade to a point.
    blade.stations = {{0, {0.02f, 0.05f}, {}}, {0.8f, {0.02f, 0.04f}, {}}, {1, {0, 0}, {}}};
    blade.material = 1;
    s.lofts = {blade};
    return s;
}
