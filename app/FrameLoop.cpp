/*
 * Steps the game a frame at a time and sends the result to the window, the screenshot files and
 * the timing log. Step takes one of three paths: undrawn frames left by RunUndrawn come first,
 * then a replay being watched, which leaves the live engine alone, then the usual update, draw and
 * EndFrame. Screenshot requests wait under their frame number and are removed when tried. Finish
 * reports the ones still waiting and turns a failed output into the exit code.
 */
#include "app/FrameLoop.h"

#include <chrono>
#include <cstdio>
#include <new>

#include "app/InputText.h"
#include "app/Runner.h"
#include "content/GameControls.h"
#include "content/UiKit.h"
#include "platform/core/Trace.h"
#include "platform/image/Png.h"
#include "platform/render/PipelineStates.h"

FrameLoop::FrameLoop(gh::Engine& engine, Display& display, const Options& options)
    : engine_(engine), display_(display), fixedSeconds_(1.0f / static_cast<float>(options.fps)) {
    // Paths asked for the same frame gather under one key and later share one capture.
    for (const ScreenshotRequest& r : options.screenshots)
        screenshots_[r.frame].push_back(r.path);
    if (display_.windowed()) {
        window_ = std::make_unique<gh::GameWindow>(engine_, display_.window(), display_.renderer(),
                                                   display_.picture(), GameControls());
        gh::Log("window: " + display_.window().glDescription());
        // A replay's touch controls drive nothing: the recording plays its input.
        window_->SetWatched(!options.replayPath.empty());
    }
    // A headless run without screenshots, or without a renderer, skips drawing altogether.
    draws_ = window_ || (!screenshots_.empty() && display_.canDraw());
}

namespace {

/// How often the window answers while frames run undrawn, and how long they run before it says why
/// nothing moves.
constexpr std::chrono::milliseconds kAnswerEvery{100}, kLoadingAfter{250};

} // namespace

bool FrameLoop::Step(std::optional<float> frameSeconds) {
    // undrawn_ is above 0 only when RunUndrawn found a window, which is why StepUndrawn uses
    // window_ unchecked.
    if (undrawn_ > 0) return StepUndrawn(frameSeconds.value_or(fixedSeconds_));
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const std::size_t statesBefore = gh::PipelineStates::drawn(),
                      labelsBefore = display_.renderer().ui().textTexturesMade();
    // The step length starts as 1 / fps (0.02 s at 50), gives way to the window's own time if
    // there is one, and a frameSeconds from the caller overrides both.
    float seconds = fixedSeconds_;
    if (window_) {
        if (!window_->BeginFrame()) {
            engine_.RequestQuit(); // the player closed the window: the app quits as from its own exit
            return false;
        }
        seconds = window_->frameSeconds();
    }
    // Checked after BeginFrame, so the window can still be closed during a replay; the caller's
    // frameSeconds plays no part, as recorded frames carry their own lengths.
    if (theatre_ && theatre_->watching()) return ShowReplay();
    if (frameSeconds) seconds = *frameSeconds;
    const auto updating = Clock::now();
    gh::Scene* scene = engine_.Update(seconds);
    const auto drawing = Clock::now();
    if (scene && draws_) Draw(*scene);
    const auto drawn = Clock::now();
    engine_.EndFrame();
    if (window_) window_->EndFrame();
    if (timesLog_ && timesLog_->isOpen()) {
        using Seconds = std::chrono::duration<double>;
        const double took = Seconds(Clock::now() - started).count();
        // The wait is taken off below, so a 16 ms frame that waited 10 counts as 6 busy.
        const double waited = window_ ? window_->waitedSeconds() : 0;
        const gh::Scene* shown = engine_.scene();
        timesLog_->Record(engine_.frame(), shown ? shown->name() : "",
                          {.busySeconds = took - waited,
                           .frameSeconds = took,
                           .updateSeconds = Seconds(drawing - updating).count(),
                           .drawSeconds = Seconds(drawn - drawing).count(),
                           .newStates = gh::PipelineStates::drawn() - statesBefore,
                           .labels = display_.renderer().ui().textTexturesMade() - labelsBefore});
    }
    return !OutputFailed();
}

void FrameLoop::SetTheatre(BoutTheatre* theatre) {
    theatre_ = theatre;
    // The player's keys, pointers and touches reach the replay's banner, never the live game behind it.
    if (theatre_ && window_) {
        // Both callbacks hold the bare window pointer, and a theatre destroyed during a replay
        // still calls them, so it has to go before this loop.
        theatre_->SetEngineChanged(
            [window = window_.get()](gh::Engine* replay) { window->RouteInputTo(replay); });
        // The speakers play the replay's sound while it is watched, the live game's again after.
        theatre_->SetHeard([window = window_.get()](gh::AudioMixer* mixer) { window->Hear(mixer); });
    }
}

void FrameLoop::RunUndrawn(std::int64_t frames) {
    if (!window_ || frames <= 0) return;
    undrawn_ = frames;
    undrawnSince_ = answered_ = std::chrono::steady_clock::now();
    // Unheard, the sounds of those frames run their course in their own time, not all at once after.
    window_->Hear(nullptr);
}

bool FrameLoop::StepUndrawn(float seconds) {
    if (const auto now = std::chrono::steady_clock::now(); now - answered_ >= kAnswerEvery) {
        answered_ = now;
        if (!window_->BeginFrame()) {
            engine_.RequestQuit();
            return false;
        }
        // Answers come about every 100 ms, so with quick frames the one near 300 ms is the first
        // past the 250 ms mark to draw the card.
        if (now - undrawnSince_ >= kLoadingAfter) ShowLoading();
    }
    gh::Scene* scene = engine_.Update(seconds);
    // The window shows none of these frames, but screenshots due among them are still taken.
    if (scene) TakeScreenshots(*scene);
    engine_.EndFrame();
    if (--undrawn_ == 0) window_->Hear(&engine_.audio());
    return !OutputFailed();
}

// Needs a BeginFrame before it, as it ends the window's frame itself. Sizes follow the drawable
// height: 720 gives text of about 43 pixels.
void FrameLoop::ShowLoading() {
    const float width = static_cast<float>(display_.window().drawableWidth());
    const float height = static_cast<float>(display_.window().drawableHeight());
    gh::UIDrawList card;
    gh::PanelStyle backdrop;
    backdrop.top = backdrop.bottom = ui::colors::Backdrop;
    card.AddPanel({0, 0, width, height}, backdrop);
    card.AddText({.text = "Loading the replay…",
                  .x = width / 2,
                  .y = height * 0.46f,
                  .pixels = height * 0.06f,
                  .color = ui::colors::Gold,
                  .anchorX = 0.5f,
                  .weight = gh::FontWeight::Bold});
    card.SetCoversScreen(true);
    window_->Draw(card);
    window_->EndFrame();
}

bool FrameLoop::ShowReplay() {
    // A replay that ends in this call gives nullptr; the window's frame is still closed, with no
    // scene drawn, and the live game resumes at the next Step.
    gh::Scene* scene = theatre_->ShowFrame();
    if (window_) {
        if (scene) window_->Draw(*scene);
        window_->EndFrame();
    }
    return !OutputFailed();
}

void FrameLoop::ScreenshotFailed(const std::string& path, const std::string& why) {
    std::fprintf(stderr, "grimhollow: screenshot %s not taken: %s\n", EscapeInput(path).c_str(),
                 EscapeInput(why).c_str());
    outputFailed_ = true;
}

void FrameLoop::Draw(gh::Scene& scene) {
    if (window_) window_->Draw(scene);
    TakeScreenshots(scene);
}

void FrameLoop::TakeScreenshots(gh::Scene& scene) {
    auto due = screenshots_.find(engine_.frame());
    if (due == screenshots_.end()) return;
    // Paths and frame are taken out first because the erase invalidates due; erasing before the
    // capture also keeps Finish from reporting the same request again if it fails.
    const std::vector<std::string> paths = std::move(due->second);
    const std::int64_t frame = due->first;
    screenshots_.erase(due);
    // Kept outside the try so the handler can go on from where memory ran out: with three paths
    // and a failure at the second, the first stands and the other two are reported.
    std::size_t taken = 0;
    try {
        gh::RgbaImage image;
        gh::Status status = display_.picture().Capture(display_.renderer(), scene, &engine_.adverts(),
                                                       Display::kWidth, Display::kHeight, &image);
        for (; taken < paths.size(); ++taken) {
            const std::string& path = paths[taken];
            gh::Status written = status ? gh::WritePng(path, image.width, image.height, image.rgba) : status;
            if (written)
                gh::Log("screenshot of frame " + std::to_string(frame) + " in " + path);
            else
                ScreenshotFailed(path, written.reason());
        }
    } catch (const std::bad_alloc&) {
        // The picture's pixels or its PNG did not fit in memory: that output failed, not the game.
        for (; taken < paths.size(); ++taken)
            ScreenshotFailed(paths[taken], "out of memory");
    }
}

int FrameLoop::Finish(int exitCode) {
    for (const auto& [frame, paths] : screenshots_)
        for (const std::string& path : paths)
            ScreenshotFailed(path, display_.canDraw()
                                       ? "the run ended at frame " + std::to_string(engine_.frame()) +
                                             ", before frame " + std::to_string(frame)
                                       : "no GL context to draw it with");
    screenshots_.clear();
    if (gh::Status closed = engine_.trace().CloseOutput(); !closed) {
        std::fprintf(stderr, "grimhollow: %s\n", closed.reason().c_str());
        outputFailed_ = true;
    }
    // A failed output wins over whatever exitCode was passed in, a failing one included.
    return outputFailed_ ? ExitCode::OutputFailed : exitCode;
}
