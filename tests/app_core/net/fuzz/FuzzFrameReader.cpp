// The server socket's frame reader fed with arbitrary bytes, ciphered with a fixed key, and the game
// loop's way of taking frames from the read queue and validating them.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "FuzzSocket.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/LudoFlatBufferValidator.h"
#include "app_core/net/RfbMessages.h"
#include "app_core/net/ServerLog.h"

namespace {

void takeFrames(FuzzSocket& socket, LudoFlatBufferValidator& validator, std::vector<char>& payload) {
    while (socket.getReadQueue().getLength() >= rfbClientToServerMsg::kSize) {
        char headerBytes[rfbClientToServerMsg::kSize];
        socket.readExactSafe(headerBytes, rfbClientToServerMsg::kSize);
        auto header = rfbClientToServerMsg::fromBytes(headerBytes);
        if (header.length > RfbMsg::kMaxPayload) {
            __builtin_trap();  // the reader must never queue an oversized frame
        }
        payload.assign(header.length + 1u, 0);
        socket.readExactSafe(payload.data(), header.length);
        if (socket.hasError()) {
            return;  // the queue was reset under us when the reader ended
        }
        validator.checkMessageValidityForRoom(nullptr, header, payload.data());
    }
}

}  // namespace

// Logging every line would cost more than the code under test.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ServerLog::setLogLevel(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) {
        return 0;
    }
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
        return 0;
    }
    auto socket = std::make_shared<FuzzSocket>();
    socket->adopt(fds[0]);
    // A context with no private value agrees on the secret 1: a fixed key, so runs repeat.
    socket->getEncryptionContext().setB(12345);
    socket->getEncryptionContext().calculateSecret();
    socket->setEncryptionOn(true);
    socket->startReading();

    std::thread writer([&] {
        size_t sent = 0;
        while (sent < size) {
            ssize_t n = ::send(fds[1], data + sent, size - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                break;
            }
            sent += static_cast<size_t>(n);
        }
        ::shutdown(fds[1], SHUT_WR);
    });

    LudoFlatBufferValidator validator;
    std::vector<char> payload;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (socket->isConnected() && std::chrono::steady_clock::now() < deadline) {
        takeFrames(*socket, validator, payload);
        std::this_thread::yield();
    }
    takeFrames(*socket, validator, payload);
    socket->Close();
    writer.join();
    ::close(fds[1]);
    // The reader thread ends by itself once the socket is closed, dropping its hold on the socket
    // last. Waiting for that keeps what it still has (the exception that ended its read, on its
    // way) from being counted as this input's leak.
    std::weak_ptr<FuzzSocket> reader = socket;
    socket.reset();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!reader.expired() && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
    }
    return 0;
}
