// GCC reports a false positive -Wmaybe-uninitialized inside Boost.Signals2 slot groups when connecting.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "app_core/foundation/UserDetailManager.h"

#include <cstdlib>

#include "app_core/foundation/FoundationRestCalls.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/IFacebookHelper.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/SignalManager.h"

namespace {
// Owned by this file: initSharedInstance and destroyForTests delete it, so callers of inst() must
// not.
UserDetailManager* g_user = nullptr;
GameUserPreferences* prefs() { return GameSpecificUserPreferences::getInstance(); }
}  // namespace

// The old instance goes first, so its scoped connections are gone before the new one connects and
// a signal is not answered twice. Pointers obtained earlier from inst() dangle after this call.
void UserDetailManager::initSharedInstance(IFacebookHelper* facebook) {
    delete g_user;
    g_user = new UserDetailManager(facebook);
}

UserDetailManager* UserDetailManager::inst() { return g_user; }

// The result is also -1 when an instance exists but no id is stored, because getUserId has the
// same default.
long UserDetailManager::currentUserId() { return g_user ? g_user->getUserId() : -1; }

void UserDetailManager::destroyForTests() {
    delete g_user;
    g_user = nullptr;
}

UserDetailManager::UserDetailManager(IFacebookHelper* facebook) : m_facebook(facebook) {
    // The captured this stays valid because the scoped connections in m_connections disconnect
    // when the object is destroyed.
    auto update = [this] { createOrUpdateUserInfoOnRestServer(); };
    // One connection per signal: a name change is sent to the backend once.
    m_connections.emplace_back(SignalManager::onNameChanged.connect(update));
    m_connections.emplace_back(SignalManager::onFacebookLogin.connect(update));
    m_connections.emplace_back(SignalManager::onFacebookLogout.connect(update));
    // The empty slot keeps this signal from starting another request.
    m_connections.emplace_back(SignalManager::onUserInfoUpdateOnRestServer.connect([] {}));
    m_connections.emplace_back(SignalManager::onProfilePicChanged.connect(update));
}

long UserDetailManager::getUserId() { return prefs()->getInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, -1); }

std::string UserDetailManager::getName() {
    return prefs()->getStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, "");
}

// The name is stored before the signal is raised because the slot connected in the constructor
// reads it back from the preferences.
void UserDetailManager::setNameInPreferences(const std::string& name) {
    prefs()->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, name);
    SignalManager::onNameChanged();
}

void UserDetailManager::setUserIdInPreferences(long userId) {
    prefs()->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, userId);
}

void UserDetailManager::setGuestName() {
    // An earlier guest name is reused. A new one is "Guest" plus a number from 0 to 9999 without
    // leading zeros, such as "Guest7".
    std::string guest = prefs()->getStringForKey(GameUserPreferencesKeys::KEY_PREVIOUS_GUEST_USER_NAME, "");
    if (guest.empty()) {
        guest = "Guest" + std::to_string(std::rand() % 10000);
        prefs()->setStringForKey(GameUserPreferencesKeys::KEY_PREVIOUS_GUEST_USER_NAME, guest);
    }
    prefs()->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, guest);
    SignalManager::onNameChanged();
}

// Fills in only what is missing, but sends the user info on each call.
void UserDetailManager::createNewUserOnGameStartIfNeeded() {
    if (getName().empty()) setGuestName();
    if (prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1) == -1)
        prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, kDefaultProfilePicId);
    createOrUpdateUserInfoOnRestServer();
}

void UserDetailManager::createOrUpdateUserInfoOnRestServer() {
    // Read at the time of the call, so the same slot serves login and logout.
    const std::string facebookId = m_facebook ? m_facebook->getUserId() : std::string();
    const std::string name = prefs()->getStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, kDefaultDisplayName);
    const long userId = getUserId();
    const std::string deviceId = PlatformUtilities::getDeviceId1();
    const int picture = prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, kDefaultProfilePicId);
    // Without a REST instance the update is dropped; nothing here queues or repeats it.
    if (FoundationRestCalls* rest = FoundationRestCalls::get())
        rest->createOrUpdateUser(userId, deviceId, "", "", facebookId, name, picture);
}
