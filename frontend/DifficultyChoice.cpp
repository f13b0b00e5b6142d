/*
 * Each press stores the next difficulty through PlayerSettings and then rewrites the label from
 * the stored value.
 */
#include "frontend/DifficultyChoice.h"

#include <string>

#include "frontend/PlayerSettings.h"

void DifficultyChoice::OnCreate() {
    Show();
}

void DifficultyChoice::NextDifficulty() {
    // From Hard, (2 + 1) % 3 is 0, which is Easy.
    const int next = (static_cast<int>(PlayerSettings::CurrentDifficulty()) + 1) % kDifficultyCount;
    PlayerSettings::Set(engine(), PlayerSettings::Difficulty, next);
    Show();
}

void DifficultyChoice::Show() {
    if (label)
        label->SetText("Difficulty: " + std::string(DifficultyName(PlayerSettings::CurrentDifficulty())));
}
