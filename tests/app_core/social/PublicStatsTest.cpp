// Public statistics: the records read from a reply, the per-user cache with its refresh rule (which
// marks nothing while a request runs), its failures and signals, and what a screen should show.
#include "SocialTestSupport.h"
#include "app_core/social/UserPublicStats.h"

using namespace socialtest;

namespace {

using View = UserPublicStatsManager::EStatsView;

// Follows public statistics from the JSON text to the view a screen should show. The record tests
// parse text directly, while the others go through the shared UserPublicStatsManager, whose state
// for each user decides whether a refresh sends a request. Replies arrive later, so a test pumps
// until the expected signal is in: successes are gathered in m_users, and failures, which do not
// name the user, are counted through the data changes. The manager outlives a test, so its cache
// is reset before and after each one.
std::shared_ptr<UserKeyValueDataCollection> readCollection(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    return UserKeyValueDataCollection::createFromJsonObject(document);
}

std::string statsPath(long userId) { return "/user/" + std::to_string(userId) + "/userKeyValueData/publicStats"; }

}  // namespace

TEST(PublicStatsRecords, MembersOfOtherTypesKeepTheirDefaults) {
    auto collection = readCollection(R"({"userId": 7, "areStatsPublic": true, "userKeyValueDatas": [
        {"id": "a", "userId": 7, "fieldName": "wins", "fieldNumericValue": 12},
        {"id": 3, "userId": "7", "fieldName": "points", "fieldNumericValue": 2.5},
        {"fieldName": "wins", "fieldNumericValue": 13}]})");
    ASSERT_NE(collection, nullptr);
    EXPECT_EQ(collection->getUserId(), 7);
    EXPECT_TRUE(collection->areStatsPublic());
    // Three entries but two names, since the statistics are keyed by fieldName.
    ASSERT_EQ(collection->getStats().size(), 2u);
    EXPECT_EQ(collection->getUKVDataForKey("wins")->fieldNumericValue, 13);  // the later one of a name
    auto points = collection->getUKVDataForKey("points");
    // A value of the wrong type is not converted: 2.5 is no integer and gives -1, the number 3 as
    // id gives an empty string, and the text "7" as userId gives -1.
    EXPECT_EQ(points->fieldNumericValue, -1);
    EXPECT_EQ(points->id, "");
    EXPECT_EQ(points->userId, -1);
    EXPECT_EQ(collection->getUKVDataForKey("losses"), nullptr);

    auto bare = readCollection(R"({"userId": "x", "areStatsPublic": 1, "userKeyValueDatas": []})");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->getUserId(), -1);
    // The number 1 does not count as true; only a JSON boolean does.
    EXPECT_FALSE(bare->areStatsPublic());
    // A missing list or one that is not an array gives null, while a root or an entry that is not
    // an object throws. Callers have to handle both.
    EXPECT_EQ(readCollection(R"({"userId": 7})"), nullptr);
    EXPECT_EQ(readCollection(R"({"userKeyValueDatas": {}})"), nullptr);
    EXPECT_THROW(readCollection(R"({"userKeyValueDatas": [3]})"), std::runtime_error);
    EXPECT_THROW(readCollection("[]"), std::runtime_error);
}

class PublicStats : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        stats()->resetForTests();
        // The state is taken by value, so m_users keeps it as it was at the signal, even if the
        // cached record changes later.
        m_heard = SignalManager::onUserPublicStatsFromServer.connect(
                [this](long userId, RestAPIDataState_ state) { m_users.emplace_back(userId, state); });
    }
    void TearDown() override {
        SocialFixture::TearDown();
        stats()->resetForTests();
    }
    static UserPublicStatsManager* stats() { return UserPublicStatsManager::getInstance(); }

    std::vector<std::pair<long, RestAPIDataState_>> m_users;
    // Declared after m_users and so destroyed before it: the slot is disconnected while the vector
    // it writes to still exists.
    boost::signals2::scoped_connection m_heard;
};

TEST_F(PublicStats, EveryRefreshBeforeAReplySendsAnotherRequest) {
    reply(statsPath(7), R"({"userId": 7, "userKeyValueDatas": []})");
    // A reference to the cached record, so the later checks through it see what the replies have
    // changed.
    const RestAPIDataState_& state = stats()->getDataState(7);
    EXPECT_EQ(state.dataId, 6);
    EXPECT_EQ(state.refreshIntervalMs, 10000);
    stats()->refreshStatsForUserIfNeeded(7);
    // A sent request does not set isFetching, so the second refresh finds nothing to hold it back
    // and two requests go out.
    EXPECT_FALSE(state.isFetching);
    stats()->refreshStatsForUserIfNeeded(7);
    ASSERT_TRUE(pumpUntil([&] { return m_users.size() == 2; }));
    auto sent = m_backend.requestsTo(statsPath(7));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    // An empty list is a collection: fresh, and told in the order data change, then the user.
    ASSERT_NE(stats()->getUKVCollectionForUserId(7), nullptr);
    EXPECT_TRUE(stats()->getUKVCollectionForUserId(7)->getStats().empty());
    EXPECT_TRUE(state.isSettled());
    EXPECT_EQ(m_users[0].first, 7);
    EXPECT_TRUE(m_users[0].second.isSameDataset(state));
    // One data change for each of the two replies.
    EXPECT_EQ(m_changes.of(state).size(), 2u);

    // Exactly 10000 ms after the reply the record is still fresh and nothing is sent. One more
    // millisecond takes it past the interval, so the total becomes 3 and not 4.
    m_clock.advance(10000);
    stats()->refreshStatsForUserIfNeeded(7);
    m_clock.advance(1);
    stats()->refreshStatsForUserIfNeeded(7);
    ASSERT_TRUE(pumpUntil([&] { return m_users.size() == 3; }));
    EXPECT_EQ(m_backend.requestsTo(statsPath(7)).size(), 3u);
}

TEST_F(PublicStats, AFailureMarksTheRecordAndKeepsTheEarlierStatistics) {
    reply(statsPath(8), R"({"userId": 8, "areStatsPublic": true, "userKeyValueDatas": [{"fieldName": "wins"}]})");
    stats()->refreshStatsForUserIfNeeded(8);
    ASSERT_TRUE(pumpUntil([&] { return m_users.size() == 1; }));
    // Kept to compare pointers below: a failure must leave the very same collection in place, not
    // an equal copy.
    auto kept = stats()->getUKVCollectionForUserId(8);
    struct Case {
        const char* label;
        const char* body;
        int status;
    };
    const Case cases[] = {
            {"a server error", "{}", 500},
            {"a list instead of an object", "[]", 200},
            {"no statistics array", R"({"userId": 8})", 200},
            {"a statistic that is not an object", R"({"userKeyValueDatas": ["wins"]})", 200},
    };
    for (const auto& c : cases) {
        reply(statsPath(8), c.body, c.status);
        // Counted anew for each case, because earlier replies have already added changes. One more
        // is the sign that this failure has been handled.
        const size_t announced = m_changes.of(stats()->getDataState(8)).size();
        // The last success is still within its refresh interval, so without this mark the refresh
        // would send nothing and the wait would fail.
        stats()->getDataState(8).isInvalidated = true;
        stats()->refreshStatsForUserIfNeeded(8);
        ASSERT_TRUE(pumpUntil([&] { return m_changes.of(stats()->getDataState(8)).size() == announced + 1; }))
                << c.label;
        EXPECT_TRUE(stats()->getDataState(8).lastFetchFailed) << c.label;
        EXPECT_EQ(stats()->getUKVCollectionForUserId(8), kept) << c.label;
        // The old statistics are still cached, but a failed record is not offered as ready.
        EXPECT_EQ(stats()->getStatsView(8), View::LOADING) << c.label;
    }
    EXPECT_EQ(m_users.size(), 1u);  // only successes name the user
}

TEST_F(PublicStats, PrivateStatisticsAreHiddenFromOthersButNotFromThePlayer) {
    EXPECT_EQ(stats()->getStatsView(9), View::LOADING);  // never received
    // No areStatsPublic in either reply, so both records count as private. User 9 is hidden for
    // that reason, while 77 is the player and sees the own statistics.
    reply(statsPath(9), R"({"userId": 9, "userKeyValueDatas": [{"fieldName": "wins", "fieldNumericValue": 3}]})");
    reply(statsPath(kLocalUserId), R"({"userId": 77, "userKeyValueDatas": []})");
    stats()->refreshStatsForUserIfNeeded(9);
    stats()->refreshStatsForUserIfNeeded(kLocalUserId);
    ASSERT_TRUE(pumpUntil([&] { return m_users.size() == 2; }));
    EXPECT_EQ(stats()->getStatsView(9), View::HIDDEN);
    EXPECT_EQ(stats()->getStatsView(kLocalUserId), View::READY);
    // This reply names no userId, yet its result shows up for user 9: the record is filed under
    // the id that was asked for. An empty public list still counts as ready.
    reply(statsPath(9), R"({"areStatsPublic": true, "userKeyValueDatas": []})");
    stats()->getDataState(9).isInvalidated = true;
    EXPECT_EQ(stats()->getStatsView(9), View::LOADING);  // stale
    stats()->refreshStatsForUserIfNeeded(9);
    ASSERT_TRUE(pumpUntil([&] { return m_users.size() == 3; }));
    EXPECT_EQ(stats()->getStatsView(9), View::READY);
}
