#include "app_core/online/MsgWebSocket.h"

#include <chrono>
#include <exception>
#include <thread>

#include "app_core/foundation/Log.h"
#include "app_core/foundation/Utils.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace RelayServer {

namespace {

// The messages the client reads, in the order a frame is searched for them.
template <class Message>
std::shared_ptr<IMessage> read(const rapidjson::Value& value) {
    return std::shared_ptr<IMessage>(Message::createFromJsonObject(value));
}

struct Readable {
    const char* id;
    std::shared_ptr<IMessage> (*read)(const rapidjson::Value&);
    bool renewsSilence;
};

const Readable kReadable[] = {
        {"ResponseUserInfoMsg", read<ResponseUserInfoMsg>, false},
        {"ResponseLiveStatusMsg", read<ResponseLiveStatusMsg>, false},
        {"RoomInfoMsg", read<RoomInfoMsg>, false},
        {"PingMsg", read<PingMsg>, true},
        {"ResponseNearbyUserInfoMsg", read<ResponseNearbyUserInfoMsg>, true},
};

}  // namespace

MsgWebSocket::MsgWebSocket(std::string url, int32_t timeoutSecs)
    : lastReceiveTimeSecs(Utils::getTimeInSecs()), timeoutSecs(timeoutSecs), url(std::move(url)) {}

MsgWebSocket::~MsgWebSocket() {
    if (netSocket) {
        netSocket->setOnConnectionOpenedCallBack(nullptr);
        netSocket->setOnMessageReceivedCallBack(nullptr);
        netSocket->setOnConnectionClosedCallBack(nullptr);
        netSocket->setOnErrorOccurredCallBack(nullptr);
    }
    messageCallback = nullptr;
    // The members go next: the queues, then the socket, whose engine client ends its thread.
}

void MsgWebSocket::initConnection(const std::shared_ptr<MsgWebSocket>& self) {
    if (!netSocket) netSocket = NetworkWebSocket::create(url);
    lastReceiveTimeSecs = Utils::getTimeInSecs();
    netSocket->connect();
    outgoingQueue = std::make_shared<WzChannel<IMessage>>();
    incomingQueue = std::make_shared<WzChannel<std::string>>();
    netSocket->setOnConnectionOpenedCallBack([this] { onConnectionOpened(); });
    netSocket->setOnMessageReceivedCallBack([this](const std::string& text) { onMessageReceived(text); });
    netSocket->setOnConnectionClosedCallBack([this] { onConnectionClosed(); });
    netSocket->setOnErrorOccurredCallBack([this](eng::WebSocket::ErrorCode code) { onConnectionError(code); });
    std::thread(writeThread, self).detach();
    std::thread(parserThread, self).detach();
    std::thread(pingThread, self).detach();
}

bool MsgWebSocket::sendMessage(std::unique_ptr<IMessage> message) {
    if (isClosed || !outgoingQueue || !netSocket || netSocket->getState() >= 2) return false;
    try {
        outgoingQueue->put(std::move(message));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void MsgWebSocket::markClosed() {
    isClosed = true;
    if (outgoingQueue) outgoingQueue->close();
    if (incomingQueue) incomingQueue->close();
    { std::lock_guard<std::mutex> lock(m_wakeMutex); }
    m_wakeCv.notify_all();
}

void MsgWebSocket::onMessageReceived(const std::string& text) {
    try {
        if (incomingQueue) incomingQueue->put(std::make_unique<std::string>(text));
    } catch (const std::exception&) {
        // Closed: the frame arrived after the connection was given up.
    }
}

std::shared_ptr<IMessage> MsgWebSocket::parseFrame(const std::string& text, std::string& messageId,
                                                   bool& renewsSilence) {
    renewsSilence = false;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return nullptr;
    for (const auto& readable : kReadable) {
        auto it = document.FindMember(readable.id);
        if (it == document.MemberEnd() || !it->value.IsObject()) continue;
        messageId = readable.id;
        renewsSilence = readable.renewsSilence;
        return readable.read(it->value);
    }
    return nullptr;
}

void MsgWebSocket::writeThread(std::shared_ptr<MsgWebSocket> self) {
    const auto queue = self->outgoingQueue;
    while (!self->isClosed) {
        bool ok = false;
        std::unique_ptr<IMessage> message = queue->get(ok, true);
        if (!ok || !message) continue;
        self->netSocket->send(message->getJsonMsgString());
    }
}

void MsgWebSocket::parserThread(std::shared_ptr<MsgWebSocket> self) {
    const auto queue = self->incomingQueue;
    while (!self->isClosed) {
        bool ok = false;
        std::unique_ptr<std::string> text = queue->get(ok, true);
        if (!ok || !text) continue;
        try {
            std::string id;
            bool renews = false;
            std::shared_ptr<IMessage> message = parseFrame(*text, id, renews);
            if (renews) self->lastReceiveTimeSecs = Utils::getTimeInSecs();
            if (!message || self->isClosed) continue;
            eng::Director::getInstance()->getScheduler()->runOnEngineThread([self, id, message] {
                if (!self->isClosed && self->messageCallback) self->messageCallback(id, message);
            });
        } catch (const std::exception&) {
            Log::out("\n error!!! while parsethread  ");
        }
    }
}

void MsgWebSocket::pingThread(std::shared_ptr<MsgWebSocket> self) {
    const int32_t limit = self->timeoutSecs;
    const auto queue = self->outgoingQueue;
    for (;;) {
        if (Utils::getTimeInSecs() - self->lastReceiveTimeSecs > limit) break;
        if (limit >= 3) {
            std::unique_lock<std::mutex> lock(self->m_wakeMutex);
            self->m_wakeCv.wait_for(lock, std::chrono::seconds(limit / 3), [&] { return self->isClosed.load(); });
        }
        if (self->isClosed) break;
        if (!self->isPingPaused) {
            try {
                queue->put(std::make_unique<PingMsg>());
            } catch (const std::exception&) {
                break;
            }
        }
    }
    self->markClosed();
    self->netSocket->close();
}

}  // namespace RelayServer
