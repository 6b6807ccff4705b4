#pragma once
// One connection to the relay server, never reopened: a new connection is a new object. Outgoing
// messages wait in a channel that a writer thread empties; received frames wait in a channel that a
// parser thread reads, handing every message it recognises to the engine thread; a ping thread sends
// a ping every third of the silence limit and closes the connection when the relay has been silent
// for longer than the limit. Each thread holds a share of the object, so the object, its WebSocket
// and the WebSocket's own thread are released once all three have ended.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "app_core/online/NetworkWebSocket.h"
#include "app_core/online/RelayMessages.h"
#include "app_core/online/WzChannel.h"

namespace RelayServer {

class MsgWebSocket {
public:
    using MessageCallback = std::function<void(const std::string& messageId, std::shared_ptr<IMessage> message)>;

    MsgWebSocket(std::string url, int32_t timeoutSecs);
    ~MsgWebSocket();
    MsgWebSocket(const MsgWebSocket&) = delete;
    MsgWebSocket& operator=(const MsgWebSocket&) = delete;

    // Engine thread: connects, makes the queues and starts the three threads. `self` owns this object.
    void initConnection(const std::shared_ptr<MsgWebSocket>& self);
    // Queues a message for the writer; never waits. False when it cannot go out: the connection is
    // marked closed, its socket is closing or closed, or it was never started.
    bool sendMessage(std::unique_ptr<IMessage> message);
    // Marks the connection closed and wakes its threads at once; the ping thread then closes the socket.
    void markClosed();

    void onMessageReceived(const std::string& text);
    void onConnectionOpened() {}
    void onConnectionClosed() {}
    void onConnectionError(eng::WebSocket::ErrorCode) {}

    // Reads one frame: the message and its id for the first of the ids the client reads whose member
    // holds an object; no message for anything else. Throws the "rapidjson exception" error for a
    // message of the wrong shape. `renewsSilence` tells whether the message counts as the relay speaking.
    static std::shared_ptr<IMessage> parseFrame(const std::string& text, std::string& messageId, bool& renewsSilence);

    std::atomic<bool> isClosed{false};
    std::atomic<bool> isPingPaused{false};
    std::atomic<int64_t> lastReceiveTimeSecs;
    const int32_t timeoutSecs;
    const std::string url;
    std::shared_ptr<NetworkWebSocket> netSocket;
    std::shared_ptr<WzChannel<IMessage>> outgoingQueue;
    std::shared_ptr<WzChannel<std::string>> incomingQueue;
    // Engine thread only.
    MessageCallback messageCallback;

private:
    static void writeThread(std::shared_ptr<MsgWebSocket> self);
    static void parserThread(std::shared_ptr<MsgWebSocket> self);
    static void pingThread(std::shared_ptr<MsgWebSocket> self);

    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCv;
};

}  // namespace RelayServer
