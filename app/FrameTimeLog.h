// Every frame's time, written as it runs (--frame-times FILE): where a run stalls, and on which
// screen. One line a frame after a header:
//
//     frame,scene,busy_ms,frame_ms,update_ms,draw_ms,new_states,labels
//
//   busy_ms    - the frame's own work: events, the game's update, the drawing and the present
//   frame_ms   - the frame as the player sees it: its work plus the wait for the display's refresh
//   update_ms  - of its work, the game's update (the behaviours, physics, animation, scene changes)
//   draw_ms    - of its work, the drawing (the rest is the events and the present)
//   new_states - pipeline states the frame drew with first (see gh::PipelineStates): each may
//                have cost a shader compile in the driver
//   labels     - text labels rasterised for it
//
// A frame whose work fits in the display's refresh shows for one refresh (about 16.7 ms at 60 Hz);
// one whose work does not shows for longer, and the player sees it as a hitch.
#pragma once

#include <cstddef>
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
    struct Frame {
        double busySeconds = 0, frameSeconds = 0, updateSeconds = 0, drawSeconds = 0;
        std::size_t newStates = 0, labels = 0;
    };
    void Record(std::int64_t frame, const std::string& scene, const Frame& times);
    /// Flushes and closes; a write that failed on the way fails here.
    gh::Status Close();

  private:
    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
};
