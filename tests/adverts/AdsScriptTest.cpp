/*
 * Checks the advert script by the trace it leaves: a World applies an advert setting, runs the
 * script in an engine and records advert calls, shown adverts and log lines as text, which the
 * tests compare with expected sequences or counts. Take() and TakeCalls() empty that record, so
 * where a test calls them decides which steps its next check covers. The interstitial's load is
 * requested on the script's first frame and answered some frames later, so the number of frames
 * run selects the state under test: before setup, still loading, or answered.
 */
#include <gtest/gtest.h>

#include "adverts/AdsScript.h"
#include "adverts/AdvertSettings.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "tests/support/TestClock.h"

namespace {

const std::string kUnit(AdvertSettings::InterstitialAdUnitId);
const std::string kBanner(AdvertSettings::BannerAdUnitId);

/// Initialises the VideoNetwork with the rewarded-video game id on its first frame, as the
/// battle scene's rewarded video does.
struct RewardedInit : gh::Behaviour {
    void OnStart() override {
        engine().adverts().videoNetwork().initialise(std::string(AdvertSettings::RewardedVideoGameId), false);
    }
};

/// An engine with the advert networks set by `setting` and a scene "Ads" holding one AdsScript.
/// The trace is kept as text: "ROLE op ARG" for calls, "adshow ROLE", "log TEXT".
struct World {
    explicit World(const char* setting) {
        // If Apply() returns false the test is marked as failed, though it still runs on.
        EXPECT_TRUE(engine.adverts().Apply(setting));
        // The listener is in place before a scene starts, so calls made while the script is being
        // created are recorded too. It captures this, so a World must stay where it was built.
        engine.trace().AddListener([this](const gh::TraceEvent& e) {
            if (e.kind == "ad")
                seen.push_back(e.FieldText("role") + " " + e.FieldText("op") + " " + e.FieldText("arg"));
            else if (e.kind == "adshow")
                seen.push_back("adshow " + e.FieldText("role"));
            else if (e.kind == "log")
                seen.push_back("log " + e.FieldText("text"));
        });
        engine.scenes().Register(
            "Ads", [this](gh::Scene& s) { script = &s.CreateObject("AdsObject").AddComponent<AdsScript>(); });
    }
    void Start() { EXPECT_TRUE(engine.scenes().StartWith("Ads")); }
    /// Starts the scene and runs until every load has answered.
    void StartAndLoad() {
        Start();
        // The interstitial's load is requested during the first frame, hence one frame more than
        // the load takes.
        Frames(gh::AdvertService::kDefaultLoadFrames + 1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
    long Count(const std::string& line) const { return std::count(seen.begin(), seen.end(), line); }
    /// The calls seen since the last Take, without their arguments, and what was shown.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> calls;
        // Cutting at the last space removes the argument: "KeyedNetwork initialise null" becomes
        // "KeyedNetwork initialise". This relies on arguments without spaces. An adshow line has
        // no argument and is kept whole.
        for (const std::string& s : Take())
            if (!s.starts_with("log "))
                calls.push_back(s.starts_with("adshow ") ? s : s.substr(0, s.rfind(' ')));
        return calls;
    }

    std::vector<std::string> seen; // outlives the engine, whose scene releases its adverts when it goes
    gh::Engine engine;
    // Set when the "Ads" scene is built, so it is null until Start() has run.
    AdsScript* script = nullptr;
};

// Creation reaches only the KeyedNetwork; the other three networks wait for the first frame. The
// lists are compared whole, so an extra, missing or reordered call fails the test.
TEST(AdsScript, SetsTheNetworksUpAtCreationAndOnItsFirstFrame) {
    World w("all-ready");
    w.Start();
    EXPECT_EQ(w.Take(), (std::vector<std::string>{
                            "KeyedNetwork setSdkKey " + std::string(AdvertSettings::KeyedSdkKey),
                            "KeyedNetwork initialise null", "KeyedNetwork preloadInterstitial null"}));
    EXPECT_FALSE(w.script->interstitial);
    w.Frames(1);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{
                            "VideoNetwork initialise " + std::string(AdvertSettings::GlueVideoGameId),
                            "LocationNetwork cacheInterstitial Default",
                            "AdUnitNetwork setPauseOnBackground true", "AdUnitNetwork initialise " + kUnit,
                            "AdUnitNetwork createInterstitial " + kUnit, "AdUnitNetwork subscribe " + kUnit,
                            "AdUnitNetwork buildRequest null", "AdUnitNetwork load " + kUnit}));
    EXPECT_TRUE(w.script->interstitial);
    // Setup asks for no banner; that takes a call to RequestBanner().
    EXPECT_FALSE(w.script->bannerView);
}

// Every case gets a World of its own, so an advert shown by one cannot change what the next finds
// ready. A list that ends at a readiness question means nothing was shown. With
// "VideoNetwork=empty", VideoWithKeyed asks the video network, moves on to the KeyedNetwork and
// shows that one's advert.
TEST(AdsScript, PlacementsShowTheFirstReadyProviderAndAskNoFurther) {
    struct Case {
        const char* name;
        void (AdsScript::*placement)();
        const char* setting;
        std::vector<std::string> calls;
    };
    const std::string video = "VideoNetwork isReady", showVideo = "VideoNetwork show";
    const std::string keyed = "KeyedNetwork hasPreloadedInterstitial",
                      showKeyed = "KeyedNetwork showInterstitial";
    const std::string unit = "AdUnitNetwork isLoaded", showUnit = "AdUnitNetwork show";
    // No readiness question precedes this call: the show call is made either way, and only the
    // adshow line tells that an advert appeared.
    const std::string location = "LocationNetwork showInterstitial";
    const Case cases[] = {
        {"KeyedAd", &AdsScript::KeyedAd, "all-ready", {keyed, showKeyed, "adshow KeyedNetwork"}},
        {"KeyedAd", &AdsScript::KeyedAd, "none-ready", {keyed}},
        {"VideoWithKeyed",
         &AdsScript::VideoWithKeyed,
         "all-ready",
         {video, showVideo, "adshow VideoNetwork"}},
        {"VideoWithKeyed",
         &AdsScript::VideoWithKeyed,
         "VideoNetwork=empty",
         {video, keyed, showKeyed, "adshow KeyedNetwork"}},
        {"VideoWithKeyed", &AdsScript::VideoWithKeyed, "none-ready", {video, keyed}},
        {"VideoWithAdUnit",
         &AdsScript::VideoWithAdUnit,
         "all-ready",
         {video, showVideo, "adshow VideoNetwork"}},
        {"VideoWithAdUnit",
         &AdsScript::VideoWithAdUnit,
         "VideoNetwork=fail",
         {video, unit, showUnit, "adshow AdUnitNetwork"}},
        {"VideoWithAdUnit", &AdsScript::VideoWithAdUnit, "none-ready", {video, unit}},
        {"onlyAdUnit", &AdsScript::onlyAdUnit, "all-ready", {unit, showUnit, "adshow AdUnitNetwork"}},
        {"onlyAdUnit", &AdsScript::onlyAdUnit, "none-ready", {unit}},
        {"ShowInterstitial",
         &AdsScript::ShowInterstitial,
         "all-ready",
         {unit, showUnit, "adshow AdUnitNetwork"}},
        {"ShowInterstitial", &AdsScript::ShowInterstitial, "none-ready", {unit}},
        {"LocationAd", &AdsScript::LocationAd, "all-ready", {location, "adshow LocationNetwork"}},
        {"LocationAd", &AdsScript::LocationAd, "none-ready", {location}},
    };
    for (const Case& c : cases) {
        World w(c.setting);
        w.StartAndLoad();
        // Drops the setup and load lines, leaving the placement's own calls for the comparison.
        w.Take();
        (w.script->*c.placement)();
        EXPECT_EQ(w.TakeCalls(), c.calls) << c.name << " with " << c.setting;
    }
}

TEST(AdsScript, ShowInterstitialBeforeTheLoadSaysSoAndShowsNothing) {
    World w("all-ready");
    w.Start();
    // One frame is enough to request the load but not to have it answered.
    w.Frames(1);
    w.Take();
    w.script->ShowInterstitial();
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"AdUnitNetwork isLoaded " + kUnit,
                                                  "log Interstitial is not ready yet"}));
}

TEST(AdsScript, TheInterstitialShowsOncePerSceneAndReportsItsEvents) {
    World w("all-ready");
    w.StartAndLoad();
    // Counted before the first Take(), so it covers everything since the scene was created.
    EXPECT_EQ(w.Count("log HandleInterstitialLoaded event received"), 1);
    w.script->onlyAdUnit();
    w.engine.adverts().ClickOverlay();
    w.Frames(2);
    // The one loaded advert is used up by now: onlyAdUnit() just asks isLoaded and stays silent,
    // while ShowInterstitial() also logs that nothing is ready.
    w.script->onlyAdUnit();
    w.script->ShowInterstitial();
    w.Frames(2);
    std::vector<std::string> afterLoad = w.Take();
    // Cuts everything before the first show call. Without such a call find() returns end(), the
    // list becomes empty and the comparison below fails.
    afterLoad.erase(afterLoad.begin(),
                    std::find(afterLoad.begin(), afterLoad.end(), "AdUnitNetwork show " + kUnit));
    EXPECT_EQ(afterLoad, (std::vector<std::string>{
                             "AdUnitNetwork show " + kUnit, "adshow AdUnitNetwork",
                             "log HandleInterstitialOpened event received",
                             "log HandleInterstitialLeftApplication event received",
                             "log HandleInterstitialClosed event received", "AdUnitNetwork isLoaded " + kUnit,
                             "AdUnitNetwork isLoaded " + kUnit, "log Interstitial is not ready yet"}));
}

TEST(AdsScript, ANewBannerReplacesTheOldOneWhichRaisesNothingMore) {
    World w("all-ready");
    w.StartAndLoad();
    w.Take();
    w.script->RequestBanner();
    // Keeps the first handle for comparison, because both banners use the same unit id and the
    // trace text cannot tell them apart.
    const gh::AdBanner first = w.script->bannerView;
    w.Frames(3);
    w.script->RequestBanner(); // the first is still loading
    EXPECT_NE(w.script->bannerView, first);
    // Long enough for either load to have answered, so a second HandleAdLoaded line would turn up
    // if the old banner still reported.
    w.Frames(gh::AdvertService::kDefaultLoadFrames + 1);
    const std::vector<std::string> seen = w.Take();
    const std::vector<std::string> banner = {
        "AdUnitNetwork createBanner " + kBanner, "AdUnitNetwork subscribe " + kBanner,
        "AdUnitNetwork buildRequest null", "AdUnitNetwork load " + kBanner};
    // The old banner is destroyed before its successor is created, and a single loaded line ends
    // the list.
    std::vector<std::string> expected = banner;
    expected.push_back("AdUnitNetwork destroy " + kBanner);
    expected.insert(expected.end(), banner.begin(), banner.end());
    expected.push_back("log HandleAdLoaded event received");
    EXPECT_EQ(seen, expected);
}

TEST(AdsScript, AFailedLoadLogsTheNetworksMessageOnceAndIsNotRetried) {
    struct Case {
        const char* setting;
        const char* message;
    };
    for (const Case& c :
         {Case{"AdUnitNetwork=empty", "No fill"}, Case{"AdUnitNetwork=fail", "Internal error"}}) {
        World w(c.setting);
        w.StartAndLoad();
        w.script->RequestBanner();
        // The banner was requested only after the interstitial's load had failed, so its own load
        // needs the full wait again.
        w.Frames(gh::AdvertService::kDefaultLoadFrames + 1);
        EXPECT_EQ(w.Count(std::string("log HandleInterstitialFailedToLoad event received with message: ") +
                          c.message),
                  1);
        EXPECT_EQ(
            w.Count(std::string("log HandleFailedToReceiveAd event received with message: ") + c.message), 1);
        // A retry would show up as a second load call, since the record still holds every line
        // from the start.
        EXPECT_EQ(w.Count("AdUnitNetwork load " + kUnit), 1);
        // Leaves only what ShowInterstitial() logs for the count below.
        w.Take();
        w.script->ShowInterstitial();
        EXPECT_EQ(w.Count("log Interstitial is not ready yet"), 1);
    }
}

TEST(AdsScript, EachHandlerWritesItsOwnLine) {
    struct Case {
        void (AdsScript::*handler)(gh::AdUnitObject, const gh::AdEventArgs&);
        const char* line;
    };
    // The texts follow what the handlers write, which is not always the method's name:
    // HandleAdFailedToLoad writes "HandleFailedToReceiveAd". Only the two failure lines carry the
    // message "why".
    const Case cases[] = {
        {&AdsScript::HandleAdLoaded, "HandleAdLoaded event received"},
        {&AdsScript::HandleAdFailedToLoad, "HandleFailedToReceiveAd event received with message: why"},
        {&AdsScript::HandleAdOpened, "HandleAdOpened event received"},
        {&AdsScript::HandleAdClosed, "HandleAdClosed event received"},
        {&AdsScript::HandleAdLeftApplication, "HandleAdLeftApplication event received"},
        {&AdsScript::HandleInterstitialLoaded, "HandleInterstitialLoaded event received"},
        {&AdsScript::HandleInterstitialFailedToLoad,
         "HandleInterstitialFailedToLoad event received with message: why"},
        {&AdsScript::HandleInterstitialOpened, "HandleInterstitialOpened event received"},
        {&AdsScript::HandleInterstitialClosed, "HandleInterstitialClosed event received"},
        {&AdsScript::HandleInterstitialLeftApplication, "HandleInterstitialLeftApplication event received"},
    };
    World w("all-ready");
    w.Start();
    // Gives the script an interstitial to pass as the sender. Its load is still unanswered and no
    // further frame runs, so each comparison sees just the line of the handler called directly.
    w.Frames(1);
    for (const Case& c : cases) {
        w.Take();
        (w.script->*c.handler)(w.script->interstitial, gh::AdEventArgs{"why"});
        EXPECT_EQ(w.Take(), (std::vector<std::string>{std::string("log ") + c.line}));
    }
}

TEST(AdsScript, RequestCarriesTheGamesTargeting) {
    World w("all-ready");
    w.Start();
    // No frame has run yet, so building a request must not depend on the setup done on the first
    // frame. The list values are compared in order.
    const gh::AdRequest r = w.script->CreateAdRequest();
    EXPECT_EQ(r.testDevices(),
              (std::vector<std::string>{"SIMULATOR", std::string(AdvertSettings::TestDeviceId)}));
    EXPECT_EQ(r.keywords(), (std::vector<std::string>{"game"}));
    EXPECT_EQ(r.gender(), gh::AdGender::Male);
    EXPECT_EQ(r.birthday(), (gh::AdDate{1985, 1, 1}));
    EXPECT_EQ(r.childDirected(), false);
    EXPECT_EQ(r.extras(), (std::vector<std::pair<std::string, std::string>>{{"color_bg", "9B30FF"}}));
}

// Whichever id arrives first stays. In the case with rewardedFirst false, "First" passes the glue
// id, then "Second" passes both ids, and the glue id is still the one kept.
TEST(AdsScript, TheVideoNetworkKeepsTheGameIdOfWhicheverSceneInitialisedItFirst) {
    struct Case {
        bool rewardedFirst;
        std::string_view kept;
    };
    for (const Case& c :
         {Case{false, AdvertSettings::GlueVideoGameId}, Case{true, AdvertSettings::RewardedVideoGameId}}) {
        World w("all-ready");
        // The first scene holds either the glue or the rewarded video; the second holds both.
        w.engine.scenes().Register("First", [&](gh::Scene& s) {
            if (c.rewardedFirst)
                s.CreateObject("GameManager").AddComponent<RewardedInit>();
            else
                s.CreateObject("AdsObject").AddComponent<AdsScript>();
        });
        w.engine.scenes().Register("Second", [](gh::Scene& s) {
            s.CreateObject("GameManager").AddComponent<RewardedInit>();
            s.CreateObject("AdsObject").AddComponent<AdsScript>();
        });
        // The "Ads" scene is not started in this test, so w.script stays null and must not be
        // used.
        ASSERT_TRUE(w.engine.scenes().StartWith("First"));
        // The video network is initialised on a scene's first frame and not while it is built, so
        // each scene has to run before the id is checked.
        w.Frames(2);
        w.engine.scenes().LoadNow("Second");
        w.Frames(2);
        EXPECT_EQ(w.engine.scene()->name(), "Second");
        EXPECT_EQ(w.engine.adverts().videoGameId(), c.kept);
        // One call comes from "First" and two from "Second": later calls are still traced although
        // they leave the id as it was.
        EXPECT_EQ(
            std::count_if(w.seen.begin(), w.seen.end(),
                          [](const std::string& s) { return s.starts_with("VideoNetwork initialise"); }),
            3);
    }
}

// Both adverts are still loading when the scene goes. Each must be destroyed exactly once, and
// running on past the load time shows that no late answer reaches a handler.
TEST(AdsScript, LeavingTheSceneReleasesItsAdvertObjects) {
    World w("all-ready");
    w.engine.scenes().Register("Empty", [](gh::Scene&) {});
    w.Start();
    w.Frames(1);
    w.script->RequestBanner();
    // The script belongs to the scene being left, so w.script is not used from here on.
    w.engine.scenes().LoadNow("Empty");
    w.Frames(gh::AdvertService::kDefaultLoadFrames + 1);
    EXPECT_EQ(w.Count("AdUnitNetwork destroy " + kBanner), 1);
    EXPECT_EQ(w.Count("AdUnitNetwork destroy " + kUnit), 1);
    EXPECT_FALSE(std::any_of(w.seen.begin(), w.seen.end(),
                             [](const std::string& s) { return s.starts_with("log Handle"); }));
}

} // namespace
