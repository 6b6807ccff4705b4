#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/RfbMessages.h"

namespace nettest {

// A listening loopback socket on a port the OS picks.
inline std::shared_ptr<EncryptedSocket> listenLoopback() {
    auto listener = std::make_shared<EncryptedSocket>();
    if (!listener->Create()) {
        return nullptr;
    }
    listener->setServerSocketOptions();
    if (!listener->Bind(0, true) || !listener->Listen()) {
        return nullptr;
    }
    return listener;
}

struct Pair {
    std::shared_ptr<EncryptedSocket> listener;
    std::shared_ptr<EncryptedSocket> client;
    std::shared_ptr<EncryptedSocket> server;
};

// A connected client/server pair of EncryptedSockets over loopback.
inline Pair connectedPair() {
    Pair pair;
    pair.listener = listenLoopback();
    pair.client = std::make_shared<EncryptedSocket>();
    pair.client->Create();
    pair.client->Connect("127.0.0.1", pair.listener->GetSockBindPort());
    pair.server = std::static_pointer_cast<EncryptedSocket>(pair.listener->Accept());
    return pair;
}

// Polls until the condition holds or the time runs out.
inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 3000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return condition();
}

inline void writeHeader(unsigned char* out, uint16_t type, uint16_t length) {
    rfbClientToServerMsg::make(type, length).toBytes(out);
}

}  // namespace nettest
