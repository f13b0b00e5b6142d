/*
 * Each press shows one page and hides the one before. With three pages, presses one to three show
 * pages 0 to 2; the fourth finds 3 > 2, calls StartOk and hides the panel.
 */
#include "frontend/Tutorials.h"

void Tutorials::tutorialOk() {
    if (!tutorialPanel) return;
    gh::Object& panel = tutorialPanel->object();
    const int pages = static_cast<int>(panel.ChildCount());
    if (progress > pages - 1) {
        if (StartOk) StartOk();
        panel.SetActive(false);
        return;
    }
    panel.SetActive(true);
    panel.Child(static_cast<std::size_t>(progress))->SetActive(true);
    if (progress >= 1) panel.Child(static_cast<std::size_t>(progress - 1))->SetActive(false);
    ++progress;
}

bool Tutorials::IsShowing() const {
    return tutorialPanel && tutorialPanel->object().activeSelf();
}
