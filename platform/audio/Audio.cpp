/*
 * Mixes mono clips into limited stereo, caches made clips by name, feeds the mix to an SDL device
 * and gives scene objects a player for their sounds. A player's call reaches the runtime's mixer,
 * which adds a voice; that voice is then rendered by the device's thread or, without an output,
 * merely moved on by Advance. The mixer's mutex guards what both threads touch, and the private
 * helpers Find, MakeRoom, Step and RenderLocked expect it to be held already. A stopped voice
 * loses its id at once but stays in the list until its gain has faded to 0.
 */
#include "platform/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"

namespace gh {

namespace {

// Gain change per frame at which a full swing from 0 to 1 takes kRampSeconds.
constexpr float kRampStep = 1.0f / (AudioMixer::kRampSeconds * AudioMixer::kSampleRate);
// Peak follower of the limiter: it reaches a new peak within about a millisecond, holds it for 10 ms
// (longer than a cycle of anything but the deepest bass) and lets go over about 150 ms, so that loud
// passages are turned down smoothly rather than squashed.
const float kLimiterAttack = std::exp(-1.0f / (0.001f * AudioMixer::kSampleRate));
constexpr std::uint32_t kLimiterHoldFrames = AudioMixer::kSampleRate / 100;
// The factor is the share of the distance to the peak that remains after one frame; after 0.15 s
// about 37% of it is left.
const float kLimiterRelease = std::exp(-1.0f / (0.15f * AudioMixer::kSampleRate));
// Above this the output bends smoothly toward 1 instead of clipping: it only catches what gets past
// the follower in its first millisecond.
constexpr float kSoftKnee = 0.9f;
// Bounds one Advance, so that even an infinite time converts to a valid frame count.
constexpr double kMaxAdvanceSeconds = 3600;

// Clamped to 0..1; NaN counts as 0.
float Unit(float v) {
    // NaN fails every comparison, hence !(v > 0): a test for v <= 0 would let it through and
    // return 1.
    return !(v > 0) ? 0.0f : (v < 1 ? v : 1.0f);
}

// Lands exactly on the target instead of overshooting, which lets Step compare gains with == and
// !=.
float Approach(float value, float target, float step) {
    if (value < target) return std::min(value + step, target);
    return std::max(value - step, target);
}

float SoftClip(float v) {
    float a = std::fabs(v);
    if (a <= kSoftKnee) return v;
    float bent = kSoftKnee + (1 - kSoftKnee) * std::tanh((a - kSoftKnee) / (1 - kSoftKnee));
    return std::copysign(bent, v);
}

// A result equal to clipSize means "at or past the end", which Play and Seek test for. Negative
// and NaN times give 0, and the comparison is made in double so that a huge time never reaches the
// cast.
std::size_t ToSamples(float seconds, std::size_t clipSize) {
    if (!(seconds > 0)) return 0;
    double s = std::round(static_cast<double>(seconds) * AudioMixer::kSampleRate);
    return s >= static_cast<double>(clipSize) ? clipSize : static_cast<std::size_t>(s);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// ClipCache

ClipPtr ClipCache::Get(const std::string& name, const Maker& make) {
    // A shared reference, so the entry and its lock outlive a Clear that happens while the clip is
    // being made.
    std::shared_ptr<Entry> entry;
    bool synthesising = false;
    {
        std::lock_guard lock(mutex_);
        auto& slot = entries_[name];
        if (!slot) slot = std::make_shared<Entry>();
        entry = slot;
        // Clips are really made if some audience hears, or if no audience is registered at all.
        // With deaf audiences alone, an empty clip stands in and the work is saved.
        synthesising = hearing_ > 0 || deaf_ == 0;
    }
    // Outside the cache's lock: making a clip takes a while and other names need not wait for it.
    std::lock_guard making(entry->making);
    // An empty clip left from a deaf spell is made again once somebody hears. Callers that already
    // hold the empty one keep it.
    const bool silent = entry->clip && entry->clip->samples.empty();
    if (entry->clip && !(silent && synthesising)) return entry->clip;
    SoundClip clip;
    if (synthesising) clip = make();
    clip.name = name;
    entry->clip = std::make_shared<const SoundClip>(std::move(clip));
    return entry->clip;
}

bool ClipCache::Has(const std::string& name) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(name);
    return found != entries_.end() && found->second->clip;
}

// Clips handed out earlier live on with their holders; the next Get of a name starts from a new
// entry.
void ClipCache::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

// Counts as one hearing or deaf listener for as long as it lives, which is what Get bases its
// choice on.
ClipCache::Audience::Audience(ClipCache& cache, bool hears) : cache_(cache), hears_(hears) {
    std::lock_guard lock(cache_.mutex_);
    ++(hears_ ? cache_.hearing_ : cache_.deaf_);
}

ClipCache::Audience::~Audience() {
    std::lock_guard lock(cache_.mutex_);
    --(hears_ ? cache_.hearing_ : cache_.deaf_);
}

// Both counters change under one lock: were the move split, Get could find deaf_ at 0 in between
// and take it for a cache without audiences.
void ClipCache::Audience::SetHears(bool hears) {
    std::lock_guard lock(cache_.mutex_);
    if (hears == hears_) return;
    --(hears_ ? cache_.hearing_ : cache_.deaf_);
    hears_ = hears;
    ++(hears_ ? cache_.hearing_ : cache_.deaf_);
}

ClipCache& ClipCache::Shared() {
    static ClipCache cache;
    return cache;
}

// ---------------------------------------------------------------------------------------------
// AudioMixer

VoiceId AudioMixer::Play(ClipPtr clip, const VoiceSettings& settings, const std::weak_ptr<LifeToken>& owner) {
    std::lock_guard lock(mutex_);
    if (!clip || clip->samples.empty()) return 0;
    std::size_t start = ToSamples(settings.startSeconds, clip->samples.size());
    // Starting at or past the end leaves nothing to play, except for a loop, which begins from the
    // top.
    if (start == clip->samples.size()) {
        if (!settings.loop) return 0;
        start = 0;
    }
    MakeRoom();
    Voice v;
    v.id = nextId_++;
    // 0 means "no voice" and also marks voices fading out, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = std::move(clip);
    v.position = start;
    v.target = Unit(settings.volume);
    v.bus = settings.bus;
    // A clip begins at silence; a voice that starts inside it fades in instead of clicking.
    v.gain = start == 0 ? v.target * BusVolume(v.bus) : 0;
    v.loop = settings.loop;
    // Tells a voice that never had an owner from one whose owner has died; Step would otherwise
    // fade ownerless voices at once.
    v.owned = !owner.expired();
    v.owner = owner;
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

// Voices fading out all carry id 0, so 0 must find nothing. The pointer holds only until voices_
// changes.
AudioMixer::Voice* AudioMixer::Find(VoiceId voice) {
    if (voice == 0) return nullptr;
    for (auto& v : voices_)
        if (v.id == voice) return &v;
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(VoiceId voice) const {
    return const_cast<AudioMixer*>(this)->Find(voice);
}

// Removing one voice is enough because Play adds one at a time. The victim is cut off without a
// fade.
void AudioMixer::MakeRoom() {
    if (voices_.size() < kMaxVoices) return;
    // The voices are in starting order: prefer one already fading out, then the oldest that would end
    // by itself, and only then the oldest of all.
    auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id == 0; });
    if (victim == voices_.end())
        victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    if (victim == voices_.end()) victim = voices_.begin();
    voices_.erase(victim);
}

// Clearing the id makes the caller's handle dead immediately, so a later SetVolume cannot raise
// the target again. Step fades the voice and removes it.
void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) {
        v->id = 0;
        v->target = 0;
    }
}

void AudioMixer::StopAll() {
    std::lock_guard lock(mutex_);
    for (auto& v : voices_) {
        v.id = 0;
        v.target = 0;
    }
}

// False as soon as a voice is stopped, even while its fade can still be heard.
bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    return Find(voice) != nullptr;
}

float AudioMixer::Position(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    const Voice* v = Find(voice);
    return v ? static_cast<float>(static_cast<double>(v->position) / kSampleRate) : 0.0f;
}

void AudioMixer::Seek(VoiceId voice, float seconds) {
    std::lock_guard lock(mutex_);
    Voice* v = Find(voice);
    if (!v) return;
    std::size_t size = v->clip->samples.size();
    v->position = ToSamples(seconds, size);
    // Seeking to the end finishes a voice that does not loop, at once and without a fade, while a
    // loop goes back to its start.
    if (v->position == size) {
        if (v->loop)
            v->position = 0;
        else
            voices_.erase(voices_.begin() + (v - voices_.data()));
    }
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) v->target = Unit(volume);
}

// Step reads the flag when it reaches the clip's end, so switching looping off lets the current
// pass play out.
void AudioMixer::SetLoop(VoiceId voice, bool loop) {
    std::lock_guard lock(mutex_);
    if (Voice* v = Find(voice)) v->loop = loop;
}

// Leaves out voices that are fading, although they still count toward kMaxVoices in MakeRoom.
std::size_t AudioMixer::playingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

void AudioMixer::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    master_ = Unit(volume);
}

// Reaches sounding voices through the aim in Step, so they ramp to the new level instead of
// jumping.
void AudioMixer::SetBusVolume(SoundBus bus, float volume) {
    std::lock_guard lock(mutex_);
    BusVolume(bus) = Unit(volume);
}

float AudioMixer::busVolume(SoundBus bus) const {
    std::lock_guard lock(mutex_);
    return buses_[static_cast<int>(bus)];
}

float& AudioMixer::BusVolume(SoundBus bus) {
    return buses_[static_cast<int>(bus)];
}

// Adds every voice into `mono`, which the caller must have zeroed, or with a null `mono` only
// moves positions and gains on. Voices end in both cases at the same point of the clip.
void AudioMixer::Step(float* mono, std::size_t frames) {
    for (auto& v : voices_) {
        if (v.owned && v.owner.expired()) {
            // Its player is gone: let it fade like a stopped voice.
            v.owned = false;
            v.id = 0;
            v.target = 0;
        }
        const float* samples = v.clip->samples.data();
        const std::size_t size = v.clip->samples.size();
        const float aim = v.target * BusVolume(v.bus);
        std::size_t done = 0;
        while (done < frames && v.clip) {
            const std::size_t left = frames - done;
            // Only moving on: whole turns of a loop need no walking.
            const bool wholeTurns = !mono && v.loop;
            // A run stops at the clip's end. For 100 frames of an 80-sample loop at position 50,
            // the mix does runs of 30 and 70 and ends at 70; the silent path gets there in one go,
            // (50 + 100) % 80.
            const std::size_t run = wholeTurns ? left : std::min(left, size - v.position);
            if (mono) {
                float* out = mono + done;
                const float* in = samples + v.position;
                for (std::size_t k = 0; k < run; ++k) {
                    if (v.gain != aim) v.gain = Approach(v.gain, aim, kRampStep);
                    out[k] += in[k] * v.gain;
                }
            } else {
                v.gain = Approach(v.gain, aim, kRampStep * static_cast<float>(run));
            }
            v.position = wholeTurns ? (v.position + run) % size : v.position + run;
            done += run;
            if (v.position == size) {
                if (!v.loop) {
                    // An empty clip marks the voice for removal; erasing here would upset the loop
                    // over voices_.
                    v.clip.reset();
                    break;
                }
                v.position = 0;
            }
            // Only stopped voices go when silent: one merely turned down to 0 keeps its id and its
            // place in the clip.
            if (v.id == 0 && v.gain == 0) v.clip.reset();
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.clip; });
}

void AudioMixer::SetMuted(bool muted) {
    std::lock_guard lock(mutex_);
    muted_ = muted;
}

bool AudioMixer::muted() const {
    std::lock_guard lock(mutex_);
    return muted_;
}

// While an output renders, Advance does nothing, since otherwise positions would move twice. The
// part of a frame left over from before the switch is dropped.
void AudioMixer::SetRenderedByOutput(bool rendered) {
    std::lock_guard lock(mutex_);
    renderedByOutput_ = rendered;
    carry_ = 0;
}

bool AudioMixer::renderedByOutput() const {
    std::lock_guard lock(mutex_);
    return renderedByOutput_;
}

void AudioMixer::Render(std::span<float> stereo) {
    std::lock_guard lock(mutex_);
    RenderLocked(stereo);
}

void AudioMixer::RenderLocked(std::span<float> stereo) {
    const std::size_t frames = stereo.size() / kChannels;
    // An odd last sample belongs to no whole frame and would otherwise keep its old content.
    if (stereo.size() % kChannels) stereo.back() = 0;
    // Muted voices still move on and end on time, so unmuting joins them where they would have
    // been.
    if (muted_) {
        Step(nullptr, frames);
        std::fill(stereo.begin(), stereo.begin() + static_cast<std::ptrdiff_t>(frames * kChannels), 0.0f);
        return;
    }
    mono_.assign(frames, 0.0f);
    Step(mono_.data(), frames);
    for (std::size_t i = 0; i < frames; ++i) {
        float x = mono_[i] * master_;
        float peak = std::fabs(x);
        // Each frame louder than the envelope restarts the hold; the envelope falls only after
        // kLimiterHoldFrames quieter ones.
        if (peak > envelope_) {
            envelope_ = peak + (envelope_ - peak) * kLimiterAttack;
            hold_ = kLimiterHoldFrames;
        } else if (hold_ > 0) {
            --hold_;
        } else {
            envelope_ = peak + (envelope_ - peak) * kLimiterRelease;
        }
        // An envelope at twice kLimitLevel halves the signal; at or below the level it passes
        // unchanged.
        float gain = envelope_ > kLimitLevel ? kLimitLevel / envelope_ : 1.0f;
        float y = SoftClip(x * gain);
        stereo[i * kChannels] = y;
        stereo[i * kChannels + 1] = y;
    }
}

// SoftClip keeps samples within -1..1, so scaling by 32767 cannot overflow 16 bits.
void AudioMixer::Render(std::span<std::int16_t> stereo) {
    std::lock_guard lock(mutex_);
    mixed_.resize(stereo.size());
    RenderLocked(std::span<float>(mixed_));
    for (std::size_t i = 0; i < stereo.size(); ++i)
        stereo[i] = static_cast<std::int16_t>(std::lrint(mixed_[i] * 32767.0f));
}

void AudioMixer::Advance(float seconds) {
    std::lock_guard lock(mutex_);
    if (renderedByOutput_ || !(seconds > 0)) return;
    // Fractions of a frame are carried so that short steps do not lose time: two steps of 1.6
    // frames move 1 and then 2, leaving 0.2.
    carry_ += std::min(static_cast<double>(seconds), kMaxAdvanceSeconds) * kSampleRate;
    double whole = std::floor(carry_);
    carry_ -= whole;
    if (whole > 0) Step(nullptr, static_cast<std::size_t>(whole));
}

// ---------------------------------------------------------------------------------------------
// AudioDevice

AudioDevice::~AudioDevice() {
    // The device's thread holds a pointer to this object, so it must have ended before the object
    // goes.
    Close();
}

// Runs on the device's thread. `samples` counts both channels, and without a mixer the buffer is
// filled with silence, because SDL leaves filling it to the callback.
void AudioDevice::Pull(void* device, unsigned char* stream, int bytes) {
    auto* self = static_cast<AudioDevice*>(device);
    const auto samples = static_cast<std::size_t>(bytes) / sizeof(std::int16_t);
    if (self->mixer_)
        self->mixer_->Render(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(stream), samples));
    else
        std::memset(stream, 0, static_cast<std::size_t>(bytes));
}

void AudioDevice::Hear(AudioMixer* mixer) {
    if (device_ == 0 || mixer == mixer_) return;
    // Held, the device's thread is between buffers: no render of the old mixer runs after this.
    SDL_LockAudioDevice(device_);
    // The old mixer goes back to being moved by Advance, the new one is taken from it. The lock
    // order, device and then mixer, is the same as in Pull.
    if (mixer_) mixer_->SetRenderedByOutput(false);
    mixer_ = mixer;
    if (mixer_) mixer_->SetRenderedByOutput(true);
    SDL_UnlockAudioDevice(device_);
}

Status AudioDevice::Open(AudioMixer& mixer) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return Status::Fail(std::string("no sound output: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = kBufferFrames;
    // The device's thread renders the mix as the card asks for it: a late frame cannot starve it.
    want.callback = &AudioDevice::Pull;
    want.userdata = this;
    // Set before the device exists, so that the callback finds it from its first run.
    mixer_ = &mixer;
    // With no obtained spec and no allowed changes, SDL converts to the card's format itself and
    // Pull gets exactly the format asked for.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (id == 0) {
        Status failed = Status::Fail(std::string("no sound output: ") + SDL_GetError());
        // Balances the SDL_InitSubSystem above; Close would not do it, as device_ is still 0.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mixer_ = nullptr;
        return failed;
    }
    device_ = id;
    // SDL opens a device paused, so Advance is switched off before the first buffer is rendered.
    mixer.SetRenderedByOutput(true);
    SDL_PauseAudioDevice(id, 0);
    return Status::Ok();
}

void AudioDevice::Close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_); // waits for the device's thread: no render runs after this
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // From here on Advance moves the voices, so sounds still run out without a device.
    if (mixer_) mixer_->SetRenderedByOutput(false);
    device_ = 0;
    mixer_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// AudioPlayer

AudioMixer& AudioPlayer::mixer() const {
    return runtime().audio();
}

bool AudioPlayer::CanPlay(const char* what) const {
    if (IsActiveAndEnabled()) return true;
    Log("sound player " + object().Path() + ": " + what + " ignored, the player is inactive");
    return false;
}

// Setting the same clip again leaves it playing; another one stops the sound and resets the start
// position.
void AudioPlayer::SetClip(ClipPtr clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

// main_ keeps its id after a voice has ended by itself, so the mixer has to be asked.
bool AudioPlayer::isPlaying() const {
    return main_ != 0 && mixer().IsPlaying(main_);
}

// While nothing plays, this is the position at which the next Play will start.
float AudioPlayer::time() const {
    return isPlaying() ? mixer().Position(main_) : startTime_;
}

// Moves the playing voice, or else stores the start for the next Play. NaN is replaced first
// because clamp would pass it through; without a clip the position is 0.
void AudioPlayer::SetTime(float seconds) {
    if (std::isnan(seconds)) {
        Log("sound player " + object().Path() + ": position is not a number, using 0");
        seconds = 0;
    }
    seconds = std::clamp(seconds, 0.0f, clip_ ? clip_->length() : 0.0f);
    if (isPlaying())
        mixer().Seek(main_, seconds);
    else
        startTime_ = seconds;
}

void AudioPlayer::TraceSound(const ClipPtr& clip) const {
    Trace& trace = runtime().trace();
    if (!trace.Wanted() || !clip) return;
    trace.Emit("sound", {{"path", object().Path()},
                         {"clip", clip->name},
                         {"bus", bus == SoundBus::Music ? "music" : "effects"}});
}

void AudioPlayer::Play() {
    if (!CanPlay("Play")) return;
    TraceSound(clip_);
    if (!clip_ || clip_->samples.empty()) {
        Log("sound player " + object().Path() + ": Play without a clip");
        return;
    }
    // Must be read before the Stop, after which time() would fall back to startTime_. Play during
    // play therefore carries on: 2 s into the clip, the new voice starts at 2 s and fades in while
    // the old one fades out.
    float from = time();
    mixer().Stop(main_);
    main_ = mixer().Play(clip_, {volume_, bus, loop_, from}, life());
    // Positions are the voice's now; once it stops or ends the player reads 0 again.
    startTime_ = 0;
}

void AudioPlayer::Stop() {
    if (main_ != 0) mixer().Stop(main_);
    main_ = 0;
    startTime_ = 0;
}

void AudioPlayer::PlayOneShot(ClipPtr clip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    TraceSound(clip);
    if (!clip || clip->samples.empty()) {
        Log("sound player " + object().Path() + ": PlayOneShot without a clip");
        return;
    }
    AudioMixer& m = mixer();
    // Ended one-shots are dropped here, so the list does not grow with each sound played.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !m.IsPlaying(s.voice); });
    // Kept with the voice for SetVolume: at scale 0.5 a player volume of 0.8 plays at 0.4, and
    // lowering the player to 0.4 gives 0.2.
    float scale = Unit(volumeScale);
    if (VoiceId id = m.Play(std::move(clip), {volume_ * scale, bus, false, 0}, life()))
        oneShots_.push_back({id, scale});
}

void AudioPlayer::SetLoop(bool loop) {
    loop_ = loop;
    if (main_ != 0) mixer().SetLoop(main_, loop);
}

void AudioPlayer::SetVolume(float volume) {
    volume_ = Unit(volume);
    if (main_ == 0 && oneShots_.empty()) return;
    AudioMixer& m = mixer();
    // main_ may be 0 or a voice that has ended; the mixer finds no such voice and ignores the
    // call.
    m.SetVolume(main_, volume_);
    for (const auto& s : oneShots_)
        m.SetVolume(s.voice, volume_ * s.scale);
}

void AudioPlayer::StopAll() {
    Stop();
    if (oneShots_.empty()) return;
    AudioMixer& m = mixer();
    for (const auto& s : oneShots_)
        m.Stop(s.voice);
    oneShots_.clear();
}

// Enabling the player again does not resume anything: the voices and the position are gone.
void AudioPlayer::OnEnabledChanged() {
    if (!IsEnabled()) StopAll();
}

void AudioPlayer::OnActivationChanged(bool activeInHierarchy) {
    if (!activeInHierarchy) StopAll();
}

} // namespace gh
