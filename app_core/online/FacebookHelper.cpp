#include "app_core/online/FacebookHelper.h"

#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/UserDetailManager.h"

FacebookHelper* FacebookHelper::getInstance() {
    static FacebookHelper* instance = new FacebookHelper();
    return instance;
}

void FacebookHelper::logout() {
    if (UserDetailManager::inst()) UserDetailManager::inst()->setGuestName();
    SignalManager::onFacebookLogout();
}
