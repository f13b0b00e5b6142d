#include "platform/services/Rumble.h"

#include <gtest/gtest.h>

#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/Engine.h"

namespace {

// Every vibration is traced; the device, when the window loop has set one, gets it too; a
// switched-off or empty one reaches neither.
TEST(RumbleService, TracesEachVibrationAndHandsItToTheDevice) {
    gh::Engine engine;
    std::vector<double> traced;
    engine.trace().AddListener([&](const gh::TraceEvent& e) {
        if (e.kind == "rumble") traced.push_back(std::get<double>(*e.Find("strength")));
    });
    std::vector<std::pair<float, float>> played;
    struct Case {
        bool enabled, device;
        float strength;
        int traces, plays; // expected, so far
        float felt;        // the strength the last play reached
    };
    const Case cases[] = {
        {true, false, 0.5f, 1, 0, 0},  {true, true, 0.5f, 2, 1, 0.5f}, {true, true, 3, 3, 2, 1},
        {true, true, 0, 3, 2, 1},      {true, true, -1, 3, 2, 1},      {false, true, 0.5f, 3, 2, 1},
        {false, false, 0.5f, 3, 2, 1},
    };
    for (const Case& c : cases) {
        engine.rumble().SetEnabled(c.enabled);
        if (c.device)
            engine.rumble().SetDevice(
                [&](float strength, float seconds) { played.emplace_back(strength, seconds); });
        else
            engine.rumble().SetDevice(nullptr);
        engine.rumble().Play(c.strength, 0.2f, "test");
        ASSERT_EQ(traced.size(), static_cast<std::size_t>(c.traces)) << c.strength;
        ASSERT_EQ(played.size(), static_cast<std::size_t>(c.plays)) << c.strength;
        if (!played.empty()) {
            EXPECT_FLOAT_EQ(played.back().first, c.felt);
            EXPECT_FLOAT_EQ(played.back().second, 0.2f);
        }
    }
}

} // namespace
