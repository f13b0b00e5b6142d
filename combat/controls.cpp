#include "combat/controls.h"

#include "platform/animation/Animation.h"
#include "platform/core/Input.h"

namespace {
constexpr float kMoveThreshold = 0.9f;
} // namespace

void controls::OnUpdate() {
    auto* animator = GetComponent<gh::Animator>();
    if (!animator) return;
    const gh::TouchControls& touch = input().touch;
    if (touch.ButtonPressed("Fire1")) animator->SetBool("a", true);
    if (touch.ButtonPressed("Jump")) animator->SetBool("b", true);
    float horizontal = touch.Axis("Horizontal");
    if (horizontal > kMoveThreshold || horizontal < -kMoveThreshold) {
        animator->SetFloat("movevalue", touch.Axis("Horizontal"));
        animator->SetBool("move", true);
    }
}
