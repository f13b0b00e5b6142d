/*
 * Both ways past the screen end in HandOver: OnCreate goes there at once on a stored yes, while
 * AcceptPolicy first writes the 1 that IsYes accepts.
 */
#include "frontend/PrivacyPolicy.h"

#include "common/SettingsKeys.h"
#include "platform/engine/Engine.h"
#include "platform/services/SettingsStore.h"

void PrivacyPolicy::OnCreate() {
    if (SettingsKeys::IsYes(engine().settings().ReadInt(SettingsKeys::PrivacyPolicy))) HandOver();
}

void PrivacyPolicy::AcceptPolicy() {
    engine().settings().WriteInt(SettingsKeys::PrivacyPolicy, 1);
    HandOver();
}

void PrivacyPolicy::Exit() {
    engine().phone().Quit();
}

void PrivacyPolicy::HandOver() {
    if (LoadingCanvas) LoadingCanvas->SetActive(true);
    object().SetActive(false);
}
