#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "app_core/net/Socket.h"

// A growable byte queue whose block grows and shrinks in 2048-byte steps. Every access to the bytes
// and bookkeeping happens under the queue's mutex.
class SocketBufferQueue {
public:
    static constexpr int kStep = 2048;

    SocketBufferQueue();
    ~SocketBufferQueue();
    SocketBufferQueue(const SocketBufferQueue&) = delete;
    SocketBufferQueue& operator=(const SocketBufferQueue&) = delete;

    // Appends (pointer, int length) pairs, the list ended by a null pointer, under one hold of the
    // mutex, so a reader sees none or all of them.
    void enqueueMultiple(unsigned char* data, ...);
    void enqueue(const unsigned char* data, int length);
    // Takes exactly length bytes from the front, or nothing when fewer are queued.
    bool dequeue(unsigned char* out, int length);
    // Takes up to maxLength bytes from the front; returns how many were taken.
    int dequeueUpTo(unsigned char* out, int maxLength);
    // Back to the initial empty 2048-byte block.
    void reset();

    int getLength();
    int getCapacity();

    // The writer waits on these; exposed for BufferSocket only.
    std::mutex& mutex() { return m_mutex; }
    std::condition_variable_any& condition() { return m_condition; }
    // Unlocked variants for a caller that already holds mutex().
    int lengthLocked() const { return m_length; }
    // The queued bytes in place (lengthLocked() of them), and dropping n of them from the front.
    unsigned char* frontLocked() { return m_buffer + m_head; }
    void discardLocked(int n);
    int dequeueUpToLocked(unsigned char* out, int maxLength);
    void enqueueLocked(const unsigned char* data, int length);
    void resetLocked();

private:
    void shrinkLocked();

    std::mutex m_mutex;
    std::condition_variable_any m_condition;
    unsigned char* m_buffer = nullptr;
    int m_head = 0;
    int m_length = 0;
    int m_capacity = 0;
};

// Serves a BufferSocket's queues in place of its reader and writer threads (the game server's event
// loop): whole frames into the read queue, the write queue out to the network.
class SocketDriver {
public:
    virtual ~SocketDriver() = default;
    // Bytes were queued to send, or the socket was closed or marked for closing: look at it again.
    // Safe from any thread.
    virtual void wake() = 0;
};

// A Socket with a read queue filled by a reader thread with whole frames and a write queue drained
// to the network by a writer thread, so the game-logic thread never blocks on the network.
class BufferSocket : public Socket {
public:
    static constexpr int kMaxWriteQueue = 100000;
    static constexpr int kMaxReadQueue = 99999;
    static constexpr int kWriteChunk = 500;
    static constexpr size_t kThreadStack = 52400;

    std::shared_ptr<Socket> createNew() override;
    bool Close() override;

    // Queues bytes for the writer thread; refuses (and marks the socket for closing) once
    // kMaxWriteQueue bytes wait or when not connected. Returns length in every case.
    int sendExactSafe(char* data, int length);
    // Takes exactly length bytes from the read queue; when not connected or fewer are queued, takes
    // nothing and sets error.
    void readExactSafe(char* out, int length);
    bool isReadytoRead();

    void startReading();
    void startWriting();
    void quitWriteThread();

    bool isWriterRunning();
    SocketBufferQueue& getReadQueue() { return m_readQueue; }
    SocketBufferQueue& getWriteQueue() { return m_writeQueue; }

    // Hands the queues to a driver instead of startReading and startWriting. Called once, before
    // the socket is shared with another thread.
    void setDriver(std::weak_ptr<SocketDriver> driver) { m_driver = std::move(driver); }
    bool hasDriver() const { return !m_driver.expired(); }

    // Whether the socket waits on its server's list of sockets to look at: listForLoop is true for
    // the caller that put it there, unlistForLoop takes it off before its queue is looked at.
    bool listForLoop() { return !m_listedForLoop.exchange(true); }
    void unlistForLoop() { m_listedForLoop.store(false); }

protected:
    void onForcedClose() override;

private:
    // After bytes were queued: the writer thread's wait, or the driver.
    void notifyQueued();
    void wakeWriter();
    void readThreadLooop();
    void writeThreadLoop();

    SocketBufferQueue m_writeQueue;
    SocketBufferQueue m_readQueue;
    bool m_writerRunning = false;  // guarded by the write queue's mutex
    std::weak_ptr<SocketDriver> m_driver;
    std::atomic<bool> m_listedForLoop{false};
};
