/*
 * Simulates six advert networks that load, show and report by a frame counter the caller owns.
 * They share one Impl, which holds each role's configured outcome, a list of calls due on later
 * frames, and a queue of adverts whose front one covers the screen. Requests put their answers on
 * the due list; Pump first moves the front advert on and then runs what has come due. It should
 * run once a frame, since each run takes a frame's time off a playing video. Closing an advert
 * begins the next in the queue, and coverChanged fires when the queue stops being empty or becomes
 * empty again.
 */
#include "platform/services/Adverts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <deque>
#include <map>

#include "platform/core/Clock.h"
#include "platform/core/Trace.h"
#include "platform/services/PlacementInterstitial.h"

namespace gh {

namespace {

// Indexed by the numeric value of AdRole, so the order has to match the enum. Settings are parsed
// against the same names, so renaming one changes the accepted text.
constexpr std::array<std::string_view, kAdRoleCount> kRoleNames = {
    "VideoNetwork", "KeyedNetwork", "AdUnitNetwork", "PlacementNetwork", "LocationNetwork", "AutoNetwork"};
// The position is the numeric value of VideoResult: the lookups below cast between the two.
constexpr std::array<std::string_view, 3> kResultNames = {"Failed", "Skipped", "Finished"};
constexpr int kMaxLoadFrames = 1'000'000;

// A missing string is traced as null, which keeps it apart from an empty one.
TraceValue Arg(const std::optional<std::string>& text) {
    return text ? TraceValue{*text} : TraceValue{nullptr};
}

std::size_t Index(AdRole role) {
    return static_cast<std::size_t>(role);
}

/// One item of an advert configuration, parsed but not applied.
struct Setting {
    std::optional<AdRole> role; // none: every role
    // A field left unset changes nothing when applied: "AdUnitNetwork=empty" carries a fill but
    // keeps the role's load time.
    std::optional<AdFill> fill;
    std::optional<int> loadFrames;
    std::optional<VideoResult> result;
};

std::string RoleList() {
    std::string list;
    for (std::string_view name : kRoleNames) {
        if (!list.empty()) list += ", ";
        list += name;
    }
    return list;
}

/// Parses "STATE[/FRAMES]" or, for the VideoNetwork, a result name, into `out`.
Status ParseState(AdRole role, std::string_view state, Setting& out) {
    // Result names are tried on the whole text, before any slash is looked for. "Finished" is
    // accepted, while "Finished/5" goes on to the fill lookup and is refused there.
    if (role == AdRole::Video) {
        if (auto result = VideoResultFromName(state)) {
            out.result = result;
            return Status::Ok();
        }
    }
    std::string_view fillName = state;
    if (std::size_t slash = state.find('/'); slash != std::string_view::npos) {
        fillName = state.substr(0, slash);
        std::string_view frames = state.substr(slash + 1);
        int value = 0;
        // from_chars skips no spaces and takes no plus sign, and the test of end refuses
        // leftovers, so "+5", "5x" and an empty number all fail. "empty/30" passes with 30 frames
        // and the fill Empty.
        auto [end, ec] = std::from_chars(frames.data(), frames.data() + frames.size(), value);
        if (ec != std::errc{} || end != frames.data() + frames.size() || value < 1 || value > kMaxLoadFrames)
            return Status::Fail(
                "load time \"" + std::string(frames) + "\" of " + std::string(AdRoleName(role)) +
                " is not a whole number of frames from 1 to " + std::to_string(kMaxLoadFrames));
        out.loadFrames = value;
    }
    out.fill = AdFillFromName(fillName);
    if (!out.fill) {
        std::string expected = role == AdRole::Video ? "ready, empty, fail, Finished, Skipped or Failed"
                                                     : "ready, empty or fail";
        return Status::Fail("unknown advert state \"" + std::string(state) + "\" for " +
                            std::string(AdRoleName(role)) + "; expected " + expected);
    }
    return Status::Ok();
}

Status ParseItem(std::string_view item, Setting& out) {
    if (item == "all-ready" || item == "none-ready") {
        // none-ready means that loads complete without an advert (Empty), not that they fail with
        // an error (Fail).
        out.fill = item == "all-ready" ? AdFill::Ready : AdFill::Empty;
        return Status::Ok();
    }
    std::size_t eq = item.find('=');
    if (eq == std::string_view::npos)
        return Status::Fail("advert setting \"" + std::string(item) +
                            "\" is not all-ready, none-ready or ROLE=STATE");
    std::string_view roleName = item.substr(0, eq);
    out.role = AdRoleFromName(roleName);
    if (!out.role)
        return Status::Fail("unknown advert role \"" + std::string(roleName) + "\"; the roles are " +
                            RoleList());
    // Only the first equals sign splits the item; a second one becomes part of the state and is
    // refused there.
    return ParseState(*out.role, item.substr(eq + 1), out);
}

Status ParseSetting(std::string_view text, std::vector<Setting>& out) {
    if (text.empty())
        return Status::Fail("empty advert setting; expected all-ready, none-ready or ROLE=STATE,...");
    for (;;) {
        // For the last item comma is npos, and substr then takes the rest of the text. A trailing
        // comma leaves an empty item behind it, so "all-ready," is refused as a whole.
        std::size_t comma = text.find(',');
        Setting setting;
        if (Status parsed = ParseItem(text.substr(0, comma), setting); !parsed) return parsed;
        out.push_back(setting);
        if (comma == std::string_view::npos) return Status::Ok();
        text.remove_prefix(comma + 1);
    }
}

} // namespace

std::string_view VideoResultName(VideoResult result) {
    const auto i = static_cast<std::size_t>(result);
    // A value outside the table reads as Unknown instead of indexing past its end.
    return i < kResultNames.size() ? kResultNames[i] : std::string_view("Unknown");
}

std::optional<VideoResult> VideoResultFromName(std::string_view name) {
    for (std::size_t i = 0; i < kResultNames.size(); ++i)
        if (kResultNames[i] == name) return static_cast<VideoResult>(i);
    return std::nullopt;
}

// The role has to be one of those in kRoleNames, as it indexes the table directly.
std::string_view AdRoleName(AdRole role) {
    return kRoleNames[Index(role)];
}

std::optional<AdRole> AdRoleFromName(std::string_view name) {
    for (std::size_t i = 0; i < kRoleNames.size(); ++i)
        if (kRoleNames[i] == name) return static_cast<AdRole>(i);
    return std::nullopt;
}

std::optional<AdFill> AdFillFromName(std::string_view name) {
    if (name == "ready") return AdFill::Ready;
    if (name == "empty") return AdFill::Empty;
    if (name == "fail") return AdFill::Fail;
    return std::nullopt;
}

// ---- The shared core of the six simulations -----------------------------------------------------

struct AdvertService::Impl {
    // The trace, clock, frame counter and signal are held by reference, so they must outlive the
    // service. The counter is advanced by its owner, and each read here sees the current frame.
    Impl(Trace& trace_, const Clock& clock_, const std::int64_t& frame_, bool headless_,
         const Signal<bool>& coverChanged_)
        : trace(trace_), clock(clock_), frame(frame_), headless(headless_), coverChanged(coverChanged_) {}

    /// An advert that covers the screen, or waits to.
    struct Cover {
        AdOverlay view;
        VideoResult result = VideoResult::Finished; // a video's outcome when it plays out
        // Set by Begin and not when the advert is queued, so time spent waiting behind another
        // advert does not count as shown.
        std::int64_t shownFrame = 0;
        std::function<void()> opened;
        std::function<void(VideoResult)> closed;
        std::function<void()> clicked;
    };
    // An entry whose run is empty counts as done: Pump moves the function out and then erases such
    // entries.
    struct Due {
        std::int64_t frame;
        std::function<void()> run;
    };
    struct RoleConfig {
        AdFill fill = AdFill::Ready;
        int loadFrames = kDefaultLoadFrames;
    };

    void Note(AdRole role, const char* op, TraceValue arg) {
        trace.Emit(
            "ad",
            {{"role", std::string(AdRoleName(role))}, {"op", std::string(op)}, {"arg", std::move(arg)}});
    }
    AdFill Fill(AdRole role) const { return roles[Index(role)].fill; }

    /// Runs `fn` in the Pump of frame `at` (or the first one after).
    void At(std::int64_t at, std::function<void()> fn) { due.push_back({at, std::move(fn)}); }
    /// Runs `fn` when a load of `role` started now completes.
    void AfterLoad(AdRole role, std::function<void()> fn) {
        // The load time is read when a load starts, but the callbacks read the fill when it ends.
        // A load started on frame 100 with 30 load frames comes due on 130; changing the fill on
        // frame 120 still decides its outcome, while a new load time affects later loads only.
        At(frame + roles[Index(role)].loadFrames, std::move(fn));
    }

    /// Calls `fn` unless the receiver is gone, in which case `what` is logged as dropped.
    void Deliver(const std::weak_ptr<LifeToken>& owner, std::string_view what,
                 const std::function<void()>& fn) {
        // An empty weak_ptr is expired as well, so a callback registered without an owner is
        // dropped in the same way.
        if (owner.expired()) {
            trace.Log(std::string(what) + " dropped: its receiver is gone");
            return;
        }
        fn();
    }

    // An advert begins at once if it finds the queue empty; otherwise Close begins it when its
    // turn comes. It is queued before the signal goes out, so listeners that ask covering()
    // already get true.
    void Add(Cover cover) {
        covers.push_back(std::move(cover));
        if (covers.size() > 1) return;
        coverChanged.Emit(true);
        Begin(covers.front());
    }
    /// Covers the screen with an interstitial that reports nothing back.
    void AddInterstitial(AdRole role, std::optional<std::string> placement) {
        Cover cover;
        cover.view = {role, std::move(placement), false, 0, 0};
        Add(std::move(cover));
    }
    void Begin(Cover& cover) {
        cover.shownFrame = frame;
        trace.Emit("adshow", {{"role", std::string(AdRoleName(cover.view.role))},
                              {"placement", Arg(cover.view.placement)}});
        // Held back a frame, so the code that asked for the advert has returned before it hears
        // that the advert opened.
        if (cover.opened) At(frame + 1, cover.opened);
    }
    /// A reaction of the player or the covering advert, never before the frame after it began.
    void React(const Cover& cover, std::function<void()> fn) {
        // An advert begun and closed on frame 50 reports on 51; one begun on 50 and closed on 80
        // is due on 80. Its opened call was added to the list earlier and Pump keeps that order,
        // so opened still arrives before closed when both fall on the same frame.
        At(std::max(frame, cover.shownFrame + 1), std::move(fn));
    }
    // Needs a non-empty queue, which its callers check. The advert is moved out first, because
    // pop_front destroys the element while its view and callbacks are still needed below.
    void Close(VideoResult result) {
        Cover cover = std::move(covers.front());
        covers.pop_front();
        TraceValue shownResult = nullptr;
        // An interstitial has no outcome, so null is traced for it whatever result was passed in.
        if (cover.view.video) shownResult = std::string(VideoResultName(result));
        trace.Emit("adclose", {{"role", std::string(AdRoleName(cover.view.role))}, {"result", shownResult}});
        if (cover.closed) React(cover, [fn = cover.closed, result] { fn(result); });
        if (!covers.empty())
            Begin(covers.front());
        else
            coverChanged.Emit(false);
    }
    // Counts adverts waiting in the queue as well as the one on the screen.
    bool Covers(AdRole role) const {
        return std::any_of(covers.begin(), covers.end(),
                           [role](const Cover& c) { return c.view.role == role; });
    }

    /// Named interstitial slots that load once and show once (the KeyedNetwork's zones and the
    /// LocationNetwork's locations).
    struct Slots {
        // The two flags are never both set. With both clear the slot is empty and may be loaded,
        // be it new, shown or left without an advert.
        struct Slot {
            bool loading = false;
            bool loaded = false;
        };
        std::map<std::string, Slot> byName;

        void Load(Impl& core, AdRole role, const std::string& name) {
            Slot& slot = byName[name];
            // Repeated requests neither restart the wait nor queue a second load.
            if (slot.loading || slot.loaded) return;
            slot.loading = true;
            // The plain pointers to this and core are good for as long as the lambda can run: the
            // slots and the due list that holds it both belong to the same Impl.
            core.AfterLoad(role, [this, &core, role, name] {
                Slot& s = byName[name];
                s.loading = false;
                // Empty and Fail look alike here: the slot stays without an advert, nothing is
                // reported, and the next Load tries again.
                s.loaded = core.Fill(role) == AdFill::Ready;
            });
        }
        bool Has(const std::string& name) const {
            auto it = byName.find(name);
            return it != byName.end() && it->second.loaded;
        }
        /// Takes the loaded interstitial of `name`; false when there is none.
        bool Take(const std::string& name) {
            if (!Has(name)) return false;
            // Spends the advert, so a second Take fails until another load has completed.
            byName[name].loaded = false;
            return true;
        }
    };

    Trace& trace;
    const Clock& clock;
    const std::int64_t& frame;
    bool headless;
    const Signal<bool>& coverChanged;
    std::array<RoleConfig, kAdRoleCount> roles{};
    VideoResult videoResult = VideoResult::Finished;
    float videoSeconds = kDefaultVideoSeconds;
    // Kept in the order of insertion, not by frame; entries due in the same Pump run in that
    // order.
    std::vector<Due> due;
    std::deque<Cover> covers;

    // ---- VideoNetwork ---------------------------------------------------------------------------
    struct Video final : VideoNetwork {
        explicit Video(Impl& c) : core(c) {}
        void initialise(const std::string& id, bool /*testMode*/) override {
            core.Note(AdRole::Video, "initialise", id);
            // Later calls are traced but change neither the game id nor the running load.
            if (initialised) return;
            initialised = true;
            gameId = id;
            readyFrame = core.frame + core.roles[Index(AdRole::Video)].loadFrames;
        }
        bool isReady(const std::optional<std::string>& placement) override {
            core.Note(AdRole::Video, "isReady", Arg(placement));
            return Ready();
        }
        void show(const std::optional<std::string>& placement,
                  const std::optional<VideoShowOptions>& options) override {
            core.Note(AdRole::Video, "show", Arg(placement));
            std::function<void(VideoResult)> report;
            if (options && options->resultCallback) {
                // Held weakly: the callback must not keep its receiver alive.
                std::weak_ptr<LifeToken> owner = options->owner;
                // The result goes through Deliver, so a receiver destroyed during the video gets
                // no call, only a line in the log.
                report = [this, owner, cb = options->resultCallback](VideoResult result) {
                    core.Deliver(owner, "VideoNetwork result " + std::string(VideoResultName(result)),
                                 [&cb, result] { cb(result); });
                };
            }
            if (!Ready()) {
                // A show with nothing ready still answers, with Failed on the next frame and not
                // from inside this call.
                if (report) core.At(core.frame + 1, [report] { report(VideoResult::Failed); });
                return;
            }
            // The network loads the next advert while this one plays.
            readyFrame = core.frame + core.roles[Index(AdRole::Video)].loadFrames;
            Cover cover;
            // The configured length and result are copied now, so SetVideoSeconds and
            // SetVideoResult do not alter an advert already showing or waiting.
            cover.view = {AdRole::Video, placement, true, core.videoSeconds, core.videoSeconds};
            cover.result = core.videoResult;
            cover.closed = std::move(report);
            core.Add(std::move(cover));
        }
        // Initialised on frame 10 with 30 load frames, the network is ready from frame 40 if its
        // fill is Ready. The last condition keeps a second video from queueing behind one that is
        // showing or waiting, even after the next load time has passed.
        bool Ready() const {
            return initialised && core.frame >= readyFrame && core.Fill(AdRole::Video) == AdFill::Ready &&
                   !core.Covers(AdRole::Video);
        }
        Impl& core;
        bool initialised = false;
        std::string gameId;
        std::int64_t readyFrame = 0;
    };

    // ---- KeyedNetwork ---------------------------------------------------------------------------
    struct Keyed final : KeyedNetwork {
        explicit Keyed(Impl& c) : core(c) {}
        // Has to come before initialise, which looks for the key at that moment; after a refused
        // initialise, set the key and call initialise again.
        void setSdkKey(const std::string& key) override {
            core.Note(AdRole::Keyed, "setSdkKey", key);
            sdkKey = key;
        }
        void initialise() override {
            core.Note(AdRole::Keyed, "initialise", nullptr);
            if (sdkKey.empty()) {
                core.trace.Log("KeyedNetwork: initialise without an SDK key; the network stays down");
                return;
            }
            initialised = true;
        }
        void setEventListener(const std::string& objectName) override {
            core.Note(AdRole::Keyed, "setEventListener", objectName);
            listener = objectName;
        }
        void preloadInterstitial(const std::optional<std::string>& zone) override {
            core.Note(AdRole::Keyed, "preloadInterstitial", Arg(zone));
            if (!initialised) {
                core.trace.Log("KeyedNetwork: preload before initialise; nothing loads");
                return;
            }
            // A missing zone and an empty one name the same slot, here and in
            // hasPreloadedInterstitial.
            zones.Load(core, AdRole::Keyed, zone.value_or(""));
        }
        bool hasPreloadedInterstitial(const std::optional<std::string>& zone) override {
            core.Note(AdRole::Keyed, "hasPreloadedInterstitial", Arg(zone));
            return zones.Has(zone.value_or(""));
        }
        void showInterstitial() override {
            core.Note(AdRole::Keyed, "showInterstitial", nullptr);
            // Takes from the default zone alone, so adverts preloaded for named zones stay loaded.
            // With nothing loaded the call is traced and has no other effect.
            if (zones.Take("")) core.AddInterstitial(AdRole::Keyed, std::nullopt);
        }
        Impl& core;
        std::string sdkKey;
        bool initialised = false;
        std::string listener;
        Slots zones; // "" is the default zone
    };

    // ---- AdUnitNetwork --------------------------------------------------------------------------
    struct AdUnit final : AdUnitNetwork {
        // Callers hold an id, not a pointer to this, so a handle to a destroyed unit finds nothing
        // instead of dangling.
        struct Unit {
            std::string adUnitId;
            bool banner = false;
            bool loaded = false;
            std::uint32_t generation = 0; // rises with every load: only the newest one answers
            std::weak_ptr<LifeToken> owner;
            AdUnitListener listener;
        };
        using Event = AdUnitHandler AdUnitListener::*;

        explicit AdUnit(Impl& c) : core(c) {}
        void setPauseOnBackground(bool pause) override {
            core.Note(AdRole::AdUnit, "setPauseOnBackground", pause);
        }
        void initialise(const std::string& applicationId) override {
            core.Note(AdRole::AdUnit, "initialise", applicationId);
            initialised = true;
        }
        AdInterstitial createInterstitial(const std::string& adUnitId) override {
            core.Note(AdRole::AdUnit, "createInterstitial", adUnitId);
            return AdInterstitial{{Create(adUnitId, false)}};
        }
        AdBanner createBanner(const std::string& adUnitId, BannerSize, BannerPosition) override {
            core.Note(AdRole::AdUnit, "createBanner", adUnitId);
            return AdBanner{{Create(adUnitId, true)}};
        }
        void subscribe(AdUnitObject object, AdUnitListener listener) override {
            Unit* unit = Noted("subscribe", object);
            if (!unit) return;
            // A second subscribe replaces the earlier owner and handlers as a whole; the two sets
            // are not merged.
            unit->owner = listener.owner;
            listener.owner.reset(); // held weakly above
            unit->listener = std::move(listener);
        }
        void load(AdUnitObject object, const AdRequest& /*request*/) override {
            Unit* unit = Noted("load", object);
            if (!unit) return;
            unit->loaded = false;
            // With 30 load frames, loads on frames 10 and 20 complete on 40 and 50. The first
            // carries generation 1 while the unit is at 2, so it is ignored and only the second
            // raises an event.
            const std::uint32_t generation = ++unit->generation;
            core.AfterLoad(AdRole::AdUnit, [this, id = object.id, generation] { Complete(id, generation); });
        }
        bool isLoaded(AdInterstitial interstitial) override {
            Unit* unit = Noted("isLoaded", interstitial);
            return unit && !unit->banner && unit->loaded;
        }
        void show(AdInterstitial interstitial) override {
            Unit* unit = Noted("show", interstitial);
            if (!unit || unit->banner || !unit->loaded) return;
            // One load pays for one show: isLoaded is false from here on, even while the advert
            // still waits in the queue.
            unit->loaded = false;
            const std::uint32_t id = interstitial.id;
            Cover cover;
            cover.view = {AdRole::AdUnit, unit->adUnitId, false, 0, 0};
            // The callbacks carry the id and not the Unit pointer, because the unit may be
            // destroyed while its advert covers the screen. The advert then stays up, but its
            // events are no longer raised.
            cover.opened = [this, id] { Raise(id, &AdUnitListener::opening, "opening", {}); };
            cover.closed = [this, id](VideoResult) { Raise(id, &AdUnitListener::closed, "closed", {}); };
            cover.clicked = [this, id] {
                Raise(id, &AdUnitListener::leftApplication, "leftApplication", {});
            };
            core.Add(std::move(cover));
        }
        void destroy(AdUnitObject object) override {
            // Loads and events still pending for the unit stay on the due list, find no unit under
            // the id when they run, and end quietly.
            if (Noted("destroy", object)) units.erase(object.id);
        }
        AdRequest buildRequest(const AdRequestBuilder& builder) override {
            core.Note(AdRole::AdUnit, "buildRequest", nullptr);
            return AdRequest(builder);
        }

        std::uint32_t Create(const std::string& adUnitId, bool banner) {
            // Ids count up from 1 and destroy does not give them back, so an old handle does not
            // reach a newer unit.
            const std::uint32_t id = nextId++;
            units[id].adUnitId = adUnitId;
            units[id].banner = banner;
            return id;
        }
        Unit* Find(std::uint32_t id) {
            auto it = units.find(id);
            return it == units.end() ? nullptr : &it->second;
        }
        /// Traces `op` on `object` (its ad unit id as the argument) and finds it.
        Unit* Noted(const char* op, AdUnitObject object) {
            Unit* unit = Find(object.id);
            core.Note(AdRole::AdUnit, op, unit ? TraceValue{unit->adUnitId} : TraceValue{nullptr});
            return unit;
        }
        void Complete(std::uint32_t id, std::uint32_t generation) {
            Unit* unit = Find(id);
            if (!unit || unit->generation != generation) return;
            // Checked when the load completes and not when it starts, so an initialise made during
            // the wait is early enough.
            if (!initialised)
                return Raise(id, &AdUnitListener::failedToLoad, "failedToLoad", {"Network not initialised"});
            switch (core.Fill(AdRole::AdUnit)) {
            case AdFill::Ready:
                unit->loaded = true;
                return Raise(id, &AdUnitListener::loaded, "loaded", {});
            case AdFill::Empty:
                return Raise(id, &AdUnitListener::failedToLoad, "failedToLoad", {"No fill"});
            case AdFill::Fail:
                return Raise(id, &AdUnitListener::failedToLoad, "failedToLoad", {"Internal error"});
            }
        }
        /// Calls the object's handler for `event`; a destroyed object raises nothing.
        void Raise(std::uint32_t id, Event event, const char* name, const AdEventArgs& args) {
            Unit* unit = Find(id);
            if (!unit) return;
            AdUnitHandler handler = unit->listener.*event; // a copy: the handler may destroy the object
            // An event without a handler ends here, before Deliver could log it as dropped.
            if (!handler) return;
            // The owner is passed as a reference into the unit. That works because Deliver reads
            // it before calling the handler and not afterwards, when the unit may already be
            // erased; nothing may touch unit after this call either.
            core.Deliver(unit->owner, std::string("AdUnitNetwork ") + name + " event",
                         [&handler, id, &args] { handler(AdUnitObject{id}, args); });
        }

        Impl& core;
        bool initialised = false;
        std::uint32_t nextId = 1;
        std::map<std::uint32_t, Unit> units;
    };

    // ---- PlacementNetwork -----------------------------------------------------------------------
    struct Placement final : PlacementNetwork {
        explicit Placement(Impl& c) : core(c) {}
        void preload(PlacementInterstitial& object) override {
            core.Note(AdRole::Placement, "preload", object.placementId);
            object.loaded_ = false;
            // Raised before the placement id is checked, so a preload with an empty id also
            // cancels a load still under way for this object.
            const std::uint32_t generation = ++object.generation_;
            if (object.placementId.empty()) {
                core.trace.Log(
                    "PlacementNetwork: the interstitial object has no placement id; nothing loads");
                return;
            }
            // The object belongs to the caller and may be gone when the load completes, so the
            // reference is tested before its generation is read.
            core.AfterLoad(AdRole::Placement, [this, ref = Ref<PlacementInterstitial>(&object), generation] {
                if (ref && ref->generation_ == generation)
                    ref->loaded_ = core.Fill(AdRole::Placement) == AdFill::Ready;
            });
        }
        void showIfLoaded(PlacementInterstitial& object) override {
            core.Note(AdRole::Placement, "showIfLoaded", object.placementId);
            if (!object.loaded_) return;
            object.loaded_ = false;
            core.AddInterstitial(AdRole::Placement, object.placementId);
        }
        Impl& core;
    };

    // ---- LocationNetwork ------------------------------------------------------------------------
    struct Location final : LocationNetwork {
        explicit Location(Impl& c) : core(c) {}
        void cacheInterstitial(const std::string& location) override {
            core.Note(AdRole::Location, "cacheInterstitial", location);
            // Locations follow the same slot rules as the KeyedNetwork's zones, but no initialise
            // has to come first.
            locations.Load(core, AdRole::Location, location);
        }
        void showInterstitial(const std::string& location) override {
            core.Note(AdRole::Location, "showInterstitial", location);
            if (locations.Take(location)) core.AddInterstitial(AdRole::Location, location);
        }
        Impl& core;
        Slots locations;
    };

    // ---- AutoNetwork ----------------------------------------------------------------------------
    struct Auto final : AutoNetwork {
        explicit Auto(Impl& c) : core(c) {}
        void showDefaultAdvert(AutoAdMode, const std::optional<std::string>& tag) override {
            core.Note(AdRole::Auto, "showDefaultAdvert", Arg(tag));
            // Loads and shows in one step: the advert appears by itself once the load time is
            // over. Each call starts its own wait, so two calls can queue two adverts.
            core.AfterLoad(AdRole::Auto, [this, tag] { ShowIfFilled(tag); });
        }
        void showSplash(const std::optional<SplashConfig>& config) override {
            core.Note(AdRole::Auto, "showSplash", nullptr);
            // Skips the load time and covers the screen at once if the fill is Ready. A missing
            // config and an empty title both give the placement "splash".
            ShowIfFilled(config && !config->title.empty() ? config->title : "splash");
        }
        void ShowIfFilled(const std::optional<std::string>& placement) {
            if (core.Fill(AdRole::Auto) == AdFill::Ready) core.AddInterstitial(AdRole::Auto, placement);
        }
        Impl& core;
    };

    // Each simulation keeps a reference to this Impl, so an Impl must stay where it was built; the
    // service holds it by unique_ptr.
    Video videoSim{*this};
    Keyed keyedSim{*this};
    AdUnit adUnitSim{*this};
    Placement placementSim{*this};
    Location locationSim{*this};
    Auto autoSim{*this};
};

// ---- The service --------------------------------------------------------------------------------

AdvertService::AdvertService(Trace& trace, const Clock& clock, const std::int64_t& frame, bool headless)
    : impl_(std::make_unique<Impl>(trace, clock, frame, headless, coverChanged)) {}

// Defined here because unique_ptr needs the complete Impl to destroy it, and the header's users do
// not have it.
AdvertService::~AdvertService() = default;

VideoNetwork& AdvertService::videoNetwork() {
    return impl_->videoSim;
}
KeyedNetwork& AdvertService::keyedNetwork() {
    return impl_->keyedSim;
}
AdUnitNetwork& AdvertService::adUnitNetwork() {
    return impl_->adUnitSim;
}
PlacementNetwork& AdvertService::placementNetwork() {
    return impl_->placementSim;
}
LocationNetwork& AdvertService::locationNetwork() {
    return impl_->locationSim;
}
AutoNetwork& AdvertService::autoNetwork() {
    return impl_->autoSim;
}

void AdvertService::Configure(AdRole role, AdFill fill) {
    impl_->roles[Index(role)].fill = fill;
}

void AdvertService::SetVideoResult(VideoResult result) {
    impl_->videoResult = result;
}

void AdvertService::SetLoadFrames(AdRole role, int frames) {
    // Out-of-range values are clamped here, whereas the text parser refuses them: 0 becomes 1.
    // With at least 1 frame, a load does not complete on the frame it was started.
    impl_->roles[Index(role)].loadFrames = std::clamp(frames, 1, kMaxLoadFrames);
}

void AdvertService::SetVideoSeconds(float seconds) {
    // A negative length becomes 0. A video of 0 seconds counts as played out from the start, so
    // closing it gives the configured result and not Skipped.
    impl_->videoSeconds = std::max(seconds, 0.0f);
}

Status AdvertService::Apply(std::string_view setting) {
    std::vector<Setting> settings;
    // Everything is parsed before anything is applied, so one bad item leaves all settings
    // untouched. Items then apply in order: "none-ready,VideoNetwork=ready/5" empties every role
    // and afterwards fills the video alone, with 5 load frames.
    if (Status parsed = ParseSetting(setting, settings); !parsed) return parsed;
    for (const Setting& s : settings) {
        for (int i = 0; i < kAdRoleCount; ++i) {
            const auto role = static_cast<AdRole>(i);
            if (s.role && *s.role != role) continue;
            if (s.fill) Configure(role, *s.fill);
            if (s.loadFrames) SetLoadFrames(role, *s.loadFrames);
        }
        // The result is one value for the whole service, so it is set outside the loop over roles.
        if (s.result) SetVideoResult(*s.result);
    }
    return Status::Ok();
}

Status AdvertService::Configure(std::string_view role, std::string_view state) {
    // The joined text goes through the full parser, so a comma inside state begins a further item.
    return Apply(std::string(role) + "=" + std::string(state));
}

Status AdvertService::Check(std::string_view setting) {
    std::vector<Setting> settings;
    // Gives the same errors as Apply, but the parsed settings are discarded.
    return ParseSetting(setting, settings);
}

void AdvertService::Pump() {
    Impl& m = *impl_;
    // An advert is left alone on the frame it began. Closing comes before the due calls are
    // gathered, so its report can go out in this same Pump: headless, an advert shown on frame 50
    // is closed on 51, which delivers opened and then closed.
    if (!m.covers.empty() && m.covers.front().shownFrame < m.frame) {
        Impl::Cover& front = m.covers.front();
        const bool failedVideo = front.view.video && front.result == VideoResult::Failed;
        // With a window, other adverts stay up until CloseOverlay is called, even a video whose
        // countdown has reached 0.
        if (m.headless || failedVideo)
            m.Close(front.result);
        else if (front.view.video)
            front.view.remainingSeconds =
                std::max(0.0f, front.view.remainingSeconds - m.clock.unscaledDeltaTime());
    }
    // Deliveries made while delivering wait for a later Pump.
    std::vector<std::function<void()>> now;
    // The exchange leaves an empty function behind, which marks the entry for erase_if. The calls
    // run from a separate list because they may add to due, which could move its storage in the
    // middle of a loop over it.
    for (Impl::Due& d : m.due)
        if (d.frame <= m.frame) now.push_back(std::exchange(d.run, nullptr));
    std::erase_if(m.due, [](const Impl::Due& d) { return !d.run; });
    for (auto& fn : now)
        fn();
}

bool AdvertService::covering() const {
    return !impl_->covers.empty();
}

std::optional<AdOverlay> AdvertService::overlay() const {
    if (impl_->covers.empty()) return std::nullopt;
    // A copy, so its remaining seconds do not count down; ask again each frame.
    return impl_->covers.front().view;
}

void AdvertService::CloseOverlay() {
    Impl& m = *impl_;
    if (m.covers.empty()) return;
    const Impl::Cover& front = m.covers.front();
    // A video with 3 seconds left closes as Skipped whatever result was configured; with 0 left
    // the configured result stands. The argument is worked out before Close takes the advert off
    // the queue, after which front must not be used.
    m.Close(front.view.video && front.view.remainingSeconds > 0 ? VideoResult::Skipped : front.result);
}

void AdvertService::ClickOverlay() {
    Impl& m = *impl_;
    if (m.covers.empty() || !m.covers.front().clicked) return;
    // The callback is copied, as the advert stays on the screen after a click and may be clicked
    // again. Of the six networks, AdUnitNetwork alone sets one.
    m.React(m.covers.front(), m.covers.front().clicked);
}

// Empty until the video network is first initialised. The reference points into the service and is
// good for as long as the service lives.
const std::string& AdvertService::videoGameId() const {
    return impl_->videoSim.gameId;
}

const std::string& AdvertService::keyedEventListener() const {
    return impl_->keyedSim.listener;
}

} // namespace gh
