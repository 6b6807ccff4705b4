#pragma once
// A thin wrapper over the engine's WebSocket client: it remembers the URL, keeps the texts sent while
// the connection is being made and sends them, in order, once it opens, and forwards the client's
// events to four callbacks. The callbacks run on the client's network thread; replacing one waits for
// a call in progress to return, so once a callback has been replaced the old one is never called again.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/network/WebSocket.h"

class NetworkWebSocket : public eng::WebSocket::Delegate {
public:
    // How a send went.
    enum class ESendResult {
        SENT = 0,
        // The connection is still being made: the text goes out once it opens.
        QUEUED = 1,
        // The connection is closing or closed (or never started): the text is dropped.
        DROPPED = 2,
    };

    static std::shared_ptr<NetworkWebSocket> create(const std::string& url);
    ~NetworkWebSocket() override;

    // Creates the engine socket and starts connecting; false when the engine refuses the URL.
    bool connect();
    ESendResult send(const std::string& text);
    // Closes the engine socket only while it is open.
    void close();
    // The engine socket's ready state (0 connecting, 1 open, 2 closing, 3 closed); 0 before connect.
    int getState() const;
    const std::string& getUrl() const { return m_url; }
    eng::WebSocket* getSocket() const { return m_socket.get(); }

    void setOnConnectionOpenedCallBack(std::function<void()> callback);
    void setOnMessageReceivedCallBack(std::function<void(const std::string&)> callback);
    void setOnConnectionClosedCallBack(std::function<void()> callback);
    void setOnErrorOccurredCallBack(std::function<void(eng::WebSocket::ErrorCode)> callback);

    // The engine delegate.
    void onOpen(eng::WebSocket* ws) override;
    void onMessage(eng::WebSocket* ws, const eng::WebSocket::Data& data) override;
    void onClose(eng::WebSocket* ws) override;
    void onError(eng::WebSocket* ws, eng::WebSocket::ErrorCode error) override;

private:
    explicit NetworkWebSocket(std::string url) : m_url(std::move(url)) {}

    std::string m_url;
    std::unique_ptr<eng::WebSocket> m_socket;
    // Guards the pending list and the opened flag: a text sent while onOpen flushes waits, so the
    // pending texts always leave first.
    mutable std::mutex m_sendMutex;
    std::vector<std::string> m_pendingSends;
    bool m_opened = false;
    std::recursive_mutex m_callbackMutex;
    std::function<void()> m_connectionOpened;
    std::function<void(const std::string&)> m_messageReceived;
    std::function<void()> m_connectionClosed;
    std::function<void(eng::WebSocket::ErrorCode)> m_errorOccurred;
};
