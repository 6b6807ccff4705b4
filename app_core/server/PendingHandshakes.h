#pragma once
// The accepted connections whose handshake is still under way, each with the time it began: the
// server closes those that outstay the handshake deadline, counts them against its connection cap,
// and at shutdown ends them all and waits until their handshakes have returned. Safe from any
// thread.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

class EncryptedSocket;

class PendingHandshakes {
public:
    // Registers a connection whose handshake begins at nowMs. False, and nothing registered, when
    // otherConnections held elsewhere plus the handshakes under way already reach the cap.
    bool add(const std::shared_ptr<EncryptedSocket>& socket, int64_t nowMs, size_t otherConnections, size_t cap);
    // The handshake of that connection has returned (whatever its result).
    void remove(const EncryptedSocket* socket);
    // Closes every connection whose handshake began more than timeoutMs before nowMs (its handshake
    // then fails at its next read); returns how many were closed. Each is closed once.
    int closeStalled(int64_t nowMs, int64_t timeoutMs);
    // Closes every connection still shaking hands and waits until each handshake has returned.
    void closeAllAndWait();
    size_t size() const;

private:
    struct Entry {
        std::weak_ptr<EncryptedSocket> socket;
        const EncryptedSocket* key = nullptr;
        int64_t startedMs = 0;
        bool closed = false;
    };
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::list<Entry> m_entries;
    std::unordered_map<const EncryptedSocket*, std::list<Entry>::iterator> m_byKey;
};
