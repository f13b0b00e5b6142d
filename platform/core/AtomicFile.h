// Writing a file so that a reader sees the old whole file or the new whole file, never a part:
// the bytes go to a temporary file made beside the target, which is then renamed over it.
//
// The temporary file is created exclusively with a fresh random name (mkstemp): a file or link
// planted under any name beside the target is never opened, followed or overwritten, and on
// failure the temporary file is removed again.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/core/Status.h"

namespace gh {

/// Replaces `path` with `bytes`. Fails with a reason naming `path` when the directory is missing or
/// not writable, the disk is full, or `path` is a directory; any earlier file at `path` is then
/// left as it was.
Status WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace gh
