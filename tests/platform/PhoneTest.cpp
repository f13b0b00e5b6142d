#include "platform/Phone.h"

#include <gtest/gtest.h>

#include "platform/Trace.h"

namespace {

class PhoneTest : public ::testing::Test {
  protected:
    PhoneTest() {
        trace_.AddListener([this](const gh::TraceEvent& e) { events_.push_back(e); });
    }

    std::vector<gh::TraceEvent> Events(const std::string& kind) const {
        std::vector<gh::TraceEvent> found;
        for (const gh::TraceEvent& e : events_) {
            if (e.kind == kind) found.push_back(e);
        }
        return found;
    }

    /// Builds and starts a share intent the way the game's share button does.
    void Share(gh::Phone& phone, const std::string& subject, const std::string& text) {
        gh::JavaClass intentClass = phone.FindClass("android.content.Intent");
        gh::JavaObject intent = intentClass.New();
        intent.Call("setAction", intentClass.GetStaticString("ACTION_SEND"));
        intent.Call("setType", "text/plain");
        intent.Call("putExtra", intentClass.GetStaticString("EXTRA_SUBJECT"), subject);
        intent.Call("putExtra", intentClass.GetStaticString("EXTRA_TEXT"), text);
        phone.CurrentActivity().Call("startActivity", intent);
    }

    gh::Trace trace_;
    std::vector<gh::TraceEvent> events_;
    int quits_ = 0;
    gh::Phone headless_{trace_, false, [this] { ++quits_; }};
};

TEST_F(PhoneTest, HeadlessLinkIsOnlyRecorded) {
    const std::string url = "mailto:team@example.com?subject=Hi there&body=";
    std::string error = "untouched";
    EXPECT_TRUE(headless_.OpenLink(url, &error));
    EXPECT_EQ(error, "untouched");
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].kind, "link");
    EXPECT_EQ(events_[0].FieldText("url"), url);
}

TEST_F(PhoneTest, EmptyLinkIsRefusedWithAReason) {
    std::string error;
    EXPECT_FALSE(headless_.OpenLink("", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(Events("link").empty());
    EXPECT_EQ(Events("log").size(), 1u);
}

TEST_F(PhoneTest, QuitIsTracedAndAsksTheEngine) {
    headless_.Quit();
    EXPECT_EQ(quits_, 1);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0].kind, "quit");
    EXPECT_FALSE(headless_.IsAndroid());
}

TEST_F(PhoneTest, ShareIsTracedWithItsExactSubjectAndText) {
    const std::string text = "PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK "
                             "https://play.example.com/store/apps/details?id=com.vornak.grimhollow";
    Share(headless_, "Grimhollow", text);
    const std::vector<gh::TraceEvent> shares = Events("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].FieldText("subject"), "Grimhollow");
    EXPECT_EQ(shares[0].FieldText("text"), text);
    EXPECT_TRUE(Events("log").empty());

    const std::vector<gh::JavaCall> expected = {
        {"android.content.Intent", "setAction", {"android.intent.action.SEND"}},
        {"android.content.Intent", "setType", {"text/plain"}},
        {"android.content.Intent", "putExtra", {"android.intent.extra.SUBJECT", "Grimhollow"}},
        {"android.content.Intent", "putExtra", {"android.intent.extra.TEXT", text}},
        {"android.app.Activity", "startActivity", {"android.content.Intent"}},
    };
    EXPECT_EQ(headless_.javaCalls(), expected);
}

TEST_F(PhoneTest, WindowedShareIsTracedToo) {
    // Without a video subsystem the clipboard refuses; the share is still recorded.
    gh::Phone windowed(trace_, true, [] {});
    Share(windowed, "Grimhollow", "text");
    const std::vector<gh::TraceEvent> shares = Events("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].FieldText("text"), "text");
}

TEST_F(PhoneTest, IntentsThatAreNotSharesStartNothing) {
    struct Case {
        const char* name;
        std::function<void(gh::Phone&)> run;
        bool logged = true; // a call on no object has no phone to log through
    };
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
        {"no object", [](gh::Phone&) { gh::JavaObject().Call("startActivity", gh::JavaObject()); }, false},
    };
    for (const Case& c : cases) {
        events_.clear();
        gh::Phone phone(trace_, false, [] {});
        c.run(phone);
        EXPECT_TRUE(Events("share").empty()) << c.name;
        EXPECT_EQ(!Events("log").empty(), c.logged) << c.name;
    }
}

} // namespace
