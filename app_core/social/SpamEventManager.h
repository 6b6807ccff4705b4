#pragma once
// Counts the player's own repeated actions (early exits from online games, invitations) in
// sliding windows of whole seconds on the app's clock, so that callers can refuse an action that
// comes too often. Memory only, for the run of the app; engine thread only.
#include <cstdint>
#include <map>
#include <vector>

enum class ESpamEvent : int {
    EARLY_EXIT_FROM_ONLINE_GAME = 0,
    INVITE_TO_USER = 1,  // the value is the invited user's id
    INVITE_SENT = 2,
};

class SpamEventManager {
public:
    // How an event's value is compared with the value asked for; any other value counts every event.
    enum ECompareCriteria : int {
        ANY = 0,
        EQUAL = 1,
        LESS = 2,
        LESS_OR_EQUAL = 3,
        GREATER = 4,
        GREATER_OR_EQUAL = 5,
    };

    struct _EventTimeTuple {
        ESpamEvent event;
        int64_t timeSecs;
        int64_t value;
    };

    static SpamEventManager* getInstance();

    void onEvent(long userKey, ESpamEvent event);
    void onEvent(long userKey, ESpamEvent event, long value);
    // Events of that kind recorded less than `seconds` ago.
    int getNumEventsInLastSeconds(long userKey, ESpamEvent event, long seconds) const;
    int getNumEventsInLastSeconds(long userKey, ESpamEvent event, long seconds, long value,
                                  ECompareCriteria criteria) const;

    // Forgets every event; for tests.
    void resetForTests() { m_events.clear(); }

private:
    SpamEventManager() = default;
    std::map<int64_t, std::map<ESpamEvent, std::vector<_EventTimeTuple>>> m_events;
};

// Whether a stands to b as the criteria says (a in the role of the event's value).
bool numberFollowsCritaria(long a, long b, SpamEventManager::ECompareCriteria criteria);
