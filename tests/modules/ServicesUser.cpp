// Compiled by the module-boundary tests: against a target that links the services module this
// builds; against the renderer, which draws lists and sees no service, it must not.
#include "platform/services/Adverts.h"

int ServicesUserProbe() {
    return sizeof(gh::AdvertService) > 0 ? 1 : 0;
}
