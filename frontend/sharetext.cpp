/*
 * Builds the subject and message once, at construction, then drives Android's Intent class through
 * the phone's Java bridge each time a share is asked for.
 */
#include "frontend/sharetext.h"

#include "frontend/StoreLinks.h"
#include "frontend/Trendids.h"
#include "platform/engine/Engine.h"
#include "platform/services/Phone.h"

sharetext::sharetext()
    : subject(Trendids::GAME_FULLNAME),
      body("PLAY THIS AWESOME GAME. GET IT ON THE PLAYSTORE AT LINK https://" +
           std::string(StoreLinks::StoreWebHost) +
           "/store/apps/details?id=" + std::string(Trendids::PACKAGE_NAME)) {}

void sharetext::shareText() {
    gh::Phone& phone = engine().phone();
    const gh::JavaClass intentClass = phone.FindClass("android.content.Intent");
    gh::JavaObject intent = intentClass.New();
    // The send action together with the text/plain type is what selects the apps offered: those
    // that declare they accept plain text.
    intent.Call("setAction", intentClass.GetStaticString("ACTION_SEND"));
    intent.Call("setType", "text/plain");
    intent.Call("putExtra", intentClass.GetStaticString("EXTRA_SUBJECT"), subject);
    intent.Call("putExtra", intentClass.GetStaticString("EXTRA_TEXT"), body);
    gh::JavaObject currentActivity = phone.CurrentActivity();
    currentActivity.Call("startActivity", intent);
}
