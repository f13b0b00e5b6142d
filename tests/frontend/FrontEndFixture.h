// The front-end suites' fixture: the real game headless (GameHarness) as a fresh launch, with
// helpers to reach the screens' objects and read the trace.
//
//   Open / Enter / Frames / RunUntil  - start a scene, enter one as the game does, run frames
//                                       (at a chosen frame rate)
//   Find / Active / Component / Press - objects by path suffix (active or not), behaviours by
//                                       type, buttons as a player could press them
//   Events / Count / StoreWrites      - the trace since the last ClearEvents
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/LogoPresetation.h"
#include "frontend/vidmngr.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/services/SettingsStore.h"
#include "tests/support/GameHarness.h"

class FrontEndTest : public ::testing::Test {
  protected:
    FrontEndTest() {
        // Each test is a fresh launch of the game: the first-run flags start over.
        LogoPresetation::firstLaunch = true;
        vidmngr::vid = false;
    }

    gh::Engine& engine() { return game.engine(); }
    gh::SettingsStore& store() { return engine().settings(); }
    gh::Scene& scene() { return game.scene(); }

    /// Makes `name` the loaded scene (its creation steps run; no frame yet).
    void Open(const std::string& name) {
        game.Start(name);
        ASSERT_EQ(scene().name(), name);
    }
    /// Enters `name` as the game would: swapped in at the end of a frame, before its first frame.
    void Enter(const std::string& name, float fps = 60) {
        ASSERT_TRUE(engine().scenes().LoadNow(name)) << name;
        Frames(1, fps);
        ASSERT_EQ(scene().name(), name);
    }
    void Frames(int count, float fps = 60) {
        for (int i = 0; i < count; ++i)
            engine().RunFrame(1.0f / fps);
    }
    /// Runs frames until `done` holds after one (at most `limit` frames); false when it never did.
    bool RunUntil(const std::function<bool()>& done, float fps = 60, int limit = 3600) {
        for (int i = 0; i < limit; ++i) {
            engine().RunFrame(1.0f / fps);
            if (done()) return true;
        }
        return false;
    }
    double Now() { return engine().time().time(); }

    /// The one object whose path ends with `suffix`, active or not.
    gh::Object& Find(std::string_view suffix) {
        auto found = scene().FindByPathSuffix(suffix);
        if (found.size() != 1)
            throw std::runtime_error(std::to_string(found.size()) + " objects " + std::string(suffix));
        return *found.front();
    }
    bool Active(std::string_view suffix) { return Find(suffix).activeInHierarchy(); }
    /// The first component of type T anywhere in the scene, active or not.
    template <class T> T& Component() {
        T* found = nullptr;
        scene().ForEachObject([&](gh::Object& o) {
            if (!found) found = o.GetComponent<T>();
        });
        if (!found) throw std::runtime_error("no such component");
        return *found;
    }
    /// Presses the one button a player could press whose path ends with `suffix`.
    void Press(const std::string& suffix) { ASSERT_TRUE(game.Press(suffix)) << suffix; }

    /// The events of `kind` whose field `key` has the text `value` (every one of the kind when key is empty).
    std::vector<gh::TraceEvent> Events(std::string_view kind, std::string_view key = {},
                                       std::string_view value = {}) const {
        std::vector<gh::TraceEvent> out;
        for (const auto& e : game.events())
            if (e.kind == kind && (key.empty() || e.FieldText(key) == value)) out.push_back(e);
        return out;
    }
    std::size_t Count(std::string_view kind, std::string_view key = {}, std::string_view value = {}) const {
        return Events(kind, key, value).size();
    }
    /// The stored-settings writes, as "op key=value" lines.
    std::vector<std::string> StoreWrites() const {
        std::vector<std::string> out;
        for (const auto& e : Events("store"))
            out.push_back(e.FieldText("op") + " " + e.FieldText("key") + "=" + e.FieldText("value"));
        return out;
    }
    void ClearEvents() { game.ClearEvents(); }

    GameHarness game;
};
