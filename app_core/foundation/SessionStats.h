#pragma once
// What the current run of the app has done: session clock, last game-table visit, last game mode and
// the friend requests sent in the current half-hour window. Memory only; engine thread only.
#include <cstdint>

class SessionStats {
public:
    static SessionStats* getInstance();
    // The join request's game mode, kept as its number.
    using EGameMode = int;

    void sessionStarted();
    int64_t getSessionDurationMs() const;
    void updateOnUserEnteredToTable();
    void updateOnUserExitedTheTable();
    int64_t getLastInTableDurationMs() const;
    void setLastGameMode(EGameMode mode) { m_lastGameMode = mode; }
    EGameMode getLastGameMode() const { return m_lastGameMode; }

    void resetFriendRequestLimitIfNeeded();
    void incrementFriendReuestsSent();
    bool hasReachedFriendRequestLimit();

    static constexpr int64_t kFriendRequestWindowSecs = 1800;

    // A fresh object, as at the start of a run; for tests.
    static void resetForTests();

private:
    SessionStats();

    int64_t m_friendRequestWindowStart = 0;
    int32_t m_friendRequestsSent = 0;
    int64_t m_sessionStart;
    int64_t m_tableEntered = 0;
    int64_t m_tableLeft = 0;
    EGameMode m_lastGameMode = 1;
};

// Sends the device's push-notification token to the backend once per run.
class NotificationTokenManager {
public:
    static NotificationTokenManager* getInstance();
    void checkAndSendToken();
    static void resetForTests();

private:
    NotificationTokenManager() = default;
    bool m_handled = false;
};
