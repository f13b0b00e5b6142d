/*
 * Builds a fighter in layers: bones and looks, an animation state machine, hooks that give its
 * states their forces and sounds, and finally the body, colliders and hit volumes. Gameplay code
 * sets parameters on the animator; the transitions pick a state, and the hook on that state
 * reports it and carries its push, sound and effect. An opponent's tier scales speeds, pushes,
 * reach and damage on the way through. Controllers are cached and shared between fighters, while
 * hooks and components belong to one figure. Bones must exist before anything is hung on them, and
 * the names and indices used here have to agree with the bone table.
 */
#include "content/FighterRig.h"

#include <atomic>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "combat/BlowFeedback.h"
#include "combat/BlowString.h"
#include "combat/Destroy.h"
#include "combat/Fighter.h"
#include "combat/HitBox.h"
#include "combat/SpecialAttack.h"
#include "combat/SpecialMeter.h"
#include "combat/SpecialStateBehaviour.h"
#include "combat/StateBehaviour.h"
#include "common/BattleFields.h"
#include "common/GameNames.h"
#include "content/AbsorbTrigger.h"
#include "content/FighterFigure.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "platform/visuals/Particles.h"
#include "platform/visuals/PoseHold.h"
#include "platform/visuals/Visuals.h"

namespace {

namespace Param = FighterParams;
namespace Pose = FighterPoses;

using gh::Vec3;

// ---- the figure ----

// A cool rim of light round the figure's outline, so that it reads against any arena.
constexpr gh::Color kRim{0.3f, 0.32f, 0.38f, 1};

// The second colour is the light the surface gives off; black leaves a matt part lit by the scene
// and its rim alone.
gh::Material Matt(const gh::Color& c) {
    return {c, {0, 0, 0, 1}, 0.15f, kRim};
}
// `glow` scales the colour into the light given off: 0.2 on a red of 0.5 gives 0.1. At the default
// of 0 that part is black, as in Matt, and only the higher gloss differs.
gh::Material Shiny(const gh::Color& c, float glow = 0) {
    return {c, {c.r * glow, c.g * glow, c.b * glow, 1}, 0.8f, kRim};
}

// `at` and `restEuler` are relative to the parent, angles in degrees. BuildFighterFigure keeps the
// address of the returned bone while it goes on adding others, so a child must stay where it is in
// memory once added.
gh::Object& Bone(gh::Object& parent, const char* name, const Vec3& at, const Vec3& restEuler = {}) {
    gh::Object& bone = parent.AddChild(name);
    bone.transform().SetLocalPosition(at);
    bone.transform().SetLocalRotation(gh::Quat::FromEuler(restEuler.x, restEuler.y, restEuler.z));
    return bone;
}

// Read when a figure is built, possibly on a thread other than the one that sets it, hence atomic.
// A change affects figures built afterwards; those already standing keep the kind they were made
// with.
std::atomic<FigureKind> figureKind{FigureKind::Sculpted};

// Each part gets a child object of its own, so one bone can carry several shapes that all move
// with it. `offset` shifts the shape from the joint without moving the child object.
void Mesh(gh::Object& bone, const char* name, gh::MeshShape shape, const Vec3& size, const Vec3& offset,
          const gh::Material& material) {
    gh::Object& part = bone.AddChild(name);
    auto& mesh = part.AddComponent<gh::MeshRenderer>(shape, size, material);
    mesh.offset = offset;
}

// The bone is the upper joint and the limb hangs down its -Y axis. The centre lies a little less
// than half the length below: for 0.85 that is 0.408, against a half of 0.425, so the top end
// overlaps the joint by 0.017 and no gap opens when it bends.
void Limb(gh::Object& bone, const char* name, float diameter, float length, const gh::Material& m) {
    Mesh(bone, name, gh::MeshShape::Capsule, {diameter, length, diameter}, {0, -length * 0.48f, 0}, m);
}

// ---- clips ----

struct Key {
    // A fraction of the clip's length, from 0 to 1, not seconds: 0.25 in a clip of 0.6 seconds
    // falls at 0.15 seconds. Changing a clip's length therefore stretches its whole motion.
    float t;
    Vec3 rotation;
    // Left out by the tracks that only turn a bone; the Hips tracks use it to move the whole
    // figure, since the other bones hang from them.
    Vec3 offset{};
};

// Keys are copied in the order given, so list them by rising time. Smooth interpolation eases
// between them, which is why a pose to be held needs the same value at two keys.
gh::BoneTrack Track(const char* bone, std::initializer_list<Key> keys) {
    gh::BoneTrack track;
    track.bone = bone;
    track.interpolation = gh::Interpolation::Smooth;
    for (const Key& k : keys)
        track.keys.push_back({k.t, k.rotation, k.offset});
    return track;
}

// The clip becomes const once handed out, because one controller, and so each of its clips, is
// shared by several fighters.
std::shared_ptr<const gh::Clip> MakeClip(const char* name, float length, std::vector<gh::BoneTrack> tracks) {
    auto clip = std::make_shared<gh::Clip>();
    clip->name = name;
    clip->length = length;
    clip->tracks = std::move(tracks);
    return clip;
}

// BuildBattleFighter uses half of this as the crouched centre height, which keeps the capsule's
// lower end at the root's level: 1.65 - 1.65 = 0.
constexpr float kCrouchCapsuleHeight = 3.3f;

// The crouched base pose that the crouch and the crouching kick share.
const Vec3 kCrouchHips{0, -0.9f, 0};

// Seconds of the staggers, the knockdown and the recovery after a swing, at playback rate 1.
constexpr float kGlanceSeconds = 0.3f;
// FighterControllerDef plays this and the getting up at rate 1 whatever the tier, so a string's
// end costs its victim about 1.5 seconds, 0.7 down and 0.8 rising.
constexpr float kKnockdownSeconds = 0.7f;
constexpr float kGetUpSeconds = 0.8f;
constexpr float kRecoverSeconds = 0.25f;

// The states whose playback an opponent's tier speeds up (Ladder).
bool IsAttackState(std::string_view name) {
    // Compared by text, not by pointer. The armour loop in AttachHooks names the same states: one
    // listed only here would drop its stagger yet leave the Hurt trigger waiting, to go off once
    // the swing is over.
    for (std::string_view attack : {FighterPoses::swordHorizontalSlash, FighterPoses::swordVerticalSlash,
                                    FighterPoses::Launcher, FighterPoses::Special, FighterPoses::Kick})
        if (name == attack) return true;
    return false;
}

// Declares the parameters, then the states with their clips and ways out, then the transitions
// open from any state. Of the tier it reads attackSpeed, staggerSpeed and armour, which are
// exactly the cache key in FighterController; reading another field here means adding it to that
// key.
gh::AnimatorControllerDef FighterControllerDef(const OpponentTier& tier) {
    // Playback rates, so higher is shorter: an attack speed of 1.25 turns the 0.6 second slash
    // into 0.48 seconds, and moves its chaining point with it.
    const float attackSpeed = tier.attackSpeed, staggerSpeed = tier.staggerSpeed;
    using gh::ConditionDef;
    gh::AnimatorControllerDef def;
    def.name = "Fighter";
    // Held flags: they stay set until cleared, so a stance lasts as long as its flag. The triggers
    // below are instead spent by the transition they fire.
    for (const char* b : {Param::WalkForward, Param::WalkBack, Param::Defend, Param::Crouch})
        def.parameters.push_back({b, gh::ParameterKind::Bool, 0});
    def.parameters.push_back({Param::health, gh::ParameterKind::Float, 1});
    def.parameters.push_back({Param::OpponentHealth, gh::ParameterKind::Float, 1});
    for (const char* t : {Param::Dead, Param::Hurt, Param::Jump, Param::Slash, Param::Launcher, Param::Kick,
                          Param::Special, Param::Celeb})
        def.parameters.push_back({t, gh::ParameterKind::Trigger, 0});
    def.parameters.push_back({Param::Launched, gh::ParameterKind::Trigger, 0});
    def.parameters.push_back({Param::Knockdown, gh::ParameterKind::Trigger, 0});
    def.parameters.push_back({Param::Worn, gh::ParameterKind::Bool, 0});
    // Held by the special meter; a fighter without one may always cast.
    def.parameters.push_back({Param::BoltReady, gh::ParameterKind::Bool, 1});

    // A transition that waits on a condition alone: with no exit time it may cut the clip short at
    // any moment.
    auto on = [](const char* to, ConditionDef c, float blend = 0.08f) {
        return gh::TransitionDef{to, {std::move(c)}, std::nullopt, blend, false};
    };
    // The opposite of `on`: no condition, just the clip reaching its full length (1.0). For a
    // state that does not loop this is the normal way out.
    auto atEnd = [](const char* to, float blend = 0.12f) {
        return gh::TransitionDef{to, {}, 1.0f, blend, false};
    };
    auto trig = [&](const char* to, const char* trigger) { return on(to, ConditionDef::Trigger(trigger)); };
    // Stances blend over 0.12 seconds, a little softer than the 0.08 of the triggered moves, where
    // a quick answer to a blow or a button counts for more.
    auto flag = [&](const char* to, const char* name, bool value) {
        return on(to, ConditionDef::Bool(name, value), 0.12f);
    };
    auto hurt = trig(Pose::Hurt, Param::Hurt);
    auto die = trig(Pose::Die, Param::Dead);
    // Appends the attacks behind the transitions passed in, so a blow, a crouch or a guard is
    // listed ahead of a swing asked for in the same frame. The standing states that use it are
    // Idle and the two walks.
    auto attacks = [&](std::vector<gh::TransitionDef> first) {
        first.push_back(trig(Pose::swordHorizontalSlash, Param::Slash));
        first.push_back(trig(Pose::Launcher, Param::Launcher));
        // The bolt needs its trigger and a ready meter together. Written out in full because `on`
        // takes a single condition.
        first.push_back(gh::TransitionDef{
            Pose::Special,
            {ConditionDef::Trigger(Param::Special), ConditionDef::Bool(Param::BoltReady, true)},
            std::nullopt,
            0.08f,
            false});
        return first;
    };
    // Every living state falls on Dead; the dying and dead states do not, so a fighter that is
    // down stays down however often the trigger comes. A blow of the same kind as the one before it
    // in a string ("Worn") staggers with the short glance instead of the full stagger. A fighter
    // whose swings carry on through a blow (an opponent late in the run) takes the blow's damage
    // but is not staggered out of an attack.
    auto state = [&](const char* name, std::shared_ptr<const gh::Clip> clip, bool loop,
                     std::vector<gh::TransitionDef> transitions) {
        const std::string_view n = name;
        // Must come before the glance loop below. That loop copies each Hurt transition into one
        // to Glance, and such a copy would survive this erase and let an armoured attack be
        // interrupted after all.
        if (tier.armour && IsAttackState(n))
            std::erase_if(transitions, [](const gh::TransitionDef& t) { return t.to == Pose::Hurt; });
        // Puts a Glance transition in front of each Hurt one, so [Hurt, Crouch] becomes [Glance,
        // Hurt, Crouch]. The order matters: Hurt's own condition also holds for a worn blow, so it
        // would win if it stood first.
        for (auto t = transitions.begin(); t != transitions.end(); ++t) {
            if (t->to != Pose::Hurt) continue;
            // Copied out before the insert, which may move the vector's storage and leave `t`
            // dangling. The copy keeps the Hurt trigger, so Glance asks for the blow and for Worn.
            gh::TransitionDef glance = *t;
            glance.to = Pose::Glance;
            glance.conditions.push_back(ConditionDef::Bool(Param::Worn, true));
            // insert returns the new Glance entry; the + 1 steps back onto the Hurt one, and the
            // loop's ++t then passes it. Without it the same Hurt would be met again and copied
            // without end.
            t = transitions.insert(t, std::move(glance)) + 1;
        }
        // Added last but at the front, so death is listed ahead of Glance and Hurt when a killing
        // blow sets both triggers.
        if (n != Pose::Die && n != Pose::Dead) transitions.insert(transitions.begin(), die);
        // Only these two take the tier's stagger speed. Launched, Knockdown, GetUp and DefendHit
        // run at rate 1 for any tier.
        const bool stagger = n == Pose::Hurt || n == Pose::Glance;
        def.states.push_back({name, std::move(clip),
                              IsAttackState(n) ? attackSpeed
                              : stagger        ? staggerSpeed
                                               : 1.0f,
                              loop, std::move(transitions)});
    };

    // Apart from death, a fighter's own list offers no way out before the end, so nobody is made
    // to fight while walking in. The sword arm is up from 0.6 to 1.05 seconds.
    state(Pose::Intro,
          MakeClip("intro", 1.5f,
                   {Track("ArmR", {{0, {}}, {0.4f, {-100, 0, 0}}, {0.7f, {-100, 0, 0}}, {1, {}}}),
                    Track("ForearmR", {{0, {}}, {0.4f, {60, 0, 0}}, {0.7f, {60, 0, 0}}, {1, {}}}),
                    Track("Head", {{0, {}}, {0.4f, {15, 0, 0}}, {0.7f, {15, 0, 0}}, {1, {}}})}),
          false, {atEnd(Pose::Idle)});
    // The hub that the other moves come back to. Each track ends on the value it starts with, so
    // the loop has no visible seam.
    state(Pose::Idle,
          MakeClip("idle", 2.0f,
                   {Track("Torso", {{0, {}}, {0.5f, {3, 0, 0}}, {1, {}}}),
                    Track("ArmR", {{0, {}}, {0.5f, {-6, 0, 0}}, {1, {}}}),
                    Track("ArmL", {{0, {}}, {0.5f, {6, 0, 0}}, {1, {}}}),
                    Track("Hips", {{0, {}, {}}, {0.5f, {}, {0, -0.04f, 0}}, {1, {}, {}}})}),
          true,
          attacks({hurt, flag(Pose::Crouch, Param::Crouch, true), flag(Pose::Defend, Param::Defend, true),
                   flag(Pose::WalkForward, Param::WalkForward, true),
                   flag(Pose::WalkBack, Param::WalkBack, true), trig(Pose::Jump, Param::Jump)}));
    // One loop is two steps: the legs swing in opposite phase and the hips dip at 0.25 and 0.75,
    // once a step. `lean` tips the torso, 6 degrees into a forward walk and 5 degrees the other
    // way when backing off. The clip stays on the spot; the hook's HorizontalForce does the
    // travelling.
    auto walkClip = [&](const char* name, float length, float lean) {
        return MakeClip(
            name, length,
            {Track("LegR", {{0, {-25, 0, 0}}, {0.5f, {25, 0, 0}}, {1, {-25, 0, 0}}}),
             Track("LegL", {{0, {25, 0, 0}}, {0.5f, {-25, 0, 0}}, {1, {25, 0, 0}}}),
             Track("ShinR", {{0, {10, 0, 0}}, {0.25f, {35, 0, 0}}, {0.5f, {5, 0, 0}}, {1, {10, 0, 0}}}),
             Track("ShinL", {{0, {5, 0, 0}}, {0.5f, {10, 0, 0}}, {0.75f, {35, 0, 0}}, {1, {5, 0, 0}}}),
             Track("ArmL", {{0, {-20, 0, 0}}, {0.5f, {20, 0, 0}}, {1, {-20, 0, 0}}}),
             Track("Torso", {{0, {lean, 0, 0}}, {1, {lean, 0, 0}}}),
             Track("Hips", {{0, {}, {}},
                            {0.25f, {}, {0, -0.06f, 0}},
                            {0.5f, {}, {}},
                            {0.75f, {}, {0, -0.06f, 0}},
                            {1, {}, {}}})});
    };
    // The walk decides the direction of a jump: the same Jump trigger leads to JumpForward here,
    // JumpBack from the other walk and a straight Jump from Idle. Turning from one walk to the
    // other passes through Idle.
    state(Pose::WalkForward, walkClip("walkForward", 0.8f, 6), true,
          attacks({hurt, flag(Pose::Crouch, Param::Crouch, true), flag(Pose::Defend, Param::Defend, true),
                   trig(Pose::JumpForward, Param::Jump), flag(Pose::Idle, Param::WalkForward, false)}));
    state(Pose::WalkBack, walkClip("walkBack", 0.9f, -5), true,
          attacks({hurt, flag(Pose::Crouch, Param::Crouch, true), flag(Pose::Defend, Param::Defend, true),
                   trig(Pose::JumpBack, Param::Jump), flag(Pose::Idle, Param::WalkBack, false)}));
    // A guard answers the Hurt trigger with DefendHit, so a blocked blow never reaches Hurt or
    // Glance. No attack is listed: the guard has to be dropped first.
    state(Pose::Defend,
          MakeClip("defend", 1.0f,
                   {Track("ArmL", {{0, {-70, 0, 0}}, {1, {-70, 0, 0}}}),
                    Track("ForearmL", {{0, {-40, 0, 0}}, {1, {-40, 0, 0}}}),
                    Track("ArmR", {{0, {-35, 0, 0}}, {0.5f, {-38, 0, 0}}, {1, {-35, 0, 0}}}),
                    Track("Sword", {{0, {0, 0, 50}}, {1, {0, 0, 50}}}),
                    Track("Torso", {{0, {8, 0, 0}}, {1, {8, 0, 0}}})}),
          true, {trig(Pose::DefendHit, Param::Hurt), flag(Pose::Idle, Param::Defend, false)});
    // The recoil peaks at 0.3 of 0.35 seconds, about 0.1 seconds in. Arms, sword and torso begin
    // and end on the guard's own values, so the short 0.05 blend back does not show.
    state(Pose::DefendHit,
          MakeClip("defendHit", 0.35f,
                   {Track("ArmL", {{0, {-70, 0, 0}}, {1, {-70, 0, 0}}}),
                    Track("ArmR", {{0, {-35, 0, 0}}, {1, {-35, 0, 0}}}),
                    Track("Sword", {{0, {0, 0, 50}}, {1, {0, 0, 50}}}),
                    Track("Torso", {{0, {8, 0, 0}}, {0.3f, {-8, 0, 0}}, {1, {8, 0, 0}}}),
                    Track("Hips", {{0, {}, {}}, {0.3f, {}, {0, 0, -0.25f}}, {1, {}, {}}})}),
          false, {atEnd(Pose::Defend, 0.05f)});
    // Adds the lowered hips, bent left leg and leaning torso to the tracks given. The right leg is
    // left to the caller, because the kick moves it: a crouched clip that gives no LegR and ShinR
    // would leave that leg unbent.
    auto crouchTracks = [&](std::vector<gh::BoneTrack> extra) {
        extra.push_back(Track("Hips", {{0, {}, kCrouchHips}, {1, {}, kCrouchHips}}));
        extra.push_back(Track("LegL", {{0, {-60, 0, 0}}, {1, {-60, 0, 0}}}));
        extra.push_back(Track("ShinL", {{0, {100, 0, 0}}, {1, {100, 0, 0}}}));
        extra.push_back(Track("Torso", {{0, {20, 0, 0}}, {1, {20, 0, 0}}}));
        return extra;
    };
    // The one state that leads to Kick, so a kick needs a crouch first. Standing up goes through
    // Idle.
    state(Pose::Crouch,
          MakeClip("crouch", 1.0f,
                   crouchTracks({Track("LegR", {{0, {-75, 0, 0}}, {1, {-75, 0, 0}}}),
                                 Track("ShinR", {{0, {110, 0, 0}}, {1, {110, 0, 0}}}),
                                 Track("ArmR", {{0, {-20, 0, 0}}, {0.5f, {-24, 0, 0}}, {1, {-20, 0, 0}}})})),
          true, {hurt, trig(Pose::Kick, Param::Kick), flag(Pose::Idle, Param::Crouch, false)});
    // The leg is straight at 0.26 of 0.75 seconds, about 0.2 seconds in, and takes the other 0.55
    // to fold. It always returns to Crouch; if the crouch flag was dropped meanwhile, Crouch
    // passes on to Idle.
    state(Pose::Kick,
          // The leg snaps out as fast as ever and comes back slowly: a kick that misses is paid for.
          MakeClip("crouchKick", 0.75f,
                   crouchTracks({Track("LegR", {{0, {-75, 0, 0}}, {0.26f, {-95, 0, 0}}, {1, {-75, 0, 0}}}),
                                 Track("ShinR", {{0, {110, 0, 0}}, {0.26f, {0, 0, 0}}, {1, {110, 0, 0}}}),
                                 // The sword arm swings back for balance, the blade clear of the kick's
                                 // target: one kick, one blow.
                                 Track("ArmR", {{0, {-20, 0, 0}}, {0.26f, {25, 0, 0}}, {1, {-20, 0, 0}}}),
                                 Track("Sword", {{0, {}}, {0.26f, {-50, 0, 0}}, {1, {}}})})),
          false, {hurt, atEnd(Pose::Crouch)});
    // Shapes the body only: the legs are tucked from 0.16 to 0.56 seconds, but no Hips track lifts
    // the figure. The height comes from the hook's VerticalForce, and the state ends after 0.8
    // seconds by the clock, not on landing.
    auto jumpClip = [&](const char* name, float lean) {
        return MakeClip(name, 0.8f,
                        {Track("LegR", {{0, {}}, {0.2f, {-60, 0, 0}}, {0.7f, {-60, 0, 0}}, {1, {}}}),
                         Track("ShinR", {{0, {}}, {0.2f, {90, 0, 0}}, {0.7f, {90, 0, 0}}, {1, {}}}),
                         Track("LegL", {{0, {}}, {0.2f, {-40, 0, 0}}, {0.7f, {-40, 0, 0}}, {1, {}}}),
                         Track("ShinL", {{0, {}}, {0.2f, {80, 0, 0}}, {0.7f, {80, 0, 0}}, {1, {}}}),
                         Track("ArmL", {{0, {}}, {0.3f, {-60, 0, 0}}, {1, {}}}),
                         Track("Torso", {{0, {}}, {0.3f, {lean, 0, 0}}, {1, {}}})});
    };
    state(Pose::Jump, jumpClip("jump", 0), false, {hurt, atEnd(Pose::Idle)});
    state(Pose::JumpForward, jumpClip("jumpForward", 15), false, {hurt, atEnd(Pose::Idle)});
    state(Pose::JumpBack, jumpClip("jumpBack", -15), false, {hurt, atEnd(Pose::Idle)});
    // The sweep runs from 0.15 to 0.27 seconds, the arm crossing from 70 to -70 degrees. From the
    // halfway point, 0.3 seconds, another Slash trigger chains into the vertical slash; that way
    // out is listed before the one at the end, and skips Recover.
    state(Pose::swordHorizontalSlash,
          MakeClip("horizontalSlash", 0.6f,
                   {Track("ArmR", {{0, {}}, {0.25f, {-90, 70, 0}}, {0.45f, {-90, -70, 0}}, {1, {}}}),
                    Track("ForearmR", {{0, {}}, {0.25f, {80, 0, 0}}, {0.45f, {80, 0, 0}}, {1, {}}}),
                    Track("Sword", {{0, {}}, {0.25f, {90, 0, 0}}, {0.45f, {90, 0, 0}}, {1, {}}}),
                    Track("Torso", {{0, {}}, {0.25f, {0, 25, 0}}, {0.45f, {0, -30, 0}}, {1, {}}})}),
          false,
          {hurt,
           gh::TransitionDef{
               Pose::swordVerticalSlash, {ConditionDef::Trigger(Param::Slash)}, 0.5f, 0.06f, false},
           atEnd(Pose::Recover, 0.06f)});
    // The second half of the pair: the blade is highest at about 0.16 seconds and down by 0.39. It
    // has no chain of its own, so every string of slashes pays for Recover here.
    state(
        Pose::swordVerticalSlash,
        MakeClip("verticalSlash", 0.65f,
                 {Track("ArmR",
                        {{0, {}}, {0.25f, {-170, 0, 0}}, {0.45f, {-70, 0, 0}}, {0.6f, {-30, 0, 0}}, {1, {}}}),
                  Track("ForearmR",
                        {{0, {}}, {0.25f, {40, 0, 0}}, {0.45f, {80, 0, 0}}, {0.6f, {80, 0, 0}}, {1, {}}}),
                  Track("Sword",
                        {{0, {}}, {0.25f, {-20, 0, 0}}, {0.45f, {90, 0, 0}}, {0.6f, {110, 0, 0}}, {1, {}}}),
                  Track("Torso",
                        {{0, {}}, {0.25f, {-10, 0, 0}}, {0.45f, {20, 0, 0}}, {0.6f, {15, 0, 0}}, {1, {}}})}),
        false, {hurt, atEnd(Pose::Recover, 0.06f)});
    // The body sinks 0.3 by a quarter of the second and is 0.3 above its stance at the half, while
    // the arm sweeps up with it.
    state(Pose::Launcher,
          MakeClip("launcher", 1.0f,
                   {Track("ArmR", {{0, {}}, {0.25f, {-10, 0, 0}}, {0.5f, {-175, 0, 0}}, {1, {}}}),
                    Track("ForearmR", {{0, {}}, {0.25f, {80, 0, 0}}, {0.5f, {40, 0, 0}}, {1, {}}}),
                    Track("Sword", {{0, {}}, {0.25f, {130, 0, 0}}, {0.5f, {40, 0, 0}}, {1, {}}}),
                    Track("LegR", {{0, {}}, {0.25f, {-20, 0, 0}}, {0.5f, {10, 0, 0}}, {1, {}}}),
                    Track("Hips",
                          {{0, {}, {}}, {0.25f, {}, {0, -0.3f, 0}}, {0.5f, {}, {0, 0.3f, 0}}, {1, {}, {}}})}),
          false, {hurt, atEnd(Pose::Recover, 0.06f)});
    // Both arms point ahead from about 0.23 to 0.63 seconds. It ends straight in Idle, without the
    // Recover that follows a sword swing.
    state(Pose::Special,
          MakeClip("special", 0.9f,
                   {Track("ArmR", {{0, {}}, {0.25f, {-90, 0, 0}}, {0.7f, {-90, 0, 0}}, {1, {}}}),
                    Track("ArmL", {{0, {}}, {0.25f, {-90, 0, 0}}, {0.7f, {-90, 0, 0}}, {1, {}}}),
                    Track("ForearmR", {{0, {}}, {0.25f, {80, 0, 0}}, {0.7f, {80, 0, 0}}, {1, {}}}),
                    Track("ForearmL", {{0, {}}, {0.25f, {30, 0, 0}}, {0.7f, {30, 0, 0}}, {1, {}}}),
                    Track("Sword", {{0, {}}, {0.25f, {90, 0, 0}}, {0.7f, {90, 0, 0}}, {1, {}}}),
                    Track("Torso", {{0, {}}, {0.25f, {-10, 0, 0}}, {0.5f, {10, 0, 0}}, {1, {}}})}),
          false, {hurt, atEnd(Pose::Idle)});
    // Lists no further Hurt transition, so a second blow does not restart it; AttachHooks puts an
    // AbsorbTrigger here to spend that blow's trigger.
    state(Pose::Hurt,
          MakeClip("hurt", 0.5f,
                   {Track("Torso", {{0, {}}, {0.2f, {-25, 0, 0}}, {1, {}}}),
                    Track("Head", {{0, {}}, {0.2f, {-20, 0, 0}}, {1, {}}}),
                    Track("ArmR", {{0, {}}, {0.2f, {-30, 0, 20}}, {1, {}}}),
                    Track("ArmL", {{0, {}}, {0.2f, {-35, 0, -20}}, {1, {}}}),
                    Track("Hips", {{0, {}, {}}, {0.2f, {}, {0, 0, -0.2f}}, {1, {}, {}}})}),
          false, {atEnd(Pose::Idle)});
    // Thrown up by a launcher: the stagger of a launcher's blow, in the air, arms flung out.
    state(Pose::Launched,
          MakeClip("launched", 0.8f,
                   {Track("Torso", {{0, {}}, {0.25f, {-35, 0, 0}}, {0.8f, {-20, 0, 0}}, {1, {}}}),
                    Track("Head", {{0, {}}, {0.25f, {-30, 0, 0}}, {1, {}}}),
                    Track("ArmR", {{0, {}}, {0.25f, {-150, 0, 40}}, {0.8f, {-60, 0, 20}}, {1, {}}}),
                    Track("ArmL", {{0, {}}, {0.25f, {-140, 0, -40}}, {0.8f, {-60, 0, -20}}, {1, {}}}),
                    Track("LegR", {{0, {}}, {0.3f, {-40, 0, 0}}, {0.8f, {-20, 0, 0}}, {1, {}}}),
                    Track("ShinR", {{0, {}}, {0.3f, {70, 0, 0}}, {1, {}}}),
                    Track("LegL", {{0, {}}, {0.3f, {-10, 0, 0}}, {1, {}}}),
                    Track("ShinL", {{0, {}}, {0.3f, {40, 0, 0}}, {1, {}}})}),
          false, {atEnd(Pose::Idle)});
    // A repeated blow: a flinch, over sooner than a stagger, that gives more ground.
    state(Pose::Glance,
          MakeClip("glance", kGlanceSeconds,
                   {Track("Torso", {{0, {}}, {0.3f, {-15, 0, 0}}, {1, {}}}),
                    Track("Head", {{0, {}}, {0.3f, {-12, 0, 0}}, {1, {}}}),
                    Track("Hips", {{0, {}, {}}, {0.3f, {}, {0, 0, -0.15f}}, {1, {}, {}}})}),
          false, {atEnd(Pose::Idle)});
    // The end of a string: thrown onto the back, then up again; blows take no health in either.
    const Vec3 fallen{0, -1.35f, -0.6f};
    // Its last keys for hips, arms and right leg are GetUp's first ones. Change them together, or
    // the figure jumps as it starts to rise.
    state(Pose::Knockdown,
          MakeClip("knockdown", kKnockdownSeconds,
                   {Track("Hips",
                          {{0, {}, {}}, {0.35f, {-50, 0, 0}, {0, -0.6f, -0.4f}}, {1, {-90, 0, 0}, fallen}}),
                    Track("ArmR", {{0, {}}, {0.35f, {-120, 0, 30}}, {1, {-150, 0, 0}}}),
                    Track("ArmL", {{0, {}}, {0.35f, {-110, 0, -30}}, {1, {-140, 0, 0}}}),
                    Track("LegR", {{0, {}}, {0.35f, {-40, 0, 0}}, {1, {-10, 0, 0}}})}),
          false, {atEnd(Pose::GetUp, 0.05f)});
    // Goes from flat on the back through a deep crouch at 0.4 seconds to the plain standing pose,
    // which lets it blend into Idle.
    state(Pose::GetUp,
          MakeClip(
              "getUp", kGetUpSeconds,
              {Track("Hips", {{0, {-90, 0, 0}, fallen}, {0.5f, {-30, 0, 0}, {0, -0.9f, -0.2f}}, {1, {}, {}}}),
               Track("LegR", {{0, {-10, 0, 0}}, {0.5f, {-80, 0, 0}}, {1, {}}}),
               Track("ShinR", {{0, {}}, {0.5f, {110, 0, 0}}, {1, {}}}),
               Track("ArmR", {{0, {-150, 0, 0}}, {0.5f, {-40, 0, 0}}, {1, {}}}),
               Track("ArmL", {{0, {-140, 0, 0}}, {0.5f, {-30, 0, 0}}, {1, {}}})}),
          false, {atEnd(Pose::Idle)});
    // The blade comes back to guard height after a swing: nothing new starts until it has.
    state(Pose::Recover,
          MakeClip("recover", kRecoverSeconds,
                   {Track("ArmR", {{0, {-25, 0, 0}}, {1, {}}}), Track("Torso", {{0, {6, 0, 0}}, {1, {}}})}),
          false, {hurt, atEnd(Pose::Idle, 0.06f)});
    // The dead lie just where the knocked down do, so both falls end at the same height above the
    // ground.
    const Vec3 lying = fallen;
    // The body is down at 0.8 of the clip and holds still to the end on the very keys of Dead,
    // which is why the next transition can take a blend of 0.
    state(Pose::Die,
          MakeClip("die", 1.2f,
                   {Track("Hips", {{0, {}, {}},
                                   {0.3f, {-20, 0, 0}, {0, -0.2f, -0.2f}},
                                   {0.8f, {-90, 0, 0}, lying},
                                   {1, {-90, 0, 0}, lying}}),
                    Track("ArmR", {{0, {}}, {0.3f, {-60, 0, 0}}, {0.8f, {-150, 0, 0}}, {1, {-150, 0, 0}}}),
                    Track("ArmL", {{0, {}}, {0.3f, {-50, 0, 0}}, {0.8f, {-140, 0, 0}}, {1, {-140, 0, 0}}}),
                    Track("LegR", {{0, {}}, {0.3f, {-20, 0, 0}}, {1, {-10, 0, 0}}})}),
          false, {atEnd(Pose::Dead, 0)});
    // An empty list, and `state` adds no death transition to it either, so no way out starts from
    // this state itself.
    state(Pose::Dead,
          MakeClip("dead", 1.0f,
                   {Track("Hips", {{0, {-90, 0, 0}, lying}, {1, {-90, 0, 0}, lying}}),
                    Track("ArmR", {{0, {-150, 0, 0}}, {1, {-150, 0, 0}}}),
                    Track("ArmL", {{0, {-140, 0, 0}}, {1, {-140, 0, 0}}}),
                    Track("LegR", {{0, {-10, 0, 0}}, {1, {-10, 0, 0}}})}),
          true, {});
    // Loops until something outside these transitions ends it; the hop comes in the first half of
    // each 1.6 second round.
    state(Pose::Win,
          MakeClip("win", 1.6f,
                   {Track("ArmR", {{0, {-165, 0, 0}}, {0.5f, {-175, 0, 0}}, {1, {-165, 0, 0}}}),
                    Track("ForearmR", {{0, {60, 0, 0}}, {1, {60, 0, 0}}}),
                    Track("ArmL", {{0, {}}, {0.5f, {-40, 0, -30}}, {1, {}}}),
                    Track("Hips", {{0, {}, {}}, {0.25f, {}, {0, 0.25f, 0}}, {0.5f, {}, {}}, {1, {}, {}}})}),
          true, {});

    def.defaultState = Pose::Intro;
    // Open from whatever state the fighter is in, beside that state's own list. Armour removes
    // only Hurt transitions, so it does not bar these.
    def.anyStateTransitions = {
        on(Pose::Win, ConditionDef::Trigger(Param::Celeb), 0.2f),
        on(Pose::Knockdown, ConditionDef::Trigger(Param::Knockdown)),
        // A launcher that repeats the blow before it only glances.
        gh::TransitionDef{Pose::Launched,
                          {ConditionDef::Trigger(Param::Launched), ConditionDef::Bool(Param::Worn, false)},
                          std::nullopt,
                          0.08f,
                          false}};
    return def;
}

// ---- hooks ----

StateBehaviour& Hook(gh::Animator& animator, const char* state, FighterStates reports) {
    // Puts the common hook on a state and hands it back, so that the caller can set its forces and
    // sounds. `reports` is what the rest of the game is told, and several animator states may
    // report the same one.
    auto* hook = animator.AddHook<StateBehaviour>(state);
    hook->animationState = reports;
    return *hook;
}

// Gives the states their effect on the world. The controller is shared, so whatever differs
// between fighters with the same timing, such as forces, sounds and the bolt, has to live in these
// hooks.
void AttachHooks(gh::Animator& animator, const FighterLook& look, const FighterAssets& assets,
                 const OpponentTier& tier) {
    // Carries the forward and backward jumps as well as the walk, so a quicker tier also leaps
    // further.
    const float walkForce = look.walkForce * tier.walk;
    constexpr float kJumpForce = 900;   // about 2.4 units high against the body's drag
    constexpr float kLaunchForce = 700; // a launcher's blow throws its target up about as high
    constexpr float kKnockback = -30;   // per frame of a stagger, along the fighter's own forward
    constexpr float kGlancePush = 1.8f; // a repeated blow's flinch gives more ground, sooner
    constexpr float kKnockdownPush = 0.2f;
    Hook(animator, Pose::Intro, INTRO);
    Hook(animator, Pose::Idle, IDLE);
    Hook(animator, Pose::WalkForward, WALKFORWARD).HorizontalForce = walkForce;
    // Backing off is a fifth slower: a walk force of 10 gives -8. The backward jump below keeps
    // the full force.
    Hook(animator, Pose::WalkBack, WALKBACK).HorizontalForce = -walkForce * 0.8f;
    Hook(animator, Pose::Defend, DEFEND);
    auto& guarded = Hook(animator, Pose::DefendHit, DEFENDHIT);
    guarded.SoundEffect = assets.block;
    // At a poise of 1 this is -12 against the -30 of an unguarded stagger. Poise scales each push
    // a fighter suffers here, so a lower one means it gives less ground.
    guarded.HorizontalForce = kKnockback * 0.4f * tier.poise; // a guard gives ground, less
    Hook(animator, Pose::Crouch, CROUCH);
    auto& kick = Hook(animator, Pose::Kick, CROUCHSLASH);
    kick.SoundEffect = assets.kick;
    auto jump = [&](const char* state, FighterStates reports, float forward) {
        auto& h = Hook(animator, state, reports);
        h.VerticalForce = kJumpForce;
        h.HorizontalForce = forward;
        h.SoundEffect = assets.jump;
    };
    jump(Pose::Jump, JUMP, 0);
    jump(Pose::JumpForward, JUMPFORWARD, walkForce);
    jump(Pose::JumpBack, JUMPBACK, -walkForce);
    // `lunge` is the step taken into the swing: the opening slash carries furthest at 12, the
    // launcher least at 6.
    auto slash = [&](const char* state, FighterStates reports, const gh::ClipPtr& sound, float lunge) {
        auto& h = Hook(animator, state, reports);
        h.SoundEffect = sound;
        h.HorizontalForce = lunge;
        h.Effect = assets.slashEffect;
        // The sparks fly along the blade's sweep, mirrored for the side the fighter stands on.
        h.ParticleYrot = 90;
        h.ParticleYrot2 = -90;
        h.ParticleXrot = h.ParticleXrot2 = -20;
    };
    slash(Pose::swordHorizontalSlash, ATTACK, assets.slash, 12);
    slash(Pose::swordVerticalSlash, ATTACK, assets.heavySlash, 10);
    slash(Pose::Launcher, LAUNCHER, assets.heavySlash, 6);
    // A behaviour of its own type, because this state also needs the bolt's template; it still
    // reports and sounds like the others.
    auto* special = animator.AddHook<SpecialStateBehaviour>(Pose::Special);
    special->animationState = SPECIAL;
    special->SoundEffect = assets.special;
    special->Special = assets.projectile;
    // A blow drives the struck fighter back along the arena; a launcher's also throws it up.
    auto& hurt = Hook(animator, Pose::Hurt, HURT);
    hurt.SoundEffect = assets.hurt;
    hurt.HorizontalForce = kKnockback * tier.poise;
    auto& launched = Hook(animator, Pose::Launched, HURT);
    launched.SoundEffect = assets.hurt;
    // Poise works on the height too: at 0.5 a launcher throws with 350 instead of 700 and pushes
    // with -15.
    launched.VerticalForce = kLaunchForce * tier.poise;
    launched.HorizontalForce = kKnockback * tier.poise;
    auto& glance = Hook(animator, Pose::Glance, HURT);
    glance.SoundEffect = assets.hurt;
    // -30 * 1.8 = -54 a frame. Over 0.3 seconds that adds up to slightly more than a full
    // stagger's -30 over 0.5: 16.2 against 15.
    glance.HorizontalForce = kKnockback * kGlancePush * tier.poise;
    auto& down = Hook(animator, Pose::Knockdown, HURT);
    down.SoundEffect = assets.fall;
    // Only -6 a frame, since the knockdown clip already moves the hips 0.6 backwards by itself.
    down.HorizontalForce = kKnockback * kKnockdownPush * tier.poise;
    // Rising still reports HURT, so code that asks for the state sees one unbroken stagger from
    // the fall until Idle.
    Hook(animator, Pose::GetUp, HURT);
    // The end of a swing already reports IDLE, though the animator takes no new move until the
    // clip is over.
    Hook(animator, Pose::Recover, IDLE);
    // A blow that lands while the fighter is staggered, down, guarding through a blocked hit or
    // still walking in spends itself there: it must not stagger the fighter again once that state
    // ends. A fighter whose swings carry on through a blow spends it in the swing.
    for (std::string_view state : {Pose::Hurt, Pose::Launched, Pose::Glance, Pose::Knockdown, Pose::GetUp,
                                   Pose::DefendHit, Pose::Intro})
        animator.AddHook<AbsorbTrigger>(state, Param::Hurt);
    // A launcher that repeats a blow only glances, because Launched wants Worn to be false. Its
    // trigger would stay set and throw the fighter up as soon as Worn cleared, so it is spent
    // here. Hurt is left out: a staggered fighter can still be launched.
    for (std::string_view state : {Pose::Glance, Pose::Knockdown, Pose::GetUp})
        animator.AddHook<AbsorbTrigger>(state, Param::Launched);
    // These states lost their Hurt transition in FighterControllerDef, so nothing else there would
    // use the trigger up. The list has to match IsAttackState.
    if (tier.armour)
        for (std::string_view state : {Pose::swordHorizontalSlash, Pose::swordVerticalSlash, Pose::Launcher,
                                       Pose::Special, Pose::Kick})
            animator.AddHook<AbsorbTrigger>(state, Param::Hurt);
    Hook(animator, Pose::Die, DIE).SoundEffect = assets.fall;
    Hook(animator, Pose::Dead, DEAD);
    Hook(animator, Pose::Win, WIN);
}

// Hangs a trigger box on a bone, so it follows the animation and reports contact without pushing
// anything. `center` and `size` are in the bone's space, and `name` serves as both object name and
// attack name. The box keeps a plain pointer to `owner`, which must live as long as the volume;
// here both are in one figure.
void AddHitVolume(gh::Object& bone, const char* name, Fighter& owner, float damage,
                  const gh::TemplateRef& effect, const Vec3& center, const Vec3& size) {
    gh::Object& volume = bone.AddChild(name);
    auto& box = volume.AddComponent<gh::BoxCollider>();
    box.SetTrigger(true);
    box.SetCenter(center);
    box.SetSize(size);
    auto& hit = volume.AddComponent<HitBox>();
    hit.AttackName = name;
    hit.Damage = damage;
    hit.owner = &owner;
    hit.Effect = effect;
}

} // namespace

// Makes the bones in table order, each hung on one made before it, so a parent must stand ahead of
// its children in kFighterBones. A negative parent means the root itself.
void BuildFighterFigure(gh::Object& root, const FighterLook& look) {
    std::vector<gh::Object*> bones;
    for (const FighterBone& b : kFighterBones)
        bones.push_back(&Bone(b.parent < 0 ? root : *bones[static_cast<std::size_t>(b.parent)], b.name, b.at,
                              b.restEuler));
    // The sculpted figure is complete at this point; what follows builds the plain one out of
    // simple shapes on the same bones.
    if (figureKind == FigureKind::Sculpted) {
        DressFighter(root, look);
        return;
    }
    // These indices, and 9 to 12 for the legs below, rest on the order of kFighterBones. Moving a
    // row there would hang parts on the wrong bones with no error.
    gh::Object &hips = *bones[0], &torso = *bones[1], &head = *bones[2], &armR = *bones[3],
               &foreR = *bones[4], &sword = *bones[5], &point = *bones[6], &armL = *bones[7],
               &foreL = *bones[8];
    const gh::Material body = Matt(look.body), trim = Matt(look.trim), skin = Matt(look.skin);
    Mesh(hips, "Pelvis", gh::MeshShape::Box, {0.85f, 0.4f, 0.5f}, {0, 0.05f, 0}, trim);
    Mesh(torso, "Chest", gh::MeshShape::Box, {1.0f, 1.15f, 0.55f}, {0, 0.62f, 0}, body);
    Mesh(torso, "Belt", gh::MeshShape::Box, {1.06f, 0.16f, 0.6f}, {0, 0.06f, 0}, trim);
    Mesh(torso, "GuardR", gh::MeshShape::Sphere, {0.42f, 0.42f, 0.42f}, {0.55f, 1.12f, 0}, trim);
    Mesh(torso, "GuardL", gh::MeshShape::Sphere, {0.42f, 0.42f, 0.42f}, {-0.55f, 1.12f, 0}, trim);
    Mesh(head, "Face", gh::MeshShape::Sphere, {0.62f, 0.62f, 0.62f}, {0, 0.36f, 0}, skin);
    Mesh(head, "Hood", gh::MeshShape::Sphere, {0.68f, 0.5f, 0.66f}, {0, 0.5f, -0.06f}, trim);
    const gh::Material eyes{{0.08f, 0.07f, 0.09f, 1}, {0, 0, 0, 1}, 0.6f};
    Mesh(head, "EyeR", gh::MeshShape::Sphere, {0.09f, 0.09f, 0.06f}, {0.12f, 0.38f, 0.28f}, eyes);
    Mesh(head, "EyeL", gh::MeshShape::Sphere, {0.09f, 0.09f, 0.06f}, {-0.12f, 0.38f, 0.28f}, eyes);
    Limb(armR, "UpperArmR", 0.3f, 0.85f, body);
    Limb(foreR, "LowerArmR", 0.26f, 0.8f, skin);
    Mesh(sword, "Grip", gh::MeshShape::Cylinder, {0.1f, 0.4f, 0.1f}, {0, 0, -0.1f}, trim);
    Mesh(sword, "Guard", gh::MeshShape::Box, {0.55f, 0.1f, 0.12f}, {0, 0, 0.12f}, Shiny(look.trim));
    // A flat blade with a bright edge along its cutting side and a point: it reads as steel from
    // any side.
    Mesh(sword, "Blade", gh::MeshShape::Box, {0.06f, 0.2f, 2.55f}, {0, -0.02f, 1.45f},
         Shiny(look.blade, 0.2f));
    // Thinner than the blade and set 0.1 up, so it stands out along one side only; its glow of 0.8
    // against the blade's 0.2 makes the cutting edge visible.
    Mesh(sword, "Edge", gh::MeshShape::Box, {0.035f, 0.05f, 2.55f}, {0, 0.1f, 1.45f},
         Shiny(look.blade, 0.8f));
    // Sits on the point bone rather than the sword, at that bone's own origin, so it stays at the
    // tip if the table moves the point.
    Mesh(point, "Tip", gh::MeshShape::Box, {0.06f, 0.2f, 0.2f}, {}, Shiny(look.blade, 0.5f));
    Limb(armL, "UpperArmL", 0.3f, 0.85f, body);
    Limb(foreL, "LowerArmL", 0.26f, 0.8f, skin);
    // The first pass dresses the right leg, bones 9 and 10, the second the left one, 11 and 12.
    for (int side = 0; side < 2; ++side) {
        gh::Object& leg = *bones[side == 0 ? 9u : 11u];
        gh::Object& shin = *bones[side == 0 ? 10u : 12u];
        Limb(leg, side == 0 ? "ThighR" : "ThighL", 0.36f, 0.95f, trim);
        Limb(shin, side == 0 ? "CalfR" : "CalfL", 0.3f, 0.85f, body);
        Mesh(shin, side == 0 ? "BootR" : "BootL", gh::MeshShape::Box, {0.32f, 0.22f, 0.52f},
             {0, -0.84f, 0.1f}, trim);
    }
}

void SetFigureKind(FigureKind kind) {
    figureKind = kind;
}

// Returns the shared controller for a tier's timing, or null with a log line if the definition
// does not hold together.
std::shared_ptr<const gh::AnimatorController> FighterController(const OpponentTier& tier) {
    // One controller per kind, shared by every fighter that fights so; scenes may be prepared
    // off the main thread.
    static std::mutex guard;
    // Keyed by the three tier values that FighterControllerDef reads. Tiers that differ only in
    // walk, poise, reach or damage share an entry, as those act through hooks and colliders.
    static std::map<std::tuple<float, float, bool>, std::shared_ptr<const gh::AnimatorController>> made;
    // Held while the controller is built too, so two threads asking for the same kind do not both
    // make it.
    const std::lock_guard lock(guard);
    // A new key gets a null entry at once. A failed build leaves it null, so the next request
    // tries again.
    auto& controller = made[{tier.attackSpeed, tier.staggerSpeed, tier.armour}];
    if (!controller) {
        auto created = gh::AnimatorController::Create(FighterControllerDef(tier));
        if (created)
            controller = *created;
        else
            gh::Log("The fighters' animation controller is broken: " + created.reason());
    }
    return controller;
}

// Puts the whole fighter together on `root`. The figure comes first because the hit volumes look
// its bones up, and the Fighter component comes before those volumes because they point to it.
// `bc` is kept as a plain pointer and is not owned here.
void BuildBattleFighter(gh::Object& root, const FighterLook& look, const FighterAssets& assets, bool opponent,
                        BattleFields* bc, const OpponentTier& tier) {
    BuildFighterFigure(root, look);
    gh::Object& anchor = root.AddChild(ObjectNames::SlashAnchor);
    anchor.transform().SetLocalPosition({0, 2.8f, 1.6f});

    auto& fighter = root.AddComponent<Fighter>();
    fighter.FighterName = std::string(look.name);
    // The crouched capsule still reaches 3.3 up: an opponent's reach, tested 3 units up, finds a
    // crouching fighter and its blades still strike one, but a bolt (flying 3.55 to 4.45 up, under
    // a standing fighter's 3.9) passes over a crouch, on either side.
    fighter.CapsuleYCrouch = kCrouchCapsuleHeight / 2;
    // Used with the half height above, so that crouching lowers the capsule's top from 3.9 to 3.3
    // and leaves its foot where it was.
    fighter.CapsuleCrouchHeight = kCrouchCapsuleHeight;
    fighter.playerType = opponent ? Fighter::AI : Fighter::Player;
    fighter.bc = bc;

    auto& animator = root.AddComponent<gh::Animator>(FighterController(tier));
    AttachHooks(animator, look, assets, tier);

    auto& body = root.AddComponent<gh::RigidBody>();
    // The hooks' forces are tuned to this mass; doubling it would halve the speed each of them
    // gives.
    body.SetMass(1);
    // Without the lock a blow or a collision could tip the capsule over. The facing is set through
    // the transform at the end.
    body.SetRotationLock(gh::RotationLock::All());
    // Drag, not friction, bounds a walk and ends a push: nearly all speed is lost within a second.
    body.SetDrag(0.99f);
    // With no friction, ground contact does not eat into the pushes, and a shove acts alike on the
    // floor and in the air.
    body.SetFriction(0);
    auto& capsule = root.AddComponent<gh::CapsuleCollider>();
    // Half of the height, so the standing capsule reaches from the root's level up to 3.9.
    capsule.SetCenter({0, 1.95f, 0});
    capsule.SetHeight(3.9f);
    capsule.SetRadius(0.75f);
    root.AddComponent<gh::AudioPlayer>();
    root.AddComponent<gh::GroundShadow>();
    root.AddComponent<gh::PoseHold>();
    root.AddComponent<SpecialMeter>();
    root.AddComponent<BlowString>();
    auto& feedback = root.AddComponent<BlowFeedback>();
    feedback.DamageSpark = assets.damageSpark;
    feedback.GuardSpark = assets.guardSpark;

    // Each step is used without a check, so these names have to match the bone table exactly, as
    // does the path to the shin below.
    gh::Object& sword = *root.FindChild("Hips")
                             ->FindChild("Torso")
                             ->FindChild("ArmR")
                             ->FindChild("ForearmR")
                             ->FindChild("Sword");
    // The blade's volume starts at the guard; a longer reach lengthens it past the point.
    constexpr float kBladeStart = 0.25f, kBladeLength = 2.7f;
    // A reach of 1.2 makes the volume 3.24 long, ending at 3.49 instead of 2.95. The drawn blade
    // does not change.
    const float bladeLength = kBladeLength * tier.reach;
    // A box grows both ways from its centre, so the centre moves by half the length to hold the
    // near end at the guard: 0.25 + 2.7 / 2 = 1.6 for a reach of 1.
    AddHitVolume(sword, "BladeHit", fighter, look.slashDamage * tier.damage, assets.hitEffect,
                 {0, 0, kBladeStart + bladeLength / 2}, {0.35f, 0.4f, bladeLength});
    // The kick takes the tier's damage but not its reach: its box stays round the boot.
    gh::Object& shin = *root.FindChild("Hips")->FindChild("LegR")->FindChild("ShinR");
    AddHitVolume(shin, "KickHit", fighter, look.kickDamage * tier.damage, assets.hitEffect, {0, -0.85f, 0.2f},
                 {0.5f, 0.5f, 0.7f});
    // The figure is modelled facing +Z, so 90 degrees turns the player towards +X and -90 the
    // opponent towards -X. MakeProjectile picks the bolt's direction by the same rule.
    root.transform().SetRotation(gh::Quat::FromEuler(0, opponent ? -90.0f : 90.0f, 0));
}

// The template's function runs anew for each object made from it, perhaps long after this call, so
// it keeps copies of the arguments. With `playOnSpawn` false the effect waits to be started.
gh::TemplateRef MakeSparkEffect(const std::string& name, const gh::Color& color, bool playOnSpawn, int count,
                                float lifeSeconds) {
    return std::make_shared<gh::Template>(gh::Template{name, [=](gh::Object& o) {
                                                           auto& fx = o.AddComponent<gh::ParticleEffect>();
                                                           fx.color = color;
                                                           fx.playOnAwake = playOnSpawn;
                                                           fx.burstCount = count;
                                                           fx.duration = 0.2f;
                                                           fx.particleLife = lifeSeconds;
                                                           fx.speed = 6;
                                                           fx.spread = 0.8f;
                                                       }});
}

// Works out the bolt's numbers once, here, and the template keeps copies, so it does not depend on
// `look` afterwards. A special damage of 20 at a scale of 1.5 gives each bolt 30.
gh::TemplateRef MakeProjectile(const FighterLook& look, bool opponent, const gh::TemplateRef& impact,
                               float damageScale) {
    const gh::Color color = look.effect;
    const float damage = look.specialDamage * damageScale;
    const float direction = opponent ? -1.0f : 1.0f;
    return std::make_shared<gh::Template>(
        gh::Template{ObjectNames::SpecialProjectile, [=](gh::Object& o) {
                         // Vec3 is spelled out because AddComponent forwards its arguments through
                         // a template, which cannot deduce a type from bare braces.
                         o.AddComponent<gh::MeshRenderer>(gh::MeshShape::Sphere, Vec3{0.9f, 0.9f, 0.9f},
                                                          Shiny(color, 1.2f));
                         auto& body = o.AddComponent<gh::RigidBody>();
                         // Part of the speed worked out below: 840 over a step of 1/60 second on a
                         // mass of 1 gives 14 units a second; a mass of 2 would give 7.
                         body.SetMass(1);
                         // Keeps the flight level, which the clearance over a crouching fighter
                         // depends on.
                         body.SetUseGravity(false);
                         auto& sphere = o.AddComponent<gh::SphereCollider>();
                         // Half the drawn diameter of 0.9, so the bolt strikes where it is seen to
                         // touch. It also sets the 3.55 to 4.45 band that clears the crouched 3.3.
                         sphere.SetRadius(0.45f);
                         auto& trail = o.AddComponent<gh::ParticleEffect>();
                         trail.color = color;
                         // A comet's tail: a steady stream of glints left behind along the flight.
                         trail.duration = 2;
                         // Spread over the 2 seconds of the duration, that is 80 glints a second.
                         // The duration equals the bolt's LifeTime, so the tail lasts the whole
                         // flight.
                         trail.burstCount = 160;
                         trail.speed = 0.6f;
                         trail.spread = 1;
                         trail.particleLife = 0.45f;
                         trail.startSize = 0.75f;
                         trail.endSize = 0.15f;
                         auto& attack = o.AddComponent<SpecialAttack>();
                         // One push over a physics step: about 14 units a second.
                         attack.force = {direction * 840, 0, 0};
                         // At about 14 units a second this lets a bolt that meets nothing travel
                         // some 28 units.
                         attack.LifeTime = 2;
                         attack.damage = damage;
                         attack.Effect = impact;
                     }});
}
