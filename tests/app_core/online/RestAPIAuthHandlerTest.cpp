// The REST frame: common parameters, the session token, login after 401 and its limits.
#include <atomic>
#include <memory>

#include "OnlineTestSupport.h"
#include "app_core/online/GameHttpHelper.h"
#include "support/LogCapture.h"

namespace {

// Sends requests through RestAPIAuthHandler to a test backend and checks two things: the requests
// the backend recorded and the number of success and failure callbacks. The handler is a single
// shared instance, and its token and two 401 counters drive the behaviour, so some tests set them
// directly to start close to a limit. Routes and the user id are set up before a request is
// submitted, and pumpUntil then runs the engine until the awaited callback or counter value is
// there. The last test leaves the user id unset, which makes the handler create a user first.
struct Calls {
    std::atomic<int> success{0};
    std::atomic<int> failure{0};
};

// Submits one GET and counts how it ends. The callbacks hold calls by reference and run later, so
// the caller's Calls object has to outlive the request; the tests wait for the count before they
// return.
void authGet(const std::string& url, Calls& calls, const std::vector<std::pair<std::string, std::string>>& own = {}) {
    auto* request = new WzNetHttpRequest(REST_JSON, false, URLParams(), HTTPHeader());
    request->setUrl(url);
    request->setRequestType(eng::HttpRequest::Type::GET);
    for (auto& [k, v] : own) request->addParam(k, v);
    RestAPIAuthHandler::getInstance()->submitRequest(
            request, [&calls](rapidjson::Document&, eng::HttpResponse*) { ++calls.success; },
            [&calls](rapidjson::Document&, eng::HttpResponse*) { ++calls.failure; });
    // Gives up the reference that came with new. It has to follow submitRequest, since the request
    // is in use up to that call.
    request->release();
}

}  // namespace

TEST_F(OnlineTest, CommonParametersReplaceOwnOnesAndFollowThoseInTheUrl) {
    setUserId(42);
    Calls calls;
    authGet(m_backend.baseUrl() + "/stats?userId=9", calls, {{"appID", "999"}, {"gameID", "X"}, {"extra", "e"}});
    ASSERT_TRUE(pumpUntil([&] { return calls.success == 1; }));
    auto sent = m_backend.requestsTo("/stats");
    ASSERT_EQ(sent.size(), 1u);
    // The userId=9 already in the address is left alone and the common userId=42 is added behind
    // it. Of the request's own parameters, appID 999 became 5 and gameID X became LUDO, while
    // extra has no common counterpart and survives. The added parameters appear sorted by name.
    EXPECT_EQ(sent[0].target, "/stats?userId=9&appID=5&appVersion=120&extra=e&gameID=LUDO&userId=42");
    EXPECT_FALSE(sent[0].hasHeader("x-auth-token"));  // no token yet
    EXPECT_TRUE(m_backend.requestsTo("/user/createOrUpdateV2").empty());
}

TEST_F(OnlineTest, UnauthorizedRequestLogsInAndIsResentWithTheNewToken) {
    setUserId(42);
    m_backend.on("/login", [](const RecordedRequest&, httplib::Response& res) {
        // The token travels in a response header; the body of the login reply does not carry it.
        res.set_header("x-auth-token", "tok-abc");
        res.set_content("{\"ok\":true}", "application/json");
    });
    m_backend.on("/data", [](const RecordedRequest& r, httplib::Response& res) {
        // Without the right token the route answers 401; otherwise the status is left alone and
        // the request succeeds. The first attempt has no token, so it must fail once before the
        // login.
        if (r.header("x-auth-token") != "tok-abc") res.status = 401;
    });
    Calls calls;
    auto capture = std::make_unique<LogCapture>();
    authGet(m_backend.baseUrl() + "/data", calls);
    // The result is stored, not asserted, so the log is read and the capture ended before a failed
    // assertion can leave the test.
    const bool done = pumpUntil([&] { return calls.success == 1; });
    const std::string out = capture->all();
    capture.reset();
    ASSERT_TRUE(done);
    auto sent = m_backend.requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].path, "/data");
    EXPECT_EQ(sent[1].path, "/login");
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].param("username"), "42");
    EXPECT_EQ(sent[1].param("password"), "device-secret-1234");
    EXPECT_FALSE(sent[1].hasHeader("x-auth-token"));
    EXPECT_EQ(sent[2].path, "/data");
    EXPECT_EQ(sent[2].header("x-auth-token"), "tok-abc");
    // The re-sent request already carries the common parameters from its first attempt; a count of
    // 1 shows they are not added again.
    EXPECT_EQ(sent[2].paramCount("userId"), 1u);
    EXPECT_EQ(RestAPIAuthHandler::getInstance()->authToken, "tok-abc");
    // The two counters part here: the login puts the consecutive count back to 0, while the total
    // keeps the one 401 that happened.
    EXPECT_EQ(RestAPIAuthHandler::getInstance()->consecutive401Count, 0);
    EXPECT_EQ(RestAPIAuthHandler::getInstance()->total401Count, 1);
    // Neither the token nor the password ever reaches the log.
    EXPECT_EQ(out.find("tok-abc"), std::string::npos);
    EXPECT_EQ(out.find("device-secret-1234"), std::string::npos);

    // Later requests carry the token from the start.
    Calls more;
    authGet(m_backend.baseUrl() + "/data", more);
    ASSERT_TRUE(pumpUntil([&] { return more.success == 1; }));
    // Three requests from the first round plus this one make 4, so there was neither another 401
    // nor another login.
    EXPECT_EQ(m_backend.count(), 4u);
}

TEST_F(OnlineTest, RefusedLoginsStopAfterTheRetryLimitAndRequestsAreThenRefusedAsFailures) {
    setUserId(42);
    m_config->rest_401_max_retries = 2;
    m_backend.on("/data", [](const RecordedRequest&, httplib::Response& res) { res.status = 401; });
    m_backend.on("/login", [](const RecordedRequest&, httplib::Response& res) { res.status = 401; });
    Calls calls;
    authGet(m_backend.baseUrl() + "/data", calls);
    // 401s 1 and 2 each re-send and log in; the third gives up, and the request fails.
    ASSERT_TRUE(pumpUntil([&] { return RestAPIAuthHandler::getInstance()->consecutive401Count == 3; }));
    ASSERT_TRUE(pumpUntil([&] { return calls.failure == 1; }));
    // The checks below are about requests that must not happen, so the engine gets some extra time
    // in which a surplus one would show up.
    pumpFor(150);
    // Three sends are the first attempt plus the re-sends after 401s 1 and 2. The third 401 passes
    // the limit of 2 and causes no login, which leaves two.
    EXPECT_EQ(m_backend.requestsTo("/data").size(), 3u);
    EXPECT_EQ(m_backend.requestsTo("/login").size(), 2u);
    EXPECT_EQ(calls.success, 0);
    // Count 3 is above the limit 2: requests are now refused unsent, each answered as a failure on a
    // later engine turn (never inside the submission).
    const size_t before = m_backend.count();
    authGet(m_backend.baseUrl() + "/data", calls);
    EXPECT_EQ(calls.failure, 1);
    ASSERT_TRUE(pumpUntil([&] { return calls.failure == 2; }));
    pumpFor(150);
    // The backend's total has not moved, so the failure counted above came from the handler itself
    // and not from a reply.
    EXPECT_EQ(m_backend.count(), before);
    EXPECT_EQ(calls.success, 0);
    EXPECT_EQ(calls.failure, 2);
}

TEST_F(OnlineTest, CountAtTheLimitStillQueuesAndTotalLimitStopsRelogins) {
    setUserId(42);
    auto* auth = RestAPIAuthHandler::getInstance();
    // Requests are refused only when the count is above the limit, so 4 against a limit of 4 must
    // still be sent.
    auth->consecutive401Count = 4;  // equal to the default limit
    Calls calls;
    authGet(m_backend.baseUrl() + "/ok", calls);
    ASSERT_TRUE(pumpUntil([&] { return calls.success == 1; }));

    auth->consecutive401Count = 0;
    // The consecutive count was just put back to 0 so that only the total limit can act: two more
    // 401s bring it to 2 at most, well under 4.
    auth->total401Count = 49;
    m_backend.on("/data", [](const RecordedRequest&, httplib::Response& res) { res.status = 401; });
    authGet(m_backend.baseUrl() + "/data", calls);
    // The 50th re-sends and logs in; the 51st (the re-sent request's own 401) does neither.
    ASSERT_TRUE(pumpUntil([&] { return auth->total401Count == 51; }));
    pumpFor(150);
    EXPECT_EQ(m_backend.requestsTo("/data").size(), 2u);
    EXPECT_EQ(m_backend.requestsTo("/login").size(), 1u);
}

TEST_F(OnlineTest, LoginWithoutTokenHeaderEmptiesTheToken) {
    setUserId(42);
    auto* auth = RestAPIAuthHandler::getInstance();
    auth->authToken = "old";
    // Starts above 0 so that the wait below has a change to see; with 0 it would be satisfied
    // before the login reply arrived.
    auth->consecutive401Count = 2;
    m_backend.on("/login",
                 [](const RecordedRequest&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    auth->submitLoginRequest();
    ASSERT_TRUE(pumpUntil([&] { return auth->consecutive401Count == 0; }));
    // A login reply without the header does not keep the old token: the value is overwritten with
    // an empty one, although the reply still counts as a login and clears the consecutive count.
    EXPECT_EQ(auth->authToken, "");
}

TEST_F(OnlineTest, RequestsWithoutUserIdCreateTheUserOnceBeforeThem) {
    Gate gate;
    m_backend.on("/user/createOrUpdateV2", [&](const RecordedRequest&, httplib::Response& res) {
        // Holds back the creation reply until all three calls are submitted, so each of them finds
        // no user id yet. Without the gate the id might arrive early and the burst would not be
        // tested.
        gate.wait();
        res.set_content(R"({"userId":42})", "application/json");
    });
    Calls calls;
    // The start-up burst: several calls before the backend has answered the first creation.
    authGet(m_backend.baseUrl() + "/a", calls);
    authGet(m_backend.baseUrl() + "/b", calls);
    authGet(m_backend.baseUrl() + "/c", calls);
    // Has to come before the wait below: the three requests depend on the creation reply, which
    // cannot leave while the gate is shut.
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return calls.success == 3; }));
    pumpFor(100);
    std::vector<std::string> order;
    for (auto& r : m_backend.requests()) order.push_back(r.path);
    // One creation for three waiting calls, and the calls then go out in the order they were
    // submitted.
    EXPECT_EQ(order, (std::vector<std::string>{"/user/createOrUpdateV2", "/a", "/b", "/c"}));
    auto create = m_backend.requestsTo("/user/createOrUpdateV2")[0];
    // -1 stands for having no id yet; the reply's 42 replaces it, as the check on
    // UserDetailManager shows.
    EXPECT_EQ(create.param("userId"), "-1");
    EXPECT_EQ(create.param("id1"), "device-secret-1234");
    EXPECT_EQ(create.paramCount("appID"), 0u);  // creation carries no common parameters
    EXPECT_EQ(UserDetailManager::inst()->getUserId(), 42);

    // Once there is an id, nothing more is created.
    authGet(m_backend.baseUrl() + "/d", calls);
    ASSERT_TRUE(pumpUntil([&] { return calls.success == 4; }));
    EXPECT_EQ(m_backend.requestsTo("/user/createOrUpdateV2").size(), 1u);
}
