// The on-screen stick and buttons as the player has set them up (their size, opacity and hand,
// from PlayerSettings), pinned to the bottom corners of whatever screen the game runs on and kept
// clear of the spots where the fighters stand as each bout starts: a group that would reach over
// them at the size asked for is drawn smaller, as large as fits beside the fighters or below them.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class BattleFields;

namespace gh {
class Camera;
}

class ControlsLayout : public gh::Behaviour {
  public:
    /// The two groups as authored for a right-handed player at 100 %: the stick's pinned to the
    /// bottom-left corner, the buttons' to the bottom-right, each with its children inside it.
    gh::Ref<gh::Object> stickGroup;
    gh::Ref<gh::Object> buttonGroup;
    /// The bout's fighters, and the camera that frames them.
    gh::Ref<BattleFields> battle;
    gh::Ref<gh::Camera> camera;
    /// The room a fighter takes around its position (world units): either side, and upward, with
    /// its raised blade and its shadow.
    float fighterHalfWidth = 1.4f;
    float fighterHeight = 4.8f;

    /// The band the fighters stand in, in reference pixels: within `halfWidth` of the screen's
    /// middle on either side, from the top down to `bottom`.
    struct KeepClear {
        float halfWidth = 400;
        float bottom = 540;
    };
    const KeepClear& keepClear() const { return keepClear_; }
    /// The share of its authored size a group laid out as `group` is drawn at on a screen of
    /// `referenceWidth` x `referenceHeight` reference pixels, for the size asked for (1 = 100 %).
    float GroupScale(const gh::UILayout& group, float referenceWidth, float referenceHeight,
                     float asked) const;

    void OnCreate() override;
    void OnUpdate() override;

  private:
    struct Piece {
        gh::Ref<gh::Object> object;
        bool root = false; // the group itself: its margins to the corner stay as they are
        gh::UILayout layout;
        bool hasLayout = false;
        float imageAlpha = 1;
        float textAlpha = 1;
        float fontSize = 0;
        float stickRadius = 0;
    };
    void Collect(gh::Object& object, bool root, std::vector<Piece>& out);
    void LayOut(std::vector<Piece>& group, float scale, bool mirrored, float opacity);
    /// Where the fighters stand now, through the camera; false when either is missing.
    bool MeasureFighters(KeepClear& out) const;
    void Apply();

    std::vector<Piece> stickPieces_;
    std::vector<Piece> buttonPieces_;
    KeepClear keepClear_;
    // The bout the band was measured for (its player's copy): the controls move only between bouts.
    const gh::Object* measuredFor_ = nullptr;
};
