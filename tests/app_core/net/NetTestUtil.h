#pragma once

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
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

// Waits (bounded) until the peer's reset has reached the descriptor.
inline bool waitForReset(int fd, int timeoutMs = 3000) {
    pollfd p{fd, POLLIN, 0};
    return waitFor([&] { return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0; }, timeoutMs);
}

// Waits (bounded) until the descriptor has bytes to read.
inline bool waitForBytes(int fd, int timeoutMs = 3000) {
    return waitFor(
            [&] {
                int queued = 0;
                return ::ioctl(fd, FIONREAD, &queued) == 0 && queued > 0;
            },
            timeoutMs);
}

// The calling thread's id, for waitUntilAsleep.
inline pid_t currentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

// Waits (bounded) until the thread of this process is asleep in the kernel, as a thread blocked in
// a read is.
inline bool waitUntilAsleep(pid_t tid, int timeoutMs = 3000) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    return waitFor(
            [&] {
                std::ifstream in(path);
                std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                const auto close = stat.rfind(')');
                return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
            },
            timeoutMs);
}

inline void writeHeader(unsigned char* out, uint16_t type, uint16_t length) {
    rfbClientToServerMsg::make(type, length).toBytes(out);
}

}  // namespace nettest
