// The HTTP queue: order, priorities, one request in flight per queue, exactly-once dispatch on the
// engine thread, failures and time-outs that never stall a queue.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "OnlineTestSupport.h"
#include "app_core/online/GameHttpHelper.h"

namespace {

// Sends requests through the queue and compares what the backend saw with what the callbacks
// reported. makeRequest() builds a GET whose callbacks write into an Outcome, submit() hands it to
// the queue, and pumpUntil() runs the engine loop in which the callbacks fire. Backend handlers
// run on other threads, and a Gate can hold one reply back so that more requests line up behind
// one known to be in flight. Callbacks hold their Outcome by reference, so it must outlive the
// request.
struct Outcome {
    std::atomic<int> success{0};
    std::atomic<int> failure{0};
    std::atomic<int> unauthorized{0};
    std::atomic<long> status{0};
    // Written by onSuccess alone; otherwise it keeps the default id, which equals that of no
    // running thread.
    std::thread::id thread;
    bool parseError = false;
};

// The caller owns the returned reference and gives it up through submit() or release(). Callbacks
// can still be replaced before the request is submitted, as several tests do.
WzNetHttpRequest* makeRequest(const std::string& url, Outcome& outcome, int priority = 1) {
    auto* request = new WzNetHttpRequest(REST_JSON, false, URLParams(), HTTPHeader());
    request->setUrl(url);
    request->setRequestType(eng::HttpRequest::Type::GET);
    request->priority = priority;
    request->onSuccess = [&outcome](rapidjson::Document& doc, eng::HttpResponse* response) {
        outcome.thread = std::this_thread::get_id();
        outcome.parseError = doc.HasParseError();
        outcome.status = response->getResponseCode();
        ++outcome.success;
    };
    // Also runs when no reply came at all; the response then carries -1 as its status.
    request->onFailure = [&outcome](rapidjson::Document&, eng::HttpResponse* response) {
        outcome.status = response->getResponseCode();
        ++outcome.failure;
    };
    // A 401 goes to its own callback and is not counted as a failure.
    request->on401 = [&outcome](eng::HttpResponse*) { ++outcome.unauthorized; };
    return request;
}

void submit(WzNetHttpRequest* request) {
    // The flag is false for a new request, which goes behind those already waiting. The resend
    // test passes true to go ahead of them.
    GameHttpHelper::inst()->submitRequest(request, false);
    // Drops the reference held since the request was created; the queue keeps its own. Callers
    // must not use the pointer after this.
    request->release();
}

std::vector<std::string> paths(const std::vector<RecordedRequest>& requests) {
    std::vector<std::string> out;
    for (auto& r : requests) out.push_back(r.path);
    return out;
}

}  // namespace

TEST_F(OnlineTest, RequestsOfOnePriorityLeaveInOrderOneAtATime) {
    std::atomic<int> inFlight{0}, maxInFlight{0};
    for (const char* p : {"/a", "/b", "/c"}) {
        m_backend.on(p, [&](const RecordedRequest&, httplib::Response&) {
            int now = ++inFlight;
            maxInFlight = std::max(maxInFlight.load(), now);
            // Staying in the handler for 20 ms gives a second request time to overlap, which would
            // raise the maximum to 2.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            --inFlight;
        });
    }
    Outcome a, b, c;
    // Each callback records how many requests the server had seen when it ran: the next request must
    // not have been sent before the previous callback returned. It also records how many REST calls
    // were still unanswered: its own call counts until its callbacks are through.
    std::vector<size_t> seenAtCallback, unansweredAtCallback;
    auto* ra = makeRequest(m_backend.baseUrl() + "/a", a);
    auto* rb = makeRequest(m_backend.baseUrl() + "/b", b);
    auto* rc = makeRequest(m_backend.baseUrl() + "/c", c);
    for (auto* r : {ra, rb, rc}) {
        auto inner = r->onSuccess;
        // The original callback is captured by value, because the local variable is gone long
        // before the reply arrives.
        r->onSuccess = [&, inner](rapidjson::Document& d, eng::HttpResponse* resp) {
            seenAtCallback.push_back(m_backend.count());
            unansweredAtCallback.push_back(GameHttpHelper::inst()->unansweredRestCount());
            inner(d, resp);
        };
    }
    submit(ra);
    submit(rb);
    submit(rc);
    // The requests leave in order, so success of the last one means the earlier two are finished
    // as well.
    ASSERT_TRUE(pumpUntil([&] { return c.success == 1; }));
    EXPECT_EQ(paths(m_backend.requests()), (std::vector<std::string>{"/a", "/b", "/c"}));
    // When the callback of /a runs the server has seen only /a, so 1; then 2 for /b and 3 for /c.
    // Sending the next request early would raise the first numbers.
    EXPECT_EQ(seenAtCallback, (std::vector<size_t>{1, 2, 3}));
    // In the callback of /a that call itself still counts, together with /b and /c, so 3; then 2,
    // then 1.
    EXPECT_EQ(unansweredAtCallback, (std::vector<size_t>{3, 2, 1}));
    EXPECT_EQ(maxInFlight.load(), 1);
    EXPECT_EQ(a.thread, std::this_thread::get_id());  // dispatched on the engine (test) thread
    // Pumps on after the last success, so that a callback dispatched twice would show up in the
    // sums below.
    pumpFor(100);
    EXPECT_EQ(a.success + b.success + c.success, 3);  // exactly once each
    EXPECT_EQ(a.failure + b.failure + c.failure, 0);
}

TEST_F(OnlineTest, TopPriorityRequestOvertakesWaitingOnes) {
    Gate gate;
    m_backend.on("/first", [&](const RecordedRequest&, httplib::Response&) { gate.wait(); });
    Outcome first, b, c, top;
    submit(makeRequest(m_backend.baseUrl() + "/first", first));
    // Waits until /first has really reached the server. While still queued it could be overtaken
    // by /top too, and the expected order would not hold.
    ASSERT_TRUE(pumpUntil([&] { return m_backend.count() == 1; }));
    submit(makeRequest(m_backend.baseUrl() + "/b", b));
    submit(makeRequest(m_backend.baseUrl() + "/c", c));
    auto* urgent = makeRequest(m_backend.baseUrl() + "/top", top);
    GameHttpHelper::inst()->submitRequestOnTopPriority(urgent);
    urgent->release();
    // Opened only after all the others are queued, so their order is decided by priority and not
    // by timing.
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return c.success == 1; }));
    EXPECT_EQ(paths(m_backend.requests()), (std::vector<std::string>{"/first", "/top", "/b", "/c"}));
}

TEST_F(OnlineTest, ResentRequestKeepsItsPlaceAndItsQueryIsNotRepeated) {
    Gate gate;
    m_backend.on("/first", [&](const RecordedRequest&, httplib::Response&) { gate.wait(); });
    std::atomic<int> attempts{0};
    m_backend.on("/again", [&](const RecordedRequest&, httplib::Response& res) {
        // Only the first attempt is refused; the second gets the default reply and counts as a
        // success.
        if (++attempts == 1) res.status = 401;
    });
    Outcome first, again, later;
    submit(makeRequest(m_backend.baseUrl() + "/first", first));
    ASSERT_TRUE(pumpUntil([&] { return m_backend.count() == 1; }));
    auto* refused = makeRequest(m_backend.baseUrl() + "/again?fixed=1", again);
    // The address already has a query, so the parameter is joined with "&". The space becomes %20
    // and the "&" in the value %26, so the value cannot split into two parameters.
    refused->addParam("p", "x y&z");
    refused->on401 = [](eng::HttpResponse* response) {
        // Submits the very same request object again, and the true puts it back ahead of /later.
        GameHttpHelper::inst()->submitRequest(static_cast<WzNetHttpRequest*>(response->getHttpRequest()), true);
    };
    submit(refused);
    submit(makeRequest(m_backend.baseUrl() + "/later", later));
    EXPECT_EQ(GameHttpHelper::inst()->unansweredRestCount(), 3u) << "the one in flight counts too";
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return later.success == 1; }));
    // Counting the resend as a new call would leave the number above zero after everything was
    // answered.
    EXPECT_TRUE(pumpUntil([] { return GameHttpHelper::inst()->unansweredRestCount() == 0; }))
            << "the refused request, sent again, is counted once";
    auto sent = m_backend.requests();
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(paths(sent), (std::vector<std::string>{"/first", "/again", "/again", "/later"}));
    EXPECT_EQ(sent[1].target, "/again?fixed=1&p=x%20y%26z");
    // Must equal the first target exactly. Adding the parameters to an address that already
    // contains them would send p twice.
    EXPECT_EQ(sent[2].target, "/again?fixed=1&p=x%20y%26z");
    EXPECT_EQ(again.success, 1);
}

TEST_F(OnlineTest, RepliesReachTheCallbackOfTheirStatus) {
    m_backend.on("/notjson",
                 [](const RecordedRequest&, httplib::Response& res) { res.set_content("<html>", "text/html"); });
    m_backend.on("/e500", [](const RecordedRequest&, httplib::Response& res) { res.status = 500; });
    m_backend.on("/e401", [](const RecordedRequest&, httplib::Response& res) { res.status = 401; });
    Outcome notJson, e500, e401;
    submit(makeRequest(m_backend.baseUrl() + "/notjson", notJson));
    submit(makeRequest(m_backend.baseUrl() + "/e500", e500));
    submit(makeRequest(m_backend.baseUrl() + "/e401", e401));
    // This request was queued last, so its answer means the other two have been dispatched.
    ASSERT_TRUE(pumpUntil([&] { return e401.unauthorized == 1; }));
    EXPECT_EQ(notJson.success, 1);
    // A 200 with a body that is not JSON still arrives as a success, so a success callback has to
    // check for a parse error before it reads the document.
    EXPECT_TRUE(notJson.parseError);
    EXPECT_EQ(e500.failure, 1);
    EXPECT_EQ(e500.status, 500);
    EXPECT_EQ(e401.success + e401.failure, 0);
}

TEST_F(OnlineTest, ThrowingCallbackDoesNotStopTheQueue) {
    Outcome thrower, next;
    auto* request = makeRequest(m_backend.baseUrl() + "/throw", thrower);
    // Replaces the counting callback. If the exception left the engine loop, or the request were
    // never marked as done, /next would not be sent.
    request->onSuccess = [](rapidjson::Document&, eng::HttpResponse*) {
        throw std::runtime_error("rapidjson exception");
    };
    submit(request);
    submit(makeRequest(m_backend.baseUrl() + "/next", next));
    EXPECT_TRUE(pumpUntil([&] { return next.success == 1; }));
}

TEST_F(OnlineTest, TimedOutOrUnreachableRequestsFailAndTheQueueGoesOn) {
    // Far below the 4000 ms allowed for the whole sequence, so the silent server uses up only a
    // small part of it.
    eng::HttpClient::getInstance()->setTimeoutForReadMs(200);
    auto loopbackSocket = [](bool listening, int& port) {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // The port is left at 0 by the initialiser, so the system picks a free one, which
        // getsockname() reads back below.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        // The system completes connections for a listening socket by itself, so a client can
        // connect although accept() is never called.
        if (listening) ::listen(fd, 4);
        socklen_t len = sizeof(addr);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        return fd;
    };
    // A listener that never answers: the connection is made and the reply never comes.
    int silentPort = 0;
    const int silent = loopbackSocket(true, silentPort);
    // A port nothing listens on: one the OS handed out and that was closed again.
    int deadPort = 0;
    ::close(loopbackSocket(false, deadPort));

    Outcome slow, refused, next;
    submit(makeRequest("http://127.0.0.1:" + std::to_string(silentPort) + "/slow", slow));
    submit(makeRequest("http://127.0.0.1:" + std::to_string(deadPort) + "/x", refused));
    submit(makeRequest(m_backend.baseUrl() + "/next", next));
    // The result is kept so that the socket can be closed first: ASSERT_TRUE leaves the test at
    // once on failure and would skip the close.
    const bool done = pumpUntil([&] { return next.success == 1; }, 4000);
    ::close(silent);
    ASSERT_TRUE(done);
    EXPECT_EQ(slow.failure, 1);
    // No HTTP reply arrived, so there is no real status and -1 stands in for it.
    EXPECT_EQ(slow.status, -1);
    EXPECT_EQ(refused.failure, 1);
}

TEST_F(OnlineTest, DownloadAndRestCallAreInFlightTogether) {
    Gate restArrived;
    m_backend.on("/rest", [&](const RecordedRequest&, httplib::Response&) { restArrived.open(); });
    std::atomic<bool> sawRest{false};
    m_backend.on("/file.png", [&](const RecordedRequest&, httplib::Response& res) {
        // Holds the file back until /rest arrives, for 2 seconds at most. If a download blocked
        // REST calls the wait would run out and sawRest would stay false.
        sawRest = restArrived.wait(2000);
        res.set_content("PNGDATA", "image/png");
    });
    std::atomic<int> downloads{0};
    std::string body;
    auto* download = new WzNetHttpRequest(FILE_DOWNLOAD, false, URLParams(), HTTPHeader());
    download->setUrl(m_backend.baseUrl() + "/file.png");
    download->setRequestType(eng::HttpRequest::Type::GET);
    download->priority = 0;
    // A download reports through this callback and reads the raw body, with no JSON document
    // involved.
    download->onDownloadComplete = [&](eng::HttpClient*, eng::HttpResponse* response) {
        body = response->getResponseDataString();
        ++downloads;
    };
    submit(download);
    // Makes sure the download is in flight before the REST call is queued, otherwise the two might
    // merely run one after the other.
    ASSERT_TRUE(pumpUntil([&] { return m_backend.count() == 1; }));
    Outcome rest;
    submit(makeRequest(m_backend.baseUrl() + "/rest", rest));
    ASSERT_TRUE(pumpUntil([&] { return downloads == 1 && rest.success == 1; }));
    EXPECT_TRUE(sawRest);
    EXPECT_EQ(body, "PNGDATA");
}

TEST_F(OnlineTest, HeaderUpdateReachesOnlyWaitingRequestsOfTheKind) {
    Gate gate;
    m_backend.on("/first", [&](const RecordedRequest&, httplib::Response&) { gate.wait(); });
    Outcome first, waiting;
    auto* inFlight = makeRequest(m_backend.baseUrl() + "/first", first);
    submit(inFlight);
    ASSERT_TRUE(pumpUntil([&] { return m_backend.count() == 1; }));
    auto* queued = makeRequest(m_backend.baseUrl() + "/waiting", waiting);
    // Shows that the update adds to the headers a waiting request already has instead of replacing
    // them.
    queued->header.addHeaderField("X-Keep", "1");
    submit(queued);
    HTTPHeader token;
    token.addHeaderField("x-auth-token", "T1");
    // Applied while /first is held by the gate and /waiting is still queued. The kind passed here
    // is the one makeRequest() uses, so the waiting request matches.
    GameHttpHelper::inst()->updateHeaderInQueuedRequests(token, REST_JSON);
    gate.open();
    ASSERT_TRUE(pumpUntil([&] { return waiting.success == 1; }));
    auto sent = m_backend.requests();
    EXPECT_FALSE(sent[0].hasHeader("x-auth-token"));
    EXPECT_EQ(sent[1].header("x-auth-token"), "T1");
    EXPECT_EQ(sent[1].header("X-Keep"), "1");
}

TEST_F(OnlineTest, RedirectsAreFollowedOnlyWithoutOwnHeaders) {
    // Both requests get the same redirect, so the added header is the only difference between
    // them.
    m_backend.on("/moved", [&](const RecordedRequest&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", m_backend.baseUrl() + "/target");
    });
    Outcome plain, withToken;
    submit(makeRequest(m_backend.baseUrl() + "/moved", plain));
    auto* tokened = makeRequest(m_backend.baseUrl() + "/moved", withToken);
    // Following the redirect would carry this header on to another address, so a request with
    // headers of its own is not redirected.
    tokened->header.addHeaderField("x-auth-token", "secret-token");
    submit(tokened);
    // An unfollowed redirect counts as a failure, and the callback sees the 302 itself.
    ASSERT_TRUE(pumpUntil([&] { return plain.success == 1 && withToken.failure == 1; }));
    EXPECT_EQ(withToken.status, 302);
    auto targets = m_backend.requestsTo("/target");
    // Exactly one request reached the target, the plain one; the other ended at its redirect.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_FALSE(targets[0].hasHeader("x-auth-token"));
}
