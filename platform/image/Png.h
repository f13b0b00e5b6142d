// PNG files for screenshots and authored images, through libpng:
//
//   EncodePng  - RGBA8 pixels to PNG bytes
//   WritePng   - the same, to a file, replacing it whole or not at all
//   DecodePng  - PNG bytes of any colour type, depth or interlace to RGBA8
//   ReadPng    - the same, from a file
//
// Pixels are rows top to bottom, 4 bytes a pixel (R, G, B, A).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Status.h"

namespace gh {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Fails when a size is out of range or `rgba` does not hold width * height * 4 bytes.
Status EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>* out);
/// Writes through a temporary file beside `path` and renames it, so a failed write leaves any
/// earlier file at `path` untouched.
Status WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);
/// Any bytes at all: a damaged, truncated or oversized file fails with a reason.
Status DecodePng(std::span<const std::uint8_t> bytes, RgbaImage* out);
Status ReadPng(const std::string& path, RgbaImage* out);

} // namespace gh
