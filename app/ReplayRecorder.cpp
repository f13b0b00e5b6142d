#include "app/ReplayRecorder.h"

#include "platform/services/SettingsStore.h"

ReplayRecorder::ReplayRecorder(gh::Engine& engine, const Options& options) : engine_(engine) {
    replay_.seed = options.seed;
    replay_.fps = options.fps;
    replay_.scene = options.scene;
    replay_.character = options.character;
    replay_.adsSetting = options.adsSetting;
    replay_.devKeys = options.devKeys;
    replay_.settings = engine.settings().Entries();
    engine.input().afterSample = [this](gh::Input& input) {
        next_.input = input.Capture();
        sampled_ = true;
    };
    listener_ = engine.trace().AddListener([this](const gh::TraceEvent& event) {
        // A press before the frame samples its input came from outside the game's own frame.
        if (!sampled_ && event.kind == "press")
            if (const auto* path = event.Find("path"); path && std::holds_alternative<std::string>(*path))
                next_.presses.push_back(std::get<std::string>(*path));
        digest_.Add(event);
    });
}

ReplayRecorder::~ReplayRecorder() {
    engine_.input().afterSample = nullptr;
    engine_.trace().RemoveListener(listener_);
}

void ReplayRecorder::AdvertCommand(const std::string& role, const std::string& state) {
    next_.advertCommands.emplace_back(role, state);
}

void ReplayRecorder::AfterFrame() {
    // A frame the window's closing cut short ran nothing of the game: nothing to keep.
    if (!sampled_) return;
    next_.seconds = engine_.time().unscaledDeltaTime();
    replay_.frames.push_back(std::move(next_));
    next_ = {};
    sampled_ = false;
    digest_.EndFrame();
}

gh::Status ReplayRecorder::Write(const std::string& path) {
    TraceDigest digest = digest_;
    digest.Finish();
    replay_.frameChecks = digest.frameChecks();
    replay_.digests = digest.digests();
    return WriteReplayFile(path, replay_);
}
