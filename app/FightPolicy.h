// The autoplayer's fighting: from what the screen shows of a bout (where the two fighters
// stand along the arena, the pose each one is in, the health bars, bolts in flight) to what a
// thumb does on the touch controls for the next frame (the stick, and one button at a time).
//
//   BoutPlan      - how a bout is meant to end: a knock-out either way, or on the timer
//   FightView     - one frame of a bout as seen on screen
//   FightControls - the stick and the button to hold for the next frame
//   FightPolicy   - the decisions, with the little a player keeps in mind between frames
//                   (when a threat was first seen, a tap under way, when the last bolt flew)
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/Random.h"

enum class BoutPlan {
    Win,   // fight: close in, wait behind the guard within the opponent's reach, bolts from afar
           // when the meter is full, and quick cuts while the opponent rests after its double slash
    Yield, // walk in and take the blows: lost by knock-out
    Stall, // guard to the end: lost on the timer (the player loses a tie)
    Edge,  // fight until ahead on health, then guard to the end: won on the timer
    Loop,  // one fixed loop and nothing else: walk in, slash, slash, special, again; never guard
};

struct FightView {
    /// The player's own clock: unscaled seconds (reactions are a person's, not the game's).
    double now = 0;
    /// Positions along the arena's length; the player starts on the lower side.
    float playerX = 0;
    float opponentX = 0;
    /// Pose names as the fighters' animation shows them ("Idle", "swordHorizontalSlash", ...).
    std::string_view playerPose;
    std::string_view opponentPose;
    /// How far into its pose the player's fighter is: 0 at the start, 1 at the end of one pass.
    float playerPoseTime = 0;
    /// The health bars, 0..1.
    float playerHealth = 1;
    float opponentHealth = 1;
    /// Distance from the player to the nearest bolt flying toward it, if any.
    std::optional<float> incomingBolt;
    /// The player's special meter is full: a bolt can be thrown.
    bool boltReady = true;
};

struct FightControls {
    /// The stick's horizontal axis, -1..1 (forward is toward the opponent).
    float horizontal = 0;
    /// The touch button to hold ("Slash", "Defend", "Kick", "Launcher"), empty for none.
    std::string_view button;
};

class FightPolicy {
  public:
    explicit FightPolicy(std::uint64_t seed) : random_(seed) {}

    /// The controls for the next frame; call once a frame while a bout can be fought.
    FightControls Decide(const FightView& view, BoutPlan plan);
    /// Forgets the bout (taps under way, threats seen): call when a bout has ended.
    void Reset();

  private:
    FightControls Fight(const FightView& view);
    FightControls Loop(const FightView& view);
    /// The follow-up slash of a double slash, once per swing; nullopt outside that moment.
    std::optional<FightControls> FollowUp(const FightView& view);
    FightControls Guard();
    bool Threatened(const FightView& view);
    /// Notes the end of the opponent's double slash, after which it rests: a time for quick cuts.
    void WatchForTheDoubleSlash(const FightView& view);
    /// Starts a tap of `button` unless one is under way; returns the button held this frame.
    std::string_view Tap(std::string_view button);
    std::string_view ContinueTap();

    gh::Random random_;
    std::string_view tapButton_;
    int tapFrames_ = 0; // > 0 while held, < 0 while released between taps
    std::optional<double> threatSince_;
    double reaction_ = 0; // how long this threat takes to be seen and answered
    double guardUntil_ = 0;
    double boltReadyAt_ = 0;
    bool followedUp_ = false;
    bool loopSlashed_ = false; // the loop's double slash is done, its special comes next
    bool doubleSlashSeen_ = false;
    double punishUntil_ = 0;
};
