#include "frontend/ReplayActions.h"

#include "frontend/Trendids.h"
#include "platform/engine/Engine.h"
#include "platform/services/Phone.h"

std::optional<KeptReplay> ReplayActions::LastBout() {
    ReplayTheatre* theatre = ReplayTheatre::Current();
    if (!theatre) return std::nullopt;
    std::vector<KeptReplay> kept = theatre->Kept();
    if (kept.empty()) return std::nullopt;
    return std::move(kept.front());
}

void ReplayActions::OnActivationChanged(bool) {
    // What was said belongs to that showing of the panel.
    Say("");
}

void ReplayActions::Say(std::string text) {
    if (note) note->SetText(std::move(text));
}

void ReplayActions::watchReplay() {
    ReplayTheatre* theatre = ReplayTheatre::Current();
    const std::optional<KeptReplay> bout = LastBout();
    if (!bout) {
        Say("No bout has been kept to watch.");
        return;
    }
    if (theatre->watching()) return;
    // The panel stays up behind the replay, untouched; when it ends the player is back on it.
    gh::Ref<ReplayActions> self = this;
    const gh::Status started = theatre->Watch(*bout, [self](WatchEnd end) {
        if (self)
            self->Say(end == WatchEnd::Failed ? "The replay played differently from the bout and was stopped."
                                              : "");
    });
    if (!started) Say("This replay cannot be played: " + started.reason());
}

void ReplayActions::shareReplay() {
    const std::optional<KeptReplay> bout = LastBout();
    if (!bout) {
        Say("No bout has been kept to share.");
        return;
    }
    const std::string game(Trendids::GAME_FULLNAME);
    const gh::Status shared =
        engine().phone().ShareFile(bout->path, game + " replay: " + bout->fighter + " vs " + bout->opponent,
                                   "Watch my bout again in " + game + ".");
    if (!shared)
        Say("The replay could not be shared.");
    else if (!engine().phone().IsAndroid())
        // The phone offers its share sheet; a desktop has none, so the player is told where the file is.
        Say("The replay's file, its path now on the clipboard:\n" + bout->path);
}
