// The run's picture, opened before the engine is made (the engine must know whether the run is
// headless): the window a person plays in, or for a headless run that takes screenshots a hidden
// one, or nothing at all.
//
//   Display       - opens what the options ask for; a windowed run where no window opens (no
//                   display, no GL) stays without one, and noWindowReason says why
//   windowed      - whether a person sees the run
//   canDraw       - whether frames can be drawn at all (a window of either kind and its renderer)
//   window, renderer - the window and the scene renderer that draws into it
#pragma once

#include <string>

#include "app/Options.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Window.h"
#include "platform/shell/ScenePicture.h"

class Display {
  public:
    /// The size screenshots are taken at, and a new window opens at.
    static constexpr int kWidth = 1280, kHeight = 720;

    explicit Display(const Options& options);
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    bool windowed() const { return canDraw_ && !window_.offscreen(); }
    bool canDraw() const { return canDraw_; }
    gh::Window& window() { return window_; }
    gh::SceneRenderer& renderer() { return renderer_; }
    /// The lists the window's frames and screenshots are drawn from, in the game's look.
    gh::ScenePicture& picture() { return picture_; }
    /// Why a window was asked for and none opened; empty otherwise.
    const std::string& noWindowReason() const { return noWindowReason_; }

  private:
    gh::Status Open(const gh::WindowConfig& config);

    // The renderer's GPU objects go before the window that holds their context.
    gh::Window window_;
    gh::SceneRenderer renderer_;
    gh::ScenePicture picture_;
    bool canDraw_ = false;
    std::string noWindowReason_;
};
