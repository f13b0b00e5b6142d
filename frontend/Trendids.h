// The game's store identifiers: its package on the app store, its full name, and the store's
// search for the publisher's other apps.
#pragma once

#include <string_view>

class Trendids {
  public:
    static constexpr std::string_view PACKAGE_NAME = "com.vornak.grimhollow";
    static constexpr std::string_view GAME_FULLNAME = "Grimhollow";
    static constexpr std::string_view MORE_APPS_URL = "market://search?q=pub: Vornak";
};
