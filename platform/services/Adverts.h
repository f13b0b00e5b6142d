// The advert service: six advert networks by role, each a local simulation.
//
//   VideoResult            - how a shown video ended (Failed 0, Skipped 1, Finished 2)
//   AdRole, AdFill         - the roles and what a simulated network answers (ready, empty, fail)
//   VideoNetwork           - video adverts by placement, with a result callback
//   KeyedNetwork           - one preloaded interstitial per zone, set up with an SDK key
//   AdUnitNetwork          - interstitial and banner objects by ad unit id, five events each,
//                            loaded with an immutable AdRequest (AdRequestBuilder)
//   PlacementNetwork       - an interstitial kept on a scene object (PlacementInterstitial.h)
//   LocationNetwork        - interstitials cached and shown at named locations
//   AutoNetwork            - an automatic-format advert shown once loaded, and a splash advert
//   AdvertService          - owns the six simulations: configuration (--ads, the script's `ads`),
//                            Pump() once a frame, and the overlay that covers the screen
//
// Every call of the game into a network is traced as "ad" {role, op, arg}; an advert that starts
// to cover the screen as "adshow" {role, placement}, and its closing as "adclose" {role, result}.
//
// Time: a load takes a number of frames of the frame loop (30 unless configured), whatever the
// time scale, so adverts keep loading behind a panel that froze the game and a headless run
// sees the same answers on the same frames. Results never come inside the call that caused
// them: events and callbacks are delivered by Pump() on a later frame, and only while the
// receiver's life token (the `owner` LifePtr) is alive; otherwise they are dropped with a log line.
//
// Only one advert covers the screen at a time; a show while another covers waits its turn.
// Headless, a covering advert closes itself on the next frame; in a window it stays until the
// player closes it (CloseOverlay), except a video that fails to play, which closes on the next
// frame. The networks outlive scene loads, as the real ones live for the whole process.
// coverChanged tells the engine when the screen becomes covered and when it is clear again, so
// that the game stands still behind the adverts as a phone app does behind an advert's activity.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Signal.h"
#include "platform/core/Status.h"

namespace gh {

class Clock;
class Trace;
class PlacementInterstitial;

/// How a shown video ended; plain integer values.
enum class VideoResult : int { Failed = 0, Skipped = 1, Finished = 2 };
std::string_view VideoResultName(VideoResult result);
std::optional<VideoResult> VideoResultFromName(std::string_view name);

enum class AdRole { Video, Keyed, AdUnit, Placement, Location, Auto };
inline constexpr int kAdRoleCount = 6;
/// The role's name as the trace and the command line spell it ("VideoNetwork", ...).
std::string_view AdRoleName(AdRole role);
std::optional<AdRole> AdRoleFromName(std::string_view name);

/// What a simulated network answers when a load completes: an advert, no fill, or an error.
enum class AdFill { Ready, Empty, Fail };
std::optional<AdFill> AdFillFromName(std::string_view name);

// ---- VideoNetwork -------------------------------------------------------------------------------

struct VideoShowOptions {
    /// Life token of the callback's receiver: the result is dropped when it is gone (or unset).
    LifePtr owner;
    std::function<void(VideoResult)> resultCallback;
};

class VideoNetwork {
  public:
    virtual ~VideoNetwork() = default;
    /// The first call in the process sets the game id; later calls change nothing.
    virtual void initialise(const std::string& gameId, bool testMode) = 0;
    /// True when an advert for `placement` (nullopt: the default placement) can be shown now.
    virtual bool isReady(const std::optional<std::string>& placement) = 0;
    /// Starts the advert. A callback in `options` is called exactly once on a later frame:
    /// with the advert's outcome, or Failed when nothing could be shown.
    virtual void show(const std::optional<std::string>& placement,
                      const std::optional<VideoShowOptions>& options) = 0;
};

// ---- KeyedNetwork -------------------------------------------------------------------------------

class KeyedNetwork {
  public:
    virtual ~KeyedNetwork() = default;
    /// Used by the next initialise.
    virtual void setSdkKey(const std::string& key) = 0;
    /// Needs an SDK key set before; without one the network stays down (with a log line).
    virtual void initialise() = 0;
    /// The scene object that the network addresses its event messages to (none is sent: nothing
    /// in the game listens to them).
    virtual void setEventListener(const std::string& objectName) = 0;
    /// Starts loading one interstitial for `zone` (nullopt: the default zone), unless one is
    /// already loading or waiting there.
    virtual void preloadInterstitial(const std::optional<std::string>& zone) = 0;
    virtual bool hasPreloadedInterstitial(const std::optional<std::string>& zone) = 0;
    /// Shows the waiting interstitial of the default zone, if there is one.
    virtual void showInterstitial() = 0;
};

// ---- AdUnitNetwork ------------------------------------------------------------------------------

/// An interstitial or banner of the AdUnitNetwork: a small id, never reused; 0 is none.
struct AdUnitObject {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const AdUnitObject&) const = default;
};
struct AdInterstitial : AdUnitObject {};
struct AdBanner : AdUnitObject {};

/// The smart banner: full screen width, height chosen by the network.
enum class BannerSize { Smart };
enum class BannerPosition { Top };

struct AdEventArgs {
    /// The network's reason, for the failed-to-load event only.
    std::string message;
};
using AdUnitHandler = std::function<void(AdUnitObject sender, const AdEventArgs& args)>;

/// One handler per event (any may be empty); none is called once `owner` is gone (or if unset).
struct AdUnitListener {
    LifePtr owner;
    AdUnitHandler loaded;
    AdUnitHandler failedToLoad;
    AdUnitHandler opening;
    AdUnitHandler closed;
    AdUnitHandler leftApplication;
};

enum class AdGender { Unknown, Male, Female };

struct AdDate {
    int year = 1970;
    int month = 1; ///< 1..12
    int day = 1;   ///< 1..31
    bool operator==(const AdDate&) const = default;
};

/// Gathers the targeting of a request; AdUnitNetwork::buildRequest makes the request from it.
class AdRequestBuilder {
  public:
    AdRequestBuilder& AddTestDevice(std::string deviceId) {
        testDevices_.push_back(std::move(deviceId));
        return *this;
    }
    AdRequestBuilder& AddKeyword(std::string keyword) {
        keywords_.push_back(std::move(keyword));
        return *this;
    }
    AdRequestBuilder& SetGender(AdGender gender) {
        gender_ = gender;
        return *this;
    }
    AdRequestBuilder& SetBirthday(AdDate birthday) {
        birthday_ = birthday;
        return *this;
    }
    AdRequestBuilder& TagForChildDirectedTreatment(bool childDirected) {
        childDirected_ = childDirected;
        return *this;
    }
    /// Extras keep the order in which they were added.
    AdRequestBuilder& AddExtra(std::string key, std::string value) {
        extras_.emplace_back(std::move(key), std::move(value));
        return *this;
    }

  private:
    friend class AdRequest;
    std::vector<std::string> testDevices_;
    std::vector<std::string> keywords_;
    AdGender gender_ = AdGender::Unknown;
    std::optional<AdDate> birthday_;
    std::optional<bool> childDirected_;
    std::vector<std::pair<std::string, std::string>> extras_;
};

/// A targeted request: immutable, made only by AdUnitNetwork::buildRequest.
class AdRequest {
  public:
    const std::vector<std::string>& testDevices() const { return fields_.testDevices_; }
    const std::vector<std::string>& keywords() const { return fields_.keywords_; }
    AdGender gender() const { return fields_.gender_; }
    std::optional<AdDate> birthday() const { return fields_.birthday_; }
    /// Unset when the request does not say.
    std::optional<bool> childDirected() const { return fields_.childDirected_; }
    const std::vector<std::pair<std::string, std::string>>& extras() const { return fields_.extras_; }

  private:
    friend class AdvertService;
    explicit AdRequest(AdRequestBuilder fields) : fields_(std::move(fields)) {}
    AdRequestBuilder fields_;
};

class AdUnitNetwork {
  public:
    /// The test-device id that stands for every emulator.
    static constexpr std::string_view kEmulatorTestDevice = "SIMULATOR";

    virtual ~AdUnitNetwork() = default;
    /// Pausing the app behind an advert applies on iOS only; here it changes nothing.
    virtual void setPauseOnBackground(bool pause) = 0;
    /// Loads fail ("Network not initialised") until this has been called.
    virtual void initialise(const std::string& applicationId) = 0;
    /// A new interstitial, not loaded.
    virtual AdInterstitial createInterstitial(const std::string& adUnitId) = 0;
    /// A new banner, not loaded.
    virtual AdBanner createBanner(const std::string& adUnitId, BannerSize size, BannerPosition position) = 0;
    /// Replaces the object's handlers.
    virtual void subscribe(AdUnitObject object, AdUnitListener listener) = 0;
    /// Starts loading; ends in the loaded or the failed-to-load event.
    virtual void load(AdUnitObject object, const AdRequest& request) = 0;
    /// True between the loaded event and the showing; an interstitial shows once.
    virtual bool isLoaded(AdInterstitial interstitial) = 0;
    virtual void show(AdInterstitial interstitial) = 0;
    /// Releases the object: no further events.
    virtual void destroy(AdUnitObject object) = 0;
    virtual AdRequest buildRequest(const AdRequestBuilder& builder) = 0;
};

// ---- PlacementNetwork, LocationNetwork, AutoNetwork ---------------------------------------------

class PlacementNetwork {
  public:
    virtual ~PlacementNetwork() = default;
    /// Makes a new interstitial for the object's placement id and loads it; the object marks
    /// itself loaded when it has.
    virtual void preload(PlacementInterstitial& object) = 0;
    /// Shows the interstitial and clears the mark if the object is marked loaded; else nothing.
    virtual void showIfLoaded(PlacementInterstitial& object) = 0;
};

class LocationNetwork {
  public:
    virtual ~LocationNetwork() = default;
    virtual void cacheInterstitial(const std::string& location) = 0;
    /// Shows the cached interstitial of `location`, if there is one; it is then gone.
    virtual void showInterstitial(const std::string& location) = 0;
};

/// The advert format the AutoNetwork picks by itself.
enum class AutoAdMode { Automatic };

struct SplashConfig {
    /// The text the splash shows; empty for the network's own.
    std::string title;
};

class AutoNetwork {
  public:
    virtual ~AutoNetwork() = default;
    /// Loads a new interstitial and shows it as soon as it has loaded.
    virtual void showDefaultAdvert(AutoAdMode mode, const std::optional<std::string>& tag) = 0;
    /// Shows the splash advert at once when the network has one.
    virtual void showSplash(const std::optional<SplashConfig>& config) = 0;
};

// ---- The service --------------------------------------------------------------------------------

/// What covers the screen now (for the renderer and the window loop).
struct AdOverlay {
    AdRole role = AdRole::Video;
    /// The placement, zone, ad unit id, location or splash title; nullopt for a network default.
    std::optional<std::string> placement;
    bool video = false;
    /// Seconds of video still to play (unscaled); 0 for an interstitial or a video played out.
    float remainingSeconds = 0;
    /// The video's whole length (unscaled seconds); 0 for an interstitial.
    float totalSeconds = 0;
};

class AdvertService {
  public:
    /// Default frames a load takes (half a second at 60 frames a second).
    static constexpr int kDefaultLoadFrames = 30;
    static constexpr float kDefaultVideoSeconds = 15;

    /// `frame` is the frame loop's counter; `clock` gives the unscaled frame length.
    AdvertService(Trace& trace, const Clock& clock, const std::int64_t& frame, bool headless);
    ~AdvertService();
    AdvertService(const AdvertService&) = delete;
    AdvertService& operator=(const AdvertService&) = delete;

    VideoNetwork& videoNetwork();
    KeyedNetwork& keyedNetwork();
    AdUnitNetwork& adUnitNetwork();
    PlacementNetwork& placementNetwork();
    LocationNetwork& locationNetwork();
    AutoNetwork& autoNetwork();

    // Configuration. A load answers with the fill in force when it completes.
    void Configure(AdRole role, AdFill fill);
    /// The outcome of the videos shown from now on.
    void SetVideoResult(VideoResult result);
    /// Frames (at least 1) that a load of `role` takes from now on.
    void SetLoadFrames(AdRole role, int frames);
    /// Length of a video in a window (unscaled seconds).
    void SetVideoSeconds(float seconds);
    /// Applies a comma-separated list, left to right, all or nothing. Items: "all-ready",
    /// "none-ready", "ROLE=STATE" with STATE ready|empty|fail and an optional "/FRAMES" load time
    /// ("KeyedNetwork=ready/90"), or "VideoNetwork=RESULT" (Finished|Skipped|Failed).
    /// A refused setting changes nothing and says why.
    Status Apply(std::string_view setting);
    /// One "ROLE=STATE" item of a setting (the script's `ads ROLE STATE`).
    Status Configure(std::string_view role, std::string_view state);
    /// What Apply would answer, without applying anything.
    static Status Check(std::string_view setting);

    /// Once a frame, after the routines: completes due loads, closes adverts, delivers events and callbacks.
    void Pump();

    // The screen.
    /// Emitted with true when an advert starts to cover a clear screen, with false when the last
    /// covering advert has closed (an advert waiting its turn follows without a gap).
    Signal<bool> coverChanged;
    bool covering() const;
    /// What covers the screen, or nullopt.
    std::optional<AdOverlay> overlay() const;
    /// The player closes the covering advert; a video closed before its end counts as Skipped.
    void CloseOverlay();
    /// The player follows the covering advert out of the app (the AdUnitNetwork reports it).
    void ClickOverlay();

    // Inspection.
    /// The VideoNetwork's game id; empty before the first initialise.
    const std::string& videoGameId() const;
    /// The scene object name the KeyedNetwork addresses its messages to; empty when unset.
    const std::string& keyedEventListener() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gh
