/*
 * Tries a visible window unless the run is headless, then an offscreen one if screenshots were
 * asked for; the first attempt that succeeds sets canDraw_.
 */
#include "app/Display.h"

#include "platform/core/Trace.h"

Display::Display(const Options& options) {
    gh::WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    if (!options.headless) {
        if (Open(config, "no window")) return;
        gh::Log("running headless instead");
    }
    if (options.screenshots.empty()) return;
    config.offscreen = true;
    config.vsync = false;
    Open(config, "no screenshots");
}

bool Display::Open(const gh::WindowConfig& config, const char* what) {
    gh::Status status = window_.Open(config);
    if (status) status = renderer_.Init();
    if (!status) {
        gh::Log(std::string(what) + ": " + status.reason());
        // Also closes a window whose renderer failed, so a second attempt does not start on top of
        // it.
        window_.Close();
        return false;
    }
    canDraw_ = true;
    return true;
}
