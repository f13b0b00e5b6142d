/*
 * Opens the run's window and renderer: a visible one unless the run is headless, and failing that
 * an offscreen one if screenshots were asked for.
 */
#include "app/Display.h"

#include "content/UiKit.h"
#include "platform/core/Trace.h"

Display::Display(const Options& options) {
    picture_.widgets.style = ui::WidgetLook();
    gh::WindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    if (!options.headless) {
        const gh::Status opened = Open(config);
        if (opened) return;
        noWindowReason_ = opened.reason();
    }
    if (options.screenshots.empty()) return;
    config.offscreen = true;
    config.vsync = false;
    if (const gh::Status opened = Open(config); !opened) gh::Log("no screenshots: " + opened.reason());
}

gh::Status Display::Open(const gh::WindowConfig& config) {
    gh::Status status = window_.Open(config);
    if (status) status = renderer_.Init();
    // Drawing needs both parts, so a window whose renderer fails is closed again before the
    // constructor tries offscreen.
    if (!status) {
        window_.Close();
        return status;
    }
    canDraw_ = true;
    return status;
}
