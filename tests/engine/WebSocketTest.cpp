// The WebSocket client against a loopback server: open, frames both ways, the closing handshakes of
// either side, refusals of unencrypted and malformed addresses, TLS verification of the authority and
// the host name, and a thread that is gone once its connection is.
#include "engine/network/WebSocket.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "support/SelfSignedCertificate.h"
#include "support/TempDir.h"
#include "support/ThreadCount.h"
#include "support/WebSocketTestServer.h"

namespace {

// Records the delegate's calls in order.
class Recorder : public eng::WebSocket::Delegate {
public:
    void onOpen(eng::WebSocket*) override { add("open"); }
    void onMessage(eng::WebSocket*, const eng::WebSocket::Data& data) override {
        // Built from pointer and length, so zero bytes inside a frame are kept. The prefix tells
        // binary frames from text frames with the same content.
        add(std::string(data.isBinary ? "binary:" : "text:") + std::string(data.bytes, data.len));
    }
    void onClose(eng::WebSocket*) override { add("close"); }
    void onError(eng::WebSocket*, eng::WebSocket::ErrorCode code) override {
        add("error:" + std::to_string(static_cast<int>(code)));
    }

    // Returns a copy made under the lock, so a test can compare it while further events may still
    // arrive.
    std::vector<std::string> events() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    // Searches the whole history, so an event that came before the call also counts, and waiting
    // again for the same text returns at once. Returns false if it has not come within ms
    // milliseconds.
    bool waitFor(const std::string& event, int ms = 10000) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, std::chrono::milliseconds(ms), [&] {
            for (const auto& e : m_events)
                if (e == event) return true;
            return false;
        });
    }

private:
    void add(const std::string& event) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_events.push_back(event);
        m_cv.notify_all();
    }
    // Guards m_events. The delegate is called while the test's own thread is blocked in waitFor,
    // so the list is shared between threads.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::string> m_events;
};

// Retries because a finished thread may take a moment to leave the process count. Fewer threads
// than before are accepted too.
bool threadsBackTo(size_t count) {
    return WebSocketTestServer::waitFor([&] { return processThreadCount() <= count; });
}

}  // namespace

TEST(WebSocket, FramesBothWaysThenTheClientClosesAndItsThreadEnds) {
    WebSocketTestServer server;
    server.setResponder([](const std::string& frame) { return std::vector<std::string>{"echo:" + frame}; });
    // Taken once the server is up, so that its threads are part of the baseline and only the
    // client's are looked for later.
    const size_t before = settledThreadCount();
    // Declared outside the block so that it outlives the socket that reports to it. The other
    // tests declare it before the socket for the same reason, as locals are destroyed in reverse
    // order.
    Recorder recorder;
    {
        eng::WebSocket ws;
        // send reports false while there is no open connection, both before init and after the
        // close below.
        EXPECT_FALSE(ws.send("too early"));
        ASSERT_TRUE(ws.init(recorder, server.url("/relay?x=1")));
        ASSERT_TRUE(recorder.waitFor("open"));
        EXPECT_EQ(ws.getReadyState(), eng::WebSocket::State::OPEN);
        EXPECT_TRUE(ws.send("one"));
        EXPECT_TRUE(ws.send("two"));
        // Waiting for the second echo is enough, since the full event list checked below also
        // proves that the first came before it.
        ASSERT_TRUE(recorder.waitFor("text:echo:two"));
        ws.close();
        ASSERT_TRUE(recorder.waitFor("close"));
        EXPECT_EQ(ws.getReadyState(), eng::WebSocket::State::CLOSED);
        EXPECT_FALSE(ws.send("after close"));
    }
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"open", "text:echo:one", "text:echo:two", "close"}));
    EXPECT_EQ(server.frames(), (std::vector<std::string>{"one", "two"}));
    // The server sees the path together with its query string.
    EXPECT_EQ(server.targets(), (std::vector<std::string>{"/relay?x=1"}));
    EXPECT_TRUE(threadsBackTo(before));
}

TEST(WebSocket, ServerCloseAndServerFramesReachTheDelegate) {
    WebSocketTestServer server;
    Recorder recorder;
    eng::WebSocket ws;
    ASSERT_TRUE(ws.init(recorder, server.url()));
    ASSERT_TRUE(recorder.waitFor("open"));
    // The client can report "open" before the server has counted the connection, and a push sent
    // in between might find nobody to send to.
    ASSERT_TRUE(WebSocketTestServer::waitFor([&] { return server.openConnections() == 1; }));
    server.push("hello");
    ASSERT_TRUE(recorder.waitFor("text:hello"));
    server.closeAll();
    // A close started by the server arrives as a plain "close" with no error before it.
    ASSERT_TRUE(recorder.waitFor("close"));
    EXPECT_EQ(ws.getReadyState(), eng::WebSocket::State::CLOSED);
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"open", "text:hello", "close"}));
}

// A refused address makes init return false at once: no delegate call, no thread, and the state
// stays CLOSED.
TEST(WebSocket, AddressesItRefuses) {
    struct Case {
        const char* label;
        const char* url;
    };
    // Each address breaks one rule named by its label. The port 99999, for instance, is above the
    // highest TCP port, 65535.
    const Case cases[] = {
            {"unencrypted to another host", "ws://relay.example.com/socket"},
            {"unencrypted to a private address", "ws://10.1.2.3:9000/"},
            {"not a WebSocket scheme", "http://127.0.0.1:9000/"},
            {"no host", "wss:///path"},
            {"bad port", "wss://relay.example.com:99999/"},
            {"user info", "wss://user@relay.example.com/"},
            {"empty", ""},
    };
    const size_t before = settledThreadCount();
    for (const auto& c : cases) {
        Recorder recorder;
        eng::WebSocket ws;
        EXPECT_FALSE(ws.init(recorder, c.url)) << c.label;
        EXPECT_EQ(ws.getReadyState(), eng::WebSocket::State::CLOSED) << c.label;
        EXPECT_TRUE(recorder.events().empty()) << c.label;
    }
    // An exact comparison without waiting, because a refused init must not have started a thread
    // in the first place.
    EXPECT_EQ(processThreadCount(), before);
    EXPECT_TRUE(eng::WebSocket::isLoopbackHost("127.0.0.1"));
    EXPECT_TRUE(eng::WebSocket::isLoopbackHost("::1"));
    EXPECT_TRUE(eng::WebSocket::isLoopbackHost("localhost"));
    // The host has to match as a whole; a comparison of the first characters alone would accept
    // this name.
    EXPECT_FALSE(eng::WebSocket::isLoopbackHost("127.0.0.1.example.com"));
}

TEST(WebSocket, NoServerIsAnErrorThenAClose) {
    int port = 0;
    {
        // The server picks a port and gives it up at the end of the block, so nothing should be
        // listening when the client connects.
        WebSocketTestServer gone;  // a port that was just free
        port = gone.port();
    }
    Recorder recorder;
    eng::WebSocket ws;
    // The address itself is acceptable, so init succeeds. The failed connection is reported later
    // through the delegate, as an error followed by a close.
    ASSERT_TRUE(ws.init(recorder, "ws://127.0.0.1:" + std::to_string(port) + "/"));
    ASSERT_TRUE(recorder.waitFor("close"));
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"error:1", "close"}));
}

TEST(WebSocket, DestroyedWhileOpenOrConnectingCallsNothingMoreAndEndsItsThread) {
    WebSocketTestServer server;
    const size_t before = settledThreadCount();
    Recorder open;
    {
        eng::WebSocket ws;
        ASSERT_TRUE(ws.init(open, server.url()));
        ASSERT_TRUE(open.waitFor("open"));
    }
    Recorder connecting;
    {
        eng::WebSocket ws;
        // The block ends right after init, so the socket is destroyed at whatever stage the
        // connection has reached.
        ASSERT_TRUE(ws.init(connecting, server.url()));
    }
    EXPECT_TRUE(threadsBackTo(before));
    // Destroying an open socket is silent: unlike a call to close(), it gives the delegate no
    // "close".
    EXPECT_EQ(open.events(), (std::vector<std::string>{"open"}));
    // The connection may or may not have opened in time. Both an empty list and "open" pass, but a
    // "close" or an error does not.
    for (const auto& e : connecting.events()) EXPECT_EQ(e, "open");
    EXPECT_TRUE(WebSocketTestServer::waitFor([&] { return server.openConnections() == 0; }));
}

TEST(WebSocket, TlsPeersAreCheckedForAuthorityAndHostName) {
    TempDir dir;
    const std::string cert = dir.file("cert.pem"), key = dir.file("key.pem");
    const std::string otherCert = dir.file("other.pem"), otherKey = dir.file("other.key");
    ASSERT_TRUE(writeSelfSignedCertificate(cert, key));
    // This certificate is made out to a different name from the one its server is reached by in
    // the test.
    ASSERT_TRUE(writeSelfSignedCertificate(otherCert, otherKey, "DNS:relay.other.test"));
    WebSocketTestServer server(cert, key);
    WebSocketTestServer otherHost(otherCert, otherKey);
    server.setResponder([](const std::string& frame) { return std::vector<std::string>{frame}; });

    struct Case {
        const char* label;
        std::string url;
        std::string caFile;
        bool opens;
    };
    // A self-signed certificate is its own authority, so passing it as caFile makes it trusted.
    // The last case trusts otherCert in this way, which leaves the host name as the only reason to
    // refuse.
    const Case cases[] = {
            {"authority not trusted", server.url(), "", false},
            {"trusted authority, matching address", server.url(), cert, true},
            {"trusted authority, certificate for another host", otherHost.url(), otherCert, false},
    };
    for (const auto& c : cases) {
        Recorder recorder;
        eng::WebSocket ws;
        // init accepts these addresses even where the connection will fail, because the
        // certificate is only seen during the TLS handshake.
        ASSERT_TRUE(ws.init(recorder, c.url, nullptr, c.caFile)) << c.label;
        if (c.opens) {
            ASSERT_TRUE(recorder.waitFor("open")) << c.label;
            ws.send("secret");
            EXPECT_TRUE(recorder.waitFor("text:secret")) << c.label;
        } else {
            ASSERT_TRUE(recorder.waitFor("close")) << c.label;
            // A failed certificate check gives the same events as a server that cannot be reached:
            // error code 1, then the close, and no "open".
            EXPECT_EQ(recorder.events(), (std::vector<std::string>{"error:1", "close"})) << c.label;
        }
    }
    // Only the trusted connection delivered a frame, and exactly once.
    EXPECT_EQ(server.frames(), (std::vector<std::string>{"secret"}));
    // The client gave up during TLS, so this server completed no WebSocket handshake.
    EXPECT_EQ(otherHost.handshakes(), 0u);
}
