/*
 * Drives the phone service without a device and judges it by the trace events it emits and the
 * Java calls it records. The fixture's listener copies each event into events_, and Events picks
 * out those of one kind. Share walks through the intent calls in the order a caller would make
 * them, and the tests then compare what was traced. The closing table feeds in calls that must
 * leave a log event but no share.
 */
#include "platform/services/Phone.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace {

/// Builds and starts a share intent the way the game's share button does.
void Share(gh::Phone& phone, const std::string& subject, const std::string& text) {
    // The action and extra names are looked up on the class rather than spelled out, so sharing
    // also depends on GetStaticString knowing them.
    gh::JavaClass intentClass = phone.FindClass("android.content.Intent");
    gh::JavaObject intent = intentClass.New();
    intent.Call("setAction", intentClass.GetStaticString("ACTION_SEND"));
    intent.Call("setType", "text/plain");
    intent.Call("putExtra", intentClass.GetStaticString("EXTRA_SUBJECT"), subject);
    intent.Call("putExtra", intentClass.GetStaticString("EXTRA_TEXT"), text);
    phone.CurrentActivity().Call("startActivity", intent);
}

class PhoneTest : public ::testing::Test {
  protected:
    PhoneTest() {
        engine_.trace().AddListener([this](const gh::TraceEvent& e) { events_.push_back(e); });
    }

    // Returns copies in order of arrival, so a result stays usable after events_ is cleared.
    std::vector<gh::TraceEvent> Events(const std::string& kind) const {
        std::vector<gh::TraceEvent> found;
        for (const gh::TraceEvent& e : events_) {
            if (e.kind == kind) found.push_back(e);
        }
        return found;
    }

    // Declared before engine_ and so destroyed after it: the listener may still write here while
    // the engine shuts down.
    std::vector<gh::TraceEvent> events_;
    gh::Engine engine_; // headless
    gh::Phone& phone_ = engine_.phone();
};

TEST_F(PhoneTest, HeadlessLinkIsOnlyRecorded) {
    // The space and the empty body must come through unchanged; the link is recorded as given,
    // with no escaping.
    const std::string url = "mailto:team@example.com?subject=Hi there&body=";
    EXPECT_TRUE(phone_.OpenLink(url));
    // Counts events of all kinds, so a log line beside the link would fail here too.
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].kind, "link");
    EXPECT_EQ(events_[0].FieldText("url"), url);
}

TEST_F(PhoneTest, EmptyLinkIsRefusedWithAReason) {
    gh::Status refused = phone_.OpenLink("");
    EXPECT_FALSE(refused);
    EXPECT_FALSE(refused.reason().empty());
    EXPECT_TRUE(Events("link").empty());
    EXPECT_EQ(Events("log").size(), 1u);
}

TEST_F(PhoneTest, QuitAsksTheEngineAndIsTracedOnce) {
    phone_.Quit();
    phone_.Quit();
    EXPECT_TRUE(engine_.quitRequested());
    // The second request leaves the quit flag set but adds no event.
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].kind, "quit");
    EXPECT_FALSE(phone_.IsAndroid());
}

TEST_F(PhoneTest, ShareIsTracedWithItsExactSubjectAndText) {
    const std::string text = "PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK "
                             "https://play.example.com/store/apps/details?id=com.vornak.grimhollow";
    Share(phone_, "Grimhollow", text);
    const std::vector<gh::TraceEvent> shares = Events("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].FieldText("subject"), "Grimhollow");
    EXPECT_EQ(shares[0].FieldText("text"), text);
    EXPECT_TRUE(Events("log").empty());

    // Calls are compared in order, with arguments as text. Static names appear as their resolved
    // values, and the intent passed to startActivity appears as its class name.
    const std::vector<gh::JavaCall> expected = {
        {"android.content.Intent", "setAction", {"android.intent.action.SEND"}},
        {"android.content.Intent", "setType", {"text/plain"}},
        {"android.content.Intent", "putExtra", {"android.intent.extra.SUBJECT", "Grimhollow"}},
        {"android.content.Intent", "putExtra", {"android.intent.extra.TEXT", text}},
        {"android.app.Activity", "startActivity", {"android.content.Intent"}},
    };
    EXPECT_EQ(phone_.javaCalls(), expected);
}

TEST(Phone, WindowedShareIsTracedToo) {
    // Without a video subsystem the clipboard refuses; the share is still recorded.
    gh::EngineConfig windowed;
    windowed.headless = false;
    gh::Engine engine(windowed);
    std::vector<std::string> shared;
    engine.trace().AddListener([&](const gh::TraceEvent& e) {
        if (e.kind == "share") shared.push_back(e.FieldText("subject") + "|" + e.FieldText("text"));
    });
    Share(engine.phone(), "Grimhollow", "text");
    EXPECT_EQ(shared, std::vector<std::string>{"Grimhollow|text"});
}

TEST_F(PhoneTest, IntentsThatAreNotSharesStartNothing) {
    struct Case {
        const char* name;
        std::function<void(gh::Phone&)> run;
    };
    // Each case breaks one condition of a share: the action is absent or different, the object is
    // of another class although its action is right, the static name is unknown, or there is no
    // Java object behind the call at all.
    const Case cases[] = {
        {"no action",
         [](gh::Phone& phone) {
             gh::JavaObject intent = phone.FindClass("android.content.Intent").New();
             intent.Call("putExtra", "android.intent.extra.TEXT", "t");
             phone.CurrentActivity().Call("startActivity", intent);
         }},
        {"another action",
         [](gh::Phone& phone) {
             gh::JavaObject intent = phone.FindClass("android.content.Intent").New();
             intent.Call("setAction", "android.intent.action.VIEW");
             phone.CurrentActivity().Call("startActivity", intent);
         }},
        {"not an intent",
         [](gh::Phone& phone) {
             gh::JavaObject other = phone.FindClass("android.os.Bundle").New();
             other.Call("setAction", "android.intent.action.SEND");
             phone.CurrentActivity().Call("startActivity", other);
         }},
        {"unknown static field",
         [](gh::Phone& phone) {
             EXPECT_EQ(phone.FindClass("android.content.Intent").GetStaticString("ACTION_VIEW"), "");
         }},
        {"no object", [](gh::Phone&) { gh::JavaObject().Call("startActivity", gh::JavaObject()); }},
    };
    for (const Case& c : cases) {
        // The cases share one fixture. Without clearing, a log line left by an earlier case would
        // satisfy the check for this one.
        events_.clear();
        c.run(phone_);
        EXPECT_TRUE(Events("share").empty()) << c.name;
        EXPECT_FALSE(Events("log").empty()) << c.name;
    }
}

} // namespace
