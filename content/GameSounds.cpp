#include "content/GameSounds.h"

#include <string>

#include "common/Stages.h"
#include "platform/audio/Synth.h"

namespace sounds {

namespace {
using gh::synth::Phoneme;

// The name is the whole identity of a clip: two sounds under one name would share whichever was
// made first, and the second maker would not run.
gh::ClipPtr Cached(const char* name, const gh::ClipCache::Maker& make) {
    return gh::ClipCache::Shared().Get(name, make);
}
} // namespace

gh::ClipPtr Slash() {
    return Cached("slash", [] { return gh::synth::Swoosh({0.28f, 600, 3400, 2.5f, 0.35f, 0.8f, 11}); });
}
gh::ClipPtr HeavySlash() {
    return Cached("heavySlash", [] { return gh::synth::Swoosh({0.42f, 300, 2200, 1.6f, 0.4f, 0.9f, 12}); });
}
gh::ClipPtr Kick() {
    return Cached("kick", [] { return gh::synth::Swoosh({0.22f, 250, 1200, 1.2f, 0.3f, 0.75f, 13}); });
}
gh::ClipPtr Special() {
    return Cached("special", [] { return gh::synth::Whoosh({1.0f, 180, 1400, 55, 0.8f, 14, 0.85f, 14}); });
}
gh::ClipPtr Hurt() {
    return Cached("hurt", [] {
        return gh::synth::Impact({0.4f, 190, 55, 0.1f, 0.03f, 3400, 0.8f, 0.9f, 15});
    });
}
// The guard is struck metal: it rings on where a blow that lands thuds.
gh::ClipPtr Block() {
    return Cached("block", [] {
        return gh::synth::Impact({.seconds = 0.45f,
                                  .thumpFromHz = 420,
                                  .thumpToHz = 240,
                                  .thumpDecay = 0.04f,
                                  .crackDecay = 0.02f,
                                  .crackHz = 6500,
                                  .crackLevel = 1.0f,
                                  .peak = 0.8f,
                                  .seed = 16,
                                  .ringHz = 1850,
                                  .ringLevel = 0.9f,
                                  .ringDecay = 0.16f});
    });
}
gh::ClipPtr Jump() {
    return Cached("jump", [] { return gh::synth::Swoosh({0.3f, 200, 900, 1, 0.2f, 0.5f, 17}); });
}
gh::ClipPtr Fall() {
    return Cached("fall", [] {
        return gh::synth::Impact({0.8f, 120, 38, 0.3f, 0.05f, 1800, 0.5f, 0.9f, 18});
    });
}
gh::ClipPtr Click() {
    return Cached("click", [] { return gh::synth::Click({0.05f, 1900, 0.7f, 19}); });
}
gh::ClipPtr VoiceFight() {
    return Cached("voiceFight", [] {
        return gh::synth::Voice(
            {{Phoneme::F, Phoneme::A, Phoneme::I, Phoneme::T}, 190, 120, 0.9f, 0.08f, 0.9f, 20});
    });
}
gh::ClipPtr VoiceYouWin() {
    return Cached("voiceYouWin", [] {
        return gh::synth::Voice({{Phoneme::Y, Phoneme::U, Phoneme::Rest, Phoneme::W, Phoneme::IH, Phoneme::N},
                                 170,
                                 130,
                                 0.9f,
                                 0.06f,
                                 0.9f,
                                 21});
    });
}
gh::ClipPtr VoiceYouLose() {
    return Cached("voiceYouLose", [] {
        return gh::synth::Voice({{Phoneme::Y, Phoneme::U, Phoneme::Rest, Phoneme::L, Phoneme::U, Phoneme::Z},
                                 150,
                                 85,
                                 0.8f,
                                 0.06f,
                                 0.9f,
                                 22});
    });
}
namespace {
using gh::synth::Chord;
using gh::synth::Groove;
using gh::synth::Lead;
using gh::synth::MelodyNote;
using gh::synth::MusicParams;

// Each arena's fight music, in the order of kStages, composed to its look:
// - Frostpeak's ice: D minor at a slow half-time, glass bells high over bright, still chords and a
//   cold arpeggio.
// - Emberpit's fire: E Phrygian dominant (the flat second against a major third), fast, a march of
//   kicks and brass that climbs and falls back.
// - Mossgate's forest: G Dorian with a lilt, a plucked string over hand drums and a walking bass,
//   no arpeggio: warm and open.
// - Duskhall's dusk: C harmonic minor, a reed organ in long notes over the driving kit, a
//   cadence on the major fifth back into the tonic.
MusicParams ArenaTune(int stage) {
    MusicParams tune;
    switch (stage) {
    case 0:
        tune.bpm = 96;
        tune.rootNote = 38;
        tune.chords = {{0, true}, {8, false}, {3, false}, {10, false}};
        tune.peak = 0.55f;
        tune.seed = 31;
        tune.melody = {{4, 1},    {2, 0.5f}, {1, 0.5f}, {0, 2}, {2, 1}, {4, 1}, {5, 2},
                       {7, 1.5f}, {6, 0.5f}, {4, 1},    {2, 1}, {1, 1}, {0, 2}, MelodyNote::Rest(1)};
        tune.lead = Lead::Bell;
        tune.groove = Groove::HalfTime;
        tune.padHz = 2600;
        break;
    case 1:
        tune.bpm = 148;
        tune.rootNote = 40;
        tune.chords = {{0, false}, {1, false}, {10, true}, {1, false}};
        tune.peak = 0.55f;
        tune.seed = 32;
        tune.melody = {{0, 0.5f}, {1, 0.5f}, {2, 0.5f}, {3, 0.5f}, {2, 1},    {1, 0.5f}, {0, 0.5f}, {1, 0.5f},
                       {2, 0.5f}, {3, 0.5f}, {4, 0.5f}, {5, 1},    {4, 0.5f}, {3, 0.5f}, {6, 0.5f}, {5, 0.5f},
                       {4, 0.5f}, {3, 0.5f}, {4, 2},    {1, 1},    {0, 0.5f}, {1, 0.5f}, {0, 2}};
        tune.lead = Lead::Brass;
        tune.scale = {0, 1, 4, 5, 7, 8, 10};
        tune.groove = Groove::March;
        tune.arpeggio = false;
        tune.padHz = 1000;
        break;
    case 2:
        tune.bpm = 108;
        tune.rootNote = 43;
        tune.chords = {{0, true}, {10, false}, {5, false}, {0, true}};
        tune.peak = 0.55f;
        tune.seed = 33;
        tune.melody = {{0, 0.5f}, {2, 0.5f}, {4, 1},    {3, 0.5f},          {2, 0.5f}, {0, 1},
                       {6, 0.5f}, {4, 0.5f}, {6, 0.5f}, {7, 0.5f},          {6, 1},    {4, 1},
                       {5, 0.5f}, {4, 0.5f}, {3, 1},    {2, 0.5f},          {3, 0.5f}, {4, 1},
                       {2, 0.5f}, {1, 0.5f}, {0, 2},    MelodyNote::Rest(1)};
        tune.lead = Lead::Pluck;
        tune.scale = {0, 2, 3, 5, 7, 9, 10};
        tune.groove = Groove::Tribal;
        tune.arpeggio = false;
        tune.padHz = 1200;
        tune.swing = 0.25f;
        break;
    default:
        tune.bpm = 120;
        tune.rootNote = 36;
        tune.chords = {{0, true}, {8, false}, {5, true}, {7, false}};
        tune.peak = 0.55f;
        tune.seed = 34;
        tune.melody = {
            {7, 1}, {6, 0.5f}, {7, 0.5f}, {4, 2}, {5, 1}, {4, 0.5f}, {3, 0.5f}, {2, 2},
            {3, 1}, {2, 0.5f}, {3, 0.5f}, {5, 1}, {3, 1}, {6, 2},    {4, 1},    MelodyNote::Rest(1)};
        tune.lead = Lead::Reed;
        tune.scale = {0, 2, 3, 5, 7, 8, 11};
        tune.groove = Groove::Driving;
        tune.padHz = 1600;
        break;
    }
    return tune;
}
} // namespace

gh::ClipPtr BattleMusic(int stage) {
    if (!IsStage(stage)) stage = 0;
    const std::string name = std::string("battleMusic") + kStages[static_cast<std::size_t>(stage)].name;
    return gh::ClipCache::Shared().Get(name, [stage] { return gh::synth::MusicLoop(ArenaTune(stage)); });
}

gh::ClipPtr MenuMusic() {
    return Cached("menuMusic", [] {
        MusicParams tune;
        tune.bpm = 84;
        tune.rootNote = 38;
        tune.chords = {{0, true}, {8, false}, {5, true}, {7, false}};
        tune.peak = 0.5f;
        tune.seed = 24;
        return gh::synth::MusicLoop(tune);
    });
}
gh::ClipPtr Press() {
    return Cached("press", [] { return gh::synth::Click({0.07f, 1300, 0.6f, 25}); });
}
// Rising to the fifth for the call to arms, up to the octave for a win, falling for a loss; the
// champion's fanfare climbs a major arpeggio and rings.
gh::ClipPtr StingFight() {
    return Cached("stingFight", [] {
        return gh::synth::Sting({{50, 57, 62}, 0.07f, 0.5f, 2600, 1.2f, 0.8f, 26});
    });
}
gh::ClipPtr StingWin() {
    return Cached("stingWin", [] {
        return gh::synth::Sting({{57, 61, 64, 69}, 0.09f, 0.9f, 3400, 0.8f, 0.8f, 27});
    });
}
gh::ClipPtr StingLose() {
    return Cached("stingLose", [] {
        return gh::synth::Sting({{57, 53, 50, 45}, 0.16f, 1.0f, 900, 0.9f, 0.8f, 28});
    });
}
gh::ClipPtr StingChampion() {
    return Cached("stingChampion", [] {
        return gh::synth::Sting({{48, 55, 60, 64, 67, 72}, 0.11f, 1.8f, 4200, 1.0f, 0.85f, 29});
    });
}

std::vector<gh::SceneManager::PrepareStep> FrontEndPreparation() {
    return {[] { MenuMusic(); }, [] { Press(); }, [] { Click(); }};
}

std::vector<gh::SceneManager::PrepareStep> FightEffectsPreparation() {
    return {[] { Slash(); },         [] { HeavySlash(); },  [] { Kick(); },         [] { Special(); },
            [] { Hurt(); },          [] { Block(); },       [] { Jump(); },         [] { Fall(); },
            [] { VoiceFight(); },    [] { VoiceYouWin(); }, [] { VoiceYouLose(); }, [] { Click(); },
            [] { Press(); },         [] { StingFight(); },  [] { StingWin(); },     [] { StingLose(); },
            [] { StingChampion(); }, [] { MenuMusic(); }};
}

std::vector<gh::SceneManager::PrepareStep> BattlePreparation() {
    std::vector<gh::SceneManager::PrepareStep> steps = FightEffectsPreparation();
    // A run's stages follow one another in the one scene: every arena's tune is made before it.
    for (int stage = 0; stage < kStageCount; ++stage)
        steps.push_back([stage] { BattleMusic(stage); });
    return steps;
}

} // namespace sounds
