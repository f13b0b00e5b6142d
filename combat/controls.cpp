/*
 * Copies the touch controls into the rig's animation parameters each frame. It only raises the
 * flags; the state hook ss lowers them as states end.
 */
#include "combat/controls.h"

#include "common/GameNames.h"
#include "platform/animation/Animation.h"
#include "platform/core/Input.h"

namespace {
constexpr float kMoveThreshold = 0.9f;
} // namespace

void controls::OnUpdate() {
    auto* animator = GetComponent<gh::Animator>();
    if (!animator) return;
    const gh::TouchControls& touch = input().touch;
    if (touch.ButtonPressed(Controls::Fire1)) animator->SetBool(RigParams::a, true);
    if (touch.ButtonPressed(Controls::Jump)) animator->SetBool(RigParams::b, true);
    float horizontal = touch.Axis(Controls::Horizontal);
    // Either direction counts: 0.95 and -0.95 pass, 0.9 itself does not. Below that movevalue
    // keeps its last value.
    if (horizontal > kMoveThreshold || horizontal < -kMoveThreshold) {
        animator->SetFloat(RigParams::movevalue, touch.Axis(Controls::Horizontal));
        animator->SetBool(RigParams::move, true);
    }
}
