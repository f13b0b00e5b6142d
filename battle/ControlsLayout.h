// The on-screen stick and buttons as the player has set them up (their size, opacity and hand,
// from PlayerSettings), pinned to the bottom corners of whatever screen the game runs on and kept
// clear of the band where the fighters stand as each bout starts. Every arena frames its fighters
// inside that one band, so the controls keep their size from arena to arena: under the thumb they
// never grow or shrink with the shot. Where the authored arrangement of the buttons would reach into
// the band (a narrow screen, a large size), a flatter one that fits below the fighters takes its place
// before anything is drawn smaller.
#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

class ControlsLayout : public gh::Behaviour {
  public:
    /// The two groups as authored for a right-handed player at 100 %: the stick's pinned to the
    /// bottom-left corner, the buttons' to the bottom-right, each with its children inside it.
    gh::Ref<gh::Object> stickGroup;
    gh::Ref<gh::Object> buttonGroup;

    /// Another way to arrange the buttons: the group's size and each child's position in it, in the
    /// children's order (reference pixels at 100 %, from the group's anchor as authored).
    struct Arrangement {
        gh::Vec2 size;
        std::vector<gh::Vec2> positions;
    };
    /// Tried after the authored arrangement; the one that lets the buttons be largest wins, the
    /// earlier on a tie.
    std::vector<Arrangement> buttonArrangements;

    /// The band the fighters stand in as a bout starts, in reference pixels: within `halfWidth` of
    /// the screen's middle on either side, from the top down to `bottom`. Every arena's framing keeps
    /// them inside it.
    struct KeepClear {
        float halfWidth;
        float bottom;
    };
    static constexpr KeepClear kFightersBand{360, 464};
    /// The share of its authored size a group laid out as `group` is drawn at on a screen of
    /// `referenceWidth` x `referenceHeight` reference pixels, for the size asked for (1 = 100 %).
    static float GroupScale(const gh::UILayout& group, float referenceWidth, float referenceHeight,
                            float asked);

    void OnCreate() override;
    void OnUpdate() override;

  private:
    struct Piece {
        gh::Ref<gh::Object> object;
        bool root = false; // the group itself: its margins to the corner stay as they are
        int child = -1;    // its place among the group's children, for one of them
        gh::UILayout layout;
        bool hasLayout = false;
        float imageAlpha = 1;
        float textAlpha = 1;
        float fontSize = 0;
        float stickRadius = 0;
    };
    void Collect(gh::Object& object, bool root, int child, std::vector<Piece>& out);
    void LayOut(std::vector<Piece>& group, float scale, bool mirrored, float opacity,
                const Arrangement* arrangement);
    void Apply();

    std::vector<Piece> stickPieces_;
    std::vector<Piece> buttonPieces_;
};
