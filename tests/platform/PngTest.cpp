/*
 * Checks the PNG reader and writer from both sides: files from another encoder must decode to
 * known pixels, and files from EncodePng must have the standard's chunk layout and decode back to
 * the same bytes. Pattern makes the test images from a function of position and channel. AddChunk
 * and PackedPng assemble a file by hand with zlib, so that a header can claim a picture its data
 * cannot fill. The last test works in a temporary folder on disk, and its steps build on the files
 * left by the steps before them.
 */
#include "platform/image/Png.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using gh::RgbaImage;

// Reads four bytes with the highest first, as PNG stores its numbers: 00 00 01 2C gives 300. The
// caller must know that at + 3 lies inside the vector, since nothing is checked here. The bytes
// are widened to unsigned before the shift, because a byte of 128 or more moved up by 24 would not
// fit a signed int.
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// Reference files written apart from our encoder (tests/platform/png/): each kind of deflate
// block (stored, fixed and dynamic codes), grey, palette, 16 bits a channel and interlace.
struct ReferenceCase {
    const char* file;
    int width, height;
    // The expected red, green, blue and alpha at a pixel, as ints, so that a failed comparison
    // prints numbers rather than characters.
    std::function<std::array<int, 4>(int x, int y)> pixel;
};

TEST(Png, DecodesFilesFromAnotherEncoder) {
    // Stays within a byte for the 4 x 3 files that use it: the largest values are 180, 200 and
    // 120, and alpha goes down to 225.
    auto gradient = [](int x, int y) {
        return std::array<int, 4>{x * 60, y * 100, x * y * 20, 255 - x * 10};
    };
    // Gives one of five greys from 0 to 160 and repeats every five pixels along a row: x = 1, y =
    // 0 gives 7 % 5 = 2, so 80.
    auto stripes = [](int x, int y) {
        int g = ((x * 7 + y * 13) % 5) * 40;
        return std::array<int, 4>{g, g, g, 255};
    };
    // The x position is the palette index, so the picture may be at most three wide. The middle
    // entry is red with alpha 0: the colour beneath full transparency must survive decoding.
    auto palette = [](int x, int) {
        const std::array<int, 4> colours[] = {{0, 0, 255, 255}, {255, 0, 0, 0}, {0, 255, 0, 128}};
        return colours[x];
    };
    const ReferenceCase cases[] = {
        {"stored_rgba_4x3.png", 4, 3, gradient},
        {"fixed_rgba_sub_up_4x3.png", 4, 3, gradient}, // the Sub and Up filters too
        {"dynamic_grey_32x8.png", 32, 8, stripes},
        {"palette_trns_3x1.png", 3, 1, palette}, // with transparency
        {"interlaced16_4x3.png", 4, 3, gradient},
    };
    for (const auto& c : cases) {
        RgbaImage image;
        auto status = gh::ReadPng(std::string(GH_TEST_PNG_DIR "/") + c.file, &image);
        // The checks up to the pixel loop are fatal because the loop indexes by the expected size
        // and would run off a smaller image.
        ASSERT_TRUE(status.ok()) << c.file << ": " << status.reason();
        ASSERT_EQ(image.width, c.width) << c.file;
        ASSERT_EQ(image.height, c.height) << c.file;
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(c.width * c.height * 4)) << c.file;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(image.rgba[static_cast<std::size_t>((y * c.width + x) * 4 + k)],
                              c.pixel(x, y)[static_cast<std::size_t>(k)])
                        << c.file << " at " << x << "," << y << " channel " << k;
    }
}

// Calls f row by row, then pixel by pixel, then channel by channel. That order is part of the
// result when f keeps state between calls, as the noise below does.
RgbaImage Pattern(int w, int h, const std::function<std::uint8_t(int x, int y, int k)>& f) {
    RgbaImage image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4))};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
                image.rgba[static_cast<std::size_t>((y * w + x) * 4 + k)] = f(x, y, k);
    return image;
}

TEST(Png, EncodedFilesAreWellFormedAndRoundTrip) {
    std::uint32_t seed = 12345;
    // The seed is captured by reference because std::function keeps a copy of the lambda, and the
    // sequence has to go on from call to call. The top byte is taken since the low bits of such a
    // generator repeat after short periods. The fixed start makes each run produce the same image.
    auto noise = [&seed](int, int, int) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    struct Case {
        const char* name;
        RgbaImage image;
    } cases[] = {
        {"one pixel", Pattern(1, 1, [](int, int, int k) { return static_cast<std::uint8_t>(10 * k + 1); })},
        {"noise", Pattern(37, 23, noise)},
        {"gradient",
         Pattern(300, 40, [](int x, int y, int k) { return static_cast<std::uint8_t>(x * (k + 1) + y); })},
        // Repeats farther apart than deflate's 32 KiB window.
        {"wide stripes",
         Pattern(9000, 3, [](int x, int, int k) { return static_cast<std::uint8_t>((x / 7) * 31 + k); })},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> file;
        auto status = gh::EncodePng(c.image.width, c.image.height, c.image.rgba, &file);
        ASSERT_TRUE(status.ok()) << c.name << ": " << status.reason();

        const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        ASSERT_GE(file.size(), 8u);
        EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), file.begin())) << c.name;
        std::vector<std::string> types;
        // Walks the chunks from just after the signature. A chunk is a length, a type, its data
        // and a checksum, so it takes 12 bytes besides the data: a 13-byte IHDR moves p from 8 to
        // 33. The loop condition guarantees that the length and type can be read.
        for (std::size_t p = 8; p + 12 <= file.size();) {
            std::uint32_t length = Be32(file, p);
            ASSERT_LE(p + 12 + length, file.size()) << c.name;
            types.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(p + 4),
                               file.begin() + static_cast<std::ptrdiff_t>(p + 8));
            if (types.back() == "IHDR") {
                // Width and height open the header data at p + 8, followed by the bit depth and
                // the colour type. The 8 and 6 expected below mean eight bits a channel, with red,
                // green, blue and alpha.
                EXPECT_EQ(Be32(file, p + 8), static_cast<std::uint32_t>(c.image.width)) << c.name;
                EXPECT_EQ(Be32(file, p + 12), static_cast<std::uint32_t>(c.image.height)) << c.name;
                EXPECT_EQ(file[p + 16], 8) << c.name;
                EXPECT_EQ(file[p + 17], 6) << c.name;
            }
            p += 12 + length;
        }
        ASSERT_FALSE(types.empty()) << c.name;
        EXPECT_EQ(types.front(), "IHDR") << c.name;
        EXPECT_EQ(types.back(), "IEND") << c.name;

        RgbaImage back;
        status = gh::DecodePng(file, &back);
        ASSERT_TRUE(status.ok()) << c.name << ": " << status.reason();
        EXPECT_EQ(back.width, c.image.width) << c.name;
        EXPECT_EQ(back.height, c.image.height) << c.name;
        EXPECT_TRUE(back.rgba == c.image.rgba) << c.name;
    }
}

TEST(Png, FlatImagesCompressWell) {
    // A screenshot is mostly flat colour; the encoder must not fall back to near raw size.
    RgbaImage sky = Pattern(
        1280, 720, [](int, int y, int k) { return static_cast<std::uint8_t>(k == 3 ? 255 : y / 4 + k); });
    std::vector<std::uint8_t> file;
    // The raw picture is 1280 * 720 * 4 = 3,686,400 bytes, so the file must stay under 36,864. A
    // row has a single colour, which changes once in four rows.
    ASSERT_TRUE(gh::EncodePng(sky.width, sky.height, sky.rgba, &file).ok());
    EXPECT_LT(file.size(), sky.rgba.size() / 100);
}

TEST(Png, BadInputFailsWithAReason) {
    std::vector<std::uint8_t> good;
    RgbaImage small = Pattern(8, 8, [](int x, int y, int k) { return static_cast<std::uint8_t>(x * y + k); });
    ASSERT_TRUE(gh::EncodePng(8, 8, small.rgba, &good).ok());
    const std::string_view idat = "IDAT";
    // The search finds the chunk's type, and the 4 added steps over it to the first byte of
    // compressed data.
    const auto idatData = std::search(good.begin(), good.end(), idat.begin(), idat.end()) - good.begin() + 4;

    // The damage is done in place on a copy of the good file. The flipped bit lies past the two
    // bytes of zlib header, and cutting 20 bytes takes the 12-byte IEND chunk and 8 bytes of what
    // stands before it.
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reasonHas;
    } cases[] = {
        {"not a PNG", [](auto& b) { b[1] = 'Q'; }, "not a PNG"},
        {"flipped bit in the image data", [&](auto& b) { b[static_cast<std::size_t>(idatData + 5)] ^= 0x10; },
         "damaged"},
        {"cut short", [](auto& b) { b.resize(b.size() - 20); }, "damaged"},
        {"empty", [](auto& b) { b.clear(); }, "not a PNG"},
    };
    for (const auto& c : cases) {
        auto bytes = good;
        c.damage(bytes);
        RgbaImage out;
        auto status = gh::DecodePng(bytes, &out);
        EXPECT_FALSE(status.ok()) << c.name;
        EXPECT_NE(status.reason().find(c.reasonHas), std::string::npos) << c.name << ": " << status.reason();
    }

    std::vector<std::uint8_t> file;
    EXPECT_FALSE(gh::EncodePng(0, 8, small.rgba, &file).ok());
    // The pixels are 8 * 8 * 4 = 256 bytes, while 8 x 7 needs 224: too much data is refused as
    // well as too little.
    EXPECT_FALSE(gh::EncodePng(8, 7, small.rgba, &file).ok()) << "pixel data of the wrong size";
}

// Appends length, type, data and checksum. The type must have at least four characters, of which
// four are read.
void AddChunk(std::vector<std::uint8_t>& file, const char* type, const std::vector<std::uint8_t>& data) {
    const auto put32 = [&file](std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            file.push_back(static_cast<std::uint8_t>(v >> shift));
    };
    put32(static_cast<std::uint32_t>(data.size()));
    // An offset rather than a pointer, because the inserts below may move the vector's storage.
    // The checksum covers the type and data but not the length before them, so it starts here.
    const std::size_t typeAt = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    put32(
        static_cast<std::uint32_t>(crc32(0, file.data() + typeAt, static_cast<uInt>(file.size() - typeAt))));
}

// A PNG file with the given header whose image data is `rows` (each row led by its filter byte)
// packed as tightly as zlib goes.
std::vector<std::uint8_t> PackedPng(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth,
                                    std::uint8_t colourType, const std::vector<std::uint8_t>& rows) {
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            header.push_back(static_cast<std::uint8_t>(v >> shift));
    // The three zeros are the compression method, filter method and no interlace, which bring the
    // header to its 13 bytes.
    header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
    AddChunk(file, "IHDR", header);
    // zlib needs room for the worst case beforehand and writes the true length back into size, to
    // which the buffer is then cut. Bytes left over would become part of the IDAT chunk.
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(size);
    EXPECT_EQ(
        compress2(packed.data(), &size, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION),
        Z_OK);
    packed.resize(size);
    AddChunk(file, "IDAT", packed);
    AddChunk(file, "IEND", {});
    return file;
}

// The pixels a file holds bound what its header may make the decoder allocate: a file too small
// for its picture fails before the picture is made, and one packed to deflate's limit still decodes.
TEST(Png, APictureLargerThanItsDataCanFillIsRefused) {
    // Two rows of eight RGBA pixels, 66 bytes in all, against the 8192 * (1 + 32,768) bytes that
    // an 8192-square header calls for. The one-bit data below does have rows of the right length,
    // 8192 / 8 = 1024 bytes, but two of them instead of 8192.
    const std::vector<std::uint8_t> twoRows(2 * (1 + 8 * 4), 0);
    const std::vector<std::uint8_t> bitRows(2 * (1 + 1024), 0);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
    } refused[] = {
        {"RGBA", PackedPng(8192, 8192, 8, 6, twoRows)},
        {"one bit a pixel", PackedPng(8192, 8192, 1, 0, bitRows)},
        {"grey and alpha, 16 bits", PackedPng(4096, 4096, 16, 4, twoRows)},
    };
    for (const auto& c : refused) {
        RgbaImage out;
        const auto status = gh::DecodePng(c.file, &out);
        EXPECT_FALSE(status.ok()) << c.name;
        EXPECT_NE(status.reason().find("cannot fill its"), std::string::npos)
            << c.name << ": " << status.reason();
        EXPECT_TRUE(out.rgba.empty()) << c.name;
    }

    constexpr std::uint32_t kSide = 2048;
    std::vector<std::uint8_t> blackRows(kSide * (1 + kSide / 8), 0);
    const std::vector<std::uint8_t> black = PackedPng(kSide, kSide, 1, 0, blackRows);
    // The rows take 2048 * 257 = 526,336 bytes, so the file must be under 658 bytes. Without this
    // the test could pass on data too loosely packed to try the decoder's bound.
    ASSERT_LT(black.size() * 800, blackRows.size()) << "packed close to deflate's limit";
    RgbaImage image;
    const auto status = gh::DecodePng(black, &image);
    ASSERT_TRUE(status.ok()) << status.reason();
    ASSERT_EQ(image.width, static_cast<int>(kSide));
    ASSERT_EQ(image.height, static_cast<int>(kSide));
    // No term can be negative, so the sum is zero just when the pixel is black and fully opaque.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
        ASSERT_EQ(image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2] + (255 - image.rgba[i + 3]), 0) << i;
}

TEST(Png, FilesAreReplacedWholeOrNotAtAll) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto dir = std::filesystem::temp_directory_path() / ("gh_png_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "shot.png").string();
    RgbaImage first =
        Pattern(5, 4, [](int x, int y, int k) { return static_cast<std::uint8_t>(x + y * 5 + k * 50); });
    ASSERT_TRUE(gh::WritePng(path, first.width, first.height, first.rgba).ok());

    RgbaImage read;
    auto status = gh::ReadPng(path, &read);
    ASSERT_TRUE(status.ok()) << status.reason();
    EXPECT_TRUE(read.rgba == first.rgba);

    // A failed write leaves the earlier file as it was and no temporary file behind.
    EXPECT_FALSE(gh::WritePng(path, 5, 5, first.rgba).ok());
    ASSERT_TRUE(gh::ReadPng(path, &read).ok());
    EXPECT_TRUE(read.rgba == first.rgba);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              1);

    // The folder "missing" does not exist, so the write must fail, with the path in its reason.
    status = gh::WritePng((dir / "missing" / "shot.png").string(), 5, 4, first.rgba);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.reason().find("missing/shot.png"), std::string::npos) << status.reason();
    status = gh::ReadPng((dir / "absent.png").string(), &read);
    EXPECT_FALSE(status.ok());
    EXPECT_NE(status.reason().find("absent.png"), std::string::npos) << status.reason();

    // A link planted where a temporary file could go is never written through.
    std::ofstream(dir / "victim") << "keep";
    std::filesystem::create_symlink(dir / "victim", dir / "shot.png.tmp");
    ASSERT_TRUE(gh::WritePng(path, first.width, first.height, first.rgba).ok());
    // Still the four bytes of "keep": the picture did not go through the link. The link itself
    // must remain too, which makes three entries with the victim and the picture.
    EXPECT_EQ(std::filesystem::file_size(dir / "victim"), 4u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "shot.png.tmp"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              3)
        << "no temporary file is left behind";
    std::filesystem::remove_all(dir);
}

} // namespace
