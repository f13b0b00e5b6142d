// Behaviours: components with the engine's moments.
//
//   OnCreate       - once, when the object is first active in a loaded scene (or at once when
//                    spawned); within a loaded scene every OnCreate runs before any OnStart
//   OnStart        - once, at the start of the first frame on which it is active and enabled
//   OnUpdate       - every frame while active and enabled
//   OnLateUpdate   - every frame, after all other per-frame work (the camera)
//   OnTriggerEnter / OnCollisionEnter - physics contacts of colliders on this object
//   OnMessage      - a call by name (animation events)
//   OnDestroy      - when its object's destruction takes effect
//
// Re-activating an object runs neither OnCreate nor OnStart again.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace gh {

class Collider;
class Clock;
class Input;
class Random;

class Behaviour : public Component {
  public:
    virtual void OnCreate() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnMessage(std::string_view /*name*/, const MessageArg& /*arg*/) {}
    virtual void OnDestroy() {}

    bool created() const { return created_; }
    bool started() const { return started_; }

  protected:
    /// Starts a routine owned by this behaviour; its first step runs at once.
    void StartRoutine(Routine routine);
    /// Calls `fn` after `delaySeconds` of game time, unless this behaviour is destroyed first.
    void Invoke(std::string name, float delaySeconds, std::function<void()> fn);

    Clock& time() const;
    Input& input() const;
    Random& random() const;

  private:
    friend class Scene;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
};

} // namespace gh
