/*
 * Appends one CSV row per frame to a file and holds back the first failed write, after which
 * Record writes nothing more and Close reports it. Open has to come first: until it succeeds,
 * Record does nothing and Close returns Ok.
 */
#include "app/FrameTimeLog.h"

#include <cerrno>
#include <cstring>

FrameTimeLog::~FrameTimeLog() {
    if (file_) std::fclose(file_);
}

gh::Status FrameTimeLog::Open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_)
        return gh::Status::Fail("cannot write the frame times to " + path + ": " + std::strerror(errno));
    path_ = path;
    failed_ = std::fputs("frame,scene,busy_ms,frame_ms,update_ms,draw_ms,new_states,labels\n", file_) < 0;
    return gh::Status::Ok();
}

void FrameTimeLog::Record(std::int64_t frame, const std::string& scene, const Frame& t) {
    if (!file_ || failed_) return;
    failed_ = std::fprintf(file_, "%lld,%s,%.3f,%.3f,%.3f,%.3f,%zu,%zu\n", static_cast<long long>(frame),
                           scene.c_str(), t.busySeconds * 1000, t.frameSeconds * 1000, t.updateSeconds * 1000,
                           t.drawSeconds * 1000, t.newStates, t.labels) < 0;
}

gh::Status FrameTimeLog::Close() {
    if (!file_) return gh::Status::Ok();
    // Rows still in the buffer may reach the disk only here, so a failed close counts like a
    // failed write.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) return gh::Status::Fail("the frame times could not be written to " + path_);
    return gh::Status::Ok();
}
