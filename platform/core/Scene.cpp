/*
 * Carries behaviours through creation, start, updates and destruction. Objects own their
 * components, while behaviours_ holds raw pointers in attach order, so entries must leave that
 * list before their objects are freed. Nothing is created until FinishBuild makes the scene live;
 * from then on, spawning, attaching and activating lead to OnActivated, which creates and queues
 * starts. Destroy just queues a request, and ProcessDestroys does the freeing, which keeps
 * pointers valid while a frame's steps run.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Runtime.h"

namespace gh {

Scene::Scene(Runtime& runtime, Engine& engine, std::string name)
    : runtime_(runtime), engine_(engine), name_(std::move(name)) {}

Scene::~Scene() {
    for (Behaviour* b : behaviours_)
        if (b && b->created_) b->OnDestroy();
    behaviours_.clear();
    // Objects go before the systems: their components leave the physics world and the like.
    roots_.clear();
}

Object& Scene::CreateObject(std::string name) {
    roots_.push_back(std::make_unique<Object>(*this, std::move(name)));
    return *roots_.back();
}

Object& Scene::Spawn(const Template& tmpl, const Vec3& position, const Quat& rotation) {
    // While this is above 0, attaching or activating creates nothing, so the template can finish
    // the whole object first. OnCreate then also sees the final position and rotation.
    ++building_;
    Object& object = CreateObject(tmpl.name);
    if (tmpl.build) tmpl.build(object);
    object.transform().SetPosition(position);
    object.transform().SetRotation(rotation);
    --building_;
    Trace& trace = runtime_.trace();
    if (trace.Wanted()) trace.Emit("spawn", {{"path", object.Path()}});
    // Before the scene is live, the copy simply waits among the roots for FinishBuild.
    if (live_ && building_ == 0) CreateBehaviours(object);
    return object;
}

void Scene::Destroy(Object& object, float delaySeconds) {
    if (delaySeconds > 0) {
        Ref<Object> ref(&object);
        // The delay runs on the scheduler's game clock and the call is owned by the object's life,
        // so it's dropped if the object goes first. When it fires it only files a normal request,
        // and the object is freed in ProcessDestroys.
        runtime_.scheduler().Invoke(object.life(), "Destroy", delaySeconds, [this, ref] {
            if (ref) Destroy(*ref, 0);
        });
        return;
    }
    // Repeated requests, including a delayed one that comes due after a direct one, queue the
    // object once.
    if (object.destroyRequested_) return;
    object.destroyRequested_ = true;
    pendingDestroys_.emplace_back(&object);
}

void Scene::ForEachObject(const std::function<void(Object&)>& fn) const {
    std::function<void(Object&)> walk = [&](Object& o) {
        fn(o);
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            walk(*o.Child(i));
    };
    for (std::size_t i = 0; i < roots_.size(); ++i)
        walk(*roots_[i]);
}

std::vector<Object*> Scene::FindByPathSuffix(std::string_view suffix) const {
    std::vector<Object*> found;
    ForEachObject([&](Object& o) {
        std::string path = o.Path();
        if (path.size() < suffix.size()) return;
        std::size_t at = path.size() - suffix.size();
        if (std::string_view(path).substr(at) != suffix) return;
        // For the path "Camp/Lamp", the suffix "Lamp" starts at 5 with '/' before it and matches,
        // while "amp" starts at 6 after an 'L' and doesn't.
        if (at == 0 || path[at - 1] == '/') found.push_back(&o);
    });
    return found;
}

void Scene::OnComponentAttached(Object& object, Component& component) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) return;
    // Listed even during a build, when creation has to wait.
    behaviours_.push_back(b);
    // Added at run time outside a build: created at once, as a spawned copy is.
    if (live_ && building_ == 0 && object.activeInHierarchy()) CreateBehaviours(object);
}

void Scene::OnActivated(Object& object) {
    if (!live_ || building_ > 0) return;
    for (auto& c : object.components_) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        if (!b) continue;
        // The flag is set before the call, so an OnCreate that leads back here isn't run again.
        // Later activations skip this and can only queue a start that is still owed.
        if (!b->created_) {
            b->created_ = true;
            b->OnCreate();
        }
        if (!b->started_ && !b->startQueued_ && b->IsActiveAndEnabled()) {
            b->startQueued_ = true;
            pendingStarts_.emplace_back(b);
        }
    }
}

void Scene::CreateBehaviours(Object& root) {
    // Every creation step of the subtree runs before anything else reacts to it.
    std::vector<Object*> active;
    // An inactive object cuts off its whole subtree; those behaviours are created when they are
    // activated.
    std::function<void(Object&)> collect = [&](Object& o) {
        if (!o.activeInHierarchy()) return;
        active.push_back(&o);
        for (std::size_t i = 0; i < o.ChildCount(); ++i)
            collect(*o.Child(i));
    };
    collect(root);
    for (Object* o : active)
        OnActivated(*o);
}

void Scene::FinishBuild() {
    live_ = true;
    // Copied because an OnCreate may spawn new roots and grow roots_. Such copies are created by
    // Spawn itself, as the scene is already live.
    std::vector<Object*> roots;
    for (auto& r : roots_)
        roots.push_back(r.get());
    for (Object* r : roots)
        CreateBehaviours(*r);
}

void Scene::RunStarts() {
    std::vector<Ref<Behaviour>> starting;
    // Swapped out first, so starts queued by an OnStart wait for the next RunStarts.
    starting.swap(pendingStarts_);
    for (auto& ref : starting) {
        Behaviour* b = ref.get();
        if (!b) continue;
        b->startQueued_ = false;
        if (b->started_ || !b->IsActiveAndEnabled()) continue; // queued again when it comes back
        b->started_ = true;
        b->OnStart();
    }
}

void Scene::StepPhysics(float gameSeconds) {
    // The size is read again on each pass, so a system first used during a step is itself stepped
    // in the same loop.
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i].second->StepPhysics(gameSeconds);
}

void Scene::StepAnimation(float gameSeconds) {
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i].second->StepAnimation(gameSeconds);
}

namespace {
bool Runs(const Behaviour* b) {
    return b && b->started() && b->IsActiveAndEnabled();
}
} // namespace

void Scene::RunUpdates() {
    // Behaviours added during the loop wait for their first frame; destroyed ones stay until frame end.
    const std::size_t count = behaviours_.size();
    // Indexed rather than iterated, because an OnUpdate can attach behaviours and reallocate the
    // list.
    for (std::size_t i = 0; i < count; ++i)
        if (Runs(behaviours_[i])) behaviours_[i]->OnUpdate();
}

void Scene::RunLateUpdates() {
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Runs(behaviours_[i])) behaviours_[i]->OnLateUpdate();
}

void Scene::MarkDying(Object& object) {
    object.dying_ = true;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        MarkDying(*object.Child(i));
}

void Scene::ProcessDestroys() {
    // An OnDestroy may request more destruction; the loop repeats until the queue is empty, so
    // those objects go in the same frame.
    while (!pendingDestroys_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroys_);
        std::vector<Object*> dying;
        for (auto& ref : batch) {
            Object* o = ref.get();
            // Skips objects already freed and those inside a subtree marked earlier in this pass.
            if (!o || o->dying_) continue;
            Trace& trace = runtime_.trace();
            if (trace.Wanted()) trace.Emit("destroy", {{"path", o->Path()}});
            MarkDying(*o);
            std::vector<Behaviour*> behaviours;
            o->GetComponentsInChildren(behaviours);
            for (Behaviour* b : behaviours)
                if (b->created_) b->OnDestroy();
            dying.push_back(o);
        }
        // Must come before the objects are freed, since the test reads each behaviour's object.
        std::erase_if(behaviours_, [](Behaviour* b) { return b->object().dying_; });
        for (Object* o : dying) {
            // Erasing the owning pointer from the parent's children, or from the roots, frees the
            // object with its subtree.
            auto& siblings = o->parent_ ? o->parent_->children_ : roots_;
            auto it = std::find_if(siblings.begin(), siblings.end(), [o](auto& p) { return p.get() == o; });
            if (it != siblings.end()) siblings.erase(it);
        }
    }
}

} // namespace gh
