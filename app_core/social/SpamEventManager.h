#pragma once
// Counts the player's own repeated actions in sliding windows of whole seconds on the app's clock,
// so that callers can refuse an action that comes too often: inviting the same player again,
// sending too many invitations, or leaving online games early again and again. In memory only;
// every event is kept for the run. One instance, created on first use; engine thread only.
#include <cstdint>
#include <map>
#include <vector>

// The kind of a counted action, with the value recorded beside it.
enum ESpamEvent : int32_t {
    // The player left an online game early (value 0).
    LEFT_GAME_EARLY = 0,
    // The player invited one particular user (value: that user's id).
    INVITED_USER = 1,
    // The player sent an invitation to anybody (value 0).
    SENT_INVITE = 2,
};

class SpamEventManager {
public:
    // How an entry's value is compared with the value asked for; any other value counts every entry.
    enum ECompareCriteria : int32_t {
        ANY = 0,
        EQUAL = 1,
        LESS = 2,
        LESS_OR_EQUAL = 3,
        GREATER = 4,
        GREATER_OR_EQUAL = 5,
    };

    // What the invitation limits say about inviting a user now.
    enum class EInviteCheck : int32_t {
        ALLOWED = 0,
        // 2 or more invitations of this user in the last 60 s.
        ALREADY_INVITED = 1,
        // 20 or more invitations in all in the last 60 s.
        TOO_MANY_INVITES = 2,
    };

    struct _EventTimeTuple {
        ESpamEvent event = LEFT_GAME_EARLY;
        int64_t timeSecs = 0;
        int64_t value = 0;
    };

    // Every caller counts for the player: this user key.
    static constexpr int64_t kPlayerKey = -1;
    static constexpr int64_t kInviteWindowSecs = 60;
    static constexpr int kMaxInvitesOfOneUser = 2;
    static constexpr int kMaxInvites = 20;

    static SpamEventManager* getInstance();

    void onEvent(long userKey, ESpamEvent event) { onEvent(userKey, event, 0); }
    void onEvent(long userKey, ESpamEvent event, long value);
    // Entries of the kind newer than `seconds` ago (strictly), whatever their value.
    int getNumEventsInLastSeconds(long userKey, ESpamEvent event, long seconds) const;
    // Entries of the kind newer than `seconds` ago (strictly) whose value meets the criteria.
    int getNumEventsInLastSeconds(long userKey, ESpamEvent event, long seconds, long value,
                                  ECompareCriteria criteria) const;

    // The two invitation limits, checked before every invitation (the player's key).
    EInviteCheck checkInvite(long userId) const;
    // Records a sent invitation for both limits: one of the user, one in all.
    void registerInviteEvent(long userId);

    // Forgets every event; for tests.
    void resetForTests() { m_events.clear(); }

private:
    SpamEventManager() = default;
    std::map<int64_t, std::map<ESpamEvent, std::vector<_EventTimeTuple>>> m_events;
};

// Whether a stands to b as the criteria says (a in the role of the entry's value).
bool numberFollowsCritaria(long a, long b, SpamEventManager::ECompareCriteria criteria);
