// The app-wide REST calls against the REST fake: every call's method, path, raw query and headers;
// the configuration reply and the keys it may not set; the relay token; the user reply's balance
// floors; calls that wait for a user id; and replies handed to the economy and the rankings.
#include <boost/signals2.hpp>

#include "OnlineTestSupport.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/ServerRestAPI.h"
#include "support/LogCapture.h"

namespace {

ServerRestAPI* api() { return ServerRestAPI::getInstance(); }

// The wallet and the store as the user and sales replies see them.
class FakeEconomy : public IRestEconomyReceiver {
public:
    // A currency without an entry reads as 0, because the map's operator[] creates it; the cases
    // with no local balances rely on that.
    int64_t getUserBalance(ECurrency currency) override { return balances[currency]; }
    void setUserBalanceRestoredFromServer(ECurrency currency, int64_t balance) override {
        balances[currency] = balance;
        // The currency is written as its enum number: 0 for COIN, 1 for XP and 2 for GEMS in the
        // expected texts below.
        log.push_back("set " + std::to_string(currency) + " " + std::to_string(balance));
    }
    void afterGivingDailyBonus() override { log.push_back("bonus"); }
    void onSaleListFromServer(rapidjson::Document& document) override {
        // Stands for an owner that meets a document of the wrong shape: the exception goes back
        // into the code that handed the reply over.
        if (!document.IsArray()) throw std::runtime_error("rapidjson exception");
        log.push_back("sales " + std::to_string(document.Size()));
    }
    std::map<ECurrency, int64_t> balances;
    std::vector<std::string> log;
};

class FakeRankings : public IRestRankingsReceiver {
public:
    void onResponseFromServer(rapidjson::Document& document, bool success) override {
        // Logged before the shape is checked, so a call that ends in the exception still leaves
        // "all ok" behind.
        log.push_back(std::string("all ") + (success ? "ok" : "failed"));
        if (success && !document.IsObject()) throw std::runtime_error("rapidjson exception");
    }
    // Unlike the full ranking this one accepts a document of any shape, which is why "[]" counts
    // as a good short ranking below.
    void onShortRankingResponseFromServer(rapidjson::Document&, bool success) override {
        log.push_back(std::string("short ") + (success ? "ok" : "failed"));
    }
    std::vector<std::string> log;
};

// Worked out once, before the tests run, from the version text of the running app. It is separate
// from the 120 in the common parameters, and some requests carry both.
const std::string kRunningVersion = [] {
    return Utils::intToString(Utils::appVersionToInt(AppConfig::getRunningAppVersionText()));
}();

}  // namespace

class ServerRestAPITest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // The receivers are handed over by address and belong to the fixture, so they must not be
        // called once the test object is gone.
        api()->setEconomyReceiver(&m_economy);
        api()->setRankingsReceiver(&m_rankings);
    }
    void TearDown() override {
        OnlineTest::TearDown();
        // The API object is shared by all tests of the program, so it is reset after each one,
        // while the two receivers still exist.
        api()->resetForTests();
    }

    // Waits until the backend has seen a request to the path, and that request's callbacks have run.
    RecordedRequest waitFor(const std::string& path) {
        EXPECT_TRUE(pumpUntil([&] { return !m_backend.requestsTo(path).empty(); })) << path;
        EXPECT_TRUE(pumpUntilRestAnswered()) << path;
        auto requests = m_backend.requestsTo(path);
        return requests.empty() ? RecordedRequest() : requests.back();
    }

    FakeEconomy m_economy;
    FakeRankings m_rankings;
};

TEST_F(ServerRestAPITest, EveryCallsMethodPathQueryAndHeaders) {
    setUserId(42);
    RestAPIAuthHandler::getInstance()->authToken = "tok-9";
    // These four follow a call's own parameters in most of the targets below.
    const std::string common = "appID=5&appVersion=120&gameID=LUDO&userId=42";
    struct Case {
        const char* label;
        std::function<void()> call;
        const char* method;
        std::string target;
    };
    // The targets are compared as raw text, so order and escaping count. A call's own parameters
    // come first, sorted by name, then the common ones, which is why the balance report has
    // appVersion twice and the rankings have userId twice. The picture address is different: its
    // picCDNID is sorted in among the common ones. A space becomes %20, "&" becomes %26 and "+"
    // becomes %2B; unescaped, the last two would change what the server reads.
    const Case cases[] = {
            {"relay token", [] { api()->fetchJWTForWebsocketServer(); }, "GET", "/getJWTForLFS?" + common},
            {"configuration", [] { api()->getAppConfigDataFromServer(); }, "GET", "/appconfig/getall?" + common},
            {"active sales", [] { api()->getSaleDataFromServer(); }, "GET", "/appconfig/getactivesales?" + common},
            {"picture address", [] { api()->getCDNInfoForProfilePic("a b&c"); }, "GET",
             "/cdn/getCDNInfoForProfilePic/?appID=5&appVersion=120&gameID=LUDO&picCDNID=a%20b%26c&userId=42"},
            {"balance report", [] { api()->saveUserCurrencyOnServer(GEMS, 25, -5, "SPIN_WHEEL", 1700000000); }, "POST",
             "/user/42/userCurrency/GEMS?appVersion=" + kRunningVersion + "&balance=25&delta=-5&source=SPIN_WHEEL&" +
                     common},
            {"abuse report", [] { api()->reportAbuse(7, 2, 10); }, "GET",
             "/reportabuse/reportNewAbuse?abuseType=2&appVersion=" + kRunningVersion +
                     "&fromUserID=42&toUserID=7&weight=10&" + common},
            {"purchase report", [] { api()->sendPurchaseEventOnServer("receipt+1"); }, "POST",
             "/user/42/submitPurchaseDetails?receipt=receipt%2B1&" + common},
            {"rankings", [] { api()->getAllRankingsData(); }, "GET", "/stats/rankings/getall?userId=42&" + common},
            {"short ranking", [] { api()->getShortRankingsData(); }, "GET",
             "/stats/rankings/getShortRanking?userId=42&" + common},
            {"push token", [] { api()->sendNotificationTokenToServer("push 1"); }, "GET",
             "/usernotifications/42/updateToken?token=push%201&" + common},
    };
    for (const auto& c : cases) {
        // Requests to all paths are counted, and the next call is not made until this one has
        // arrived, so the last recorded request belongs to the call under test.
        const size_t before = m_backend.count();
        c.call();
        ASSERT_TRUE(pumpUntil([&] { return m_backend.count() == before + 1; })) << c.label;
        const RecordedRequest sent = m_backend.requests().back();
        EXPECT_EQ(sent.method, c.method) << c.label;
        EXPECT_EQ(sent.target, c.target) << c.label;
        EXPECT_EQ(sent.header("x-auth-token"), "tok-9") << c.label;
    }

    // This request has none of the common parameters apart from the user id, which is its own
    // argument, and arguments without text are still sent as names with nothing after the "=".
    api()->createOrUpdateUser(42, "dev-1", "", "", "fb 7", "Asha Rao", 4);
    const RecordedRequest user = waitFor("/user/createOrUpdateV2");
    EXPECT_EQ(
            user.target,
            "/user/createOrUpdateV2?email=&facebookId=fb%207&id1=dev-1&id2=&name=Asha%20Rao&profilePicId=4&userId=42");
    EXPECT_FALSE(user.hasHeader("x-auth-token"));  // the one call without authentication
    EXPECT_EQ(api()->getPrivacyPolicyURL(), m_backend.baseUrl() + "/pages/privacypolicy");
}

TEST_F(ServerRestAPITest, ReportsThatNeedAUserAreNotSentWithoutOne) {
    // An id of 0 counts as having no user, so the balance report is dropped.
    setUserId(0);
    api()->saveUserCurrencyOnServer(COIN, 10, 10, "X", 0);
    setUserId(42);
    // The reporting user is known here; it is the reported id of -1 that stops the call.
    api()->reportAbuse(-1, 1, 1);
    pumpFor(150);
    EXPECT_TRUE(m_backend.requestsTo("/user/0/userCurrency/COIN").empty());
    EXPECT_TRUE(m_backend.requestsTo("/reportabuse/reportNewAbuse").empty());
}

TEST_F(ServerRestAPITest, PurchaseAndTokenWaitForTheUserIdInsteadOfGoingToUserMinusOne) {
    // The gate holds the reply that brings the user id, so both calls below are certain to be made
    // before the id is known. It is local and the handler refers to it, so it has to be opened
    // before the test ends.
    Gate created;
    m_backend.on("/user/createOrUpdateV2", [&](const RecordedRequest&, httplib::Response& res) {
        created.wait();
        res.set_content(R"({"userId":77})", "application/json");
    });
    auto capture = std::make_unique<LogCapture>();
    // The test never calls createOrUpdateUser itself, yet a single creation is expected for the
    // two held calls together.
    api()->sendPurchaseEventOnServer("secret-receipt-55");
    api()->sendNotificationTokenToServer("push-9");
    // Must be checked before the gate opens, since the arriving id releases the held calls and
    // takes the count back to 0.
    EXPECT_EQ(api()->heldCallCount(), 2u);
    created.open();
    ASSERT_TRUE(pumpUntil([&] { return !m_backend.requestsTo("/usernotifications/77/updateToken").empty(); }));
    ASSERT_TRUE(pumpUntilRestAnswered());
    const std::string output = capture->all();
    // The capture ends before the expectations, so that their failure messages go to the real
    // output.
    capture.reset();
    EXPECT_EQ(m_backend.requestsTo("/user/createOrUpdateV2").size(), 1u);
    EXPECT_EQ(m_backend.requestsTo("/user/77/submitPurchaseDetails").size(), 1u);
    EXPECT_EQ(m_backend.requestsTo("/user/77/submitPurchaseDetails")[0].param("receipt"), "secret-receipt-55");
    // -1 is the id before the creation is answered; a path containing it would mean that a call
    // was built too early.
    for (const auto& r : m_backend.requests()) EXPECT_EQ(r.path.find("/-1/"), std::string::npos) << r.path;
    EXPECT_EQ(api()->heldCallCount(), 0u);
    EXPECT_EQ(output.find("secret-receipt-55"), std::string::npos);  // receipts are never logged
}

TEST_F(ServerRestAPITest, ConfigurationReplies) {
    setUserId(42);
    struct Case {
        const char* label;
        const char* body;
        const char* packagename;  // expected after the reply
        const char* printed;
    };
    // The cases run in this order on one configuration, so "p1" from the first is what the later
    // ones must leave untouched. In the second, packagename is a proper text but is refused along
    // with the number beside it: a reply is applied whole or not at all.
    const Case cases[] = {
            {"strings are applied", R"({"packagename":"p1","lfs_url":"wss://elsewhere/x"})", "p1", ""},
            {"one number applies nothing", R"({"packagename":"p2","app_id":5})", "p1",
             "error!!! failed to connect to remote-server  "},
            {"not an object", "[1]", "p1", "server response couldn't be parsed!"},
            {"an empty object applies nothing", "{}", "p1", ""},
    };
    // The first reply brings another lfs_url, so finding this one afterwards shows that the
    // server's was ignored while packagename from the same reply was applied.
    m_config->lfs_url = "wss://relay.ludo.example/socket";
    for (const auto& c : cases) {
        const std::string body = c.body;
        m_backend.on("/appconfig/getall", [body](const RecordedRequest&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
        const size_t before = m_backend.requestsTo("/appconfig/getall").size();
        auto capture = std::make_unique<LogCapture>();
        api()->getAppConfigDataFromServer();
        // The result is kept in a variable and asserted after the capture has ended, so that a
        // timeout is reported where it can be seen.
        const bool done = pumpUntil([&] { return m_backend.requestsTo("/appconfig/getall").size() == before + 1; }) &&
                          pumpUntilRestAnswered();
        const std::string out = capture->out();
        capture.reset();
        ASSERT_TRUE(done) << c.label;
        EXPECT_EQ(m_config->packagename, c.packagename) << c.label;
        EXPECT_NE(out.find(c.printed), std::string::npos) << c.label;
        EXPECT_EQ(m_config->lfs_url, "wss://relay.ludo.example/socket") << c.label;  // never from the server
    }
    // No reply above tries to change rest_server_base_url, so for that key the list itself is
    // checked.
    for (const char* key : {"rest_server_base_url", "lfs_url"})
        EXPECT_EQ(ServerRestAPI::keysTheServerMayNotSet().count(key), 1u) << key;
}

TEST_F(ServerRestAPITest, RelayTokenReplies) {
    setUserId(42);
    std::vector<std::string> signalled;
    // Declared after the vector its slot writes to, so it is disconnected before the vector is
    // destroyed, also when an ASSERT leaves the test early.
    boost::signals2::scoped_connection connection =
            SignalManager::onJWTForWebsocketServer.connect([&](std::string token) { signalled.push_back(token); });
    struct Case {
        const char* label;
        const char* body;
        const char* token;  // expected after the reply
        size_t signals;
    };
    // The token and the signal count carry over from case to case. The first reply sets "jwt-1"
    // and signals once; the next two leave both as they are, and the last clears the token with
    // the count still at 1.
    const Case cases[] = {
            {"a token", R"({"jwtStr":"jwt-1"})", "jwt-1", 1},
            {"no member keeps it", R"({"other":1})", "jwt-1", 1},
            {"a number keeps it", R"({"jwtStr":5})", "jwt-1", 1},
            {"an empty token clears it, silently", R"({"jwtStr":""})", "", 1},
    };
    for (const auto& c : cases) {
        const std::string body = c.body;
        m_backend.on("/getJWTForLFS", [body](const RecordedRequest&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
        const size_t before = m_backend.requestsTo("/getJWTForLFS").size();
        api()->fetchJWTForWebsocketServer();
        ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/getJWTForLFS").size() == before + 1; }));
        ASSERT_TRUE(pumpUntilRestAnswered()) << c.label;
        EXPECT_EQ(api()->jwtForWebsocketServer, c.token) << c.label;
        EXPECT_EQ(signalled.size(), c.signals) << c.label;
    }
    EXPECT_EQ(signalled, std::vector<std::string>{"jwt-1"});

    // With the configuration received, only a missing token is fetched again.
    m_config->server_unix_timestamp = 1700000000000LL;
    m_config->serverTimeReceiptSteadyMs = Utils::getSteadyTimeInMillis();
    const size_t configs = m_backend.requestsTo("/appconfig/getall").size();
    api()->checkAndFetchConfigData(true);
    // Four requests come from the cases above and the fifth from this check, because the last case
    // left no token.
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/getJWTForLFS").size() == 5; }));
    ASSERT_TRUE(pumpUntilRestAnswered());
    // Set by hand, since the backend still answers with the reply that clears the token. With one
    // present, the second check sends nothing.
    api()->jwtForWebsocketServer = "have";
    api()->checkAndFetchConfigData(true);
    pumpFor(100);
    EXPECT_EQ(m_backend.requestsTo("/getJWTForLFS").size(), 5u);
    EXPECT_EQ(m_backend.requestsTo("/appconfig/getall").size(), configs);
}

TEST_F(ServerRestAPITest, UserRepliesRestoreBalancesAboveTheLocalOnes) {
    struct Case {
        const char* label;
        const char* body;
        std::map<ECurrency, int64_t> local;
        std::vector<std::string> effects;
        long userId;
    };
    // With floors of 1000 coins and 0 gems, 500 coins against a local 0 become 1000 without a
    // bonus, while 5000 are taken as they are and mark the bonus. The local balance counts before
    // the floor: 800 against 800 does nothing, though 800 is under 1000. XP has no floor and no
    // bonus; 30 against 50 is ignored and 70 is taken.
    const Case cases[] = {
            {"no user id changes nothing", R"({"userCoinBalance":5000})", {}, {}, -1},
            {"coins under the floor become the floor",
             R"({"userId":42,"userCoinBalance":500})",
             {},
             {"set 0 1000"},
             42},
            {"coins over the floor are taken and the day's bonus marked",
             R"({"userId":42,"userCoinBalance":5000})",
             {},
             {"set 0 5000", "bonus"},
             42},
            {"coins at or below the local balance change nothing",
             R"({"userId":42,"userCoinBalance":800})",
             {{COIN, 800}},
             {},
             42},
            {"gems follow the gem floor", R"({"userId":42,"userGemBalance":3})", {}, {"set 2 3", "bonus"}, 42},
            {"XP only ever rises", R"({"userId":42,"userXPBalance":30})", {{XP, 50}}, {}, 42},
            {"XP above the local balance", R"({"userId":42,"userXPBalance":70})", {{XP, 50}}, {"set 1 70"}, 42},
            {"a text balance stops the reading after the id", R"({"userId":43,"userCoinBalance":"5000"})", {}, {}, 43},
    };
    for (const auto& c : cases) {
        // Back to no user before each case, so the id expected at the end must come from that
        // case's reply.
        setUserId(-1);
        m_economy.balances = c.local;
        m_economy.log.clear();
        const std::string body = c.body;
        m_backend.on("/user/createOrUpdateV2", [body](const RecordedRequest&, httplib::Response& res) {
            res.set_content(body, "application/json");
        });
        // Both floors are set again for each case, so none depends on what an earlier reply did
        // with them.
        api()->setCoinsToGiveOnOldUserReinstall(1000);
        api()->setGemsToGiveOnOldUserReinstall(0);
        const size_t before = m_backend.requestsTo("/user/createOrUpdateV2").size();
        api()->createOrUpdateUser(-1, "dev", "", "", "", "n", 3);
        ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/user/createOrUpdateV2").size() == before + 1; }));
        ASSERT_TRUE(pumpUntilRestAnswered()) << c.label;
        // The whole log is compared, so a bonus marked before its balance was set, or a call too
        // many, fails as well.
        EXPECT_EQ(m_economy.log, c.effects) << c.label;
        EXPECT_EQ(UserDetailManager::inst()->getUserId(), c.userId) << c.label;
    }
}

TEST_F(ServerRestAPITest, SalesAndRankingsRepliesReachTheirOwners) {
    setUserId(42);
    m_backend.on("/appconfig/getactivesales", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content(R"([{"productId":"gems_1"},{"productId":"coins_2"}])", "application/json");
    });
    api()->getSaleDataFromServer();
    waitFor("/appconfig/getactivesales");
    // The 2 is the number of elements in the reply's array, which shows that the parsed list
    // itself reached the store.
    EXPECT_EQ(m_economy.log, std::vector<std::string>{"sales 2"});

    struct Case {
        const char* label;
        int status;
        const char* body;
        std::vector<std::string> log;
    };
    // In the second case the receiver logs "all ok", throws because "[]" is not an object, and is
    // then called once more with success false. The short ranking does not throw and so is told
    // just once. A failed call reaches both receivers without a first "ok".
    const Case cases[] = {
            {"a good reply", 200, "{}", {"all ok", "short ok"}},
            {"a reply of the wrong shape is handed on again as failed",
             200,
             "[]",
             {"all ok", "all failed", "short ok"}},
            {"a failed call", 500, "", {"all failed", "short failed"}},
    };
    for (const auto& c : cases) {
        m_rankings.log.clear();
        const int status = c.status;
        const std::string body = c.body;
        // Both paths get the same reply, so the difference between the two logs comes from the
        // receivers alone.
        for (const char* path : {"/stats/rankings/getall", "/stats/rankings/getShortRanking"}) {
            m_backend.on(path, [status, body](const RecordedRequest&, httplib::Response& res) {
                res.status = status;
                res.set_content(body, "application/json");
            });
        }
        // Waiting for the later of the two requests is enough, as pumpUntilRestAnswered then lets
        // the outstanding replies finish.
        const size_t before = m_backend.requestsTo("/stats/rankings/getShortRanking").size();
        // The expected logs list the full ranking before the short one, so the order of these two
        // calls matters.
        api()->getAllRankingsData();
        api()->getShortRankingsData();
        ASSERT_TRUE(pumpUntil(
                [&] { return m_backend.requestsTo("/stats/rankings/getShortRanking").size() == before + 1; }));
        ASSERT_TRUE(pumpUntilRestAnswered()) << c.label;
        EXPECT_EQ(m_rankings.log, c.log) << c.label;
    }
}

TEST_F(ServerRestAPITest, AChangeDuringTheCreationFollowsAsOneUpdate) {
    Gate created;
    m_backend.on("/user/createOrUpdateV2", [&](const RecordedRequest& r, httplib::Response& res) {
        // The creation is recognised by its userId of -1 and held back, so the two calls after it
        // find it still unanswered.
        if (r.param("userId") == "-1") created.wait();
        res.set_content(R"({"userId":42})", "application/json");
    });
    api()->createOrUpdateUser(-1, "dev", "", "", "", "Guest1", 3);
    api()->createOrUpdateUser(-1, "dev", "", "", "", "Guest1", 3);  // the same: folded in
    api()->createOrUpdateUser(-1, "dev", "", "", "", "Asha", 3);    // a new name: after the creation
    created.open();
    ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/user/createOrUpdateV2").size() == 2; }));
    // Gives a third request time to appear, which is how a repeated call that was not folded in
    // would show.
    pumpFor(150);
    const auto sent = m_backend.requestsTo("/user/createOrUpdateV2");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].param("userId"), "-1");
    EXPECT_EQ(sent[0].param("name"), "Guest1");
    // The third call passed -1 like the others, but its update goes out with the id that the
    // creation's reply brought; sent with -1 it would ask for a second user.
    EXPECT_EQ(sent[1].param("userId"), "42");
    EXPECT_EQ(sent[1].param("name"), "Asha");
}
