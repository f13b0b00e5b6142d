// A scene: the objects of one screen of the game, its per-scene systems (physics world,
// animation, UI) and the lifecycle bookkeeping of its behaviours.
//
// Scenes are built by content code (a builder function registered by name with the
// SceneManager). While a builder runs nothing is created; when it returns, every behaviour on
// an active object gets OnCreate, and OnStart follows at the start of the next frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace gh {

class Engine;
class Runtime;

/// An object description from which Spawn makes copies (the builder fills a fresh object).
struct Template {
    std::string name;
    std::function<void(Object&)> build;
};
using TemplateRef = std::shared_ptr<const Template>;

/// A per-scene service stepped by the frame loop (the physics world, the animation system).
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    /// Fixed steps for `gameSeconds` of game time (0 while the time scale is 0).
    virtual void StepPhysics(float /*gameSeconds*/) {}
    virtual void StepAnimation(float /*gameSeconds*/) {}
};

class Scene {
  public:
    /// `engine` is the engine that owns `runtime` (the scene layer only hands it on to behaviours).
    Scene(Runtime& runtime, Engine& engine, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    Engine& engine() const { return engine_; }
    Runtime& runtime() const { return runtime_; }

    /// A new root object (active).
    Object& CreateObject(std::string name);
    /// A copy of `tmpl` as a new root object at a world position and rotation; its behaviours
    /// are created at once. Traced as "spawn".
    Object& Spawn(const Template& tmpl, const Vec3& position, const Quat& rotation);
    /// Requests destruction of `object` at the end of this frame, or after `delaySeconds` game seconds.
    void Destroy(Object& object, float delaySeconds = 0);

    /// The first component of type T on an active object (depth first over the roots), or nullptr.
    template <class T> T* FindObjectOfType() const {
        for (auto& root : roots_)
            if (T* t = FindIn<T>(*root)) return t;
        return nullptr;
    }
    /// Every object, depth first, active or not.
    void ForEachObject(const std::function<void(Object&)>& fn) const;
    /// The objects whose path ends with `pathSuffix` at a '/' boundary.
    std::vector<Object*> FindByPathSuffix(std::string_view pathSuffix) const;
    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }

    /// The scene's system of type T, made on first use.
    template <class T> T& System() {
        for (auto& [type, sys] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*sys);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        systems_.emplace_back(std::type_index(typeid(T)), std::move(sys));
        return ref;
    }
    template <class T> T* FindSystem() const {
        for (auto& [type, sys] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(sys.get());
        return nullptr;
    }

    // Frame loop steps (called by the engine in its fixed order).
    void FinishBuild();
    void RunStarts();
    void StepPhysics(float gameSeconds);
    void RunUpdates();
    void StepAnimation(float gameSeconds);
    void RunLateUpdates();
    void ProcessDestroys();

    bool live() const { return live_; }
    std::size_t BehaviourCount() const { return behaviours_.size(); }

    // Lifecycle hooks for Object.
    void OnComponentAttached(Object& object, Component& component);
    void OnActivated(Object& object);

  private:
    template <class T> static T* FindIn(const Object& o) {
        if (!o.activeInHierarchy()) return nullptr;
        if (T* t = o.GetComponent<T>()) return t;
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            if (T* t = FindIn<T>(*o.Child(i))) return t;
        return nullptr;
    }
    void CreateBehaviours(Object& root);
    static void MarkDying(Object& object);

    Runtime& runtime_;
    Engine& engine_;
    std::string name_;
    bool live_ = false;
    int building_ = 0; // > 0 while a spawned copy is being filled in
    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Behaviour*> behaviours_; // every behaviour, in attach order; null once destroyed
    std::vector<Ref<Behaviour>> pendingStarts_;
    std::vector<Ref<Object>> pendingDestroys_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
};

} // namespace gh
