// The rankings cache against the REST fake: each dataset's path, keys and refresh rule on the test
// clock, in-flight and invalidation, failures that keep the last good data, the merge of statistics
// replies, the own rank, the order of the signals, and records of the same id in other caches.
#include "app_core/leaderboards/ClientRankingsManager.h"
#include "app_core/social/SocialTestSupport.h"
#include "engine/base/Director.h"

using namespace socialtest;

namespace {

// These constants both register the fake's replies and look up the recorded requests, so a request
// to any other path shows up as a count of zero in the tests.
const char* kPrizePath = "/stats/rankings/getPrizeSpecs";
const char* kPreviousPath = "/stats/rankings/getPreviousLeaderboardInfo";
const char* kStatsPath = "/stats/rankings/getLeaderboardStatsForUserIDs";
const char* kAllPath = "/stats/rankings/getall";
const char* kShortPath = "/stats/rankings/getShortRanking";

// Built so that paid and unpaid ranges differ: DAILY pays 500 for ranks 0 to 9 and nothing for 10
// to 49, and WEEKLY pays nothing at all. The reward tests depend on those edges.
const char* kPrizes = R"({"rangePrizes":[
    {"rankStart":0,"rankEnd":9,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":0,"amount":500}]},
    {"rankStart":10,"rankEnd":49,"durationType":"DAILY","prizes":[{"type":"Currency","prizeID":0,"amount":0}]},
    {"rankStart":0,"rankEnd":99,"durationType":"WEEKLY","prizes":[{"type":"Currency","prizeID":0,"amount":0}]}]})";
// userIdList and rankList run in parallel: user 5 is at index 1 and so has rank 1, user 77 is at
// index 0 with rank 0. It serves as the body for both the previous leaderboard and all rankings.
const char* kRankings = R"({"rankingsMap":{"DAILY":{"userIdList":[77,5],"rankList":[0,1],"durationType":"DAILY"}},
    "userList":[{"userId":5,"name":"Ravi","profilePicId":1}],"userStatsList":[]})";

// User 77 is the own id that the requests carry, and DAILY is the one period present, so a lookup
// in another period has nothing to find.
std::string shortRanking(int rank) {
    return R"({"rankingsMap":{"DAILY":{"userIdList":[77],"rankList":[)" + std::to_string(rank) + "]}}}";
}

// The period is written into the reply itself, so a test can answer with a period other than the
// one asked for. numMatches is fixed at 1; points are what tell one reply from another.
std::string statsReply(const char* period, std::vector<std::pair<long, int>> usersAndPoints) {
    std::string list;
    for (const auto& [user, points] : usersAndPoints) {
        if (!list.empty()) list += ",";
        list += R"({"userId":)" + std::to_string(user) + R"(,"numMatches":1,"points":)" + std::to_string(points) + "}";
    }
    return std::string(R"({"durationType":")") + period + R"(","userStatsList":[)" + list + "]}";
}

// The text may be a temporary, since this form of Parse copies strings into the document. The
// document owns its values, so it must outlive whatever reads them.
rapidjson::Document parse(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str());
    return document;
}

}  // namespace

// Every signal leaves a short text in one shared list, which lets a test compare order across
// different signals. The manager is a singleton, so it is reset on both sides of a test to keep
// cached data from leaking into the next one.
class RankingsCache : public SocialFixture {
protected:
    void SetUp() override {
        SocialFixture::SetUp();
        // The reset comes before any slot is connected, so nothing it might emit can land in
        // m_order.
        rankings()->resetForTests();
        m_connections.emplace_back(
                SignalManager::onRankingDataFromServer.connect([this](std::shared_ptr<RankingResponse> reply, bool ok) {
                    // Keeping the shared pointer, not just the flag, lets a test check that the
                    // signal handed out the very object the cache holds.
                    m_rankingSignals.emplace_back(reply, ok);
                    m_order.push_back("rankings");
                }));
        m_connections.emplace_back(SignalManager::onShortRankingDataFromServer.connect(
                [this](bool ok) { m_order.push_back(std::string("short ") + (ok ? "ok" : "failed")); }));
        m_connections.emplace_back(SignalManager::onLeaderboardPrizeSpecsFromServer.connect(
                [this](bool ok) { m_order.push_back(std::string("prizes ") + (ok ? "ok" : "failed")); }));
        m_connections.emplace_back(SignalManager::onPreviousLeaderboardFromServer.connect(
                [this](bool ok) { m_order.push_back(std::string("previous ") + (ok ? "ok" : "failed")); }));
        m_connections.emplace_back(SignalManager::onFriendsLeaderboardStatsFromServer.connect(
                [this](bool ok) { m_order.push_back(std::string("friends ") + (ok ? "ok" : "failed")); }));
        m_connections.emplace_back(SignalManager::onUserLeaderboardStatsFromServer.connect(
                [this](long userId) { m_order.push_back("user " + std::to_string(userId)); }));
        // Only the id is recorded, so a success and a failure of the same dataset leave the same
        // text here; the dataset's own signal tells them apart.
        m_connections.emplace_back(SignalManager::onRestServerDataChange.connect(
                [this](RestAPIDataState_ state) { m_order.push_back("data " + std::to_string(state.dataId)); }));
    }
    // The slots are still connected during this method. They go when the fixture object itself is
    // destroyed.
    void TearDown() override {
        SocialFixture::TearDown();
        rankings()->resetForTests();
    }

    static ClientRankingsManager* rankings() { return ClientRankingsManager::getInstance(); }
    // One director step of about a sixtieth of a second. Signals the manager posts for a later
    // turn are delivered inside it.
    static void runPosted() { eng::Director::getInstance()->step(0.016f); }

    // Replaces the cached friend list directly, without a friend list request. Ids are taken as
    // given, including 0, so a test can check how the manager filters them.
    void setFriends(const std::vector<int64_t>& ids) {
        social()->friendList->clear();
        for (int64_t id : ids) {
            auto user = std::make_shared<User>();
            user->setTestData(id, "friend", 0);
            social()->friendList->push_back(user);
        }
    }

    std::vector<std::pair<std::shared_ptr<RankingResponse>, bool>> m_rankingSignals;
    std::vector<std::string> m_order;
    // Declared last so that it is destroyed first: members go in reverse order, and the slots must
    // be disconnected before the two vectors they write to disappear.
    std::vector<boost::signals2::scoped_connection> m_connections;
};

TEST_F(RankingsCache, EachRecordFollowsTheRefreshRuleOnItsOwnInterval) {
    struct Case {
        const char* label;
        const char* path;
        std::string body;
        // Pointers to members let one loop drive three records. The call needs its outer
        // parentheses, because a function call binds tighter than the ->* operator.
        void (ClientRankingsManager::*refresh)();
        RestAPIDataState_ ClientRankingsManager::*state;
        int32_t dataId;
        int64_t interval;
        // Request parameters to check. An empty list, as for the previous leaderboard, means that
        // none are compared.
        std::vector<std::pair<const char*, const char*>> keys;
    };
    const Case cases[] = {
            {"prize table",
             kPrizePath,
             kPrizes,
             &ClientRankingsManager::refreshPrizeSpecsIfNeeded,
             &ClientRankingsManager::prizeSpecsDS,
             1,
             36000000,
             {{"gameID", "LUDO"}}},
            {"previous leaderboard",
             kPreviousPath,
             kRankings,
             &ClientRankingsManager::refreshPreviousLeaderboardIfNeeded,
             &ClientRankingsManager::previousLeaderboardDS,
             9,
             30000,
             {}},
            {"short ranking",
             kShortPath,
             shortRanking(3),
             &ClientRankingsManager::refreshShortRankingDataIfNeeded,
             &ClientRankingsManager::shortRankingDS,
             12,
             60000,
             {{"userId", "77"}}},
    };
    for (const auto& c : cases) {
        reply(c.path, c.body);
        // A reference, not a copy: the checks below must see the live record change as the fetch
        // starts and ends.
        const RestAPIDataState_& state = rankings()->*c.state;
        EXPECT_EQ(state.dataId, c.dataId) << c.label;
        EXPECT_EQ(state.refreshIntervalMs, c.interval) << c.label;
        (rankings()->*c.refresh)();
        EXPECT_TRUE(state.isFetching) << c.label;
        (rankings()->*c.refresh)();  // in flight: nothing
        ASSERT_TRUE(pumpUntil([&] { return !state.isFetching; })) << c.label;
        auto sent = m_backend.requestsTo(c.path);
        // One recorded request after two calls proves that the second call sent nothing while the
        // first was in flight.
        ASSERT_EQ(sent.size(), 1u) << c.label;
        EXPECT_EQ(sent[0].method, "GET") << c.label;
        for (const auto& [key, value] : c.keys) EXPECT_EQ(sent[0].param(key), value) << c.label << " " << key;
        EXPECT_TRUE(state.isSettled()) << c.label;
        // A record is due only when strictly older than its interval. For the previous leaderboard
        // an age of 30000 ms sends nothing, and the extra millisecond below makes it 30001 and
        // sends the second request.
        m_clock.advance(c.interval);
        (rankings()->*c.refresh)();
        EXPECT_FALSE(state.isFetching) << c.label << ": fresh at exactly the interval";
        m_clock.advance(1);
        (rankings()->*c.refresh)();
        EXPECT_TRUE(state.isFetching) << c.label;
        ASSERT_TRUE(pumpUntil([&] { return !state.isFetching; })) << c.label;
        EXPECT_EQ(m_backend.requestsTo(c.path).size(), 2u) << c.label;
    }
    // The state records tell that a fetch ended well; these two checks show that its reply was
    // also stored.
    EXPECT_NE(rankings()->prizeSpecs, nullptr);
    EXPECT_NE(rankings()->previousLeaderboard, nullptr);
}

TEST_F(RankingsCache, AnInvalidatedShortRankingIsAskedForAgainWhileOneIsInFlight) {
    // The gate holds the reply back on the backend's side, so the first request is certain to be
    // unanswered when the invalidation comes.
    Gate gate;
    m_backend.on(kShortPath, [&](const RecordedRequest&, httplib::Response& res) {
        gate.wait();
        res.set_content(shortRanking(4), "application/json");
    });
    rankings()->refreshShortRankingDataIfNeeded();
    // This call is swallowed by the one in flight, while the same call after the invalidation goes
    // out. That gives two requests, not three.
    rankings()->refreshShortRankingDataIfNeeded();
    rankings()->invalidateShortRankings();
    rankings()->refreshShortRankingDataIfNeeded();
    gate.open();
    // The count is waited for first, because a cleared isFetching alone would not show that a
    // second request was sent.
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo(kShortPath).size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return !rankings()->shortRankingDS.isFetching; }));
    EXPECT_EQ(rankings()->getMyRank(DAILY), 4);
}

// A rank needs a settled record, a positive own id and an entry for the period. Each part below
// takes one of these away and expects -1.
TEST_F(RankingsCache, MyRankIsMinusOneWheneverTheShortRankingIsNotSettled) {
    EXPECT_EQ(rankings()->getMyRank(DAILY), -1);  // before the first reply
    reply(kShortPath, shortRanking(6));
    rankings()->refreshShortRankingDataIfNeeded();
    EXPECT_EQ(rankings()->getMyRank(DAILY), -1);  // in flight
    ASSERT_TRUE(pumpUntil([&] { return !rankings()->shortRankingDS.isFetching; }));
    EXPECT_EQ(rankings()->getMyRank(DAILY), 6);
    EXPECT_EQ(rankings()->getMyRank(WEEKLY), -1);  // no rank in that period

    rankings()->invalidateShortRankings();
    EXPECT_EQ(rankings()->getMyRank(DAILY), -1);  // invalidated, the older reply still held
    reply(kShortPath, "{}", 500);
    rankings()->refreshShortRankingDataIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return !rankings()->shortRankingDS.isFetching; }));
    EXPECT_TRUE(rankings()->shortRankingDS.lastFetchFailed);
    ASSERT_NE(rankings()->shortRankingResponse, nullptr);  // the last good reply stays
    EXPECT_EQ(rankings()->getMyRank(DAILY), -1);           // but gives no rank

    // Failed within the interval: not due again until invalidated (as the main menu does) or older.
    reply(kShortPath, R"({"rankingsMap": 5})");  // unreadable: failed the same way
    // The failed fetch has used up the invalidation and restarted the interval, so a failure is
    // not retried at each call.
    rankings()->refreshShortRankingDataIfNeeded();
    EXPECT_FALSE(rankings()->shortRankingDS.isFetching);
    rankings()->invalidateShortRankings();
    rankings()->refreshShortRankingDataIfNeeded();
    // Three requests: the success, the server error and the unreadable body. The refused refresh
    // in between added none.
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo(kShortPath).size() == 3; }));
    ASSERT_TRUE(pumpUntil([&] { return !rankings()->shortRankingDS.isFetching; }));
    // The status was 200, but a rankingsMap that is a number cannot be read, and this counts as a
    // failure just like the 500.
    EXPECT_TRUE(rankings()->shortRankingDS.lastFetchFailed);

    reply(kShortPath, shortRanking(2));
    // One millisecond past the 60000 ms interval: the failure has aged out, so no invalidation is
    // needed this time.
    m_clock.advance(60001);
    rankings()->refreshShortRankingDataIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return rankings()->shortRankingDS.isSettled(); }));
    EXPECT_EQ(rankings()->getMyRank(DAILY), 2);
    // The record is still settled and holds rank 2 for user 77. The own id is looked up at each
    // call, so changing it is enough to lose the rank without a new fetch.
    setUserId(-1);
    EXPECT_EQ(rankings()->getMyRank(DAILY), -1);  // no server id
    setUserId(0);
    EXPECT_EQ(rankings()->getMyRank(DAILY), -1);
}

TEST_F(RankingsCache, AllRankingsAreDroppedAtEachRequestAndKeptOnlyFromASuccess) {
    reply(kAllPath, "{}", 500);
    // Puts a response in place by hand so that its removal at the request can be seen. Holding
    // data does not stop the refresh, since the last update time is still 0.
    rankings()->rankingResponse = RankingResponse::createTestData();
    rankings()->refreshDataIfNeeded();
    EXPECT_TRUE(rankings()->isFetchingAllRankings);
    EXPECT_EQ(rankings()->rankingResponse, nullptr);  // dropped at the request
    rankings()->refreshDataIfNeeded();                // in flight: nothing
    ASSERT_TRUE(pumpUntil([&] { return !m_rankingSignals.empty(); }));
    // A failure still emits the signal, with a null reply and false, so listeners must check
    // before they use the reply.
    EXPECT_EQ(m_rankingSignals[0], (std::pair<std::shared_ptr<RankingResponse>, bool>{nullptr, false}));
    EXPECT_FALSE(rankings()->isFetchingAllRankings);
    EXPECT_EQ(rankings()->allRankingsLastUpdatedMs, 0);

    // A failure does not move the time: the next call asks again at once.
    reply(kAllPath, kRankings);
    rankings()->refreshDataIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return m_rankingSignals.size() == 2; }));
    EXPECT_EQ(m_backend.requestsTo(kAllPath).size(), 2u);
    EXPECT_EQ(m_backend.requestsTo(kAllPath)[0].param("userId"), "77");
    ASSERT_NE(rankings()->rankingResponse, nullptr);
    EXPECT_TRUE(m_rankingSignals[1].second);
    // The same object, not an equal one: the signal and the cache share the reply.
    EXPECT_EQ(m_rankingSignals[1].first, rankings()->rankingResponse);
    EXPECT_EQ(rankings()->rankingResponse->getRankings(DAILY)->getRankForUserID(5), 1);

    // An unreadable reply is a failure too: nothing stored, one signal with no reply. The backend answers on
    // its own thread, so the reply is in place before the request that meets it goes out.
    reply(kAllPath, R"({"userList": {}})");
    // The same strict rule with a 10000 ms interval, counted from the last success: nothing at
    // exactly 10000, a request at 10001.
    m_clock.advance(10000);
    rankings()->refreshDataIfNeeded();
    EXPECT_FALSE(rankings()->isFetchingAllRankings);
    m_clock.advance(1);
    rankings()->refreshDataIfNeeded();
    EXPECT_TRUE(rankings()->isFetchingAllRankings);
    ASSERT_TRUE(pumpUntil([&] { return m_rankingSignals.size() == 3; }));
    // Extra time for a second signal to show itself, so that the count of three really means one
    // signal per request.
    pumpFor(100);
    EXPECT_EQ(m_rankingSignals.size(), 3u);
    EXPECT_EQ(m_rankingSignals[2].first, nullptr);
    EXPECT_FALSE(m_rankingSignals[2].second);
}

// Calls the reply handlers directly, without the network, so that what happens inside the call can
// be told from what happens on the next director step.
TEST_F(RankingsCache, TheDataChangeIsAnnouncedAtOnceAndTheDatasetSignalOnALaterTurn) {
    struct Case {
        const char* label;
        std::function<void()> deliver;
        std::string dataChange;  // empty: none
        std::string later;
    };
    // The cases capture these documents by reference, and some share one, such as the prize
    // table's success and failure. They must stay alive until the loop is done.
    auto prizes = parse(kPrizes);
    auto previous = parse(kRankings);
    auto shortOne = parse(shortRanking(1));
    auto all = parse(kRankings);
    auto stats = parse(statsReply("DAILY", {{5, 10}}));
    const std::vector<Case> cases = {
            {"prize table", [&] { rankings()->onLeaderboardPrizeSpecsFromServer(prizes, true); }, "data 1",
             "prizes ok"},
            {"prize table failure", [&] { rankings()->onLeaderboardPrizeSpecsFromServer(prizes, false); }, "data 1",
             "prizes failed"},
            {"previous leaderboard", [&] { rankings()->onPrevLeaderboardFromServer(previous, true); }, "data 9",
             "previous ok"},
            {"short ranking", [&] { rankings()->onShortRankingResponseFromServer(shortOne, true); }, "data 12",
             "short ok"},
            {"all rankings", [&] { rankings()->onResponseFromServer(all, true); }, "", "rankings"},
            {"friends' statistics", [&] { rankings()->onFriendLBStatsFromServer(stats, true, true); }, "data 8",
             "friends ok"},
            {"one user's statistics", [&] { rankings()->onFriendLBStatsFromServer(stats, true, false); }, "", "user 5"},
    };
    // Flushes anything already posted, so that it cannot be counted in the first case.
    runPosted();
    for (const auto& c : cases) {
        m_order.clear();
        c.deliver();
        // Compares the whole list, so a dataset signal sent too early, inside the call, would fail
        // here.
        EXPECT_EQ(m_order, c.dataChange.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dataChange})
                << c.label;
        runPosted();
        ASSERT_FALSE(m_order.empty()) << c.label;
        // The data change is still at the front of the list, so the later signal is looked for at
        // the back.
        EXPECT_EQ(m_order.back(), c.later) << c.label;
    }
}

TEST_F(RankingsCache, AFailureKeepsTheLastGoodPrizeTableAndPreviousLeaderboard) {
    reply(kPrizePath, kPrizes);
    reply(kPreviousPath, kRankings);
    rankings()->refreshPrizeSpecsIfNeeded();
    rankings()->refreshPreviousLeaderboardIfNeeded();
    ASSERT_TRUE(pumpUntil(
            [&] { return rankings()->prizeSpecsDS.isSettled() && rankings()->previousLeaderboardDS.isSettled(); }));
    // Held so that the checks below can compare identity: the same pointer means the cached object
    // was kept, not rebuilt with equal content.
    auto table = rankings()->prizeSpecs;
    auto previous = rankings()->previousLeaderboard;
    // The result is 9, not 49, because the range from 10 to 49 pays an amount of 0 and is skipped.
    EXPECT_EQ(rankings()->getMaxRankWithRewards(DAILY), 9);
    EXPECT_EQ(rankings()->getMaxRankWithRewards(WEEKLY), 0);  // no rank of the period is rewarded

    struct Case {
        const char* label;
        const char* body;
        int status;
    };
    // The second body is valid JSON with status 200, so it gets past the transport and is refused
    // for its shape.
    const Case cases[] = {{"a server error", "{}", 500}, {"a list instead of an object", "[1]", 200}};
    for (const auto& c : cases) {
        reply(kPrizePath, c.body, c.status);
        reply(kPreviousPath, c.body, c.status);
        // Setting the flag makes both records due again without moving the clock.
        rankings()->prizeSpecsDS.isInvalidated = true;
        rankings()->previousLeaderboardDS.isInvalidated = true;
        m_order.clear();
        rankings()->refreshPrizeSpecsIfNeeded();
        rankings()->refreshPreviousLeaderboardIfNeeded();
        // The failed flags stay set from the case before until a reply, so the wait is for the fetches' end too.
        ASSERT_TRUE(pumpUntil([&] {
            return !rankings()->prizeSpecsDS.isFetching && !rankings()->previousLeaderboardDS.isFetching &&
                   rankings()->prizeSpecsDS.lastFetchFailed && rankings()->previousLeaderboardDS.lastFetchFailed;
        })) << c.label;
        // Gives the posted signals time to arrive, and shows that a failure does not start another
        // fetch by itself.
        pumpFor(50);
        EXPECT_FALSE(rankings()->prizeSpecsDS.isFetching || rankings()->previousLeaderboardDS.isFetching) << c.label;
        EXPECT_EQ(rankings()->prizeSpecs, table) << c.label;
        EXPECT_EQ(rankings()->previousLeaderboard, previous) << c.label;
        // Searched for rather than compared as a list, since the two fetches may end in either
        // order and data changes are mixed in.
        EXPECT_NE(std::find(m_order.begin(), m_order.end(), "prizes failed"), m_order.end()) << c.label;
        EXPECT_NE(std::find(m_order.begin(), m_order.end(), "previous failed"), m_order.end()) << c.label;
    }
    rankings()->resetForTests();
    EXPECT_EQ(rankings()->getMaxRankWithRewards(DAILY), -1);  // no table
}

TEST_F(RankingsCache, WithoutFriendsTheFriendsStatisticsAreEmptyAndFreshWithoutARequest) {
    rankings()->refreshFriendsLBStatsIfNeeded(WEEKLY);
    runPosted();
    // The friends' signal is absent even after a later turn: with nobody to ask about, only the
    // data change is announced.
    EXPECT_EQ(m_order, std::vector<std::string>{"data 8"});
    EXPECT_TRUE(m_backend.requestsTo(kStatsPath).empty());
    ASSERT_NE(rankings()->getFriendsLeaderboardStatsResponse(WEEKLY), nullptr);
    EXPECT_TRUE(rankings()->getFriendsLeaderboardStatsResponse(WEEKLY)->getUserPeriodicStats().empty());
    EXPECT_TRUE(rankings()->friendsLBStatsDS.isSettled());
    // The empty reply is stored for the period asked for, not for the others.
    EXPECT_EQ(rankings()->getFriendsLeaderboardStatsResponse(DAILY), nullptr);
    EXPECT_EQ(rankings()->getLBStatsForUserID(5, DAILY), nullptr);
    rankings()->invalidateLBStatsForUserID(5, DAILY);  // no reply for the period: nothing
    // Looks into the map itself, because neither the lookups nor the invalidation may leave an
    // empty entry behind for the period.
    EXPECT_TRUE(rankings()->friendsLBStats.count(DAILY) == 0);
}

TEST_F(RankingsCache, FriendsStatisticsRepliesMergePerPeriod) {
    // The id 0 is no valid user and is left out of the request, which is why the list sent is
    // [5,7].
    setFriends({5, 0, 7});
    reply(kStatsPath, statsReply("WEEKLY", {{5, 10}, {7, 20}}));
    rankings()->refreshFriendsLBStatsIfNeeded(WEEKLY);
    ASSERT_TRUE(pumpUntil([&] { return !rankings()->friendsLBStatsDS.isFetching; }));
    auto sent = m_backend.requestsTo(kStatsPath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("userIdList"), "[5,7]");
    EXPECT_EQ(sent[0].param("durationType"), "WEEKLY");
    EXPECT_EQ(sent[0].param("gameID"), "LUDO");
    // One record serves all periods.
    rankings()->refreshFriendsLBStatsIfNeeded(DAILY);
    // DAILY has no data yet, but the WEEKLY reply has just refreshed the shared record, so nothing
    // is sent.
    EXPECT_FALSE(rankings()->friendsLBStatsDS.isFetching);

    // A second reply of the period: its users replace, the others stay.
    reply(kStatsPath, statsReply("WEEKLY", {{7, 25}, {9, 30}}));
    m_clock.advance(10001);
    rankings()->refreshFriendsLBStatsIfNeeded(WEEKLY);
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo(kStatsPath).size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return !rankings()->friendsLBStatsDS.isFetching; }));
    // User 5 keeps 10 from the first reply, user 7 goes from 20 to 25, and user 9 is added
    // although it is not in the friend list.
    EXPECT_EQ(rankings()->getLBStatsForUserID(5, WEEKLY)->getPoints(), 10);
    EXPECT_EQ(rankings()->getLBStatsForUserID(7, WEEKLY)->getPoints(), 25);
    EXPECT_EQ(rankings()->getLBStatsForUserID(9, WEEKLY)->getPoints(), 30);
    rankings()->invalidateLBStatsForUserID(7, WEEKLY);
    EXPECT_EQ(rankings()->getLBStatsForUserID(7, WEEKLY), nullptr);

    // A reply of another period than asked is kept under its own.
    reply(kStatsPath, statsReply("MONTHLY", {{5, 99}}));
    m_clock.advance(10001);
    rankings()->refreshFriendsLBStatsIfNeeded(DAILY);
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo(kStatsPath).size() == 3; }));
    ASSERT_TRUE(pumpUntil([&] { return !rankings()->friendsLBStatsDS.isFetching; }));
    EXPECT_EQ(rankings()->getFriendsLeaderboardStatsResponse(DAILY), nullptr);
    EXPECT_EQ(rankings()->getLBStatsForUserID(5, MONTHLY)->getPoints(), 99);

    // A failure marks the record and keeps the cache.
    reply(kStatsPath, "{}", 500);
    m_clock.advance(10001);
    m_order.clear();
    rankings()->refreshFriendsLBStatsIfNeeded(WEEKLY);
    ASSERT_TRUE(pumpUntil([&] { return rankings()->friendsLBStatsDS.lastFetchFailed; }));
    pumpFor(50);
    // The 10 has outlived both the failure and the MONTHLY reply, which holds 99 for the same user
    // under another period.
    EXPECT_EQ(rankings()->getLBStatsForUserID(5, WEEKLY)->getPoints(), 10);
    EXPECT_NE(std::find(m_order.begin(), m_order.end(), "friends failed"), m_order.end());
}

TEST_F(RankingsCache, SingleUserStatisticsLeaveTheFriendsRecordAlone) {
    // The reply names user 12, who was not asked for, and lists 31 first. Both users are
    // announced, and the order below comes from the ids, not from the reply.
    reply(kStatsPath, statsReply("ALLTIME", {{31, 5}, {12, 6}}));
    rankings()->fetchFriendsLBStats({31}, ALLTIME, false);
    ASSERT_TRUE(pumpUntil([&] { return rankings()->getLBStatsForUserID(31, ALLTIME) != nullptr; }));
    pumpFor(50);
    EXPECT_EQ(m_backend.requestsTo(kStatsPath)[0].param("userIdList"), "[31]");
    // The friends' record has not been touched, so a single lookup does not put off the next
    // refresh of the friends' statistics.
    EXPECT_EQ(rankings()->friendsLBStatsDS.lastUpdatedMs, 0);
    // One signal per user of the reply, in ascending user id; none for the friends.
    EXPECT_EQ(m_order, (std::vector<std::string>{"user 12", "user 31"}));

    reply(kStatsPath, "{}", 500);
    m_order.clear();
    rankings()->fetchFriendsLBStats({31}, ALLTIME, false);
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo(kStatsPath).size() == 2; }));
    // There is no signal or flag to wait for here, so a fixed time is pumped before checking that
    // nothing came.
    pumpFor(100);
    // A failed single lookup is silent: no signal and no failed flag, so a caller gets no notice
    // of it.
    EXPECT_TRUE(m_order.empty());
    EXPECT_FALSE(rankings()->friendsLBStatsDS.lastFetchFailed);
}

TEST_F(RankingsCache, ARequestTheRestFrameRefusesUnsentStillEndsFailed) {
    // Too many refused logins: the frame sends nothing more, and says so through the failure path.
    RestAPIAuthHandler::getInstance()->consecutive401Count = 100;
    rankings()->refreshShortRankingDataIfNeeded();
    rankings()->refreshPrizeSpecsIfNeeded();
    rankings()->refreshDataIfNeeded();
    // The friend list belongs to another manager but goes through the same frame, so it has to end
    // its fetch the same way.
    social()->refreshFriendListIfNeeded();
    // Without a failure report from the frame these flags would stay set, and each later refresh
    // would be taken for one in flight.
    ASSERT_TRUE(pumpUntil([&] {
        return !rankings()->shortRankingDS.isFetching && !rankings()->prizeSpecsDS.isFetching &&
               !rankings()->isFetchingAllRankings && !social()->friendListDS.isFetching;
    }));
    EXPECT_TRUE(rankings()->shortRankingDS.lastFetchFailed);
    EXPECT_TRUE(rankings()->prizeSpecsDS.lastFetchFailed);
    EXPECT_TRUE(social()->friendListDS.lastFetchFailed);
    runPosted();
    EXPECT_NE(std::find(m_order.begin(), m_order.end(), "short failed"), m_order.end());
    EXPECT_NE(std::find(m_order.begin(), m_order.end(), "prizes failed"), m_order.end());
    ASSERT_FALSE(m_rankingSignals.empty());
    EXPECT_FALSE(m_rankingSignals.back().second);
    // Nothing reached the backend, so the failures above came from the frame and not from a reply.
    EXPECT_EQ(m_backend.count(), 0u);
}
