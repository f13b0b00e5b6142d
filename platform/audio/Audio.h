// Sound: clips, the mixer, the sound output and the sound player component.
//
//   SoundClip   - mono float samples at 44100 Hz, made by the synthesiser (platform/Synth.h)
//   ClipCache   - clips made once per process and shared by name; safe to use from any thread;
//                 silent while every engine that holds it goes unheard (headless)
//   AudioMixer  - the voices sounding now, mixed to stereo under a limiter; master and bus volumes, mute
//   AudioDevice - the system's sound output, pulling the mix from its own thread (window runs only);
//                 it plays one mixer at a time, which may change while it runs
//   AudioPlayer - the component that plays clips for a scene object
//
// Timing: with a sound output open, the output's own thread renders the mix as the sound card asks
// for it, so a late frame never leaves a gap; without one, the engine moves the voices on once a
// frame by the unscaled frame time. Either way sound goes on while the game is paused (time scale 0).
// The mixer takes a lock on every call, since the output's thread renders it; AudioPlayer belongs to
// the main thread.
//
// Clips are synthesised only where someone can hear them: a process that has no sound output
// (headless runs) gets silent clips from the cache, and a silent clip plays no voice.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Object.h"

#include "platform/core/Status.h"

namespace gh {

struct SoundClip {
    static constexpr int kSampleRate = 44100;

    std::string name;
    /// Mono samples in -1..1.
    std::vector<float> samples;
    /// Made to repeat without a seam (music); players loop only when told to.
    bool loop = false;

    /// Length in seconds.
    float length() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

using ClipPtr = std::shared_ptr<const SoundClip>;

class ClipCache {
  public:
    using Maker = std::function<SoundClip()>;

    /// The clip named `name`, made by `make` on the first request only (the clip takes `name` as its
    /// name); a request made while another thread is making that clip waits for it.
    ClipPtr Get(const std::string& name, const Maker& make);
    bool Has(const std::string& name) const;

    /// The process-wide cache that scenes take their clips from.
    static ClipCache& Shared();

    /// One user's wish for heard or silent clips, for as long as it lives: each engine holds one on
    /// the shared cache, so whether its scenes' clips are synthesised is that engine's own setting.
    /// Get synthesises while any audience of the cache hears, or while it has none. While all are
    /// deaf it hands out silent clips (a name and no samples) without running the maker; once one
    /// hears, a silent clip is made for real when it is next asked for.
    class Audience {
      public:
        Audience(ClipCache& cache, bool hears);
        ~Audience();
        Audience(const Audience&) = delete;
        Audience& operator=(const Audience&) = delete;

        bool hears() const { return hears_; }
        void SetHears(bool hears);

      private:
        ClipCache& cache_;
        bool hears_;
    };
    /// Forgets every clip, as a fresh process's cache (clips in use live on with their users).
    void Clear();

  private:
    struct Entry {
        std::mutex making; // held while the clip is made, so a second request waits for the first
        ClipPtr clip;
    };
    mutable std::mutex mutex_;
    int hearing_ = 0, deaf_ = 0; // audiences of each wish
    std::map<std::string, std::shared_ptr<Entry>, std::less<>> entries_;
};

/// A voice of the mixer; 0 is none. Ids are never reused within a mixer.
using VoiceId = std::uint32_t;

/// The mix's two groups, each with a volume of its own: the player turns music and effects down apart.
enum class SoundBus { Effects, Music };
inline constexpr int kSoundBusCount = 2;

struct VoiceSettings {
    /// 0..1.
    float volume = 1;
    SoundBus bus = SoundBus::Effects;
    bool loop = false;
    /// Where in the clip the voice starts, in seconds (clamped to the clip).
    float startSeconds = 0;
};

class AudioMixer {
  public:
    static constexpr int kSampleRate = SoundClip::kSampleRate;
    static constexpr int kChannels = 2;
    /// Beyond this a new voice takes the place of the oldest one that does not loop.
    static constexpr std::size_t kMaxVoices = 64;
    /// The limiter keeps the mix near this level; short overshoots are rounded off below 1.
    static constexpr float kLimitLevel = 0.8f;
    /// Stops, fades and volume changes ramp over this many seconds so that they do not click.
    static constexpr float kRampSeconds = 0.005f;

    /// Starts `clip` and returns its voice (0 for a missing or empty clip). While `owner` is given, the
    /// voice ends when that token expires (its component is destroyed).
    VoiceId Play(ClipPtr clip, const VoiceSettings& settings, const std::weak_ptr<LifeToken>& owner = {});
    /// Ends a voice; it fades out over kRampSeconds but counts as stopped at once.
    void Stop(VoiceId voice);
    void StopAll();
    bool IsPlaying(VoiceId voice) const;
    /// Seconds into the voice's clip; 0 for a voice that is not playing.
    float Position(VoiceId voice) const;
    /// Moves a voice within its clip (clamped); a non-looping voice moved to its end ends.
    void Seek(VoiceId voice, float seconds);
    void SetVolume(VoiceId voice, float volume);
    void SetLoop(VoiceId voice, bool loop);
    /// Voices that are playing (not those fading out after a stop).
    std::size_t playingCount() const;

    /// 0..1, applied to the whole mix.
    void SetMasterVolume(float volume);
    float masterVolume() const { return master_; }
    /// 0..1, applied to every voice of `bus`, those already sounding included (ramped, like a voice's
    /// own volume).
    void SetBusVolume(SoundBus bus, float volume);
    float busVolume(SoundBus bus) const;
    /// A muted mixer renders silence while its voices go on (the engine mutes it while the game is held).
    void SetMuted(bool muted);
    bool muted() const;

    /// Mixes the next frames into `stereo` (interleaved left, right; its size must be even) and moves
    /// every voice on by as many samples. Safe to call from the sound output's thread.
    void Render(std::span<float> stereo);
    void Render(std::span<std::int16_t> stereo);
    /// Moves the voices on by `seconds` (the engine calls this once a frame with the unscaled frame
    /// time) unless a sound output renders the mix, whose clock then moves them.
    void Advance(float seconds);
    /// Set by the sound output while it renders the mix.
    void SetRenderedByOutput(bool rendered);
    bool renderedByOutput() const;

  private:
    struct Voice {
        VoiceId id = 0; // 0 while fading out after a stop
        ClipPtr clip;
        std::size_t position = 0; // next sample
        float gain = 0;           // ramps toward target
        float target = 0;
        bool loop = false;
        SoundBus bus = SoundBus::Effects;
        bool owned = false;
        std::weak_ptr<LifeToken> owner;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void RenderLocked(std::span<float> stereo);
    float& BusVolume(SoundBus bus);
    void MakeRoom();
    /// Moves the voices on by `frames`, adding them into `mono` when it is given; drops finished voices.
    void Step(float* mono, std::size_t frames);

    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    float master_ = 1;
    float buses_[kSoundBusCount] = {1, 1};
    bool muted_ = false;
    float envelope_ = 0; // the limiter's peak follower
    std::uint32_t hold_ = 0;
    double carry_ = 0; // fraction of a frame not yet advanced
    bool renderedByOutput_ = false;
    std::vector<float> mono_;
    std::vector<float> mixed_;
    mutable std::mutex mutex_;
};

class AudioDevice {
  public:
    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens the default sound output, which renders `mixer` from its own thread from now on. Fails
    /// when no device opens (no sound card): the game then runs silent and the engine moves the mixer
    /// on. Close the device (or destroy it) before the mixer goes.
    Status Open(AudioMixer& mixer);
    void Close();
    bool isOpen() const { return device_ != 0; }
    /// From the next buffer on the output plays `mixer` (another engine's, a replay's), or silence
    /// for nullptr; the mix it played before stands still where it was, as it is no longer rendered.
    /// A mixer heard must outlive its hearing. Does nothing while closed.
    void Hear(AudioMixer* mixer);
    AudioMixer* heard() const { return mixer_; }
    /// Frames the sound card asks for at a time: its buffer, and so the delay from a sound's cause.
    static constexpr int kBufferFrames = 512;

  private:
    static void Pull(void* device, unsigned char* stream, int bytes);

    std::uint32_t device_ = 0;
    AudioMixer* mixer_ = nullptr;
};

class AudioPlayer final : public Component {
  public:
    /// Changes the clip: a player that was playing another clip stops and rewinds to 0.
    void SetClip(ClipPtr clip);
    const ClipPtr& clip() const { return clip_; }
    /// Seconds into the clip: where it is playing, or where Play will start (0 after Stop or the end).
    float time() const;
    /// Clamped to the clip's length; moves the playing voice too.
    void SetTime(float seconds);
    /// Plays the clip from time(), cutting the player's own previous main voice. Does nothing on an
    /// inactive or disabled player, or without a clip (both logged).
    void Play();
    /// Stops the main voice and rewinds to 0; one-shots play on.
    void Stop();
    /// Adds a voice of `clip` at volume() * `volumeScale` that cuts nothing and is cut by nothing but
    /// the player's deactivation or destruction.
    void PlayOneShot(ClipPtr clip, float volumeScale = 1);
    /// Whether the main voice is playing (one-shots do not count).
    bool isPlaying() const;

    /// The group its voices play in, from the next voice on.
    SoundBus bus = SoundBus::Effects;

    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    /// 0..1, for every voice of this player.
    float volume() const { return volume_; }
    void SetVolume(float volume);

  protected:
    void OnEnabledChanged() override;
    void OnActivationChanged(bool activeInHierarchy) override;

  private:
    struct OneShot {
        VoiceId voice;
        float scale;
    };
    AudioMixer& mixer() const;
    bool CanPlay(const char* what) const;
    /// "sound" {path, clip, bus} for a clip it starts (headless runs too, where clips are silent).
    void TraceSound(const ClipPtr& clip) const;
    void StopAll();

    ClipPtr clip_;
    float volume_ = 1;
    bool loop_ = false;
    float startTime_ = 0;
    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
};

} // namespace gh
