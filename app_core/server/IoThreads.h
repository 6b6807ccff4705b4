#pragma once
// The game server's connections are served by a fixed pool of I/O threads, each running its own
// event loop over epoll, instead of a reader and a writer thread per connection and a thread per
// handshake: the thread count stays the same whatever the number of players.
//
// An accepted connection is given to one I/O thread for its whole life. That thread runs its
// handshake, then moves whole frames from the network into the socket's read queue (the socket's
// limits and close rules unchanged: a frame announcing more than 10000 bytes or a read queue past
// 99999 bytes resets the connection, a receive failure closes it) and drains its write queue to the
// network as the kernel takes it. The game loop still only takes from and appends to the queues.

#include <atomic>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

class EncryptedSocket;
class FlatBufferMessageValidator;

// What the I/O threads tell the server about its connections. Called on an I/O thread.
class ConnectionEvents {
public:
    // The handshake ended: accepted (the connection now reads frames) or refused (it is closed).
    virtual void onHandshakeDone(const std::shared_ptr<EncryptedSocket>& socket, bool accepted) = 0;
    // Whole frames were queued on the socket, or its connection ended. Called only for the caller
    // that put the socket on the server's list (BufferSocket::listForLoop).
    virtual void onSocketListed(const std::shared_ptr<EncryptedSocket>& socket) = 0;

protected:
    ~ConnectionEvents() = default;
};

class IoThreads {
public:
    class Connection;
    struct Worker;

    explicit IoThreads(ConnectionEvents& events);
    ~IoThreads();
    IoThreads(const IoThreads&) = delete;
    IoThreads& operator=(const IoThreads&) = delete;

    // Starts the threads once; later calls do nothing.
    void start(size_t threads);
    // Ends every connection still served and the threads. Later calls do nothing.
    void stop();

    // Takes an accepted connection: the socket's queues are now the pool's. Call before the socket
    // is shared with another thread, then begin it (or close the socket to refuse it).
    std::shared_ptr<Connection> adopt(const std::shared_ptr<EncryptedSocket>& socket);
    // Runs its handshake on its I/O thread, then serves its frames; onHandshakeDone tells which.
    void begin(const std::shared_ptr<Connection>& connection, bool encryptionEnabled,
               FlatBufferMessageValidator* validator);

    // Connections past their handshake whose connection has not ended.
    size_t liveConnections() const { return m_live.load(); }
    size_t threadCount() const { return m_threads.size(); }

    // While a FlushBatch lives on a thread, the connections given bytes to send on that thread are
    // woken together when it ends: one wake-up per I/O thread, not one per frame or per socket.
    class FlushBatch {
    public:
        explicit FlushBatch(IoThreads& pool);
        ~FlushBatch();
        FlushBatch(const FlushBatch&) = delete;
        FlushBatch& operator=(const FlushBatch&) = delete;

    private:
        friend class IoThreads;
        IoThreads& m_pool;
        FlushBatch* m_outer;
        std::vector<std::vector<std::shared_ptr<Connection>>> m_perWorker;
    };

    // A pool size for this machine: a third of the cores, two to six, whatever the number of players.
    static size_t defaultThreadCount();

private:
    friend class Connection;
    // Wakes the connection now, or with the batch the calling thread holds.
    void wake(const std::shared_ptr<Connection>& connection);

    ConnectionEvents& m_events;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::vector<std::thread> m_threads;
    std::atomic<size_t> m_next{0};
    std::atomic<size_t> m_live{0};
    bool m_stopped = false;
};
