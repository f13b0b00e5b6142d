/*
 * Builds the whole move table once, as labels on a hidden panel, and afterwards only switches that
 * panel on and off. The rows come from MoveList with the control map as it stands at build time,
 * so opening the panel neither lays anything out nor reads the map again. The component sits on
 * the canvas, outside the panel it hides.
 */
#include "content/MoveListPanel.h"

#include <array>
#include <string>

#include "common/GameNames.h"
#include "content/GameControls.h"
#include "content/MoveList.h"
#include "content/UiKit.h"

void MoveListPanel::OpenMoves() {
    if (movesPanel) movesPanel->SetActive(true);
}

void MoveListPanel::CloseMoves() {
    if (movesPanel) movesPanel->SetActive(false);
}

MoveListPanel& BuildMoveListPanel(gh::Scene& scene, int order) {
    using gh::UILayout;
    auto at = [](float x, float y, gh::Vec2 size) {
        return UILayout::Anchored(ui::anchors::kCentre, {x, y}, size);
    };
    gh::Object& canvas = ui::MakeCanvas(scene, "MovesCanvas", order);
    auto& moves = canvas.AddComponent<MoveListPanel>();
    gh::Object& panel = ui::ModalPanel(canvas, ObjectNames::movesPanel, {1160, 660});
    ui::Label(panel, "Title", "MOVES", at(0, -280, {1000, 64}), 50, ui::colors::Gold);

    struct Column {
        const char* heading;
        float x, width;
        std::string MoveRow::*text;
    };
    // Each x is a column's centre and the widths tile without gaps: Move spans -530 to -310,
    // Keyboard starts there, and Gamepad ends at 550, inside the panel's half width of 580.
    // Widening one column means moving its neighbours.
    static constexpr std::array<Column, 4> columns = {{{"Move", -420, 220, &MoveRow::move},
                                                       {"Keyboard", -180, 260, &MoveRow::keyboard},
                                                       {"On screen", 100, 300, &MoveRow::onScreen},
                                                       {"Gamepad", 400, 300, &MoveRow::gamepad}}};
    for (const Column& c : columns)
        ui::Label(panel, std::string(c.heading) + "Heading", c.heading, at(c.x, -222, {c.width, 40}), 26,
                  ui::colors::Dim, gh::TextAlign::Left);
    const std::vector<MoveRow> rows = MoveList(GameControls());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The ten moves put the last row at -178 + 360 = 182, ending at 201. Done begins at 240,
        // so an eleventh row, ending at 241, would run into it.
        const float y = -178 + 40 * static_cast<float>(i);
        for (const Column& c : columns)
            ui::Label(panel, ObjectNames::Entry(std::string(c.heading), static_cast<int>(i)), rows[i].*c.text,
                      at(c.x, y, {c.width, 38}), 24,
                      c.text == &MoveRow::move ? ui::colors::Gold : ui::colors::Text, gh::TextAlign::Left);
    }
    gh::Button& done = ui::MakeButton(
        panel, ObjectNames::CloseMoves, "Done", at(0, 272, {260, 64}), [&moves] { moves.CloseMoves(); },
        ui::colors::Button, 30);
    done.isMain = true;
    done.isBack = true;
    panel.SetActive(false);
    moves.movesPanel = &panel;
    return moves;
}
