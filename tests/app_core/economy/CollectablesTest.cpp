// The collectables catalogue and owned lists: names, replies, refresh rules and the add request.
#include <atomic>

#include "EconomyTestSupport.h"

namespace {

// These tests check the names of collectables, the catalogue, the owned lists and the request that
// adds an item. The manager sends requests to a fake backend, stores the replies and announces
// them through two signals, which the fixture records for the tests to compare. Replies arrive
// while the test pumps, so a check on a fetched value has to wait for a condition first. The
// catalogue supplies the type of an owned item, which is why filtering owned lists by type depends
// on it being loaded.
TEST(CollectableNames, BothWaysAndUnknownTexts) {
    const struct {
        ECollectable value;
        const char* text;
    } rows[] = {{PROFILE_BORDER_DAILYLEADERBOARD_RANK_1, "PROFILE_BORDER_DAILYLEADERBOARD_RANK_1"},
                {PROFILE_BORDER_DAILYLEADERBOARD_RANK_4, "PROFILE_BORDER_DAILYLEADERBOARD_RANK_4"},
                {PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1, "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1"},
                {PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_3, "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_3"},
                {PROFILE_BORDER_STORE_1, "PROFILE_BORDER_STORE_1"},
                {PROFILE_BORDER_STORE_4, "PROFILE_BORDER_STORE_4"}};
    for (const auto& row : rows) {
        // The table is checked in both directions, so a name changed on one side alone is caught.
        EXPECT_EQ(ECollectable_toString(row.value), row.text);
        EXPECT_EQ(ECollectable_fromString(row.text), row.value);
        EXPECT_TRUE(ECollectable_isKnownByClient(row.text));
    }
    // A number without a name gives the same text as the unknown value itself.
    EXPECT_EQ(ECollectable_toString(static_cast<ECollectable>(12)), "UNKNOWN");
    EXPECT_EQ(ECollectable_toString(UNKNOWN_COLLECTABLE), "UNKNOWN");
    // Names match by exact case, and "UNKNOWN" is no collectable the client knows, although it is
    // a text the client writes.
    for (const char* unknown : {"UNKNOWN", "profile_border_store_1", ""}) {
        EXPECT_EQ(ECollectable_fromString(unknown), UNKNOWN_COLLECTABLE) << unknown;
        EXPECT_FALSE(ECollectable_isKnownByClient(unknown));
    }
    EXPECT_EQ(ECollectableType_fromString("PROFILE_PIC_BORDER"), ECollectableType::PROFILE_PIC_BORDER);
    EXPECT_EQ(ECollectableType_fromString("ALL"), ECollectableType::ALL);
    EXPECT_EQ(ECollectableType_fromString("all"), ECollectableType::UNKNOWN);
    EXPECT_EQ(ECollectableType_toString(static_cast<ECollectableType>(5)), "UNKNOWN");
    EXPECT_FALSE(ECollectableType_isKnownByClient("UNKNOWN"));
}

// Connects to the manager's signals and serves the catalogue, so a test can compare what was
// announced with what is stored.
class CollectablesTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        setUserId(42);
        // The reply text is read when a request comes in, so a test may change m_catalogueReply
        // before it fetches.
        m_backend.on("/collectables/getAll", [this](const RecordedRequest&, httplib::Response& res) {
            res.set_content(m_catalogueReply, "application/json");
        });
        m_states = SignalManager::onRestServerDataChange.connect(
                [this](RestAPIDataState_ s) { m_stateSeen.push_back(s); });
        m_owned = SignalManager::onUserCollectablesFromServer.connect([this](long id) { m_ownedSeen.push_back(id); });
    }
    void TearDown() override {
        // Disconnected before the base class tears down, so that a signal sent during that step
        // adds nothing to the recorded lists.
        m_states.disconnect();
        m_owned.disconnect();
        EconomyTest::TearDown();
    }
    size_t catalogueFetches() { return m_backend.requestsTo("/collectables/getAll").size(); }
    // Also true before the first fetch, so it proves a finished fetch only together with the
    // request count or after a fetch was seen to start.
    bool catalogueSettled() { return !manager()->getCollectableDataState().isFetching; }
    static UserCollectableManager* manager() { return UserCollectableManager::getInstance(); }

    // One good entry, one without an id that must be dropped, and one whose cost is text where a
    // number is expected.
    std::string m_catalogueReply =
            R"([{"collectableId":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1","type":"PROFILE_PIC_BORDER","costCurrencyId":2},
                {"type":"PROFILE_PIC_BORDER","name":"no id"},
                {"collectableId":"PROFILE_BORDER_STORE_1","type":"ALL","costAmount":"free"}])";
    std::vector<RestAPIDataState_> m_stateSeen;
    std::vector<long> m_ownedSeen;
    // The connections are declared after the lists their slots write to, so they are destroyed
    // before them.
    boost::signals2::scoped_connection m_states;
    boost::signals2::scoped_connection m_owned;
};

TEST_F(CollectablesTest, TheCatalogueKeepsEntriesWithAnIdAndIsFetchedAgainOnlyWhenDue) {
    // The clock stands still unless moved, so the update time below can be compared exactly.
    Utils::ScopedTestClock clock(1700000000000LL);
    manager()->refreshCollectablesIfNeeded();
    EXPECT_TRUE(manager()->getCollectableDataState().isFetching);
    manager()->refreshCollectablesIfNeeded();  // one request in flight is enough
    ASSERT_TRUE(pumpUntil([&] { return catalogueSettled(); }));
    EXPECT_EQ(catalogueFetches(), 1u);
    // Two of the three entries stay, since the one without an id could not be looked up.
    ASSERT_EQ(manager()->getCollectables()->size(), 2u);
    auto first = manager()->getCollectableById("PROFILE_BORDER_DAILYLEADERBOARD_RANK_1");
    ASSERT_TRUE(first);
    // The reply carries the currency as the number 2 and the entry keeps it by name.
    EXPECT_EQ(first->costCurrencyId, "GEMS");
    EXPECT_EQ(manager()->getCollectableById("PROFILE_BORDER_STORE_1")->costAmount, 100);  // wrong type: default
    const RestAPIDataState_ state = manager()->getCollectableDataState();
    EXPECT_EQ(state.dataId, 10);
    EXPECT_EQ(state.lastUpdatedMs, 1700000000000LL);
    EXPECT_FALSE(state.lastFetchFailed);
    ASSERT_EQ(m_stateSeen.size(), 1u);
    EXPECT_EQ(m_stateSeen[0].dataId, 10);

    // One hour after the update the catalogue still counts as fresh.
    clock.advance(3600 * 1000);
    manager()->refreshCollectablesIfNeeded();
    pumpFor(50);
    EXPECT_EQ(catalogueFetches(), 1u);
    // Now 13 hours have passed since the update and a new fetch is due.
    clock.advance(12 * 3600 * 1000);
    manager()->refreshCollectablesIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return catalogueFetches() == 2 && catalogueSettled(); }));

    // An invalidated catalogue is fetched at once, even with a fetch under way.
    manager()->refreshCollectablesIfNeeded();
    pumpFor(20);
    EXPECT_EQ(catalogueFetches(), 2u);
    manager()->invalidateAllCollectables();
    manager()->refreshCollectablesIfNeeded();
    // The third fetch is still under way. Invalidating again lets a fourth start beside it, where
    // a plain refresh would have waited, so the total goes from 2 to 4.
    manager()->invalidateAllCollectables();
    manager()->refreshCollectablesIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return catalogueFetches() == 4 && catalogueSettled(); }));
}

TEST_F(CollectablesTest, AFailedOrMalformedCatalogueReplyIsAFailureThatCanBeRetried) {
    const struct {
        const char* label;
        const char* body;
        int status;
    } rows[] = {
            {"server error", "{}", 503},
            {"not a list", R"({"collectables":[]})", 200},
            {"an element that is not an object", R"([{"collectableId":"PROFILE_BORDER_STORE_2"},7])", 200},
    };
    // A running total, because the backend keeps its recorded requests from row to row.
    size_t fetches = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // The handler refers to the current row, so the wait below must see the fetch finish
        // before the loop moves on.
        m_backend.on("/collectables/getAll", [&row](const RecordedRequest&, httplib::Response& res) {
            res.status = row.status;
            res.set_content(row.body, "application/json");
        });
        m_stateSeen.clear();
        manager()->refreshCollectablesIfNeeded();  // never updated: due at once
        ++fetches;
        ASSERT_TRUE(pumpUntil([&] { return catalogueFetches() == fetches && catalogueSettled(); }));
        const RestAPIDataState_ state = manager()->getCollectableDataState();
        EXPECT_TRUE(state.lastFetchFailed);
        // A failure leaves the update time at 0, and that is what makes the next row's refresh due
        // at once.
        EXPECT_EQ(state.lastUpdatedMs, 0);
        // In the last row the first element is valid, yet nothing is stored: one bad element
        // rejects the whole reply.
        EXPECT_TRUE(manager()->getCollectables()->empty());
        ASSERT_EQ(m_stateSeen.size(), 1u);
        EXPECT_TRUE(m_stateSeen[0].lastFetchFailed);
    }
}

TEST_F(CollectablesTest, OwnedListsMergeRepeatsAndFilterByTheCatalogueType) {
    m_backend.on("/userCollectables/7/userCollectable/getByType", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content(
                R"([{"userCollectableId":1,"userId":7,"collectableId":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1","count":2},
                            {"userCollectableId":2,"userId":7,"collectableId":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1","count":5},
                            {"userCollectableId":3,"userId":"7","collectableId":"PROFILE_BORDER_STORE_3"},
                            {"userCollectableId":4,"userId":8,"collectableId":"PROFILE_BORDER_STORE_1"}])",
                "application/json");
    });
    EXPECT_EQ(manager()->getUserCollectableDataState(7).dataId, 0);  // a default, not stored
    manager()->refreshUserCollectablesIfNeeded(7);
    ASSERT_TRUE(pumpUntil([&] { return !m_ownedSeen.empty(); }));
    auto owned = manager()->getUserCollectables(7);
    ASSERT_TRUE(owned);
    // Records 1 and 2 name the same collectable and become one. Record 4 stays in the list
    // although it carries user id 8, since the list belongs to the user it was asked for.
    ASSERT_EQ(owned->size(), 2u);      // the record with a text user id is dropped
    // The repeat's own count of 5 is ignored: 2 + 1 gives 3.
    EXPECT_EQ((*owned)[0]->count, 3);  // its first count plus one for the repeat
    EXPECT_EQ(manager()->getUserCollectableDataState(7).dataId, 2);
    EXPECT_EQ(m_ownedSeen, std::vector<long>{7});

    // Before the catalogue, no owned record has a type.
    EXPECT_TRUE(manager()->getUserCollectablesOfType(7, ECollectableType::PROFILE_PIC_BORDER).empty());
    manager()->refreshCollectablesIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return catalogueSettled(); }));
    auto borders = manager()->getUserCollectablesOfType(7, ECollectableType::PROFILE_PIC_BORDER);
    // The store border is typed "ALL" in the catalogue, so it is not counted among the profile
    // borders.
    ASSERT_EQ(borders.size(), 1u);
    EXPECT_EQ(borders[0]->collectableId, "PROFILE_BORDER_DAILYLEADERBOARD_RANK_1");
    auto all = manager()->getUserCollectablesOfType(7, ECollectableType::ALL);
    ASSERT_EQ(all.size(), 1u);  // "ALL" matches only the entries typed "ALL"
    EXPECT_EQ(all[0]->collectableId, "PROFILE_BORDER_STORE_1");

    // A fresh list is not asked for again within five minutes; a failure keeps the list.
    manager()->refreshUserCollectablesIfNeeded(7);
    pumpFor(50);
    EXPECT_EQ(m_backend.requestsTo("/userCollectables/7/userCollectable/getByType").size(), 1u);
    m_backend.on("/userCollectables/7/userCollectable/getByType",
                 [](const RecordedRequest&, httplib::Response& res) { res.status = 500; });
    // Fetches directly, without the freshness test that held back the refresh above.
    manager()->fetchUserCollectables(7);
    ASSERT_TRUE(pumpUntil([&] { return manager()->getUserCollectableDataState(7).lastFetchFailed; }));
    // The failed reply sets the flag but does not touch the two records already held.
    EXPECT_EQ(manager()->getUserCollectables(7)->size(), 2u);
}

TEST_F(CollectablesTest, AddingABorderShowsItAtOnceSendsItWithItsSourceAndRefetches) {
    // This call changes the local list alone. The next one adds the item locally again and also
    // sends it, which is why the count below is 2.
    manager()->addUserCollectable(42, PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1);
    manager()->addUserCollectableToServer(PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1, LEADERBOARD_REWARD_WEEKLY);
    auto record = manager()->getUserCollectableById(42, "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->count, 2);
    // The server has not given this record an id yet, so it holds -1.
    EXPECT_EQ(record->userCollectableId, -1);
    // The list is fetched again after the add was sent, so once that request is seen the add must
    // already be recorded and needs no wait of its own.
    ASSERT_TRUE(
            pumpUntil([&] { return !m_backend.requestsTo("/userCollectables/42/userCollectable/getByType").empty(); }));
    auto adds = m_backend.requestsTo("/userCollectables/42/userCollectable/add");
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(adds[0].method, "GET");
    EXPECT_EQ(adds[0].param("collectableId"), "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1");
    EXPECT_EQ(adds[0].param("source"), "LEADERBOARD_REWARD_WEEKLY");
    // The user id was not passed in the call; it is the current user set in SetUp.
    EXPECT_EQ(adds[0].param("userId"), "42");

    // Nothing is added for an unknown collectable or without a user.
    manager()->addUserCollectableToServer(UNKNOWN_COLLECTABLE, LEADERBOARD_REWARD_DAILY);
    manager()->addUserCollectable(-1, "PROFILE_BORDER_STORE_1");
    // No list is created for user -1, so the result is null.
    EXPECT_FALSE(manager()->getUserCollectables(-1));
    manager()->clearUserCollectables(42);
    // Clearing leaves an empty list in place, unlike the null for a user who never had one.
    EXPECT_TRUE(manager()->getUserCollectables(42)->empty());
}

}  // namespace
