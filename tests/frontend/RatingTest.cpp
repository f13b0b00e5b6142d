/*
 * Checks the rating dialog in two ways: as the real main menu and battle scenes hold it, and as a
 * bare object built in code with a chosen number of entries. The scene tests go through
 * InBothScenes, which enters each scene, opens the dialog by its button and runs the same checks
 * on it. The built dialog is called directly, which allows other entry counts, thresholds and
 * indices out of range. Links and log lines are read back from the fixture's recorded events,
 * which are cleared before the step under test.
 */
#include "common/GameNames.h"
#include "tests/frontend/FrontEndFixture.h"

#include "battle/BattleControler.h"
#include "common/SettingsKeys.h"
#include "frontend/RateUsStarManager.h"
#include "platform/ui/UI.h"

namespace {

using ObjectNames::Path;

// The dialog of the real scenes (five entries): the main menu's, opened from its menu, and the
// battle's, opened from the stage-cleared panel. Both are the same dialog under the same names.
class Rating : public FrontEndTest {
  public:
    struct Host {
        const char* scene;
        void (Rating::*enter)();
        std::string opener; // the button that opens the dialog
    };
    void EnterMenu() {
        // With the logo flag off, the intro flag on and the policy stored as accepted, none of
        // those three screens stands before the menu.
        LogoPresetation::firstLaunch = false;
        vidmngr::vid = true;
        store().WriteInt(SettingsKeys::PrivacyPolicy, 1);
        Open(SceneNames::MainMenu);
        Frames(1);
    }
    void EnterStageCleared() {
        Open(SceneNames::Battle);
        Frames(1);
        Component<BattleControler>().showSuccess();
    }

  protected:
    /// Runs `test` with the dialog opened in each scene in turn by the button `opener`.
    void InBothScenes(const std::function<void(const std::string& opener)>& test) {
        const Host hosts[] = {
            {SceneNames::MainMenu, &Rating::EnterMenu, Path({ObjectNames::mainCanvas, ObjectNames::Rateus})},
            {SceneNames::Battle, &Rating::EnterStageCleared,
             Path({ObjectNames::successPannel, ObjectNames::Rateus})}};
        for (const Host& host : hosts) {
            SCOPED_TRACE(host.scene);
            (this->*host.enter)();
            Press(host.opener);
            // A failure here returns from InBothScenes and skips the scenes left; a fatal failure
            // inside `test` ends only that call, and the loop goes on.
            ASSERT_TRUE(Active(ObjectNames::RateusCanvas));
            test(host.opener);
        }
    }
    // Gives one character per entry, in order: a tap on index 1 of five reads "**...". Only an
    // alpha of exactly 1 counts as lit.
    std::string Lit() {
        std::string lit;
        for (const auto& star : Component<RateUsStarManager>().stars)
            lit += star->GetComponent<gh::Image>()->color.a == 1 ? '*' : '.';
        return lit;
    }
    // The buttons that open the dialog are named Rateus as well, so the path starts at the
    // dialog's canvas to tell them apart.
    bool StoreShown() { return Active(Path({ObjectNames::RateusCanvas, ObjectNames::Rateus})); }
    bool EmailShown() { return Active(Path({ObjectNames::RateusCanvas, ObjectNames::SendEmail})); }
};

TEST_F(Rating, OnlyTheFifthOfFiveStarsOffersTheStoreInBothScenes) {
    InBothScenes([&](const std::string& opener) {
        EXPECT_EQ(Lit(), ".....");
        EXPECT_FALSE(StoreShown());
        EXPECT_FALSE(EmailShown());

        // Entry i is what a tap on index i must leave lit: the tapped star and those before it.
        const char* lit[] = {"*....", "**...", "***..", "****.", "*****"};
        for (int i = 0; i < 5; ++i) {
            Press(ObjectNames::Entry(ObjectNames::stars, i));
            EXPECT_EQ(Lit(), lit[i]);
            EXPECT_EQ(StoreShown(), i == 4) << i;
            EXPECT_EQ(EmailShown(), i != 4) << i;
        }
        // Down again: the fourth and fifth go dark and the buttons swap.
        Press(ObjectNames::Entry(ObjectNames::stars, 2));
        EXPECT_EQ(Lit(), "***..");
        EXPECT_FALSE(StoreShown());
        EXPECT_TRUE(EmailShown());

        // Hidden and shown again in the same scene, the dialog keeps its state.
        Press(Path({ObjectNames::RateusCanvas, ObjectNames::HideRateus}));
        EXPECT_FALSE(Active(ObjectNames::RateusCanvas));
        Press(opener);
        EXPECT_EQ(Lit(), "***..");

        ClearEvents();
        Press(Path({ObjectNames::RateusCanvas, ObjectNames::SendEmail}));
        ASSERT_EQ(Count("link"), 1u);
        EXPECT_EQ(Events("link")[0].FieldText("url"), "mailto:support@vornak.games?subject=Grimhollow "
                                                      "feedback&body=Hello Vornak team, here is what I think "
                                                      "of Grimhollow: ");
        // At three stars the store button is hidden, so the fifth star is tapped first; the events
        // are cleared after that tap.
        Press(ObjectNames::Entry(ObjectNames::stars, 4));
        ClearEvents();
        Press(Path({ObjectNames::RateusCanvas, ObjectNames::Rateus}));
        ASSERT_EQ(Count("link"), 1u);
        EXPECT_EQ(Events("link")[0].FieldText("url"), "market://details?id=com.vornak.grimhollow");
        Press(Path({ObjectNames::RateusCanvas, ObjectNames::HideRateus}));
        EXPECT_FALSE(Active(ObjectNames::RateusCanvas));
    });
}

// Every press in the dialog sounds once, in either scene: the press of a handler that clicks by
// itself is not sounded over again.
TEST_F(Rating, EachPressSoundsOnceInBothScenes) {
    engine().SetSynthesisesSound(true);
    InBothScenes([&](const std::string&) {
        gh::AudioMixer& mixer = engine().audio();
        // The order matters: the second star brings up the mail button, the fifth swaps it for the
        // store button, and hiding comes last because it closes the dialog.
        for (const std::string& button : {ObjectNames::Entry(ObjectNames::stars, 1),
                                          Path({ObjectNames::RateusCanvas, ObjectNames::SendEmail}),
                                          ObjectNames::Entry(ObjectNames::stars, 4),
                                          Path({ObjectNames::RateusCanvas, ObjectNames::Rateus}),
                                          Path({ObjectNames::RateusCanvas, ObjectNames::HideRateus})}) {
            // Counted afresh before each press, since voices from earlier presses may still be
            // playing.
            const std::size_t voices = mixer.playingCount();
            Press(button);
            EXPECT_EQ(mixer.playingCount(), voices + 1) << button;
        }
        EXPECT_FALSE(Active(ObjectNames::RateusCanvas));
    });
}

// A dialog of our own making: any number of entries, any texts.
class RatingDialog : public FrontEndTest {
  protected:
    // Points into the scene built last. The object tree owns the component, so a pointer taken
    // before another Build must not be used after it.
    RateUsStarManager* dialog = nullptr;

    void Build(int entries, const std::string& subject = {}, const std::string& body = {}) {
        // The count and the strings are captured by copy, so the builder does not depend on
        // Build's parameters when it runs.
        engine().scenes().Register("Dialog", [=, this](gh::Scene& s) {
            gh::Object& root = s.CreateObject("Dialog");
            auto& d = root.AddComponent<RateUsStarManager>();
            for (int i = 0; i < entries; ++i) {
                gh::Object& star = root.AddChild(ObjectNames::Entry(ObjectNames::stars, i));
                star.AddComponent<gh::Image>(gh::Color{0.9f, 0.7f, 0.2f, 1});
                d.stars.emplace_back(&star);
            }
            d.buttonRateUs = &root.AddChild(ObjectNames::Rateus);
            d.buttonWriteUs = &root.AddChild(ObjectNames::SendEmail);
            d.mailto = "makers@example.org";
            d.subject = subject;
            d.body = body;
            dialog = &d;
        });
        Open("Dialog");
    }
    bool StoreOffered() { return dialog->buttonRateUs->activeSelf() && !dialog->buttonWriteUs->activeSelf(); }
};

// Each entry is half a star; the store needs a rating of at least the threshold.
TEST_F(RatingDialog, ThresholdIncludesEquality) {
    struct Case {
        int entries;
        int tapped;
        float threshold;
        bool store;
    };
    // Index i rates (i + 1) / 2: index 3 is 2.0 and falls short of 2.5, index 4 is 2.5 and is just
    // enough. Five entries end at 2.5, so a threshold of 3.0 is out of their reach.
    const Case cases[] = {
        {10, 3, 2.5f, false}, {10, 4, 2.5f, true}, {10, 9, 2.5f, true}, {5, 3, 2.5f, false},
        {5, 4, 2.5f, true},   {5, 0, 0.5f, true},  {5, 4, 3.0f, false},
    };
    for (const Case& c : cases) {
        Build(c.entries);
        // Set after Build, which makes a new dialog for each case.
        dialog->numberOfStarsToAcceptReview = c.threshold;
        dialog->OnClicked(c.tapped);
        EXPECT_EQ(StoreOffered(), c.store) << c.entries << " entries, tapped " << c.tapped;
        EXPECT_NE(dialog->buttonRateUs->activeSelf(), dialog->buttonWriteUs->activeSelf());
    }
}

TEST_F(RatingDialog, AlphaKeepsTheColourAndBadTapsChangeNothing) {
    Build(3);
    dialog->OnClicked(1);
    // Index 1 lights entries 0 and 1; entry 2 is the first dark one and may differ from them in
    // alpha only.
    const gh::Color lit = dialog->stars[1]->GetComponent<gh::Image>()->color;
    EXPECT_EQ(lit, (gh::Color{0.9f, 0.7f, 0.2f, 1}));
    EXPECT_EQ(dialog->stars[2]->GetComponent<gh::Image>()->color, (gh::Color{0.9f, 0.7f, 0.2f, 0}));
    // With three entries the valid indices are 0 to 2, so these are the nearest ones outside. Each
    // must leave the state of the tap on 1 as it was and log one line.
    for (int bad : {-1, 3}) {
        ClearEvents();
        dialog->OnClicked(bad);
        EXPECT_EQ(dialog->stars[1]->GetComponent<gh::Image>()->color.a, 1) << bad;
        EXPECT_EQ(dialog->stars[2]->GetComponent<gh::Image>()->color.a, 0) << bad;
        EXPECT_EQ(Count("log", "text", "RateUsStarManager: no star " + std::to_string(bad)), 1u);
        EXPECT_TRUE(dialog->buttonWriteUs->activeSelf()) << bad;
        EXPECT_FALSE(dialog->buttonRateUs->activeSelf()) << bad;
    }
}

TEST_F(RatingDialog, EmptySubjectAndBodyStillMakeTheirParts) {
    Build(5);
    dialog->SendEmail();
    EXPECT_EQ(Count("log", "text", "url to open : mailto:makers@example.org?subject=&body="), 1u);
    ASSERT_EQ(Count("link"), 1u);
    EXPECT_EQ(Events("link")[0].FieldText("url"), "mailto:makers@example.org?subject=&body=");
}

} // namespace
