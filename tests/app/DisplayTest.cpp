// What the run draws is painted in the game's look: the widget kit's defaults are the kit's, not
// the game's.
#include <gtest/gtest.h>

#include <string_view>
#include <variant>

#include "app/Display.h"
#include "app/Options.h"
#include "content/UiKit.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UI.h"

namespace {

struct EvenMetrics final : gh::TextMetrics {
    gh::Vec2 Measure(std::string_view text, float pixels, gh::FontWeight) override {
        return {static_cast<float>(text.size()) * pixels * 0.5f, pixels * 1.25f};
    }
};

TEST(Display, ThePictureRingsTheFocusInTheGamesGoldAndSetsButtonLabelsInBold) {
    Options options;
    options.headless = true; // and no screenshots: no window opens
    Display display(options);

    gh::Engine engine;
    gh::Scene scene{engine, engine, "Look"};
    gh::Object& canvas = ui::MakeCanvas(scene, "Canvas", 0);
    ui::MakeButton(canvas, "Go", "GO", gh::UILayout::Anchored(ui::anchors::kCentre, {0, 0}, {300, 80}), [] {
    }).isMain = true;
    ui::Label(canvas, "Small", "small print", gh::UILayout::Anchored(ui::anchors::kTop, {0, 40}, {600, 40}),
              ui::kButtonFontSize - 4);
    scene.System<gh::UISystem>().MoveFocus({1, 0}); // the focus shows from the first step

    EvenMetrics metrics;
    gh::UIDrawList list;
    display.picture().widgets.Paint(scene.System<gh::UISystem>(), 1280, 720, metrics, list);
    int rings = 0;
    for (const auto& entry : list.entries()) {
        if (const auto* panel = std::get_if<gh::UIPanel>(&entry))
            rings += panel->style.rim == ui::colors::Gold;
        if (const auto* run = std::get_if<gh::UITextRun>(&entry)) {
            EXPECT_EQ(run->weight == gh::FontWeight::Bold, run->text == "GO") << run->text;
        }
    }
    EXPECT_EQ(rings, 1) << "the focused button, ringed in gold";
}

} // namespace
