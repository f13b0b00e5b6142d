/*
 * OnStart looks up the scene's AdsScript once, and the menu hooks reuse that reference for their
 * calls.
 */
#include "frontend/MainMenuAds.h"

#include "adverts/AdsScript.h"
#include "platform/core/Scene.h"

void MainMenu::OnStart() {
    AdsObj = scene().FindObjectOfType<AdsScript>();
}

void MainMenu::play() {
    if (AdsObj) AdsObj->KeyedAd();
}

void MainMenu::restRT() {
    if (AdsObj) AdsObj->VideoWithAdUnit();
}

void MainMenu::Exit() {
    if (AdsObj) AdsObj->LocationAd();
}
