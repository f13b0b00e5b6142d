#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Scene.h"

namespace {

struct Recorder : gh::Behaviour {
    std::vector<std::string>* log = nullptr;
    std::string id;
    void OnCreate() override { log->push_back(id + ".create"); }
    void OnStart() override { log->push_back(id + ".start"); }
    void OnUpdate() override { log->push_back(id + ".update"); }
    void OnDestroy() override { log->push_back(id + ".destroy"); }
};

TEST(EngineCore, BuildsAScene) {
    gh::Engine engine;
    std::vector<std::string> log;
    engine.scenes().Register("A", [&](gh::Scene& s) {
        auto& r = s.CreateObject("a").AddComponent<Recorder>();
        r.log = &log;
        r.id = "a";
    });
    ASSERT_TRUE(engine.scenes().StartWith("A"));
    engine.RunFrame(1.0f / 60);
    EXPECT_EQ(log, (std::vector<std::string>{"a.create", "a.start", "a.update"}));
}

} // namespace
