/*
 * Drives an engine through a recorded run and compares the trace it makes with the recorded
 * hashes. frame_ is the shared cursor: BeforeFrame, the input hook and Seconds read the entry it
 * points at, and AfterFrame moves it on, so these calls have to bracket a step in that order.
 * difference_ keeps the first mismatch; once it is set, presses and checks stop, and Finish turns
 * it into the exit code.
 */
#include "app/ReplayPlayer.h"

#include <cstdio>

#include "app/Commands.h"
#include "app/InputText.h"
#include "app/Runner.h"
#include "platform/services/SettingsStore.h"

void ReplayPlayer::Apply(Options& options) const {
    options.seed = replay_.seed;
    options.fps = replay_.fps;
    options.scene = replay_.scene;
    options.character = replay_.character;
    options.adsSetting = replay_.adsSetting;
    options.devKeys = replay_.devKeys;
    options.maxFrames = static_cast<std::int64_t>(replay_.frames.size());
}

gh::EngineConfig ReplayPlayer::EngineFor(gh::EngineConfig config) const {
    config.seed = replay_.seed;
    config.settingsInMemory = true;
    config.advertsWaitForPlayer = replay_.window;
    return config;
}

void ReplayPlayer::Begin(gh::Engine& engine) {
    engine_ = &engine;
    gh::SettingsStore& store = engine.settings();
    for (const auto& [key, value] : replay_.settings) {
        // Whole numbers and texts are restored; a value of another type is passed over.
        if (const auto* number = std::get_if<std::int64_t>(&value))
            store.WriteInt(key, static_cast<int>(*number));
        else if (const auto* text = std::get_if<std::string>(&value))
            store.WriteString(key, *text);
    }
}

void ReplayPlayer::Start() {
    gh::Engine& engine = *engine_;
    // Runs after the live devices are sampled and overwrites the result; past the last recorded
    // frame the live sample stands.
    engine.input().afterSample = [this](gh::Input& input) {
        if (frame_ < replay_.frames.size()) input.Replace(replay_.frames[frame_].input);
    };
    // Hashing has to begin at the same point as in the recording, or the first frame's hash would
    // already differ.
    listener_ = engine.trace().AddListener([this](const gh::TraceEvent& event) { digest_.Add(event); });
    theatre_.emplace(ReplayTheatre::Current());
}

void ReplayPlayer::BeforeFrame() {
    if (frame_ >= replay_.frames.size() || difference_) return;
    const ReplayFrame& f = replay_.frames[frame_];
    if (f.closedAdvert) engine_->adverts().CloseOverlay();
    if (f.loadSteps) engine_->scenes().SeeBackgroundStepsNext(*f.loadSteps);
    theatre_->Before(f.theatre);
    for (const auto& [role, state] : f.advertCommands)
        ApplyAdvertCommand(*engine_, role, state);
    for (const std::string& path : f.presses) {
        if (gh::Status pressed = PressButton(*engine_, path); !pressed) {
            // frame_ counts from 0 here, so 0 reads as frame 1; AfterFrame has already raised it
            // and prints it as it is.
            difference_ = "before frame " + std::to_string(frame_ + 1) + " the recorded press of " +
                          QuoteInput(path) + " found nothing to press: " + pressed.reason();
            engine_->RequestQuit();
            return;
        }
        theatre_->TellEnded();
    }
}

float ReplayPlayer::Seconds() const {
    return frame_ < replay_.frames.size() ? replay_.frames[frame_].seconds
                                          : 1.0f / static_cast<float>(replay_.fps);
}

void ReplayPlayer::AfterFrame() {
    ++frame_;
    digest_.EndFrame();
    if (difference_) return;
    theatre_->After();
    if (const auto& strayed = theatre_->strayed()) {
        difference_ = "in frame " + std::to_string(frame_) + " " + *strayed;
        engine_->RequestQuit();
        return;
    }
    // A block of frames is checked as soon as it is complete, so a run that strays stops there.
    const std::size_t block = ReplayFile::kDigestFrames;
    // With 150 recorded frames the checks fall after frames 60, 120 and 150.
    if (frame_ % block == 0 || frame_ == replay_.frames.size()) {
        // Finish closes the block, so it is called on a copy and digest_ can go on with the next
        // frames.
        TraceDigest sofar = digest_;
        sofar.Finish();
        ReplayFile upTo;
        // The recorded checks are cut to the frames played so far; otherwise the frames still to
        // come would count as a difference.
        upTo.frameChecks = replay_.frameChecks.substr(0, frame_);
        upTo.digests.assign(replay_.digests.begin(),
                            replay_.digests.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                          sofar.digests().size(), replay_.digests.size())));
        if ((difference_ = FirstDifference(upTo, sofar))) engine_->RequestQuit();
    }
}

int ReplayPlayer::Finish(int exitCode) {
    theatre_.reset();
    engine_->input().afterSample = nullptr;
    engine_->trace().RemoveListener(listener_);
    // Stopping early counts as a difference even when the frames played all matched.
    if (!difference_ && frame_ < replay_.frames.size())
        difference_ = "the run ended after " + std::to_string(frame_) + " of the recorded " +
                      std::to_string(replay_.frames.size()) + " frames";
    if (!difference_) return exitCode;
    std::fprintf(stderr, "grimhollow: replay: %s\n", EscapeInput(*difference_).c_str());
    // A run that failed in its own right keeps its exit code, so the difference does not hide it.
    return exitCode == ExitCode::Finished ? ExitCode::ReplayDiffers : exitCode;
}
