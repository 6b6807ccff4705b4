// A first run against the test backend: a guest name is made, the user is created, server
// preferences are set and fetched, and the push token is sent once.
#include <atomic>

#include "OnlineTestSupport.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/online/ServerRestAPI.h"

// Plays the start of a new user against canned backend replies, and checks both the requests that
// arrive and the state left in the managers. SetUp installs the replies for creating user 42 and
// for listing preferences, and a test can install others for its own case. Calls into the managers
// only queue work, so a test pumps the engine loop until a condition holds, and pumps for a fixed
// time where it must show that nothing more arrives.
class FirstRunTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // This and the token manager are singletons whose state would carry over from an earlier
        // test, for example that a token was already sent.
        AppSettings::destroyInstanceForTests();
        NotificationTokenManager::resetForTests();
        // A fixed seed makes std::rand() start the same series in each test, so values drawn from
        // it repeat between runs.
        std::srand(7);
        m_backend.on("/user/createOrUpdateV2", [](const RecordedRequest&, httplib::Response& res) {
            res.set_content(
                    R"({"userId":42,"existingUser":true,"userPreferences":[{"id":5,"name":"WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP","numericValue":77}]})",
                    "application/json");
        });
        // The second entry has no "id" on purpose; the first test checks how such an entry is
        // stored.
        m_backend.on("/user/42/userPreference/getall", [](const RecordedRequest&, httplib::Response& res) {
            res.set_content(R"([{"id":9,"name":"ARE_STATS_PUBLIC","numericValue":1},{"name":"X","numericValue":5}])",
                            "application/json");
        });
    }
};

TEST_F(FirstRunTest, GuestIsCreatedPreferencesSyncAndTokenIsSentOnce) {
    plat::DesktopPlatformUtilities::getInstance().setSetting("push_token", "push-tok-1");
    UserDetailManager* user = UserDetailManager::inst();
    user->createNewUserOnGameStartIfNeeded();
    const std::string guest = user->getName();
    EXPECT_EQ(guest.rfind("Guest", 0), 0u);
    EXPECT_EQ(GameUserPreferences::getInstance()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1), 3);
    // The id arrives only with the reply, which is why the request checked below still carries -1.
    ASSERT_TRUE(pumpUntil([&] { return user->getUserId() == 42; }));
    auto creates = m_backend.requestsTo("/user/createOrUpdateV2");
    // More than one request may have been sent by now, so only the first is examined.
    ASSERT_GE(creates.size(), 1u);
    EXPECT_EQ(creates[0].param("name"), guest);
    EXPECT_EQ(creates[0].param("userId"), "-1");
    EXPECT_EQ(creates[0].param("profilePicId"), "3");
    EXPECT_TRUE(ServerRestAPI::getInstance()->existingUser);
    auto* server = ServerUserPreferencesManager::getInstance();
    EXPECT_EQ(server->getInt64ForKey(ServerUserPreferenceKeys::WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP, 0), 77);
    // The create reply already delivered a preference, the 77 above, but that does not count as
    // having received the full list.
    EXPECT_FALSE(server->received);

    // The first "public" choice is sent, though the local field already read true.
    AppSettings::getInstance()->setStatsPublic(true);
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/user/42/userPreference/update").size() == 1; }));
    auto update = m_backend.requestsTo("/user/42/userPreference/update")[0];
    EXPECT_EQ(update.param("preferenceName"), "ARE_STATS_PUBLIC");
    EXPECT_EQ(update.param("numericValue"), "1");
    EXPECT_EQ(update.param("stringValue"), "");
    EXPECT_TRUE(AppSettings::getInstance()->areStatsPublic());
    AppSettings::getInstance()->setStatsPublic(true);  // unchanged: nothing more is sent

    server->fetchAllPreferencesFromServer();
    ASSERT_TRUE(pumpUntil([&] { return server->received; }));
    EXPECT_EQ(server->getInt64ForKey("X", 0), 5);
    // An entry that came without an id is kept, with -1 in its place.
    EXPECT_EQ(server->preferences["X"].id, -1);

    auto* tokens = NotificationTokenManager::getInstance();
    tokens->checkAndSendToken();
    // The second call comes before any reply to the first could be handled, so the first call
    // alone must already block another send.
    tokens->checkAndSendToken();
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/usernotifications/42/updateToken").size() == 1; }));
    // The wait above ends with the first request; this extra time lets a second one show itself
    // before the count is taken.
    pumpFor(100);
    auto sent = m_backend.requestsTo("/usernotifications/42/updateToken");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param("token"), "push-tok-1");
    // Counted at the very end, so an update caused by the repeated setStatsPublic(true) would have
    // had time to arrive.
    EXPECT_EQ(m_backend.requestsTo("/user/42/userPreference/update").size(), 1u);
}

TEST_F(FirstRunTest, NameChangeSendsOneUpdate) {
    setUserId(42);
    // A rename uses the same address as creating a user; the known id 42 in place of -1 tells the
    // two apart.
    UserDetailManager::inst()->setNameInPreferences("Asha");
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/user/createOrUpdateV2").size() == 1; }));
    pumpFor(150);
    auto creates = m_backend.requestsTo("/user/createOrUpdateV2");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].param("name"), "Asha");
    EXPECT_EQ(creates[0].param("userId"), "42");
}

TEST_F(FirstRunTest, FailedPreferenceUpdateIsSentAgainWithTheNextSync) {
    setUserId(42);
    // The backend runs its handlers on other threads while the test thread reads these counters,
    // so they are atomic.
    std::atomic<int> updates{0};
    // Stays -1 until an update is accepted, and the preference list below echoes it back.
    std::atomic<int> stored{-1};
    m_backend.on("/user/42/userPreference/update", [&](const RecordedRequest& r, httplib::Response& res) {
        // The first attempt is refused before anything is stored; the second falls through and is
        // recorded.
        if (++updates == 1) {
            res.status = 503;
            return;
        }
        stored = std::atoi(r.param("numericValue").c_str());
    });
    m_backend.on("/user/42/userPreference/getall", [&](const RecordedRequest&, httplib::Response& res) {
        res.set_content("[{\"name\":\"ARE_STATS_PUBLIC\",\"numericValue\":" + std::to_string(stored.load()) + "}]",
                        "application/json");
    });
    auto* server = ServerUserPreferencesManager::getInstance();
    server->setBoolForKey(ServerUserPreferenceKeys::ARE_STATS_PUBLIC, false);
    // A refused update is kept under its preference name, waiting for the next sync.
    ASSERT_TRUE(pumpUntil([&] { return server->pendingUpdates().count("ARE_STATS_PUBLIC") == 1; }));
    server->fetchAllPreferencesFromServer();
    ASSERT_TRUE(pumpUntil([&] { return server->received; }));
    // The fallback is true, so reading false means the user's choice survived the sync and was not
    // replaced by the -1 the server started with.
    EXPECT_FALSE(server->getBoolForKey(ServerUserPreferenceKeys::ARE_STATS_PUBLIC, true));
    // Both conditions matter: the update went out a second time, and its success cleared the
    // waiting entry.
    ASSERT_TRUE(pumpUntil([&] { return updates == 2 && server->pendingUpdates().empty(); }));
    auto sent = m_backend.requestsTo("/user/42/userPreference/update");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].param("preferenceName"), "ARE_STATS_PUBLIC");
    EXPECT_EQ(sent[1].param("numericValue"), "0");
}

TEST_F(FirstRunTest, TokenWaitsForAUserIdAndAnEmptyTokenIsNotAskedAgain) {
    auto* tokens = NotificationTokenManager::getInstance();
    plat::DesktopPlatformUtilities::getInstance().setSetting("push_token", "");
    tokens->checkAndSendToken();  // no user id: nothing, may succeed later
    setUserId(42);
    tokens->checkAndSendToken();  // empty token: nothing sent, and not asked again this run
    // The user id and a token are now both present, so the next call would send if the empty token
    // had not settled the matter for this run.
    plat::DesktopPlatformUtilities::getInstance().setSetting("push_token", "late");
    tokens->checkAndSendToken();
    pumpFor(200);
    EXPECT_TRUE(m_backend.requestsTo("/usernotifications/42/updateToken").empty());
}

TEST_F(FirstRunTest, ServerConfigurationOfStringsIsAppliedExceptOurOwnAddresses) {
    m_backend.on("/appconfig/getall", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content(
                R"({"lfs_url":"wss://elsewhere.example/relay","rest_server_base_url":"https://elsewhere.example",)"
                R"("packagename":"app.ludo"})",
                "application/json");
    });
    setUserId(42);
    // A known value set beforehand makes an overwrite by the server's reply visible.
    m_config->lfs_url = "wss://relay.ludo.example/socket";
    ServerRestAPI::getInstance()->getAppConfigDataFromServer();
    // The package name comes in the same reply as the two addresses. Once it has changed the reply
    // has been applied, and the unchanged addresses below mean they were left out.
    ASSERT_TRUE(pumpUntil([&] { return m_config->packagename == "app.ludo"; }));
    EXPECT_EQ(m_config->lfs_url, "wss://relay.ludo.example/socket");
    EXPECT_EQ(m_config->rest_server_base_url, m_backend.baseUrl());
}

TEST_F(FirstRunTest, FacebookLogoutRestoresTheFirstGuestName) {
    setUserId(42);
    UserDetailManager::initSharedInstance(FacebookHelper::getInstance());
    UserDetailManager* user = UserDetailManager::inst();
    user->createNewUserOnGameStartIfNeeded();
    // Copied now, because getName() returns the new name after the rename.
    const std::string guest = user->getName();
    user->setNameInPreferences("Asha");
    FacebookHelper::getInstance()->logout();
    // Compares the whole name: a newly made guest name would also begin with "Guest" but would not
    // pass.
    EXPECT_EQ(user->getName(), guest);
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/user/createOrUpdateV2").size() >= 4; }));
    // The last request decides what the server keeps, so it is the one that must carry the guest
    // name.
    EXPECT_EQ(m_backend.requestsTo("/user/createOrUpdateV2").back().param("name"), guest);
}
