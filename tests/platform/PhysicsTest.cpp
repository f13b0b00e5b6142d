/*
 * Runs small scenes through whole engine frames and judges the physics by positions, velocities,
 * ray hits and logged contact names. The fixture starts an empty scene; Make places objects in it,
 * Body adds bodies that float without turning, and Frames advances the engine so that forces,
 * moved transforms and contacts take effect. Contacts stores the names it is told of, which lets a
 * test count entries as well as identify them. The final test builds engines of its own and
 * compares two identical runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "tests/support/TestClock.h"

namespace {

using gh::Vec3;

// Records the names of the objects whose colliders touched this object's colliders.
struct Contacts : gh::Behaviour {
    // Names are copied in order of arrival and repeats are kept, so an object that enters twice is
    // listed twice.
    std::vector<std::string> triggers, collisions;
    void OnTriggerEnter(gh::Collider& other) override { triggers.push_back(other.object().name()); }
    void OnCollisionEnter(gh::Collider& other) override { collisions.push_back(other.object().name()); }
};

using Names = std::vector<std::string>;

class Physics : public ::testing::Test {
  protected:
    gh::Engine engine;

    void SetUp() override {
        engine.scenes().Register("Test", [](gh::Scene&) {});
        // A fatal failure in SetUp keeps the test body from running, so scene() can dereference
        // the engine's scene without a check.
        ASSERT_TRUE(engine.scenes().StartWith("Test"));
    }
    gh::Scene& scene() { return *engine.scene(); }
    gh::PhysicsWorld& world() { return scene().System<gh::PhysicsWorld>(); }
    void Frames(int n, float seconds = kFrame) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(seconds);
    }
    gh::Object& Make(const std::string& name, const Vec3& at) {
        gh::Object& o = scene().CreateObject(name);
        // The position is set before the caller adds colliders or a body, so these start out in
        // the right place.
        o.transform().SetPosition(at);
        return o;
    }
    /// A floating body (no gravity, no turning) with a unit sphere-ish shape.
    gh::RigidBody& Body(gh::Object& o, float mass = 1) {
        // With gravity off and rotation locked, a body that nothing pushes stays where it is, and
        // the tests can expect exact directions and speeds.
        auto& rb = o.AddComponent<gh::RigidBody>(mass);
        rb.SetUseGravity(false);
        rb.SetRotationLock(gh::RotationLock::All());
        return rb;
    }
    std::optional<gh::RaycastHit> Ray(const Vec3& from, const Vec3& dir, float length) {
        return world().Raycast(from, dir, length);
    }
    std::string HitName(const std::optional<gh::RaycastHit>& hit) {
        // A miss gives an empty name. For a hit the collider is dereferenced, so call this before
        // its object can be destroyed.
        return hit ? hit->collider->object().name() : "";
    }
};

TEST_F(Physics, ContinuousForceMovesTheExpectedDistanceInOneSecond) {
    struct Case {
        const char* name;
        gh::Quat rotation;
        Vec3 force;
        bool relative;
        Vec3 direction;
        bool massSetLater = false; // made with 1 kg, set to 2 kg once it is in the world
    };
    // Forces all have length 4, so one set of expected numbers serves each case. A quarter turn
    // about Y carries +Z to +X; a half turn flips Z and keeps Y, so {0, 2.4, 3.2} pushes along {0,
    // 0.6, -0.8}.
    const Case cases[] = {
        {"world axes", gh::Quat::Identity(), {4, 0, 0}, false, {1, 0, 0}},
        {"own axes, turned a quarter about Y", gh::Quat::FromEuler(0, 90, 0), {0, 0, 4}, true, {1, 0, 0}},
        {"own axes, turned half about Y",
         gh::Quat::FromEuler(0, 180, 0),
         {0, 2.4f, 3.2f},
         true,
         {0, 0.6f, -0.8f}},
        {"mass changed at run time", gh::Quat::Identity(), {0, -4, 0}, false, {0, -1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gh::Object& o = Make(c.name, {0, 0, 0});
        o.transform().SetRotation(c.rotation);
        o.AddComponent<gh::SphereCollider>(0.5f);
        gh::RigidBody& rb = Body(o, c.massSetLater ? 1 : 2);
        if (c.massSetLater) {
            // One frame puts the body into the world with its first mass, so the change has to
            // reach a body that is already simulated.
            Frames(1);
            rb.SetMass(2);
        }
        for (int i = 0; i < 60; ++i) {
            // A force lasts for one step, so a steady push has to be added again before each
            // frame.
            if (c.relative)
                rb.AddRelativeForce(c.force);
            else
                rb.AddForce(c.force);
            Frames(1);
        }
        // 4 N on 2 kg for 1 s: 2 units/s, and 1 unit travelled (the fixed steps add a little).
        Vec3 moved = o.transform().position();
        // Updating velocity before position in 60 steps of 1/60 s travels 2 * (60 * 61 / 2) / 3600
        // = 1.017 units, which the tolerance has to admit.
        EXPECT_NEAR(Length(moved), 1.0f, 0.03f);
        EXPECT_NEAR(Dot(Normalized(moved), c.direction), 1.0f, 1e-4f);
        EXPECT_NEAR(Length(rb.velocity()), 2.0f, 0.01f);
        // The next case starts at the same point, so this object must be gone before then or the
        // two would collide.
        o.Destroy();
        Frames(1);
    }
}

TEST_F(Physics, AForceAddedOnceActsOverOneStepOnly) {
    gh::Object& o = Make("Shot", {0, 0, 0});
    o.AddComponent<gh::SphereCollider>(0.2f);
    gh::RigidBody& rb = Body(o, 2);
    rb.AddForce({6, 0, 0});
    rb.AddForce({6, 0, 0}); // forces of one frame add up
    Frames(1);
    // Both pushes count: 12 N on 2 kg for one step of 1/60 s gives 0.1 units/s. The later check
    // finds the same speed, so the force did not act again.
    EXPECT_NEAR(rb.velocity().x, 12.0f / 2 * gh::PhysicsWorld::kFixedStep, 1e-4f);
    Frames(30);
    EXPECT_NEAR(rb.velocity().x, 0.1f, 1e-4f);
}

TEST_F(Physics, DragTakesItsFractionOfSpeedEverySecond) {
    gh::Object& o = Make("Puck", {0, 0, 0});
    o.AddComponent<gh::SphereCollider>();
    gh::RigidBody& rb = Body(o);
    rb.SetDrag(0.5f);
    rb.SetVelocity({4, 0, 0});
    Frames(60);
    // Drag is the fraction lost per second, so 0.5 takes 4 to 2. Exponential decay at rate 0.5
    // would leave about 2.43 and fail.
    EXPECT_NEAR(rb.velocity().x, 2.0f, 0.02f);
}

TEST_F(Physics, GravityIsTheWorldsAndBodiesMayOptOut) {
    world().SetGravity({0, -2, 0});
    gh::Object& falling = Make("Falling", {0, 0, 0});
    falling.AddComponent<gh::SphereCollider>();
    auto& fallingBody = falling.AddComponent<gh::RigidBody>();
    gh::Object& floating = Make("Floating", {5, 0, 0});
    floating.AddComponent<gh::SphereCollider>();
    floating.AddComponent<gh::RigidBody>().SetUseGravity(false);
    Frames(60);
    EXPECT_NEAR(fallingBody.velocity().y, -2.0f, 0.01f);
    // Compared exactly: a body that opts out must not drift at all.
    EXPECT_EQ(floating.transform().position(), Vec3(5, 0, 0));
}

TEST_F(Physics, FixedStepsFollowGameTime) {
    struct Case {
        const char* name;
        float timeScale;
        int frames;
        float frameSeconds;
        std::uint64_t steps;
    };
    // Steps are 1/60 s of scaled time. Sixty frames at scale 1.5 make 90 steps; at 120 fps each
    // frame brings half a step, which must be carried over to make 30. A frame of 0.5 s holds 30
    // steps' worth of time, but the cap decides how many run.
    const Case cases[] = {
        {"paused", 0, 30, kFrame, 0},
        {"one step a frame at 60 fps", 1, 60, kFrame, 60},
        {"one and a half at scale 1.5", 1.5f, 60, kFrame, 90},
        {"a long frame is capped", 1, 1, 0.5f, gh::PhysicsWorld::kMaxStepsPerFrame},
        {"half a step a frame at 120 fps", 1, 60, 1.0f / 120, 30},
    };
    gh::Object& ball = Make("Ball", {0, 10, 0});
    ball.AddComponent<gh::SphereCollider>();
    ball.AddComponent<gh::RigidBody>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.time().SetTimeScale(c.timeScale);
        // The world and its step counter carry on from case to case, so only the difference
        // counts.
        std::uint64_t before = world().stepCount();
        float y = ball.transform().position().y;
        Frames(c.frames, c.frameSeconds);
        EXPECT_EQ(world().stepCount() - before, c.steps);
        if (c.steps == 0)
            EXPECT_EQ(ball.transform().position().y, y);
        else
            EXPECT_LT(ball.transform().position().y, y);
    }
    // Time beyond the cap is dropped, not made up on the next frames.
    std::uint64_t before = world().stepCount();
    Frames(1);
    EXPECT_EQ(world().stepCount() - before, 1u);
}

TEST_F(Physics, KinematicBodyFollowsItsTransformAndSwitchesBack) {
    gh::Object& o = Make("Lift", {0, 5, 0});
    o.AddComponent<gh::SphereCollider>(0.5f);
    auto& rb = o.AddComponent<gh::RigidBody>();
    rb.SetKinematic(true);
    EXPECT_TRUE(rb.isKinematic());
    for (int i = 0; i < 30; ++i) {
        rb.AddForce({100, 0, 0});
        Frames(1);
    }
    // Neither gravity nor the pushes may move a kinematic body, so the position is compared
    // exactly.
    EXPECT_EQ(o.transform().position(), Vec3(0, 5, 0));

    o.transform().SetPosition({3, 5, 0});
    Frames(1);
    // The ray starts at y = 10 and the sphere's top is at 5.5, hence 4.5. The second ray checks
    // that no shape was left behind at the old place.
    auto hit = Ray({3, 10, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->object().name(), "Lift");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Ray({0, 10, 0}, {0, -1, 0}, 10));

    // Moved along by its transform, it shoves a dynamic body out of its way.
    gh::Object& ball = Make("Ball", {4.2f, 5, 0});
    ball.AddComponent<gh::SphereCollider>(0.5f);
    Body(ball);
    // The surfaces start 0.2 apart. Moving 0.05 a frame, the lift touches the ball after four
    // frames and ends at x = 4, where two radii of 0.5 leave no room for a ball centred below x =
    // 5.
    for (int i = 0; i < 20; ++i) {
        o.transform().SetPosition({3 + 0.05f * static_cast<float>(i + 1), 5, 0});
        Frames(1);
    }
    EXPECT_GT(ball.transform().position().x, 4.2f + 0.5f);
    o.transform().SetPosition({3, 5, 0});

    rb.SetKinematic(false);
    EXPECT_FALSE(rb.isKinematic());
    // Neither the earlier pushes nor the moves by transform may be stored up and released as speed
    // on the switch.
    EXPECT_EQ(rb.velocity(), Vec3(0, 0, 0));
    Frames(30);
    EXPECT_LT(o.transform().position().y, 4.0f); // falls again
    EXPECT_NEAR(o.transform().position().x, 3.0f, 1e-4f);
}

TEST_F(Physics, MovingADynamicBodysTransformTeleportsItAndKeepsItsVelocity) {
    gh::Object& o = Make("Runner", {0, 0, 0});
    o.AddComponent<gh::SphereCollider>();
    gh::RigidBody& rb = Body(o);
    rb.SetVelocity({1, 0, 0});
    Frames(1);
    // A position written between frames wins over the one the body had reached. The next step then
    // moves on from 10 at the kept speed of 1 unit/s.
    o.transform().SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_NEAR(o.transform().position().x, 10 + gh::PhysicsWorld::kFixedStep, 1e-4f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-5f);
}

TEST_F(Physics, TriggerReportsEachEntryOnceToBothSides) {
    gh::Object& target = Make("Target", {0, 0, 0});
    target.AddComponent<gh::CapsuleCollider>(0.5f, 2.0f);
    Body(target);
    auto& targetLog = target.AddComponent<Contacts>();
    // A hit volume on a limb animated by poses: no body of its own, it follows its parent.
    gh::Object& arm = Make("Arm", {5, 0, 0});
    gh::Object& blade = arm.AddChild("Blade");
    blade.transform().SetLocalPosition({0.5f, 0, 0});
    blade.AddComponent<gh::BoxCollider>(Vec3{0.6f, 0.2f, 0.2f}).SetTrigger(true);
    auto& bladeLog = blade.AddComponent<Contacts>();

    // The blade starts at x = 5.5, clear of the target, so the entries come from the moves below.
    Frames(3);
    // Staying inside for five frames must count as one entry, and leaving must be noticed, or the
    // second round would add nothing.
    for (int round = 0; round < 2; ++round) {
        arm.transform().SetPosition({-0.5f, 0, 0}); // blade over the capsule
        Frames(5);
        arm.transform().SetPosition({5, 0, 0});
        Frames(3);
    }
    EXPECT_EQ(bladeLog.triggers, (Names{"Target", "Target"}));
    EXPECT_EQ(targetLog.triggers, (Names{"Blade", "Blade"}));
    EXPECT_TRUE(bladeLog.collisions.empty());
    EXPECT_TRUE(targetLog.collisions.empty());
    EXPECT_NEAR(target.transform().position().x, 0, 1e-5f); // triggers push nothing
}

TEST_F(Physics, CollidersOfABodysOwnTreeNeitherTouchNorPushIt) {
    gh::Object& fighter = Make("Fighter", {0, 0, 0});
    fighter.AddComponent<gh::CapsuleCollider>(0.5f, 2.0f);
    Body(fighter);
    auto& fighterLog = fighter.AddComponent<Contacts>();
    gh::Object& sword = fighter.AddChild("Sword");
    sword.transform().SetLocalPosition({0.3f, 0, 0});
    sword.AddComponent<gh::BoxCollider>(Vec3{1, 0.2f, 0.2f}).SetTrigger(true);
    auto& swordLog = sword.AddComponent<Contacts>();
    gh::Object& shield = fighter.AddChild("Shield");
    shield.AddComponent<gh::BoxCollider>(Vec3{0.4f, 0.4f, 0.4f}, Vec3{0, 0, 0.3f});

    // A collider on a child without a body belongs to the body of its parent. That link marks the
    // sword and shield as parts of the fighter, although both overlap its capsule.
    EXPECT_EQ(sword.GetComponent<gh::Collider>()->attachedBody(), fighter.GetComponent<gh::RigidBody>());
    Frames(10);
    EXPECT_TRUE(swordLog.triggers.empty());
    EXPECT_TRUE(fighterLog.triggers.empty());
    EXPECT_TRUE(fighterLog.collisions.empty());
    EXPECT_NEAR(Length(fighter.transform().position()), 0, 1e-5f);

    // The enemy's capsule begins at x = 0.7. The sword reaches 0.8 and the fighter's own capsule
    // only 0.5, so the sword alone touches it.
    gh::Object& enemy = Make("Enemy", {1.2f, 0, 0});
    enemy.AddComponent<gh::CapsuleCollider>(0.5f, 2.0f);
    Body(enemy);
    Frames(2);
    EXPECT_EQ(swordLog.triggers, (Names{"Enemy"}));
}

TEST_F(Physics, CollisionEnterIsReportedOnceWhileRestingOrSliding) {
    gh::Object& floor = Make("Floor", {0, -0.5f, 0});
    // The box is 1 high and centred at -0.5, so its top lies at y = 0. It is wide enough for the
    // pushed bodies to stay on it throughout.
    floor.AddComponent<gh::BoxCollider>(Vec3{200, 1, 200});
    auto& floorLog = floor.AddComponent<Contacts>();
    gh::Object& ball = Make("Ball", {0, 2, 0});
    ball.AddComponent<gh::SphereCollider>(0.5f);
    ball.AddComponent<gh::RigidBody>();
    auto& ballLog = ball.AddComponent<Contacts>();
    // A fighter walks by being pushed every frame; its feet slide over the floor the whole time.
    gh::Object& walker = Make("Walker", {5, 0, 0});
    walker.AddComponent<gh::CapsuleCollider>(0.5f, 2.0f, Vec3{0, 1, 0});
    auto& walkerBody = walker.AddComponent<gh::RigidBody>(70);
    walkerBody.SetRotationLock(gh::RotationLock::All());
    walkerBody.SetFriction(0.1f);
    auto& walkerLog = walker.AddComponent<Contacts>();
    // A body of two colliders: one compound shape.
    gh::Object& cart = Make("Cart", {-5, 0, 0});
    cart.AddComponent<gh::CapsuleCollider>(0.3f, 1.0f, Vec3{-1, 0.5f, 0});
    cart.AddComponent<gh::CapsuleCollider>(0.3f, 1.0f, Vec3{1, 0.5f, 0});
    auto& cartBody = cart.AddComponent<gh::RigidBody>(20);
    cartBody.SetRotationLock(gh::RotationLock::All());
    cartBody.SetFriction(0.1f);
    auto& cartLog = cart.AddComponent<Contacts>();

    for (int i = 0; i < 300; ++i) {
        walkerBody.AddRelativeForce({0, 0, 100});
        cartBody.AddForce({0, 0, 30});
        Frames(1);
    }
    // Both of the cart's colliders rest on the floor, yet one entry is expected: contacts are
    // reported per pair of objects, not per collider.
    EXPECT_EQ(cartLog.collisions, (Names{"Floor"}));
    EXPECT_GT(cart.transform().position().z, 5.0f);
    EXPECT_EQ(ballLog.collisions, (Names{"Floor"}));
    EXPECT_EQ(walkerLog.collisions, (Names{"Floor"}));
    // One entry each from the ball, the walker and the cart, however long they stay in touch.
    EXPECT_EQ(floorLog.collisions.size(), 3u);
    EXPECT_TRUE(ballLog.triggers.empty());
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    Vec3 w = walker.transform().position();
    EXPECT_NEAR(w.y, 0.0f, 0.01f); // the capsule's feet, not its centre, are the object's position
    EXPECT_GT(w.z, 5.0f);
    // Pushed at its feet by friction, a capsule free to turn would tip over; a locked one stays upright.
    EXPECT_NEAR(Dot(walker.transform().up(), Vec3::Up()), 1.0f, 1e-4f);
}

TEST_F(Physics, RayHitsTheNearestSolidColliderWithinItsLength) {
    Make("Near", {3, 0, 0}).AddComponent<gh::BoxCollider>();
    Make("Far", {6, 0, 0}).AddComponent<gh::BoxCollider>();
    Make("Volume", {1.5f, 0, 0}).AddComponent<gh::SphereCollider>(0.5f).SetTrigger(true);
    Frames(1);
    struct Case {
        const char* name;
        Vec3 origin, direction;
        float length;
        const char* hit; // "" for none
        float distance;
    };
    // The default boxes are one unit wide, so Near's face is at 2.5, just beyond the 2.4 ray. A
    // ray that starts inside Near ignores it and meets Far's face at 5.5, 2.5 away. Length is
    // measured in world units, whatever the length of the direction.
    const Case cases[] = {
        {"nearer of two, through a trigger", {0, 0, 0}, {1, 0, 0}, 10, "Near", 2.5f},
        {"direction of any length", {0, 0, 0}, {5, 0, 0}, 10, "Near", 2.5f},
        {"too short", {0, 0, 0}, {1, 0, 0}, 2.4f, "", 0},
        {"away from both", {0, 0, 0}, {-1, 0, 0}, 10, "", 0},
        {"from inside the nearer", {3, 0, 0}, {1, 0, 0}, 10, "Far", 2.5f},
        {"from behind", {10, 0, 0}, {-1, 0, 0}, 10, "Far", 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = Ray(c.origin, c.direction, c.length);
        EXPECT_EQ(HitName(hit), c.hit);
        // The expected name is tested too, so an unexpected hit is reported once above and not
        // measured against meaningless numbers.
        if (hit && *c.hit) {
            EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
            EXPECT_NEAR(Length(hit->point - (c.origin + Normalized(c.direction) * c.distance)), 0, 1e-3f);
            // The surface normal points back at the ray's origin, whichever side was hit.
            EXPECT_NEAR(Dot(hit->normal, Normalized(c.direction)), -1, 1e-3f);
        }
    }
}

// Resizes its capsule every frame, as crouching input does.
struct Croucher : gh::Behaviour {
    bool crouching = false;
    void OnUpdate() override {
        // Centre and height change together so that the feet stay at y = 0: 1 - 2 / 2 standing and
        // 0.5 - 1 / 2 crouching. The values are set each frame even when unchanged, which must not
        // count as a fresh contact. The object needs a capsule, since the pointer is used
        // unchecked.
        auto* capsule = GetComponent<gh::CapsuleCollider>();
        capsule->SetCenter(crouching ? Vec3{0, 0.5f, 0} : Vec3{0, 1, 0});
        capsule->SetHeight(crouching ? 1.0f : 2.0f);
    }
};

TEST_F(Physics, CapsuleResizedEveryFrameTakesEffectForRaysAndContacts) {
    gh::Object& fighter = Make("Fighter", {0, 0, 0});
    fighter.AddComponent<gh::CapsuleCollider>(0.4f, 2.0f, Vec3{0, 1, 0});
    Body(fighter);
    auto& crouch = fighter.AddComponent<Croucher>();
    gh::Object& above = Make("Above", {0, 1.8f, 0});
    above.AddComponent<gh::BoxCollider>(Vec3{1, 0.2f, 1}).SetTrigger(true);
    auto& aboveLog = above.AddComponent<Contacts>();

    // Standing, the capsule is 2 high and crosses this ray; crouching, it ends at 1 and the ray
    // passes over it. The trigger above is no obstacle, because rays ignore triggers.
    auto headHit = [&] { return HitName(Ray({-5, 1.7f, 0}, {1, 0, 0}, 10)); };
    auto waistHit = [&] { return HitName(Ray({-5, 0.8f, 0}, {1, 0, 0}, 10)); };
    Frames(3);
    EXPECT_EQ(headHit(), "Fighter");
    EXPECT_EQ(aboveLog.triggers, (Names{"Fighter"}));

    crouch.crouching = true;
    Frames(5);
    EXPECT_EQ(headHit(), "");
    EXPECT_EQ(waistHit(), "Fighter");

    crouch.crouching = false;
    Frames(5);
    EXPECT_EQ(headHit(), "Fighter");
    EXPECT_EQ(aboveLog.triggers, (Names{"Fighter", "Fighter"}));

    // A volume of its own, resized: it leaves the capsule and reaches it again.
    gh::Object& reach = Make("Reach", {0, 3.5f, 0});
    auto& reachVolume = reach.AddComponent<gh::CapsuleCollider>(0.3f, 3.4f);
    reachVolume.SetTrigger(true);
    auto& reachLog = reach.AddComponent<Contacts>();
    Frames(3);
    reachVolume.SetHeight(2.0f);
    Frames(3);
    reachVolume.SetHeight(3.4f);
    Frames(3);
    // The volume also dips into the Above trigger, yet only the fighter is expected in its log.
    EXPECT_EQ(reachLog.triggers, (Names{"Fighter", "Fighter"}));
    EXPECT_NEAR(Length(fighter.transform().position()), 0, 1e-4f); // resizing does not shove the body
}

TEST_F(Physics, CharacterMoverSlidesAlongAWallAndKnowsTheGround) {
    Make("Floor", {0, -0.5f, 0}).AddComponent<gh::BoxCollider>(Vec3{40, 1, 40});
    Make("Wall", {0, 2, 2.5f}).AddComponent<gh::BoxCollider>(Vec3{40, 4, 1}); // face at z = 2
    gh::Object& gate = Make("Gate", {8, 1, 0});
    gate.AddComponent<gh::BoxCollider>(Vec3{1, 2, 1}).SetTrigger(true);
    auto& gateLog = gate.AddComponent<Contacts>();
    gh::Object& rig = Make("Rig", {0, 0, 0});
    auto& mover = rig.AddComponent<gh::CharacterMover>(0.5f, 2.0f, Vec3{0, 1, 0});
    Frames(1);
    // The mover's centre stops one radius and one skin width short of the wall's face.
    const float stop = 2 - 0.5f - gh::CharacterMover::kSkin;

    // Move takes effect at once: positions and the grounded state are read straight after it, with
    // no frame in between.
    mover.Move({0, 0, 0.019f}); // in the open a move is exact
    EXPECT_NEAR(rig.transform().position().z, 0.019f, 1e-6f);
    EXPECT_TRUE(mover.isGrounded());

    mover.Move({1, 0, 3}); // into the wall: the sideways part carries on
    Vec3 p = rig.transform().position();
    EXPECT_NEAR(p.z, stop, 0.01f);
    EXPECT_NEAR(p.x, 1.0f, 0.02f);
    EXPECT_NEAR(p.y, 0.0f, 0.01f);

    // This starts already against the wall, so the blocked part must vanish without costing any of
    // the sideways part.
    mover.Move({1, 0, 1}); // along the wall
    p = rig.transform().position();
    EXPECT_NEAR(p.z, stop, 0.01f);
    EXPECT_NEAR(p.x, 2.0f, 0.02f);
    EXPECT_TRUE(mover.isGrounded());

    mover.Move({0, 3, 0});
    EXPECT_FALSE(mover.isGrounded());
    mover.Move({0, -5, 0}); // lands on the floor
    EXPECT_NEAR(rig.transform().position().y, 0.0f, 0.02f);
    EXPECT_TRUE(mover.isGrounded());

    // From x = 2 this leads to x = 8, z = 0, the middle of the gate, which as a trigger does not
    // block. Unlike the move itself, the contact is reported only once frames run.
    mover.Move({6, 0, -stop}); // into the gate
    Frames(2);
    EXPECT_EQ(gateLog.triggers, (Names{"Rig"}));
}

TEST_F(Physics, InactiveAndDestroyedObjectsLeaveTheWorld) {
    gh::Object& volume = Make("Volume", {0, 0, 0});
    volume.AddComponent<gh::BoxCollider>(Vec3{2, 2, 2}).SetTrigger(true);
    auto& volumeLog = volume.AddComponent<Contacts>();
    gh::Object& crate = Make("Crate", {0, 0, 0});
    crate.AddComponent<gh::BoxCollider>();
    Body(crate);
    auto down = [&] { return HitName(Ray({0, 5, 0}, {0, -1, 0}, 10)); };
    Frames(1);
    EXPECT_EQ(down(), "Crate");
    EXPECT_EQ(volumeLog.triggers, (Names{"Crate"}));

    // Switching off removes the crate from rays and ends its contact, so switching it back on in
    // the same place counts as a new entry. The volume below is held to the same rule.
    crate.SetActive(false);
    Frames(1);
    EXPECT_EQ(down(), "");
    crate.SetActive(true);
    Frames(1);
    EXPECT_EQ(down(), "Crate");
    EXPECT_EQ(volumeLog.triggers, (Names{"Crate", "Crate"}));

    volume.SetActive(false);
    Frames(1);
    volume.SetActive(true);
    Frames(1);
    EXPECT_EQ(volumeLog.triggers, (Names{"Crate", "Crate", "Crate"}));

    // The hit is kept past the crate's destruction. Its collider must then read as null instead of
    // pointing to freed memory.
    std::optional<gh::RaycastHit> kept = Ray({0, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(kept && kept->collider);
    crate.Destroy();
    Frames(2);
    EXPECT_EQ(down(), "");
    EXPECT_TRUE(kept->collider == nullptr) << "a kept hit says its collider has gone";
    gh::Object& next = Make("Next", {0, 0, 0}); // may reuse the old one's memory
    next.AddComponent<gh::BoxCollider>();
    Body(next);
    Frames(1);
    EXPECT_EQ(down(), "Next");
    // Next must be logged as a new arrival even if it sits at the crate's old address, so contacts
    // may not be remembered by address alone.
    EXPECT_EQ(volumeLog.triggers, (Names{"Crate", "Crate", "Crate", "Next"}));
}

// Records contacts into a list that outlives it.
struct Witness : gh::Behaviour {
    // Must be set before the first contact, since it is used unchecked. The list belongs to the
    // test, so it can still be read once the object and this behaviour are gone.
    Names* seen = nullptr;
    void OnTriggerEnter(gh::Collider& other) override { seen->push_back(other.object().name()); }
};

TEST_F(Physics, ContactsSkipObjectsBeingDestroyedButReachSwitchedOffBehaviours) {
    gh::Object& volume = Make("Volume", {0, 0, 0});
    volume.AddComponent<gh::BoxCollider>(Vec3{2, 2, 2}).SetTrigger(true);
    auto& volumeLog = volume.AddComponent<Contacts>();
    // Switching off the behaviour stops neither its object nor its collider, and contacts are
    // still delivered to it.
    volumeLog.SetEnabled(false);
    gh::Object& doomed = Make("Doomed", {5, 0, 0});
    doomed.AddComponent<gh::SphereCollider>();
    Body(doomed);
    Names doomedSaw;
    doomed.AddComponent<Witness>().seen = &doomedSaw;
    Frames(1);
    // The move and the destruction fall before the same frame, so the contact arises while the
    // object is on its way out. The volume hears of it; the doomed object does not.
    doomed.transform().SetPosition({0, 0, 0});
    doomed.Destroy();
    Frames(1);
    EXPECT_EQ(volumeLog.triggers, (Names{"Doomed"}));
    EXPECT_TRUE(doomedSaw.empty());
}

TEST_F(Physics, BadValuesAreRefusedWithALogLine) {
    int logs = 0;
    engine.trace().AddListener([&](const gh::TraceEvent& e) {
        if (e.kind == "log" && e.FieldText("text").find("physics:") != std::string::npos) ++logs;
    });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    gh::Object& o = Make("Body", {0, 0, 0});
    auto& capsule = o.AddComponent<gh::CapsuleCollider>(0.5f, 2.0f);
    gh::RigidBody& rb = Body(o, 3);

    rb.SetMass(0);
    rb.SetMass(nan);
    rb.SetDrag(2);
    rb.SetFriction(-1);
    rb.AddForce({nan, 0, 0});
    rb.SetVelocity({0, nan, 0});
    capsule.SetHeight(-1);
    capsule.SetCenter({nan, 0, 0});
    EXPECT_FALSE(Ray({0, 0, 0}, {0, 0, 0}, 10));
    EXPECT_FALSE(Ray({0, 0, 0}, {1, 0, 0}, -1));
    // Eight refused setter calls and two refused rays, with one log line each.
    EXPECT_EQ(logs, 10);

    // Refused values leave the old ones in place: the mass given at creation, and the starting
    // drag, friction, height and centre.
    EXPECT_EQ(rb.mass(), 3);
    EXPECT_EQ(rb.drag(), 0);
    EXPECT_EQ(rb.friction(), 0.5f);
    EXPECT_EQ(capsule.height(), 2);
    EXPECT_EQ(capsule.center(), Vec3(0, 0, 0));
    // A NaN that slipped in would spread to the position within a few steps, and NaN equals
    // nothing, so the checks after this would fail.
    Frames(5);
    EXPECT_EQ(o.transform().position(), Vec3(0, 0, 0));
    EXPECT_EQ(rb.velocity(), Vec3(0, 0, 0));
}

// The headless runner replays a run exactly: the same scene and pushes give the same poses and contacts.
TEST(PhysicsReplay, TheSameRunGivesTheSameResult) {
    // Each run owns its engine, so nothing carries over. Poses and names are copied out before the
    // engine and its objects go.
    auto run = [] {
        gh::Engine engine;
        engine.scenes().Register("Test", [](gh::Scene&) {});
        EXPECT_TRUE(engine.scenes().StartWith("Test"));
        gh::Scene& scene = *engine.scene();
        scene.CreateObject("Floor").AddComponent<gh::BoxCollider>(Vec3{40, 1, 40}, Vec3{0, -0.5f, 0});
        std::vector<gh::Object*> bodies;
        std::vector<Contacts*> logs;
        for (int i = 0; i < 4; ++i) {
            gh::Object& o = scene.CreateObject("Body" + std::to_string(i));
            // Centres are 1.2 apart in height while the capsules are 1.5 tall, so neighbours
            // overlap from the start and push each other away. Rotation is left free, which makes
            // the poses sensitive to small differences.
            o.transform().SetPosition({0.3f * static_cast<float>(i), 1.0f + 1.2f * static_cast<float>(i), 0});
            o.AddComponent<gh::CapsuleCollider>(0.5f, 1.5f);
            o.AddComponent<gh::RigidBody>(1.0f + static_cast<float>(i));
            logs.push_back(&o.AddComponent<Contacts>());
            bodies.push_back(&o);
        }
        for (int f = 0; f < 240; ++f) {
            bodies[0]->GetComponent<gh::RigidBody>()->AddForce({30, 0, 0});
            engine.RunFrame(kFrame);
        }
        std::vector<float> result;
        for (gh::Object* o : bodies) {
            Vec3 p = o->transform().position();
            gh::Quat q = o->transform().rotation();
            result.insert(result.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        Names contacts;
        for (Contacts* log : logs)
            contacts.insert(contacts.end(), log->collisions.begin(), log->collisions.end());
        return std::make_pair(result, contacts);
    };
    auto first = run();
    auto second = run();
    // Floats are compared exactly, with no tolerance: a replay must match to the last digit.
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    // Two empty logs would also be equal, so this makes sure there were contacts to compare.
    EXPECT_GT(first.second.size(), 4u); // the bodies did meet
}

} // namespace
