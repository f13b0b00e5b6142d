/*
 * The store's words are taken before the strip is looked at, so they are used up even when no
 * strip is bound; empty words switch the strip off.
 */
#include "frontend/SettingsResetNotice.h"

#include "platform/engine/Engine.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/UI.h"

void SettingsResetNotice::OnStart() {
    std::string words = engine().settings().TakeResetNotice();
    if (!notice) return;
    if (words.empty()) {
        notice->SetEnabled(false);
        return;
    }
    if (message) message->SetText(std::move(words));
    notice->SetEnabled(true);
}

void SettingsResetNotice::Dismiss() {
    if (notice) notice->SetEnabled(false);
}
