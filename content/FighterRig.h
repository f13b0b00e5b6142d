// The fighters as authored content: an articulated figure of primitives on named bones, the
// shared animation controller with its clips (procedural poses), and the complete battle
// fighter (physics body, capsule, hit volumes, state hooks, sound).
#pragma once

#include <memory>

#include "common/Fighters.h"
#include "content/Ladder.h"
#include "platform/animation/Animation.h"
#include "platform/audio/Audio.h"
#include "platform/core/Scene.h"

class BattleFields;

/// The sounds and effect templates a battle fighter uses.
struct FighterAssets {
    gh::ClipPtr slash;
    gh::ClipPtr heavySlash;
    gh::ClipPtr kick;
    gh::ClipPtr special;
    gh::ClipPtr hurt;
    gh::ClipPtr block;
    gh::ClipPtr jump;
    gh::ClipPtr fall;
    gh::TemplateRef slashEffect; // per look: coloured sparks at the slash anchor
    gh::TemplateRef hitEffect;
    gh::TemplateRef damageSpark; // a blow that took health, and one the guard stopped
    gh::TemplateRef guardSpark;
    gh::TemplateRef projectile; // toward +X for the player, -X for opponents
};

/// A bone of the fighters' rig: its name, the index of its parent in kFighterBones (-1 for one on
/// the figure's root), its place on the parent and its turn at rest, degrees.
struct FighterBone {
    const char* name;
    int parent;
    gh::Vec3 at;
    gh::Vec3 restEuler;
};
/// Parents first. The blade runs along the sword's +Z; at rest it stands upright in front of the
/// chest, its point where "Point" is.
inline constexpr FighterBone kFighterBones[] = {
    {"Hips", -1, {0, 1.8f, 0}, {}},
    {"Torso", 0, {0, 0.15f, 0}, {}},
    {"Head", 1, {0, 1.25f, 0}, {}},
    {"ArmR", 1, {0.62f, 1.05f, 0}, {}},
    {"ForearmR", 3, {0, -0.82f, 0}, {-80, 0, 0}},
    {"Sword", 4, {0, -0.78f, 0}, {-10, 0, 0}},
    {"Point", 5, {0, 0.02f, 2.72f}, {45, 0, 0}},
    {"ArmL", 1, {-0.62f, 1.05f, 0}, {}},
    {"ForearmL", 7, {0, -0.82f, 0}, {-30, 0, 0}},
    {"LegR", 0, {0.25f, 0, 0}, {}},
    {"ShinR", 9, {0, -0.9f, 0}, {}},
    {"LegL", 0, {-0.25f, 0, 0}, {}},
    {"ShinL", 11, {0, -0.9f, 0}, {}},
};

/// The bones and meshes of a fighter (no physics, no behaviours): what the selection screen shows.
void BuildFighterFigure(gh::Object& root, const FighterLook& look);

/// What the figures are drawn as: each its own sculpted, skinned figure (see FighterFigure.h), or
/// the first figures of primitives on the bones, kept to measure and picture against. Set before
/// scenes are built; the bones, and so the fight, are the same either way.
enum class FigureKind { Sculpted, Primitives };
void SetFigureKind(FigureKind kind);

/// The fighters' animation controller, shared by every fighter of the same tier's timing (its
/// attack and stagger playback, and whether its swings carry on through a blow).
std::shared_ptr<const gh::AnimatorController> FighterController(const OpponentTier& tier = kUnscaled);

/// A complete battle fighter on `root`: figure, animator with hooks, body, capsule, sound player,
/// hit volumes and the Fighter behaviour, facing +X (player) or -X (opponent). An opponent's
/// `tier` (Ladder) scales its look's fighting values; a player fights unscaled.
void BuildBattleFighter(gh::Object& root, const FighterLook& look, const FighterAssets& assets, bool opponent,
                        BattleFields* bc, const OpponentTier& tier = kUnscaled);

/// Effect templates in a look's colour.
gh::TemplateRef MakeSparkEffect(const std::string& name, const gh::Color& color, bool playOnSpawn, int count,
                                float lifeSeconds);
gh::TemplateRef MakeProjectile(const FighterLook& look, bool opponent, const gh::TemplateRef& impact,
                               float damageScale = 1);
