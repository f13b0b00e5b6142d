// Every sound of the game, synthesised once per process and shared (ClipCache).
#pragma once

#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/SceneManager.h"

namespace sounds {

gh::ClipPtr Slash();
gh::ClipPtr HeavySlash();
gh::ClipPtr Kick();
gh::ClipPtr Special();
gh::ClipPtr Hurt();
gh::ClipPtr Block();
gh::ClipPtr Jump();
gh::ClipPtr Fall();
gh::ClipPtr Click();
gh::ClipPtr VoiceFight();
gh::ClipPtr VoiceYouWin();
gh::ClipPtr VoiceYouLose();
gh::ClipPtr BattleMusic();

/// One preparation step per battle sound, for a background load of the battle scene.
std::vector<gh::SceneManager::PrepareStep> BattlePreparation();

} // namespace sounds
