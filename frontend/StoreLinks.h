// Where the front end's store links point.
//
//   DetailsLink         - the prefix of an app's page in the phone's app store
//   StoreWebHost        - the host of the store's web pages (the share text's link)
//   CarGame, Promo, War, Wild
//                       - the store pages of the publisher's other apps (cross-promotion)
//   OpenQuietly         - hands a link to the phone without bothering the player on failure
//
// The forms are checked when the game compiles.
#pragma once

#include <string>
#include <string_view>

namespace gh {
class Phone;
}

namespace StoreLinks {

inline constexpr std::string_view DetailsLink = "market://details?id=";
inline constexpr std::string_view StoreWebHost = "play.google.com";

inline constexpr std::string_view CarGame = "market://details?id=com.vornak.nightrally";
inline constexpr std::string_view Promo = "market://details?id=com.vornak.emberkeep";
inline constexpr std::string_view War = "market://details?id=com.vornak.ironlegion";
inline constexpr std::string_view Wild = "market://details?id=com.vornak.wildhunt";

/// Opens `url`. A link the phone cannot open leaves the screen as it is: the phone has already
/// logged why, and the player is not told.
void OpenQuietly(gh::Phone& phone, const std::string& url);

namespace form {
/// A store page of another app: the details prefix and a non-empty package id without spaces.
constexpr bool IsDetailsLink(std::string_view link) {
    if (!link.starts_with(DetailsLink) || link.size() == DetailsLink.size()) return false;
    return link.find(' ') == std::string_view::npos;
}
} // namespace form

static_assert(form::IsDetailsLink(CarGame) && form::IsDetailsLink(Promo) && form::IsDetailsLink(War) &&
              form::IsDetailsLink(Wild));
static_assert(CarGame != Promo && CarGame != War && CarGame != Wild && Promo != War && Promo != Wild &&
              War != Wild);
static_assert(!StoreWebHost.empty() && StoreWebHost.find('/') == std::string_view::npos);

} // namespace StoreLinks
