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
    failed_ = std::fputs("frame,scene,busy_ms,frame_ms\n", file_) < 0;
    return gh::Status::Ok();
}

void FrameTimeLog::Record(std::int64_t frame, const std::string& scene, double busySeconds,
                          double frameSeconds) {
    if (!file_ || failed_) return;
    failed_ = std::fprintf(file_, "%lld,%s,%.3f,%.3f\n", static_cast<long long>(frame), scene.c_str(),
                           busySeconds * 1000, frameSeconds * 1000) < 0;
}

gh::Status FrameTimeLog::Close() {
    if (!file_) return gh::Status::Ok();
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) return gh::Status::Fail("the frame times could not be written to " + path_);
    return gh::Status::Ok();
}
