// Compiled by the module-boundary tests: against a target that links the physics module this
// builds; against one that does not link it (the core alone, the renderer) it must not.
#include "platform/physics/Physics.h"

int PhysicsUserProbe() {
    return sizeof(gh::PhysicsWorld) > 0 ? 1 : 0;
}
