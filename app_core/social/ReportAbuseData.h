#pragma once
// Which users the player reported for abuse and whose chat the player blocked, for the current run
// of the app (nothing is stored on the device). One instance, created on first use; engine thread
// only.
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
    const std::set<int64_t>& getReportedByMe() const { return m_reportedByMe; }
    const std::set<int64_t>& getChatBlocked() const { return m_chatBlocked; }
    // Reports the user to the backend (abuse type 1, weight 1) and remembers it, once per run: false,
    // with nothing sent, for a user already reported.
    bool reportUser(long userId);

    // Empties all three sets; for tests.
    void resetForTests();

private:
    ReportAbuseData() = default;
    std::set<int64_t> m_reportedByMe;
    std::set<int64_t> m_reportedAgainstMe;
    std::set<int64_t> m_chatBlocked;
};
