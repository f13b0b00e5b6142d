#include "frontend/ReplayActions.h"

#include <string>

#include "frontend/Trendids.h"
#include "platform/core/Trace.h"
#include "platform/engine/Engine.h"
#include "platform/services/Phone.h"

std::optional<KeptReplay> ReplayActions::LastBout() const {
    ReplayTheatre* theatre = ReplayTheatre::Current();
    if (!theatre) return std::nullopt;
    std::vector<KeptReplay> kept = theatre->Kept();
    if (kept.empty()) return std::nullopt;
    return std::move(kept.front());
}

void ReplayActions::OnActivationChanged(bool activeInHierarchy) {
    // What was said about the last share belongs to that showing of the panel.
    Say("");
    if (activeInHierarchy) Refresh();
}

void ReplayActions::Refresh() {
    const bool kept = LastBout().has_value();
    if (watchButton) watchButton->SetInteractable(kept);
    if (shareButton) shareButton->SetInteractable(kept);
}

void ReplayActions::Say(std::string text) {
    if (note) note->SetText(std::move(text));
}

void ReplayActions::watchReplay() {
    ReplayTheatre* theatre = ReplayTheatre::Current();
    const std::optional<KeptReplay> bout = LastBout();
    if (!theatre || !bout || theatre->watching()) return;
    // The panel stays up behind the replay, untouched; when it ends the player is back on it.
    gh::Ref<ReplayActions> self = this;
    const gh::Status started = theatre->Watch(*bout, [self](WatchEnd end) {
        if (!self) return;
        if (end == WatchEnd::Failed) self->Say("The replay could not be played to its end.");
        self->Refresh();
    });
    if (!started) {
        gh::Log("Watch replay: " + started.reason());
        Say("This replay cannot be played.");
        Refresh();
    }
}

void ReplayActions::shareReplay() {
    const std::optional<KeptReplay> bout = LastBout();
    if (!bout) return;
    const std::string subject =
        std::string(Trendids::GAME_FULLNAME) + " replay: " + bout->fighter + " vs " + bout->opponent;
    const std::string text = "Watch my bout again in " + std::string(Trendids::GAME_FULLNAME) + ".";
    const gh::Status shared = engine().phone().ShareFile(bout->path, subject, text);
    if (!shared) {
        Say("The replay could not be shared.");
        return;
    }
    // The phone offers its share sheet; a desktop has none, so the player is told where the file is.
    if (!engine().phone().IsAndroid())
        Say("The replay's file, its path now on the clipboard:\n" + bout->path);
}
