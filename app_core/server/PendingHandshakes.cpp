/*
 * Keeps a list of entries and an index from socket pointer to list position in step under one
 * mutex. Closing only marks an entry and its socket; the entry stays counted until remove takes it
 * out. That removal also wakes the shutdown wait.
 */
#include "app_core/server/PendingHandshakes.h"

#include "app_core/net/EncryptedSocket.h"

bool PendingHandshakes::add(const std::shared_ptr<EncryptedSocket>& socket, int64_t nowMs, size_t otherConnections,
                            size_t cap) {
    std::lock_guard<std::mutex> guard(m_lock);
    // With a cap of 10, 7 other connections and 3 entries reach it, so the newcomer is refused.
    if (otherConnections + m_entries.size() >= cap) return false;
    m_entries.push_back(Entry{socket, socket.get(), nowMs, false});
    m_byKey[socket.get()] = std::prev(m_entries.end());
    return true;
}

void PendingHandshakes::remove(const EncryptedSocket* socket) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_byKey.find(socket);
    if (found != m_byKey.end()) {
        m_entries.erase(found->second);
        m_byKey.erase(found);
    }
    m_changed.notify_all();
}

int PendingHandshakes::closeStalled(int64_t nowMs, int64_t timeoutMs) {
    std::lock_guard<std::mutex> guard(m_lock);
    int closed = 0;
    for (Entry& entry : m_entries) {
        if (entry.closed || nowMs - entry.startedMs <= timeoutMs) continue;
        entry.closed = true;
        if (auto socket = entry.socket.lock()) {
            socket->markToClose(false);
            ++closed;
        }
    }
    return closed;
}

void PendingHandshakes::closeAllAndWait() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (Entry& entry : m_entries) {
        if (auto socket = entry.socket.lock()) socket->markToClose(false);
        entry.closed = true;
    }
    // Waiting releases the mutex, so remove can run meanwhile; a thread whose own remove call is
    // still due would block here forever.
    m_changed.wait(lock, [this] { return m_entries.empty(); });
}

size_t PendingHandshakes::size() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.size();
}
