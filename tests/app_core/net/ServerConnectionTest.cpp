/*
 * Runs ServerConnection against small servers on loopback and checks address choice, handshake
 * retries, message delivery, loss reports, reconnect pauses and shutdown. A test opens a
 * TestServer or a RefusedPort, passes its port on through a FixedProvider, connects, and reads the
 * outcome from the connection's status and from the events a RecordingHandler has stored. Server
 * behaviours run on the server's thread and handler calls can come from the connection's reader
 * thread, so tests wait for an event before they assert on what follows from it. The client has to
 * leave before its server is destroyed, because the server's destructor joins a thread that may
 * still be serving that client.
 */
#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "NetTestUtil.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/net/ChatMessages.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/ServerConnection.h"

namespace {

using Behaviour = std::function<void(EncryptedSocket&, int connectionIndex)>;

// A small game server for one test: accepts on loopback, runs the server handshake (unless the
// behaviour takes the raw connection), then hands each connection to the behaviour in turn.
class TestServer {
public:
    // Connections are served one at a time: the next accept happens after the behaviour for the
    // current one has returned. A behaviour that drains its client therefore holds the server
    // until that client leaves.
    TestServer(bool encryption, Behaviour behaviour, bool handshake = true)
        : m_listener(nettest::listenLoopback()), m_behaviour(std::move(behaviour)) {
        // The thread uses m_listener, m_behaviour and m_accepts through this, so it is started in
        // the constructor body, when the members have been built.
        m_thread = std::thread([this, encryption, handshake] {
            for (int index = 0;; ++index) {
                auto accepted = std::static_pointer_cast<EncryptedSocket>(m_listener->Accept());
                // A null result is the way out of the endless loop; the destructor brings it about
                // by shutting the listener down.
                if (!accepted) {
                    return;
                }
                // Counted before the handshake and before the close, so dropped connections count
                // too. The retry test depends on that when it expects 4 accepts from a client that
                // never got through.
                m_accepts.fetch_add(1);
                bool ok = true;
                if (handshake) {
                    try {
                        FlatBufferMessageValidator validator;
                        ok = ServerHandShaker(accepted, encryption, &validator).shakeHands();
                    } catch (const SocketException&) {
                        // A client that goes away during the handshake costs this one connection.
                        // Left uncaught, the exception would leave the thread function and end the
                        // whole test process.
                        ok = false;
                    }
                }
                if (ok) {
                    // This call is outside the try block, so a behaviour that reads until the
                    // client leaves has to catch the SocketException itself.
                    m_behaviour(*accepted, index);
                }
                // Returning from the behaviour is how it hangs up. After markToClose(true) the
                // client sees a reset here instead of an orderly close.
                accepted->Close();
            }
        });
    }
    // The shutdown wakes the blocked Accept, and the join then waits for a behaviour that is still
    // running. The members must not be destroyed before the thread is done with them.
    ~TestServer() {
        ::shutdown(m_listener->getDescriptor(), SHUT_RDWR);
        m_thread.join();
    }
    int port() const { return m_listener->GetSockBindPort(); }
    int accepts() const { return m_accepts.load(); }

private:
    std::shared_ptr<EncryptedSocket> m_listener;
    Behaviour m_behaviour;
    // Atomic because the server thread adds to it while the test thread reads it.
    std::atomic<int> m_accepts{0};
    std::thread m_thread;
};

// Records what the connection hands over.
class RecordingHandler : public ServerResponseHandler {
public:
    // Keeps the type and whether there was a payload, but not the pointer itself, so nothing here
    // depends on how long the payload stays valid.
    void OnServerResponse(rfbClientToServerMsg header, char* payload) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_types.push_back(header.type);
        m_nullPayload.push_back(payload == nullptr);
        m_changed.notify_all();
    }
    // Searches the whole history, so an event that arrived before the call is found at once and a
    // second wait for the same type also succeeds. Returns false when the time runs out.
    bool waitForType(uint16_t type, int timeoutMs = 3000) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (uint16_t t : m_types) {
                if (t == type) {
                    return true;
                }
            }
            return false;
        });
    }
    // Returns a copy made under the lock, so the caller can walk through it while further events
    // are being added.
    std::vector<uint16_t> types() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_types;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<uint16_t> m_types;
    std::vector<bool> m_nullPayload;
};

// Hands out a new copy on each request, so a change made to one result cannot show up in the next.
class FixedProvider : public ServerAddressProvider {
public:
    explicit FixedProvider(ServerAddressInfo info) : m_info(std::move(info)) {}
    std::shared_ptr<ServerAddressInfo> getServerAddressInfo() override {
        return std::make_shared<ServerAddressInfo>(m_info);
    }

private:
    ServerAddressInfo m_info;
};

// A loopback port that refuses every connect at once (bound, never listening).
class RefusedPort {
public:
    // Port 0 lets the system pick a free port. The socket stays bound for the life of the object,
    // which keeps the port from being given to a TestServer in the same test.
    RefusedPort() {
        m_socket->Create();
        m_socket->Bind(0, true);
    }
    int port() const { return m_socket->GetSockBindPort(); }

private:
    std::shared_ptr<Socket> m_socket = std::make_shared<Socket>();
};

// Pings are off unless asked for, so that tests with a quiet server are not about the silence
// time-out.
AppConfig::ConnectionSettings settings(bool ping = false, int64_t reconnectSecs = 15) {
    AppConfig::ConnectionSettings s;
    s.protocol_major_version = 1;
    s.protocol_minor_version = 2;
    s.ping_enabled = ping;
    s.reconnect_timeout_secs = reconnectSecs;
    return s;
}

// Pauses short enough for a test run. With a ping every 20 ms and a silence limit of 150 ms there
// is room for about seven pings before the time-out, and the ping test asks for at least two.
ServerConnection::Timing fastTiming() {
    ServerConnection::Timing t;
    t.pingIntervalMs = 20;
    t.silenceTimeoutMs = 150;
    t.reconnectShortPauseMs = 10;
    t.reconnectLongPauseMs = 40;
    t.closeNoticeWaitMs = 50;
    t.handshakeFailurePauseMs = 5;
    return t;
}

// Settings, timing and handler are in place before the connection is used. The handler is
// registered by address, so it has to outlive the connection or be unregistered first; the tests
// declare it before the connection for that reason.
std::shared_ptr<ServerConnection> makeConnection(std::shared_ptr<ServerAddressProvider> provider, EConnectionMode mode,
                                                 RecordingHandler& handler, bool ping = false) {
    auto c = ServerConnection::create(std::move(provider), mode);
    c->setConnectionSettings(settings(ping));
    c->setTiming(fastTiming());
    c->registerForOnServerResponse(&handler);
    return c;
}

// Leaves the list and the preferred address empty. That is enough in local mode, but remote mode
// does not use the primary address and finds nothing to connect to here.
std::shared_ptr<ServerAddressProvider> primaryOnly(int port) {
    ServerAddressInfo info;
    info.primaryHost = "127.0.0.1";
    info.primaryPort = port;
    return std::make_shared<FixedProvider>(info);
}

// A remote connection whose reconnects go to a port that refuses them, with the given pauses (waited
// out by the hook when there is one).
std::shared_ptr<ServerConnection> reconnectingToRefused(const RefusedPort& refused, RecordingHandler& handler,
                                                        int64_t timeoutSecs, int shortPauseMs, int longPauseMs,
                                                        std::function<void(int millis)> pause = {}) {
    auto connection = makeConnection(primaryOnly(refused.port()), CONNECTION_MODE_REMOTE, handler);
    // Replaces the settings made by makeConnection, because the reconnect limit is what these
    // tests vary.
    connection->setConnectionSettings(settings(false, timeoutSecs));
    ServerConnection::Timing t = fastTiming();
    t.reconnectShortPauseMs = shortPauseMs;
    t.reconnectLongPauseMs = longPauseMs;
    t.reconnectPause = std::move(pause);
    connection->setTiming(t);
    // Remote mode does not try the provider's primary address, so the address to reconnect to has
    // to be set by hand; no earlier connect has left one behind.
    connection->setHostAndPort("127.0.0.1", refused.port());
    return connection;
}

// A frame is a 4-byte header with type and payload length, followed by the payload. The length is
// cut to 16 bits, so a payload above 65535 bytes would no longer match its header. An empty
// payload sends the header alone.
void sendFrame(EncryptedSocket& socket, uint16_t type, const std::string& payload) {
    unsigned char header[4];
    nettest::writeHeader(header, type, static_cast<uint16_t>(payload.size()));
    socket.sendExact(reinterpret_cast<char*>(header), 4);
    if (!payload.empty()) {
        socket.sendExact(const_cast<char*>(payload.data()), static_cast<int>(payload.size()));
    }
}

// Waits for the client to go away (or the test's own bound).
void drainUntilClosed(EncryptedSocket& socket) {
    char buf[256];
    try {
        // The exception from readExact is the normal way out. The bound counts bytes received and
        // is not a time limit.
        for (int i = 0; i < 100000; ++i) {
            socket.readExact(buf, 1);
        }
    } catch (const SocketException&) {
    }
}

// Ends a connected test the way the user does: close notice, short wait, close; reported as 10.
void leave(ServerConnection& connection, RecordingHandler& handler) {
    // The wait matters as much as the check: once the loss is reported, the caller can let the
    // handler and the server go.
    connection.closeConnectionUserTriggerred();
    EXPECT_TRUE(handler.waitForType(RfbMsg::kConnectionLost));
    EXPECT_FALSE(connection.willRetry());
}

}  // namespace

// The number goes at the end of the first label, and only when the name has at least three labels.
// So "a.b.c.d" with 5 becomes "a5.b.c.d", while "domain.tld" and "localhost" stay as they are.
TEST(ServerAddressProvider, PrefixedHostNames) {
    EXPECT_EQ(LudoServerAddressProvider::getPrefixedHostName("label.domain.tld", 1000), "label1000.domain.tld");
    EXPECT_EQ(LudoServerAddressProvider::getPrefixedHostName("domain.tld", 1000), "domain.tld");
    EXPECT_EQ(LudoServerAddressProvider::getPrefixedHostName("a.b.c.d", 5), "a5.b.c.d");
    EXPECT_EQ(LudoServerAddressProvider::getPrefixedHostName("localhost", 5), "localhost");
}

TEST(ServerAddressProvider, LudoAndKestrelListsComeFromTheConfiguration) {
    AppConfig config;
    config.setValueForKey("local_quarn_server_ip", "127.0.0.1");
    config.setValueForKey("local_quarn_server_port", "7000");
    config.setValueForKey("remote_quarn_server_ip", "games.example.org");
    config.setValueForKey("remote_quarn_server_port", "7001");
    config.setValueForKey("remote_quarn_server_ip2", "b.example.org");
    config.setValueForKey("remote_quarn_server_port2", "7002");
    config.setValueForKey("remote_quarn_server_ip3", "c.example.org");
    config.setValueForKey("remote_quarn_server_port3", "7003");
    AppConfig::setInstance(&config);
    // The providers read the configuration through the global instance, so both requests have to
    // happen while it is set.
    auto info = LudoServerAddressProvider(1000).getServerAddressInfo();
    auto kestrel = KestrelServerAddressProvider().getServerAddressInfo();
    // Cleared before the assertions: a failing ASSERT returns from the test, and the global would
    // then still point to the destroyed local config.
    AppConfig::setInstance(nullptr);

    EXPECT_EQ(info->primaryHost, "127.0.0.1");
    EXPECT_EQ(info->primaryPort, 7000);
    EXPECT_TRUE(info->preferredHost.empty());
    // Four entries from three configured servers: the first server appears with the number 1000 in
    // its name, then again unchanged, followed by the second and third. The Kestrel list has no
    // numbered entry and so has three.
    ASSERT_EQ(info->list.size(), 4U);
    EXPECT_EQ(info->list[0].host, "games1000.example.org");
    EXPECT_EQ(info->list[0].port, 7001);
    EXPECT_EQ(info->list[1].host, "games.example.org");
    EXPECT_EQ(info->list[3].host, "c.example.org");
    EXPECT_EQ(info->list[3].port, 7003);
    ASSERT_EQ(kestrel->list.size(), 3U);
    EXPECT_EQ(kestrel->list[0].host, "games.example.org");
}

TEST(ServerConnection, AddressOrderByMode) {
    RefusedPort r1, r2, r3;
    // One server handles the cases in turn, so each successful case has to leave before the next
    // client can be served.
    TestServer server(true, [](EncryptedSocket& s, int) { drainUntilClosed(s); });
    struct Case {
        EConnectionMode mode;
        bool liveInList;   // the live server is the list's last entry
        bool livePrimary;  // the live server is the primary address
        int expectedStatus;
    };
    // Local mode tries the primary address and ignores the list; remote mode does the reverse. The
    // last case goes through four refused list entries before it falls back to the primary. Status
    // 3 means connected, and 0 is what remains when no address accepted.
    for (Case c : {Case{CONNECTION_MODE_LOCAL, true, false, 0}, Case{CONNECTION_MODE_LOCAL, false, true, 3},
                   Case{CONNECTION_MODE_REMOTE, true, false, 3}, Case{CONNECTION_MODE_REMOTE, false, true, 0},
                   Case{CONNECTION_MODE_REMOTE_THEN_LOCAL, false, true, 3}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ServerAddressInfo info;
        info.primaryHost = "127.0.0.1";
        info.primaryPort = c.livePrimary ? server.port() : r1.port();
        // The live server comes last, so a success shows that the refused entries before it did
        // not stop the search.
        info.list = {{"127.0.0.1", r1.port()},
                     {"127.0.0.1", r2.port()},
                     {"127.0.0.1", r3.port()},
                     {"127.0.0.1", c.liveInList ? server.port() : r3.port()}};
        RecordingHandler handler;
        auto connection = makeConnection(std::make_shared<FixedProvider>(info), c.mode, handler);
        connection->connectAndShakeHands(false);
        EXPECT_EQ(connection->getStatus(), c.expectedStatus);
        if (c.expectedStatus == 3) {
            EXPECT_EQ(connection->getPort(), server.port());
            EXPECT_TRUE(connection->isConnected());
            leave(*connection, handler);
        } else {
            // No wait is needed: the failure has been reported by the time connectAndShakeHands
            // returns, and it is the one event.
            EXPECT_EQ(handler.types(), std::vector<uint16_t>{RfbMsg::kCouldNotConnect});
        }
    }
}

TEST(ServerConnection, ListEntriesAreTriedInOrderAfterThePreferredAddress) {
    RefusedPort refused;
    TestServer first(true, [](EncryptedSocket& s, int) { drainUntilClosed(s); });
    TestServer second(true, [](EncryptedSocket& s, int) { drainUntilClosed(s); });
    struct Case {
        const char* name;
        const char* preferredHost;
        int preferredPort;
        int expectedPort;
    };
    // The list by itself leads to the first server, because its refused entry is skipped and the
    // search stops at the first success. Reaching the second server therefore proves that the
    // preferred address was tried before the list. A refused preferred address, or one with port
    // 0, falls back to the list.
    const Case cases[] = {{"no preferred address", "", 0, first.port()},
                          {"live preferred address", "127.0.0.1", second.port(), second.port()},
                          {"refused preferred address", "127.0.0.1", refused.port(), first.port()},
                          {"preferred without a port", "127.0.0.1", 0, first.port()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerAddressInfo info;
        info.primaryHost = "127.0.0.1";
        info.primaryPort = second.port();  // never used in remote mode
        info.preferredHost = c.preferredHost;
        info.preferredPort = c.preferredPort;
        info.list = {{"127.0.0.1", refused.port()}, {"127.0.0.1", first.port()}, {"127.0.0.1", second.port()}};
        RecordingHandler handler;
        auto connection = makeConnection(std::make_shared<FixedProvider>(info), CONNECTION_MODE_REMOTE, handler);
        connection->connectAndShakeHands(false);
        ASSERT_EQ(connection->getStatus(), 3);
        EXPECT_EQ(connection->getPort(), c.expectedPort);
        leave(*connection, handler);
    }
}

TEST(ServerConnection, HandshakeIsRetriedThreeMoreTimes) {
    // The two values lie on either side of the limit of one attempt plus three retries. With 3
    // failures, connections 0 to 2 are dropped and number 3 succeeds; with 4, number 3 is dropped
    // too and the client gives up, so the server counts 4 accepts both times.
    for (int failures : {3, 4}) {
        SCOPED_TRACE(failures);
        // The first `failures` connections are dropped before the banner: the client's handshake gives 4.
        TestServer server(
                true,
                [failures](EncryptedSocket& s, int index) {
                    // Returning makes TestServer close the connection, which the client meets as a
                    // failed handshake.
                    if (index < failures) {
                        return;
                    }
                    FlatBufferMessageValidator validator;
                    // The handshaker wants a shared pointer but the behaviour gets a reference.
                    // shared_from_this joins the existing ownership; a new shared_ptr made from
                    // the address would delete the socket a second time.
                    std::shared_ptr<EncryptedSocket> self =
                            std::static_pointer_cast<EncryptedSocket>(s.shared_from_this());
                    if (ServerHandShaker(self, true, &validator).shakeHands()) {
                        drainUntilClosed(s);
                    }
                },
                false);
        RecordingHandler handler;
        auto connection = makeConnection(primaryOnly(server.port()), CONNECTION_MODE_LOCAL, handler);
        connection->connectAndShakeHands(false);
        if (failures == 3) {
            EXPECT_EQ(connection->getStatus(), 3);
            EXPECT_EQ(server.accepts(), 4);
            leave(*connection, handler);
        } else {
            EXPECT_EQ(connection->getStatus(), 4);
            EXPECT_EQ(server.accepts(), 4);
            EXPECT_EQ(handler.types(), std::vector<uint16_t>{RfbMsg::kCouldNotConnect});
        }
    }
}

TEST(ServerConnection, ServerMessagesReachTheHandlerAndUnknownOnesAreSkipped) {
    TestServer server(true, [](EncryptedSocket& s, int) {
        sendFrame(s, RfbMsg::kPing, "");
        sendFrame(s, RfbMsg::kReportAbuse, "skipped payload");
        // A type the client does not know. Its payload has to be read and dropped as well, or the
        // next header would be read from the wrong position and the game state below would not
        // arrive.
        sendFrame(s, 99, "x");
        sendFrame(s, RfbMsg::kGameState, std::string(10000, 's'));  // the largest payload accepted
        flatbuffers::FlatBufferBuilder b(1024);
        ClientInfo me(77);
        b.Finish(me.serializeToFlatBuffer(b, true));
        sendFrame(s, RfbMsg::kClientIdentity, std::string(reinterpret_cast<char*>(b.GetBufferPointer()), b.GetSize()));
        drainUntilClosed(s);
    });
    RecordingHandler handler;
    auto connection = makeConnection(primaryOnly(server.port()), CONNECTION_MODE_LOCAL, handler);
    connection->connectAndShakeHands(false);
    ASSERT_EQ(connection->getStatus(), 3);
    // This is the last frame sent and frames arrive in order, so once it is here the earlier ones
    // have been dealt with.
    ASSERT_TRUE(handler.waitForType(RfbMsg::kClientIdentity));
    EXPECT_EQ(handler.types(), (std::vector<uint16_t>{RfbMsg::kGameState, RfbMsg::kClientIdentity}));
    // The ping and the two skipped frames are not counted, which leaves 2 of the 5 frames sent.
    EXPECT_EQ(connection->getMessagesReceived(), 2);
    leave(*connection, handler);
}

TEST(ServerConnection, LossesReportTenOrThirtyEight) {
    struct Case {
        const char* name;
        bool sendMessageFirst;
        bool reset;  // reset instead of an orderly close
        int reason;
        uint16_t event;
    };
    // A retry takes both a message received earlier and an I/O failure. An orderly close is final
    // even after a message, and a reset before any message is final too; both give
    // kConnectionLost.
    for (Case c :
         {Case{"orderly close after a message", true, false, DISCONNECT_SERVER_CLOSED, RfbMsg::kConnectionLost},
          Case{"reset after a message", true, true, DISCONNECT_IO_FAILURE, RfbMsg::kReconnecting},
          Case{"reset before any message", false, true, DISCONNECT_IO_FAILURE, RfbMsg::kConnectionLost}}) {
        SCOPED_TRACE(c.name);
        TestServer server(true, [c](EncryptedSocket& s, int) {
            if (c.sendMessageFirst) {
                sendFrame(s, RfbMsg::kReserved20, "");
            }
            if (c.reset) {
                s.markToClose(true);
            }
        });
        RecordingHandler handler;
        auto connection = makeConnection(primaryOnly(server.port()), CONNECTION_MODE_REMOTE, handler);
        ServerAddressInfo info;
        info.list = {{"127.0.0.1", server.port()}};
        // Remote mode needs a list entry, which the provider given to makeConnection does not
        // have, so the connection is set up again with one that does.
        connection->init(std::make_shared<FixedProvider>(info), CONNECTION_MODE_REMOTE);
        connection->registerForOnServerResponse(&handler);
        connection->connectAndShakeHands(false);
        ASSERT_TRUE(connection->isConnected());  // the handshake succeeded; the loss may already be reported
        ASSERT_TRUE(handler.waitForType(c.event));
        EXPECT_EQ(connection->getDisconnectReason(), c.reason);
        EXPECT_EQ(connection->willRetry(), c.event == RfbMsg::kReconnecting);
        EXPECT_EQ(connection->getStatus(), 4);
    }
}

TEST(ServerConnection, OversizedServerFrameClosesTheConnection) {
    TestServer server(true, [](EncryptedSocket& s, int) {
        // One message first, so that the loss counts as one worth a reconnect and is reported as
        // kReconnecting.
        sendFrame(s, RfbMsg::kReserved20, "");
        unsigned char header[4];
        // One byte above the largest accepted payload of 10000. No payload follows, so the client
        // has to refuse the frame on its header alone.
        nettest::writeHeader(header, RfbMsg::kGameState, 10001);
        s.sendExact(reinterpret_cast<char*>(header), 4);
        drainUntilClosed(s);
    });
    RecordingHandler handler;
    auto connection = makeConnection(primaryOnly(server.port()), CONNECTION_MODE_LOCAL, handler);
    connection->connectAndShakeHands(false);
    ASSERT_TRUE(connection->isConnected());  // the handshake succeeded; the loss may already be reported
    ASSERT_TRUE(handler.waitForType(RfbMsg::kReconnecting));
    EXPECT_EQ(connection->getDisconnectReason(), DISCONNECT_IO_FAILURE);
}

TEST(ServerConnection, PingsFlowAndSilenceTimesOutInRemoteMode) {
    // Declared before the server, whose thread holds a reference to it, so it is destroyed after
    // that thread has been joined.
    std::atomic<int> pings{0};
    TestServer server(true, [&pings](EncryptedSocket& s, int) {
        sendFrame(s, RfbMsg::kReserved20, "");
        char header[4];
        try {
            // Counts pings and sends nothing back, so the client's silence limit runs out. Reading
            // bare headers stays in step as long as the frames have no payload.
            while (true) {
                s.readExact(header, 4);
                if (rfbClientToServerMsg::fromBytes(header).type == RfbMsg::kPing) {
                    pings.fetch_add(1);
                }
            }
        } catch (const SocketException&) {
        }
    });
    RecordingHandler handler;
    ServerAddressInfo info;
    info.list = {{"127.0.0.1", server.port()}};
    auto connection =
            makeConnection(std::make_shared<FixedProvider>(info), CONNECTION_MODE_REMOTE, handler, /*ping=*/true);
    connection->connectAndShakeHands(false);
    ASSERT_TRUE(connection->isConnected());  // the handshake succeeded; the loss may already be reported
    ASSERT_TRUE(handler.waitForType(RfbMsg::kReconnecting));
    EXPECT_EQ(connection->getDisconnectReason(), DISCONNECT_PING_TIMEOUT);
    // Well below the seven or so that fit into 150 ms, which leaves slack for a slow machine.
    EXPECT_GE(pings.load(), 2);
}

TEST(ServerConnection, ReconnectTriesTheRememberedAddressUntilTheTimeOut) {
    RefusedPort refused;
    RecordingHandler handler;
    // The pauses are waited out on the test clock: each one moves it on by its length.
    Utils::ScopedTestClock clock;
    const int64_t start = Utils::getSteadyTimeInMillis();
    std::vector<int64_t> attemptsAt;
    // The hook runs when a pause begins. A refused attempt does not move the test clock, so the
    // time noted here is also the time of the attempt just made.
    auto connection = reconnectingToRefused(refused, handler, 1, 100, 400, [&](int millis) {
        attemptsAt.push_back(Utils::getSteadyTimeInMillis() - start);
        clock.advance(millis);
    });
    EXPECT_FALSE(connection->attemptConnectionToAll(true));
    // Attempts at 0, 100, 200, 300, 400 and 800 ms; the check at 1200 ms gives up.
    EXPECT_EQ(attemptsAt, (std::vector<int64_t>{0, 100, 200, 300, 400, 800}));
    EXPECT_EQ(Utils::getSteadyTimeInMillis() - start, 1200);

    // A reconnect to a live server succeeds after its pause.
    TestServer server(true, [](EncryptedSocket& s, int) { drainUntilClosed(s); });
    connection->setHostAndPort("127.0.0.1", server.port());
    connection->connectAndShakeHands(true);
    EXPECT_EQ(connection->getStatus(), 3);
    // The server was declared after the connection and is destroyed first. Without leaving, its
    // behaviour would still be draining and the join would wait for it.
    leave(*connection, handler);
}

TEST(ServerConnection, FramesAndTheCloseNoticeReachTheServerCiphered) {
    std::mutex lock;
    std::vector<std::pair<uint16_t, std::string>> received;
    TestServer server(true, [&](EncryptedSocket& s, int) {
        EXPECT_TRUE(s.isEncryptionOn());
        try {
            while (true) {
                char header[4];
                s.readExact(header, 4);
                auto h = rfbClientToServerMsg::fromBytes(header);
                std::string payload(h.length, '\0');
                // The length is 0 for the skip and the read then asks for nothing, so frames with
                // and without a payload take the same path.
                s.readExact(payload.data(), h.length);
                // Locked after the blocking reads, so the test thread can look at the list while
                // the server waits for the next frame.
                std::lock_guard<std::mutex> guard(lock);
                received.emplace_back(h.type, payload);
            }
        } catch (const SocketException&) {
        }
    });
    RecordingHandler handler;
    auto connection = makeConnection(primaryOnly(server.port()), CONNECTION_MODE_LOCAL, handler);
    connection->connectAndShakeHands(false);
    ASSERT_EQ(connection->getStatus(), 3);
    ASSERT_TRUE(connection->getSocket()->isEncryptionOn());

    flatbuffers::FlatBufferBuilder b(1024);
    ChatMessage::create("hi all", 5, -1)->serializeToFlatBuffer(b);
    unsigned char header[4];
    nettest::writeHeader(header, RfbMsg::kChat, static_cast<uint16_t>(b.GetSize()));
    // Buffers are passed as pairs of pointer and length, ended by a null char pointer. A frame
    // without payload, as below, is one pair and the end mark.
    EXPECT_TRUE(connection->sendBufferMuliple(reinterpret_cast<char*>(header), 4,
                                              reinterpret_cast<char*>(b.GetBufferPointer()),
                                              static_cast<int>(b.GetSize()), static_cast<char*>(nullptr)));
    unsigned char skip[4];
    nettest::writeHeader(skip, RfbMsg::kSkipPower, 0);
    EXPECT_TRUE(connection->sendBufferMuliple(reinterpret_cast<char*>(skip), 4, static_cast<char*>(nullptr)));

    connection->closeConnectionUserTriggerred();
    ASSERT_TRUE(handler.waitForType(RfbMsg::kConnectionLost));
    EXPECT_TRUE(connection->isClosedByUser());
    EXPECT_FALSE(connection->willRetry());

    // The server reads on its own thread and may be behind the client's loss report. The three
    // frames are the chat, the skip and the close notice.
    ASSERT_TRUE(nettest::waitFor([&] {
        std::lock_guard<std::mutex> guard(lock);
        return received.size() == 3;
    }));
    std::lock_guard<std::mutex> guard(lock);
    EXPECT_EQ(received[0].first, RfbMsg::kChat);
    // GetRoot reads in place, so the pointer is valid as long as the received string is left
    // unchanged.
    auto* chat = flatbuffers::GetRoot<FBSChatMessage>(received[0].second.data());
    EXPECT_EQ(chat->text()->str(), "hi all");
    EXPECT_EQ(received[1].first, RfbMsg::kSkipPower);
    EXPECT_EQ(received[2].first, RfbMsg::kConnectionClose);
    auto* notice = flatbuffers::GetRoot<FBSConnectionCloseMessage>(received[2].second.data());
    EXPECT_EQ(notice->reason(), 1);
}

// A handler being released right after unregistering must not be called any more: unregistering
// waits for a call already under way on the reader thread.
TEST(ServerConnection, UnregisterWaitsForTheCallInFlight) {
    std::atomic<bool> sendSecond{false};
    TestServer server(true, [&sendSecond](EncryptedSocket& s, int) {
        sendFrame(s, RfbMsg::kReserved20, "");
        // Limited to 5 seconds, so a test that fails early does not leave the server thread stuck
        // when it is joined.
        nettest::waitFor([&] { return sendSecond.load(); }, 5000);
        sendFrame(s, RfbMsg::kReserved20, "");
        drainUntilClosed(s);
    });
    // Holds the reader thread inside the handler until the test sets release. Both sides wait on
    // the same condition variable, each with its own flag, and both flags are guarded by gate.
    struct Blocking : RecordingHandler {
        std::mutex gate;
        std::condition_variable changed;
        bool inside = false;
        bool release = false;
        void OnServerResponse(rfbClientToServerMsg header, char* payload) override {
            std::unique_lock<std::mutex> lock(gate);
            inside = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            // The gate is given up before the event is recorded, so the recorder's own lock is not
            // taken while it is held.
            lock.unlock();
            RecordingHandler::OnServerResponse(header, payload);
        }
    } handler;
    auto connection = makeConnection(primaryOnly(server.port()), CONNECTION_MODE_LOCAL, handler);
    connection->connectAndShakeHands(false);
    ASSERT_EQ(connection->getStatus(), 3);
    {
        // Waits until the call is really under way. Otherwise unregistering could come first and
        // would have nothing to wait for.
        std::unique_lock<std::mutex> lock(handler.gate);
        ASSERT_TRUE(handler.changed.wait_for(lock, std::chrono::seconds(5), [&] { return handler.inside; }));
    }
    std::atomic<bool> unregistered{false};
    // Needs its own thread: unregistering blocks until the handler returns, and the handler
    // returns after the test thread has released it.
    std::thread leaving([&] {
        connection->unregisterAllOnServerResponse();
        unregistered.store(true);
    });
    // The reader is held inside the handler: unregistering cannot have finished.
    EXPECT_FALSE(nettest::waitFor([&] { return unregistered.load(); }, 100));
    {
        std::lock_guard<std::mutex> lock(handler.gate);
        handler.release = true;
    }
    handler.changed.notify_all();
    leaving.join();
    EXPECT_TRUE(unregistered.load());
    // A frame after that finds no handler.
    sendSecond.store(true);
    // The count rises without a handler too. Waiting for 2 shows that the second frame was
    // processed, so the single recorded type below is not just a matter of timing.
    EXPECT_TRUE(nettest::waitFor([&] { return connection->getMessagesReceived() == 2; }));
    EXPECT_EQ(handler.types(), (std::vector<uint16_t>{RfbMsg::kReserved20}));
    // leave() is no use here, since no handler is registered to receive the loss event it waits
    // for.
    connection->closeConnectionUserTriggerred();
}

// Leaving while a reconnect is still trying ends it at once, pauses included.
TEST(ServerConnection, AnAbortEndsAReconnectUnderWay) {
    RefusedPort refused;
    RecordingHandler handler;
    // A limit of 600 seconds and real pauses of 60 seconds: an end within 2 seconds can come only
    // from the abort cutting the pause short.
    auto connection = reconnectingToRefused(refused, handler, 600, 60000, 60000);
    std::thread connecting([&] { connection->connectAndShakeHands(true); });
    // Wait until the first attempt was refused and the long pause began.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    connection->abortConnecting();
    connecting.join();
    const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(elapsed, 2000);
    EXPECT_TRUE(handler.waitForType(RfbMsg::kCouldNotConnect));
    EXPECT_NE(connection->getStatus(), 3);
    // Nothing connects any more.
    TestServer server(true, [](EncryptedSocket& s, int) { drainUntilClosed(s); });
    // This server does accept connections, so the refusal comes from the abort, which stays in
    // force, and not from the address.
    EXPECT_FALSE(connection->attemptConnection({"127.0.0.1", server.port()}));
}

TEST(ServerConnection, SendOnALostConnectionFails) {
    // Resets straight after the handshake. No message has arrived, so the loss is final and comes
    // as kConnectionLost.
    TestServer server(true, [](EncryptedSocket& s, int) { s.markToClose(true); });
    RecordingHandler handler;
    auto connection = makeConnection(primaryOnly(server.port()), CONNECTION_MODE_LOCAL, handler);
    connection->connectAndShakeHands(false);
    ASSERT_TRUE(connection->isConnected());  // the handshake succeeded; the loss may already be reported
    ASSERT_TRUE(handler.waitForType(RfbMsg::kConnectionLost));
    unsigned char ping[4];
    nettest::writeHeader(ping, RfbMsg::kPing, 0);
    EXPECT_FALSE(connection->sendBufferMuliple(reinterpret_cast<char*>(ping), 4, static_cast<char*>(nullptr)));
    // The loss was reported once.
    int lost = 0;
    // Both the reader and the failed send run into the same loss, and the second to notice must
    // not report it again.
    for (uint16_t t : handler.types()) {
        lost += t == RfbMsg::kConnectionLost ? 1 : 0;
    }
    EXPECT_EQ(lost, 1);
}

// A handler that answers on the reader thread and finds the connection gone must not hang it.
TEST(ServerConnection, FailedSendFromInsideTheHandlerReportsTheLoss) {
    TestServer server(true, [](EncryptedSocket& s, int) {
        sendFrame(s, RfbMsg::kReserved20, "");
        s.markToClose(true);
    });
    struct Answering : RecordingHandler {
        std::shared_ptr<ServerConnection> connection;
        std::atomic<bool> answered{false};
        void OnServerResponse(rfbClientToServerMsg header, char* payload) override {
            RecordingHandler::OnServerResponse(header, payload);
            // Limits the answer to this one type, so a loss event delivered to the same handler
            // does not trigger another answer.
            if (header.type == RfbMsg::kReserved20) {
                // Answer once the server's reset has arrived, so the answer meets it.
                auto socket = connection->getSocket();
                EXPECT_TRUE(socket && nettest::waitForReset(socket->getDescriptor()));
                unsigned char ping[4];
                nettest::writeHeader(ping, RfbMsg::kPing, 0);
                // The second send goes out after the first has already met the reset, which covers
                // sending on a connection known to be lost.
                for (int i = 0; i < 2; ++i) {
                    connection->sendBufferMuliple(reinterpret_cast<char*>(ping), 4, static_cast<char*>(nullptr));
                }
                // Set after both sends have returned, so seeing it proves that the reader thread
                // did not hang in them.
                answered.store(true);
            }
        }
    } handler;
    auto connection = makeConnection(primaryOnly(server.port()), CONNECTION_MODE_LOCAL, handler);
    // Set before connecting, because the handler may be called before connectAndShakeHands
    // returns.
    handler.connection = connection;
    connection->connectAndShakeHands(false);
    ASSERT_TRUE(connection->isConnected());
    ASSERT_TRUE(handler.waitForType(RfbMsg::kReconnecting));
    EXPECT_EQ(connection->getDisconnectReason(), DISCONNECT_IO_FAILURE);
    // The handler uses its connection pointer up to this point, so the pointer must not be reset
    // earlier.
    ASSERT_TRUE(nettest::waitFor([&] { return handler.answered.load(); }));
    // Drops the handler's reference, so the connection does not stay alive until the handler,
    // which it knows by address, is itself being destroyed.
    handler.connection.reset();
}
