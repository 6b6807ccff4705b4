// The spam windows on the test clock, the value criteria, and the report and block lists.
#include <gtest/gtest.h>

#include "app_core/foundation/Utils.h"
#include "app_core/social/ReportAbuseData.h"
#include "app_core/social/SpamEventManager.h"

namespace {

// Checks which events a time window and a value criterion let through, and that the report and
// block lists behave as sets. The event tests share a fixture that empties the log around each
// test and holds the clock, so ages come only from the advances. The list test has no fixture and
// does its own resets.
class SpamEvents : public ::testing::Test {
protected:
    void SetUp() override { spam()->resetForTests(); }
    void TearDown() override { spam()->resetForTests(); }
    static SpamEventManager* spam() { return SpamEventManager::getInstance(); }
    // No start time is given because only the differences between times matter here.
    Utils::ScopedTestClock m_clock;
};

TEST_F(SpamEvents, AWindowHoldsEventsYoungerThanItsLength) {
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, ESpamEvent::EARLY_EXIT_FROM_ONLINE_GAME, 300), 0);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(7, ESpamEvent::INVITE_SENT, 300), 0);

    spam()->onEvent(-1, ESpamEvent::EARLY_EXIT_FROM_ONLINE_GAME);
    m_clock.advance(1000);
    spam()->onEvent(-1, ESpamEvent::EARLY_EXIT_FROM_ONLINE_GAME);
    m_clock.advance(59000);
    // The first is 60 s old now: outside a 60 s window; the second, 59 s old, inside.
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, ESpamEvent::EARLY_EXIT_FROM_ONLINE_GAME, 60), 1);
    // One second more takes in the first event, which is exactly 60 s old.
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, ESpamEvent::EARLY_EXIT_FROM_ONLINE_GAME, 61), 2);
    // Other kinds and keys are counted apart.
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, ESpamEvent::INVITE_SENT, 300), 0);
    EXPECT_EQ(spam()->getNumEventsInLastSeconds(5, ESpamEvent::EARLY_EXIT_FROM_ONLINE_GAME, 300), 0);
}

TEST_F(SpamEvents, CriteriaCompareTheEventsValues) {
    // All three events have the same key, kind and time, so only their values can tell them apart
    // in the rows below.
    for (long v : {5L, 10L, 15L}) spam()->onEvent(-1, ESpamEvent::INVITE_TO_USER, v);
    struct Row {
        const char* label;
        long value;
        SpamEventManager::ECompareCriteria criteria;
        int expected;
    };
    // Each row compares the event's value with the row's: "at most 10" finds 5 and 10, while 6
    // matches no event. ANY ignores the row's value.
    const Row rows[] = {
            {"equal to 10", 10, SpamEventManager::EQUAL, 1},
            {"equal to 6", 6, SpamEventManager::EQUAL, 0},
            {"less than 10", 10, SpamEventManager::LESS, 1},
            {"at most 10", 10, SpamEventManager::LESS_OR_EQUAL, 2},
            {"more than 10", 10, SpamEventManager::GREATER, 1},
            {"at least 10", 10, SpamEventManager::GREATER_OR_EQUAL, 2},
            {"any", 10, SpamEventManager::ANY, 3},
            {"an unknown criteria counts every event", 10, static_cast<SpamEventManager::ECompareCriteria>(9), 3},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(spam()->getNumEventsInLastSeconds(-1, ESpamEvent::INVITE_TO_USER, 60, row.value, row.criteria),
                  row.expected)
                << row.label;
    }
}

TEST(ReportAbuse, ListsAreSetsAndBlocksCanBeLifted) {
    ReportAbuseData* data = ReportAbuseData::getInstance();
    // The lists belong to a shared instance, so entries from an earlier test could still be there.
    data->resetForTests();
    data->addReportedByMe(7);
    data->addReportedByMe(7);
    EXPECT_TRUE(data->isAlreadyReportedByMe(7));
    // Reporting a user does not block their chat: the two lists are kept apart.
    EXPECT_FALSE(data->isChatBlocked(7));
    data->removeFromChatBlocked(8);  // not blocked: nothing changes
    data->addToChatBlocked(8);
    EXPECT_TRUE(data->isChatBlocked(8));
    data->removeFromChatBlocked(8);
    EXPECT_FALSE(data->isChatBlocked(8));
    data->resetForTests();
    EXPECT_FALSE(data->isAlreadyReportedByMe(7));
}

}  // namespace
