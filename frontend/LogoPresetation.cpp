/*
 * OnCreate chooses between the loading bar and an immediate reveal, by a flag that lasts as long
 * as the process. On the first pass OnUpdate fills the bar and, once it is full, books
 * StartMainCanvas, which shows the menu and hides this object.
 */
#include "frontend/LogoPresetation.h"

#include "common/SettingsKeys.h"
#include "platform/core/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UI.h"

bool LogoPresetation::firstLaunch = true;

void LogoPresetation::OnCreate() {
    gh::SettingsStore& store = engine().settings();
    // Written only when the key is absent, so a name already stored is kept.
    if (!store.Has(SettingsKeys::PlayerName)) store.WriteString(SettingsKeys::PlayerName, "Tiger");
    if (!store.Has(SettingsKeys::NameAdded)) store.WriteInt(SettingsKeys::NameAdded, 0);

    if (!firstLaunch) {
        if (mainCanvas) mainCanvas->SetActive(true);
        if (ExitCanvas) ExitCanvas->SetActive(true);
        object().SetActive(false);
        return;
    }
    firstLaunch = false;
    if (mainCanvas) mainCanvas->SetActive(false);
    if (ExitCanvas) ExitCanvas->SetActive(false);
    execution = true;
}

gh::FillImage* LogoPresetation::Bar() const {
    return loadingBarFiller ? loadingBarFiller->GetComponent<gh::FillImage>() : nullptr;
}

void LogoPresetation::OnStart() {
    if (gh::FillImage* bar = Bar()) bar->SetFillAmount(0);
}

void LogoPresetation::OnUpdate() {
    gh::FillImage* bar = Bar();
    if (!execution || !bar) return;
    // At the default Speed of 0.2 the bar takes 5 game seconds to fill, and loadSceneAfter adds 4
    // more before the menu shows.
    bar->SetFillAmount(bar->fillAmount() + Speed * time().deltaTime());
    // Every frame with a full bar books another reveal; they all do the same, and the first one
    // hides this screen, which ends these frames.
    if (bar->fillAmount() == 1) {
        if (loadobj) loadobj->SetActive(false);
        Invoke("StartMainCanvas", loadSceneAfter, [this] { StartMainCanvas(); });
    }
}

void LogoPresetation::StartMainCanvas() {
    if (ExitCanvas) ExitCanvas->SetActive(true);
    if (mainCanvas) mainCanvas->SetActive(true);
    object().SetActive(false);
}
