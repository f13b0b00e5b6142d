#include "frontend/StoreLinks.h"

#include "platform/services/Phone.h"

namespace StoreLinks {

void OpenQuietly(gh::Phone& phone, const std::string& url) {
    // A refusal is already in the log with the phone's reason; the player is not told and the
    // screen stays as it is, so there is nothing more to do with the result.
    static_cast<void>(phone.OpenLink(url));
}

} // namespace StoreLinks
