// LabelAtlas: the UI's label images packed into a few large textures (pages), so that every label
// on a page is drawn in one draw call with the rest.
//
//   Add     - finds room for an image, uploads it and says where it went
//   Remove  - gives a label's room back; a page with no labels left is let go
//   Clear   - lets go of every page
//   Retiring - at most one page to empty when there are more than kMaxPages, so that room left by
//              labels gone does not add up without bound: its labels are made again on a newer
//              page when next drawn
//   generation - changes whenever a page is made or let go (a texture name may then be reused)
//
// Pages are kPageSize square, filled shelf by shelf (rows as tall as their tallest image) with a
// texel of gap round each image; an image too big for a page gets a page of its own. Texels are
// sampled nearest: a label is drawn texel for texel. Needs the GL context current.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/render/GfxDevice.h"

namespace gh {

class LabelAtlas {
  public:
    static constexpr int kPageSize = 1024;
    static constexpr std::size_t kMaxPages = 3;

    /// Where an image went; `page` 0 when it has none.
    struct Place {
        std::uint64_t page = 0;
        unsigned int texture = 0;
        int x = 0, y = 0, width = 0, height = 0;
        int pageWidth = 1, pageHeight = 1;
        bool empty() const { return page == 0; }
    };

    /// An empty place, with a log line, when the image cannot be uploaded.
    Place Add(int width, int height, std::span<const std::uint8_t> rgba);
    void Remove(const Place& place);
    void Clear();
    std::optional<std::uint64_t> Retiring() const;

    std::size_t pages() const { return pages_.size(); }
    std::uint64_t generation() const { return generation_; }

  private:
    struct Page {
        std::uint64_t id;
        Texture texture;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
        int labels = 0;
    };
    /// Room for width x height (gap included) on `page`, taken; false when there is none.
    static bool Take(Page& page, int width, int height, int* x, int* y);
    Page* NewPage(int width, int height);

    std::vector<Page> pages_;
    std::uint64_t nextId_ = 1, generation_ = 0;
};

} // namespace gh
