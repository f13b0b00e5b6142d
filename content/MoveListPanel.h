// The move list: every move with its keyboard, on-screen and gamepad input, as MoveList gives
// them for the game's control map. Opened from the battle's pause panel and from the practice
// yard, over what stands behind it; closed by its Done, which Back (Escape) presses too. It leaves
// the time scale alone, so a fight paused behind it stays frozen.
#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Scene.h"

class MoveListPanel : public gh::Behaviour {
  public:
    gh::Ref<gh::Object> movesPanel;

    void OpenMoves();
    void CloseMoves();
    bool IsOpen() const { return movesPanel && movesPanel->activeSelf(); }
};

/// The move list on a canvas of its own at `order`, hidden.
MoveListPanel& BuildMoveListPanel(gh::Scene& scene, int order);
