// The licences panel's pages: how the notices are cut into pages, and that the shipped notices name
// every piece the game carries and fit the panel's pages.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frontend/LicencesPanel.h"

namespace {

std::size_t CodePoints(const std::string& line) {
    std::size_t n = 0;
    for (char c : line)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// Binary mode brings form feeds and line ends in unchanged. A file that can't be opened yields an
// empty string, which then fails the search for the piece names.
std::string ShippedNotices() {
    std::ifstream in(GH_NOTICES_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(LicencesPages, CutAtFormFeedsAndFullPagesAndWrappedAtSpaces) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t columns, lines;
        std::vector<std::string> pages;
    };
    // The wrapping case at 9 columns: "one two" takes 7, and " three" would make 13, so the line
    // breaks there; "three four" would take 10, so "four" gets its own line.
    const Case cases[] = {
        {"nothing", "", 10, 3, {""}},
        {"one short page", "a\nb\n", 10, 3, {"a\nb"}},
        {"a form feed starts a page", "one\n\f\ntwo", 10, 3, {"one", "two"}},
        {"full pages", "1\n2\n3\n4", 10, 3, {"1\n2\n3", "4"}},
        {"blank lines at a page's edges go", "\n\none\n\n\n\ntwo\n\n", 10, 3, {"one", "two"}},
        {"a long line breaks at its last space that fits",
         "one two three four",
         9,
         5,
         {"one two\nthree\nfour"}},
        {"a word longer than a line is cut", "abcdefghij", 4, 5, {"abcd\nefgh\nij"}},
        {"wrapped lines count towards the page", "aa bb cc dd", 2, 3, {"aa\nbb\ncc", "dd"}},
        {"code points, not bytes", "\u00a9\u00a9\u00a9 x", 5, 3, {"\u00a9\u00a9\u00a9 x"}},
        {"CRLF line ends", "a\r\nb\r\n", 10, 3, {"a\nb"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageNotices(c.text, c.columns, c.lines), c.pages) << c.what;
}

TEST(LicencesPages, TheShippedNoticesNameEveryPieceAndFitThePanel) {
    const std::string notices = ShippedNotices();
    for (const char* piece : {"SDL2 (Simple DirectMedia Layer)", "SDL2_ttf", "FreeType License",
                              "Bullet Physics", "SQLite", "libpng", "DejaVu fonts", "Bitstream Vera"})
        EXPECT_NE(notices.find(piece), std::string::npos) << piece;
    const auto pages = PageNotices(notices, LicencesPanel::kColumns, LicencesPanel::kLines);
    EXPECT_GT(pages.size(), 11u) << "each piece starts a page of its own";
    for (const std::string& page : pages) {
        std::size_t lines = 0, start = 0;
        // The `<=` makes an empty page count as one line and a trailing newline add an empty one.
        // For "a\nb", start goes 0, 2, 4 and stops past size 3, after two lines.
        while (start <= page.size()) {
            std::size_t end = page.find('\n', start);
            if (end == std::string::npos) end = page.size();
            EXPECT_LE(CodePoints(page.substr(start, end - start)), LicencesPanel::kColumns);
            ++lines;
            start = end + 1;
        }
        EXPECT_LE(lines, LicencesPanel::kLines);
    }
}
