#pragma once
// The users the player has reported for abuse, and those whose chat the player has blocked, for
// the current run of the app (nothing is stored on the device). Engine thread only.
#include <cstdint>
#include <set>

class ReportAbuseData {
public:
    static ReportAbuseData* getInstance();

    void addReportedByMe(long userId) { m_reportedByMe.insert(userId); }
    void addReportedAgainstMe(long userId) { m_reportedAgainstMe.insert(userId); }
    void addToChatBlocked(long userId) { m_chatBlocked.insert(userId); }
    void removeFromChatBlocked(long userId) { m_chatBlocked.erase(userId); }
    bool isAlreadyReportedByMe(long userId) const { return m_reportedByMe.count(userId) > 0; }
    bool isAlreadyReportedAgainstMe(long userId) const { return m_reportedAgainstMe.count(userId) > 0; }
    bool isChatBlocked(long userId) const { return m_chatBlocked.count(userId) > 0; }

    // Empties all three lists; for tests.
    void resetForTests();

private:
    ReportAbuseData() = default;
    std::set<int64_t> m_reportedByMe;
    std::set<int64_t> m_reportedAgainstMe;
    std::set<int64_t> m_chatBlocked;
};
