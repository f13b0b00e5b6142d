// Any bytes as a PNG file: decoded or refused with a reason, never a crash; what decodes encodes
// again and decodes back to the same pixels.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/image/Png.h"

namespace {

// libpng refuses a chunk whose checksum is wrong, so almost every change the fuzzer makes would
// stop there; each whole chunk is given its right checksum, and the decoder sees the change itself.
void MendChecksums(std::vector<std::uint8_t>& file) {
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = (std::uint32_t{file[at]} << 24) | (std::uint32_t{file[at + 1]} << 16) |
                                     (std::uint32_t{file[at + 2]} << 8) | file[at + 3];
        if (length > file.size() - at - 12) return;
        const std::size_t end = at + 8 + length;
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, file.data() + at + 4, static_cast<uInt>(length + 4)));
        for (int k = 0; k < 4; ++k)
            file[end + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(crc >> (24 - 8 * k));
        at = end + 4;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> file(data, data + size);
    MendChecksums(file);
    gh::RgbaImage image;
    const gh::Status decoded = gh::DecodePng(file, &image);
    if (!decoded) {
        if (decoded.reason().empty()) std::abort();
        return 0;
    }
    if (image.rgba.size() !=
        static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        std::abort();
    std::vector<std::uint8_t> encoded;
    if (!gh::EncodePng(image.width, image.height, image.rgba, &encoded)) std::abort();
    gh::RgbaImage again;
    if (!gh::DecodePng(encoded, &again) || again.rgba != image.rgba) std::abort();
    return 0;
}
