// The spam windows on the test clock, the comparison table, the invitation limits, and the run's
// abuse reports and chat blocks.
#include "SocialTestSupport.h"
#include "app_core/social/ReportAbuseData.h"
#include "app_core/social/SpamEventManager.h"

using namespace socialtest;

namespace {

// Exercises the shared spam event log and the abuse lists through their public calls. Each spam
// test starts with an emptied log and a clock that moves only when told, so an entry's age is
// exactly the sum of the advances after it. The log is asked by key, kind and window length,
// optionally with a value to compare, and the invitation check answers from the same log. The
// abuse tests run on the social fixture instead, because reporting a user sends a request to the
// REST fake.
class Spam : public ::testing::Test {
protected:
    void SetUp() override { spam()->resetForTests(); }
    void TearDown() override { spam()->resetForTests(); }
    static SpamEventManager* spam() { return SpamEventManager::getInstance(); }
    Utils::ScopedTestClock m_clock{1700000000000LL};
};

}  // namespace

TEST_F(Spam, NothingRecordedCountsNothing) {
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, LEFT_GAME_EARLY, 300), 0);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(5, INVITED_USER, 60, 5, SpamEventManager::EQUAL), 0);
    spam()->onEvent(-1, SENT_INVITE);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, INVITED_USER, 60), 0);  // another kind
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(3, SENT_INVITE, 60), 0);    // another key
}

// An entry counts while its age is less than the window: at 60 s old it is outside a 60 s window
// but still inside one of 61 s.
TEST_F(Spam, TheWindowEndsStrictlyAtItsLength) {
    spam()->onEvent(-1, LEFT_GAME_EARLY);
    m_clock.advance(59000);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, LEFT_GAME_EARLY, 60), 1);  // 59 s old: inside
    m_clock.advance(1000);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, LEFT_GAME_EARLY, 60), 0);  // 60 s old: outside
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, LEFT_GAME_EARLY, 61), 1);
    // A younger entry is counted while the older one has left the window.
    spam()->onEvent(-1, LEFT_GAME_EARLY);
    // The two entries are now 119 s and 59 s old, so 60 s finds only the younger and 120 s finds
    // both.
    m_clock.advance(59000);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, LEFT_GAME_EARLY, 60), 1);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, LEFT_GAME_EARLY, 120), 2);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(5, LEFT_GAME_EARLY, 300), 0);  // another key
}

TEST_F(Spam, EntriesCountByTheCriteriaTable) {
    // The entry's value is the left operand and the argument the right one: LESS against 10 finds
    // only 5, GREATER only 15.
    for (long value : {5L, 10L, 15L}) spam()->onEvent(-1, INVITED_USER, value);
    struct Case {
        const char* label;
        SpamEventManager::ECompareCriteria criteria;
        int expected;    // entries 5, 10 and 15 against 10
        bool fiveToTen;  // how 5 stands to 10
    };
    const Case cases[] = {
            {"any", SpamEventManager::ANY, 3, true},
            {"equal", SpamEventManager::EQUAL, 1, false},
            {"less", SpamEventManager::LESS, 1, true},
            {"less or equal", SpamEventManager::LESS_OR_EQUAL, 2, true},
            {"greater", SpamEventManager::GREATER, 1, false},
            {"greater or equal", SpamEventManager::GREATER_OR_EQUAL, 2, false},
            {"unknown", static_cast<SpamEventManager::ECompareCriteria>(9), 3, true},
    };
    // The log query and the comparison helper run on the same row, so a change that makes them
    // disagree on a criterion shows up. A criterion outside the enumeration behaves like ANY in
    // both.
    for (const auto& c : cases) {
        EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, INVITED_USER, 60, 10, c.criteria), c.expected) << c.label;
        EXPECT_EQ(numberFollowsCritaria(5, 10, c.criteria), c.fiveToTen) << c.label;
    }
}

TEST_F(Spam, InvitationsAreLimitedPerUserAndInAll) {
    using Check = SpamEventManager::EInviteCheck;
    EXPECT_EQ(spam()->checkInvite(5), Check::ALLOWED);
    spam()->registerInviteEvent(5);
    EXPECT_EQ(spam()->checkInvite(5), Check::ALLOWED);  // a second invitation is allowed
    spam()->registerInviteEvent(5);
    EXPECT_EQ(spam()->checkInvite(5), Check::ALREADY_INVITED);
    // Registering an invitation stores an entry with the invited user as its value, which is how
    // the limit per user tells user 5 from user 6.
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, INVITED_USER, 60, 5, SpamEventManager::EQUAL), 2);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, INVITED_USER, 60, 6, SpamEventManager::EQUAL), 0);
    EXPECT_EQ(spam()->checkInvite(6), Check::ALLOWED);
    // Users 100 to 116 add 17 invitations to the two for user 5, which makes 19. The checks made
    // so far have added none.
    for (long user = 100; user < 117; ++user) spam()->registerInviteEvent(user);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, SENT_INVITE, 60), 19);
    EXPECT_EQ(spam()->checkInvite(6), Check::ALLOWED);  // 19 in the window
    spam()->registerInviteEvent(117);
    // User 6 has had no invitation, so it is the twentieth one overall that refuses this.
    EXPECT_EQ(spam()->checkInvite(6), Check::TOO_MANY_INVITES);
    // The clock has stood still until here, so every entry becomes exactly 60 s old at once and
    // both limits let go.
    m_clock.advance(60000);
    EXPECT_EQ(spam()->checkInvite(5), Check::ALLOWED);
}

// Empties the lists on both sides of a test, since a user left over from an earlier one would
// count as already reported.
class AbuseReports : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        ReportAbuseData::getInstance()->resetForTests();
    }
    void TearDown() override {
        ReportAbuseData::getInstance()->resetForTests();
        SocialFixture::TearDown();
    }
};

TEST_F(AbuseReports, SetsKeepOneEntryPerUserForTheRun) {
    auto* data = ReportAbuseData::getInstance();
    data->addReportedByMe(4);
    data->addReportedByMe(4);
    EXPECT_EQ(data->getReportedByMe().size(), 1u);
    EXPECT_TRUE(data->isAlreadyReportedByMe(4));
    EXPECT_FALSE(data->isAlreadyReportedAgainstMe(4));
    data->removeFromChatBlocked(8);  // not blocked: nothing changes
    EXPECT_TRUE(data->getChatBlocked().empty());
    data->addToChatBlocked(8);
    data->addToChatBlocked(8);
    EXPECT_TRUE(data->isChatBlocked(8));
    // One removal lifts the block although the user was added twice: additions are not counted.
    data->removeFromChatBlocked(8);
    EXPECT_FALSE(data->isChatBlocked(8));
    data->addReportedAgainstMe(2);
    EXPECT_TRUE(data->isAlreadyReportedAgainstMe(2));
    data->resetForTests();
    EXPECT_FALSE(data->isAlreadyReportedByMe(4));
    EXPECT_FALSE(data->isAlreadyReportedAgainstMe(2));
}

TEST_F(AbuseReports, AUserIsReportedToTheBackendOnce) {
    auto* data = ReportAbuseData::getInstance();
    EXPECT_TRUE(data->reportUser(31));
    EXPECT_FALSE(data->reportUser(31));
    // The user is marked before the test has pumped any reply, so the mark does not wait for the
    // backend.
    EXPECT_TRUE(data->isAlreadyReportedByMe(31));
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/reportabuse/reportNewAbuse").size() == 1; }));
    // Pumping on gives a wrongly sent second request time to arrive before the count is checked
    // again.
    pumpFor(100);
    auto sent = m_backend.requestsTo("/reportabuse/reportNewAbuse");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("fromUserID"), "77");
    EXPECT_EQ(sent[0].param("toUserID"), "31");
    EXPECT_EQ(sent[0].param("abuseType"), "1");
    EXPECT_EQ(sent[0].param("weight"), "1");
}
