// The advert identifiers the game is built with, and the placement names it shows.
//
//   GlueVideoGameId, RewardedVideoGameId   - VideoNetwork game ids (7 decimal digits, different)
//   KeyedSdkKey                            - KeyedNetwork SDK key (86 of A-Z a-z 0-9 - _)
//   InterstitialAdUnitId, BannerAdUnitId   - AdUnitNetwork ad unit ids (38 characters); the
//                                            interstitial's also serves as the application id
//   EmulatorTestDevice, TestDeviceId       - AdUnitNetwork test devices: the network's emulator
//                                            marker and one device (UUID text)
//   PlacementId                            - PlacementNetwork placement (15 digits _ 15 digits)
//   RewardedVideoPlacement, DefaultLocation
//
// The forms are checked when the game compiles.
#pragma once

#include <string_view>

#include "platform/services/Adverts.h"

namespace AdvertSettings {

inline constexpr std::string_view GlueVideoGameId = "4817263";
inline constexpr std::string_view RewardedVideoGameId = "3950718";
inline constexpr std::string_view KeyedSdkKey =
    "qr-SZK-i2LEAWFK0140wf6LBFr3cyMHw8UAiifBFkHI7XtO_ymSKf6vd1FaoBGlA0AEVKhkLKFo3Is_gQv4wpQ";
inline constexpr std::string_view InterstitialAdUnitId = "gh-unit-2103613334698827/1152938479028";
inline constexpr std::string_view BannerAdUnitId = "gh-unit-2103613334698827/6047219385106";
inline constexpr std::string_view EmulatorTestDevice = gh::AdUnitNetwork::kEmulatorTestDevice;
inline constexpr std::string_view TestDeviceId = "8692dde1-5771-5daf-0739-4c8fc54a4463";
inline constexpr std::string_view PlacementId = "944004188186395_752922411055161";
inline constexpr std::string_view RewardedVideoPlacement = "rewardedVideo";
inline constexpr std::string_view DefaultLocation = "Default";

namespace form {
constexpr bool Digit(char c) {
    return c >= '0' && c <= '9';
}
constexpr bool Upper(char c) {
    return c >= 'A' && c <= 'Z';
}
constexpr bool Hex(char c) {
    return Digit(c) || (c >= 'a' && c <= 'f');
}
constexpr bool KeyChar(char c) {
    return Digit(c) || Upper(c) || (c >= 'a' && c <= 'z') || c == '-' || c == '_';
}
constexpr bool All(std::string_view s, bool (*ok)(char)) {
    for (char c : s)
        if (!ok(c)) return false;
    return true;
}
/// Runs of characters passing `ok`, of the given lengths, joined by `sep`.
template <std::size_t N>
constexpr bool Groups(std::string_view s, char sep, const std::size_t (&lengths)[N], bool (*ok)(char)) {
    for (std::size_t i = 0; i < N; ++i) {
        if (s.size() < lengths[i] || !All(s.substr(0, lengths[i]), ok)) return false;
        s.remove_prefix(lengths[i]);
        if (i + 1 < N) {
            if (s.empty() || s[0] != sep) return false;
            s.remove_prefix(1);
        }
    }
    return s.empty();
}
} // namespace form

static_assert(GlueVideoGameId.size() == 7 && form::All(GlueVideoGameId, form::Digit));
static_assert(RewardedVideoGameId.size() == 7 && form::All(RewardedVideoGameId, form::Digit));
static_assert(GlueVideoGameId != RewardedVideoGameId);
static_assert(KeyedSdkKey.size() == 86 && form::All(KeyedSdkKey, form::KeyChar));
static_assert(InterstitialAdUnitId.size() == 38 && BannerAdUnitId.size() == 38);
static_assert(EmulatorTestDevice.size() == 9 && form::All(EmulatorTestDevice, form::Upper));
static_assert(form::Groups(TestDeviceId, '-', {8, 4, 4, 4, 12}, form::Hex));
static_assert(form::Groups(PlacementId, '_', {15, 15}, form::Digit));

} // namespace AdvertSettings
