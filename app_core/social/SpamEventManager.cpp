/*
 * Keeps one growing list per user key and event kind and answers questions by walking that list
 * back from its newest entry. checkInvite only reads the lists; registerInviteEvent is what writes
 * them, so an invitation counts against the limits only once a caller has registered it.
 */
#include "app_core/social/SpamEventManager.h"

#include "app_core/foundation/Utils.h"

// ANY has no case of its own and falls to the default, where b is ignored.
bool numberFollowsCritaria(long a, long b, SpamEventManager::ECompareCriteria criteria) {
    switch (criteria) {
        case SpamEventManager::EQUAL:
            return a == b;
        case SpamEventManager::LESS:
            return a < b;
        case SpamEventManager::LESS_OR_EQUAL:
            return a <= b;
        case SpamEventManager::GREATER:
            return a > b;
        case SpamEventManager::GREATER_OR_EQUAL:
            return a >= b;
        default:
            return true;
    }
}

SpamEventManager* SpamEventManager::getInstance() {
    static SpamEventManager* instance = new SpamEventManager();
    return instance;
}

void SpamEventManager::onEvent(long userKey, ESpamEvent event, long value) {
    m_events[userKey][event].push_back({event, Utils::getTimeInSecs(), value});
}

int SpamEventManager::getNumEventsInLastSeconds(long userKey, ESpamEvent event, long seconds) const {
    return getNumEventsInLastSeconds(userKey, event, seconds, 0, ANY);
}

int SpamEventManager::getNumEventsInLastSeconds(long userKey, ESpamEvent event, long seconds, long value,
                                                ECompareCriteria criteria) const {
    auto user = m_events.find(userKey);
    if (user == m_events.end()) return 0;
    auto kind = user->second.find(event);
    if (kind == user->second.end()) return 0;
    // With the clock at 1000 and seconds at 60 the start is 940: an entry at 941 counts, one at
    // 940 does not.
    const int64_t windowStart = Utils::getTimeInSecs() - seconds;
    int count = 0;
    // Newest first; the first entry outside the window ends the walk.
    for (auto it = kind->second.rbegin(); it != kind->second.rend(); ++it) {
        // Stopping here relies on the list being in time order, which appending in onEvent gives
        // while the clock does not step back.
        if (it->timeSecs <= windowStart) break;
        if (numberFollowsCritaria(static_cast<long>(it->value), value, criteria)) ++count;
    }
    return count;
}

SpamEventManager::EInviteCheck SpamEventManager::checkInvite(long userId) const {
    // The limit per user is tested first, so its answer wins when both limits are reached.
    if (getNumEventsInLastSeconds(kPlayerKey, INVITED_USER, kInviteWindowSecs, userId, EQUAL) >= kMaxInvitesOfOneUser)
        return EInviteCheck::ALREADY_INVITED;
    if (getNumEventsInLastSeconds(kPlayerKey, SENT_INVITE, kInviteWindowSecs) >= kMaxInvites)
        return EInviteCheck::TOO_MANY_INVITES;
    return EInviteCheck::ALLOWED;
}

void SpamEventManager::registerInviteEvent(long userId) {
    onEvent(kPlayerKey, INVITED_USER, userId);
    onEvent(kPlayerKey, SENT_INVITE);
}
