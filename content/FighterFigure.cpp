#include "content/FighterFigure.h"

#include "content/FighterRig.h"
#include "content/GameSounds.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Trace.h"
#include "platform/visuals/Sculpt.h"
#include "platform/visuals/SpringBones.h"

namespace {

using gh::Color;
using gh::Quat;
using gh::Vec2;
using gh::Vec3;

// ---- who each fighter is ----

enum class HairStyle { Swept, Ponytail, Bald, Hooded };
enum class GuardStyle { Cross, Disc, Block, Hook };

struct WeaponStyle {
    float bladeWidth;     // half, at the guard
    float bladeThickness; // half
    float bladeLength;    // from the guard to the point
    float pointLength;    // of the taper into the point
    float belly;          // how much wider the blade grows toward its point (a cleaver)
    float curve;          // how far the edge side sweeps back over the length (a sabre)
    GuardStyle guard;
    float guardSpan; // half
    float gripLength;
    float pommel; // radius
};

struct FigureStyle {
    std::string_view name;
    float shoulders;  // half width of the chest
    float chestDepth; // times the common depth
    float waist;      // half width
    float limbs;      // thickness of arms and legs, times the common
    float jaw;        // width, times the common
    Color hair;
    Color leather;
    HairStyle hairStyle;
    bool beard;
    bool breastplate;
    int pauldrons;  // 0 none, 1 the left shoulder, 2 both
    bool skirt;     // a tunic's or a kilt's hem over the thighs
    float breeches; // their colour: 0 the look's trim, 1 its body colour, darkened
    int coatTails;  // 0, 2 (left and right) or 3 (and one behind)
    float browTilt; // degrees: inner ends down for a scowl
    WeaponStyle weapon;
};

// Kael, the sword-for-hire: a belted red tunic, leather bracers and boots, one steel pauldron,
// swept dark hair, a straight longsword with a cross guard. Vyra, the duellist: lean, a fitted
// coat with long split tails, a high ponytail, a slim curved sabre with a disc guard. Brannoc,
// the heavy: broad and thick-limbed, breastplate and pauldrons over a kilt, bald and bearded, a
// broad cleaving blade with a block guard. Sable, the hooded blade: slight, a deep hood, a long
// three-tailed coat, a narrow blade with a hooked guard.
const FigureStyle kFigureStyles[] = {
    {"Kael",
     0.44f,
     1.0f,
     0.34f,
     1.0f,
     1.0f,
     {0.2f, 0.12f, 0.08f, 1},
     {0.36f, 0.22f, 0.13f, 1},
     HairStyle::Swept,
     false,
     false,
     1,
     true,
     0,
     0,
     12,
     {0.1f, 0.028f, 2.55f, 0.32f, 0, 0, GuardStyle::Cross, 0.3f, 0.4f, 0.07f}},
    {"Vyra",
     0.39f,
     0.92f,
     0.29f,
     0.85f,
     0.9f,
     {0.12f, 0.08f, 0.07f, 1},
     {0.3f, 0.2f, 0.16f, 1},
     HairStyle::Ponytail,
     false,
     false,
     0,
     false,
     1,
     2,
     -4,
     {0.065f, 0.02f, 2.6f, 0.5f, 0.01f, 0.22f, GuardStyle::Disc, 0.13f, 0.46f, 0.05f}},
    {"Brannoc",
     0.54f,
     1.15f,
     0.42f,
     1.25f,
     1.25f,
     {0.42f, 0.24f, 0.12f, 1},
     {0.28f, 0.18f, 0.1f, 1},
     HairStyle::Bald,
     true,
     true,
     2,
     true,
     0,
     0,
     16,
     {0.15f, 0.035f, 2.35f, 0.28f, 0.05f, 0, GuardStyle::Block, 0.26f, 0.42f, 0.095f}},
    {"Sable",
     0.4f,
     0.95f,
     0.3f,
     0.9f,
     0.92f,
     {0.1f, 0.08f, 0.1f, 1},
     {0.14f, 0.11f, 0.13f, 1},
     HairStyle::Hooded,
     false,
     false,
     0,
     false,
     0,
     2,
     8,
     {0.075f, 0.022f, 2.5f, 0.7f, 0, 0.06f, GuardStyle::Hook, 0.22f, 0.38f, 0.06f}},
};

const FigureStyle& StyleOf(const FighterLook& look) {
    for (const FigureStyle& style : kFigureStyles)
        if (style.name == look.name) return style;
    return kFigureStyles[0];
}

// ---- the rig as sculpted ----

// The figure is sculpted with the arms held a little out and the elbows half bent, the legs a little
// apart, so that no limb touches the body it does not join: the rig's bones whose sculpted turn
// (degrees) is not their rest turn. The sword's point carries no flesh and is left out.
struct SculptedTurn {
    std::string_view bone;
    Vec3 turn;
};
const SculptedTurn kSculptedTurns[] = {{"ArmR", {0, 0, 24}},  {"ForearmR", {-40, 0, 0}},
                                       {"ArmL", {0, 0, -24}}, {"ForearmL", {-40, 0, 0}},
                                       {"LegR", {0, 0, 4}},   {"LegL", {0, 0, -4}}};
constexpr std::string_view kFleshless = "Point";

// Spring bones: where they hang from and how they rest.
struct SpringBone {
    const char* name;
    const char* parent;
    Vec3 at;
    Vec3 restTurn; // degrees
    float length;
};
const SpringBone kPonytail{"Ponytail", "Hips/Torso/Head", {0, 0.66f, -0.2f}, {28, 0, 0}, 0.7f};
const SpringBone kTails[] = {{"CoatTailR", "Hips", {0.17f, 0.1f, -0.3f}, {10, 0, 6}, 1.0f},
                             {"CoatTailL", "Hips", {-0.17f, 0.1f, -0.3f}, {10, 0, -6}, 1.0f},
                             {"CoatTailBack", "Hips", {0, 0.1f, -0.33f}, {12, 0, 0}, 1.1f}};

std::vector<SpringBone> SpringsOf(const FigureStyle& style) {
    std::vector<SpringBone> springs;
    if (style.hairStyle == HairStyle::Ponytail) springs.push_back(kPonytail);
    for (int i = 0; i < style.coatTails; ++i)
        springs.push_back(kTails[i]);
    return springs;
}

std::string SpringPath(const SpringBone& s) {
    std::string path = s.parent;
    path += '/';
    path += s.name;
    return path;
}

gh::Object* Find(const gh::Object& root, std::string_view path) {
    const gh::Object* at = &root;
    while (at && !path.empty()) {
        const auto slash = path.find('/');
        at = at->FindChild(path.substr(0, slash));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<gh::Object*>(at);
}

Color Mix(const Color& a, const Color& b, float t) {
    return gh::Lerp(a, b, t);
}

// ---- sculpting ----

// The fineness of the figures' surface, units: each triangle costs the GPU its setup wherever it
// lands, so the body is as fine as its outline shows at fighting distance and no finer; what must be
// sharper (the face, the weapon) is made of hard-edged lofts.
constexpr float kCell = 0.095f;

class Sculptor {
  public:
    explicit Sculptor(unsigned int seed) {
        sculpt_.seed = seed;
        sculpt_.cell = kCell;
    }

    int AddBone(const std::string& path, int parent, const gh::RigidPose& local) {
        sculpt_.bones.push_back({path, parent, local});
        return static_cast<int>(sculpt_.bones.size() - 1);
    }
    int Material(const Color& c, float grain, bool metal = false) {
        sculpt_.materials.push_back({c, grain, metal});
        return static_cast<int>(sculpt_.materials.size() - 1);
    }
    void Capsule(int bone, Vec3 a, Vec3 b, float ra, float rb, int material, float blend = 0.06f) {
        gh::SculptPiece p;
        p.shape = gh::SculptShape::Capsule;
        p.bone = bone;
        p.a = a;
        p.b = b;
        p.radiusA = ra;
        p.radiusB = rb;
        p.material = material;
        p.blend = blend;
        sculpt_.pieces.push_back(p);
    }
    void Ellipsoid(int bone, Vec3 centre, Vec3 half, int material, float blend = 0.06f, Vec3 turn = {}) {
        sculpt_.pieces.push_back(
            Shaped(gh::SculptShape::Ellipsoid, bone, centre, half, 0, material, blend, turn));
    }
    void Box(int bone, Vec3 centre, Vec3 half, float round, int material, float blend = 0.03f,
             Vec3 turn = {}) {
        sculpt_.pieces.push_back(
            Shaped(gh::SculptShape::Box, bone, centre, half, round, material, blend, turn));
    }
    void CarveBox(int bone, Vec3 centre, Vec3 half, float round, float blend = 0.02f, Vec3 turn = {}) {
        gh::SculptPiece p = Shaped(gh::SculptShape::Box, bone, centre, half, round, 0, blend, turn);
        p.carve = true;
        sculpt_.pieces.push_back(p);
    }
    void CarveEllipsoid(int bone, Vec3 centre, Vec3 half, float blend = 0.03f, Vec3 turn = {}) {
        gh::SculptPiece p = Shaped(gh::SculptShape::Ellipsoid, bone, centre, half, 0, 0, blend, turn);
        p.carve = true;
        sculpt_.pieces.push_back(p);
    }
    /// A loft whose frame sits at `at`, turned by `turn` (degrees), running along that frame's +Z.
    void Loft(int bone, Vec3 at, Vec3 turn, std::vector<Vec2> section,
              std::vector<gh::SculptLoft::Station> stations, int material) {
        gh::SculptLoft loft;
        loft.bone = bone;
        loft.place = {Quat::FromEuler(turn.x, turn.y, turn.z), at};
        loft.section = std::move(section);
        loft.stations = std::move(stations);
        loft.material = material;
        sculpt_.lofts.push_back(std::move(loft));
    }
    gh::Sculpt& sculpt() { return sculpt_; }

  private:
    static gh::SculptPiece Shaped(gh::SculptShape shape, int bone, Vec3 centre, Vec3 half, float round,
                                  int material, float blend, Vec3 turn) {
        gh::SculptPiece p;
        p.shape = shape;
        p.bone = bone;
        p.a = centre;
        p.b = half;
        p.radiusA = round;
        p.rotation = Quat::FromEuler(turn.x, turn.y, turn.z);
        p.material = material;
        p.blend = blend;
        return p;
    }
    gh::Sculpt sculpt_;
};

// Cross sections, counter-clockwise seen from the loft's +Z.
std::vector<Vec2> Ring(int sides) {
    std::vector<Vec2> ring;
    for (int i = 0; i < sides; ++i) {
        const float a = 2 * gh::kPi * static_cast<float>(i) / static_cast<float>(sides);
        ring.push_back({std::cos(a), std::sin(a)});
    }
    return ring;
}
// A blade's: flat, thin across x, its cutting edge along +y and its back along -y.
const std::vector<Vec2> kBladeSection{{0, 1}, {-1, 0.35f}, {-1, -0.8f}, {0, -1}, {1, -0.8f}, {1, 0.35f}};
const std::vector<Vec2> kSquare{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

struct Bones {
    int hips, torso, head, armR, foreR, sword, armL, foreL, legR, shinR, legL, shinL;
};

/// Sculpts the body and its clothes; returns the skin's material.
int SculptBody(Sculptor& s, const Bones& b, const FigureStyle& st, const FighterLook& look,
               const std::vector<int>& springBones) {
    const float L = st.limbs, S = st.shoulders, D = st.chestDepth, W = st.waist;
    const int skin = s.Material(look.skin, 0.05f);
    const int cloth = s.Material(look.body, 0.1f);
    const int trim = s.Material(look.trim, 0.08f);
    const int breeches = s.Material(Mix(look.trim, Mix(look.body, {0, 0, 0, 1}, 0.55f), st.breeches), 0.1f);
    const int leather = s.Material(st.leather, 0.16f);
    const int hair = s.Material(st.hair, 0.22f);
    const int steel = s.Material(Mix({0.72f, 0.74f, 0.78f, 1}, look.trim, 0.25f), 0.04f, true);
    const int brass = s.Material({0.85f, 0.66f, 0.3f, 1}, 0.05f, true);

    // A hood goes first, so that the opening carved in it cuts nothing sculpted after it.
    if (st.hairStyle == HairStyle::Hooded) {
        s.Ellipsoid(b.head, {0, 0.5f, -0.07f}, {0.36f, 0.39f, 0.38f}, trim, 0.02f);
        s.Capsule(b.head, {0, 0.05f, -0.1f}, {0, 0.3f, -0.12f}, 0.3f, 0.32f, trim, 0.05f);
        s.CarveEllipsoid(b.head, {0, 0.4f, 0.2f}, {0.23f, 0.3f, 0.26f}, 0.03f);
    }

    // Trunk.
    s.Ellipsoid(b.hips, {0, -0.02f, 0}, {W + 0.03f, 0.26f, 0.24f}, st.skirt ? cloth : breeches);
    s.Ellipsoid(b.torso, {0, 0.3f, 0.01f}, {W, 0.38f, 0.22f * D}, cloth);
    s.Ellipsoid(b.torso, {0, 0.74f, 0.01f}, {S * 0.9f, 0.42f, 0.26f * D}, cloth, 0.1f);
    // The shoulders' line runs out to the arms' joints, which stand where the rig has them whatever
    // the build.
    s.Capsule(b.torso, {-0.56f, 1.02f, -0.03f}, {0.56f, 1.02f, -0.03f}, 0.15f * L, 0.15f * L, cloth, 0.1f);
    // A hem over the thighs, cut straight: before the limbs, so that the cut leaves them whole.
    if (st.skirt) {
        // Wide enough to cover the thighs, which hang from the rig's hips however broad the build.
        const float hem = std::max(W + 0.08f, 0.3f + 0.2f * L);
        s.Capsule(b.hips, {0, 0.05f, 0}, {0, -0.36f, 0}, hem - 0.05f, hem, cloth, 0.03f);
        s.CarveBox(b.hips, {0, -0.88f, 0}, {1, 0.45f, 1}, 0, 0.02f);
    }
    // Neck and head.
    s.Capsule(b.head, {0, -0.2f, -0.01f}, {0, 0.22f, 0.01f}, 0.12f * st.jaw, 0.11f * st.jaw, skin, 0.08f);
    s.Ellipsoid(b.head, {0, 0.45f, -0.02f}, {0.23f, 0.27f, 0.26f}, skin, 0.05f);
    s.Ellipsoid(b.head, {0, 0.3f, 0.06f}, {0.18f * st.jaw, 0.17f, 0.19f}, skin, 0.08f);
    s.Ellipsoid(b.head, {0, 0.21f, 0.14f}, {0.08f * st.jaw, 0.07f, 0.09f}, skin, 0.06f); // chin
    s.Ellipsoid(b.head, {0.22f, 0.39f, -0.01f}, {0.04f, 0.08f, 0.06f}, skin, 0.03f);     // ears
    s.Ellipsoid(b.head, {-0.22f, 0.39f, -0.01f}, {0.04f, 0.08f, 0.06f}, skin, 0.03f);
    switch (st.hairStyle) {
    case HairStyle::Swept:
        s.Ellipsoid(b.head, {0, 0.53f, -0.05f}, {0.255f, 0.23f, 0.27f}, hair, 0.02f, {-12, 0, 0});
        s.Ellipsoid(b.head, {0.02f, 0.66f, 0.08f}, {0.2f, 0.09f, 0.17f}, hair, 0.04f, {-25, 0, -8});
        break;
    case HairStyle::Ponytail:
        s.Ellipsoid(b.head, {0, 0.52f, -0.04f}, {0.25f, 0.23f, 0.27f}, hair, 0.02f, {-8, 0, 0});
        s.Ellipsoid(b.head, {0, 0.68f, -0.16f}, {0.09f, 0.08f, 0.09f}, hair, 0.04f);
        break;
    case HairStyle::Bald:
    case HairStyle::Hooded:
        break;
    }
    if (st.beard) {
        s.Ellipsoid(b.head, {0, 0.22f, 0.1f}, {0.17f * st.jaw, 0.14f, 0.14f}, hair, 0.03f);
        s.Ellipsoid(b.head, {0, 0.33f, 0.2f}, {0.12f, 0.03f, 0.07f}, hair, 0.02f); // moustache
    }

    // Arms: sleeves of the tunic, bare or bracered forearms, gloved fists round the grip.
    for (const auto& [arm, fore] : {std::pair{b.armR, b.foreR}, std::pair{b.armL, b.foreL}}) {
        s.Ellipsoid(arm, {0, -0.06f, 0}, {0.17f * L, 0.2f, 0.17f * L}, cloth, 0.08f);
        s.Capsule(arm, {0, -0.05f, 0}, {0, -0.8f, 0}, 0.15f * L, 0.12f * L, cloth, 0.08f);
        s.Capsule(fore, {0, 0.02f, 0}, {0, -0.4f, 0}, 0.125f * L, 0.11f * L, cloth, 0.07f);
        s.Capsule(fore, {0, -0.34f, 0}, {0, -0.66f, 0}, 0.12f * L, 0.1f * L, leather, 0.02f);
        s.Ellipsoid(fore, {0, -0.78f, 0.0f}, {0.1f * L + 0.01f, 0.12f, 0.11f}, leather, 0.04f);
    }
    // Legs: breeches to the knee, boots over the shins.
    for (const auto& [leg, shin] : {std::pair{b.legR, b.shinR}, std::pair{b.legL, b.shinL}}) {
        s.Capsule(leg, {0, -0.15f, 0}, {0, -0.88f, 0}, 0.2f * L, 0.14f * L, breeches, 0.08f);
        s.Capsule(shin, {0, 0, 0}, {0, -0.8f, 0}, 0.135f * L, 0.09f * L, breeches, 0.07f);
        s.Ellipsoid(shin, {0, -0.28f, -0.03f}, {0.13f * L, 0.24f, 0.13f * L}, breeches, 0.06f);
        s.Capsule(shin, {0, -0.38f, 0.01f}, {0, -0.8f, 0.01f}, 0.14f * L, 0.115f * L, leather, 0.015f);
        s.Box(shin, {0, -0.86f, 0.1f}, {0.115f * L + 0.01f, 0.08f, 0.23f}, 0.06f, leather, 0.04f);
    }

    // Clothes and armour over the body.
    s.Ellipsoid(b.hips, {0, 0.13f, 0}, {W + 0.06f, 0.07f, 0.27f * D}, leather, 0);
    s.Box(b.hips, {0, 0.13f, 0.26f * D}, {0.07f, 0.06f, 0.035f}, 0.02f, brass, 0);
    if (st.breastplate) {
        s.Box(b.torso, {0, 0.74f, 0.0f}, {S * 0.9f + 0.02f, 0.42f, 0.26f * D + 0.03f}, 0.3f, steel, 0.02f);
        s.Ellipsoid(b.torso, {0, 1.12f, -0.02f}, {S * 0.85f, 0.12f, 0.27f}, hair, 0.02f); // a fur collar
    }
    if (st.pauldrons > 0)
        s.Ellipsoid(b.armL, {-0.04f, 0.0f, 0}, {0.25f * L, 0.15f, 0.23f * L}, steel, 0.015f);
    if (st.pauldrons > 1) s.Ellipsoid(b.armR, {0.04f, 0.0f, 0}, {0.25f * L, 0.15f, 0.23f * L}, steel, 0.015f);
    if (st.breastplate)
        for (int shin : {b.shinR, b.shinL})
            s.Ellipsoid(shin, {0, -0.02f, 0.09f}, {0.11f, 0.13f, 0.08f}, steel, 0.015f);

    // What hangs from spring bones.
    for (std::size_t i = 0; i < springBones.size(); ++i) {
        const int bone = springBones[i];
        if (st.hairStyle == HairStyle::Ponytail && i == 0) {
            s.Capsule(bone, {0, 0, 0}, {0, -0.3f, 0}, 0.085f, 0.075f, hair, 0.05f);
            s.Capsule(bone, {0, -0.3f, 0}, {0, -0.62f, 0}, 0.075f, 0.045f, hair, 0.05f);
        } else {
            const float length = i + 1 == springBones.size() && st.coatTails == 3 ? 1.05f : 0.95f;
            s.Box(bone, {0, -length * 0.5f, 0}, {0.15f, length * 0.5f, 0.07f}, 0.05f, cloth, 0.02f);
        }
    }
    return skin;
}

// The face: eyes, brows, nose and mouth, hard-edged shapes on the head that read from across the arena.
void SculptFace(Sculptor& s, int head, int skin, const FigureStyle& st) {
    const int white = s.Material({0.92f, 0.9f, 0.86f, 1}, 0);
    const int iris = s.Material({0.08f, 0.06f, 0.05f, 1}, 0);
    const int brow = s.Material(Mix(st.hair, {0, 0, 0, 1}, 0.3f), 0.1f);
    const int lips = s.Material({0.45f, 0.22f, 0.2f, 1}, 0);
    const std::vector<Vec2> almond{{1, 0},  {0.45f, 0.8f},   {-0.45f, 0.8f},
                                   {-1, 0}, {-0.45f, -0.7f}, {0.45f, -0.7f}};
    for (float side : {1.0f, -1.0f}) {
        s.Loft(head, {side * 0.095f, 0.43f, 0.215f}, {0, side * 12, 0}, almond,
               {{0, {0.055f, 0.032f}, {}}, {0.035f, {0.055f, 0.032f}, {}}, {0.045f, {0.04f, 0.022f}, {}}},
               white);
        s.Loft(head, {side * 0.09f, 0.43f, 0.25f}, {0, side * 12, 0}, Ring(6),
               {{0, {0.026f, 0.026f}, {}}, {0.016f, {0.024f, 0.024f}, {}}}, iris);
        // The brow runs outward from above the nose, its inner end tilted by the fighter's temper.
        s.Loft(head, {side * 0.035f, 0.5f, 0.24f}, {-st.browTilt, side * 90, 0}, kSquare,
               {{0, {0.022f, 0.018f}, {}}, {0.15f, {0.02f, 0.016f}, {0, 0.005f}}}, brow);
    }
    // The nose: a wedge down from between the eyes.
    s.Loft(head, {0, 0.46f, 0.235f}, {66, 0, 0}, {{0, 1}, {-1, -0.6f}, {1, -0.6f}},
           {{0, {0.025f, 0.03f}, {}},
            {0.13f, {0.045f, 0.05f}, {0, -0.01f}},
            {0.14f, {0.03f, 0.03f}, {0, -0.01f}}},
           skin);
    s.Loft(head, {-0.06f, 0.28f, 0.245f}, {0, 90, 0}, kSquare,
           {{0, {0.012f, 0.008f}, {}}, {0.12f, {0.012f, 0.008f}, {}}}, lips);
}

// The weapon along the sword bone's +Z: grip in the fist at the bone, guard, blade, point; pommel behind.
void SculptWeapon(Sculptor& s, int sword, const WeaponStyle& w, const FighterLook& look,
                  const FigureStyle& st) {
    const int blade = s.Material(look.blade, 0.03f, true);
    const int fittings = s.Material(Mix(look.trim, {0.8f, 0.7f, 0.45f, 1}, 0.55f), 0.05f, true);
    const int grip = s.Material(Mix(st.leather, {0, 0, 0, 1}, 0.35f), 0.2f);
    const float start = 0.16f, end = start + w.bladeLength, taper = end - w.pointLength;
    std::vector<gh::SculptLoft::Station> stations;
    constexpr int kSteps = 5;
    for (int i = 0; i <= kSteps; ++i) {
        const float t = static_cast<float>(i) / kSteps;
        const float z = start + (taper - start) * t;
        const float width = w.bladeWidth * (1 + w.belly / w.bladeWidth * t);
        stations.push_back({z, {w.bladeThickness * (1 - 0.2f * t), width}, {0, -w.curve * t * t}});
    }
    stations.push_back({end, {0, 0}, {0, -w.curve - w.bladeWidth * 0.5f}});
    s.Loft(sword, {0, 0, 0}, {}, kBladeSection, std::move(stations), blade);
    // The honed edge, brighter than the flat.
    s.sculpt().lofts.back().edgeMaterial = s.Material(Mix(look.blade, {1, 1, 1, 1}, 0.6f), 0.02f, true);
    // Grip and pommel.
    s.Loft(sword, {0, 0, -w.gripLength + 0.08f}, {}, Ring(6),
           {{0, {0.05f, 0.05f}, {}},
            {w.gripLength * 0.5f, {0.056f, 0.056f}, {}},
            {w.gripLength, {0.05f, 0.05f}, {}}},
           grip);
    const float back = -w.gripLength + 0.08f;
    s.Loft(sword, {0, 0, back - w.pommel * 1.6f}, {}, Ring(6),
           {{0, {w.pommel * 0.4f, w.pommel * 0.4f}, {}},
            {w.pommel * 0.6f, {w.pommel, w.pommel}, {}},
            {w.pommel * 1.6f, {w.pommel * 0.6f, w.pommel * 0.6f}, {}}},
           fittings);
    switch (w.guard) {
    case GuardStyle::Cross: // a bar across the blade's width, flared at its ends
        s.Loft(sword, {0, -w.guardSpan, 0.12f}, {-90, 0, 0}, kSquare,
               {{0, {0.05f, 0.055f}, {}},
                {w.guardSpan * 0.5f, {0.035f, 0.04f}, {}},
                {w.guardSpan, {0.045f, 0.05f}, {}},
                {w.guardSpan * 1.5f, {0.035f, 0.04f}, {}},
                {w.guardSpan * 2, {0.05f, 0.055f}, {}}},
               fittings);
        break;
    case GuardStyle::Disc:
        s.Loft(sword, {0, 0, 0.09f}, {}, Ring(8),
               {{0, {w.guardSpan * 0.6f, w.guardSpan * 0.6f}, {}},
                {0.03f, {w.guardSpan, w.guardSpan}, {}},
                {0.06f, {w.guardSpan * 0.7f, w.guardSpan * 0.7f}, {}}},
               fittings);
        break;
    case GuardStyle::Block:
        s.Loft(sword, {0, 0, 0.04f}, {}, kSquare,
               {{0, {0.07f, w.guardSpan * 0.8f}, {}},
                {0.05f, {0.09f, w.guardSpan}, {}},
                {0.12f, {0.07f, w.guardSpan}, {}}},
               fittings);
        break;
    case GuardStyle::Hook: // two quillons swept forward along the blade
        for (float side : {1.0f, -1.0f})
            s.Loft(sword, {0, 0, 0.12f}, {-side * 62, 0, 0}, kSquare,
                   {{0, {0.03f, 0.035f}, {}},
                    {w.guardSpan, {0.022f, 0.025f}, {}},
                    {w.guardSpan * 1.35f, {0, 0}, {}}},
                   fittings);
        break;
    }
}

// ---- the stand-in that casts the figure's shadow ----

// Flattened on the ground and dark, the figure shows only its outline, and each triangle that faces
// the light costs a software GPU its setup however few pixels it covers: the stand-in is a handful of
// plain prisms, one a limb, the trunk and the head, the blade and what hangs from spring bones. Each
// tapers from one end's section to the other's and may bend across a joint, each end held by a
// bone of its own.
constexpr int kStandInSides = 4;

struct StandInEnd {
    int bone;
    Vec3 centre; // in the bone's space
    Vec2 half;   // across the prism: along the bone's x, then the other way round
};

class StandIn {
  public:
    explicit StandIn(const gh::Sculpt& bones) {
        for (const gh::SculptBone& bone : bones.bones) {
            binds_.push_back(bone.parent < 0 ? bone.local
                                             : binds_[static_cast<std::size_t>(bone.parent)] * bone.local);
            mesh_.bonePaths.push_back(bone.path);
            mesh_.boneParents.push_back(bone.parent);
            mesh_.inverseBinds.push_back(binds_.back().Inverse());
        }
    }

    /// A prism from `low` to `high`, its sides' corners on ellipses of their halves.
    void Prism(const StandInEnd& low, const StandInEnd& high) {
        const gh::RigidPose& lowBind = binds_[static_cast<std::size_t>(low.bone)];
        const Vec3 a = lowBind.Apply(low.centre),
                   b = binds_[static_cast<std::size_t>(high.bone)].Apply(high.centre);
        const Vec3 axis = gh::Normalized(b - a);
        // Across: the low bone's x, square to the axis (its z where the axis runs along x).
        Vec3 across = lowBind.rotation.Rotate({1, 0, 0});
        if (std::abs(gh::Dot(across, axis)) > 0.9f) across = lowBind.rotation.Rotate({0, 0, 1});
        const Vec3 u = gh::Normalized(across - axis * gh::Dot(across, axis)), v = gh::Cross(axis, u);
        const auto first = static_cast<std::uint32_t>(mesh_.vertices.size());
        // Corners round each end, counter-clockwise about the axis, on a polygon as far out as the
        // ellipse's width, half way between the one inside it and the one round it.
        const float out = 0.5f * (1 + 1 / std::cos(gh::kPi / kStandInSides));
        for (const StandInEnd* end : {&low, &high}) {
            const Vec3 centre = end == &low ? a : b;
            for (int k = 0; k < kStandInSides; ++k) {
                const float turn = 2 * gh::kPi * (static_cast<float>(k) + 0.5f) / kStandInSides;
                const Vec3 side = u * (std::cos(turn) * end->half.x) + v * (std::sin(turn) * end->half.y);
                gh::SkinnedVertex vertex;
                vertex.position = centre + side * out;
                vertex.normal = gh::Normalized(side);
                vertex.bones = {static_cast<float>(end->bone), 0, 0, 0};
                mesh_.vertices.push_back(vertex);
            }
        }
        const auto at = [first](int end, int k) {
            return first + static_cast<std::uint32_t>(end * kStandInSides + (k % kStandInSides));
        };
        for (int k = 0; k < kStandInSides; ++k)
            mesh_.indices.insert(mesh_.indices.end(),
                                 {at(0, k), at(0, k + 1), at(1, k + 1), at(0, k), at(1, k + 1), at(1, k)});
        // The ends, facing away down the axis at the low end and up it at the high one.
        for (int k = 1; k + 1 < kStandInSides; ++k)
            mesh_.indices.insert(mesh_.indices.end(),
                                 {at(0, 0), at(0, k + 1), at(0, k), at(1, 0), at(1, k), at(1, k + 1)});
    }
    /// A prism held by one bone.
    void Prism(int bone, Vec3 low, Vec2 lowHalf, Vec3 high, Vec2 highHalf) {
        Prism({bone, low, lowHalf}, {bone, high, highHalf});
    }

    gh::SkinnedMesh Take() {
        mesh_.metalIndexStart = mesh_.indices.size();
        return std::move(mesh_);
    }

  private:
    std::vector<gh::RigidPose> binds_;
    gh::SkinnedMesh mesh_;
};

// The figure's outline in prisms: the sizes are the sculpted body's (see SculptBody), the limbs'
// joints overlapping so that a bent limb's shadow stays whole.
gh::SkinnedMesh StandInOf(const gh::Sculpt& bones, const Bones& b, const FigureStyle& st,
                          const std::vector<int>& springBones) {
    const float L = st.limbs, D = st.chestDepth, W = st.waist;
    StandIn s(bones);
    // The trunk, from the seat to the shoulders' line, bending at the waist.
    s.Prism({b.hips, {0, -0.28f, 0}, {W + 0.03f, 0.24f}}, {b.torso, {0, 1.12f, -0.02f}, {0.66f, 0.24f * D}});
    if (st.skirt) {
        const float hem = std::max(W + 0.08f, 0.3f + 0.2f * L);
        s.Prism(b.hips, {0, -0.43f, 0}, {hem, hem}, {0, 0.05f, 0}, {hem - 0.05f, hem - 0.05f});
    }
    // The head from the chin to the crown (a hood's fuller and further back).
    if (st.hairStyle == HairStyle::Hooded)
        s.Prism(b.head, {0, 0.12f, -0.07f}, {0.3f, 0.34f}, {0, 0.86f, -0.07f}, {0.33f, 0.36f});
    else
        s.Prism(b.head, {0, 0.18f, 0.02f}, {0.19f * st.jaw, 0.21f}, {0, 0.76f, -0.03f}, {0.23f, 0.26f});
    for (const auto& [arm, fore] : {std::pair{b.armR, b.foreR}, std::pair{b.armL, b.foreL}}) {
        s.Prism(arm, {0, -0.86f, 0}, {0.12f * L, 0.12f * L}, {0, 0.12f, 0}, {0.17f * L, 0.17f * L});
        s.Prism(fore, {0, -0.9f, 0}, {0.11f * L, 0.11f * L}, {0, 0.1f, 0}, {0.125f * L, 0.125f * L});
    }
    // Legs; the shin's low end is the boot, reaching forward over the foot.
    for (const auto& [leg, shin] : {std::pair{b.legR, b.shinR}, std::pair{b.legL, b.shinL}}) {
        s.Prism(leg, {0, -0.98f, 0}, {0.14f * L, 0.14f * L}, {0, 0.05f, 0}, {0.2f * L, 0.2f * L});
        s.Prism(shin, {0, -0.94f, 0.1f}, {0.115f * L + 0.01f, 0.23f}, {0, 0.08f, 0},
                {0.135f * L, 0.135f * L});
    }
    // The blade, from the guard to the point, thick enough to leave a line.
    const WeaponStyle& w = st.weapon;
    const float end = 0.16f + w.bladeLength;
    s.Prism(b.sword, {0, 0, 0.1f}, {std::max(w.bladeThickness, 0.04f), w.bladeWidth},
            {0, -w.curve - w.bladeWidth * 0.5f, end}, {0.02f, 0.02f});
    for (std::size_t i = 0; i < springBones.size(); ++i) {
        const int bone = springBones[i];
        if (st.hairStyle == HairStyle::Ponytail && i == 0) {
            s.Prism(bone, {0, -0.66f, 0}, {0.05f, 0.05f}, {0, 0.05f, 0}, {0.085f, 0.085f});
        } else {
            const float length = i + 1 == springBones.size() && st.coatTails == 3 ? 1.05f : 0.95f;
            s.Prism(bone, {0, -length, 0}, {0.15f, 0.07f}, {0, 0, 0}, {0.15f, 0.07f});
        }
    }
    return s.Take();
}

std::shared_ptr<const gh::SkinnedMesh> MakeSkin(const FighterLook& look, SkinDetail detail) {
    const FigureStyle& style = StyleOf(look);
    Sculptor s(static_cast<unsigned int>(look.name.size() * 7919 + 17));
    std::map<std::string, int> index;
    std::vector<std::string> rigPaths;
    for (const FighterBone& bone : kFighterBones) {
        const std::string parent = bone.parent < 0 ? "" : rigPaths[static_cast<std::size_t>(bone.parent)];
        rigPaths.push_back(parent.empty() ? std::string(bone.name) : parent + "/" + bone.name);
        if (bone.name == kFleshless) continue;
        Vec3 turn = bone.restEuler;
        for (const SculptedTurn& sculpted : kSculptedTurns)
            if (sculpted.bone == bone.name) turn = sculpted.turn;
        index[rigPaths.back()] = s.AddBone(rigPaths.back(), parent.empty() ? -1 : index.at(parent),
                                           {Quat::FromEuler(turn.x, turn.y, turn.z), bone.at});
    }
    std::vector<int> springBones;
    for (const SpringBone& spring : SpringsOf(style)) {
        springBones.push_back(
            s.AddBone(SpringPath(spring), index.at(spring.parent),
                      {Quat::FromEuler(spring.restTurn.x, spring.restTurn.y, spring.restTurn.z), spring.at}));
        index[SpringPath(spring)] = springBones.back();
    }
    const Bones b{index.at("Hips"),
                  index.at("Hips/Torso"),
                  index.at("Hips/Torso/Head"),
                  index.at("Hips/Torso/ArmR"),
                  index.at("Hips/Torso/ArmR/ForearmR"),
                  index.at("Hips/Torso/ArmR/ForearmR/Sword"),
                  index.at("Hips/Torso/ArmL"),
                  index.at("Hips/Torso/ArmL/ForearmL"),
                  index.at("Hips/LegR"),
                  index.at("Hips/LegR/ShinR"),
                  index.at("Hips/LegL"),
                  index.at("Hips/LegL/ShinL")};
    if (detail == SkinDetail::ShadowCaster)
        return std::make_shared<const gh::SkinnedMesh>(StandInOf(s.sculpt(), b, style, springBones));
    const int skin = SculptBody(s, b, style, look, springBones);
    SculptFace(s, b.head, skin, style);
    SculptWeapon(s, b.sword, style.weapon, look, style);
    auto built = gh::BuildSculptedMesh(s.sculpt());
    if (!built) {
        gh::Log("The figure of " + std::string(look.name) + " does not build: " + built.reason());
        return nullptr;
    }
    return std::make_shared<const gh::SkinnedMesh>(std::move(*built));
}

std::string KeyOf(const FighterLook& look, SkinDetail detail) {
    std::string key = std::string(look.name) + (detail == SkinDetail::Figure ? "" : ":shadow caster");
    for (const Color& c : {look.body, look.trim, look.skin, look.blade})
        for (float f : {c.r, c.g, c.b}) {
            key += ':';
            key += std::to_string(f);
        }
    return key;
}

} // namespace

std::shared_ptr<const gh::SkinnedMesh> FighterSkin(const FighterLook& look, SkinDetail detail) {
    // One figure is made at a time per look and detail, and not under the table's lock: a thread
    // that asks for a figure already made never waits for another that is making a different one.
    struct Made {
        std::once_flag once;
        std::shared_ptr<const gh::SkinnedMesh> skin;
    };
    static std::mutex guard;
    static std::map<std::string, std::shared_ptr<Made>> made;
    std::shared_ptr<Made> entry;
    {
        const std::lock_guard lock(guard);
        auto& slot = made[KeyOf(look, detail)];
        if (!slot) slot = std::make_shared<Made>();
        entry = slot;
    }
    std::call_once(entry->once, [&] { entry->skin = MakeSkin(look, detail); });
    return entry->skin;
}

std::vector<gh::SceneManager::PrepareStep> FightPreparation(std::vector<gh::SceneManager::PrepareStep> sounds,
                                                            std::function<std::vector<FighterLook>()> worn) {
    std::vector<gh::SceneManager::PrepareStep> steps = std::move(sounds);
    steps.push_back([worn = std::move(worn)] {
        for (const FighterLook& look : worn())
            for (SkinDetail detail : {SkinDetail::Figure, SkinDetail::ShadowCaster})
                FighterSkin(look, detail);
    });
    return steps;
}

void DressFighter(gh::Object& root, const FighterLook& look) {
    const FigureStyle& style = StyleOf(look);
    const std::vector<SpringBone> springs = SpringsOf(style);
    for (const SpringBone& spring : springs) {
        gh::Object* parent = Find(root, spring.parent);
        if (!parent) return;
        gh::Object& bone = parent->AddChild(spring.name);
        bone.transform().SetLocalPosition(spring.at);
        bone.transform().SetLocalRotation(
            Quat::FromEuler(spring.restTurn.x, spring.restTurn.y, spring.restTurn.z));
    }
    auto& renderer = root.AddComponent<gh::SkinnedMeshRenderer>();
    renderer.material = {{1, 1, 1, 1}, {0, 0, 0, 1}, 0.8f, {0.3f, 0.32f, 0.38f, 1}};
    if (gh::Status bound = renderer.Bind(FighterSkin(look), FighterSkin(look, SkinDetail::ShadowCaster));
        !bound) {
        gh::Log("The figure of " + std::string(look.name) + " cannot be bound: " + bound.reason());
        return;
    }
    if (springs.empty()) return;
    auto& motion = root.AddComponent<gh::SpringBones>();
    for (const SpringBone& spring : springs)
        motion.Add(*Find(root, SpringPath(spring)), spring.length, 70, 0.03f, 40);
}
