/*
 * Implements the object tree: world poses, activation and the attaching of parts. Poses are stored
 * relative to the parent and worked out by recursion up the parent chain at each call, with
 * nothing cached. Activation runs the other way, down the children, and the scene is told only
 * after the whole subtree has its new flags. Components reach the scene and runtime through their
 * object, so they must be attached first.
 */
#include "platform/core/Object.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace gh {

Transform& Component::transform() const {
    return object_->transform();
}
Scene& Component::scene() const {
    return object_->scene();
}
Engine& Component::engine() const {
    return object_->scene().engine();
}

Runtime& Component::runtime() const {
    return object_->scene().runtime();
}

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    OnEnabledChanged();
    // The scene is told even if the object itself is inactive.
    if (on) object_->scene().OnActivated(*object_);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_->activeInHierarchy();
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    ++version_;
}

void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = q;
    ++version_;
}

void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    ++version_;
}

// Scales, rotates, then moves, and hands the result to the parent. With scale 2, no rotation and
// position (5, 0, 0), the local point (1, 0, 0) becomes (7, 0, 0) in the parent's space.
Vec3 Transform::TransformPoint(const Vec3& local) const {
    Vec3 scaled{local.x * localScale_.x, local.y * localScale_.y, local.z * localScale_.z};
    Vec3 inParent = localPosition_ + localRotation_.Rotate(scaled);
    Object* parent = object().parent();
    return parent ? parent->transform().TransformPoint(inParent) : inParent;
}

Vec3 Transform::position() const {
    Object* parent = object().parent();
    return parent ? parent->transform().TransformPoint(localPosition_) : localPosition_;
}

Quat Transform::rotation() const {
    Object* parent = object().parent();
    return parent ? parent->transform().rotation() * localRotation_ : localRotation_;
}

// Undoes TransformPoint in reverse, outermost parent first. The conjugate is the inverse only for
// a unit quaternion, and every scale component must be non-zero.
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Object* parent = object().parent();
    Vec3 inParent = parent ? parent->transform().InverseTransformPoint(world) : world;
    Vec3 local = localRotation_.Conjugate().Rotate(inParent - localPosition_);
    return {local.x / localScale_.x, local.y / localScale_.y, local.z / localScale_.z};
}

void Transform::SetPosition(const Vec3& p) {
    Object* parent = object().parent();
    SetLocalPosition(parent ? parent->transform().InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const Quat& q) {
    Object* parent = object().parent();
    SetLocalRotation(parent ? parent->transform().rotation().Conjugate() * q : q);
}

// Both setters raise version_, so the old value is put back afterwards; otherwise a physics step
// would look like a move by game code.
void Transform::SetPoseFromPhysics(const Vec3& p, const Quat& q) {
    std::uint32_t keep = version_;
    SetPosition(p);
    SetRotation(q);
    version_ = keep;
}

// The transform skips Attach, so it gets no OnAttached and the scene is not notified of it. It is
// always the first component.
Object::Object(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->object_ = this;
    components_.push_back(std::move(t));
}

Object::~Object() {
    // Children first, then components, so that references to either expire before the object's.
    children_.clear();
    components_.clear();
}

void Object::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Trace& trace = scene_.runtime().trace();
    if (trace.Wanted()) trace.Emit("active", {{"path", Path()}, {"on", on}});
    // Flags of the whole subtree first, so that creation steps see a consistent hierarchy.
    std::vector<Object*> activated;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true, activated);
    for (Object* o : activated)
        scene_.OnActivated(*o);
}

void Object::UpdateActiveInHierarchy(bool parentActive, std::vector<Object*>& activated) {
    bool now = parentActive && activeSelf_;
    // An unchanged flag ends the descent, since nothing below can change either: a child switched
    // off by its own flag stays off when its parent comes on.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    for (auto& c : components_)
        c->OnActivationChanged(now);
    // Parents are listed before their children, and SetActive notifies the scene in that order.
    if (now) activated.push_back(this);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->UpdateActiveInHierarchy(now, activated);
}

Object* Object::FindChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Object& Object::AddChild(std::string name) {
    auto child = std::make_unique<Object>(scene_, std::move(name));
    child->parent_ = this;
    // Copied directly, so a child made under an inactive parent starts inactive without an
    // OnActivationChanged call.
    child->activeInHierarchy_ = activeInHierarchy_;
    Object& ref = *child;
    children_.push_back(std::move(child));
    return ref;
}

void Object::Attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    // By now the component has its object and is in the list, so OnAttached can use the scene and
    // find sibling components. The scene hears of it only afterwards.
    ref.OnAttached();
    scene_.OnComponentAttached(*this, ref);
}

std::string Object::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

void Object::Destroy(float delaySeconds) {
    scene_.Destroy(*this, delaySeconds);
}

void Object::SendMessage(std::string_view name, const MessageArg& arg) const {
    // The index stays valid if a handler adds a component and the vector reallocates; a behaviour
    // added that way gets the message too.
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(components_[i].get())) b->OnMessage(name, arg);
}

} // namespace gh
