// A headless engine with the game's scenes and a fresh data directory, for the front-end suites.
//
//   Open / Enter / Frames / RunUntil
//                             - start a scene, enter one as the game does, run frames at a frame rate
//   Find / Component / Press  - objects by path suffix (active or not), behaviours by type, buttons
//   Events / Count            - the trace since the fixture started
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "content/Scenes.h"
#include "frontend/LogoPresetation.h"
#include "frontend/vidmngr.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "platform/UI.h"

class FrontEndTest : public ::testing::Test {
  protected:
    FrontEndTest() {
        // Each test is a fresh launch of the game: the process-wide values start over.
        LogoPresetation::firstLaunch = true;
        vidmngr::vid = false;
        std::filesystem::create_directories(dataDir);
        engine = std::make_unique<gh::Engine>(
            gh::EngineConfig{.headless = true, .seed = 1, .dataDir = dataDir.string()});
        engine->trace().AddListener([this](const gh::TraceEvent& e) { events.push_back(e); });
        RegisterGameScenes(engine->scenes());
    }
    ~FrontEndTest() override {
        engine.reset();
        std::filesystem::remove_all(dataDir);
    }

    gh::SettingsStore& store() { return engine->settings(); }
    gh::Scene& scene() { return *engine->scene(); }

    /// Makes `name` the loaded scene (its creation steps run; no frame yet).
    void Open(const std::string& name) { ASSERT_TRUE(engine->scenes().StartWith(name)) << name; }
    /// Enters `name` again as the game would (swapped in at the end of a frame; no first frame yet).
    void Enter(const std::string& name, float fps = 60) {
        ASSERT_TRUE(engine->scenes().LoadNow(name)) << name;
        Frames(1, fps);
        ASSERT_EQ(scene().name(), name);
    }
    void Frames(int count, float fps = 60) {
        for (int i = 0; i < count; ++i)
            engine->RunFrame(1.0f / fps);
    }
    /// Runs frames until `done` holds after one (at most `limit` frames); false when it never did.
    bool RunUntil(const std::function<bool()>& done, float fps = 60, int limit = 3600) {
        for (int i = 0; i < limit; ++i) {
            engine->RunFrame(1.0f / fps);
            if (done()) return true;
        }
        return false;
    }
    double Now() const { return engine->time().time(); }

    /// The one object whose path ends with `suffix`, active or not.
    gh::Object& Find(std::string_view suffix) {
        auto found = scene().FindByPathSuffix(suffix);
        EXPECT_EQ(found.size(), 1u) << suffix;
        if (found.empty()) throw std::runtime_error("no object " + std::string(suffix));
        return *found.front();
    }
    bool Active(std::string_view suffix) { return Find(suffix).activeInHierarchy(); }
    /// Presses the one button a player could press whose path ends with `suffix` (as a script's `press`).
    void Press(std::string_view suffix) {
        auto buttons = gh::FindPressableButtons(scene(), suffix);
        ASSERT_EQ(buttons.size(), 1u) << suffix;
        buttons[0]->Press();
    }
    /// The first component of type T anywhere in the scene, active or not.
    template <class T> T& Component() {
        T* found = nullptr;
        scene().ForEachObject([&](gh::Object& o) {
            if (!found) found = o.GetComponent<T>();
        });
        if (!found) throw std::runtime_error("no such component");
        return *found;
    }

    /// The events of `kind` whose field `key` has the text `value` (every one of the kind when key is empty).
    std::vector<gh::TraceEvent> Events(std::string_view kind, std::string_view key = {},
                                       std::string_view value = {}) const {
        std::vector<gh::TraceEvent> out;
        for (const auto& e : events)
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

    std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() /
        ("gh_frontend_" + std::to_string(::getpid()) + "_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::vector<gh::TraceEvent> events;
    std::unique_ptr<gh::Engine> engine;
};
