#include "app_core/foundation/SessionStats.h"

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/ServerRestAPI.h"

namespace {
SessionStats* g_stats = nullptr;
NotificationTokenManager* g_tokens = nullptr;
}  // namespace

SessionStats* SessionStats::getInstance() {
  if (!g_stats) g_stats = new SessionStats();
  return g_stats;
}

void SessionStats::resetForTests() {
  delete g_stats;
  g_stats = nullptr;
}

SessionStats::SessionStats() : _sessionStart(Utils::getTimeInMillis()) {}

void SessionStats::sessionStarted() { _sessionStart = Utils::getTimeInMillis(); }
int64_t SessionStats::getSessionDurationMs() const { return Utils::getTimeInMillis() - _sessionStart; }
void SessionStats::updateOnUserEnteredToTable() { _tableEntered = Utils::getTimeInMillis(); }
void SessionStats::updateOnUserExitedTheTable() { _tableLeft = Utils::getTimeInMillis(); }

int64_t SessionStats::getLastInTableDurationMs() const {
  if (_tableEntered == 0 || _tableLeft == 0) return 0;
  return _tableLeft - _tableEntered;
}

void SessionStats::resetFriendRequestLimitIfNeeded() {
  const int64_t now = Utils::getTimeInSecs();
  if (_friendRequestWindowStart < now - kFriendRequestWindowSecs) {
    _friendRequestsSent = 0;
    _friendRequestWindowStart = now;
  }
}

void SessionStats::incrementFriendReuestsSent() {
  resetFriendRequestLimitIfNeeded();
  ++_friendRequestsSent;
}

bool SessionStats::hasReachedFriendRequestLimit() {
  resetFriendRequestLimitIfNeeded();
  AppConfig* config = AppConfig::Ins();
  const int limit = config ? config->friendRequestLimit : 10;
  // The limit is the number of requests allowed in a window: with 10 sent, the 11th is refused.
  return _friendRequestsSent >= limit;
}

NotificationTokenManager* NotificationTokenManager::getInstance() {
  if (!g_tokens) g_tokens = new NotificationTokenManager();
  return g_tokens;
}

void NotificationTokenManager::resetForTests() {
  delete g_tokens;
  g_tokens = nullptr;
}

void NotificationTokenManager::checkAndSendToken() {
  UserDetailManager* user = UserDetailManager::inst();
  if (!user || user->getUserId() <= 0 || _handled) return;
  const std::string token = PlatformUtilities::getFirebaseNotificationToken();
  if (!token.empty()) ServerRestAPI::getInstance()->sendNotificationTokenToServer(token);
  _handled = true;
}
