// The four fighters, one row each: name, colours, fighting values and the camera's framing of
// their first bout. The battle's fighters and the selection screen's display models are built
// from the same rows; the camera reads the framing.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "common/Stages.h"
#include "platform/core/Math.h"

/// A fighter's health when full, and at the start of every bout it fights.
inline constexpr float kFullHealth = 100;

struct FighterLook {
    std::string_view name;
    gh::Color body; // tunic / armour
    gh::Color trim; // belt, boots, shoulder guards
    gh::Color skin;
    gh::Color blade;   // sword, glowing during attacks
    gh::Color effect;  // slash sparks and projectile
    float slashDamage; // the blade, in its slashes and its launcher
    float kickDamage;
    float specialDamage;
    float walkForce; // forward push per frame while walking
    /// The camera's framing of the first bout of this fighter's run, on its first stage; none
    /// keeps the camera's authored framing (kAuthoredFraming). Like the stages' own, it keeps the
    /// fighters inside the band the on-screen controls stay clear of.
    std::optional<CameraFraming> openingFraming;
};

/// The battle camera's framing as the scene authors it: the third fighter's first bout, on the
/// last arena, is framed so.
inline constexpr CameraFraming kAuthoredFraming{4.85f, 7.3f, 23.95f};

/// By `CharacterIndex`; each fighter's own arena is the stage of the same index.
inline constexpr std::array<FighterLook, kStageCount> kFighterLooks = {{
    {"Kael",
     {0.72f, 0.12f, 0.1f, 1},
     {0.25f, 0.18f, 0.12f, 1},
     {0.93f, 0.76f, 0.62f, 1},
     {0.85f, 0.85f, 0.9f, 1},
     {1.0f, 0.45f, 0.15f, 1},
     9,
     7,
     14,
     30,
     CameraFraming{5.11f, 4.4f, 5.47f}},
    {"Vyra",
     {0.1f, 0.55f, 0.6f, 1},
     {0.9f, 0.85f, 0.7f, 1},
     {0.82f, 0.64f, 0.5f, 1},
     {0.6f, 0.95f, 1.0f, 1},
     {0.3f, 0.9f, 1.0f, 1},
     8,
     8,
     15,
     34,
     CameraFraming{4.85f, 7.3f, 3.5f}},
    {"Brannoc",
     {0.75f, 0.58f, 0.15f, 1},
     {0.3f, 0.22f, 0.1f, 1},
     {0.62f, 0.45f, 0.33f, 1},
     {0.95f, 0.8f, 0.4f, 1},
     {1.0f, 0.85f, 0.3f, 1},
     11,
     9,
     12,
     26,
     std::nullopt},
    {"Sable",
     {0.38f, 0.18f, 0.55f, 1},
     {0.12f, 0.1f, 0.14f, 1},
     {0.88f, 0.72f, 0.66f, 1},
     {0.8f, 0.6f, 1.0f, 1},
     {0.75f, 0.4f, 1.0f, 1},
     10,
     8,
     13,
     30,
     CameraFraming{5, 2.08f, -326.62f}},
}};

/// True for 0 to 3.
constexpr bool IsFighter(int character) {
    return character >= 0 && character < static_cast<int>(kFighterLooks.size());
}

/// The fighter whose figure and colours the alternative rig's scene wears.
inline constexpr std::size_t kAlternativeRigFighter = 1;

/// The same fighter in its shadow's colours (the opponent of a mirror match): darker cloth and
/// a pale, cold blade, so that the two sides never look alike.
constexpr FighterLook ShadowOf(const FighterLook& look) {
    auto dim = [](const gh::Color& c, float f) { return gh::Color{c.r * f, c.g * f, c.b * f, c.a}; };
    FighterLook shadow = look;
    shadow.body = dim(look.trim, 0.6f);
    shadow.trim = dim(look.body, 0.45f);
    shadow.skin = {0.62f, 0.6f, 0.68f, 1};
    shadow.blade = {0.85f, 0.95f, 1.0f, 1};
    shadow.effect = {0.7f, 0.85f, 1.0f, 1};
    return shadow;
}

/// The practice yard's dummy that fights with `look`'s blows: sacking and straw, a wooden blade.
constexpr FighterLook TrainingDummyOf(const FighterLook& look) {
    FighterLook dummy = look;
    dummy.name = "Training dummy";
    dummy.body = {0.72f, 0.62f, 0.42f, 1};
    dummy.trim = {0.42f, 0.3f, 0.18f, 1};
    dummy.skin = {0.8f, 0.7f, 0.5f, 1};
    dummy.blade = {0.55f, 0.4f, 0.25f, 1};
    dummy.effect = {0.95f, 0.9f, 0.75f, 1};
    return dummy;
}
