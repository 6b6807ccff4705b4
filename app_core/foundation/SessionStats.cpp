/*
 * Keeps two lazily created singletons in file-local pointers: one holds session, table-visit and
 * friend-request counters, the other guards the hand-over of the push token to the backend. The
 * duration getters subtract stored clock readings, so their results depend on the matching update
 * calls having run first. Both friend-request methods roll the window over before they touch the
 * counter. Nothing here takes a lock.
 */
#include "app_core/foundation/SessionStats.h"

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/FoundationRestCalls.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"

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

SessionStats::SessionStats() : m_sessionStart(Utils::getTimeInMillis()) {}

void SessionStats::sessionStarted() { m_sessionStart = Utils::getTimeInMillis(); }
int64_t SessionStats::getSessionDurationMs() const { return Utils::getTimeInMillis() - m_sessionStart; }
void SessionStats::updateOnUserEnteredToTable() { m_tableEntered = Utils::getTimeInMillis(); }
void SessionStats::updateOnUserExitedTheTable() { m_tableLeft = Utils::getTimeInMillis(); }

int64_t SessionStats::getLastInTableDurationMs() const {
    // Zero marks an entry or exit that has not been recorded, so there is no visit to measure yet.
    if (m_tableEntered == 0 || m_tableLeft == 0) return 0;
    return m_tableLeft - m_tableEntered;
}

void SessionStats::resetFriendRequestLimitIfNeeded() {
    const int64_t now = Utils::getTimeInSecs();
    // The comparison is strict: a window started at 1000 still counts at 2800 (1000 < 1000 fails)
    // and is replaced at 2801.
    if (m_friendRequestWindowStart < now - kFriendRequestWindowSecs) {
        m_friendRequestsSent = 0;
        m_friendRequestWindowStart = now;
    }
}

void SessionStats::incrementFriendReuestsSent() {
    // Rolling over first makes this request count in the new window instead of being wiped with
    // the old one.
    resetFriendRequestLimitIfNeeded();
    ++m_friendRequestsSent;
}

bool SessionStats::hasReachedFriendRequestLimit() {
    resetFriendRequestLimitIfNeeded();
    AppConfig* config = AppConfig::Ins();
    const int limit = config ? config->friendRequestLimit : 10;
    // The limit is the number of requests allowed in a window: with 10 sent, the 11th is refused.
    return m_friendRequestsSent >= limit;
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
    // Returning here leaves m_handled unset, so a call made before the user id is known does not
    // use up the one attempt.
    if (!user || user->getUserId() <= 0 || m_handled) return;
    const std::string token = PlatformUtilities::getFirebaseNotificationToken();
    FoundationRestCalls* rest = FoundationRestCalls::get();
    if (!token.empty() && rest) rest->sendNotificationTokenToServer(token);
    m_handled = true;
}
