#include "app/FightPolicy.h"

#include "common/GameNames.h"
namespace {

// Distances along the arena, in world units, between the two fighters' positions.
constexpr float kStrikeGap = 4.0f; // close enough for the blade
constexpr float kThreatGap = 6.5f; // an opponent's swing from farther away cannot land
constexpr float kBoltRange = 7.5f; // farther than this, a bolt is worth more than walking in
constexpr float kBoltGuard = 5.0f; // an incoming bolt this close is blocked
// Seconds of the player's own clock.
constexpr double kReaction = 0.12;       // from seeing a swing start to raising the guard, at best
constexpr double kReactionSpread = 0.05; // and up to this much later
constexpr double kGuardLinger = 0.3;     // the guard stays up a moment after the threat is gone
constexpr double kBoltCooldown = 3.0;
// After its double slash the opponent stands resting (4 game seconds, under 3 of the player's
// own at the fight's pace): the moment for quick cuts rather than the slower launcher.
constexpr double kPunishWindow = 2.4;
// The follow-up slash is pressed this far into the first one (it joins at the half).
constexpr float kFollowUpAt = 0.3f;
// A tap holds a button this many frames, then lets go at least as long before the next.
constexpr int kTapFrames = 3;
constexpr int kTapGapFrames = 3;

bool IsStrike(std::string_view pose) {
    return pose == FighterPoses::swordHorizontalSlash || pose == FighterPoses::swordVerticalSlash ||
           pose == FighterPoses::Launcher || pose == FighterPoses::Kick;
}

/// Poses in which the player's fighter cannot start anything new.
bool IsBusy(std::string_view pose) {
    return IsStrike(pose) || pose == FighterPoses::Special || pose == FighterPoses::Hurt ||
           pose == FighterPoses::Launched || pose == FighterPoses::Intro;
}

} // namespace

void FightPolicy::Reset() {
    tapButton_ = {};
    tapFrames_ = 0;
    threatSince_.reset();
    guardUntil_ = 0;
    followedUp_ = false;
    loopSlashed_ = false;
    doubleSlashSeen_ = false;
    punishUntil_ = 0;
}

std::string_view FightPolicy::ContinueTap() {
    if (tapFrames_ > 0) {
        if (--tapFrames_ == 0) tapFrames_ = -kTapGapFrames;
        return tapButton_;
    }
    if (tapFrames_ < 0) ++tapFrames_;
    return {};
}

std::string_view FightPolicy::Tap(std::string_view button) {
    if (tapFrames_ == 0) {
        tapButton_ = button;
        tapFrames_ = kTapFrames;
    }
    return ContinueTap();
}

bool FightPolicy::Threatened(const FightView& view) {
    const float gap = view.opponentX - view.playerX;
    const bool seen = (IsStrike(view.opponentPose) && gap < kThreatGap) ||
                      (view.incomingBolt && *view.incomingBolt < kBoltGuard);
    if (!seen) {
        threatSince_.reset();
    } else {
        if (!threatSince_) {
            threatSince_ = view.now;
            reaction_ = kReaction + random_.Range(0, 1) * kReactionSpread;
        }
        if (view.now - *threatSince_ >= reaction_) guardUntil_ = view.now + kGuardLinger;
    }
    return view.now < guardUntil_;
}

FightControls FightPolicy::Guard() {
    // The thumb leaves any tap for the guard button; the next tap starts afresh.
    tapFrames_ = 0;
    return {0, Controls::Defend};
}

std::optional<FightControls> FightPolicy::FollowUp(const FightView& view) {
    if (view.playerPose != FighterPoses::swordHorizontalSlash || view.playerPoseTime < kFollowUpAt ||
        followedUp_ || tapFrames_ != 0)
        return std::nullopt;
    followedUp_ = true;
    return FightControls{0, Tap(Controls::Slash)};
}

FightControls FightPolicy::Fight(const FightView& view) {
    const float gap = view.opponentX - view.playerX;
    if (IsBusy(view.playerPose)) {
        if (auto followUp = FollowUp(view)) return *followUp;
        return {0, ContinueTap()};
    }
    followedUp_ = false;
    // Pushed past each other: the blade faces away, so walk back to get in front again.
    if (gap < 0) return {-1, ContinueTap()};
    if (tapFrames_ != 0) return {gap > kStrikeGap ? 1.0f : 0.0f, ContinueTap()};
    if (gap > kBoltRange && view.boltReady && view.now >= boltReadyAt_) {
        boltReadyAt_ = view.now + kBoltCooldown;
        return {0, Tap(Controls::Kick)};
    }
    if (gap > kStrikeGap) return {1, {}};
    // Within its reach the opponent strikes first and swings through a trade late in the run:
    // wait behind the guard for its rest after the double slash, then cut.
    if (view.now < punishUntil_) return {0, Tap(Controls::Slash)};
    return Guard();
}

FightControls FightPolicy::Loop(const FightView& view) {
    const float gap = view.opponentX - view.playerX;
    if (IsBusy(view.playerPose)) {
        if (auto followUp = FollowUp(view)) {
            loopSlashed_ = true;
            return *followUp;
        }
        return {0, ContinueTap()};
    }
    followedUp_ = false;
    if (tapFrames_ != 0) return {0, ContinueTap()};
    if (loopSlashed_) {
        loopSlashed_ = false;
        return {0, Tap(Controls::Kick)};
    }
    if (gap > kStrikeGap) return {1, {}};
    return {0, Tap(Controls::Slash)};
}

void FightPolicy::WatchForTheDoubleSlash(const FightView& view) {
    if (view.opponentPose == FighterPoses::swordVerticalSlash) {
        doubleSlashSeen_ = true;
    } else if (doubleSlashSeen_) {
        doubleSlashSeen_ = false;
        punishUntil_ = view.now + kPunishWindow;
    }
}

FightControls FightPolicy::Decide(const FightView& view, BoutPlan plan) {
    WatchForTheDoubleSlash(view);
    const bool threatened = Threatened(view);
    switch (plan) {
    case BoutPlan::Win:
        return threatened ? Guard() : Fight(view);
    case BoutPlan::Yield:
        tapFrames_ = 0;
        return {view.opponentX - view.playerX > kStrikeGap ? 1.0f : 0.0f, {}};
    case BoutPlan::Stall:
        return Guard();
    case BoutPlan::Edge:
        return threatened || view.playerHealth > view.opponentHealth ? Guard() : Fight(view);
    case BoutPlan::Loop:
        return Loop(view);
    }
    return {};
}
