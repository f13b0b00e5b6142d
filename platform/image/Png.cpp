#include "platform/image/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/AtomicFile.h"

namespace gh {
namespace {

// Larger than any screen or texture we make; it bounds what a damaged header can make us allocate.
constexpr std::uint32_t kMaxSide = 16384;
constexpr std::size_t kMaxPixels = std::size_t{8192} * 8192;
// Deflate makes at most 1032 bytes of one (a 258-byte repeat coded in two bits), so the bytes a
// file holds after its header bound the pixels it can carry.
constexpr std::uint64_t kMostInflation = 1032;

std::string SizeText(std::uint32_t width, std::uint32_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// libpng's simplified API (enough for writing) keeps its state in `opaque`; this frees it.
class PngImage {
  public:
    PngImage() {
        image_.version = PNG_IMAGE_VERSION;
        image_.opaque = nullptr;
    }
    ~PngImage() { png_image_free(&image_); }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;

    png_image* operator->() { return &image_; }
    png_image* get() { return &image_; }

  private:
    png_image image_{};
};

// libpng reports errors by longjmp to a setjmp point: the functions holding one (ReadHeader,
// ReadPixels) have only trivially destructible locals, so the jump skips no destructor.
struct ReadState {
    // One object serves as both the read source and the error sink of a PngReader. `at` is the
    // next unread byte and stays at or below `size`.
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
    char reason[128];
};

void ReadFromMemory(png_structp png, png_bytep into, std::size_t count) {
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    // Comparing with what is left cannot wrap, as `at + count` could. png_error does not return,
    // so the copy below runs only when all the bytes are there.
    if (count > state->size - state->at) png_error(png, "the file is cut short");
    std::memcpy(into, state->data + state->at, count);
    state->at += count;
}

// libpng requires its error handler not to return. The message is copied first, cut to 127
// characters if longer, because the jump lands where only the ReadState still carries it.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* state = static_cast<ReadState*>(png_get_error_ptr(png));
    std::snprintf(state->reason, sizeof state->reason, "%s", message);
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

struct PngReader {
    explicit PngReader(ReadState* state)
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, state, OnError, IgnoreWarning)),
          info(png ? png_create_info_struct(png) : nullptr) {
        if (png) png_set_read_fn(png, state, ReadFromMemory);
    }
    ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    png_structp png;
    png_infop info;
};

struct Header {
    png_uint_32 width = 0, height = 0;
    /// Bits a pixel takes in the file, before it is expanded to RGBA.
    int storedBits = 0;
    /// Bytes a row takes once expanded.
    std::size_t rowBytes = 0;
};

// Reads up to the pixels and asks for them as 8-bit RGBA whatever the file holds.
bool ReadHeader(png_structp png, png_infop info, Header* header) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->storedBits = png_get_bit_depth(png, info) * png_get_channels(png, info);
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadPixels(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // Reads the chunks after the pixels too, so a file cut off after its image data still fails.
    png_read_end(png, info);
    return true;
}

Status ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Status::Fail("cannot open " + path + ": " + std::strerror(errno));
    std::uint8_t buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    // fread returns 0 both at the end of the file and on an error; only ferror tells them apart,
    // and it must be asked before fclose.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Status::Fail("cannot read " + path);
    return Status::Ok();
}

} // namespace

Status EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>* out) {
    if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) > kMaxSide ||
        static_cast<std::uint32_t>(height) > kMaxSide)
        return Status::Fail("image size " + std::to_string(width) + "x" + std::to_string(height) +
                            " is out of range");
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    if (rgba.size() != expected)
        return Status::Fail("pixel data holds " + std::to_string(rgba.size()) + " bytes, not " +
                            std::to_string(expected));

    PngImage image;
    image->width = static_cast<png_uint_32>(width);
    image->height = static_cast<png_uint_32>(height);
    image->format = PNG_FORMAT_RGBA;
    // Room for the worst case, so that the image is compressed once; trimmed after.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(*image.get());
    // `size` goes in as the room available and comes back as the bytes written, which the second
    // resize trims to.
    out->resize(size);
    if (!png_image_write_to_memory(image.get(), out->data(), &size, 0, rgba.data(), 0, nullptr)) {
        out->clear();
        return Status::Fail(std::string("cannot encode PNG: ") + image->message);
    }
    out->resize(size);
    return Status::Ok();
}

Status WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> bytes;
    // The image is encoded in full before the file is touched, so bad dimensions or pixel data
    // never reach the disk.
    if (auto s = EncodePng(width, height, rgba, &bytes); !s) return s;
    return WriteFileAtomically(path, bytes);
}

Status DecodePng(std::span<const std::uint8_t> bytes, RgbaImage* out) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return Status::Fail("not a PNG file");
    ReadState state{bytes.data(), bytes.size(), 0, {}};
    PngReader reader(&state);
    if (!reader.png || !reader.info) return Status::Fail("cannot start the PNG reader");
    Header header;
    if (!ReadHeader(reader.png, reader.info, &header))
        return Status::Fail(std::string("damaged PNG file: ") + state.reason);
    const png_uint_32 width = header.width, height = header.height;
    if (width > kMaxSide || height > kMaxSide || std::size_t{width} * height > kMaxPixels)
        return Status::Fail("PNG size " + SizeText(width, height) + " is out of range");
    if (header.rowBytes != std::size_t{width} * 4) return Status::Fail("PNG pixel format is not supported");
    // A small file whose header claims a huge picture is refused before the picture is allocated.
    const std::size_t rest = bytes.size() - state.at;
    if (std::uint64_t{width} * height * static_cast<std::uint64_t>(header.storedBits) / 8 >
        rest * kMostInflation)
        return Status::Fail("damaged PNG file: " + std::to_string(rest) +
                            " bytes after its header cannot fill its " + SizeText(width, height) +
                            " picture");

    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4);
    std::vector<png_bytep> rows(height);
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = rgba.data() + y * width * 4;
    if (!ReadPixels(reader.png, reader.info, rows.data()))
        return Status::Fail(std::string("damaged PNG file: ") + state.reason);
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->rgba = std::move(rgba);
    return Status::Ok();
}

Status ReadPng(const std::string& path, RgbaImage* out) {
    std::vector<std::uint8_t> bytes;
    if (auto s = ReadFile(path, bytes); !s) return s;
    // Decoding knows nothing of the file, so its reason gets the path here; ReadFile's reasons
    // already name it.
    if (auto s = DecodePng(bytes, out); !s) return Status::Fail(path + ": " + s.reason());
    return Status::Ok();
}

} // namespace gh
