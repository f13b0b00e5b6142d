#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace gh {

Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    const auto fail = [&path](int error) {
        return Status::Fail("cannot write " + path + ": " + std::strerror(error));
    };
    // In the target's own directory, so that the rename stays on one file system.
    std::vector<char> temp(path.begin(), path.end());
    for (char c : std::string_view(".XXXXXX"))
        temp.push_back(c);
    temp.push_back('\0');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR)
            error = errno;
    }
    // mkstemp makes the file private to its owner; a picture is as readable as any other file.
    if (error == 0 && ::fchmod(fd, 0644) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && std::rename(temp.data(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.data());
        return fail(error);
    }
    return Status::Ok();
}

} // namespace gh
