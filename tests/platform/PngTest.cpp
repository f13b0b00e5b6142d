#include "platform/image/Png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using gh::RgbaImage;

std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           b[at + 3];
}

// Reference files written apart from our encoder: each kind of deflate block, grey, palette,
// 16 bits a channel and interlace.
// block type 0
const std::uint8_t kStoredRgba[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb4, 0xf4, 0xae, 0xc6, 0x00,
    0x00, 0x00, 0x3e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x01, 0x33, 0x00, 0xcc, 0xff, 0x00, 0x00, 0x00,
    0x00, 0xff, 0x3c, 0x00, 0x00, 0xf5, 0x78, 0x00, 0x00, 0xeb, 0xb4, 0x00, 0x00, 0xe1, 0x00, 0x00, 0x64,
    0x00, 0xff, 0x3c, 0x64, 0x14, 0xf5, 0x78, 0x64, 0x28, 0xeb, 0xb4, 0x64, 0x3c, 0xe1, 0x00, 0x00, 0xc8,
    0x00, 0xff, 0x3c, 0xc8, 0x28, 0xf5, 0x78, 0xc8, 0x50, 0xeb, 0xb4, 0xc8, 0x78, 0xe1, 0xc7, 0xba, 0x15,
    0x91, 0x43, 0x8b, 0xef, 0xa7, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
// block type 1
const std::uint8_t kFixedRgbaSubUp[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb4,
    0xf4, 0xae, 0xc6, 0x00, 0x00, 0x00, 0x2f, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x60,
    0x60, 0x60, 0xf8, 0x6f, 0xc3, 0xc0, 0xf0, 0xb5, 0x82, 0x81, 0xe1, 0xf5, 0x16, 0x06, 0x86,
    0x87, 0x8c, 0x0c, 0x29, 0x20, 0x01, 0x91, 0x6f, 0x30, 0xcc, 0x04, 0x14, 0x60, 0x60, 0x48,
    0x11, 0x01, 0x62, 0x0d, 0x20, 0xb6, 0x61, 0x00, 0x00, 0x65, 0x44, 0x0c, 0x69, 0x43, 0x43,
    0xe0, 0xbf, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
// block type 2
const std::uint8_t kDynamicGrey[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x08, 0x08, 0x00, 0x00, 0x00, 0x00, 0xbd, 0xee, 0xa2, 0x73, 0x00,
    0x00, 0x00, 0x6c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x01, 0x05, 0xc1, 0x81, 0x00, 0x00, 0x00, 0x00, 0xc2,
    0xb0, 0xe3, 0x84, 0x13, 0xce, 0x71, 0x42, 0x6d, 0x83, 0x2e, 0xd2, 0x45, 0xba, 0x48, 0x17, 0xe9, 0x22,
    0x5d, 0xa4, 0x48, 0x17, 0xe9, 0x22, 0x5d, 0xa4, 0x8b, 0x74, 0x91, 0x2e, 0x42, 0xa4, 0x8b, 0x74, 0x91,
    0x2e, 0xd2, 0x45, 0xba, 0x48, 0x17, 0x59, 0xa4, 0x8b, 0x74, 0x91, 0x2e, 0xd2, 0x45, 0xba, 0x48, 0x17,
    0xba, 0x48, 0x17, 0xe9, 0x22, 0x5d, 0xa4, 0x8b, 0x74, 0x91, 0x0e, 0xba, 0x48, 0x17, 0xe9, 0x22, 0x5d,
    0xa4, 0x8b, 0x74, 0x91, 0x22, 0x5d, 0xa4, 0x8b, 0x74, 0x91, 0x2e, 0xd2, 0x45, 0xba, 0x08, 0x91, 0x2e,
    0xd2, 0x45, 0xba, 0x48, 0x17, 0xe9, 0x22, 0x5d, 0x3c, 0xeb, 0xe0, 0x4f, 0x89, 0xeb, 0x46, 0x60, 0x7d,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};
// block type 1
const std::uint8_t kPalette[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0x2c,
    0x3e, 0xe4, 0x86, 0x00, 0x00, 0x00, 0x09, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00,
    0xff, 0x00, 0x00, 0x00, 0xff, 0x2d, 0x4a, 0xcd, 0x8a, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52,
    0x4e, 0x53, 0x00, 0x80, 0x9b, 0x2b, 0x4e, 0x18, 0x00, 0x00, 0x00, 0x0c, 0x49, 0x44, 0x41,
    0x54, 0x78, 0xda, 0x63, 0x60, 0x62, 0x60, 0x04, 0x00, 0x00, 0x0b, 0x00, 0x04, 0x6a, 0x68,
    0x1d, 0x20, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

// 16 bits a channel, interlaced (Adam7), sRGB
const std::uint8_t kInterlaced16[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00,
    0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x10, 0x06, 0x00, 0x00, 0x01, 0x93, 0x63, 0x42, 0x13, 0x00,
    0x00, 0x00, 0x01, 0x73, 0x52, 0x47, 0x42, 0x00, 0xae, 0xce, 0x1c, 0xe9, 0x00, 0x00, 0x00, 0x50, 0x49,
    0x44, 0x41, 0x54, 0x78, 0xda, 0x1d, 0xcb, 0x31, 0x11, 0x00, 0x41, 0x08, 0x03, 0x40, 0x44, 0x9c, 0x08,
    0x44, 0x20, 0xe2, 0x44, 0x44, 0x44, 0x84, 0x21, 0x02, 0x1b, 0xd4, 0xd4, 0xd4, 0xf7, 0xf0, 0x14, 0x84,
    0xd9, 0x0c, 0x22, 0xff, 0xbc, 0x27, 0xe4, 0x1e, 0x55, 0xb3, 0x22, 0x56, 0xc8, 0x88, 0x7b, 0x07, 0xcc,
    0xb6, 0xe9, 0x76, 0xdf, 0xcc, 0x1c, 0x88, 0x50, 0x5d, 0x88, 0x20, 0x07, 0x44, 0x80, 0x7d, 0x31, 0x03,
    0xce, 0xe9, 0x26, 0x01, 0xd5, 0x2a, 0x77, 0xc0, 0x2c, 0xf3, 0x03, 0xc0, 0xfd, 0x2b, 0x21, 0xfa, 0xdc,
    0xfa, 0x45, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82,
};

struct ReferenceCase {
    const char* name;
    std::span<const std::uint8_t> file;
    int width, height;
    std::function<std::array<int, 4>(int x, int y)> pixel;
};

TEST(Png, DecodesFilesFromAnotherEncoder) {
    auto gradient = [](int x, int y) {
        return std::array<int, 4>{x * 60, y * 100, x * y * 20, 255 - x * 10};
    };
    auto stripes = [](int x, int y) {
        int g = ((x * 7 + y * 13) % 5) * 40;
        return std::array<int, 4>{g, g, g, 255};
    };
    auto palette = [](int x, int) {
        const std::array<int, 4> colours[] = {{0, 0, 255, 255}, {255, 0, 0, 0}, {0, 255, 0, 128}};
        return colours[x];
    };
    const ReferenceCase cases[] = {
        {"stored blocks, RGBA", kStoredRgba, 4, 3, gradient},
        {"fixed codes, Sub and Up filters", kFixedRgbaSubUp, 4, 3, gradient},
        {"dynamic codes, grey", kDynamicGrey, 32, 8, stripes},
        {"palette with transparency", kPalette, 3, 1, palette},
        {"16-bit, interlaced", kInterlaced16, 4, 3, gradient},
    };
    for (const auto& c : cases) {
        RgbaImage image;
        auto status = gh::DecodePng(c.file, &image);
        ASSERT_TRUE(status.ok()) << c.name << ": " << status.reason();
        ASSERT_EQ(image.width, c.width) << c.name;
        ASSERT_EQ(image.height, c.height) << c.name;
        ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(c.width * c.height * 4)) << c.name;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                for (int k = 0; k < 4; ++k)
                    ASSERT_EQ(image.rgba[static_cast<std::size_t>((y * c.width + x) * 4 + k)],
                              c.pixel(x, y)[static_cast<std::size_t>(k)])
                        << c.name << " at " << x << "," << y << " channel " << k;
    }
}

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
        for (std::size_t p = 8; p + 12 <= file.size();) {
            std::uint32_t length = Be32(file, p);
            ASSERT_LE(p + 12 + length, file.size()) << c.name;
            types.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(p + 4),
                               file.begin() + static_cast<std::ptrdiff_t>(p + 8));
            if (types.back() == "IHDR") {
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
    ASSERT_TRUE(gh::EncodePng(sky.width, sky.height, sky.rgba, &file).ok());
    EXPECT_LT(file.size(), sky.rgba.size() / 100);
}

TEST(Png, BadInputFailsWithAReason) {
    std::vector<std::uint8_t> good;
    RgbaImage small = Pattern(8, 8, [](int x, int y, int k) { return static_cast<std::uint8_t>(x * y + k); });
    ASSERT_TRUE(gh::EncodePng(8, 8, small.rgba, &good).ok());
    const std::string_view idat = "IDAT";
    const auto idatData = std::search(good.begin(), good.end(), idat.begin(), idat.end()) - good.begin() + 4;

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
    EXPECT_FALSE(gh::EncodePng(8, 7, small.rgba, &file).ok()) << "pixel data of the wrong size";
}

TEST(Png, FilesAreReplacedWholeOrNotAtAll) {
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
    EXPECT_EQ(std::filesystem::file_size(dir / "victim"), 4u);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "shot.png.tmp"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
              3)
        << "no temporary file is left behind";
    std::filesystem::remove_all(dir);
}

} // namespace
