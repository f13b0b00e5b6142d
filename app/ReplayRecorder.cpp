/*
 * Turns a live run into a ReplayFile. The input hook and the trace listener fill next_ while a
 * frame is in the making; AfterFrame adds its length, moves it into replay_.frames and closes its
 * hash, so frames and check characters stay in step. Bout events on the same listener open and
 * decide bout_, and AfterFrame or Finish hands a decided bout over as a copy, while the recording
 * itself goes on.
 */
#include "app/ReplayRecorder.h"

#include "platform/services/SettingsStore.h"

namespace {

// Null both when the key is absent and when it holds another type, so callers keep their defaults
// in either case.
template <class T> const T* Field(const gh::TraceEvent& event, const char* key) {
    const auto* value = event.Find(key);
    return value ? std::get_if<T>(value) : nullptr;
}

} // namespace

// The hooks capture this and the engine is held by reference, so the engine has to outlive the
// recorder.
ReplayRecorder::ReplayRecorder(gh::Engine& engine, const Options& options, bool window, BoutDone boutDone)
    : engine_(engine), boutDone_(std::move(boutDone)) {
    replay_.seed = options.seed;
    replay_.fps = options.fps;
    replay_.scene = options.scene;
    replay_.character = options.character;
    replay_.adsSetting = options.adsSetting;
    replay_.devKeys = options.devKeys;
    replay_.window = window;
    replay_.settings = engine.settings().Entries();
    engine.input().afterSample = [this](gh::Input& input) {
        next_.input = input.Capture();
        // Splits the frame in two: presses traced from here until AfterFrame are not recorded as
        // the player's.
        sampled_ = true;
    };
    listener_ = engine.trace().AddListener([this](const gh::TraceEvent& event) {
        // A press or an advert closed before the frame samples its input came from outside the
        // game's own frame: the player's.
        if (!sampled_ && event.kind == "press")
            if (const auto* path = Field<std::string>(event, "path")) next_.presses.push_back(*path);
        if (!sampled_ && event.kind == "adclose") next_.closedAdvert = true;
        if (event.kind == "bout") OnBoutEvent(event);
        digest_.Add(event);
    });
}

ReplayRecorder::~ReplayRecorder() {
    engine_.input().afterSample = nullptr;
    engine_.trace().RemoveListener(listener_);
}

void ReplayRecorder::OnBoutEvent(const gh::TraceEvent& event) {
    const auto* op = Field<std::string>(event, "op");
    if (!op) return;
    if (*op == "begin") {
        // A bout begun while another waits for its celebration to end: the earlier one ends here.
        if (outcomeAt_ && boutDone_) boutDone_(BoutReplay());
        ReplayBout b;
        // With 120 frames kept so far, the bout begins in frame 121.
        b.firstFrame = replay_.frames.size() + 1; // the frame being stepped
        if (const auto* n = Field<std::int64_t>(event, "number")) b.number = static_cast<int>(*n);
        if (const auto* stage = Field<std::int64_t>(event, "stage")) b.stage = static_cast<int>(*stage);
        if (const auto* name = Field<std::string>(event, "fighter")) b.fighter = *name;
        if (const auto* name = Field<std::string>(event, "opponent")) b.opponent = *name;
        // Replaces the bout in progress; one still undecided is dropped without being handed over.
        bout_ = std::move(b);
        boutBegan_ = engine_.time().time();
        outcomeAt_.reset();
        boutScene_ = engine_.scene();
    } else if (*op == "end" && bout_ && !outcomeAt_) {
        // The first end after a begin decides the bout; a later one is ignored because outcomeAt_
        // is set.
        if (const auto* won = Field<bool>(event, "won")) bout_->won = *won;
        outcomeAt_ = engine_.time().time();
        bout_->seconds = *outcomeAt_ - boutBegan_;
    }
}

void ReplayRecorder::AdvertCommand(const std::string& role, const std::string& state) {
    next_.advertCommands.emplace_back(role, state);
}

void ReplayRecorder::AfterFrame() {
    // A frame the window's closing cut short ran nothing of the game: nothing to keep.
    if (!sampled_) return;
    next_.seconds = engine_.time().unscaledDeltaTime();
    next_.loadSteps = engine_.scenes().backgroundStepsPolled();
    replay_.frames.push_back(std::move(next_));
    // Moving from next_ leaves its plain members as they were, so without this reset closedAdvert
    // would carry over into the next frame.
    next_ = {};
    sampled_ = false;
    digest_.EndFrame();
    if (!bout_) return;
    const bool sceneGone = engine_.scene() != boutScene_;
    // An outcome at game time 92 is handed over after the first frame that reaches 97, or sooner
    // if the scene changes.
    if (outcomeAt_ && (sceneGone || engine_.time().time() - *outcomeAt_ >= kAfterOutcome)) {
        if (boutDone_) boutDone_(BoutReplay());
        bout_.reset();
        outcomeAt_.reset();
    } else if (sceneGone) {
        bout_.reset(); // left before it was decided: nothing to watch again
    }
}

void ReplayRecorder::Finish() {
    if (bout_ && outcomeAt_ && boutDone_) boutDone_(BoutReplay());
    bout_.reset();
    outcomeAt_.reset();
}

// Needs bout_ to be set. The whole recording is copied, since a replay has to start from the run's
// first frame to reach the bout.
ReplayFile ReplayRecorder::BoutReplay() const {
    ReplayFile bout = replay_;
    bout.bout = bout_;
    bout.bout->lastFrame = bout.frames.size();
    TraceDigest digest = digest_;
    digest.Finish();
    bout.frameChecks = digest.frameChecks();
    // A bout that begins in frame 121 has its first 120 characters replaced; one that begins in
    // frame 1 has none.
    bout.frameChecks.replace(0, bout_->firstFrame - 1, bout_->firstFrame - 1, ReplayFile::kUnchecked);
    bout.digests = digest.digests();
    return bout;
}

gh::Status ReplayRecorder::Write(const std::string& path) {
    // The open block is closed on a copy, so recording can go on after a write.
    TraceDigest digest = digest_;
    digest.Finish();
    replay_.frameChecks = digest.frameChecks();
    replay_.digests = digest.digests();
    return WriteReplayFile(path, replay_);
}
