/*
 * Checks sound from the synthesis of samples up to the player component. Clips from gh::synth are
 * judged by length, level, zero crossings and pitch. The mixer is tested by rendering constant
 * clips and sines, so that an output sample can be compared with a sum worked out by hand. The
 * output device moves the mixer by its own thread, while elsewhere voices move through Advance,
 * through a direct render or through engine frames. ClipCache tests count how often a clip is
 * made, and AudioPlayer tests drive a small scene frame by frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>

#include "platform/audio/Audio.h"
#include "platform/audio/ClipAnalysis.h"
#include "platform/audio/Synth.h"
#include "platform/core/Scene.h"
#include "platform/engine/Engine.h"
#include "tests/support/TestClock.h"

namespace {

using gh::AudioMixer;
using gh::ClipPtr;
using gh::SoundClip;
using gh::synth::Phoneme;

constexpr int kRate = SoundClip::kSampleRate;

// A constant clip lets the mix be read from one sample: its value is the sum of the voices' gains
// times their levels, wherever in the clip each voice stands. Rounding keeps the sample count
// right when seconds * kRate falls just below a whole number.
ClipPtr Constant(float seconds, float value) {
    auto clip = std::make_shared<SoundClip>();
    clip->samples.assign(static_cast<std::size_t>(std::lround(seconds * kRate)), value);
    return clip;
}

ClipPtr Sine(float seconds, float hz, float amplitude) {
    auto clip = std::make_shared<SoundClip>();
    clip->samples.resize(static_cast<std::size_t>(std::lround(seconds * kRate)));
    for (std::size_t i = 0; i < clip->samples.size(); ++i)
        clip->samples[i] = amplitude * std::sin(2 * gh::kPi * hz * static_cast<float>(i) / kRate);
    return clip;
}

// An empty buffer gives 0. A NaN sample leaves the result as it was, since std::max(p, NaN)
// returns p, so finiteness has to be checked apart from the peak.
float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

// Measures samples from up to but not including to, which is cut to the buffer's size. An empty
// range gives 0 instead of dividing by zero. The sum is kept in double so that long clips lose no
// precision.
float Rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double e = 0;
    for (std::size_t i = from; i < to; ++i)
        e += double(s[i]) * s[i];
    return to > from ? static_cast<float>(std::sqrt(e / double(to - from))) : 0.0f;
}

// Zero crossings a sample: high for noise (consonants), low for a voiced buzz.
float CrossingRate(const std::vector<float>& s, std::size_t from, std::size_t to) {
    // Zero counts as positive here, so silence has no crossings. The range is not cut to the
    // buffer: the caller must keep to within the size and above from.
    int n = 0;
    for (std::size_t i = from + 1; i < to; ++i)
        n += (s[i - 1] < 0) != (s[i] < 0);
    return static_cast<float>(n) / static_cast<float>(to - from);
}

// The buffer is interleaved, kChannels values to a frame, so with two channels out[2 * i] and
// out[2 * i + 1] are the two sides of frame i. Rendering also moves the voices on by the same
// time.
std::vector<float> Render(AudioMixer& mixer, float seconds) {
    std::vector<float> out(static_cast<std::size_t>(std::lround(seconds * kRate)) * AudioMixer::kChannels);
    mixer.Render(std::span<float>(out));
    return out;
}

SoundClip Fight() {
    return gh::synth::Voice(
        {.phonemes = {Phoneme::F, Phoneme::A, Phoneme::IH, Phoneme::T}, .fromHz = 190, .toHz = 120});
}
SoundClip YouWin() {
    return gh::synth::Voice({.phonemes = {Phoneme::Y, Phoneme::U, Phoneme::W, Phoneme::IH, Phoneme::N},
                             .fromHz = 150,
                             .toHz = 105});
}
SoundClip YouLose() {
    return gh::synth::Voice({.phonemes = {Phoneme::Y, Phoneme::U, Phoneme::L, Phoneme::U, Phoneme::Z},
                             .fromHz = 140,
                             .toHz = 90});
}

// ---------------------------------------------------------------------------------------------
// Synthesiser

struct SynthCase {
    const char* name;
    SoundClip clip;
    // The two are equal where the length is fixed by the parameters, and form a range for the
    // sting and the spoken cues.
    float minSeconds, maxSeconds;
    float peak;
};

std::vector<SynthCase> SynthCases() {
    using namespace gh::synth;
    return {
        {"swoosh", Swoosh(), 0.3f, 0.3f, 0.9f},
        {"long swoosh", Swoosh({.seconds = 0.5f, .seed = 7}), 0.5f, 0.5f, 0.9f},
        {"impact", Impact(), 0.45f, 0.45f, 0.9f},
        {"ringing impact",
         Impact({.thumpFromHz = 420, .thumpToHz = 240, .seed = 5, .ringHz = 1800, .ringLevel = 1}), 0.45f,
         0.45f, 0.9f},
        {"sting", Sting(), 0.8f, 0.9f, 0.85f},
        {"click", Click(), 0.05f, 0.05f, 0.8f},
        {"whoosh", Whoosh(), 0.9f, 0.9f, 0.9f},
        {"music", MusicLoop(), 10.0f, 10.0f, 0.8f}, // four bars at 96 beats a minute
        {"fight", Fight(), 0.3f, 1.0f, 0.9f},
        {"you win", YouWin(), 0.3f, 1.0f, 0.9f},
        {"you lose", YouLose(), 0.3f, 1.0f, 0.9f},
    };
}

TEST(Synth, ClipsHaveTheirLengthAreAudibleAndPeakAtTheirLevel) {
    for (const auto& c : SynthCases()) {
        SCOPED_TRACE(c.name);
        // Lengths are whole numbers of samples, so a clip may miss its nominal length by up to
        // one.
        const float slack = 1.0f / kRate;
        EXPECT_GE(c.clip.length(), c.minSeconds - slack);
        EXPECT_LE(c.clip.length(), c.maxSeconds + slack);
        for (float s : c.clip.samples)
            ASSERT_TRUE(std::isfinite(s));
        // The peak is checked against an exact level, not a bound, so each generator has to scale
        // its result to that level.
        EXPECT_NEAR(Peak(c.clip.samples), c.peak, 1e-4f);
        EXPECT_GT(Rms(c.clip.samples), 0.05f);
        if (!c.clip.loop) {
            // One-shots start and end at silence: no click when a player starts or finishes one.
            EXPECT_EQ(c.clip.samples.front(), 0.0f);
            EXPECT_EQ(c.clip.samples.back(), 0.0f);
        }
    }
}

TEST(Synth, ClipsDifferFromEachOther) {
    auto cases = SynthCases();
    for (std::size_t a = 0; a < cases.size(); ++a)
        for (std::size_t b = a + 1; b < cases.size(); ++b) {
            SCOPED_TRACE(std::string(cases[a].name) + " / " + cases[b].name);
            const auto& x = cases[a].clip.samples;
            const auto& y = cases[b].clip.samples;
            const std::size_t n = std::min(x.size(), y.size());
            // Normalised correlation over the shorter clip's length: 1 for the same shape at any
            // volume, near 0 for unrelated sound. The absolute value also catches a clip that is
            // another one turned upside down.
            double xy = 0, xx = 0, yy = 0;
            for (std::size_t i = 0; i < n; ++i)
                xy += double(x[i]) * y[i], xx += double(x[i]) * x[i], yy += double(y[i]) * y[i];
            EXPECT_LT(std::fabs(xy) / std::sqrt(xx * yy), 0.5);
        }
}

// Struck metal rings on after the blow's crack and thump have died: a guard reads apart from a hit.
TEST(Synth, AnImpactWithARingRingsOnAfterTheBlow) {
    using namespace gh::synth;
    // Both use the same seed, so what differs between them comes from the ring alone.
    const SoundClip thud = Impact({.seed = 5}), clang = Impact({.seed = 5, .ringHz = 1800, .ringLevel = 1});
    // The multiplication has to come first: in integers 15 / 100 would be 0. The window runs from
    // 0.15 to 0.30 seconds after the blow.
    const std::size_t from = kRate * 15 / 100, to = kRate * 30 / 100;
    EXPECT_GT(Rms(clang.samples, from, to), 0.05f) << "still sounding a fifth of a second on";
    EXPECT_GT(CrossingRate(clang.samples, from, to), 4 * CrossingRate(thud.samples, from, to))
        << "it rings high where the thump is low";
}

// A sting's notes come one after another: each step brings a new onset of sound.
TEST(Synth, AStingPlaysItsNotesInTurn) {
    using namespace gh::synth;
    // Notes start 0.2 seconds apart and hold for 0.4, so each one begins while the one before
    // still sounds. The drum is off so that its beat is not taken for a note.
    const SoundClip rising = Sting({.notes = {48, 55, 60, 67}, .step = 0.2f, .hold = 0.4f, .drum = 0});
    const std::size_t step = kRate / 5;
    for (std::size_t k = 1; k < 4; ++k) {
        SCOPED_TRACE(k);
        // Compares the 0.05 seconds after a note's start with the 0.05 seconds before it. For k =
        // 1 that is 0.20 to 0.25 against 0.15 to 0.20.
        EXPECT_GT(Rms(rising.samples, k * step, k * step + step / 4),
                  Rms(rising.samples, k * step - step / 4, k * step))
            << "note " << k << " adds to what sounds";
    }
}

TEST(Synth, SameParametersGiveTheSameSamplesAndTheSeedVariesThem) {
    using namespace gh::synth;
    // Equality is exact, sample by sample, so synthesis must not depend on a clock or on random
    // state left by an earlier call.
    EXPECT_EQ(Swoosh({.seed = 3}).samples, Swoosh({.seed = 3}).samples);
    EXPECT_EQ(Fight().samples, Fight().samples);
    EXPECT_NE(Swoosh({.seed = 3}).samples, Swoosh({.seed = 4}).samples);
    EXPECT_NE(Impact({.seed = 3}).samples, Impact({.seed = 4}).samples);
}

TEST(Synth, VoiceCuesAreShapedByTheirPhonemes) {
    const SoundClip fight = Fight(), win = YouWin(), lose = YouLose();
    // Windows of 0.06 and 0.08 seconds, counted in samples.
    const std::size_t opening = kRate * 6 / 100, ending = kRate * 8 / 100;
    // "F" opens with hiss where "Y" opens with a buzz.
    EXPECT_GT(CrossingRate(fight.samples, 0, opening), 3 * CrossingRate(win.samples, 0, opening));
    // "Z" hisses to the end where "N" hums: compare the last sounding stretch before the closing pause.
    auto lastVoiced = [&](const SoundClip& c) {
        // Walks back in steps of 0.02 seconds over the quiet tail until a step reaches a level of
        // 0.02, then measures the 0.08 seconds that end there.
        std::size_t end = c.samples.size();
        while (end > ending && Rms(c.samples, end - ending / 4, end) < 0.02f)
            end -= ending / 4;
        return CrossingRate(c.samples, end - ending, end);
    };
    EXPECT_GT(lastVoiced(lose), 3 * lastVoiced(win));
    // Speaking slower takes longer.
    auto slow =
        gh::synth::Voice({.phonemes = {Phoneme::F, Phoneme::A, Phoneme::IH, Phoneme::T}, .tempo = 0.5f});
    // Half the tempo gives twice the length. Pitch has no part in the comparison, so the slow
    // version leaves it at its default.
    EXPECT_NEAR(slow.length(), 2 * fight.length(), 0.01f);
}

TEST(Synth, MusicLoopJoinsWithoutASeam) {
    using gh::synth::Groove;
    using gh::synth::Lead;
    using gh::synth::MelodyNote;
    // A melody that runs over the loop's end is cut there, and wraps like any other ringing note.
    const std::vector<MelodyNote> melody = {{0, 1.5f}, {4, 0.5f}, {-2, 1}, MelodyNote::Rest(0.5f), {9, 3}};
    struct Case {
        float bpm;
        Groove groove;
        Lead lead;
        float swing;
    };
    // The tempos are mixed with different grooves, leads and swings, since any of these layers
    // could leave a note cut off at the loop's end.
    for (const Case& c : std::vector<Case>{{77, Groove::Driving, Lead::None, 0},
                                           {96, Groove::HalfTime, Lead::Bell, 0},
                                           {120, Groove::Tribal, Lead::Pluck, 0.3f},
                                           {140, Groove::March, Lead::Brass, 0},
                                           {108, Groove::Driving, Lead::Reed, 0.1f}}) {
        SCOPED_TRACE(c.bpm);
        gh::synth::MusicParams params;
        params.bpm = c.bpm;
        params.groove = c.groove;
        params.lead = c.lead;
        params.melody = melody;
        params.swing = c.swing;
        SoundClip music = gh::synth::MusicLoop(params);
        EXPECT_TRUE(music.loop);
        // Four bars of four beats: at 120 beats a minute that is 16 * 60 / 120 = 8 seconds. Swing
        // must not change the length.
        EXPECT_NEAR(music.length(), 4 * 4 * 60 / c.bpm, 1.0f / kRate);
        for (float s : music.samples)
            ASSERT_TRUE(std::isfinite(s));
        // The step from the last sample to the first is no larger than the steps around it.
        const auto& s = music.samples;
        const std::size_t n = s.size();
        // Sums the squares of 256 sample steps at each end of the clip, 512 in all, so the root of
        // e / 512 is the typical step near the seam. If that is 0.01, a jump of 0.02 from the last
        // sample to the first would be heard as a click and fails.
        double e = 0;
        for (std::size_t k = 1; k <= 256; ++k) {
            double a = s[k] - s[k - 1], b = s[n - k] - s[n - k - 1];
            e += a * a + b * b;
        }
        EXPECT_LT(std::fabs(s[0] - s[n - 1]), std::sqrt(e / 512));
    }
}

TEST(Synth, OutOfRangeParametersAreClampedToAValidClip) {
    using namespace gh::synth;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SoundClip tiny = Swoosh({.seconds = nan, .fromHz = -5, .toHz = 1e9f});
    // A length that is not a number falls to the shortest clip, 0.02 seconds, and the pitches out
    // of range must still give finite samples.
    EXPECT_NEAR(tiny.length(), 0.02f, 1.0f / kRate);
    SoundClip fast = MusicLoop({.bpm = 1000, .chords = {}});
    // The tempo is cut to 240 beats a minute, which makes 16 * 60 / 240 = 4 seconds. An empty
    // chord list must still give a loop.
    EXPECT_NEAR(fast.length(), 4 * 4 * 60 / 240.0f, 1.0f / kRate);
    SoundClip nothing = Voice({});
    // No phonemes give a short silent clip, not an empty one. A value outside the enumeration is
    // silent as well.
    EXPECT_GT(nothing.length(), 0.0f);
    EXPECT_EQ(Peak(nothing.samples), 0.0f);
    SoundClip garbled = Voice({.phonemes = {static_cast<Phoneme>(200)}});
    EXPECT_EQ(Peak(garbled.samples), 0.0f);
    for (const SoundClip* c : {&tiny, &fast})
        for (float s : c->samples)
            ASSERT_TRUE(std::isfinite(s));
}

// ---------------------------------------------------------------------------------------------
// Mixer

TEST(AudioMixerTest, ManyLoudVoicesNeverClip) {
    AudioMixer mixer;
    auto loud = Sine(1, 220, 1);
    // The same sine starts kMaxVoices times in phase, so the peaks add up fully and the raw sum
    // lies far above full scale.
    for (std::size_t i = 0; i < AudioMixer::kMaxVoices; ++i)
        mixer.Play(loud, {});
    std::vector<float> out = Render(mixer, 0.5f);
    EXPECT_LE(Peak(out), 1.0f);
    // Past the limiter's first millisecond the mix sits at the limiter's level, still a sine, not a square.
    std::vector<float> settled(out.begin() + kRate / 20 * AudioMixer::kChannels, out.end());
    EXPECT_NEAR(Peak(settled), AudioMixer::kLimitLevel, 0.01f);
    // A sine's RMS is its peak divided by the root of 2, while a square wave's equals its peak.
    // The peak check alone would accept a mix that was cut flat.
    EXPECT_NEAR(Rms(settled), AudioMixer::kLimitLevel / std::sqrt(2.0f), 0.005f);

    std::vector<std::int16_t> ints(4410 * AudioMixer::kChannels);
    mixer.Render(std::span<std::int16_t>(ints));
    int top = 0;
    for (auto v : ints)
        top = std::max(top, std::abs(int(v)));
    // 20000 of 32767 is about 0.61 of full scale, so the integer output must carry the mix at a
    // real level too.
    EXPECT_GT(top, 20000);
}

TEST(AudioMixerTest, QuietMixPassesUnchangedUnderMasterVolumeAndMute) {
    AudioMixer mixer;
    auto tone = Sine(1, 440, 0.8f);
    mixer.Play(tone, {.volume = 0.5f});
    // The peak is 0.8 * 0.5 = 0.4, low enough for the limiter to leave the samples as they are.
    std::vector<float> out = Render(mixer, 0.1f);
    for (std::size_t i = 0; i < out.size() / 2; ++i) {
        ASSERT_NEAR(out[2 * i], 0.4f * tone->samples[i] / 0.8f, 1e-6f) << i;
        ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    }
    mixer.SetMasterVolume(0.5f);
    out = Render(mixer, 0.1f);
    EXPECT_NEAR(Peak(out), 0.2f, 1e-3f);
    mixer.SetMuted(true);
    out = Render(mixer, 0.1f);
    // Zero over the whole buffer means that mute acts from the first rendered sample, with no
    // ramp.
    EXPECT_EQ(Peak(out), 0.0f);
    EXPECT_EQ(mixer.playingCount(), 1u); // muted voices go on
}

TEST(AudioMixerTest, EachBusHasItsOwnVolumeForVoicesAlreadySounding) {
    AudioMixer mixer;
    mixer.Play(Constant(1, 0.2f), {.bus = gh::SoundBus::Music, .loop = true});
    mixer.Play(Constant(1, 0.1f), {.loop = true}); // an effect
    EXPECT_NEAR(Peak(Render(mixer, 0.05f)), 0.3f, 1e-4f);
    struct Case {
        float music, effects, heard;
    };
    // Heard is 0.2 * music + 0.1 * effects. The last case gives 0.2 * 1 + 0.1 * 0.3 = 0.23.
    for (const Case& c : {Case{0.5f, 1, 0.2f}, Case{0.5f, 0, 0.1f}, Case{0, 0, 0}, Case{1, 0.3f, 0.23f}}) {
        mixer.SetBusVolume(gh::SoundBus::Music, c.music);
        mixer.SetBusVolume(gh::SoundBus::Effects, c.effects);
        std::vector<float> out = Render(mixer, 0.05f);
        // A change ramps in over a few milliseconds rather than clicking.
        EXPECT_NEAR(out[out.size() - 2], c.heard, 1e-4f) << c.music << " " << c.effects;
    }
    mixer.SetBusVolume(gh::SoundBus::Music, 2);
    // A volume above 1 is cut to 1.
    EXPECT_EQ(mixer.busVolume(gh::SoundBus::Music), 1);
    // A voice started on a quiet bus starts quiet.
    mixer.StopAll();
    // Lets the stopped voices fade out, so that the next reading holds the new voice alone.
    Render(mixer, 0.05f);
    mixer.SetBusVolume(gh::SoundBus::Effects, 0.5f);
    mixer.Play(Constant(1, 0.4f), {});
    // The very first sample must already be 0.4 * 0.5 = 0.2. A voice that began at full level and
    // ramped down would be heard as a burst.
    EXPECT_NEAR(Render(mixer, 0.01f)[0], 0.2f, 1e-4f);
}

TEST(AudioMixerTest, VoicesReportPositionEndOrLoopAndSeek) {
    AudioMixer mixer;
    auto clip = Constant(0.1f, 0.5f);
    gh::VoiceId once = mixer.Play(clip, {});
    gh::VoiceId looped = mixer.Play(clip, {.loop = true});
    // With 0.02 seconds left to play, this voice is gone after the first advance of 0.05.
    gh::VoiceId late = mixer.Play(clip, {.startSeconds = 0.08f});
    mixer.Advance(0.05f);
    EXPECT_TRUE(mixer.IsPlaying(once));
    EXPECT_NEAR(mixer.Position(once), 0.05f, 1e-4f);
    EXPECT_FALSE(mixer.IsPlaying(late));
    mixer.Advance(0.05f);
    EXPECT_FALSE(mixer.IsPlaying(once));
    // The position of an ended voice reads as 0, so IsPlaying is needed to tell it from one that
    // is just starting.
    EXPECT_EQ(mixer.Position(once), 0.0f);
    mixer.Advance(0.13f);
    EXPECT_TRUE(mixer.IsPlaying(looped));
    // By now 0.05 + 0.05 + 0.13 = 0.23 seconds have passed, which is 0.03 into the third round of
    // a 0.1 second clip.
    EXPECT_NEAR(mixer.Position(looped), 0.03f, 1e-4f);
    mixer.Seek(looped, 0.07f);
    EXPECT_NEAR(mixer.Position(looped), 0.07f, 1e-4f);
    mixer.SetLoop(looped, false);
    mixer.Seek(looped, 1.0f); // past the end of a voice that no longer loops
    EXPECT_FALSE(mixer.IsPlaying(looped));
    // Play returns 0 when no voice starts: for a null clip, and below for a start at the clip's
    // very end.
    EXPECT_EQ(mixer.Play(nullptr, {}), 0u);
    EXPECT_EQ(mixer.Play(clip, {.startSeconds = 0.1f}), 0u);
}

TEST(AudioMixerTest, StopIsImmediateButFadesInsteadOfClicking) {
    AudioMixer mixer;
    gh::VoiceId v = mixer.Play(Constant(1, 0.5f), {});
    Render(mixer, 0.01f);
    // The voice counts as gone at once, for IsPlaying and for playingCount, while its fading tail
    // is still to be rendered.
    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.playingCount(), 0u);
    std::vector<float> out = Render(mixer, 2 * AudioMixer::kRampSeconds);
    const std::size_t ramp = static_cast<std::size_t>(AudioMixer::kRampSeconds * kRate);
    EXPECT_GT(out[0], 0.49f);
    // Compares neighbouring frames on one channel. A fall from 0.5 spread evenly over the ramp
    // changes by 0.5 / ramp a sample, and anything steeper is a click.
    for (std::size_t i = 1; i < out.size() / 2; ++i)
        ASSERT_LE(std::fabs(out[2 * i] - out[2 * i - 2]), 0.5f / ramp + 1e-5f);
    EXPECT_EQ(out[2 * (ramp + 2)], 0.0f);
}

TEST(AudioMixerTest, VoiceBeyondTheLimitTakesThePlaceOfTheOldestThatEnds) {
    AudioMixer mixer;
    auto clip = Constant(1, 0.1f);
    // The looping voice is the oldest of all but has to be spared: it never ends by itself, so the
    // oldest voice that does, first, gives way to extra.
    gh::VoiceId music = mixer.Play(clip, {.loop = true});
    gh::VoiceId first = mixer.Play(clip, {});
    gh::VoiceId second = mixer.Play(clip, {});
    // Starts at 3 because three voices are already playing, so the loop fills the mixer exactly to
    // its limit.
    for (std::size_t i = 3; i < AudioMixer::kMaxVoices; ++i)
        mixer.Play(clip, {});
    gh::VoiceId extra = mixer.Play(clip, {});
    EXPECT_EQ(mixer.playingCount(), AudioMixer::kMaxVoices);
    EXPECT_TRUE(mixer.IsPlaying(music));
    EXPECT_FALSE(mixer.IsPlaying(first));
    EXPECT_TRUE(mixer.IsPlaying(second));
    EXPECT_TRUE(mixer.IsPlaying(extra));
}

TEST(AudioMixerTest, AdvanceMovesVoicesByFrameTimeUnlessAnOutputRendersThem) {
    AudioMixer mixer;
    gh::VoiceId v = mixer.Play(Constant(3, 0.5f), {});
    for (int i = 0; i < 60; ++i)
        mixer.Advance(kFrame); // a fraction of a sample is carried, never lost
    EXPECT_NEAR(mixer.Position(v), 1.0f, 1e-4f);

    // From here Advance must do nothing. If both it and the output moved the voices, sound would
    // run too fast.
    mixer.SetRenderedByOutput(true);
    mixer.Advance(0.5f);
    EXPECT_NEAR(mixer.Position(v), 1.0f, 1e-4f) << "the output's clock moves the voices now";
    // Holds kRate / 4 frames of two channels, a quarter of a second, which takes the position from
    // 1.0 to 1.25.
    std::vector<std::int16_t> block(2 * kRate / 4);
    mixer.Render(std::span<std::int16_t>(block));
    EXPECT_NEAR(mixer.Position(v), 1.25f, 1e-4f);
    EXPECT_NEAR(*std::max_element(block.begin(), block.end()), 0.5f * 32767, 2);

    mixer.SetRenderedByOutput(false);
    mixer.Advance(0.5f);
    EXPECT_NEAR(mixer.Position(v), 1.75f, 1e-4f);
}

TEST(AudioMixerTest, VoiceEndsWithItsOwner) {
    AudioMixer mixer;
    auto owner = std::make_shared<gh::LifeToken>();
    gh::VoiceId owned = mixer.Play(Constant(1, 0.5f), {}, owner);
    gh::VoiceId free = mixer.Play(Constant(1, 0.5f), {});
    mixer.Advance(0.01f);
    EXPECT_TRUE(mixer.IsPlaying(owned));
    // Dropping the last reference from here ends the voice at the next Advance, so the mixer must
    // not keep the owner alive itself. A voice played without an owner goes on.
    owner.reset();
    mixer.Advance(0.01f);
    EXPECT_FALSE(mixer.IsPlaying(owned));
    EXPECT_TRUE(mixer.IsPlaying(free));
}

// ---------------------------------------------------------------------------------------------
// Output device

// Sets an environment variable for one scope.
class ScopedEnv {
  public:
    // The old value is copied, since setenv may invalidate the pointer from getenv. The name is
    // kept as a bare pointer and must outlive this object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    // Tells a variable that was unset from one that was set to an empty string.
    bool had_ = false;
};

TEST(AudioDeviceTest, WithoutASoundCardTheMixerRunsSilent) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    AudioMixer mixer;
    gh::AudioDevice device;
    gh::Status opened = device.Open(mixer);
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.reason().find("no sound output"), std::string::npos) << opened.reason();
    EXPECT_FALSE(device.isOpen());
    // After a failed Open the mixer must still be moved by Advance. Were it marked as rendered by
    // an output, its voices would stand still for good.
    EXPECT_FALSE(mixer.renderedByOutput());
    gh::VoiceId v = mixer.Play(Constant(1, 0.5f), {});
    mixer.Advance(0.25f);
    EXPECT_NEAR(mixer.Position(v), 0.25f, 1e-4f);
}

TEST(AudioDeviceTest, TheDevicesThreadRendersTheMixWithoutTheFrameLoop) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    // Declared before the device and so destroyed after it: the device's thread renders from this
    // mixer. The driver variable, declared first, is restored last.
    AudioMixer mixer;
    gh::AudioDevice device;
    gh::Status opened = device.Open(mixer);
    ASSERT_TRUE(opened) << opened.reason();
    EXPECT_TRUE(mixer.renderedByOutput());
    gh::VoiceId v = mixer.Play(Constant(10, 0.5f), {});
    // No Advance: the device asks for sound by its own clock, however late the frames are.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mixer.Position(v) == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(mixer.Position(v), 0.0f);
    device.Close();
    EXPECT_FALSE(mixer.renderedByOutput());
    const float stopped = mixer.Position(v);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Exact equality is right here: once Close has returned, nothing is left to move the voice.
    EXPECT_EQ(mixer.Position(v), stopped) << "a closed device renders nothing more";
}

TEST(ClipCacheTest, HandsOutSilentClipsWhileNotSynthesisingAndMakesThemLater) {
    gh::ClipCache cache;
    int made = 0;
    auto make = [&] {
        ++made;
        return *Constant(0.1f, 0.2f);
    };
    // An audience that does not hear makes the cache hand out named clips without samples and
    // without calling make.
    gh::ClipCache::Audience audience(cache, false);
    ClipPtr silent = cache.Get("swish", make);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(silent->name, "swish");
    EXPECT_TRUE(silent->samples.empty());
    AudioMixer mixer;
    EXPECT_EQ(mixer.Play(silent, {}), 0u) << "a silent clip plays no voice";

    audience.SetHears(true);
    // The silent clip must not stand in for the real one later: the same name is now synthesised,
    // and the next Get returns that very clip without another call to make.
    ClipPtr heard = cache.Get("swish", make);
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(heard->samples.empty());
    EXPECT_EQ(cache.Get("swish", make), heard);
    EXPECT_EQ(made, 1);
}

// Whether clips are synthesised is each engine's own setting: an engine made or gone beside one
// that is heard does not silence it, and an engine that nobody hears gets silent clips.
TEST(ClipCacheTest, EachEngineKeepsItsOwnWishForSound) {
    int made = 0;
    auto make = [&] {
        ++made;
        return *Constant(0.1f, 0.2f);
    };
    auto heard = [&](const std::string& name) {
        // Asks the cache shared by the whole process, so the names are special to this test, and
        // each question uses a new one so that no answer comes from a clip made before.
        return !gh::ClipCache::Shared().Get(name, make)->samples.empty();
    };
    gh::Engine headless;
    EXPECT_FALSE(headless.synthesisesSound());
    EXPECT_FALSE(heard("audience/first")) << "a headless engine alone gets silent clips";
    {
        gh::Engine listening;
        listening.SetSynthesisesSound(true);
        { gh::Engine another; }
        gh::Engine third;
        EXPECT_TRUE(heard("audience/second")) << "engines made and gone beside it leave it heard";
    }
    EXPECT_FALSE(heard("audience/third"))
        << "once the heard engine is gone, the headless one is silent again";
    // Of the three names just the second was synthesised, while the listening engine was alive.
    EXPECT_EQ(made, 1);
}

// ---------------------------------------------------------------------------------------------
// Clip cache

TEST(ClipCacheTest, MakesEachClipOnceAndSharesItAcrossThreads) {
    gh::ClipCache cache;
    // Atomic because make may run on any of the threads.
    std::atomic<int> made{0};
    auto make = [&] {
        ++made;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // long enough for the others to arrive
        return *Constant(0.1f, 0.2f);
    };
    // Sized before the threads start, so each thread writes its own element and the vector never
    // moves under them.
    std::vector<ClipPtr> got(8);
    std::vector<std::thread> threads;
    threads.reserve(got.size());
    for (auto& g : got)
        threads.emplace_back([&] { g = cache.Get("sfx/hit", make); });
    for (auto& t : threads)
        t.join();
    // Threads that ask for a name while it is being made must wait for that clip, not make their
    // own.
    EXPECT_EQ(made.load(), 1);
    for (auto& g : got)
        EXPECT_EQ(g, got[0]);
    EXPECT_EQ(got[0]->name, "sfx/hit");
    EXPECT_NE(cache.Get("sfx/slash", make), got[0]);
    EXPECT_EQ(made.load(), 2);
}

// ---------------------------------------------------------------------------------------------
// Sound player

class AudioPlayerTest : public ::testing::Test {
  protected:
    gh::Engine engine;
    gh::AudioPlayer* player = nullptr;
    gh::Object* object = nullptr;
    std::vector<std::string> logs;

    void SetUp() override {
        // The scene's builder fills in object and player, and they are ready once StartWith
        // returns. The scene owns both, so they must not be used after it or the object is gone.
        engine.scenes().Register("Test", [&](gh::Scene& s) {
            object = &s.CreateObject("Speaker");
            player = &object->AddComponent<gh::AudioPlayer>();
        });
        ASSERT_TRUE(engine.scenes().StartWith("Test"));
        // Keeps the text of log events alone, so tests can compare whole messages in the order
        // they came.
        engine.trace().AddListener([&](const gh::TraceEvent& e) {
            if (e.kind == "log") logs.push_back(e.FieldText("text"));
        });
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.RunFrame(kFrame);
    }
    // What the mixer outputs now (a short render; it moves the voices on by as much).
    float Level() {
        std::vector<float> out = Render(engine.audio(), 0.001f);
        return out.back();
    }
};

TEST_F(AudioPlayerTest, StopSetClipRewindAndPlayStartsTheNewClipFromTheStart) {
    // The levels differ so that the output itself shows which clip is sounding.
    auto first = Constant(1, 0.2f), second = Constant(1, 0.4f);
    player->SetClip(first);
    player->Play();
    // Thirty frames of a sixtieth of a second make 0.5 seconds.
    Frames(30);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->time(), 0.5f, 1e-3f);

    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0.0f);
    player->SetClip(second);
    player->SetTime(0);
    player->Play();
    EXPECT_EQ(player->clip(), second);
    EXPECT_EQ(player->time(), 0.0f);
    Frames(6);
    EXPECT_NEAR(player->time(), 0.1f, 1e-3f);
    EXPECT_EQ(engine.audio().playingCount(), 1u);
    EXPECT_NEAR(Level(), 0.4f, 1e-6f);
}

TEST_F(AudioPlayerTest, PositionIsSetWhileStoppedAndMovedWhilePlaying) {
    player->SetClip(Constant(1, 0.2f));
    player->SetTime(0.25f);
    EXPECT_EQ(player->time(), 0.25f);
    player->Play();
    Frames(6);
    // A position set while stopped is where Play begins: 0.25 plus six frames, 0.1 seconds, gives
    // 0.35.
    EXPECT_NEAR(player->time(), 0.35f, 1e-3f);
    player->SetTime(0.8f);
    EXPECT_NEAR(player->time(), 0.8f, 1e-3f);
    player->SetTime(5); // clamped to the clip: a voice that does not loop ends there
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0.0f);
    // Play again cuts the previous main voice and goes on from the position.
    player->Play();
    Frames(3);
    player->Play();
    EXPECT_EQ(engine.audio().playingCount(), 1u);
    // The second Play neither rewinds nor adds a voice: it goes on from the three frames, 0.05
    // seconds, already played.
    EXPECT_NEAR(player->time(), 0.05f, 1e-3f);
    // Changing to another clip stops and rewinds.
    player->SetClip(Constant(1, 0.3f));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0.0f);
}

TEST_F(AudioPlayerTest, OneShotDoesNotCutTheMainVoiceAndIsNotCutByIt) {
    auto music = Constant(2, 0.1f), click = Constant(0.5f, 0.5f);
    player->SetClip(music);
    player->SetLoop(true);
    player->Play();
    Frames(1);
    player->PlayOneShot(click, 0.7f);
    Frames(1);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(engine.audio().playingCount(), 2u);
    // The main voice gives 0.1 and the one-shot 0.7 * 0.5 = 0.35, together 0.45. Half the player's
    // volume then brings both down to 0.225.
    EXPECT_NEAR(Level(), 0.1f + 0.7f * 0.5f, 1e-6f);
    player->SetVolume(0.5f); // the player's volume scales its one-shots too
    Frames(1);
    EXPECT_NEAR(Level(), 0.5f * (0.1f + 0.7f * 0.5f), 1e-6f);
    player->Play();
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(engine.audio().playingCount(), 1u); // the click plays on
    // Half a second more runs out the click, which lasts 0.5 seconds.
    Frames(30);
    EXPECT_EQ(engine.audio().playingCount(), 0u);
}

TEST_F(AudioPlayerTest, ClipPlayedOnceEndsAfterItsLengthAndLoopedClipGoesOn) {
    player->SetClip(Constant(0.1f, 0.2f));
    player->Play();
    // Five frames are 0.083 seconds, short of the clip's 0.1, and the sixth reaches its end.
    Frames(5);
    EXPECT_TRUE(player->isPlaying());
    Frames(1);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->time(), 0.0f);

    player->SetLoop(true);
    player->Play();
    Frames(9);
    EXPECT_TRUE(player->isPlaying());
    // Nine frames are 0.15 seconds, so the looping clip stands 0.05 into its second round.
    EXPECT_NEAR(player->time(), 0.05f, 1e-3f);
}

TEST_F(AudioPlayerTest, SoundGoesOnWhileTheGameIsPaused) {
    // A time scale of 0 stops game time, so the voices have to be moved by the unscaled frame
    // time.
    engine.time().SetTimeScale(0);
    player->SetClip(Constant(1, 0.2f));
    player->Play();
    Frames(30);
    EXPECT_NEAR(player->time(), 0.5f, 1e-3f);
}

TEST_F(AudioPlayerTest, DeactivationSilencesThePlayerAndAnInactivePlayerDoesNotStart) {
    player->SetClip(Constant(1, 0.2f));
    player->Play();
    player->PlayOneShot(Constant(1, 0.2f));
    object->SetActive(false);
    // Deactivation ends the one-shot as well, unlike Stop, which cuts the main voice alone.
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(engine.audio().playingCount(), 0u);
    player->Play();
    EXPECT_FALSE(player->isPlaying());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "sound player Speaker: Play ignored, the player is inactive");
    object->SetActive(true);
    // The object is active again but the component is disabled, and that too must keep Play from
    // starting.
    player->SetEnabled(false);
    player->Play();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioPlayerTest, DestroyedPlayerFallsSilent) {
    player->SetClip(Constant(1, 0.2f));
    player->Play();
    player->PlayOneShot(Constant(1, 0.2f));
    object->Destroy();
    Frames(1);
    EXPECT_EQ(engine.audio().playingCount(), 0u);
    // Voices leave the count before their fade is over, so one more frame passes before the output
    // has to be exactly 0.
    Frames(1);
    EXPECT_EQ(Level(), 0.0f);
}

TEST_F(AudioPlayerTest, PlayingNothingIsLoggedAndIgnored) {
    player->Play();
    player->PlayOneShot(nullptr);
    player->SetTime(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(engine.audio().playingCount(), 0u);
    EXPECT_EQ(logs, (std::vector<std::string>{"sound player Speaker: Play without a clip",
                                              "sound player Speaker: PlayOneShot without a clip",
                                              "sound player Speaker: position is not a number, using 0"}));
}

} // namespace

TEST(Synth, AMelodyIsPlayedInTheTunesScale) {
    using gh::synth::Lead;
    using gh::synth::MelodyNote;
    // A long A (degree 0 over an A bass) against the same tune without its melody: the lead adds its
    // pitch class and nothing else as strongly, whatever the instrument.
    gh::synth::MusicParams plain;
    plain.rootNote = 33; // A1: the melody's degree 0 is A3
    plain.chords = {{0, true}};
    // The arpeggio is off and there is one chord, so the backing stays plain and the lead's gain
    // stands out.
    plain.arpeggio = false;
    const std::array<double, 12> without = gh::PitchProfile(gh::synth::MusicLoop(plain).samples, kRate);
    for (Lead lead : {Lead::Bell, Lead::Pluck, Lead::Reed, Lead::Brass}) {
        SCOPED_TRACE(static_cast<int>(lead));
        gh::synth::MusicParams sung = plain;
        sung.lead = lead;
        sung.melody = {{0, 1}, {7, 1}}; // A3 and A4, over and over
        const std::array<double, 12> with = gh::PitchProfile(gh::synth::MusicLoop(sung).samples, kRate);
        std::size_t grew = 0;
        // Finds the pitch class whose share grew most when the melody was added. Looking at the
        // gain takes out the bass, which already plays an A in both versions.
        for (std::size_t pc = 1; pc < 12; ++pc)
            if (with[pc] - without[pc] > with[grew] - without[grew]) grew = pc;
        // Classes count up from C = 0, so A is 9: note 33 gives 33 % 12 = 9.
        EXPECT_EQ(grew, 9u) << "the strongest gain is A's";
    }
}

TEST(ClipAnalysis, LevelsAndPitchesOfPlainTones) {
    struct Case {
        int midi;
        float amplitude;
    };
    for (const Case& c : std::vector<Case>{{69, 0.5f}, {60, 0.25f}, {55, 1.0f}}) {
        SCOPED_TRACE(c.midi);
        std::vector<float> tone(kRate);
        // Note 69 is 440 Hz and twelve notes make an octave: 60 gives 440 * 2^(-9/12), about 261.6
        // Hz.
        const double hz = 440.0 * std::exp2((c.midi - 69) / 12.0);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] =
                c.amplitude * static_cast<float>(std::sin(2 * 3.141592653589793 * hz * double(i) / kRate));
        const std::vector<double> levels = gh::WindowLevels(tone, kRate, 0.25);
        // One second cut into windows of 0.25 gives four levels. Each is an RMS, so amplitude 0.5
        // reads as about 0.354.
        ASSERT_EQ(levels.size(), 4u);
        for (double level : levels)
            EXPECT_NEAR(level, c.amplitude / std::sqrt(2.0), 0.01);
        const std::array<double, 12> profile = gh::PitchProfile(tone, kRate);
        // Nearly the whole profile has to fall on the tone's own class, which is 9 for note 69, 0
        // for 60 and 7 for 55.
        EXPECT_GT(profile[static_cast<std::size_t>(c.midi % 12)], 0.9);
        EXPECT_NEAR(gh::ProfileLikeness(profile, profile), 1.0, 1e-9);
    }
    std::array<double, 12> c{}, g{};
    c[0] = 1;
    g[7] = 1;
    // Two profiles with no class in common have a likeness of exactly 0, the other end of the
    // scale from a profile compared with itself.
    EXPECT_EQ(gh::ProfileLikeness(c, g), 0.0);
}
