// One relay connection against the relay fake: messages queued before the socket opens leave in
// order, frames are read by id order and handed to the engine thread only while the connection is
// live, pings keep their cadence, a silent relay is closed after the limit, sends on a closed
// connection are refused, and closing ends the connection's threads.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "OnlineTestSupport.h"
#include "RelayFake.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/MsgWebSocket.h"
#include "engine/base/Scheduler.h"
#include "support/LogCapture.h"
#include "support/ThreadCount.h"

using namespace RelayServer;

namespace {

struct Received {
    std::vector<std::string> ids;
    std::thread::id thread;
};

std::shared_ptr<MsgWebSocket> open(RelayFake& relay, int32_t timeoutSecs, Received* received,
                                   bool pingsPaused = false) {
    auto socket = std::make_shared<MsgWebSocket>(relay.url(), timeoutSecs);
    socket->isPingPaused = pingsPaused;
    socket->initConnection(socket);
    if (received) {
        socket->messageCallback = [received](const std::string& id, std::shared_ptr<IMessage>) {
            received->ids.push_back(id);
            received->thread = std::this_thread::get_id();
        };
    }
    return socket;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(RelayFrames, WhichMessageAFrameIs) {
    struct Case {
        const char* label;
        const char* text;
        const char* id;  // empty: no message
        bool renews;
    };
    const Case cases[] = {
            {"not JSON", "{oops", "", false},
            {"not an object", "[1,2]", "", false},
            {"no id the client reads", R"({"SelfUserInfoMsg":{}})", "", false},
            {"room list before ping", R"({"PingMsg":{},"RoomInfoMsg":{"roomInfos":[]}})", "RoomInfoMsg", false},
            {"a member that is no object is passed over", R"({"RoomInfoMsg":5,"PingMsg":{}})", "PingMsg", true},
            {"user infos first", R"({"ResponseNearbyUserInfoMsg":{},"ResponseUserInfoMsg":{}})", "ResponseUserInfoMsg",
             false},
            {"nearby players renew the silence time", R"({"ResponseNearbyUserInfoMsg":{"userInfos":[]}})",
             "ResponseNearbyUserInfoMsg", true},
            {"live statuses", R"({"ResponseLiveStatusMsg":{"statuses":[]}})", "ResponseLiveStatusMsg", false},
    };
    for (const auto& c : cases) {
        std::string id;
        bool renews = true;
        auto message = MsgWebSocket::parseFrame(c.text, id, renews);
        EXPECT_EQ(message ? id : std::string(), c.id) << c.label;
        EXPECT_EQ(renews, c.renews) << c.label;
    }
    std::string id;
    bool renews = false;
    EXPECT_THROW(MsgWebSocket::parseFrame(R"({"RoomInfoMsg":{"roomInfos":[7]}})", id, renews), std::runtime_error);
}

TEST_F(OnlineTest, RelayMessagesQueuedBeforeOpenLeaveInOrder) {
    RelayFake relay;
    auto socket = open(relay, 30, nullptr);
    EXPECT_TRUE(socket->sendMessage(std::make_unique<SelfUserInfoMsg>(42, 1, "a", "n", "", 3, false, -200, -200)));
    EXPECT_TRUE(socket->sendMessage(std::make_unique<UserAuthInfoMsg>("", "jwt")));
    EXPECT_TRUE(socket->sendMessage(std::make_unique<RequestNearbyUserInfoMsg>()));
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return relay.frames().size() == 3; }));
    EXPECT_EQ(relay.ids(),
              (std::vector<std::string>{"SelfUserInfoMsg", "UserAuthInfoMsg", "RequestNearbyUserInfoMsg"}));
    socket->markClosed();
}

TEST_F(OnlineTest, RelayFramesReachTheEngineThreadOnlyWhileTheConnectionIsLive) {
    Utils::ScopedTestClock clock;
    RelayFake relay;
    Received received;
    auto socket = open(relay, 30, &received);
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return relay.openConnections() == 1; }));
    const int64_t opened = socket->lastReceiveTimeSecs;

    clock.advance(5000);
    relay.push(R"({"PingMsg":{},"RoomInfoMsg":{"roomInfos":[],"updateType":0}})");
    ASSERT_TRUE(pumpUntil([&] { return received.ids.size() == 1; }));
    EXPECT_EQ(received.ids[0], "RoomInfoMsg");
    EXPECT_EQ(received.thread, std::this_thread::get_id());
    EXPECT_EQ(socket->lastReceiveTimeSecs, opened);  // a room list does not count as the relay speaking

    relay.push(R"({"RoomInfoMsg":5,"PingMsg":{}})");
    ASSERT_TRUE(pumpUntil([&] { return received.ids.size() == 2; }));
    EXPECT_EQ(received.ids[1], "PingMsg");
    EXPECT_EQ(socket->lastReceiveTimeSecs, opened + 5);

    // A frame of the wrong shape is dropped with a line on standard output; the next one still arrives.
    {
        LogCapture capture;
        relay.push(R"({"ResponseUserInfoMsg":{"userInfos":[1]}})");
        relay.push(R"({"ResponseUserInfoMsg":{"userInfos":[]}})");
        ASSERT_TRUE(pumpUntil([&] { return received.ids.size() == 3; }));
        EXPECT_NE(capture.out().find("error!!! while parsethread"), std::string::npos);
    }

    // Parsed, posted, but the connection is given up before the engine thread runs it: not delivered.
    relay.push(R"({"ResponseLiveStatusMsg":{"statuses":[]}})");
    ASSERT_TRUE(WebSocketTestServer::waitFor(
            [&] { return eng::Director::getInstance()->getScheduler()->pendingEngineThreadFunctions() > 0; }));
    socket->markClosed();
    pumpFor(100);
    EXPECT_EQ(received.ids.size(), 3u);
}

TEST_F(OnlineTest, SilentRelayIsClosedAfterTheLimitAndSendsAreThenRefused) {
    RelayFake relay;
    const auto start = std::chrono::steady_clock::now();
    auto socket = open(relay, 3, nullptr, /*pingsPaused=*/true);
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return relay.openConnections() == 1; }));
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return socket->isClosed.load(); }, 10000));
    const double closedAfter = secondsSince(start);
    EXPECT_GT(closedAfter, 2.9);
    EXPECT_LT(closedAfter, 6.5);
    EXPECT_EQ(relay.count("PingMsg"), 0u);  // paused pings stop the pings, not the check
    EXPECT_FALSE(socket->sendMessage(std::make_unique<PingMsg>()));
    EXPECT_TRUE(WebSocketTestServer::waitFor([&] { return relay.openConnections() == 0; }));
}

TEST_F(OnlineTest, PingsKeepTheirCadenceAndAnsweredPingsKeepTheConnection) {
    RelayFake relay;
    relay.setResponder([](const std::string& frame) {
        return frame == R"({"PingMsg":{}})" ? std::vector<std::string>{frame} : std::vector<std::string>{};
    });
    const auto start = std::chrono::steady_clock::now();
    auto socket = open(relay, 3, nullptr);
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return relay.count("PingMsg") >= 1; }));
    const double first = secondsSince(start);
    EXPECT_GT(first, 0.9);
    EXPECT_LT(first, 2.5);
    // Five pings take past the point where a silent relay is closed (about four seconds).
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return relay.count("PingMsg") >= 5; }, 10000));
    const double fifth = secondsSince(start);
    EXPECT_GT(fifth, 4.5);
    EXPECT_LT(fifth, 7.5);
    EXPECT_FALSE(socket->isClosed);
    socket->markClosed();
}

TEST_F(OnlineTest, AClosedRelayConnectionRefusesSendsAndEndsItsThreads) {
    RelayFake relay;
    const size_t before = settledThreadCount();
    std::weak_ptr<MsgWebSocket> weak;
    {
        auto socket = open(relay, 30, nullptr);
        weak = socket;
        ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return relay.openConnections() == 1; }));
        relay.closeAll();
        ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return socket->netSocket->getState() == 3; }));
        // The relay went away; the silence check has not run yet, but the send is refused, not lost.
        EXPECT_FALSE(socket->sendMessage(std::make_unique<RequestNearbyUserInfoMsg>()));
        socket->markClosed();
    }
    ASSERT_TRUE(pumpUntil([&] { return weak.expired(); }, 10000));
    const bool back = WebSocketTestServer::waitFor([&] { return processThreadCount() <= before; });
    EXPECT_TRUE(back) << before << " before, " << processThreadCount() << " after";
}
