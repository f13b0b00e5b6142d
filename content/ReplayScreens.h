// What a kept bout's replay adds to the screens: the "Watch replay" and "Share replay" buttons of a
// panel, and the banner drawn over every scene a replay plays.
//
//   ReplayButtons  - the two buttons on a panel, bound to a ReplayActions on it, and the line that
//                    says where a shared file went (on `noteParent`, which may be the panel)
//   ReplayRow      - their places on a centred panel: side by side at `y`, the line beneath
//   DecorateReplay - the banner over a scene the replay has loaded (the theatre calls it)
#pragma once

#include "platform/core/Scene.h"
#include "platform/ui/UI.h"

class ReplayActions;

struct ReplayButtonsLayout {
    gh::UILayout watch;
    gh::UILayout share;
    gh::UILayout note;
    float fontSize = 26;
};

ReplayActions& ReplayButtons(gh::Object& panel, gh::Object& noteParent, const ReplayButtonsLayout& layout);
ReplayButtonsLayout ReplayRow(float y);
void DecorateReplay(gh::Scene& scene);
