// The social data cache against the REST fake: the paths and query keys of every request, the refresh
// boundaries on the test clock, the friend list's chain into the connection statuses, failures that
// always end in the failed state with a signal, and the local-first social actions.
#include "SocialTestSupport.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/social/SocialRest.h"
#include "support/LogCapture.h"

using namespace socialtest;

namespace {

using Refresh = void (ClientSocialDataManager::*)();

// One row drives the same test body for one dataset. The refresh method, the state and the list
// are held as pointers to members, so a row names a place in the cache without holding an object;
// the test applies them to social() when it runs.
struct ListCase {
    const char* label;
    const char* path;
    Refresh refresh;
    RestAPIDataState_ ClientSocialDataManager::*state;
    // Points to a member that is itself a shared pointer, so reading the users takes two steps:
    // first the member through social(), then the list behind the pointer, as in
    // *(social()->*c.list).
    std::shared_ptr<ClientSocialDataManager::UserList> ClientSocialDataManager::*list;
    int32_t dataId;
};

// The 77 in each path is the signed-in user, the same id the test expects under the userId key.
// The last number is the data id expected in the dataset's state; a signal carries it, so two
// datasets of this cache must not share one.
const ListCase kLists[] = {
        {"friends", "/social/users/77/friends", &ClientSocialDataManager::refreshFriendListIfNeeded,
         &ClientSocialDataManager::friendListDS, &ClientSocialDataManager::friendList, 1},
        {"friend requests", "/social/users/77/friend-requests",
         &ClientSocialDataManager::refreshFriendRequestListIfNeeded, &ClientSocialDataManager::friendRequestListDS,
         &ClientSocialDataManager::friendRequestList, 2},
        {"followers", "/social/users/77/followers", &ClientSocialDataManager::refreshFollowerListIfNeeded,
         &ClientSocialDataManager::followerListDS, &ClientSocialDataManager::followerList, 3},
        {"followed users", "/social/users/77/followedusers", &ClientSocialDataManager::refreshFollowedByUserIfNeeded,
         &ClientSocialDataManager::followedByUserListDS, &ClientSocialDataManager::followedByUserList, 4},
};

// Holds no user id, unlike the list paths: the users asked about travel in the userIdList query
// key. The requests recorded under this path are therefore counted over all status fetches of a
// test.
const char* kStatusPath = "/tcpserverinfo/userconnectionstatus/getForUsers";

// Order and duplicates are kept, so a comparison with {5, 7} also checks the order of the list.
// Each entry is dereferenced without a check, so the list must hold no null users.
std::vector<int64_t> idsOf(const ClientSocialDataManager::UserList& list) {
    std::vector<int64_t> ids;
    for (const auto& user : list) ids.push_back(user->getUserId());
    return ids;
}

}  // namespace

class SocialData : public SocialFixture {
protected:
    // Refreshes and waits until the dataset's fetch has ended.
    void refreshAndSettle(const ListCase& c) {
        (social()->*c.refresh)();
        // Waits for the end of the fetch, not for success, so a failed fetch ends the wait too. If
        // the dataset was not due, no fetch starts and this returns at once; a caller that needs a
        // request has to count it. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ASSERT_TRUE(pumpUntil([&] { return !(social()->*c.state).isFetching; })) << c.label;
    }
};

TEST_F(SocialData, EachListIsFetchedFromItsPathAndRefreshedOnlyAfterItsMinute) {
    for (const auto& c : kLists) {
        reply(c.path, R"([{"userId": 5, "name": "Ravi"}])");
        // A reference into the cache, not a copy: the waits and checks below read the state as it
        // is at that moment.
        const RestAPIDataState_& state = social()->*c.state;
        EXPECT_EQ(state.dataId, c.dataId) << c.label;
        EXPECT_EQ(state.refreshIntervalMs, 60000) << c.label;

        // Two refreshes in a row fetch once: the second sees the fetch running.
        (social()->*c.refresh)();
        // No pumping happens before this check, so the flag has to be set inside the refresh call
        // itself. That is also what lets the second call see the running fetch.
        EXPECT_TRUE(state.isFetching) << c.label;
        (social()->*c.refresh)();
        ASSERT_TRUE(pumpUntil([&] { return !state.isFetching; })) << c.label;
        auto sent = m_backend.requestsTo(c.path);
        // Counted only after the fetch has ended, when the request has surely reached the fake.
        ASSERT_EQ(sent.size(), 1u) << c.label;
        EXPECT_EQ(sent[0].method, "GET") << c.label;
        EXPECT_EQ(sent[0].param("userId"), "77") << c.label;  // the frame's common keys
        EXPECT_EQ(sent[0].param("gameID"), "LUDO") << c.label;
        EXPECT_EQ(idsOf(*(social()->*c.list)), std::vector<int64_t>{5}) << c.label;
        // Exact equality works because the test clock stands still between the reply and this
        // check.
        EXPECT_EQ(state.lastUpdatedMs, Utils::getTimeInMillis()) << c.label;
        EXPECT_FALSE(state.lastFetchFailed || state.isInvalidated) << c.label;
        auto announced = m_changes.of(state);
        ASSERT_FALSE(announced.empty()) << c.label;
        // The last signal already carries the new time, so the state has to be stamped before it
        // is announced. A listener that got the old time would take the data for stale.
        EXPECT_EQ(announced.back().lastUpdatedMs, state.lastUpdatedMs) << c.label;

        // The age must be greater than the interval, not equal to it. With a reply at time T, a
        // refresh at T + 60000 does nothing and one at T + 60001 fetches. A comparison that also
        // accepts equality would fail the next check.
        m_clock.advance(60000);
        (social()->*c.refresh)();
        EXPECT_FALSE(state.isFetching) << c.label << ": fresh at exactly the interval";
        m_clock.advance(1);
        refreshAndSettle(c);
        EXPECT_EQ(m_backend.requestsTo(c.path).size(), 2u) << c.label << ": due one millisecond later";
    }
}

TEST_F(SocialData, AnInvalidatedListIsFetchedEvenWhileAFetchRuns) {
    // Holds back the first reply on the fake's side, so the first fetch is certain to be running
    // when the list is invalidated and refreshed again.
    Gate gate;
    m_backend.on("/social/users/77/friend-requests", [&](const RecordedRequest&, httplib::Response& res) {
        gate.wait();
        res.set_content("[]", "application/json");
    });
    social()->refreshFriendRequestListIfNeeded();
    // Without a fetch already running, the rest would only show that a stale list is fetched,
    // which is the easier case.
    ASSERT_TRUE(social()->friendRequestListDS.isFetching);
    social()->invalidateFriendRequestList();
    social()->refreshFriendRequestListIfNeeded();
    // Opened only after the second refresh was called. Both refreshes thus happen while the first
    // request is unanswered, and two recorded requests prove that the invalidation outranked the
    // running fetch.
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/social/users/77/friend-requests").size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return !social()->friendRequestListDS.isFetching; }));
    // The mark has to be gone at the end. If it stayed, every later refresh would send another
    // request, since an invalidated list is fetched whatever its age.
    EXPECT_FALSE(social()->friendRequestListDS.isInvalidated);
}

TEST_F(SocialData, AFriendListReplyStoresTheCountAndAsksForTheFriendsStatuses) {
    // An element without a userId is skipped and the others are kept, so three elements give the
    // list 5, 7 and a count of 2. A userId of the wrong type is treated differently: it fails the
    // whole list.
    reply("/social/users/77/friends", R"([{"userId": 5, "name": "A"}, {"name": "no id"}, {"userId": 7}])");
    reply(kStatusPath, R"([{"userId": 5, "roomId": 10, "connected": true},
                           {"userId": 7, "roomId": 11},
                           {"userId": 7, "roomId": 12, "connected": true, "roomMinBuyIn": 500}])");
    social()->refreshFriendListIfNeeded();
    // Waits on the last link of the chain. The friends reply triggers the status request, so once
    // the statuses have a time, both replies have been handled.
    ASSERT_TRUE(pumpUntil([&] { return social()->userConnectionStatusDS.lastUpdatedMs != 0; }));

    EXPECT_EQ(idsOf(*social()->friendList), (std::vector<int64_t>{5, 7}));
    EXPECT_EQ(GameUserPreferences::getInstance()->getNumberOfFriends(), 2);
    auto status = m_backend.requestsTo(kStatusPath);
    ASSERT_EQ(status.size(), 1u);
    EXPECT_EQ(status[0].param("userIdList"), "[5,7]");
    // The param check sees the decoded value. This one looks at the raw target, where the brackets
    // and the comma have to be escaped: [ as %5B, the comma as %2C and ] as %5D.
    EXPECT_NE(status[0].target.find("userIdList=%5B5%2C7%5D"), std::string::npos) << status[0].target;
    // The later record of a user wins.
    auto seven = social()->getUserConnectionStatusForUser(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->roomId, 12);
    EXPECT_EQ(seven->roomMinBuyIn, 500);
    // A user without a record gives null, not an empty status, so callers have to check the
    // pointer before reading it.
    EXPECT_EQ(social()->getUserConnectionStatusForUser(9), nullptr);
    EXPECT_TRUE(social()->userConnectionStatusDS.isSettled());
    ASSERT_FALSE(m_changes.of(social()->userConnectionStatusDS).empty());
}

TEST_F(SocialData, OnlyPositiveFriendIdsAreAskedFor) {
    struct Case {
        const char* label;
        const char* friends;
        const char* expected;
    };
    // The dropped id sits in the middle, at the end and at the front, the three places where a
    // list builder could leave a stray comma. For 5, 0 the text must be [5] and not [5,].
    const Case cases[] = {
            {"zero between", R"([{"userId": 5}, {"userId": 0}, {"userId": 7}])", "[5,7]"},
            {"zero last", R"([{"userId": 5}, {"userId": 0}])", "[5]"},
            {"negative first", R"([{"userId": -1}, {"userId": 8}])", "[8]"},
    };
    size_t asked = 0;
    for (const auto& c : cases) {
        reply("/social/users/77/friends", c.friends);
        // The clock does not move in this test, so after the first case the list would still be
        // fresh and the refresh would do nothing without this.
        social()->invalidateFriendList();
        social()->refreshFriendListIfNeeded();
        ++asked;
        // The fake keeps the requests of earlier cases, so the expected count grows by one for
        // each case. Once it is reached, the last recorded request belongs to this case.
        ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo(kStatusPath).size() == asked; })) << c.label;
        EXPECT_EQ(m_backend.requestsTo(kStatusPath).back().param("userIdList"), c.expected) << c.label;
        // Lets the status fetch end before the next case starts, so that the next friends reply
        // does not meet a status fetch that is still running.
        ASSERT_TRUE(pumpUntil([&] { return !social()->userConnectionStatusDS.isFetching; })) << c.label;
    }
    EXPECT_EQ(SocialRest::positiveIdList({}), "[]");
    EXPECT_EQ(SocialRest::positiveIdList({0, -3}), "[]");
}

TEST_F(SocialData, NoFriendsMeansNoStatusRequestAndStatusesThatAreNotLeftFetching) {
    reply("/social/users/77/friends", "[]");
    social()->refreshFriendListIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return social()->friendListDS.lastUpdatedMs != 0; }));
    // The absence of a request can only be shown by giving a wrong one time to arrive. The wait
    // above ends with the friends reply, which is too early for that.
    pumpFor(100);
    EXPECT_TRUE(social()->friendList->empty());
    EXPECT_EQ(GameUserPreferences::getInstance()->getNumberOfFriends(), 0);
    EXPECT_TRUE(m_backend.requestsTo(kStatusPath).empty());
    // Nothing to ask for: the empty statuses count as received, and say so.
    EXPECT_TRUE(social()->userConnectionStatusDS.isSettled());
    EXPECT_FALSE(m_changes.of(social()->userConnectionStatusDS).empty());
    // A forced refresh with no friends ends the same way.
    social()->refreshUserConnectionStatusIfNeeded(true);
    EXPECT_FALSE(social()->userConnectionStatusDS.isFetching);
    EXPECT_TRUE(m_backend.requestsTo(kStatusPath).empty());
}

TEST_F(SocialData, AFailedOrUnreadableListEndsEmptyAndFailedWithASignal) {
    struct Case {
        const char* label;
        const char* body;
        int status;
        const char* logged;  // a part of the line that explains it, or null
    };
    // The first row has a good element before the bad one: the result must be empty, not the
    // half-read list with user 5. The last row sends a body that would pass as an empty list, so
    // only its status 500 can make it fail.
    const Case cases[] = {
            {"an element that is a number", R"([{"userId": 5}, 3])", 200, "could not be read"},
            {"a member of the wrong type", R"([{"userId": "5"}])", 200, "could not be read"},
            {"an object instead of a list", R"({"userId": 5})", 200, "is not a list"},
            {"a text that is no JSON", "not json", 200, "is not a list"},
            {"a server error", "[]", 500, nullptr},
    };
    // A good reply first, so that the failures keep its time.
    reply("/social/users/77/friends", R"([{"userId": 5}])");
    social()->refreshFriendListIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return social()->friendListDS.lastUpdatedMs != 0; }));
    // The good reply also starts a status fetch. It has to be over before the status requests are
    // counted, or it could be mistaken for one caused by a failure.
    ASSERT_TRUE(pumpUntil([&] { return !social()->userConnectionStatusDS.isFetching; }));
    const int64_t goodTime = social()->friendListDS.lastUpdatedMs;
    const size_t statusRequests = m_backend.requestsTo(kStatusPath).size();
    for (const auto& c : cases) {
        reply("/social/users/77/friends", c.body, c.status);
        // Taken before the invalidation, so the check for before + 1 covers the whole sequence:
        // neither marking the list stale nor starting the fetch sends a signal, only the end of
        // the fetch does.
        const size_t before = m_changes.of(social()->friendListDS).size();
        // Made anew for each case and before the refresh. Several rows expect the same text, and a
        // capture shared by all of them would let an earlier line satisfy a later case.
        LogCapture capture;
        social()->invalidateFriendList();
        social()->refreshFriendListIfNeeded();
        ASSERT_TRUE(pumpUntil([&] { return !social()->friendListDS.isFetching; })) << c.label;
        const RestAPIDataState_& state = social()->friendListDS;
        EXPECT_TRUE(state.lastFetchFailed) << c.label;
        EXPECT_EQ(state.lastUpdatedMs, goodTime) << c.label;
        // The friend from the good reply is dropped by the failure, so an empty list alone does
        // not mean that the user has no friends; the failed flag tells the two apart.
        EXPECT_TRUE(social()->friendList->empty()) << c.label;
        auto announced = m_changes.of(state);
        ASSERT_EQ(announced.size(), before + 1) << c.label;
        EXPECT_TRUE(announced.back().lastFetchFailed && !announced.back().isFetching) << c.label;
        if (c.logged) {
            EXPECT_NE(capture.all().find(c.logged), std::string::npos) << c.label << capture.all();
        }
    }
    // A failed friend list asks for no statuses.
    EXPECT_EQ(m_backend.requestsTo(kStatusPath).size(), statusRequests);
}

TEST_F(SocialData, AStatusRecordThatCannotBeReadFailsTheStatuses) {
    reply("/social/users/77/friends", R"([{"userId": 5}])");
    // The port of -1 is what makes this record unreadable. Missing members are no problem, as the
    // later reply with nothing but a userId is accepted.
    reply(kStatusPath, R"([{"userId": 5, "tcpServerPort": -1}])");
    social()->refreshFriendListIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return social()->userConnectionStatusDS.lastFetchFailed; }));
    EXPECT_FALSE(social()->userConnectionStatusDS.isFetching);
    EXPECT_TRUE(social()->userConnectionStatusMap->empty());
    // The friends themselves stay received.
    EXPECT_TRUE(social()->friendListDS.isSettled());
    // A forced refresh asks again; on its own rule the statuses are due after 10 s.
    reply(kStatusPath, R"([{"userId": 5}])");
    social()->refreshUserConnectionStatusIfNeeded(true);
    ASSERT_TRUE(pumpUntil([&] { return social()->userConnectionStatusDS.isSettled(); }));
    m_clock.advance(10000);
    social()->refreshUserConnectionStatusIfNeeded(false);
    EXPECT_FALSE(social()->userConnectionStatusDS.isFetching);
    m_clock.advance(1);
    social()->refreshUserConnectionStatusIfNeeded(false);
    EXPECT_TRUE(social()->userConnectionStatusDS.isFetching);
    // Three requests in all: the failed one, the forced one and the one at 10001 ms. The unforced
    // refresh at exactly 10000 ms added none.
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo(kStatusPath).size() == 3; }));
}

TEST_F(SocialData, AFriendRequestGoesOncePerUserAndItsAnswerIsSignalled) {
    struct Case {
        const char* label;
        long userId;
        const char* body;
        int status;
        bool ok;
    };
    // Success takes an HTTP success and a JSON object that does not report ERROR; an object with
    // no status counts as accepted. Each row needs its own user id, because a second request to
    // the same user would not be sent.
    const Case cases[] = {
            {"accepted by the backend", 9, "{}", 200, true},
            {"status OK", 10, R"({"status": "OK"})", 200, true},
            {"status ERROR", 11, R"({"status": "ERROR", "errorDescription": "limit"})", 200, false},
            {"a reply that is not an object", 12, "[]", 200, false},
            {"a server error", 13, "{}", 500, false},
    };
    std::vector<std::pair<long, bool>> answers;
    // Declared after the vector it fills, so it is destroyed first and the connection is cut
    // before the vector goes away.
    boost::signals2::scoped_connection watch = SignalManager::onFriendRequestSubmittedToRestServer.connect(
            [&](long userId, bool ok) { answers.emplace_back(userId, ok); });
    for (const auto& c : cases) {
        reply("/social/users/77/friend-requests", c.body, c.status);
        social()->sendFriendRequest(c.userId);
        social()->sendFriendRequest(c.userId);  // the second does nothing
        EXPECT_TRUE(social()->isFriendRequestAlreadySentToUser(c.userId)) << c.label;
        ASSERT_TRUE(pumpUntil([&] { return !answers.empty() && answers.back().first == c.userId; })) << c.label;
        EXPECT_EQ(answers.back().second, c.ok) << c.label;
        auto sent = m_backend.requestsTo("/social/users/77/friend-requests");
        EXPECT_EQ(sent.back().method, "POST") << c.label;
        EXPECT_EQ(sent.back().param("toUserId"), std::to_string(c.userId)) << c.label;
        // Still recorded after a failure: no second request this run.
        EXPECT_TRUE(social()->isFriendRequestAlreadySentToUser(c.userId)) << c.label;
    }
    pumpFor(100);
    // Ten calls were made for the five rows. The pumping above gives a doubled request time to
    // show up before the count.
    EXPECT_EQ(m_backend.requestsTo("/social/users/77/friend-requests").size(), std::size(cases));
    EXPECT_EQ(answers.size(), std::size(cases));
}

TEST_F(SocialData, AnsweringARequestRemovesItAtOnceAndSignalsTheChoice) {
    // User 9 is in the list twice, so the answer has to remove every entry with that id, not just
    // the first one found: 9, 4, 9 becomes 4.
    reply("/social/users/77/friend-requests", R"([{"userId": 9}, {"userId": 4}, {"userId": 9}])");
    social()->refreshFriendRequestListIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return social()->friendRequestList->size() == 3; }));
    std::vector<std::pair<long, bool>> answers;
    boost::signals2::scoped_connection watch = SignalManager::onFriendRequestAcceptSubmittedToRestServer.connect(
            [&](long userId, bool accepted) { answers.emplace_back(userId, accepted); });
    m_backend.on("/social/users/77/friend-requests/9", [](const RecordedRequest&, httplib::Response& res) {
        res.status = 500;  // the backend refuses: the local removal stands
    });
    // Moves time away from the moment the list was received. Otherwise the check of lastUpdatedMs
    // could not tell a new stamp from the old one.
    m_clock.advance(5000);
    const size_t before = m_changes.of(social()->friendRequestListDS).size();
    social()->respondToFriendRequest(9, false);
    // At once, before the backend answered.
    EXPECT_EQ(idsOf(*social()->friendRequestList), std::vector<int64_t>{4});
    EXPECT_EQ(social()->friendRequestListDS.lastUpdatedMs, Utils::getTimeInMillis());
    EXPECT_EQ(m_changes.of(social()->friendRequestListDS).size(), before + 1);
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/social/users/77/friend-requests/9").size() == 1; }));
    pumpFor(100);
    // A refused answer stays silent, unlike a refused friend request, which is signalled with
    // false. The bool of this signal is the user's choice, not the outcome.
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(idsOf(*social()->friendRequestList), std::vector<int64_t>{4});

    social()->respondToFriendRequest(4, true);
    ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
    EXPECT_EQ(answers.back(), (std::pair<long, bool>{4, true}));
    auto sent = m_backend.requestsTo("/social/users/77/friend-requests/4");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].param("action"), "ACCEPT");
    EXPECT_EQ(m_backend.requestsTo("/social/users/77/friend-requests/9")[0].param("action"), "DECLINE");
}

TEST_F(SocialData, UnfriendingRemovesTheFriendAtOnceAndKeepsTheListFresh) {
    reply("/social/users/77/friends", R"([{"userId": 5}, {"userId": 6}])");
    social()->refreshFriendListIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return social()->friendList->size() == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return !social()->userConnectionStatusDS.isFetching; }));
    reply("/social/users/77/friends/5/unfriend", "{}", 500);
    // Sets the removal half a minute after the reply. If the list arrived at T, the last refresh
    // of this test comes at T + 90000: overdue by the reply's time, but exactly 60000 after the
    // removal and so still fresh. Only a stamp renewed by the removal passes.
    m_clock.advance(30000);
    social()->unFriend(5);
    EXPECT_FALSE(social()->isFriendWithUserId(5));
    EXPECT_TRUE(social()->isFriendWithUserId(6));
    EXPECT_EQ(social()->friendListDS.lastUpdatedMs, Utils::getTimeInMillis());
    EXPECT_EQ(m_changes.of(social()->friendListDS).back().lastUpdatedMs, Utils::getTimeInMillis());
    // The friend count waits for the next friend list.
    EXPECT_EQ(GameUserPreferences::getInstance()->getNumberOfFriends(), 2);
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/social/users/77/friends/5/unfriend").size() == 1; }));
    pumpFor(100);
    EXPECT_EQ(m_backend.requestsTo("/social/users/77/friends/5/unfriend")[0].method, "PUT");
    EXPECT_FALSE(social()->isFriendWithUserId(5));
    // Fresh for another minute from the removal.
    m_clock.advance(60000);
    social()->refreshFriendListIfNeeded();
    EXPECT_FALSE(social()->friendListDS.isFetching);
}

TEST_F(SocialData, FollowLikeAndFacebookRequestsCarryTheirKeysInTheQuery) {
    struct Case {
        const char* label;
        std::function<void()> act;
        const char* method;
        const char* path;
        // Query keys this action adds, with their decoded values. An empty list still leaves the
        // method and the common appID key to be checked.
        std::vector<std::pair<const char*, const char*>> keys;
    };
    const std::vector<Case> cases = {
            {"follow", [] { social()->followUser(8); }, "POST", "/social/users/77/followedusers", {{"toUserId", "8"}}},
            {"unfollow",
             [] { social()->unFollowUser(8); },
             "PUT",
             "/social/users/77/following/8",
             {{"action", "UNFOLLOW"}}},
            {"like",
             [] {
                 // Ids that are zero or negative are left out and the order of the rest is kept,
                 // so 3, 0, 4, -2 is sent as [3,4].
                 social()->likeUserGame({3, 0, 4, -2});
             },
             "POST",
             "/social/userGameLikes",
             {{"fromUserId", "77"}, {"toUserIdList", "[3,4]"}}},
            {"facebook friends",
             [] {
                 // The ids are given as strings but written without quotes, as [10,20].
                 social()->createFriendsForFacebookFriends({"10", "20"});
             },
             "POST",
             "/social/users/77/submitFacebookFriends",
             {{"fbIdList", "[10,20]"}}},
            {"one user's social stats",
             [] { social()->fetchUserSocialStats(31); },
             "GET",
             "/social/users/31/userSocialStats",
             {}},
    };
    for (const auto& c : cases) {
        c.act();
        // Each path belongs to one row only, so a count of one means that this row's request has
        // arrived, and index 0 is that request.
        ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo(c.path).size() == 1; })) << c.label;
        const auto sent = m_backend.requestsTo(c.path)[0];
        EXPECT_EQ(sent.method, c.method) << c.label;
        for (const auto& [key, value] : c.keys) EXPECT_EQ(sent.param(key), value) << c.label << " " << key;
        EXPECT_EQ(sent.param("appID"), "5") << c.label;
    }
}

TEST_F(SocialData, FacebookFriendsMakeTheFriendListStaleOnceTheBackendTookThem) {
    reply("/social/users/77/friends", "[]");
    social()->refreshFriendListIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return social()->friendListDS.isSettled(); }));
    // Counts requests to every path, so the call with no ids is shown to send nothing at all, not
    // merely nothing to the submit path.
    const size_t before = m_backend.count();
    social()->createFriendsForFacebookFriends({});
    pumpFor(100);
    EXPECT_EQ(m_backend.count(), before);  // nothing for no ids

    social()->createFriendsForFacebookFriends({"10", "20"});
    // The list turns stale with the backend's reply and not with the call, hence the wait. A
    // refresh before that would find the list fresh and miss the new friends.
    ASSERT_TRUE(pumpUntil([&] { return social()->friendListDS.isInvalidated; }));
    social()->refreshFriendListIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/social/users/77/friends").size() == 2; }));
}

TEST_F(SocialData, SocialStatsAreCachedPerUserAndFollowLikesAndTheFriendCount) {
    std::vector<std::pair<std::shared_ptr<UserSocialStats>, bool>> heard;
    boost::signals2::scoped_connection watch = SignalManager::onUserSocialStatsFromServer.connect(
            [&](std::shared_ptr<UserSocialStats> stats, bool flag) { heard.emplace_back(stats, flag); });
    // Likes for users without counters change nothing.
    social()->incrementGameLikesInSocialStats({77, 31});
    EXPECT_EQ(social()->getUserSocialStats(77), nullptr);

    reply("/social/users/77/userSocialStats", R"({"userId": 77, "numFriends": 1, "numGameLikes": 4})");
    social()->fetchUserSocialStats(77);
    ASSERT_TRUE(pumpUntil([&] { return heard.size() == 1; }));
    // Shares the record with the cache. The updates below change that record in place, which is
    // why the checks can go on reading own without asking for it again.
    auto own = social()->getUserSocialStats(77);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(heard[0].first, own);
    EXPECT_FALSE(heard[0].second);
    // User 31 has no cached counters and is passed over; user 77 goes from 4 likes to 5.
    social()->incrementGameLikesInSocialStats({77, 31});
    EXPECT_EQ(own->getNumberOfGameLikes(), 5);
    social()->updateNumberOfFriendsInSocialStats(77, 9);
    EXPECT_EQ(own->getNumberOfriends(), 9);
    // The own counters follow every friend list received.
    reply("/social/users/77/friends", R"([{"userId": 5}, {"userId": 6}, {"userId": 8}])");
    social()->refreshFriendListIfNeeded();
    ASSERT_TRUE(pumpUntil([&] { return social()->friendListDS.isSettled(); }));
    // The size of the received list replaces the 9 set above; it is not added to it.
    EXPECT_EQ(own->getNumberOfriends(), 3);

    // A reply without an id is ignored; a failure is heard with no record.
    reply("/social/users/31/userSocialStats", R"({"numFriends": 1})");
    social()->fetchUserSocialStats(31);
    // No signal is expected here, so the wait has to watch the request instead of heard. The
    // pumping after it gives a wrong signal time to come.
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/social/users/31/userSocialStats").size() == 1; }));
    pumpFor(100);
    EXPECT_EQ(heard.size(), 1u);
    reply("/social/users/31/userSocialStats", "{}", 500);
    social()->fetchUserSocialStats(31);
    ASSERT_TRUE(pumpUntil([&] { return heard.size() == 2; }));
    // A failure is announced with a null record, so every listener has to check the pointer.
    EXPECT_EQ(heard[1].first, nullptr);
}
