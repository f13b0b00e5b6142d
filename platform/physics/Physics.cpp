#include "platform/physics/Physics.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Trace.h"

namespace gh {

namespace {

// Collision groups: who meets whom is set by the masks below (see the header's rules).
constexpr int kGroupDynamic = 1;
constexpr int kGroupKinematic = 2;
constexpr int kGroupStatic = 4;
constexpr int kGroupTrigger = 8;
constexpr int kSolidGroups = kGroupDynamic | kGroupKinematic | kGroupStatic;

int MaskOf(int group) {
    switch (group) {
    case kGroupDynamic:
        return kSolidGroups | kGroupTrigger;
    case kGroupKinematic:
        return kGroupDynamic | kGroupTrigger;
    case kGroupStatic:
        return kGroupDynamic;
    default:
        return kGroupDynamic | kGroupKinematic;
    }
}

// A hit whose normal is this close to square with the motion only grazes: it is not in the way.
constexpr float kGrazing = 0.01f;
// Surfaces whose normal has at least this much up (45 degrees of slope) count as ground.
constexpr float kGroundNormalY = 0.7071f;
constexpr int kSlideIterations = 4;

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform Pose(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsMover(const Collider& c) {
    return dynamic_cast<const CharacterMover*>(&c) != nullptr;
}

// The object whose body or mover the colliders of `o`'s tree belong to, or nullptr.
const Object* OwnerOf(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (p->GetComponent<RigidBody>() || p->GetComponent<CharacterMover>()) return p;
    return nullptr;
}

} // namespace

// What a Bullet collision object stands for; reached through its user pointer.
struct Party {
    const Object* owner = nullptr; // root of the body or mover tree, for self-exclusion
    Collider* named = nullptr;     // the collider contacts and rays report
};

struct ColliderSlot : Party {
    Collider* collider = nullptr;
    bool mover = false;
    std::unique_ptr<btCollisionShape> shape;
    btCollisionObject object; // its own volume, used while it is not part of a body
    BodySlot* body = nullptr; // the body whose compound shape holds `shape`
    bool inWorld = false;
    bool shapeDirty = true;
    int group = 0;
    btTransform placed; // where `object` was last put, to skip unchanged poses
};

struct BodySlot : Party {
    RigidBody* component = nullptr;
    btCompoundShape compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> parts;
    Vec3 offset; // where the simulated body sits in its object's axes: a lone collider's centre
    std::uint32_t syncedVersion = 0;
    bool inWorld = false;
    bool reinsert = false;
};

namespace {

const Party& PartyOf(const btCollisionObject& o) {
    return *static_cast<const Party*>(o.getUserPointer());
}

// Keeps colliders of one body or mover tree apart, on top of the group masks.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        const Object* ownerA = PartyOf(*static_cast<const btCollisionObject*>(a->m_clientObject)).owner;
        const Object* ownerB = PartyOf(*static_cast<const btCollisionObject*>(b->m_clientObject)).owner;
        return ownerA == nullptr || ownerA != ownerB;
    }
};

// A mover's sweep: skips the mover's own tree, and hits that graze or lead away.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const btVector3& from, const btVector3& to, const Object* self)
        : ClosestConvexResultCallback(from, to), owner(self), direction((to - from).normalized()) {
        m_collisionFilterGroup = kGroupDynamic; // a group every solid mask accepts
        m_collisionFilterMask = kSolidGroups;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestConvexResultCallback::needsCollision(proxy) &&
               PartyOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject)).owner != owner;
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                    result.m_hitNormalLocal;
        if (normal.dot(direction) > -kGrazing) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
    const Object* owner;
    btVector3 direction;
};

struct ContactEvent {
    Ref<Collider> a, b;
    bool trigger = false;
};

using PairKey = std::pair<const Collider*, const Collider*>;

PairKey MakeKey(const Collider* a, const Collider* b) {
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

// A pair in contact, and the last step that saw it so.
struct Touch {
    PairKey key;
    std::uint64_t seen = 0;
    bool operator<(const PairKey& k) const { return key < k; }
};

// Bullet now and then drops a pair's contact for a single step while shapes slide over each other
// (compound shapes above all); a pair has left only after missing this many steps in a row.
constexpr std::uint64_t kLeaveAfterSteps = 2;
// Solids this close (in units) are touching.
constexpr float kRestingContact = 0.001f;

// Where the simulated body of `b` is for its object's pose.
btTransform BodyPose(const BodySlot& b, const Transform& t) {
    Quat rotation = t.rotation();
    return Pose(t.position() + rotation.Rotate(b.offset), rotation);
}

} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Colliders before bodies: bodies' compound shapes go first, then the shapes they held.
    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<Touch> touching; // pairs in contact, sorted by key
    std::vector<ContactEvent> events;

    void Withdraw(ColliderSlot& c) {
        if (!c.inWorld) return;
        world.removeCollisionObject(&c.object);
        c.inWorld = false;
    }
    void Withdraw(BodySlot& b) {
        if (!b.inWorld) return;
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    void Purge(const Collider* c) {
        std::erase_if(touching, [c](const Touch& t) { return t.key.first == c || t.key.second == c; });
    }
    // Leaving the world (as opposed to re-entering it at once) ends the collider's contacts, so that
    // coming back reports new entries.
    void Leave(ColliderSlot& c) {
        Withdraw(c);
        Purge(c.collider);
    }
    void Leave(BodySlot& b) {
        Withdraw(b);
        for (ColliderSlot* part : b.parts)
            Purge(part->collider);
    }
    // A body's shape changes under it only while it is out of the world; it comes back at the next sync.
    void AttachPart(ColliderSlot& c, BodySlot& b, const Vec3& center) {
        Withdraw(b);
        b.compound.addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(center)), c.shape.get());
        b.parts.push_back(&c);
        b.named = b.parts.front()->collider;
        b.reinsert = true;
        c.body = &b;
    }
    void DetachPart(ColliderSlot& c) {
        BodySlot& b = *c.body;
        Withdraw(b);
        b.compound.removeChildShape(c.shape.get());
        std::erase(b.parts, &c);
        b.named = b.parts.empty() ? nullptr : b.parts.front()->collider;
        b.reinsert = true;
        c.body = nullptr;
    }
};

// ---- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene&) : impl_(std::make_unique<Impl>()) {
    impl_->world.getPairCache()->setOverlapFilterCallback(&impl_->filter);
    impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world while their scene is torn down: cut them loose.
    for (auto& c : impl_->colliders) {
        impl_->Withdraw(*c);
        c->collider->world_ = nullptr;
        c->collider->slot_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        impl_->Withdraw(*b);
        b->component->world_ = nullptr;
        b->component->slot_ = nullptr;
    }
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    if (!Finite(gravity)) {
        Log("physics: gravity must be finite; keeping the old value");
        return;
    }
    gravity_ = gravity;
    impl_->world.setGravity(ToBt(gravity));
    for (auto& b : impl_->bodies)
        ApplyBodySettings(*b->component);
}

void PhysicsWorld::StepPhysics(float gameSeconds) {
    if (!(gameSeconds > 0)) return;
    accumulator_ += gameSeconds;
    // Frame times are sums of float seconds: allow for rounding so that 60 frames of 1/60 s make 60 steps.
    constexpr double kSlack = 1e-6;
    int steps = 0;
    while (accumulator_ + kSlack >= kFixedStep && steps < kMaxStepsPerFrame) {
        accumulator_ -= kFixedStep;
        Step();
        ++steps;
    }
    if (accumulator_ + kSlack >= kFixedStep) accumulator_ = std::fmod(accumulator_, double{kFixedStep});
    if (accumulator_ < 0) accumulator_ = 0;
}

void PhysicsWorld::Step() {
    Sync();
    for (auto& b : impl_->bodies) {
        RigidBody& rb = *b->component;
        if (b->inWorld && !(rb.pendingForce_ == Vec3{})) b->body->applyCentralForce(ToBt(rb.pendingForce_));
        rb.pendingForce_ = {};
    }
    impl_->world.stepSimulation(kFixedStep, 0, kFixedStep);
    ++stepCount_;
    for (auto& b : impl_->bodies) {
        if (!b->inWorld || b->component->kinematic_) continue;
        const btTransform& t = b->body->getWorldTransform();
        Quat rotation = FromBt(t.getRotation());
        Transform& transform = b->component->transform();
        transform.SetPoseFromPhysics(FromBt(t.getOrigin()) - rotation.Rotate(b->offset), rotation);
        b->syncedVersion = transform.version();
    }
    CollectContacts();
    DeliverContacts();
}

void PhysicsWorld::Sync() {
    Impl& m = *impl_;
    for (auto& c : m.colliders) {
        if (!c->shapeDirty) continue;
        c->shapeDirty = false;
        Collider& col = *c->collider;
        std::unique_ptr<btCollisionShape> shape;
        switch (col.shape_) {
        case Collider::Shape::Capsule: {
            float radius = col.size_.x;
            shape = std::make_unique<btCapsuleShape>(radius, std::max(0.0f, col.size_.y - 2 * radius));
            break;
        }
        case Collider::Shape::Box:
            shape = std::make_unique<btBoxShape>(ToBt(col.size_ * 0.5f));
            break;
        case Collider::Shape::Sphere:
            shape = std::make_unique<btSphereShape>(col.size_.x);
            break;
        }
        // A new shape under an old pair would keep stale contact points: re-enter the world.
        BodySlot* body = c->body;
        if (body)
            m.DetachPart(*c);
        else
            m.Withdraw(*c);
        c->shape = std::move(shape);
        c->object.setCollisionShape(c->shape.get());
        if (body) m.AttachPart(*c, *body, col.center_);
    }

    if (layoutDirty_) {
        layoutDirty_ = false;
        for (auto& c : m.colliders) {
            Collider& col = *c->collider;
            BodySlot* want = nullptr;
            if (!col.isTrigger_ && !c->mover)
                if (RigidBody* rb = col.object().GetComponent<RigidBody>(); rb && rb->slot_) want = rb->slot_;
            if (want != c->body) {
                if (c->body)
                    m.DetachPart(*c);
                else
                    m.Withdraw(*c);
                if (want) m.AttachPart(*c, *want, col.center_);
            }
            const Object* owner = OwnerOf(col.object());
            if (owner != c->owner) {
                c->owner = owner;
                m.Withdraw(*c); // its pairs were filtered by the old owner
            }
        }
    }

    for (auto& b : m.bodies) {
        RigidBody& rb = *b->component;
        Transform& t = rb.transform();
        if (!rb.IsEnabled() || !rb.object().activeInHierarchy()) {
            m.Leave(*b);
            continue;
        }
        btRigidBody& body = *b->body;
        if (!b->inWorld || b->reinsert) {
            m.Withdraw(*b);
            b->reinsert = false;
            // A lone collider is the body's shape itself, centred on its centre of mass; Bullet's
            // compound shapes drop contacts now and then and are kept for bodies of several colliders.
            btCollisionShape* shape = &b->compound;
            b->offset = {};
            if (b->parts.size() == 1) {
                shape = b->parts.front()->shape.get();
                b->offset = b->parts.front()->collider->center_;
            }
            body.setCollisionShape(shape);
            if (rb.kinematic_) {
                // Zero mass marks a body static; it is kinematic, so that the world keeps moving it.
                body.setMassProps(0, btVector3(0, 0, 0));
                body.setCollisionFlags((body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT) &
                                       ~btCollisionObject::CF_STATIC_OBJECT);
            } else {
                body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
                btVector3 inertia(0, 0, 0);
                if (b->parts.empty()) {
                    // A body without a shape still turns as a half-unit ball would.
                    float i = 0.1f * rb.mass_;
                    inertia = btVector3(i, i, i);
                } else {
                    shape->calculateLocalInertia(rb.mass_, inertia);
                }
                body.setMassProps(rb.mass_, inertia);
            }
            body.updateInertiaTensor();
            btTransform pose = BodyPose(*b, t);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            int group = rb.kinematic_ ? kGroupKinematic : kGroupDynamic;
            m.world.addRigidBody(&body, group, MaskOf(group));
            b->inWorld = true;
            b->syncedVersion = t.version();
        } else if (rb.kinematic_) {
            // Only the pose: Bullet derives the kinematic velocity that pushes others from the move.
            body.setWorldTransform(BodyPose(*b, t));
        } else if (t.version() != b->syncedVersion) {
            btTransform pose = BodyPose(*b, t);
            body.setWorldTransform(pose);
            body.setInterpolationWorldTransform(pose);
            b->syncedVersion = t.version();
        }
    }

    for (auto& c : m.colliders) {
        if (c->body) continue;
        Collider& col = *c->collider;
        if (!col.IsEnabled() || !col.object().activeInHierarchy()) {
            m.Leave(*c);
            continue;
        }
        Transform& t = col.transform();
        Quat rotation = c->mover ? Quat::Identity() : t.rotation();
        btTransform pose = Pose(t.position() + rotation.Rotate(col.center_), rotation);
        int group = c->mover ? kGroupKinematic : col.isTrigger_ ? kGroupTrigger : kGroupStatic;
        if (c->inWorld && group != c->group) m.Withdraw(*c);
        if (!c->inWorld) {
            int flags = group == kGroupStatic ? btCollisionObject::CF_STATIC_OBJECT
                                              : btCollisionObject::CF_KINEMATIC_OBJECT;
            if (group == kGroupTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            c->object.setCollisionFlags(flags);
            c->object.setWorldTransform(pose);
            c->placed = pose;
            m.world.addCollisionObject(&c->object, group, MaskOf(group));
            c->group = group;
            c->inWorld = true;
        } else if (!(pose == c->placed)) {
            c->object.setWorldTransform(pose);
            c->placed = pose;
        }
    }
}

void PhysicsWorld::CollectContacts() {
    Impl& m = *impl_;
    m.events.clear();
    int manifolds = m.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
        int points = manifold->getNumContacts();
        if (points == 0) continue;
        Collider* a = PartyOf(*manifold->getBody0()).named;
        Collider* b = PartyOf(*manifold->getBody1()).named;
        if (!a || !b) continue;
        PairKey key = MakeKey(a, b);
        auto at = std::lower_bound(m.touching.begin(), m.touching.end(), key);
        // Once in, a pair stays in while Bullet keeps any contact point, so that a resting contact
        // hovering about zero does not report again and again.
        if (at != m.touching.end() && at->key == key) {
            at->seen = stepCount_;
            continue;
        }
        // Entry: a trigger needs real overlap; solids that the solver holds apart rest at a distance
        // of about 0, on either side of it.
        bool trigger = (a->isTrigger_ && !a->slot_->mover) || (b->isTrigger_ && !b->slot_->mover);
        float enter = trigger ? 0.0f : kRestingContact;
        bool entered = false;
        for (int p = 0; p < points && !entered; ++p)
            entered = manifold->getContactPoint(p).getDistance() < enter;
        if (!entered) continue;
        m.touching.insert(at, Touch{key, stepCount_});
        m.events.push_back({Ref<Collider>(a), Ref<Collider>(b), trigger});
    }
    std::erase_if(m.touching, [this](const Touch& t) { return stepCount_ - t.seen >= kLeaveAfterSteps; });
}

void PhysicsWorld::DeliverContacts() {
    // Handlers may spawn, destroy or switch things: work from a copy and check what is left.
    std::vector<ContactEvent> events;
    events.swap(impl_->events);
    std::vector<Ref<Behaviour>> receivers;
    auto deliver = [&receivers](Collider* at, Collider* other, bool trigger) {
        if (!at || !other) return;
        Object& object = at->object();
        if (!object.activeInHierarchy() || object.destroyRequested()) return;
        receivers.clear();
        for (auto& component : object.components())
            if (auto* b = dynamic_cast<Behaviour*>(component.get())) receivers.emplace_back(b);
        for (auto& r : receivers) {
            if (!r) continue;
            if (trigger)
                r->OnTriggerEnter(*other);
            else
                r->OnCollisionEnter(*other);
        }
    };
    for (auto& e : events) {
        deliver(e.a.get(), e.b.get(), e.trigger);
        deliver(e.b.get(), e.a.get(), e.trigger);
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction,
                                                float maxDistance) {
    Vec3 dir = Normalized(direction);
    if (!Finite(origin) || !Finite(direction) || dir == Vec3{} || !(maxDistance > 0) ||
        !std::isfinite(maxDistance)) {
        Log("physics: a ray needs a finite origin, a direction and a length above 0");
        return std::nullopt;
    }
    Sync();
    impl_->world.updateAabbs();
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    btCollisionWorld::ClosestRayResultCallback hit(from, to);
    hit.m_collisionFilterGroup = kGroupDynamic; // a group every solid mask accepts
    hit.m_collisionFilterMask = kSolidGroups;
    impl_->world.rayTest(from, to, hit);
    if (!hit.hasHit()) return std::nullopt;
    Collider* collider = PartyOf(*hit.m_collisionObject).named;
    if (!collider) return std::nullopt;
    btVector3 low, high;
    hit.m_collisionObject->getCollisionShape()->getAabb(hit.m_collisionObject->getWorldTransform(), low,
                                                        high);
    return RaycastHit{collider,
                      FromBt(hit.m_hitPointWorld),
                      FromBt(hit.m_hitNormalWorld.normalized()),
                      hit.m_closestHitFraction * maxDistance,
                      FromBt(low),
                      FromBt(high)};
}

void PhysicsWorld::AddBody(RigidBody& rb) {
    auto slot = std::make_unique<BodySlot>();
    slot->component = &rb;
    slot->owner = &rb.object();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &slot->compound);
    slot->body = std::make_unique<btRigidBody>(info);
    slot->body->setUserPointer(static_cast<Party*>(slot.get()));
    // Forces do not wake a sleeping body, and fighters are pushed every frame: never sleep.
    slot->body->forceActivationState(DISABLE_DEACTIVATION);
    rb.slot_ = slot.get();
    impl_->bodies.push_back(std::move(slot));
    ApplyBodySettings(rb);
    layoutDirty_ = true;
}

void PhysicsWorld::RemoveBody(RigidBody& rb) {
    BodySlot* slot = rb.slot_;
    if (!slot) return;
    impl_->Leave(*slot);
    while (!slot->parts.empty())
        impl_->DetachPart(*slot->parts.front());
    rb.slot_ = nullptr;
    std::erase_if(impl_->bodies, [slot](const auto& b) { return b.get() == slot; });
    layoutDirty_ = true;
}

void PhysicsWorld::ApplyBodySettings(RigidBody& rb) {
    if (!rb.slot_) return;
    btRigidBody& body = *rb.slot_->body;
    body.setFriction(rb.friction_);
    body.setDamping(rb.drag_, 0);
    const RotationLock& lock = rb.rotationLock_;
    body.setAngularFactor(btVector3(lock.x ? 0 : 1, lock.y ? 0 : 1, lock.z ? 0 : 1));
    if (lock == RotationLock::All()) body.setAngularVelocity(btVector3(0, 0, 0));
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBt(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::ReinsertBody(RigidBody& rb, bool stop) {
    if (!rb.slot_) return;
    rb.slot_->reinsert = true;
    if (!stop) return;
    rb.slot_->body->setLinearVelocity(btVector3(0, 0, 0));
    rb.slot_->body->setAngularVelocity(btVector3(0, 0, 0));
}

Vec3 PhysicsWorld::BodyVelocity(const RigidBody& rb) const {
    return rb.slot_ ? FromBt(rb.slot_->body->getLinearVelocity()) : Vec3{};
}

void PhysicsWorld::SetBodyVelocity(RigidBody& rb, const Vec3& velocity) {
    if (rb.slot_) rb.slot_->body->setLinearVelocity(ToBt(velocity));
}

void PhysicsWorld::AddCollider(Collider& collider) {
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = &collider;
    slot->named = &collider;
    slot->mover = IsMover(collider);
    slot->object.setUserPointer(static_cast<Party*>(slot.get()));
    slot->object.forceActivationState(DISABLE_DEACTIVATION);
    collider.slot_ = slot.get();
    impl_->colliders.push_back(std::move(slot));
    layoutDirty_ = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    ColliderSlot* slot = collider.slot_;
    if (!slot) return;
    if (slot->body) impl_->DetachPart(*slot);
    impl_->Leave(*slot);
    collider.slot_ = nullptr;
    std::erase_if(impl_->colliders, [slot](const auto& c) { return c.get() == slot; });
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
    if (collider.slot_) collider.slot_->shapeDirty = true;
}

Vec3 PhysicsWorld::MoveCharacter(CharacterMover& mover, const Vec3& motion, bool& grounded) {
    Sync();
    impl_->world.updateAabbs();
    ColliderSlot& slot = *mover.slot_;
    auto& capsule = static_cast<const btConvexShape&>(*slot.shape);
    const Object* self = &mover.object();
    Vec3 center = mover.center();
    Vec3 position = mover.transform().position();
    // Sweeps `offset` from `at`; returns the fraction travelled before a hit (1: none) and its normal.
    auto sweep = [&](const Vec3& at, const Vec3& offset, Vec3& normal) {
        btVector3 from = ToBt(at + center), to = ToBt(at + center + offset);
        SweepCallback hit(from, to, self);
        btQuaternion upright = btQuaternion::getIdentity();
        impl_->world.convexSweepTest(&capsule, btTransform(upright, from), btTransform(upright, to), hit);
        if (!hit.hasHit()) return 1.0f;
        normal = FromBt(hit.m_hitNormalWorld.normalized());
        return static_cast<float>(hit.m_closestHitFraction);
    };

    grounded = false;
    Vec3 remaining = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        float length = Length(remaining);
        if (length < 1e-6f) break;
        Vec3 normal;
        float fraction = sweep(position, remaining, normal);
        if (fraction >= 1.0f) {
            position += remaining;
            break;
        }
        Vec3 direction = remaining / length;
        position += direction * std::max(0.0f, fraction * length - CharacterMover::kSkin);
        if (normal.y >= kGroundNormalY) grounded = true;
        // Slide: what is left of the motion, less its part into the surface.
        Vec3 rest = remaining * (1.0f - fraction);
        remaining = rest - normal * Dot(rest, normal);
    }
    if (!grounded) {
        Vec3 normal;
        float probe = 3 * CharacterMover::kSkin;
        grounded = sweep(position, {0, -probe, 0}, normal) < 1.0f && normal.y >= kGroundNormalY;
    }
    return position;
}

// ---- RigidBody -------------------------------------------------------------------------------

RigidBody::RigidBody(float mass) : mass_(mass > 0 && std::isfinite(mass) ? mass : 1.0f) {
    if (mass_ != mass) Log("physics: a body's mass must be above 0; using 1 kg");
}

RigidBody::~RigidBody() {
    if (world_) world_->RemoveBody(*this);
}

void RigidBody::OnAttached() {
    world_ = &scene().System<PhysicsWorld>();
    world_->AddBody(*this);
}

void RigidBody::SetMass(float kilograms) {
    if (!(kilograms > 0) || !std::isfinite(kilograms)) {
        Log("physics: a body's mass must be above 0; keeping " + std::to_string(mass_) + " kg");
        return;
    }
    if (kilograms == mass_) return;
    mass_ = kilograms;
    if (world_) world_->ReinsertBody(*this, false);
}

void RigidBody::SetKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    if (world_) world_->ReinsertBody(*this, true);
}

void RigidBody::AddForce(const Vec3& force) {
    if (!Finite(force)) {
        Log("physics: ignored a force that is not finite");
        return;
    }
    pendingForce_ += force;
}

void RigidBody::AddRelativeForce(const Vec3& force) {
    AddForce(transform().rotation().Rotate(force));
}

Vec3 RigidBody::velocity() const {
    return world_ ? world_->BodyVelocity(*this) : Vec3{};
}

void RigidBody::SetVelocity(const Vec3& velocity) {
    if (!Finite(velocity)) {
        Log("physics: ignored a velocity that is not finite");
        return;
    }
    if (world_) world_->SetBodyVelocity(*this, velocity);
}

void RigidBody::SetRotationLock(RotationLock lock) {
    rotationLock_ = lock;
    if (world_) world_->ApplyBodySettings(*this);
}

void RigidBody::SetDrag(float fractionPerSecond) {
    if (!(fractionPerSecond >= 0 && fractionPerSecond <= 1)) {
        Log("physics: drag is a fraction of speed lost per second, 0 to 1; keeping the old value");
        return;
    }
    drag_ = fractionPerSecond;
    if (world_) world_->ApplyBodySettings(*this);
}

void RigidBody::SetFriction(float friction) {
    if (!(friction >= 0) || !std::isfinite(friction)) {
        Log("physics: friction must be 0 or more; keeping the old value");
        return;
    }
    friction_ = friction;
    if (world_) world_->ApplyBodySettings(*this);
}

void RigidBody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (world_) world_->ApplyBodySettings(*this);
}

// ---- Colliders -------------------------------------------------------------------------------

Collider::Collider(Shape shape, const Vec3& size, const Vec3& center)
    : shape_(shape), size_(size), center_(Finite(center) ? center : Vec3{}) {
    auto positive = [](float v) { return v > 0 && std::isfinite(v); };
    bool valid = positive(size.x) && (shape != Shape::Capsule || positive(size.y)) &&
                 (shape != Shape::Box || (positive(size.y) && positive(size.z)));
    if (!valid) {
        Log("physics: a collider's size must be above 0; using the default size");
        size_ = shape == Shape::Capsule ? Vec3{0.5f, 2, 0}
                : shape == Shape::Box   ? Vec3{1, 1, 1}
                                        : Vec3{0.5f, 0, 0};
    }
}

Collider::~Collider() {
    if (world_) world_->RemoveCollider(*this);
}

void Collider::OnAttached() {
    world_ = &scene().System<PhysicsWorld>();
    world_->AddCollider(*this);
}

void Collider::SetTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    if (world_) world_->LayoutChanged();
}

void Collider::SetCenter(const Vec3& center) {
    if (!Finite(center)) {
        Log("physics: ignored a collider centre that is not finite");
        return;
    }
    if (center == center_) return;
    center_ = center;
    if (world_) world_->ShapeChanged(*this);
}

RigidBody* Collider::attachedBody() const {
    for (const Object* p = &object(); p; p = p->parent())
        if (RigidBody* rb = p->GetComponent<RigidBody>()) return rb;
    return nullptr;
}

void Collider::SetDimension(int index, float value, const char* what) {
    if (!(value > 0) || !std::isfinite(value)) {
        Log(std::string("physics: ") + what + " must be above 0; keeping the old value");
        return;
    }
    float& d = index == 0 ? size_.x : index == 1 ? size_.y : size_.z;
    if (d == value) return;
    d = value;
    if (world_) world_->ShapeChanged(*this);
}

void BoxCollider::SetSize(const Vec3& size) {
    if (size == boxSize()) return;
    if (!(size.x > 0 && size.y > 0 && size.z > 0) || !Finite(size)) {
        Log("physics: box size must be above 0 on every axis; keeping the old value");
        return;
    }
    SetDimension(0, size.x, "box size");
    SetDimension(1, size.y, "box size");
    SetDimension(2, size.z, "box size");
}

void CharacterMover::Move(const Vec3& motion) {
    if (!Finite(motion)) {
        Log("physics: ignored a character move that is not finite");
        return;
    }
    Transform& t = transform();
    PhysicsWorld* w = world();
    if (!w || !IsActiveAndEnabled()) {
        // Outside the simulation there is nothing to run into.
        t.SetPosition(t.position() + motion);
        grounded_ = false;
        return;
    }
    t.SetPosition(w->MoveCharacter(*this, motion, grounded_));
}

} // namespace gh
