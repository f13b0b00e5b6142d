// Rigid-body physics for a scene: bodies, colliders, trigger volumes, a character mover and ray queries.
//
//   PhysicsWorld    - the scene's world (scene.System<PhysicsWorld>()): gravity, fixed steps, Raycast
//   RigidBody       - makes its object a simulated body: forces, velocity, kinematic switch, rotation lock
//   Collider        - base of the shapes: trigger flag, centre, the body it belongs to
//   CapsuleCollider - upright (Y axis) capsule; BoxCollider; SphereCollider
//   CharacterMover  - an upright capsule moved by Move(), sliding along what it touches
//   RaycastHit      - what Raycast returns
//
// How the pieces fit:
// - The world steps in fixed steps of 1/60 game second (at most 8 a frame; none while the time scale
//   is 0). Before each step it takes game code's moves from the transforms (a moved dynamic body is
//   teleported and keeps its velocity); after it, it writes the poses of dynamic bodies back and
//   delivers that step's contact events.
// - A solid collider on an object with a RigidBody is that body's shape; a body of one collider turns
//   about that collider's centre, a body of several about its object's origin. Every other collider
//   (no body on its object, a trigger, a mover) is a volume of its own that follows its object's world
//   transform at every step, which is how hit volumes on a fighter's animated limbs keep up.
// - Colliders inside the object tree of a body or mover never touch that body or mover: a fighter's
//   own sword neither pushes nor reports its fighter.
// - Which pairs meet: a dynamic body meets everything; a kinematic body or mover meets dynamic bodies
//   and triggers; static colliders and triggers meet only moving things. Rays and mover sweeps see
//   solid colliders only.
// - Contacts: a pair's entry is reported once, when its shapes first touch (for a trigger: overlap),
//   and again only after they have been apart for two steps. A pair with a trigger calls
//   OnTriggerEnter, any other pair OnCollisionEnter, on every behaviour of both colliders' objects,
//   each given the other collider. Events go to behaviours switched off too (so a contact can switch
//   one on), never to inactive objects or objects whose destruction was requested. A body of several
//   colliders is named by one of them.
// - Inactive objects' and switched-off components' colliders and bodies take no part; they keep their
//   velocity for when they come back.
// - Object scale does not size colliders: sizes are in world units.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace gh {

class Collider;
class RigidBody;
class CharacterMover;
struct BodySlot;
struct ColliderSlot;

/// What a ray query hit: the collider (valid until its object is destroyed), the point and surface
/// normal in world space, and the distance from the ray's origin.
struct RaycastHit {
    /// What the ray met: none once it is destroyed, so a hit may be kept across frames.
    Ref<Collider> collider;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    /// The box in the world that what it hit fills (the whole body, for a part of one).
    Vec3 boundsMin, boundsMax;
};

class PhysicsWorld final : public SceneSystem {
  public:
    /// Seconds of game time per fixed step.
    static constexpr float kFixedStep = 1.0f / 60.0f;
    /// Fixed steps a frame may run at most; game time beyond that is dropped, not made up later.
    static constexpr int kMaxStepsPerFrame = 8;

    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World-space acceleration in units per second squared; (0, -9.81, 0) unless set.
    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& gravity);

    /// Runs the fixed steps due for `gameSeconds` of game time (with their contact events).
    void StepPhysics(float gameSeconds) override;
    /// Fixed steps run since the world was made.
    std::uint64_t stepCount() const { return stepCount_; }

    /// The nearest solid collider crossed by the ray from `origin` along `direction` (any length)
    /// within `maxDistance` units; triggers are left out. A ray starting inside a collider does not
    /// hit that collider. Sees the scene as game code has left it this frame.
    std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance);

  private:
    friend class Collider;
    friend class RigidBody;
    friend class CharacterMover;
    struct Impl;

    void AddBody(RigidBody& rb);
    void RemoveBody(RigidBody& rb);
    /// Pushes a body's settings (friction, drag, gravity use, rotation lock) to the simulation.
    void ApplyBodySettings(RigidBody& rb);
    /// Puts a body back into the simulation after a change of kinematic flag or mass; `stop` sets it at rest.
    void ReinsertBody(RigidBody& rb, bool stop);
    Vec3 BodyVelocity(const RigidBody& rb) const;
    void SetBodyVelocity(RigidBody& rb, const Vec3& velocity);
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    /// Marks that which body or trigger a collider belongs to may have changed.
    void LayoutChanged() { layoutDirty_ = true; }
    void ShapeChanged(Collider& collider);
    /// Returns the mover's new world position after moving by `motion` and whether it stands on ground.
    Vec3 MoveCharacter(CharacterMover& mover, const Vec3& motion, bool& grounded);

    /// Brings the simulation up to date with the scene (membership, shapes, game code's moves).
    void Sync();
    void Step();
    void CollectContacts();
    void DeliverContacts();

    std::unique_ptr<Impl> impl_;
    Vec3 gravity_{0, -9.81f, 0};
    double accumulator_ = 0;
    std::uint64_t stepCount_ = 0;
    bool layoutDirty_ = true;
};

/// Rotation axes (world X, Y, Z) a body may not turn about.
struct RotationLock {
    bool x = false, y = false, z = false;
    static constexpr RotationLock All() { return {true, true, true}; }
    constexpr bool operator==(const RotationLock&) const = default;
};

class RigidBody final : public Component {
  public:
    /// `mass` in kilograms, above 0.
    explicit RigidBody(float mass = 1.0f);
    ~RigidBody() override;

    float mass() const { return mass_; }
    /// Refuses (with a log line) a mass that is not above 0.
    void SetMass(float kilograms);

    /// A kinematic body is not moved by forces or gravity; it follows its transform and pushes dynamic
    /// bodies out of its way. Switching either way leaves the body at rest.
    bool isKinematic() const { return kinematic_; }
    void SetKinematic(bool on);

    /// Adds a force in newtons (world axes) that acts over the next fixed step, then is used up.
    void AddForce(const Vec3& force);
    /// As AddForce, with the force given in the body's own axes at the time of the call.
    void AddRelativeForce(const Vec3& force);

    /// Linear velocity in units per second (world axes). Moving the transform keeps it.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& velocity);

    RotationLock rotationLock() const { return rotationLock_; }
    void SetRotationLock(RotationLock lock);

    /// Fraction of its speed the body loses per second, 0..1 (0: none).
    float drag() const { return drag_; }
    void SetDrag(float fractionPerSecond);
    /// Surface friction, 0 and up; multiplied with the other surface's (static colliders have 0.5).
    float friction() const { return friction_; }
    void SetFriction(float friction);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);

  protected:
    void OnAttached() override;

  private:
    friend class PhysicsWorld;
    float mass_;
    bool kinematic_ = false;
    RotationLock rotationLock_;
    float drag_ = 0;
    float friction_ = 0.5f;
    bool useGravity_ = true;
    Vec3 pendingForce_;
    PhysicsWorld* world_ = nullptr;
    BodySlot* slot_ = nullptr;
};

class Collider : public Component {
  public:
    ~Collider() override;

    /// A trigger reports entries and pushes nothing.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on);
    /// Centre of the shape in its object's local axes.
    Vec3 center() const { return center_; }
    void SetCenter(const Vec3& center);
    /// The body on this object or on its nearest ancestor that has one; nullptr when there is none.
    RigidBody* attachedBody() const;

  protected:
    enum class Shape { Capsule, Box, Sphere };
    Collider(Shape shape, const Vec3& size, const Vec3& center);
    void OnAttached() override;
    /// Shape dimensions: capsule (radius, height, -); box (size x, y, z); sphere (radius, -, -).
    const Vec3& size() const { return size_; }
    /// Sets one dimension; refuses (with a log line) a value that is not above 0.
    void SetDimension(int index, float value, const char* what);
    /// The world this collider takes part in, or nullptr once that has gone.
    PhysicsWorld* world() const { return slot_ ? world_ : nullptr; }

  private:
    friend class PhysicsWorld;
    Shape shape_;
    Vec3 size_;
    Vec3 center_;
    bool isTrigger_ = false;
    PhysicsWorld* world_ = nullptr;
    ColliderSlot* slot_ = nullptr;
};

/// Upright capsule: `height` is the whole length from end to end (at least twice the radius; a shorter
/// one is a sphere).
class CapsuleCollider : public Collider {
  public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, const Vec3& center = {})
        : Collider(Shape::Capsule, {radius, height, 0}, center) {}
    float radius() const { return size().x; }
    float height() const { return size().y; }
    void SetRadius(float radius) { SetDimension(0, radius, "capsule radius"); }
    void SetHeight(float height) { SetDimension(1, height, "capsule height"); }
};

class BoxCollider final : public Collider {
  public:
    /// `size`: full edge lengths along the object's axes.
    explicit BoxCollider(const Vec3& size = {1, 1, 1}, const Vec3& center = {})
        : Collider(Shape::Box, size, center) {}
    Vec3 boxSize() const { return size(); }
    void SetSize(const Vec3& size);
};

class SphereCollider final : public Collider {
  public:
    explicit SphereCollider(float radius = 0.5f, const Vec3& center = {})
        : Collider(Shape::Sphere, {radius, 0, 0}, center) {}
    float radius() const { return size().x; }
    void SetRadius(float radius) { SetDimension(0, radius, "sphere radius"); }
};

/// A character moved by code rather than by forces: an upright capsule (whatever its object's rotation)
/// that stops at solid colliders and slides along them. It is always solid: bodies that run into it
/// meet a wall, and it enters triggers. It does not fall by itself: gravity, if wanted, is part of
/// the motion.
class CharacterMover final : public CapsuleCollider {
  public:
    /// Gap kept between the capsule and what it stops at, in units.
    static constexpr float kSkin = 0.01f;

    explicit CharacterMover(float radius = 0.5f, float height = 2.0f, const Vec3& center = {})
        : CapsuleCollider(radius, height, center) {}

    /// Moves by `motion` (world units) at once, sliding along what is in the way.
    void Move(const Vec3& motion);
    /// Whether the last Move left the capsule standing on ground (a surface sloped at most 45 degrees
    /// within a few skins below it).
    bool isGrounded() const { return grounded_; }

  private:
    bool grounded_ = false;
};

} // namespace gh
