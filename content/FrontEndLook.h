// The look shared by the front-end screens, in 1280x720 reference pixels.
//
//   FullScreenBackdrop                 - a canvas's background image, top-down gradient
//   FullScreenVeil                     - a flat dim over the whole screen that the hollow shows through
//   LoadingBar                         - a framed bar whose fill image is named `fillerName`
//   BuildHollow                        - the 3D hollow behind the menus: a ring of standing stones on worn
//                                        ground, hills and a ruined keep beyond, the moon, drifting mist
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/ui/UI.h"

class RunSummary;
class ScreenMusic;
namespace gh {
class AudioPlayer;
}

namespace frontlook {

/// A full-screen image on `canvasObject` itself, blocking pointers to the screens beneath.
gh::Image& FullScreenBackdrop(gh::Object& canvasObject, gh::Color color);
/// A flat veil (ui::colors::Veil) over the whole screen on `canvasObject` itself, blocking pointers as a
/// backdrop does. Flat and dark, it is drawn into the colours of the world beneath it rather than blended
/// over the whole screen, which would cost a phone-class GPU a frame's worth of pixels.
gh::Image& FullScreenVeil(gh::Object& canvasObject);
/// A framed horizontal bar at `layout`; its filler child (named `fillerName`) starts at `initial`.
gh::FillImage& LoadingBar(gh::Object& parent, const std::string& fillerName, const gh::UILayout& layout,
                          float initial);
/// The rows of a run's summary (fighter, stages cleared and skipped, bouts won and lost), captions
/// at the left and figures at the right of `card`, from `top` down, bound to `summary`'s labels.
void RunSummaryRows(gh::Object& card, RunSummary& summary, float top);
/// The front end's music, on a root object of its own that carries the tune on from screen to screen;
/// it stops for good once `givesWayTo` (if any) plays.
ScreenMusic& AddScreenMusic(gh::Scene& scene, gh::AudioPlayer* givesWayTo = nullptr);
/// The hollow as a root object named `name`: its light and sky, its painted ground, a ring of standing
/// stones with a gate, skylines of hills, a ruined keep and crags, the moon, and mist and motes drifting
/// over the ring.
gh::Object& BuildHollow(gh::Scene& scene, const std::string& name);
/// A camera root object at `position` looking along `yawDeg`/`pitchDeg` (degrees).
gh::Object& MakeCamera(gh::Scene& scene, const std::string& name, gh::Vec3 position, float pitchDeg,
                       float yawDeg, float fieldOfView);

} // namespace frontlook
