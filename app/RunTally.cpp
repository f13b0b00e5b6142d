/*
 * Folds the trace into the counts the autoplayer reads and the closing report prints. Observe is a
 * small state machine whose branches depend on what came before: the scene decides whether panels
 * count, a fight banner opens a bout that later events release, time out or settle, and a cleared
 * panel decides how the next arena is counted. Events therefore have to arrive in trace order.
 */
#include "app/RunTally.h"

#include <algorithm>
#include <cstdio>

#include "app/Commands.h"
#include "common/GameNames.h"

namespace {

const std::string* Text(const gh::TraceEvent& ev, std::string_view key) {
    const gh::TraceValue* v = ev.Find(key);
    return v ? std::get_if<std::string>(v) : nullptr;
}

// A missing or non-boolean "on" counts as off.
bool On(const gh::TraceEvent& ev) {
    const gh::TraceValue* v = ev.Find("on");
    const bool* on = v ? std::get_if<bool>(v) : nullptr;
    return on && *on;
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

} // namespace

void RunTally::Observe(const gh::TraceEvent& ev) {
    const std::string* path = Text(ev, "path");
    if (ev.kind == "scene") {
        if (const std::string* name = Text(ev, "name")) scene_ = *name;
        if (scene_ == SceneNames::Battle) {
            // Entering the battle restarts the stage count of the visit, while bouts_ and the
            // cleared and skipped totals run on.
            battleSeen_ = true;
            stageInVisit_ = 0;
            clearedSinceArena_ = false;
        }
        // The selection scene also comes up before a battle, so it counts as a return only once
        // battleSeen_ is set.
        if (scene_ == SceneNames::CharacterSelection && battleSeen_) backOnSelection_ = true;
    } else if (ev.kind == "trigger" && path && PathNames(*path, ObjectNames::banner)) {
        const std::string* name = Text(ev, "name");
        if (!name) return;
        if (*name == BannerNames::ShowFight) {
            // The bout is stamped with the stage of this moment, so it stays with that stage when
            // stageInVisit_ moves on.
            bouts_.push_back({.stage = stageInVisit_});
        } else if ((*name == BannerNames::ShowWin || *name == BannerNames::ShowLoose) && !bouts_.empty() &&
                   !bouts_.back().over) {
            // Once over is set, a further win or lose banner cannot change the result before the
            // next fight banner opens a new bout.
            bouts_.back().over = true;
            bouts_.back().won = *name == BannerNames::ShowWin;
        }
    } else if (ev.kind == "press" && path) {
        // The instruction panel's OK lets play go, and so does leaving the pause panel over it.
        if ((PathNames(*path, ObjectNames::Path({ObjectNames::instructionPannel, ObjectNames::StartOk})) ||
             PathNames(*path, ObjectNames::Path({ObjectNames::pausePannel, ObjectNames::resume}))) &&
            !bouts_.empty() && !bouts_.back().over)
            bouts_.back().released = true;
    } else if (ev.kind == "text" && path) {
        const std::string* text = Text(ev, "text");
        if (!text) return;
        // Only marks the latest bout; who won still comes from the banner.
        if (PathNames(*path, ObjectNames::timerText) && *text == "0" && !bouts_.empty())
            bouts_.back().timedOut = true;
        // An empty text is passed over, so clearing the label does not lose the name.
        if (PathNames(*path, ObjectNames::Player1Text) && !text->empty()) fighterName_ = *text;
    } else if (ev.kind == "active" && path && On(ev) && scene_ == SceneNames::Battle) {
        // Remembered rather than counted here: the stage is counted when the next arena comes up,
        // which also tells a cleared stage from a skipped one.
        if (PathNames(*path, ObjectNames::successPannel)) clearedSinceArena_ = true;
        // The champion's panel: the run's last stage is cleared, and no arena follows it.
        if (PathNames(*path, ObjectNames::championPannel)) {
            ++stagesCleared_;
            ++stageInVisit_;
        }
        // A new arena coming up is the next stage: cleared if the stage-cleared panel came first.
        if (path->starts_with("Stages[") && path->find('/') == std::string::npos) {
            // The path has no '/', so "Stages[1]" counts but an object below it does not;
            // otherwise one arena could count several times. The conditional picks which of the
            // two counters is raised.
            ++(clearedSinceArena_ ? stagesCleared_ : stagesSkipped_);
            clearedSinceArena_ = false;
            ++stageInVisit_;
        }
    } else if (ev.kind == "adshow") {
        const std::string* role = Text(ev, "role");
        // An advert without a role, or with a name that is not a known role, is left out of the
        // counts.
        if (auto r = role ? gh::AdRoleFromName(*role) : std::nullopt)
            ++adverts_[static_cast<std::size_t>(*r)];
    }
}

int RunTally::boutsOverOnStage() const {
    return static_cast<int>(std::count_if(bouts_.begin(), bouts_.end(), [&](const Bout& b) {
        return b.released && b.over && b.stage == stageInVisit_;
    }));
}

int RunTally::Bouts(bool won, bool timedOut) const {
    return static_cast<int>(std::count_if(bouts_.begin(), bouts_.end(), [&](const Bout& b) {
        // Without timedOut the timer is not looked at, so the totals include the bouts settled on
        // time: five wins, one of them by the timer, print as "won 5 (1 on time)".
        return b.released && b.over && b.won == won && (!timedOut || b.timedOut);
    }));
}

std::string RunTally::Report(std::string_view status, int character, double gameSeconds,
                             double unscaledSeconds, double wallSeconds) const {
    std::string out = "autoplay: ";
    out.append(status).append("\n");
    out.append("character: ").append(std::to_string(character));
    if (!fighterName_.empty()) out.append(" ").append(fighterName_);
    out.append("\nstages: cleared ").append(std::to_string(stagesCleared_));
    out.append(", skipped ").append(std::to_string(stagesSkipped_));
    out.append("\nbouts: won ").append(std::to_string(Bouts(true)));
    out.append(" (").append(std::to_string(Bouts(true, true))).append(" on time)");
    out.append(", lost ").append(std::to_string(Bouts(false)));
    out.append(" (").append(std::to_string(Bouts(false, true))).append(" on time)");
    out.append("\nadverts:");
    for (int i = 0; i < gh::kAdRoleCount; ++i) {
        // The index is cast straight to a role, so the roles have to be numbered from 0 without
        // gaps, as the adverts_ array needs too.
        out.append(i == 0 ? " " : ", ").append(gh::AdRoleName(static_cast<gh::AdRole>(i)));
        out.append(" ").append(std::to_string(adverts_[static_cast<std::size_t>(i)]));
    }
    out.append("\ngame time: ").append(Fixed(gameSeconds, 1)).append(" s (");
    out.append(Fixed(unscaledSeconds, 1)).append(" s unscaled)");
    out.append("\nwall time: ").append(Fixed(wallSeconds, 2)).append(" s");
    // The speed is unscaled time over wall time: 600 s played in 12 s prints "(50x)". It is left
    // out when the wall time is zero, which would divide by zero.
    if (wallSeconds > 0) out.append(" (").append(Fixed(unscaledSeconds / wallSeconds, 0)).append("x)");
    out.append("\n");
    return out;
}
