/*
 * Keys and buttons both change the theatre's own pause and speed, and Show reads that state back
 * into the labels, so the two routes cannot disagree. The theatre calls the static
 * FollowShownFrame, which reaches the banner through onShow, set by each banner as it is created.
 * DressTheatre must have run on a theatre before its frames can drive the keys.
 */
#include "frontend/ReplayBanner.h"

#include "common/Stages.h"
#include "platform/core/Input.h"

namespace {
ReplayTheatre* Theatre() {
    return ReplayTheatre::Current();
}

bool AnyPressed(const gh::Input& input, std::initializer_list<int> keys) {
    for (int key : keys)
        if (input.keyboard.Pressed(key)) return true;
    return false;
}

constexpr int kTab = 9;
} // namespace

std::string ReplayBanner::MatchLine(const KeptReplay& replay) {
    std::string line = replay.fighter + " vs " + replay.opponent;
    // The stage number indexes kStages, so it is checked first; a replay with an unknown stage
    // gets a line without a stage name.
    if (IsStage(replay.stage))
        line += std::string(" \u00b7 ") + kStages[static_cast<std::size_t>(replay.stage)].name;
    line += " \u00b7 bout " + std::to_string(replay.bout);
    return line;
}

void ReplayBanner::OnCreate() {
    onShow = this;
}

void ReplayBanner::OnUpdate() {
    Show();
}

void ReplayBanner::DressTheatre(ReplayTheatre& theatre, std::function<void(gh::Scene&)> decorate) {
    theatre.SetDecorator(std::move(decorate));
    theatre.SetEachShownFrame(&ReplayBanner::FollowShownFrame);
}

void ReplayBanner::FollowShownFrame() {
    ReplayTheatre* theatre = Theatre();
    const gh::Input* live = theatre ? theatre->liveInput() : nullptr;
    if (!live) return;
    // Leaving comes first and returns, so a pause or speed key pressed in the same frame is
    // ignored.
    if (AnyPressed(*live, {gh::KeyCode::Escape})) {
        theatre->Leave();
        return;
    }
    // Space and P pressed in one frame give a single true, so they toggle once instead of
    // cancelling out.
    if (AnyPressed(*live, {gh::KeyCode::Space, gh::KeyCode::Letter('p')}))
        theatre->SetPaused(!theatre->paused());
    if (AnyPressed(*live, {gh::KeyCode::Letter('2'), kTab})) theatre->SetSpeed(theatre->speed() == 2 ? 1 : 2);
    if (onShow) onShow->Show();
}

void ReplayBanner::TogglePause() {
    if (ReplayTheatre* theatre = Theatre()) theatre->SetPaused(!theatre->paused());
    Show();
}

void ReplayBanner::ToggleSpeed() {
    if (ReplayTheatre* theatre = Theatre()) theatre->SetSpeed(theatre->speed() == 2 ? 1 : 2);
    Show();
}

void ReplayBanner::LeaveReplay() {
    if (ReplayTheatre* theatre = Theatre()) theatre->Leave();
}

void ReplayBanner::Show() {
    ReplayTheatre* theatre = Theatre();
    if (theatre && matchText)
        if (const auto replay = theatre->current()) matchText->SetText(MatchLine(*replay));
    const bool paused = theatre && theatre->paused();
    const bool fast = theatre && theatre->speed() == 2;
    // Paused wins over fast here; the speed label below still tells that a paused replay is at
    // twice the speed.
    if (title) title->SetText(paused ? "REPLAY \u00b7 PAUSED" : fast ? "REPLAY \u00b7 2\u00d7" : "REPLAY");
    if (pauseLabel) pauseLabel->SetText(paused ? "Play" : "Pause");
    if (speedLabel) speedLabel->SetText(fast ? "Speed 2\u00d7" : "Speed 1\u00d7");
}
