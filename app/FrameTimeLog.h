// Every frame's time, written as it runs (--frame-times FILE): where a run stalls, and on which
// screen. One line a frame after a header:
//
//     frame,scene,busy_ms,frame_ms
//
//   busy_ms  - the frame's own work: events, the game's update, the drawing and the present
//   frame_ms - the frame as the player sees it: its work plus the wait for the display's refresh
//
// A frame whose work fits in the display's refresh shows for one refresh (about 16.7 ms at 60 Hz);
// one whose work does not shows for longer, and the player sees it as a hitch.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/core/Status.h"

class FrameTimeLog {
  public:
    FrameTimeLog() = default;
    ~FrameTimeLog();
    FrameTimeLog(const FrameTimeLog&) = delete;
    FrameTimeLog& operator=(const FrameTimeLog&) = delete;

    gh::Status Open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void Record(std::int64_t frame, const std::string& scene, double busySeconds, double frameSeconds);
    /// Flushes and closes; a write that failed on the way fails here.
    gh::Status Close();

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};
