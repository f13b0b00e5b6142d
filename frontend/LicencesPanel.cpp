/*
 * Cuts a text into pages of wrapped lines and shows one page at a time. The pages are built on the
 * first opening and kept, so later openings only return to the first page. Opening and turning
 * both set page_ and then call ShowPage, which brings the text, the number and the buttons in line
 * with it.
 */
#include "frontend/LicencesPanel.h"

#include <algorithm>

#include "platform/files/AppFiles.h"

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

/// The byte length of the first `count` code points of `text` (all of it when it has fewer).
std::size_t BytesOfCodePoints(std::string_view text, std::size_t count) {
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size(); ++at) {
        // Continuation bytes are passed over uncounted, so the loop stops on a lead byte and a cut
        // never falls inside a character.
        if (IsContinuationByte(text[at])) continue;
        if (seen++ == count) break;
    }
    return at;
}

bool IsBlank(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

/// `line` broken into pieces of at most `columns` code points, at spaces where it can be.
std::vector<std::string_view> Wrap(std::string_view line, std::size_t columns) {
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t fits = BytesOfCodePoints(line, columns);
        if (fits == line.size()) break;
        // The last space within the width, so that the word after it starts the next piece.
        const std::size_t space = line.substr(0, fits + 1).find_last_of(' ');
        // A space at index 0 would give an empty piece, so the cut is then made at the full width.
        // With 5 columns, "hello world" has its space at 5, just past the width, and gives "hello"
        // and "world".
        const std::size_t cut = space != std::string_view::npos && space > 0 ? space : fits;
        pieces.push_back(line.substr(0, cut));
        line.remove_prefix(cut);
        if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
    pieces.push_back(line);
    return pieces;
}

} // namespace

std::vector<std::string> PageNotices(std::string_view text, std::size_t columns, std::size_t lines) {
    // With a width of 0, Wrap could cut nothing off and loop forever.
    columns = std::max<std::size_t>(columns, 1);
    lines = std::max<std::size_t>(lines, 1);
    // The pages hold views into `text` until they are joined at the end.
    std::vector<std::vector<std::string_view>> pages(1);
    auto endPage = [&] {
        auto& page = pages.back();
        while (!page.empty() && IsBlank(page.back()))
            page.pop_back();
        // A new page opens only after one that kept some lines, so repeated form feeds add no
        // empty pages.
        if (!page.empty()) pages.emplace_back();
    };
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\n\f");
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        for (std::string_view piece : Wrap(line, columns)) {
            if (pages.back().size() == lines) endPage();
            if (pages.back().empty() && IsBlank(piece)) continue;
            pages.back().push_back(piece);
        }
        if (end == std::string_view::npos) break;
        if (text[end] == '\f') endPage();
        text.remove_prefix(end + 1);
    }
    endPage();
    // After the last endPage the final page is empty, so it goes, unless it is the only one.
    if (pages.size() > 1) pages.pop_back();
    std::vector<std::string> joined;
    for (const auto& page : pages) {
        std::string out;
        for (std::string_view l : page) {
            if (!out.empty()) out += '\n';
            out += l;
        }
        joined.push_back(std::move(out));
    }
    return joined;
}

void LicencesPanel::OpenLicences() {
    if (pages_.empty()) {
        gh::Result<std::string> notices = gh::ReadAsset(kNoticesAsset);
        pages_ = notices ? PageNotices(*notices, kColumns, kLines)
                         : std::vector<std::string>{"The notices cannot be shown: " + notices.reason()};
    }
    page_ = 0;
    ShowPage();
    if (licencesPanel) licencesPanel->SetActive(true);
}

void LicencesPanel::CloseLicences() {
    if (licencesPanel) licencesPanel->SetActive(false);
}

void LicencesPanel::TurnPage(int by) {
    // With no pages the upper bound would be -1, below the lower one, which std::clamp does not
    // allow.
    page_ = std::clamp(page_ + by, 0, std::max(pageCount() - 1, 0));
    ShowPage();
}

void LicencesPanel::ShowPage() {
    if (pageText) pageText->SetText(pages_.empty() ? std::string() : pages_[static_cast<std::size_t>(page_)]);
    if (pageNumber)
        pageNumber->SetText("Page " + std::to_string(page_ + 1) + " of " + std::to_string(pageCount()));
    if (previous) previous->SetInteractable(page_ > 0);
    if (next) next->SetInteractable(page_ + 1 < pageCount());
}
