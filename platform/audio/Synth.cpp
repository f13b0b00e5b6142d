#include "platform/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace gh::synth {

namespace {

constexpr float kRate = static_cast<float>(SoundClip::kSampleRate);
constexpr float kPiF = 3.14159265358979f;
constexpr double kTwoPi = 6.283185307179586;

// NaN counts as the lower bound.
float Clamp(float v, float lo, float hi) {
    return !(v > lo) ? lo : (v < hi ? v : hi);
}

std::size_t Samples(float seconds) {
    return static_cast<std::size_t>(std::lround(std::max(seconds, 0.0f) * kRate));
}

float MidiHz(int note) {
    return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f);
}

// xorshift64*: the same numbers on every platform and standard library, unlike <random>'s distributions.
class Noise {
  public:
    explicit Noise(std::uint32_t seed)
        : state_(0x9E3779B97F4A7C15ull ^ (std::uint64_t{seed} * 0xBF58476D1CE4E5B9ull)) {
        if (state_ == 0) state_ = 1;
    }
    /// Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        std::uint64_t r = state_ * 0x2545F4914F6CDD1Dull;
        return static_cast<float>(r >> 40) * (2.0f / 16777216.0f) - 1.0f;
    }

  private:
    std::uint64_t state_;
};

// State-variable filter (trapezoidal): stays stable while its frequency moves every sample.
class Filter {
  public:
    struct Outputs {
        float low, band, high;
    };
    void Set(float hz, float q) {
        float g = std::tan(kPiF * Clamp(hz, 10.0f, 0.45f * kRate) / kRate);
        k_ = 1.0f / std::max(q, 0.1f);
        a1_ = 1.0f / (1.0f + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    Outputs Process(float x) {
        float v3 = x - ic2_;
        float v1 = a1_ * ic1_ + a2_ * v3;
        float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        return {v2, v1, x - k_ * v1 - v2};
    }
    float Low(float x) { return Process(x).low; }
    /// Band-pass with a gain of 1 at its centre.
    float Band(float x) { return Process(x).band * k_; }
    float High(float x) { return Process(x).high; }

  private:
    float k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0;
};

// Sawtooth with its steps smoothed (polyBLEP) so that high notes do not alias into hiss.
class Saw {
  public:
    explicit Saw(float phase = 0) : phase_(phase) {}
    float Next(float hz) {
        float dt = hz / kRate;
        float v = 2 * phase_ - 1 - Blep(phase_, dt);
        phase_ += dt;
        if (phase_ >= 1) phase_ -= 1;
        return v;
    }

  private:
    static float Blep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1;
        }
        if (t > 1 - dt) {
            t = (t - 1) / dt;
            return t * t + t + t + 1;
        }
        return 0;
    }
    float phase_;
};

// Where layers are summed. A wrapping track folds anything past its end back onto its start, so a
// note ringing over the end of a loop sounds at its beginning, as it would when the loop repeats.
class Track {
  public:
    Track(std::size_t length, bool wrap) : out_(length), wrap_(wrap) {}
    void Add(std::size_t i, float v) {
        if (i < out_.size())
            out_[i] += v;
        else if (wrap_ && !out_.empty())
            out_[i % out_.size()] += v;
    }
    std::size_t size() const { return out_.size(); }
    /// The finished clip (see Finish below): a track that wraps makes a loop.
    SoundClip Finish(float peak, const char* name) &&;

  private:
    std::vector<float> out_;
    bool wrap_;
};

// 0 at both ends and 1 at `peakAt`, smooth throughout (t 0..1).
float Swell(float t, float peakAt) {
    float u = t < peakAt ? 0.5f * t / peakAt : 0.5f + 0.5f * (t - peakAt) / (1 - peakAt);
    float s = std::sin(kPiF * std::clamp(u, 0.0f, 1.0f));
    return s * s;
}

// Rises over `attack`, falls over the `release` that ends at `length`, 1 between (seconds).
float Gate(float t, float length, float attack, float release) {
    return std::clamp(std::min(t / attack, (length - t) / release), 0.0f, 1.0f);
}

// Noise in a band whose centre sweeps exponentially from `fromHz` to `toHz`, shaped by envelope(t), t 0..1.
template <class Envelope>
void AddSweptNoise(Track& track, std::size_t start, std::size_t n, float fromHz, float toHz, float q,
                   float gain, Noise& noise, Envelope envelope) {
    Filter f;
    const float ratio = toHz / fromHz;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        f.Set(fromHz * std::pow(ratio, t), q);
        track.Add(start + i, f.Band(noise.Next()) * envelope(t) * gain);
    }
}

// A sine that falls from `fromHz` toward `toHz` (time constant `pitchDecay`) and dies away with `decay`
// (seconds).
void AddThump(Track& track, std::size_t start, float fromHz, float toHz, float pitchDecay, float decay,
              float gain) {
    const std::size_t n = Samples(decay * 7);
    const float attack = kRate * 0.001f;
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float hz = toHz + (fromHz - toHz) * std::exp(-t / pitchDecay);
        float env = std::exp(-t / decay) * std::min(1.0f, static_cast<float>(i) / attack);
        track.Add(start + i, static_cast<float>(std::sin(phase)) * env * gain);
        phase += kTwoPi * hz / kRate;
    }
}

enum class Band { Low, Pass, High };

// Filtered noise that starts at once and dies away with `decay` (seconds).
void AddNoiseBurst(Track& track, std::size_t start, Band band, float hz, float q, float decay, float gain,
                   Noise& noise) {
    const std::size_t n = Samples(decay * 7);
    const float attack = kRate * 0.0005f;
    Filter f;
    f.Set(hz, q);
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = std::exp(-t / decay) * std::min(1.0f, static_cast<float>(i) / attack);
        auto o = f.Process(noise.Next());
        float x = band == Band::Low ? o.low : band == Band::Pass ? o.band / q : o.high;
        track.Add(start + i, x * env * gain);
    }
}

struct SawShape {
    float amp;
    float cutoffHz;
};

// Two saws `detuneCents` apart (one when 0) through a resonant low-pass, shaped by shape(seconds).
template <class Shape>
void AddSaws(Track& track, std::size_t start, std::size_t n, float hz, float detuneCents, float q,
             Shape shape) {
    Saw a, b(0.37f);
    Filter f;
    const float hzB = hz * std::exp2(detuneCents / 1200.0f);
    for (std::size_t i = 0; i < n; ++i) {
        SawShape s = shape(static_cast<float>(i) / kRate);
        f.Set(s.cutoffHz, q);
        float x = detuneCents != 0 ? 0.5f * (a.Next(hz) + b.Next(hzB)) : a.Next(hz);
        track.Add(start + i, f.Low(x) * s.amp);
    }
}

SoundClip Finish(std::vector<float> samples, float peak, bool loop, const char* name) {
    float top = 0;
    for (float s : samples)
        top = std::max(top, std::fabs(s));
    const float scale = top > 0 ? Clamp(peak, 0, 1) / top : 0;
    for (float& s : samples)
        s *= scale;
    if (!loop) {
        // A one-shot starts and ends at silence, whatever its layers do at the edges.
        const std::size_t fade = std::min(Samples(0.001f), samples.size() / 2);
        for (std::size_t i = 0; i < fade; ++i) {
            float g = static_cast<float>(i) / static_cast<float>(fade);
            samples[i] *= g;
            samples[samples.size() - 1 - i] *= g;
        }
    }
    SoundClip clip;
    clip.name = name;
    clip.samples = std::move(samples);
    clip.loop = loop;
    return clip;
}

SoundClip Track::Finish(float peak, const char* name) && {
    return synth::Finish(std::move(out_), peak, wrap_, name);
}

// Formant frequencies, source levels and timing of one phoneme, for an adult voice at tempo 1.
// f1 0 keeps the formants where they were (the tongue does not move for an unvoiced consonant).
struct PhonemeShape {
    float seconds;
    float f1, f2, f3;
    float voice;     // the buzz
    float frication; // noise in its own band (fricHz, fricQ)
    float fricHz, fricQ;
    float aspiration; // noise through the formants, as in "h"
    float burst;      // a stop's release at the end of its closure (burstHz)
    float burstHz;
};

// In the order of Phoneme.
constexpr PhonemeShape kPhonemes[] = {
    {0.14f, 730, 1090, 2440, 1, 0, 0, 1, 0, 0, 0},      // A
    {0.13f, 660, 1720, 2410, 1, 0, 0, 1, 0, 0, 0},      // AE
    {0.12f, 530, 1840, 2480, 1, 0, 0, 1, 0, 0, 0},      // E
    {0.13f, 270, 2290, 3010, 1, 0, 0, 1, 0, 0, 0},      // I
    {0.10f, 390, 1990, 2550, 1, 0, 0, 1, 0, 0, 0},      // IH
    {0.15f, 570, 840, 2410, 1, 0, 0, 1, 0, 0, 0},       // O
    {0.15f, 300, 870, 2240, 1, 0, 0, 1, 0, 0, 0},       // U
    {0.11f, 640, 1190, 2390, 1, 0, 0, 1, 0, 0, 0},      // UH
    {0.06f, 260, 2250, 3000, 0.7f, 0, 0, 1, 0, 0, 0},   // Y
    {0.06f, 300, 610, 2200, 0.7f, 0, 0, 1, 0, 0, 0},    // W
    {0.07f, 360, 1300, 2700, 0.6f, 0, 0, 1, 0, 0, 0},   // L
    {0.07f, 420, 1300, 1600, 0.7f, 0, 0, 1, 0, 0, 0},   // R
    {0.08f, 250, 1000, 2200, 0.35f, 0, 0, 1, 0, 0, 0},  // M
    {0.08f, 250, 1700, 2600, 0.35f, 0, 0, 1, 0, 0, 0},  // N
    {0.09f, 0, 0, 0, 0, 0.12f, 5000, 0.8f, 0, 0, 0},    // F
    {0.11f, 0, 0, 0, 0, 0.3f, 6500, 2.0f, 0, 0, 0},     // S
    {0.11f, 0, 0, 0, 0, 0.3f, 2800, 1.5f, 0, 0, 0},     // SH
    {0.07f, 0, 0, 0, 0, 0, 0, 1, 2.5f, 0, 0},           // H
    {0.07f, 0, 0, 0, 0.4f, 0.08f, 5000, 0.8f, 0, 0, 0}, // V
    {0.10f, 0, 0, 0, 0.45f, 0.2f, 6000, 2.0f, 0, 0, 0}, // Z
    {0.07f, 0, 0, 0, 0, 0, 0, 1, 0, 0.3f, 1200},        // P
    {0.07f, 0, 0, 0, 0, 0, 0, 1, 0, 0.4f, 4500},        // T
    {0.08f, 0, 0, 0, 0, 0, 0, 1, 0, 0.4f, 2000},        // K
    {0.06f, 0, 0, 0, 0.15f, 0, 0, 1, 0, 0.2f, 1200},    // B
    {0.06f, 0, 0, 0, 0.15f, 0, 0, 1, 0, 0.25f, 4000},   // D
    {0.07f, 0, 0, 0, 0.15f, 0, 0, 1, 0, 0.25f, 2000},   // G
    {0.08f, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},              // Rest
};
static_assert(std::size(kPhonemes) == static_cast<std::size_t>(Phoneme::Rest) + 1);

// A value outside the enumeration (a cast integer) is a pause.
const PhonemeShape& ShapeOf(Phoneme ph) {
    auto i = static_cast<std::size_t>(ph);
    return kPhonemes[i < std::size(kPhonemes) ? i : static_cast<std::size_t>(Phoneme::Rest)];
}

// Moves toward its target with a time constant, as lips and tongue do between sounds.
class Glide {
  public:
    Glide(float value, float seconds) : value_(value), coef_(1 - std::exp(-1 / (seconds * kRate))) {}
    float Next(float target) { return value_ += (target - value_) * coef_; }

  private:
    float value_;
    float coef_;
};

} // namespace

SoundClip Swoosh(const SwooshParams& p) {
    const float from = Clamp(p.fromHz, 20, 16000), to = Clamp(p.toHz, 20, 16000);
    const float q = Clamp(p.resonance, 0.3f, 20), peakAt = Clamp(p.peakAt, 0.05f, 0.95f);
    Track track(Samples(Clamp(p.seconds, 0.02f, 10)), false);
    Noise noise(p.seed);
    AddSweptNoise(track, 0, track.size(), from, to, q, 1, noise, [&](float t) { return Swell(t, peakAt); });
    // The air torn behind the edge: a wider band an octave up that peaks a little later.
    const float airPeak = std::min(peakAt + 0.1f, 0.95f);
    AddSweptNoise(track, 0, track.size(), from * 2, to * 2, q * 0.5f, 0.4f, noise,
                  [&](float t) { return Swell(t, airPeak); });
    return std::move(track).Finish(p.peak, "swoosh");
}

SoundClip Impact(const ImpactParams& p) {
    const float decay = Clamp(p.thumpDecay, 0.005f, 2), crackDecay = Clamp(p.crackDecay, 0.001f, 1);
    const float crackHz = Clamp(p.crackHz, 200, 16000), crackLevel = Clamp(p.crackLevel, 0, 4);
    Track track(Samples(Clamp(p.seconds, 0.05f, 5)), false);
    Noise noise(p.seed);
    AddThump(track, 0, Clamp(p.thumpFromHz, 20, 2000), Clamp(p.thumpToHz, 20, 2000), decay * 0.3f, decay, 1);
    AddNoiseBurst(track, 0, Band::Low, crackHz, 0.7f, crackDecay, crackLevel, noise);
    // The body of the blow: darker noise that rings a little longer than the crack.
    AddNoiseBurst(track, 0, Band::Pass, crackHz / 5, 1.2f, crackDecay * 2.5f, crackLevel * 0.6f, noise);
    if (p.ringHz > 0 && p.ringLevel > 0) {
        // A struck bar's partials, the higher ones dying sooner.
        static constexpr float kPartials[][2] = {{1, 1}, {2.76f, 0.5f}, {5.4f, 0.25f}};
        const float ringHz = Clamp(p.ringHz, 100, 12000), level = Clamp(p.ringLevel, 0, 4);
        const float ringDecay = Clamp(p.ringDecay, 0.01f, 2);
        for (const auto& [ratio, amp] : kPartials) {
            const float hz = std::min(ringHz * ratio, 0.45f * kRate);
            const float decayPerSample = 1.0986123f / (ringDecay / ratio * kRate); // ln 3
            for (std::size_t i = 0; i < track.size(); ++i) {
                const float t = static_cast<float>(i);
                track.Add(i, level * amp * std::exp(-decayPerSample * t) *
                                 static_cast<float>(std::sin(kTwoPi * hz * static_cast<double>(t) / kRate)));
            }
        }
    }
    return std::move(track).Finish(p.peak, "impact");
}

SoundClip Voice(const VoiceParams& p) {
    const float tempo = Clamp(p.tempo, 0.25f, 4), breath = Clamp(p.breath, 0, 1);
    const float from = Clamp(p.fromHz, 50, 500), to = Clamp(p.toHz, 50, 500);
    std::vector<Phoneme> phonemes = p.phonemes;
    // A closing pause lets the formants ring out and a final stop release.
    phonemes.push_back(Phoneme::Rest);
    std::size_t total = 0;
    for (Phoneme ph : phonemes)
        total += Samples(ShapeOf(ph).seconds / tempo);

    Track track(total, false);
    Noise noise(p.seed);
    Saw glottis;
    Filter formant[3], fric;
    static constexpr float kBandwidth[3] = {80, 100, 150};
    static constexpr float kFormantGain[3] = {1.0f, 0.7f, 0.4f};

    const PhonemeShape* first = &ShapeOf(Phoneme::A);
    for (Phoneme ph : phonemes)
        if (ShapeOf(ph).f1 > 0) {
            first = &ShapeOf(ph);
            break;
        }
    float targets[3] = {first->f1, first->f2, first->f3};
    Glide formantHz[3] = {{targets[0], 0.018f}, {targets[1], 0.018f}, {targets[2], 0.018f}};
    Glide voice(0, 0.006f), frication(0, 0.006f), aspiration(0, 0.006f);

    std::size_t pos = 0;
    for (Phoneme ph : phonemes) {
        const PhonemeShape& shape = ShapeOf(ph);
        const std::size_t len = Samples(shape.seconds / tempo);
        if (shape.f1 > 0) {
            targets[0] = shape.f1;
            targets[1] = shape.f2;
            targets[2] = shape.f3;
        }
        if (shape.fricHz > 0) fric.Set(shape.fricHz, shape.fricQ);
        for (std::size_t i = 0; i < len; ++i, ++pos) {
            float along = static_cast<float>(pos) / static_cast<float>(total);
            float vibrato =
                1 + 0.012f * std::sin(static_cast<float>(kTwoPi) * 5.2f * static_cast<float>(pos) / kRate);
            float f0 = from * std::pow(to / from, along) * vibrato;
            float v = voice.Next(shape.voice);
            float src = glottis.Next(f0) * v +
                        noise.Next() * aspiration.Next(shape.aspiration + breath * shape.voice);
            float y = 0;
            for (int k = 0; k < 3; ++k) {
                float hz = formantHz[k].Next(targets[k]);
                formant[k].Set(hz, hz / kBandwidth[k]);
                y += formant[k].Band(src) * kFormantGain[k];
            }
            y += fric.Band(noise.Next()) * frication.Next(shape.frication);
            track.Add(pos, y);
        }
        if (shape.burst > 0)
            AddNoiseBurst(track, pos, Band::Pass, shape.burstHz, 1, 0.008f, shape.burst, noise);
    }
    return std::move(track).Finish(p.peak, "voice");
}

SoundClip Click(const ClickParams& p) {
    const float seconds = Clamp(p.seconds, 0.01f, 1), pitch = Clamp(p.pitchHz, 100, 12000);
    Track track(Samples(seconds), false);
    Noise noise(p.seed);
    AddThump(track, 0, pitch * 1.5f, pitch, 0.002f, seconds / 7, 1);
    AddNoiseBurst(track, 0, Band::High, std::min(pitch * 2, 16000.0f), 0.7f, 0.0015f, 0.6f, noise);
    return std::move(track).Finish(p.peak, "click");
}

SoundClip Whoosh(const WhooshParams& p) {
    const float seconds = Clamp(p.seconds, 0.1f, 10);
    const float from = Clamp(p.fromHz, 20, 16000), to = Clamp(p.toHz, 20, 16000);
    const float rumbleHz = Clamp(p.rumbleHz, 20, 500), level = Clamp(p.rumbleLevel, 0, 4);
    const float flutter = Clamp(p.flutterHz, 0, 40);
    Track track(Samples(seconds), false);
    Noise noise(p.seed);
    AddSweptNoise(track, 0, track.size(), from, to, 1.2f, 1, noise, [](float t) { return Swell(t, 0.35f); });
    AddSaws(track, 0, track.size(), rumbleHz, 14, 1.0f, [&](float t) {
        float wobble = 0.6f + 0.4f * std::sin(2 * kPiF * flutter * t);
        return SawShape{level * Swell(t / seconds, 0.4f) * wobble, rumbleHz * 6};
    });
    return std::move(track).Finish(p.peak, "whoosh");
}

namespace {

// A struck-glass note: a sine whose phase a sine 3.5 times as fast bends, less as it rings.
void AddBell(Track& track, std::size_t start, float hz, float seconds, float gain) {
    const std::size_t n = Samples(seconds + 1.4f);
    const float attack = kRate * 0.002f;
    double carrier = 0, modulator = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float index = 2.2f * std::exp(-t / 0.25f) + 0.3f;
        float env = std::exp(-t / 0.7f) * std::min(1.0f, static_cast<float>(i) / attack);
        float v = static_cast<float>(std::sin(carrier + index * std::sin(modulator)));
        track.Add(start + i, v * env * gain);
        carrier += kTwoPi * hz / kRate;
        modulator += kTwoPi * hz * 3.5 / kRate;
    }
}

// A plucked string (Karplus-Strong): a burst of noise goes round a delay line one period long, and
// each round's averaging takes its highs away first.
void AddPluck(Track& track, std::size_t start, float hz, float seconds, float gain, Noise& noise) {
    const std::size_t period = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(kRate / hz)));
    std::vector<float> line(period);
    for (float& v : line)
        v = noise.Next();
    const std::size_t n = Samples(seconds + 0.6f), release = Samples(0.05f);
    const std::size_t held = Samples(seconds) + Samples(0.6f) - release;
    float previous = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float& v = line[i % period];
        float out = v;
        v = 0.996f * 0.5f * (v + previous);
        previous = out;
        float env = i < held ? 1 : static_cast<float>(n - i) / static_cast<float>(release);
        track.Add(start + i, out * env * gain);
    }
}

// A reed organ's note: a square (two saws half a cycle apart) through a dark filter, the vibrato
// coming in as the note is held.
void AddReed(Track& track, std::size_t start, float hz, float seconds, float gain) {
    Saw a, b(0.5f);
    Filter f;
    f.Set(hz * 4 + 400, 0.8f);
    const float length = seconds + 0.08f;
    const std::size_t n = Samples(length);
    for (std::size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / kRate;
        float depth = 0.006f * std::clamp((t - 0.15f) / 0.3f, 0.0f, 1.0f);
        float pitch = hz * (1 + depth * std::sin(2 * kPiF * 5.5f * t));
        float x = a.Next(pitch) - b.Next(pitch);
        track.Add(start + i, f.Low(x) * Gate(t, length, 0.03f, 0.08f) * gain * 0.6f);
    }
}

void AddBrass(Track& track, std::size_t start, float hz, float seconds, float gain) {
    const float length = seconds + 0.06f;
    AddSaws(track, start, Samples(length), hz, 12, 1.4f, [&](float t) {
        float opening = (1 - std::exp(-t / 0.05f)) * (0.55f + 0.45f * std::exp(-t / 0.3f));
        return SawShape{gain * Gate(t, length, 0.025f, 0.06f), 400 + 3800 * opening};
    });
}

void AddLeadNote(Track& track, Lead lead, std::size_t start, float hz, float seconds, Noise& noise) {
    switch (lead) {
    case Lead::Bell:
        return AddBell(track, start, hz, seconds, 0.2f);
    case Lead::Pluck:
        return AddPluck(track, start, hz, seconds, 0.3f, noise);
    case Lead::Reed:
        return AddReed(track, start, hz, seconds, 0.22f);
    case Lead::Brass:
        return AddBrass(track, start, hz, seconds, 0.2f);
    case Lead::None:
        return;
    }
}

// Kick, snare and hats of one bar starting at beat `start`; `at` turns beats into sample positions.
template <class At>
void AddDrums(Track& track, Groove groove, std::size_t bar, double start, At at, Noise& noise) {
    auto kick = [&](double beat, float gain) {
        AddThump(track, at(start + beat), 150, 46, 0.03f, 0.16f, gain);
        AddNoiseBurst(track, at(start + beat), Band::Low, 2500, 0.7f, 0.004f, 0.25f * gain, noise);
    };
    auto snare = [&](double beat, float gain) {
        AddNoiseBurst(track, at(start + beat), Band::Pass, 2000, 0.8f, 0.08f, 0.5f * gain, noise);
        AddThump(track, at(start + beat), 230, 185, 0.04f, 0.06f, 0.35f * gain);
    };
    auto hat = [&](double beat, bool open, float gain) {
        AddNoiseBurst(track, at(start + beat), Band::High, 8000, 0.7f, open ? 0.03f : 0.018f,
                      (open ? 0.16f : 0.1f) * gain, noise);
    };
    switch (groove) {
    case Groove::Driving: {
        // A pickup kick into every other bar; the off-beat hats open and louder.
        std::vector<double> kicks = {0, 2};
        if (bar % 2 == 1) kicks.push_back(3.5);
        for (double k : kicks)
            kick(k, 1);
        for (double s : {1.0, 3.0})
            snare(s, 1);
        for (int h = 0; h < 8; ++h)
            hat(h * 0.5, h % 2 == 1, 1);
        break;
    }
    case Groove::HalfTime:
        kick(0, 1);
        if (bar % 2 == 1) kick(2.5, 0.6f);
        snare(2, 1.1f);
        for (int h = 0; h < 4; ++h)
            hat(h, h % 2 == 1, 0.8f);
        break;
    case Groove::Tribal: {
        // Low drums on the strong eighths, high ones answering, a shaker on every sixteenth.
        static constexpr float kLow[8] = {1, 0, 0, 0.6f, 0, 0, 0.8f, 0};
        static constexpr float kHigh[8] = {0, 0, 0.7f, 0, 0.9f, 0.5f, 0, 0.6f};
        for (int e = 0; e < 8; ++e) {
            if (kLow[e] > 0) AddThump(track, at(start + e * 0.5), 120, 70, 0.05f, 0.14f, kLow[e]);
            if (kHigh[e] > 0) AddThump(track, at(start + e * 0.5), 260, 190, 0.03f, 0.08f, 0.55f * kHigh[e]);
        }
        for (int s = 0; s < 16; ++s)
            AddNoiseBurst(track, at(start + s * 0.25), Band::High, 6000, 0.9f, 0.012f,
                          s % 4 == 2 ? 0.12f : 0.06f, noise);
        break;
    }
    case Groove::March:
        for (int k = 0; k < 4; ++k)
            kick(k, k % 2 == 0 ? 1 : 0.8f);
        snare(1, 0.8f);
        snare(3, 1);
        for (int r = 0; r < 4; ++r)
            snare(3 + r * 0.25, 0.35f + 0.15f * static_cast<float>(r));
        for (int h = 0; h < 8; ++h)
            hat(h * 0.5, false, 0.7f);
        break;
    }
}

} // namespace

SoundClip MusicLoop(const MusicParams& p) {
    const float bpm = Clamp(p.bpm, 40, 240);
    const int root = std::clamp(p.rootNote, 24, 60);
    std::vector<Chord> chords = p.chords.empty() ? MusicParams{}.chords : p.chords;
    if (chords.size() > 16) chords.resize(16);
    const float padHz = Clamp(p.padHz, 200, 8000), swing = Clamp(p.swing, 0, 0.4f);

    const float beatSeconds = 60 / bpm;
    const double beat = static_cast<double>(beatSeconds) * kRate; // samples
    const double loopBeats = static_cast<double>(chords.size()) * 4;
    Track track(static_cast<std::size_t>(std::lround(loopBeats * beat)), true);
    Noise noise(p.seed);
    // An off-beat eighth comes late by the swing.
    auto at = [&](double beats) {
        const double eighths = beats * 2;
        if (swing > 0 && eighths == std::floor(eighths) && static_cast<long>(eighths) % 2 == 1)
            beats += 0.5 * static_cast<double>(swing);
        return static_cast<std::size_t>(std::lround(beats * beat));
    };

    static constexpr int kBass[8] = {0, 0, 12, 0, 7, 0, 12, 10};
    static constexpr int kArpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 3}; // indices into the chord's tones
    const float bassLength = beatSeconds * 0.45f, padLength = beatSeconds * 4, padRelease = 0.35f;
    const float arpLength = 0.12f;

    auto bass = [&](double beats, int note, float seconds, float level) {
        AddSaws(track, at(beats), Samples(seconds), MidiHz(note), 0, 1.2f, [&](float t) {
            return SawShape{level * Gate(t, seconds, 0.003f, 0.02f), 180 + 1600 * std::exp(-t / 0.06f)};
        });
    };

    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const int chordRoot = root + ((chords[bar].semitones % 12) + 12) % 12;
        const int tones[4] = {0, chords[bar].minor ? 3 : 4, 7, 12};
        const double start = static_cast<double>(bar) * 4;

        switch (p.groove) {
        case Groove::Driving:
            for (int e = 0; e < 8; ++e)
                bass(start + e * 0.5, chordRoot + kBass[e], bassLength, 0.5f);
            break;
        case Groove::HalfTime:
            bass(start, chordRoot, beatSeconds * 1.9f, 0.45f);
            bass(start + 2, chordRoot + 7, beatSeconds * 1.4f, 0.35f);
            bass(start + 3.5, chordRoot + 12, beatSeconds * 0.45f, 0.3f);
            break;
        case Groove::Tribal:
            for (int q = 0; q < 4; ++q)
                bass(start + q, chordRoot + (q % 2 == 0 ? 0 : 7), beatSeconds * 0.7f, 0.5f);
            bass(start + 3.5, chordRoot + 12, bassLength, 0.35f);
            break;
        case Groove::March:
            for (int e = 0; e < 8; ++e)
                bass(start + e * 0.5, chordRoot + (e == 7 ? 7 : 0), bassLength, e % 2 == 0 ? 0.5f : 0.35f);
            break;
        }
        for (int k = 0; k < 3; ++k)
            AddSaws(track, at(start), Samples(padLength + padRelease), MidiHz(chordRoot + 12 + tones[k]), 9,
                    0.7f, [&](float t) {
                        return SawShape{0.16f * Gate(t, padLength + padRelease, 0.15f, padRelease), padHz};
                    });
        if (p.arpeggio)
            for (int s = 0; s < 16; ++s)
                AddSaws(track, at(start + s * 0.25), Samples(arpLength),
                        MidiHz(chordRoot + 24 + tones[kArpeggio[s % 8]]), 0, 0.8f, [&](float t) {
                            return SawShape{0.12f * Gate(t, arpLength, 0.002f, 0.04f) * std::exp(-t / 0.08f),
                                            600 + 2500 * std::exp(-t / 0.05f)};
                        });
        AddDrums(track, p.groove, bar, start, at, noise);
    }

    // The melody, over and over from the loop's start; a note that runs past the end is cut there.
    double playing = 0;
    double melodyBeats = 0;
    for (const MelodyNote& n : p.melody)
        melodyBeats += static_cast<double>(Clamp(n.beats, 0.0625f, 16));
    if (p.lead != Lead::None && melodyBeats > 0)
        while (playing < loopBeats)
            for (const MelodyNote& n : p.melody) {
                const double beats = static_cast<double>(Clamp(n.beats, 0.0625f, 16));
                const double length = std::min(beats, loopBeats - playing);
                if (length <= 0) break;
                if (!n.rest) {
                    const int octave = n.degree >= 0 ? n.degree / 7 : -((6 - n.degree) / 7);
                    const int step = n.degree - octave * 7;
                    const int note = std::clamp(
                        root + 24 + octave * 12 + p.scale[static_cast<std::size_t>(step)], 24, 108);
                    AddLeadNote(track, p.lead, at(playing), MidiHz(note),
                                static_cast<float>(length) * beatSeconds * 0.92f, noise);
                }
                playing += beats;
            }
    return std::move(track).Finish(p.peak, "music");
}

SoundClip Sting(const StingParams& p) {
    std::vector<int> notes = p.notes.empty() ? std::vector<int>{69} : p.notes;
    if (notes.size() > 16) notes.resize(16);
    const float step = Clamp(p.step, 0.02f, 2), hold = Clamp(p.hold, 0.05f, 5);
    const float bright = Clamp(p.brightHz, 200, 16000), drum = Clamp(p.drum, 0, 4);
    const float release = std::min(0.25f, hold * 0.6f);
    const float last = step * static_cast<float>(notes.size() - 1);
    Track track(Samples(last + hold + 0.05f), false);
    Noise noise(p.seed);
    for (std::size_t k = 0; k < notes.size(); ++k) {
        const float start = step * static_cast<float>(k);
        // Every note rings on to the end, so the phrase lands on a chord.
        const float length = last + hold - start;
        AddSaws(track, Samples(start), Samples(length), MidiHz(std::clamp(notes[k], 24, 108)), 7, 0.9f,
                [&](float t) {
                    return SawShape{0.3f * Gate(t, length, 0.006f, release),
                                    bright * (0.45f + 0.55f * std::exp(-t / 0.25f))};
                });
    }
    if (drum > 0) {
        AddThump(track, 0, 140, 48, 0.04f, 0.18f, drum);
        AddNoiseBurst(track, 0, Band::Pass, 1800, 0.7f, 0.06f, 0.4f * drum, noise);
    }
    return std::move(track).Finish(p.peak, "sting");
}

} // namespace gh::synth
