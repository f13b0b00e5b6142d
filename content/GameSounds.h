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
/// The fight's music on stage `stage` (0 to 3): each arena has a tune of its own.
gh::ClipPtr BattleMusic(int stage);
/// The front end's music: the logo, the menu, the selection and the loading screen.
gh::ClipPtr MenuMusic();
/// A button of any screen pressed.
gh::ClipPtr Press();
/// The banner's musical cues beside its voice, and the champion's fanfare.
gh::ClipPtr StingFight();
gh::ClipPtr StingWin();
gh::ClipPtr StingLose();
gh::ClipPtr StingChampion();

/// One preparation step per front-end sound, for the front end's scenes.
std::vector<gh::SceneManager::PrepareStep> FrontEndPreparation();

/// One preparation step per sound of a fight (blows, voices, stings), the front end's tune included
/// (it plays on behind a fight's first panel).
std::vector<gh::SceneManager::PrepareStep> FightEffectsPreparation();

/// The fight's sounds and every arena's tune, for a background load of the battle scene.
std::vector<gh::SceneManager::PrepareStep> BattlePreparation();

} // namespace sounds
