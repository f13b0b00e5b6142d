/*
 * Does nothing unless both references are set; rotation stays as it was.
 */
#include "combat/Teleportation.h"

void Teleportation::OnTriggerEnter(gh::Collider&) {
    if (posion && tagobj) posion->transform().SetPosition(tagobj->transform().position());
}
