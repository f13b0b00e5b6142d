// Scene objects, components and transforms.
//
//   Object    - a named, tagged node of a scene with an active flag, a parent, children,
//               a Transform and components. Objects are owned by their scene (roots) or
//               their parent; game code holds Ref<Object>, which goes to none once destroyed.
//   Component - something attached to an object (a behaviour, a collider, a text label ...).
//   Transform - every object's position, rotation and scale, local to its parent.
//
// Activation: an object is active in the hierarchy when it and all its parents are active.
// Destruction is requested with Destroy and takes effect at the end of the frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace gh {

class Object;
class Scene;
class Engine;
class Runtime;
class Transform;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    Runtime& runtime() const;

    /// The engine's switch for this component: a switched-off component gets no frame steps.
    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    const LifePtr& life() const { return life_; }

    template <class T> T* GetComponent() const;

  protected:
    /// Called when the component has been attached to its object.
    virtual void OnAttached() {}
    virtual void OnEnabledChanged() {}
    /// Called when the object's active-in-hierarchy state changes.
    virtual void OnActivationChanged(bool /*activeInHierarchy*/) {}

  private:
    friend class Object;
    friend class Scene;
    Object* object_ = nullptr;
    bool enabled_ = true;
    LifePtr life_ = std::make_shared<LifeToken>();
};

class Transform final : public Component {
  public:
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(const Vec3& p);
    void SetLocalRotation(const Quat& q);
    void SetLocalScale(const Vec3& s);

    /// World position and rotation.
    Vec3 position() const;
    Quat rotation() const;
    void SetPosition(const Vec3& p);
    void SetRotation(const Quat& q);
    Vec3 forward() const { return rotation().Rotate(Vec3::Forward()); }
    Vec3 up() const { return rotation().Rotate(Vec3::Up()); }
    Vec3 right() const { return rotation().Rotate(Vec3::Right()); }
    /// A point of this object's local space in world space.
    Vec3 TransformPoint(const Vec3& local) const;
    /// A world point in this object's local space.
    Vec3 InverseTransformPoint(const Vec3& world) const;

    /// Rises with every change made through a setter here (not by physics write-back);
    /// lets the physics world notice that game code has moved an object.
    std::uint32_t version() const { return version_; }
    /// Sets the world pose without counting as a change by game code (for the physics world).
    void SetPoseFromPhysics(const Vec3& p, const Quat& q);

  private:
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    std::uint32_t version_ = 0;
};

/// What an animation event or a message carries to the behaviour it calls.
struct MessageArg {
    std::string text{};
    float number = 0;
    std::shared_ptr<const void> asset{}; // a sound clip for voice cues
};

class Object {
  public:
    Object(Scene& scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the object's own active flag (traced when it changes).
    void SetActive(bool on);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return scene_; }
    Object* parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    Object* Child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    /// The first direct child with this name, or nullptr.
    Object* FindChild(std::string_view name) const;
    /// Makes a new child object (active); while a scene is being built it waits for the scene's creation
    /// step.
    Object& AddChild(std::string name);

    template <class T, class... Args> T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    /// The first component of type T on this object, or nullptr.
    template <class T> T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    /// The first component of type T on this object or its descendants (depth first), or nullptr.
    template <class T> T* GetComponentInChildren() const {
        if (T* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (T* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T> void GetComponentsInChildren(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children_)
            child->GetComponentsInChildren(out);
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Names from the root to this object, joined by '/'.
    std::string Path() const;
    /// Requests destruction at the end of this frame, or after `delaySeconds` of game time.
    void Destroy(float delaySeconds = 0);
    bool destroyRequested() const { return destroyRequested_; }

    /// Calls OnMessage(name, arg) on every behaviour of this object.
    void SendMessage(std::string_view name, const MessageArg& arg = {}) const;

    const LifePtr& life() const { return life_; }

  private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive, std::vector<Object*>& activated);

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool dying_ = false; // its destruction is taking effect now
    Object* parent_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    LifePtr life_ = std::make_shared<LifeToken>();
};

template <class T> T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

} // namespace gh
