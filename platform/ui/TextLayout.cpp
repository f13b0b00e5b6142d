/*
 * Breaks text into lines for a box, shrinking the type when the block is too big, and keeps each
 * result for later frames. A request first looks for a kept layout and measures text only when
 * there is none. Each use stamps the layout with the current frame, so the caller must end every
 * frame once for the ageing to work.
 */
#include "platform/ui/TextLayout.h"

#include <cmath>

namespace gh {
namespace {

void Lay(std::string_view text, float size, float width, FontWeight weight, TextMetrics& metrics,
         std::vector<std::string>& lines) {
    lines.clear();
    std::size_t start = 0;
    // `<=` lets an empty text, or one ending in a newline, give an empty last line: "a\n" becomes
    // "a" and "".
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            const std::size_t space = paragraph.find(' ', at);
            const std::string_view word =
                paragraph.substr(at, space == std::string_view::npos ? std::string_view::npos : space - at);
            std::string joined = line;
            if (!joined.empty()) joined += ' ';
            joined += word;
            // An empty line takes its word whatever the width, so a word wider than the box stands
            // alone and unbroken.
            if (!line.empty() && metrics.Measure(joined, size, weight).x > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = std::move(joined);
            }
            at = space == std::string_view::npos ? paragraph.size() : space + 1;
        }
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

} // namespace

const WrappedText& TextLayout::Wrap(std::string_view text, float pixels, float width, float height,
                                    FontWeight weight, TextMetrics& metrics) {
    // Sizes are rounded, so 20.2 and 20.4 pixels share the layout made first. The letter ends the
    // numbers, so text starting with a digit cannot be mistaken for part of them.
    std::string key = std::to_string(std::lround(pixels)) + ':' + std::to_string(std::lround(width)) + ':' +
                      std::to_string(std::lround(height)) + (weight == FontWeight::Bold ? 'b' : 'r');
    key += text;
    auto [it, made] = cache_.try_emplace(std::move(key));
    it->second.lastFrame = frame_;
    WrappedText& w = it->second.text;
    if (!made) return w;
    // At 20 pixels this tries 20, 18, 16.2, 14.58 and 13.12; the next, 11.81, is below 12. If none
    // fits, the smallest one tried stays.
    for (float size = pixels; size >= pixels * 0.6f; size *= 0.9f) {
        w.pixels = size;
        w.lineHeight = metrics.Measure("Ag", size, weight).y;
        Lay(text, size, width, weight, metrics, w.lines);
        bool fitsWidth = true;
        for (const std::string& l : w.lines)
            fitsWidth = fitsWidth && metrics.Measure(l, size, weight).x <= width;
        if (fitsWidth && w.lineHeight * static_cast<float>(w.lines.size()) <= height * 1.1f) break;
    }
    return w;
}

void TextLayout::EndFrame() {
    // A layout last used in frame 1 goes at the end of frame 182, when the difference first
    // exceeds 180.
    std::erase_if(cache_, [&](const auto& entry) { return frame_ - entry.second.lastFrame > kEvictFrames; });
    ++frame_;
}

} // namespace gh
