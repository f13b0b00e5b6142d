#include "content/GameSounds.h"

#include "platform/audio/Synth.h"

namespace sounds {

namespace {
using gh::synth::Phoneme;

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
gh::ClipPtr BattleMusic() {
    return Cached("battleMusic", [] {
        return gh::synth::MusicLoop({128, 40, {{0, true}, {5, true}, {3, false}, {7, false}}, 0.55f, 23});
    });
}

gh::ClipPtr MenuMusic() {
    return Cached("menuMusic", [] {
        return gh::synth::MusicLoop({84, 38, {{0, true}, {8, false}, {5, true}, {7, false}}, 0.5f, 24});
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

std::vector<gh::SceneManager::PrepareStep> BattlePreparation() {
    return {[] { BattleMusic(); }, [] { Slash(); },         [] { HeavySlash(); },  [] { Kick(); },
            [] { Special(); },     [] { Hurt(); },          [] { Block(); },       [] { Jump(); },
            [] { Fall(); },        [] { VoiceFight(); },    [] { VoiceYouWin(); }, [] { VoiceYouLose(); },
            [] { Click(); },       [] { Press(); },         [] { StingFight(); },  [] { StingWin(); },
            [] { StingLose(); },   [] { StingChampion(); }, [] { MenuMusic(); }};
}

} // namespace sounds
