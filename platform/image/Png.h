// PNG files: our own small encoder and decoder for screenshots and authored images.
//
//   Crc32, Adler32  - the checksums PNG and zlib use
//   EncodePng       - RGBA8 pixels to PNG bytes (filtered rows, LZ77 + fixed-Huffman deflate)
//   WritePng        - the same, to a file, replacing it whole or not at all
//   DecodePng       - PNG bytes to RGBA8 (8-bit grey, grey+alpha, RGB, RGBA, palette; no interlace)
//   ReadPng         - the same, from a file
//
// Pixels are rows top to bottom, 4 bytes a pixel (R, G, B, A).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Status.h"

namespace gh {

/// CRC-32 (ISO-HDLC, as in PNG chunks), continued from `crc` (0 to start).
std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);
/// Adler-32 (as in zlib streams), continued from `adler` (1 to start).
std::uint32_t Adler32(std::span<const std::uint8_t> data, std::uint32_t adler = 1);

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Fails when a size is not positive or `rgba` does not hold width * height * 4 bytes.
Status EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>* out);
/// Writes through a temporary file beside `path` and renames it, so a failed write leaves any
/// earlier file at `path` untouched.
Status WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba);
/// Checks every chunk CRC and the zlib checksum; a damaged or unsupported file fails with a reason.
Status DecodePng(std::span<const std::uint8_t> bytes, RgbaImage* out);
Status ReadPng(const std::string& path, RgbaImage* out);

} // namespace gh
