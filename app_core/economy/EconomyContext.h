#pragma once
// What the economy reads of the app around it: the server time estimate (the clock of every reward)
// and the local user's backend id.
#include <cstdint>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/UserDetailManager.h"

namespace economy {

// Epoch milliseconds; -1 while no server time has been received.
inline int64_t serverTimeMs() {
    const AppConfig* config = AppConfig::Ins();
    return config ? config->getCurrentServerTimeMs() : -1;
}

// -1 while the backend has not given one.
inline int64_t localUserId() {
    UserDetailManager* user = UserDetailManager::inst();
    return user ? user->getUserId() : -1;
}

}  // namespace economy
