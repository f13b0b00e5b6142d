/*
 * Forwards a behaviour's delayed work and per-frame queries to the runtime, which it finds through
 * its object's scene, so none of these calls work before the behaviour is attached.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Runtime.h"

namespace gh {

void Behaviour::StartRoutine(Routine routine) {
    runtime().scheduler().Start(std::move(routine), life());
}

void Behaviour::Invoke(std::string name, float delaySeconds, std::function<void()> fn) {
    runtime().scheduler().Invoke(life(), std::move(name), delaySeconds, std::move(fn));
}

Clock& Behaviour::time() const {
    return runtime().time();
}
Input& Behaviour::input() const {
    return runtime().input();
}
Random& Behaviour::random() const {
    return runtime().random();
}

} // namespace gh
