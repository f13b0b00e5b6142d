/*
 * Forwards a behaviour's requests to the current engine's services; routines and delayed calls go
 * to the scheduler with life(), so it knows which behaviour they belong to.
 */
#include "platform/Behaviour.h"

#include "platform/Engine.h"

namespace gh {

void Behaviour::StartRoutine(Routine routine) {
    engine().scheduler().Start(std::move(routine), life());
}

void Behaviour::Invoke(std::string name, float delaySeconds, std::function<void()> fn) {
    engine().scheduler().Invoke(life(), std::move(name), delaySeconds, std::move(fn));
}

Clock& Behaviour::time() const {
    return engine().time();
}
Input& Behaviour::input() const {
    return engine().input();
}
Random& Behaviour::random() const {
    return engine().random();
}

} // namespace gh
