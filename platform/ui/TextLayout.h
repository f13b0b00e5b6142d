// Text laid out in a box: wrapped at spaces into lines no wider than the box (a '\n' starts a new
// paragraph), the type shrunk in steps of a tenth, to 60% at most, until the block fits the box.
// Layouts are kept by text, size, box and weight, and let go when unused for kEvictFrames frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/ui/UIDrawList.h"

namespace gh {

struct WrappedText {
    std::vector<std::string> lines;
    /// The font's pixel height it was fitted at, and the height of each line.
    float pixels = 0;
    float lineHeight = 0;
};

class TextLayout {
  public:
    static constexpr int kEvictFrames = 180;

    /// `text` at `pixels` laid out in a box of `width` x `height` pixels (the block may stand a tenth
    /// taller than the box); valid until the next EndFrame or Clear.
    const WrappedText& Wrap(std::string_view text, float pixels, float width, float height, FontWeight weight,
                            TextMetrics& metrics);
    /// Lets go of the layouts no frame has used for kEvictFrames frames, and starts the next frame.
    void EndFrame();
    void Clear() { cache_.clear(); }
    std::size_t cached() const { return cache_.size(); }

  private:
    struct Entry {
        WrappedText text;
        std::int64_t lastFrame = 0;
    };
    std::unordered_map<std::string, Entry> cache_;
    std::int64_t frame_ = 1;
};

} // namespace gh
