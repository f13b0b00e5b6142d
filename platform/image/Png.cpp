#include "platform/image/Png.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/AtomicFile.h"

namespace gh {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Larger images than this are taken for damage rather than allocated.
constexpr std::uint32_t kMaxSide = 16384;

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr auto kCrcTable = MakeCrcTable();

// Deflate's length and distance alphabets: the base value of each code and its extra bits.
constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                       15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                       67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

void PutBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t GetBe32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// ---- deflate ---------------------------------------------------------------------------------

class BitWriter {
  public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    /// Low `count` bits of `bits`, least significant first (deflate's order for extra bits).
    void Put(std::uint32_t bits, int count) {
        acc_ |= static_cast<std::uint64_t>(bits) << used_;
        used_ += count;
        while (used_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            used_ -= 8;
        }
    }
    /// A Huffman code, which deflate stores most significant bit first.
    void PutCode(std::uint32_t code, int length) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < length; ++i)
            reversed |= ((code >> i) & 1u) << (length - 1 - i);
        Put(reversed, length);
    }
    void Flush() {
        if (used_ > 0) out_.push_back(static_cast<std::uint8_t>(acc_));
        acc_ = 0;
        used_ = 0;
    }

  private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int used_ = 0;
};

void PutFixedLiteral(BitWriter& bits, int symbol) {
    if (symbol < 144)
        bits.PutCode(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.PutCode(0x190 + (symbol - 144), 9);
    else if (symbol < 280)
        bits.PutCode(symbol - 256, 7);
    else
        bits.PutCode(0xC0 + (symbol - 280), 8);
}

// Index of the last entry of `bases` not above `value`.
template <std::size_t N> int CodeFor(const std::array<std::uint16_t, N>& bases, int value) {
    return static_cast<int>(std::upper_bound(bases.begin(), bases.end(), value) - bases.begin()) - 1;
}

// One final fixed-Huffman block with greedy LZ77 over a 32 KiB window. Screenshots are mostly
// flat colour, where this comes close to zlib's default level at a fraction of the code.
void Deflate(std::span<const std::uint8_t> data, std::vector<std::uint8_t>& out) {
    constexpr int kWindow = 32768, kMinMatch = 3, kMaxMatch = 258, kMaxChain = 48, kHashBits = 15;
    std::vector<int> head(1 << kHashBits, -1), prev(kWindow, -1);
    auto hash = [&](std::size_t i) {
        std::uint32_t v = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        return static_cast<int>((v * 2654435761u) >> (32 - kHashBits));
    };
    auto insert = [&](std::size_t i) {
        if (i + kMinMatch > data.size()) return;
        int h = hash(i);
        prev[i % kWindow] = head[h];
        head[h] = static_cast<int>(i);
    };

    BitWriter bits(out);
    bits.Put(1, 1); // final block
    bits.Put(1, 2); // fixed Huffman codes
    std::size_t i = 0;
    while (i < data.size()) {
        int bestLength = 0, bestDistance = 0;
        if (i + kMinMatch <= data.size()) {
            int limit = static_cast<int>(std::min<std::size_t>(kMaxMatch, data.size() - i));
            int candidate = head[hash(i)];
            for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
                int distance = static_cast<int>(i) - candidate;
                if (distance > kWindow - 1) break;
                int length = 0;
                while (length < limit && data[candidate + length] == data[i + length])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == limit) break;
                }
                int next = prev[candidate % kWindow];
                if (next >= candidate) break; // the slot was reused by a newer position
                candidate = next;
            }
        }
        if (bestLength >= kMinMatch) {
            int lc = CodeFor(kLengthBase, bestLength);
            PutFixedLiteral(bits, 257 + lc);
            bits.Put(static_cast<std::uint32_t>(bestLength - kLengthBase[lc]), kLengthExtra[lc]);
            int dc = CodeFor(kDistBase, bestDistance);
            bits.PutCode(static_cast<std::uint32_t>(dc), 5);
            bits.Put(static_cast<std::uint32_t>(bestDistance - kDistBase[dc]), kDistExtra[dc]);
            for (int k = 0; k < bestLength; ++k)
                insert(i + k);
            i += static_cast<std::size_t>(bestLength);
        } else {
            PutFixedLiteral(bits, data[i]);
            insert(i);
            ++i;
        }
    }
    PutFixedLiteral(bits, 256);
    bits.Flush();
}

// ---- inflate ---------------------------------------------------------------------------------

class BitReader {
  public:
    explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}
    bool Get(int count, std::uint32_t* value) {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            if (pos_ >= data_.size()) return false;
            v |= static_cast<std::uint32_t>((data_[pos_] >> bit_) & 1u) << i;
            if (++bit_ == 8) {
                bit_ = 0;
                ++pos_;
            }
        }
        *value = v;
        return true;
    }
    void AlignToByte() {
        if (bit_ != 0) {
            bit_ = 0;
            ++pos_;
        }
    }
    std::size_t bytePosition() const { return pos_; }
    void SkipBytes(std::size_t n) { pos_ += n; }
    std::span<const std::uint8_t> data() const { return data_; }

  private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    int bit_ = 0;
};

// A canonical Huffman code as counts per length and symbols in code order.
struct Huffman {
    std::array<std::uint16_t, 16> count{};
    std::vector<std::uint16_t> symbol;

    /// False when the lengths over-subscribe the code.
    bool Build(const std::uint8_t* lengths, int n) {
        count.fill(0);
        for (int s = 0; s < n; ++s)
            ++count[lengths[s]];
        count[0] = 0;
        int left = 1;
        for (int len = 1; len < 16; ++len) {
            left = left * 2 - count[len];
            if (left < 0) return false;
        }
        std::array<std::uint16_t, 16> offset{};
        for (int len = 1; len < 15; ++len)
            offset[len + 1] = static_cast<std::uint16_t>(offset[len] + count[len]);
        symbol.assign(static_cast<std::size_t>(n), 0);
        for (int s = 0; s < n; ++s)
            if (lengths[s] != 0) symbol[offset[lengths[s]]++] = static_cast<std::uint16_t>(s);
        return true;
    }

    /// The next symbol, or -1 at the end of the input or on a code that is not in the table.
    int Decode(BitReader& in) const {
        int code = 0, first = 0, index = 0;
        for (int len = 1; len < 16; ++len) {
            std::uint32_t bit = 0;
            if (!in.Get(1, &bit)) return -1;
            code |= static_cast<int>(bit);
            int c = count[len];
            if (code - c < first) return symbol[static_cast<std::size_t>(index + (code - first))];
            index += c;
            first = (first + c) << 1;
            code <<= 1;
        }
        return -1;
    }
};

Status InflateBlock(BitReader& in, const Huffman& lit, const Huffman& dist, std::vector<std::uint8_t>& out,
                    std::size_t limit) {
    for (;;) {
        int symbol = lit.Decode(in);
        if (symbol < 0) return Status::Fail("compressed data is cut short or damaged");
        if (symbol < 256) {
            out.push_back(static_cast<std::uint8_t>(symbol));
        } else if (symbol == 256) {
            return Status::Ok();
        } else {
            int lc = symbol - 257;
            if (lc >= 29) return Status::Fail("compressed data has a bad length code");
            std::uint32_t extra = 0;
            if (!in.Get(kLengthExtra[lc], &extra)) return Status::Fail("compressed data is cut short");
            std::size_t length = kLengthBase[lc] + extra;
            int dc = dist.Decode(in);
            if (dc < 0 || dc >= 30) return Status::Fail("compressed data has a bad distance code");
            if (!in.Get(kDistExtra[dc], &extra)) return Status::Fail("compressed data is cut short");
            std::size_t distance = kDistBase[dc] + extra;
            if (distance > out.size()) return Status::Fail("compressed data refers before its start");
            for (std::size_t k = 0; k < length; ++k)
                out.push_back(out[out.size() - distance]);
        }
        if (out.size() > limit) return Status::Fail("more image data than the header promises");
    }
}

Status ReadDynamicCodes(BitReader& in, Huffman& lit, Huffman& dist) {
    std::uint32_t hlit = 0, hdist = 0, hclen = 0;
    if (!in.Get(5, &hlit) || !in.Get(5, &hdist) || !in.Get(4, &hclen))
        return Status::Fail("compressed data is cut short");
    int nlit = static_cast<int>(hlit) + 257, ndist = static_cast<int>(hdist) + 1;
    if (nlit > 286 || ndist > 30) return Status::Fail("compressed data has too many codes");
    constexpr std::array<int, 19> kOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::array<std::uint8_t, 19> codeLengths{};
    for (std::uint32_t k = 0; k < hclen + 4; ++k) {
        std::uint32_t v = 0;
        if (!in.Get(3, &v)) return Status::Fail("compressed data is cut short");
        codeLengths[static_cast<std::size_t>(kOrder[k])] = static_cast<std::uint8_t>(v);
    }
    Huffman lengthCode;
    if (!lengthCode.Build(codeLengths.data(), 19)) return Status::Fail("compressed data has a bad code");
    std::array<std::uint8_t, 286 + 30> lengths{};
    int n = 0;
    while (n < nlit + ndist) {
        int symbol = lengthCode.Decode(in);
        if (symbol < 0) return Status::Fail("compressed data has a bad code length");
        if (symbol < 16) {
            lengths[static_cast<std::size_t>(n++)] = static_cast<std::uint8_t>(symbol);
            continue;
        }
        std::uint8_t value = 0;
        std::uint32_t repeat = 0;
        bool got = false;
        if (symbol == 16) {
            if (n == 0) return Status::Fail("compressed data repeats a length before the first");
            value = lengths[static_cast<std::size_t>(n - 1)];
            got = in.Get(2, &repeat);
            repeat += 3;
        } else if (symbol == 17) {
            got = in.Get(3, &repeat);
            repeat += 3;
        } else {
            got = in.Get(7, &repeat);
            repeat += 11;
        }
        if (!got) return Status::Fail("compressed data is cut short");
        if (n + static_cast<int>(repeat) > nlit + ndist)
            return Status::Fail("compressed data has too many lengths");
        for (std::uint32_t k = 0; k < repeat; ++k)
            lengths[static_cast<std::size_t>(n++)] = value;
    }
    if (!lit.Build(lengths.data(), nlit) || !dist.Build(lengths.data() + nlit, ndist))
        return Status::Fail("compressed data has a bad code");
    return Status::Ok();
}

// Inflates a zlib stream (header, deflate blocks, Adler-32) of at most `limit` bytes.
Status Inflate(std::span<const std::uint8_t> zlib, std::size_t limit, std::vector<std::uint8_t>& out) {
    if (zlib.size() < 6) return Status::Fail("image data is too short");
    if ((zlib[0] & 0x0F) != 8 || ((zlib[0] << 8) | zlib[1]) % 31 != 0 || (zlib[1] & 0x20) != 0)
        return Status::Fail("image data has a bad zlib header");
    BitReader in(zlib.subspan(2));
    bool last = false;
    while (!last) {
        std::uint32_t final = 0, type = 0;
        if (!in.Get(1, &final) || !in.Get(2, &type)) return Status::Fail("compressed data is cut short");
        last = final != 0;
        if (type == 0) {
            in.AlignToByte();
            std::size_t p = in.bytePosition();
            auto d = in.data();
            if (p + 4 > d.size()) return Status::Fail("compressed data is cut short");
            std::size_t len = d[p] | (d[p + 1] << 8);
            std::size_t nlen = d[p + 2] | (d[p + 3] << 8);
            if ((len ^ 0xFFFF) != nlen) return Status::Fail("compressed data has a bad stored block");
            if (p + 4 + len > d.size()) return Status::Fail("compressed data is cut short");
            out.insert(out.end(), d.begin() + static_cast<std::ptrdiff_t>(p + 4),
                       d.begin() + static_cast<std::ptrdiff_t>(p + 4 + len));
            in.SkipBytes(4 + len);
            if (out.size() > limit) return Status::Fail("more image data than the header promises");
        } else if (type == 1) {
            static const auto fixed = [] {
                std::array<std::uint8_t, 288 + 30> lengths{};
                std::fill(lengths.begin(), lengths.begin() + 144, 8);
                std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
                std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
                std::fill(lengths.begin() + 280, lengths.begin() + 288, 8);
                std::fill(lengths.begin() + 288, lengths.end(), 5);
                std::pair<Huffman, Huffman> codes;
                codes.first.Build(lengths.data(), 288);
                codes.second.Build(lengths.data() + 288, 30);
                return codes;
            }();
            if (auto s = InflateBlock(in, fixed.first, fixed.second, out, limit); !s) return s;
        } else if (type == 2) {
            Huffman lit, dist;
            if (auto s = ReadDynamicCodes(in, lit, dist); !s) return s;
            if (auto s = InflateBlock(in, lit, dist, out, limit); !s) return s;
        } else {
            return Status::Fail("compressed data has a bad block type");
        }
    }
    in.AlignToByte();
    std::size_t p = in.bytePosition();
    if (p + 4 > in.data().size()) return Status::Fail("image data lacks its checksum");
    if (GetBe32(in.data().data() + p) != Adler32(out))
        return Status::Fail("image data fails its checksum (damaged file)");
    return Status::Ok();
}

// ---- row filters -----------------------------------------------------------------------------

std::uint8_t Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// The predictor of filter `type` for byte i of a row, given the unfiltered row and the one above.
std::uint8_t Predict(int type, const std::uint8_t* row, const std::uint8_t* above, std::size_t i,
                     std::size_t bpp) {
    int a = i >= bpp ? row[i - bpp] : 0;
    int b = above ? above[i] : 0;
    int c = (above && i >= bpp) ? above[i - bpp] : 0;
    switch (type) {
    case 1:
        return static_cast<std::uint8_t>(a);
    case 2:
        return static_cast<std::uint8_t>(b);
    case 3:
        return static_cast<std::uint8_t>((a + b) / 2);
    case 4:
        return Paeth(a, b, c);
    default:
        return 0;
    }
}

// ---- chunks ----------------------------------------------------------------------------------

void PutChunk(std::vector<std::uint8_t>& out, const char type[4], std::span<const std::uint8_t> data) {
    PutBe32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, Crc32(std::span(out).subspan(start)));
}

Status ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return Status::Fail("cannot open " + path + ": " + std::strerror(errno));
    std::uint8_t buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + n);
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return Status::Fail("cannot read " + path);
    return Status::Ok();
}

} // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc) {
    crc = ~crc;
    for (std::uint8_t byte : data)
        crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t Adler32(std::span<const std::uint8_t> data, std::uint32_t adler) {
    constexpr std::uint32_t kMod = 65521;
    std::uint32_t a = adler & 0xFFFF, b = adler >> 16;
    // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the modulo.
    for (std::size_t start = 0; start < data.size(); start += 5552) {
        std::size_t end = std::min(data.size(), start + 5552);
        for (std::size_t i = start; i < end; ++i) {
            a += data[i];
            b += a;
        }
        a %= kMod;
        b %= kMod;
    }
    return (b << 16) | a;
}

Status EncodePng(int width, int height, std::span<const std::uint8_t> rgba, std::vector<std::uint8_t>* out) {
    if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) > kMaxSide ||
        static_cast<std::uint32_t>(height) > kMaxSide)
        return Status::Fail("image size " + std::to_string(width) + "x" + std::to_string(height) +
                            " is out of range");
    std::size_t stride = static_cast<std::size_t>(width) * 4;
    if (rgba.size() != stride * static_cast<std::size_t>(height))
        return Status::Fail("pixel data holds " + std::to_string(rgba.size()) + " bytes, not " +
                            std::to_string(stride * static_cast<std::size_t>(height)));

    // Each row takes the filter whose output has the smallest sum of magnitudes (the usual
    // heuristic: small values repeat and match better).
    std::vector<std::uint8_t> filtered;
    filtered.reserve((stride + 1) * static_cast<std::size_t>(height));
    std::vector<std::uint8_t> candidate(stride), best(stride);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba.data() + stride * static_cast<std::size_t>(y);
        const std::uint8_t* above = y > 0 ? row - stride : nullptr;
        long bestCost = -1;
        int bestType = 0;
        for (int type = 0; type <= 4; ++type) {
            long cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                candidate[i] = static_cast<std::uint8_t>(row[i] - Predict(type, row, above, i, 4));
                cost += std::abs(static_cast<int>(static_cast<std::int8_t>(candidate[i])));
            }
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestType = type;
                best.swap(candidate);
            }
        }
        filtered.push_back(static_cast<std::uint8_t>(bestType));
        filtered.insert(filtered.end(), best.begin(), best.end());
    }

    out->assign(kSignature.begin(), kSignature.end());
    std::vector<std::uint8_t> header;
    PutBe32(header, static_cast<std::uint32_t>(width));
    PutBe32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, adaptive filters, no interlace
    PutChunk(*out, "IHDR", header);
    std::vector<std::uint8_t> zlib = {0x78, 0x01};
    Deflate(filtered, zlib);
    PutBe32(zlib, Adler32(filtered));
    PutChunk(*out, "IDAT", zlib);
    PutChunk(*out, "IEND", {});
    return Status::Ok();
}

Status WritePng(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> bytes;
    if (auto s = EncodePng(width, height, rgba, &bytes); !s) return s;
    return WriteFileAtomically(path, bytes);
}

Status DecodePng(std::span<const std::uint8_t> bytes, RgbaImage* out) {
    if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()))
        return Status::Fail("not a PNG file");
    std::uint32_t width = 0, height = 0;
    int colourType = -1;
    std::vector<std::uint8_t> palette, paletteAlpha, zlib;
    bool ended = false;
    for (std::size_t p = kSignature.size(); !ended;) {
        if (p + 12 > bytes.size()) return Status::Fail("PNG file is cut short");
        std::uint32_t length = GetBe32(bytes.data() + p);
        if (length > bytes.size() - p - 12) return Status::Fail("PNG file is cut short");
        std::string type(reinterpret_cast<const char*>(bytes.data() + p + 4), 4);
        auto data = bytes.subspan(p + 8, length);
        if (GetBe32(bytes.data() + p + 8 + length) != Crc32(bytes.subspan(p + 4, length + 4)))
            return Status::Fail("PNG chunk " + type + " fails its CRC (damaged file)");
        p += 12 + length;
        if (colourType < 0 && type != "IHDR") return Status::Fail("PNG file does not start with its header");
        if (type == "IHDR") {
            if (length != 13) return Status::Fail("PNG header has a bad length");
            width = GetBe32(data.data());
            height = GetBe32(data.data() + 4);
            colourType = data[9];
            if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
                return Status::Fail("PNG size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " is out of range");
            if (data[8] != 8)
                return Status::Fail("PNG bit depth " + std::to_string(data[8]) + " is not supported");
            if (colourType == 1 || colourType == 5 || colourType > 6)
                return Status::Fail("PNG colour type " + std::to_string(colourType) + " is not valid");
            if (data[10] != 0 || data[11] != 0)
                return Status::Fail("PNG compression or filter method is unknown");
            if (data[12] != 0) return Status::Fail("interlaced PNG files are not supported");
        } else if (type == "PLTE") {
            palette.assign(data.begin(), data.end());
        } else if (type == "tRNS") {
            paletteAlpha.assign(data.begin(), data.end());
        } else if (type == "IDAT") {
            zlib.insert(zlib.end(), data.begin(), data.end());
        } else if (type == "IEND") {
            ended = true;
        }
    }
    if (colourType == 3 && palette.empty()) return Status::Fail("PNG palette image has no palette");

    static constexpr std::array<std::size_t, 7> kChannels = {1, 0, 3, 1, 2, 0, 4};
    std::size_t channels = kChannels[static_cast<std::size_t>(colourType)];
    std::size_t stride = width * channels;
    std::size_t expected = (stride + 1) * height;
    std::vector<std::uint8_t> raw;
    raw.reserve(expected);
    if (auto s = Inflate(zlib, expected, raw); !s) return s;
    if (raw.size() != expected) return Status::Fail("PNG image data is cut short");

    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
    std::vector<std::uint8_t> row(stride), above(stride);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* src = raw.data() + y * (stride + 1);
        int filter = src[0];
        if (filter > 4) return Status::Fail("PNG row " + std::to_string(y) + " has an unknown filter");
        for (std::size_t i = 0; i < stride; ++i)
            row[i] = static_cast<std::uint8_t>(
                src[1 + i] + Predict(filter, row.data(), y > 0 ? above.data() : nullptr, i, channels));
        std::uint8_t* dst = out->rgba.data() + static_cast<std::size_t>(y) * width * 4;
        for (std::uint32_t x = 0; x < width; ++x, dst += 4) {
            const std::uint8_t* px = row.data() + x * channels;
            switch (colourType) {
            case 0:
                dst[0] = dst[1] = dst[2] = px[0], dst[3] = 255;
                break;
            case 4:
                dst[0] = dst[1] = dst[2] = px[0], dst[3] = px[1];
                break;
            case 2:
                dst[0] = px[0], dst[1] = px[1], dst[2] = px[2], dst[3] = 255;
                break;
            case 6:
                std::copy(px, px + 4, dst);
                break;
            default: {
                std::size_t index = px[0];
                if (index * 3 + 2 >= palette.size())
                    return Status::Fail("PNG pixel refers past the end of its palette");
                std::copy(palette.begin() + static_cast<std::ptrdiff_t>(index * 3),
                          palette.begin() + static_cast<std::ptrdiff_t>(index * 3 + 3), dst);
                dst[3] = index < paletteAlpha.size() ? paletteAlpha[index] : 255;
            }
            }
        }
        row.swap(above);
    }
    return Status::Ok();
}

Status ReadPng(const std::string& path, RgbaImage* out) {
    std::vector<std::uint8_t> bytes;
    if (auto s = ReadFile(path, bytes); !s) return s;
    if (auto s = DecodePng(bytes, out); !s) return Status::Fail(path + ": " + s.reason());
    return Status::Ok();
}

} // namespace gh
