// The share button: hands the phone a share intent with the game's name and a line that links
// to its store page.
#pragma once

#include <string>

#include "platform/core/Behaviour.h"

class sharetext : public gh::Behaviour {
  public:
    sharetext();

    /// Starts the share intent; the phone offers the share targets.
    void shareText();

  private:
    std::string subject;
    std::string body;
};
