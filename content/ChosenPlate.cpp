/*
 * Each update shows the plate whose index equals Manager::CharacterIndex and hides the others; an
 * index matching none hides all.
 */
#include "content/ChosenPlate.h"

#include "frontend/Manager.h"

void ChosenPlate::OnUpdate() {
    for (std::size_t i = 0; i < plates.size(); ++i)
        if (plates[i]) plates[i]->SetActive(static_cast<int>(i) == Manager::CharacterIndex);
}
