// The licences panel, opened from the settings panel: the notices of the libraries and fonts the
// game is built with, read from the notices it ships (the asset NOTICES.txt) when first opened and
// shown a page at a time, turned with Previous and Next. Closed by its Close, which Back presses
// too. A notices file that cannot be read shows why on its one page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/UI.h"

/// Splits `text` into pages of at most `lines` lines of at most `columns` characters (code points):
/// a longer line is broken at its last space that fits, else at `columns`; a form feed starts a new
/// page. Blank lines at the top or bottom of a page are dropped; a text with nothing in it gives one
/// empty page.
std::vector<std::string> PageNotices(std::string_view text, std::size_t columns, std::size_t lines);

class LicencesPanel : public gh::Behaviour {
  public:
    /// The asset the notices are read from.
    static constexpr std::string_view kNoticesAsset = "NOTICES.txt";
    /// A page's size, which its label shows at full size.
    static constexpr std::size_t kColumns = 110;
    static constexpr std::size_t kLines = 18;

    gh::Ref<gh::Object> licencesPanel;
    gh::Ref<gh::Text> pageText;
    gh::Ref<gh::Text> pageNumber;
    gh::Ref<gh::Button> previous;
    gh::Ref<gh::Button> next;

    void OpenLicences();
    void CloseLicences();
    bool IsOpen() const { return licencesPanel && licencesPanel->activeSelf(); }
    /// Moves `by` pages on, within the first and the last.
    void TurnPage(int by);
    int page() const { return page_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }

  private:
    void ShowPage();

    std::vector<std::string> pages_;
    int page_ = 0;
};
