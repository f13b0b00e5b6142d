/*
 * Runs the engine's simulated advert networks frame by frame and checks what they report. A case
 * requests an advert, lets its load time pass in frames, shows it, and then compares the trace,
 * collected as lines of text, with the expected order. Callbacks are noted apart from the trace,
 * because they come on a later frame and are dropped when their receiver is gone. The networks
 * share one screen, so a second advert waits for the first to close. A headless engine closes
 * adverts by itself; the window fixture at the end closes them by hand.
 */
#include <gtest/gtest.h>

#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "platform/services/Adverts.h"
#include "platform/services/PlacementInterstitial.h"
#include "tests/support/TestClock.h"

namespace {

gh::EngineConfig Config(bool headless) {
    gh::EngineConfig config;
    config.headless = headless;
    return config;
}

/// An engine whose trace is collected as text: "ad ROLE OP ARG", "adshow ROLE PLACEMENT",
/// "adclose ROLE RESULT" and "log TEXT".
class Adverts : public ::testing::Test {
  protected:
    // The listener is attached before a test body runs, so nothing a test does is missed. Event
    // kinds other than these four are left out, which lets Take() be compared with a complete
    // list.
    explicit Adverts(bool headless = true) : engine(Config(headless)) {
        engine.trace().AddListener([this](const gh::TraceEvent& e) {
            if (e.kind == "ad")
                seen.push_back("ad " + e.FieldText("role") + " " + e.FieldText("op") + " " +
                               e.FieldText("arg"));
            else if (e.kind == "adshow")
                seen.push_back("adshow " + e.FieldText("role") + " " + e.FieldText("placement"));
            else if (e.kind == "adclose")
                seen.push_back("adclose " + e.FieldText("role") + " " + e.FieldText("result"));
            else if (e.kind == "log")
                seen.push_back("log " + e.FieldText("text"));
        });
    }

    // Load times are counted in frames, so the number of calls matters here and not the time that
    // passes.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
    /// The events seen since the last call.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
    // Looks no further back than the last Take(), which empties the list.
    bool Saw(const std::string& prefix) const {
        return std::any_of(seen.begin(), seen.end(),
                           [&](const std::string& s) { return s.starts_with(prefix); });
    }

    std::vector<std::string> seen; // outlives the engine
    // Members are destroyed in reverse order, so the engine goes before the list its listener
    // writes to.
    gh::Engine engine;
    gh::AdvertService& ads = engine.adverts();
};

// ---- Configuration ------------------------------------------------------------------------------

TEST_F(Adverts, BadSettingsAreRefusedWithTheirReasonAndChangeNothing) {
    // `reasonPart` is a piece of the message, enough to tell which rule refused the setting.
    struct Case {
        const char* setting;
        const char* reasonPart;
    };
    // The last two entries begin with a valid part: the trailing comma leaves an empty second
    // part, and "AutoNetwork" has no state. One bad part refuses the whole setting, the good part
    // included.
    const Case bad[] = {
        {"", "empty"},
        {"most-ready", "\"most-ready\" is not all-ready"},
        {"Bogus=ready", "unknown advert role \"Bogus\""},
        {"KeyedNetwork=full", "unknown advert state \"full\" for KeyedNetwork"},
        {"KeyedNetwork=Finished", "for KeyedNetwork"},
        {"VideoNetwork=done", "Finished, Skipped or Failed"},
        {"KeyedNetwork=ready/0", "load time \"0\""},
        {"KeyedNetwork=ready/9x", "load time \"9x\""},
        {"none-ready,", "\"\""},
        {"VideoNetwork=empty,AutoNetwork", "\"AutoNetwork\""},
    };
    for (const Case& c : bad) {
        const gh::Status refused = ads.Apply(c.setting);
        EXPECT_FALSE(refused) << c.setting;
        EXPECT_NE(refused.reason().find(c.reasonPart), std::string::npos)
            << c.setting << " -> " << refused.reason();
        // Check judges a setting without an engine and has to give the same reason as Apply.
        EXPECT_EQ(gh::AdvertService::Check(c.setting).reason(), refused.reason());
    }
    // The refused "VideoNetwork=empty,..." left the video network filling.
    ads.SetLoadFrames(gh::AdRole::Video, 1);
    // Had the good first part been applied, the video network would be empty and the video would
    // not become ready after its one frame.
    ads.videoNetwork().initialise("1234567", false);
    Frames(1);
    EXPECT_TRUE(ads.videoNetwork().isReady(std::nullopt));
}

TEST_F(Adverts, SettingsApplyLeftToRightWithLoadTimesAndTheVideoOutcome) {
    // Later parts overrule earlier ones: everything is emptied first, then the video network is
    // made ready after 4 frames. "Skipped" sets how a video ends and leaves that readiness alone.
    ASSERT_TRUE(ads.Apply("none-ready,VideoNetwork=ready/4,VideoNetwork=Skipped"));
    EXPECT_TRUE(ads.Configure("LocationNetwork", "ready/2"));
    // An outcome is accepted for the video network and refused here for an interstitial network.
    ASSERT_FALSE(ads.Configure("LocationNetwork", "Skipped"));
    ads.videoNetwork().initialise("1234567", false);
    ads.locationNetwork().cacheInterstitial("Default");
    ads.keyedNetwork().setSdkKey("key");
    ads.keyedNetwork().initialise();
    ads.keyedNetwork().preloadInterstitial(std::nullopt);
    // One frame short of the 4 configured above; the next frame completes the load.
    Frames(3);
    EXPECT_FALSE(ads.videoNetwork().isReady(std::nullopt));
    Frames(1);
    EXPECT_TRUE(ads.videoNetwork().isReady(std::nullopt));
    Frames(gh::AdvertService::kDefaultLoadFrames);
    EXPECT_FALSE(ads.keyedNetwork().hasPreloadedInterstitial(std::nullopt)) << "none-ready";
    Take();
    // Both are shown in the same frame, but the screen takes one advert. The video is requested at
    // once, yet opens after the interstitial has closed, and then ends with the configured
    // outcome.
    ads.locationNetwork().showInterstitial("Default");
    ads.videoNetwork().show(std::nullopt, std::nullopt);
    Frames(2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ad LocationNetwork showInterstitial Default",
                                                "adshow LocationNetwork Default", "ad VideoNetwork show null",
                                                "adclose LocationNetwork null", "adshow VideoNetwork null",
                                                "adclose VideoNetwork Skipped"}));
}

// ---- VideoNetwork -------------------------------------------------------------------------------

struct VideoCall {
    // Records what a video callback delivered. `result` means nothing while `calls` is 0, and -1
    // stands for no frame, since a default of Finished could pass for a real answer.
    int calls = 0;
    gh::VideoResult result = gh::VideoResult::Finished;
    std::int64_t frame = -1;
};

// The callback keeps references to the engine and to `call`, so both have to live until the result
// has arrived or been dropped. `owner` stands for the receiver: once its life is over, the result
// is not delivered.
gh::VideoShowOptions Options(gh::Engine& engine, VideoCall& call, const gh::LifePtr& owner) {
    return {owner, [&engine, &call](gh::VideoResult r) {
                ++call.calls;
                call.result = r;
                call.frame = engine.frame();
            }};
}

TEST_F(Adverts, VideoEndsAsConfiguredWithOneCallbackOnALaterFrame) {
    for (gh::VideoResult outcome :
         {gh::VideoResult::Finished, gh::VideoResult::Skipped, gh::VideoResult::Failed}) {
        // Set before the show, on the same engine for all three outcomes, so each pass also proves
        // that a further video loads after the last one ended.
        ads.SetVideoResult(outcome);
        ads.videoNetwork().initialise("1234567", false);
        Frames(gh::AdvertService::kDefaultLoadFrames);
        ASSERT_TRUE(ads.videoNetwork().isReady("rewardedVideo"));
        // Held to the end of the pass; letting go of it earlier would make the receiver count as
        // gone.
        auto owner = std::make_shared<gh::LifeToken>();
        VideoCall call;
        const std::int64_t shownIn = engine.frame();
        Take();
        ads.videoNetwork().show("rewardedVideo", Options(engine, call, owner));
        EXPECT_EQ(call.calls, 0) << "never inside show";
        EXPECT_TRUE(ads.covering());
        // This query is traced as well, which is why an isReady line stands between the show and
        // the close below.
        EXPECT_FALSE(ads.videoNetwork().isReady("rewardedVideo")) << "one video at a time";
        Frames(5);
        EXPECT_EQ(call.calls, 1);
        EXPECT_EQ(call.result, outcome);
        EXPECT_GT(call.frame, shownIn);
        EXPECT_FALSE(ads.covering());
        const std::string name(gh::VideoResultName(outcome));
        EXPECT_EQ(Take(), (std::vector<std::string>{
                              "ad VideoNetwork show rewardedVideo", "adshow VideoNetwork rewardedVideo",
                              "ad VideoNetwork isReady rewardedVideo", "adclose VideoNetwork " + name}));
    }
}

TEST_F(Adverts, VideoThatIsNotReadyReportsFailedLaterAndShowsNothing) {
    auto owner = std::make_shared<gh::LifeToken>();
    VideoCall call;
    // The request is not refused on the spot: the caller still gets exactly one callback, on a
    // later frame, as it would for a video that played.
    ads.videoNetwork().show(std::nullopt, Options(engine, call, owner)); // not even initialised
    EXPECT_EQ(call.calls, 0);
    Frames(3);
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.result, gh::VideoResult::Failed);
    EXPECT_FALSE(Saw("adshow"));
}

TEST_F(Adverts, VideoKeepsTheFirstGameId) {
    EXPECT_EQ(ads.videoGameId(), "");
    ads.videoNetwork().initialise("4000001", false);
    ads.videoNetwork().initialise("4000002", false);
    EXPECT_EQ(ads.videoGameId(), "4000001");
    // Both calls are traced, although the second changes nothing.
    EXPECT_EQ(Take(), (std::vector<std::string>{"ad VideoNetwork initialise 4000001",
                                                "ad VideoNetwork initialise 4000002"}));
}

// Asks for a video with its own life as the receiver's and then leaves its scene, so that the
// result comes due when the component no longer exists.
struct Shower : gh::Behaviour {
    VideoCall* call = nullptr;
    void OnUpdate() override {
        engine().adverts().videoNetwork().show(std::nullopt, Options(engine(), *call, life()));
        // The scene change takes effect at the end of the frame, so the line after it still runs
        // on a live object.
        engine().scenes().LoadNow("Next");
        // One show is enough; a second would add another result to the trace.
        SetEnabled(false);
    }
};

TEST_F(Adverts, VideoResultForAReceiverWhoseSceneWasLeftIsDroppedWithALogLine) {
    // Declared in the test and not in the scene, so it can still be read after the receiver is
    // gone.
    VideoCall call;
    engine.scenes().Register("Next", [](gh::Scene&) {});
    engine.scenes().Register(
        "First", [&](gh::Scene& s) { s.CreateObject("shower").AddComponent<Shower>().call = &call; });
    ads.videoNetwork().initialise("1234567", false);
    Frames(gh::AdvertService::kDefaultLoadFrames);
    ASSERT_TRUE(engine.scenes().StartWith("First"));
    Frames(1); // shows, then leaves the scene at the end of the frame
    ASSERT_EQ(engine.scene()->name(), "Next");
    Frames(3);
    // The video itself ran to its end, as the log line shows; the callback alone was withheld.
    EXPECT_EQ(call.calls, 0);
    EXPECT_TRUE(Saw("log VideoNetwork result Finished dropped: its receiver is gone"));
}

// ---- KeyedNetwork, LocationNetwork --------------------------------------------------------------

TEST_F(Adverts, KeyedInterstitialNeedsItsKeyLoadsOnceAndShowsOnce) {
    gh::KeyedNetwork& keyed = ads.keyedNetwork();
    // Without a key the network does not start, so the preload that follows never becomes an
    // advert, however many frames pass.
    keyed.initialise();
    keyed.preloadInterstitial(std::nullopt);
    Frames(gh::AdvertService::kDefaultLoadFrames);
    EXPECT_FALSE(keyed.hasPreloadedInterstitial(std::nullopt));
    EXPECT_TRUE(Saw("log KeyedNetwork: initialise without an SDK key"));

    // The failed attempt does no lasting harm: with a key set, the same network can be initialised
    // again.
    keyed.setSdkKey("key");
    keyed.initialise();
    keyed.setEventListener("AdsObject");
    EXPECT_EQ(ads.keyedEventListener(), "AdsObject");
    keyed.preloadInterstitial(std::nullopt);
    Frames(gh::AdvertService::kDefaultLoadFrames - 1);
    EXPECT_FALSE(keyed.hasPreloadedInterstitial(std::nullopt));
    // If this call started the load over, a single further frame would not complete it.
    keyed.preloadInterstitial(std::nullopt); // already loading: does not start over
    Frames(1);
    EXPECT_TRUE(keyed.hasPreloadedInterstitial(std::nullopt));
    Take();
    keyed.showInterstitial();
    // The first show used the advert up, so this one is traced as a request but opens nothing.
    keyed.showInterstitial();
    Frames(1);
    EXPECT_FALSE(keyed.hasPreloadedInterstitial(std::nullopt));
    // The last line comes from the hasPreloadedInterstitial check just above, which is traced like
    // any other call.
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"ad KeyedNetwork showInterstitial null", "adshow KeyedNetwork null",
                                        "ad KeyedNetwork showInterstitial null", "adclose KeyedNetwork null",
                                        "ad KeyedNetwork hasPreloadedInterstitial null"}));
}

TEST_F(Adverts, LocationShowsOnlyWhatWasCachedThere) {
    gh::LocationNetwork& location = ads.locationNetwork();
    location.cacheInterstitial("Default");
    // A show that comes too early is lost, not kept for later: the load completes below and still
    // no advert opens.
    location.showInterstitial("Default"); // still loading
    Frames(gh::AdvertService::kDefaultLoadFrames);
    // Nothing was cached for this place, and the advert loaded for "Default" does not stand in for
    // it.
    location.showInterstitial("Elsewhere");
    EXPECT_FALSE(Saw("adshow"));
    location.showInterstitial("Default");
    location.showInterstitial("Default");
    // Long enough for a second advert to open if the repeated show had been queued.
    Frames(2);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](auto& s) { return s == "adshow LocationNetwork Default"; }),
              1);
}

// ---- AdUnitNetwork ------------------------------------------------------------------------------

class AdUnit : public Adverts {
  protected:
    gh::AdUnitNetwork& net = ads.adUnitNetwork();
    // The receiver's life for the listeners made here. A test resets it to play a receiver that
    // has gone away.
    gh::LifePtr owner = std::make_shared<gh::LifeToken>();
    std::vector<std::string> events;

    // The callbacks are given by position: loaded, failed, opening, closed, left. Each notes its
    // name followed by the event's message, so a failure reads "failed:No fill", while an event
    // without a message leaves the bare name.
    gh::AdUnitListener Listener() {
        auto note = [this](const std::string& name) {
            return [this, name](gh::AdUnitObject, const gh::AdEventArgs& a) {
                events.push_back(name + a.message);
            };
        };
        return {owner, note("loaded"), note("failed:"), note("opening"), note("closed"), note("left")};
    }
    // Subscribes before loading, so that no event can come ahead of the listener. The advert is
    // still loading on return; the caller runs the frames.
    gh::AdInterstitial Loading() {
        gh::AdInterstitial i = net.createInterstitial("unit-i");
        net.subscribe(i, Listener());
        net.load(i, net.buildRequest({}));
        return i;
    }
};

TEST_F(AdUnit, InterstitialLoadsShowsOnceAndReportsEachEvent) {
    net.initialise("app");
    gh::AdInterstitial i = Loading();
    Frames(gh::AdvertService::kDefaultLoadFrames - 1);
    EXPECT_FALSE(net.isLoaded(i));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(net.isLoaded(i));
    net.show(i);
    // Showing uses the advert up at once, even though its opening and closing are reported on
    // later frames.
    EXPECT_FALSE(net.isLoaded(i));
    EXPECT_EQ(events.size(), 1u) << "events come on a later frame";
    Frames(2);
    net.show(i); // shown once: nothing more
    Frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(
        std::count_if(seen.begin(), seen.end(), [](auto& s) { return s == "adshow AdUnitNetwork unit-i"; }),
        1);
}

TEST_F(AdUnit, FailedLoadsCarryTheNetworksMessage) {
    struct Case {
        gh::AdFill fill;
        bool initialised;
        const char* event;
    };
    // The case without initialisation has to come first, because nothing in the loop undoes an
    // earlier initialise. Its fill is Ready, so the failure can come from the missing start alone.
    const Case cases[] = {{gh::AdFill::Ready, false, "failed:Network not initialised"},
                          {gh::AdFill::Empty, true, "failed:No fill"},
                          {gh::AdFill::Fail, true, "failed:Internal error"}};
    for (const Case& c : cases) {
        ads.Configure(gh::AdRole::AdUnit, c.fill);
        // The fixture's list lives through the whole loop, so it is emptied to hold this case's
        // event and no other.
        events.clear();
        if (c.initialised) net.initialise("app");
        gh::AdInterstitial i = Loading();
        Frames(gh::AdvertService::kDefaultLoadFrames);
        EXPECT_EQ(events, (std::vector<std::string>{c.event}));
        EXPECT_FALSE(net.isLoaded(i));
    }
}

TEST_F(AdUnit, NothingIsRaisedForADestroyedObjectOrAGoneReceiver) {
    net.initialise("app");
    gh::AdInterstitial destroyed = Loading();
    // The load is under way at this point and must end without an event.
    net.destroy(destroyed);
    Frames(gh::AdvertService::kDefaultLoadFrames);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(net.isLoaded(destroyed));
    Take();
    net.show(destroyed);
    // The call is still traced, but a destroyed object has no unit to name, so the argument is
    // null.
    EXPECT_EQ(Take(), (std::vector<std::string>{"ad AdUnitNetwork show null"}));

    gh::AdInterstitial orphan = Loading();
    // Ends the receiver's life in the middle of the load. The event then has nowhere to go, while
    // the load runs on.
    owner.reset();
    Frames(gh::AdvertService::kDefaultLoadFrames);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(net.isLoaded(orphan)) << "the advert itself still loaded";
    EXPECT_TRUE(Saw("log AdUnitNetwork loaded event dropped: its receiver is gone"));
}

TEST_F(AdUnit, BannerLoadsButIsNeverAnInterstitial) {
    net.initialise("app");
    gh::AdBanner banner = net.createBanner("unit-b", gh::BannerSize::Smart, gh::BannerPosition::Top);
    net.subscribe(banner, Listener());
    net.load(banner, net.buildRequest({}));
    Frames(gh::AdvertService::kDefaultLoadFrames);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    // Wraps the banner's id in the other handle type. The id is valid and its advert has loaded,
    // so the service has to tell the two kinds apart by itself.
    gh::AdInterstitial asInterstitial{{banner.id}};
    EXPECT_FALSE(net.isLoaded(asInterstitial));
    net.show(asInterstitial);
    EXPECT_FALSE(ads.covering());
}

TEST_F(AdUnit, RequestKeepsWhatWasBuiltInOrder) {
    gh::AdRequestBuilder b;
    b.AddTestDevice("A").AddTestDevice("B").AddKeyword("k").AddExtra("x", "1").AddExtra("a", "2");
    const gh::AdRequest r = net.buildRequest(b);
    // Changing the builder afterwards must not reach the finished request, which still lists A and
    // B.
    b.AddTestDevice("C"); // the request is a copy
    EXPECT_EQ(r.testDevices(), (std::vector<std::string>{"A", "B"}));
    // Extras keep the order in which they were added: "x" stays ahead of "a" and is not sorted
    // behind it.
    EXPECT_EQ(r.extras(), (std::vector<std::pair<std::string, std::string>>{{"x", "1"}, {"a", "2"}}));
    // Values that were not set on the builder stay unknown or absent.
    EXPECT_EQ(r.gender(), gh::AdGender::Unknown);
    EXPECT_FALSE(r.birthday());
    EXPECT_FALSE(r.childDirected());
    EXPECT_EQ(Take(), (std::vector<std::string>{"ad AdUnitNetwork buildRequest null"}));
}

// ---- PlacementNetwork, AutoNetwork --------------------------------------------------------------

TEST_F(Adverts, PlacementObjectMarksItselfLoadedAndTheNewestPreloadCounts) {
    // Both components belong to the scene; its builder fills in these pointers when the scene
    // starts.
    gh::PlacementInterstitial* placed = nullptr;
    gh::PlacementInterstitial* unnamed = nullptr;
    engine.scenes().Register("S", [&](gh::Scene& s) {
        placed = &s.CreateObject("ads").AddComponent<gh::PlacementInterstitial>();
        placed->placementId = "111_222";
        unnamed = &s.CreateObject("other").AddComponent<gh::PlacementInterstitial>();
    });
    ASSERT_TRUE(engine.scenes().StartWith("S"));
    gh::PlacementNetwork& net = ads.placementNetwork();
    // An object without an id is refused with a log line and does not become loaded later on.
    net.preload(*unnamed);
    EXPECT_TRUE(Saw("log PlacementNetwork: the interstitial object has no placement id"));
    net.preload(*placed);
    Frames(5);
    // Five frames of the first load have passed. If they still counted, the load would be complete
    // by the check below, one frame short of a full load time.
    net.preload(*placed); // starts over
    Frames(gh::AdvertService::kDefaultLoadFrames - 1);
    EXPECT_FALSE(placed->loaded());
    // Not loaded yet, so this does nothing; the single adshow counted below comes from the later
    // call.
    net.showIfLoaded(*placed);
    Frames(1);
    EXPECT_TRUE(placed->loaded());
    EXPECT_FALSE(unnamed->loaded());
    net.showIfLoaded(*placed);
    // Showing clears the mark at once, so a further show needs a new preload.
    EXPECT_FALSE(placed->loaded());
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(),
                            [](auto& s) { return s == "adshow PlacementNetwork 111_222"; }),
              1);
    // A load still under way when its object goes away is forgotten.
    net.preload(*placed);
    // The preload just made still refers to this object, so the frames that follow would touch a
    // destroyed component if it were not forgotten.
    placed->object().Destroy();
    Frames(gh::AdvertService::kDefaultLoadFrames + 1);
    EXPECT_EQ(engine.scene()->FindObjectOfType<gh::PlacementInterstitial>(), unnamed);
}

TEST_F(Adverts, AutoNetworkShowsItsDefaultAdvertOnceLoadedAndItsSplashAtOnce) {
    gh::AutoNetwork& net = ads.autoNetwork();
    // The default advert opens by itself once it has loaded, with no second call. The splash needs
    // no load and takes the screen first.
    net.showDefaultAdvert(gh::AutoAdMode::Automatic, std::nullopt);
    net.showSplash(std::nullopt);
    EXPECT_EQ(ads.overlay()->placement, "splash");
    Frames(gh::AdvertService::kDefaultLoadFrames);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ad AutoNetwork showDefaultAdvert null",
                                                "ad AutoNetwork showSplash null", "adshow AutoNetwork splash",
                                                "adclose AutoNetwork null", "adshow AutoNetwork null"}));
    // With nothing to fill it, neither the default advert nor the splash may open, although both
    // calls are accepted.
    ads.Configure(gh::AdRole::Auto, gh::AdFill::Empty);
    net.showDefaultAdvert(gh::AutoAdMode::Automatic, std::nullopt);
    net.showSplash(gh::SplashConfig{"Grimhollow"});
    Frames(gh::AdvertService::kDefaultLoadFrames);
    EXPECT_FALSE(Saw("adshow AutoNetwork null"));
    EXPECT_FALSE(Saw("adshow AutoNetwork Grimhollow"));
}

// ---- The screen ---------------------------------------------------------------------------------

TEST_F(Adverts, AdvertsCoverTheScreenOneAtATimeAndLoadWhileTheGameIsFrozen) {
    // Load times and closings follow frames and not game time, so a paused game cannot hold an
    // advert on the screen.
    engine.time().SetTimeScale(0);
    ads.locationNetwork().cacheInterstitial("A");
    ads.locationNetwork().cacheInterstitial("B");
    Frames(gh::AdvertService::kDefaultLoadFrames);
    Take();
    ads.locationNetwork().showInterstitial("A");
    // "A" has the screen, so "B" waits. The next frame closes "A" and opens "B", and the one after
    // that closes "B".
    ads.locationNetwork().showInterstitial("B");
    EXPECT_EQ(ads.overlay()->placement, "A");
    Frames(1);
    EXPECT_EQ(ads.overlay()->placement, "B");
    Frames(1);
    EXPECT_FALSE(ads.overlay());
    EXPECT_EQ(Take(), (std::vector<std::string>{
                          "ad LocationNetwork showInterstitial A", "adshow LocationNetwork A",
                          "ad LocationNetwork showInterstitial B", "adclose LocationNetwork null",
                          "adshow LocationNetwork B", "adclose LocationNetwork null"}));
}

// The same fixture on an engine that is not headless: an advert stays up until the test closes it.
class WindowAdverts : public Adverts {
  protected:
    WindowAdverts() : Adverts(false) {}
};

TEST_F(WindowAdverts, VideoStaysUntilClosedAndClosingEarlyIsSkipped) {
    // Half a second of video lies between the two passes below: 10 frames end before it is over,
    // 60 run past it.
    ads.SetVideoSeconds(0.5f);
    ads.videoNetwork().initialise("1234567", false);
    Frames(gh::AdvertService::kDefaultLoadFrames);
    auto owner = std::make_shared<gh::LifeToken>();
    for (int framesPlayed : {10, 60}) {
        VideoCall call;
        // The first pass used its video up, so another load time has to go by before the second
        // can show one.
        Frames(gh::AdvertService::kDefaultLoadFrames);
        ads.videoNetwork().show(std::nullopt, Options(engine, call, owner));
        Frames(framesPlayed);
        ASSERT_TRUE(ads.covering());
        EXPECT_TRUE(ads.overlay()->video);
        // The time left counts down with the frames and stops at zero; the video then stays on the
        // screen, finished.
        EXPECT_NEAR(ads.overlay()->remainingSeconds,
                    std::max(0.0f, 0.5f - static_cast<float>(framesPlayed) * kFrame), 1e-4);
        ads.CloseOverlay();
        EXPECT_FALSE(ads.covering());
        // Closing the video does not call back directly; the result arrives with the next frame.
        Frames(1);
        EXPECT_EQ(call.calls, 1);
        // The outcome depends on the moment of closing: with time left the video counts as
        // skipped, at zero as finished.
        EXPECT_EQ(call.result, framesPlayed == 10 ? gh::VideoResult::Skipped : gh::VideoResult::Finished);
    }
}

TEST_F(WindowAdverts, InterstitialReportsTheClickThroughAndItsClosing) {
    ads.SetLoadFrames(gh::AdRole::AdUnit, 1);
    gh::AdUnitNetwork& net = ads.adUnitNetwork();
    net.initialise("app");
    auto owner = std::make_shared<gh::LifeToken>();
    std::vector<std::string> events;
    auto note = [&](const std::string& n) {
        return [&events, n](gh::AdUnitObject, const gh::AdEventArgs&) { events.push_back(n); };
    };
    gh::AdInterstitial i = net.createInterstitial("unit");
    net.subscribe(i, {owner, note("loaded"), note("failed"), note("opening"), note("closed"), note("left")});
    net.load(i, net.buildRequest({}));
    Frames(1);
    net.show(i);
    // A headless engine would have closed the interstitial long before this; here it is still
    // covering the screen.
    Frames(10);
    EXPECT_TRUE(ads.covering());
    // A click does not close the advert, so the close follows separately, and "left" is reported
    // ahead of "closed".
    ads.ClickOverlay();
    ads.CloseOverlay();
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "left", "closed"}));
}

} // namespace
