// The synthesiser: every sound of the game is made from a few numbers when its scene loads; nothing
// recorded is shipped.
//
//   Swoosh    - a blade cutting the air: noise in a band that sweeps, under a swell
//   Impact    - a hit: a bright noise burst over a low thump that falls in pitch; struck metal rings on
//   Voice     - a short word-like cue: a buzz shaped by vowel formants, noise for the consonants
//   Click     - a UI click
//   Whoosh    - a travelling blast: a long, low swoosh over a fluttering rumble
//   MusicLoop - a few bars of bass, chords, arpeggio, drums and a melody that repeat without a seam
//   Sting     - a short musical phrase (a fanfare, a fall): notes one after another, the last held, over a
//               drum hit
//
// Every function is deterministic: the same parameters, seed included, give the same samples. The
// clip's loudest sample is scaled to `peak`. Values outside their documented range are clamped.
// Safe to call from any thread (scenes prepare their sounds on a background thread).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/Audio.h"

namespace gh::synth {

struct SwooshParams {
    /// 0.02..10 s.
    float seconds = 0.3f;
    /// The band's centre at the start and at the end (20..16000 Hz; the sweep is exponential).
    float fromHz = 500;
    float toHz = 2800;
    /// 0.3..20; a narrow band (high) whistles, a wide one hisses.
    float resonance = 2;
    /// Where the swell is loudest, as a fraction of the length (0.05..0.95).
    float peakAt = 0.3f;
    float peak = 0.9f;
    std::uint32_t seed = 1;
};
SoundClip Swoosh(const SwooshParams& p = {});

struct ImpactParams {
    /// 0.05..5 s.
    float seconds = 0.45f;
    /// The thump falls from `thumpFromHz` toward `thumpToHz` (20..2000 Hz).
    float thumpFromHz = 170;
    float thumpToHz = 52;
    /// Seconds for the thump to fall to a third of its level (0.005..2).
    float thumpDecay = 0.11f;
    /// Seconds for the noise burst to fall to a third (0.001..1) and its brightness (200..16000 Hz).
    float crackDecay = 0.028f;
    float crackHz = 3200;
    /// The burst's level beside the thump's (0..4).
    float crackLevel = 0.7f;
    float peak = 0.9f;
    std::uint32_t seed = 1;
    /// Metal struck: a ring of a few inharmonic partials from `ringHz` (0 for none; 100..12000 Hz) at
    /// `ringLevel` beside the thump (0..4), falling to a third in `ringDecay` seconds (0.01..2).
    float ringHz = 0;
    float ringLevel = 0;
    float ringDecay = 0.2f;
};
SoundClip Impact(const ImpactParams& p = {});

/// The sounds a cue is spelled with. Vowels as in: A father, AE cat, E bed, I see, IH win, O go,
/// U you, UH but; then glides, liquids, nasals, fricatives, stops (a closure, then a burst) and a pause.
// clang-format off
enum class Phoneme : std::uint8_t {
    A, AE, E, I, IH, O, U, UH,
    Y, W, L, R, M, N,
    F, S, SH, H, V, Z,
    P, T, K, B, D, G,
    Rest,
};
// clang-format on

struct VoiceParams {
    std::vector<Phoneme> phonemes;
    /// The pitch glides from `fromHz` to `toHz` over the cue (50..500 Hz): falling sounds final.
    float fromHz = 150;
    float toHz = 100;
    /// Speaking rate: 2 is twice as fast (0.25..4).
    float tempo = 1;
    /// Breath noise mixed into the buzz (0..1).
    float breath = 0.06f;
    float peak = 0.9f;
    std::uint32_t seed = 1;
};
/// A cue with no phonemes is a short silence; a value outside Phoneme counts as a pause.
SoundClip Voice(const VoiceParams& p);

struct ClickParams {
    /// 0.01..1 s.
    float seconds = 0.05f;
    /// 100..12000 Hz.
    float pitchHz = 1900;
    float peak = 0.8f;
    std::uint32_t seed = 1;
};
SoundClip Click(const ClickParams& p = {});

struct WhooshParams {
    /// 0.1..10 s.
    float seconds = 0.9f;
    /// The rushing band's sweep (20..16000 Hz).
    float fromHz = 220;
    float toHz = 1100;
    /// The rumble under it (20..500 Hz), its level beside the rush (0..4) and how fast it flutters (0..40
    /// Hz).
    float rumbleHz = 62;
    float rumbleLevel = 0.6f;
    float flutterHz = 11;
    float peak = 0.9f;
    std::uint32_t seed = 1;
};
SoundClip Whoosh(const WhooshParams& p = {});

/// One bar of a progression: the chord's root in semitones above the key's root, and its quality.
struct Chord {
    int semitones = 0;
    bool minor = true;
};

/// The instrument a tune's melody is played on.
enum class Lead : std::uint8_t {
    None,
    /// Struck glass: a sine bent by an inharmonic one (FM), ringing long.
    Bell,
    /// A plucked string (a noise burst in a tuned, damped delay line).
    Pluck,
    /// A reed organ: a square wave, dark, with a slow vibrato.
    Reed,
    /// Detuned saws whose filter opens with every note.
    Brass,
};

/// The drums under a tune, bar by bar.
enum class Groove : std::uint8_t {
    /// Kick on one and three, snare on two and four, hats on the eighths; the bass bounces in eighths.
    Driving,
    /// Kick on one, snare on three, hats on the beats: a wide, slow feel over held bass notes.
    HalfTime,
    /// Low and high drums on the eighths, accented, with a shaker; the bass walks root and fifth.
    Tribal,
    /// A kick on every beat, a snare roll into each bar, over a pedal of eighths.
    March,
};

/// A note of a melody: a degree of the tune's scale (0 is the key's root an octave and a half above
/// the bass, 7 an octave over it, negative below) held for `beats`; a rest sounds nothing.
struct MelodyNote {
    int degree = 0;
    float beats = 1;
    bool rest = false;

    constexpr MelodyNote(int degreeOfScale, float held) : degree(degreeOfScale), beats(held) {}
    static constexpr MelodyNote Rest(float held) {
        MelodyNote silence(0, held);
        silence.rest = true;
        return silence;
    }
};

struct MusicParams {
    /// 40..240 beats a minute, four beats a bar.
    float bpm = 96;
    /// MIDI note of the bass's root (24..60; 45 is A2).
    int rootNote = 45;
    /// One chord a bar; the loop is as many bars long (1..16; empty means the default).
    std::vector<Chord> chords = {{0, true}, {8, false}, {3, false}, {7, false}};
    float peak = 0.8f;
    std::uint32_t seed = 1;
    /// Played by `lead` from the loop's start, over again until the loop ends (notes of 0.0625..16
    /// beats; none without a lead).
    std::vector<MelodyNote> melody = {};
    Lead lead = Lead::None;
    /// The semitones above the root of the scale's seven degrees (natural minor unless told).
    std::array<int, 7> scale = {0, 2, 3, 5, 7, 8, 10};
    Groove groove = Groove::Driving;
    /// The sixteenths that run up and down each chord.
    bool arpeggio = true;
    /// The held chords' brightness (200..8000 Hz).
    float padHz = 1400;
    /// How late the off-beat eighths come, as a share of an eighth (0..0.4): a lilt.
    float swing = 0;
};
/// Its `loop` hint is set: the last sample leads into the first as any two neighbours do.
SoundClip MusicLoop(const MusicParams& p = {});

struct StingParams {
    /// MIDI notes, one after another; each keeps sounding under the ones after it (1..16 notes; empty
    /// means a single A4).
    std::vector<int> notes = {57, 64, 69};
    /// Seconds from one note to the next (0.02..2) and how long the last one rings (0.05..5).
    float step = 0.09f;
    float hold = 0.6f;
    /// The filter's brightness (200..16000 Hz): low is soft and dark, high is brassy.
    float brightHz = 3000;
    /// The drum hit under the first note, beside the notes (0..4; 0 for none).
    float drum = 0.8f;
    float peak = 0.85f;
    std::uint32_t seed = 1;
};
SoundClip Sting(const StingParams& p = {});

} // namespace gh::synth
