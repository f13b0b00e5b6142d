// Any bytes as a PNG file: decoded or refused with a reason, never a crash; what decodes encodes
// again and decodes back to the same pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/image/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gh::RgbaImage image;
    const gh::Status decoded = gh::DecodePng(std::span(data, size), &image);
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
