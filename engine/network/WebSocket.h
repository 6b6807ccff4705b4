#pragma once
// The engine's WebSocket client over Boost.Beast. Each socket runs its connection on one network thread
// of its own, which calls the delegate and ends once the connection is closed; destroying the socket
// ends it at once. "wss" peers are verified against the system's certificate store (or a given CA
// file) and must present a certificate for the host named in the URL; plain "ws" is refused unless
// the host is this machine's loopback address.
//
// The delegate is called on the network thread, never after the socket's destructor has returned.
// A delegate may destroy its socket from inside a callback.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace eng {

namespace detail {
class WebSocketConnection;
}

class WebSocket {
public:
    // The ready states, numbered as the relay code reads them.
    enum class State : int {
        CONNECTING = 0,
        OPEN = 1,
        CLOSING = 2,
        CLOSED = 3,
    };

    enum class ErrorCode : int {
        TIME_OUT = 0,
        CONNECTION_FAILURE = 1,
        UNKNOWN = 2,
    };

    struct Data {
        const char* bytes = nullptr;
        size_t len = 0;
        bool isBinary = false;
    };

    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual void onOpen(WebSocket* ws) = 0;
        virtual void onMessage(WebSocket* ws, const Data& data) = 0;
        virtual void onClose(WebSocket* ws) = 0;
        virtual void onError(WebSocket* ws, ErrorCode error) = 0;
    };

    WebSocket();
    ~WebSocket();
    WebSocket(const WebSocket&) = delete;
    WebSocket& operator=(const WebSocket&) = delete;

    // Starts connecting in the background. False, with nothing started and the state CLOSED, for a
    // URL that is not "ws://" or "wss://", or "ws://" to a host other than loopback. An empty CA file
    // path means the system's certificate store. Sub-protocols, when given, are offered in the handshake.
    bool init(Delegate& delegate, const std::string& url, const std::vector<std::string>* protocols = nullptr,
              const std::string& caFilePath = std::string());

    // Queues a text frame; false (and nothing sent) unless the socket is open.
    bool send(const std::string& text);
    // Starts the closing handshake when open; a connection still being made is abandoned. Returns at once.
    void close();

    State getReadyState() const;
    const std::string& getUrl() const { return m_url; }

    // Bounds for connecting (TCP, TLS and the WebSocket handshake each) and for the closing handshake,
    // applied to sockets initialised afterwards.
    static void setConnectTimeoutMs(long ms);
    static long getConnectTimeoutMs();

    // True for the host part of a URL that names this machine's loopback ("127.0.0.1", "::1", "localhost").
    static bool isLoopbackHost(const std::string& host);

private:
    std::shared_ptr<detail::WebSocketConnection> m_connection;
    std::string m_url;
};

}  // namespace eng
