/*
 * Packs images into pages in rows, left to right and top to bottom, and never reuses a single
 * label's room: space comes back only when the page's label count reaches zero and the whole page
 * goes. Add tries the existing pages and makes a new one when none has room; the Place it returns
 * is what Remove later needs to find the page and count down. Pages stay in order of creation,
 * which both Add's search and Retiring rely on.
 */
#include "platform/render/LabelAtlas.h"

#include <algorithm>

#include "platform/core/Trace.h"

namespace gh {
namespace {

constexpr int kGap = 1;

} // namespace

bool LabelAtlas::Take(Page& page, int width, int height, int* x, int* y) {
    const int pageW = page.texture.width(), pageH = page.texture.height();
    if (width > pageW) return false;
    if (page.cursorX + width > pageW) {
        // The shelf is full: a new one below it.
        page.shelfY += page.shelfHeight;
        // The old height must be added to shelfY before this reset. With the cursor at 1000 on a
        // 1024 page, a width of 31 would reach 1031, so it starts the next shelf.
        page.shelfHeight = 0;
        page.cursorX = 0;
    }
    // The lowest shelf may grow as tall as the page allows.
    if (page.shelfY + std::max(page.shelfHeight, height) > pageH) return false;
    *x = page.cursorX;
    *y = page.shelfY;
    page.cursorX += width;
    page.shelfHeight = std::max(page.shelfHeight, height);
    return true;
}

LabelAtlas::Page* LabelAtlas::NewPage(int width, int height) {
    Page page{nextId_++, Texture(), 0, 0, 0, 0};
    const std::vector<std::uint8_t> clear(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                                          4);
    if (auto s = page.texture.Create(width, height, clear, false); !s) {
        Log("cannot make a page of labels: " + s.reason());
        return nullptr;
    }
    ++generation_;
    // May move the other pages, so Page pointers taken earlier no longer hold.
    pages_.push_back(std::move(page));
    return &pages_.back();
}

LabelAtlas::Place LabelAtlas::Add(int width, int height, std::span<const std::uint8_t> rgba) {
    if (width <= 0 || height <= 0) return {};
    // The gap lies right and below, so an image 1024 wide asks for 1025 and gets its own page.
    const int w = width + kGap, h = height + kGap;
    int x = 0, y = 0;
    Page* page = nullptr;
    // The newest pages first: the older ones are full, or are emptying as their labels go.
    for (auto it = pages_.rbegin(); it != pages_.rend() && !page; ++it)
        if (Take(*it, w, h, &x, &y)) page = &*it;
    if (!page) {
        page = w > kPageSize || h > kPageSize ? NewPage(std::max(w, kPageSize), std::max(h, kPageSize))
                                              : NewPage(kPageSize, kPageSize);
        if (!page || !Take(*page, w, h, &x, &y)) return {};
    }
    if (auto s = page->texture.Update(x, y, width, height, rgba); !s) {
        Log("cannot place a label: " + s.reason());
        return {};
    }
    ++page->labels;
    return {page->id, page->texture.id(), x, y, width, height, page->texture.width(), page->texture.height()};
}

// Ids start at 1 and are not reused, so an empty place or one from a page already gone matches
// nothing. Remove each place once, as a repeat would count off another label.
void LabelAtlas::Remove(const Place& place) {
    auto it = std::ranges::find(pages_, place.page, &Page::id);
    if (it == pages_.end()) return;
    if (--it->labels <= 0) {
        pages_.erase(it);
        ++generation_;
    }
}

void LabelAtlas::Clear() {
    if (!pages_.empty()) ++generation_;
    pages_.clear();
}

std::optional<std::uint64_t> LabelAtlas::Retiring() const {
    if (pages_.size() <= kMaxPages) return std::nullopt;
    // The front page is the oldest; it goes only once its labels are removed.
    return pages_.front().id;
}

} // namespace gh
