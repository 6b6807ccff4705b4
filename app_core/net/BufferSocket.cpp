/*
 * Moves bytes between a socket and the game logic through two mutex-guarded queues. The reader
 * thread takes a header and its payload off the network and queues them as one frame; the game
 * side takes exact byte counts without waiting for the network. Outgoing bytes are queued, and the
 * writer thread sends them in chunks outside the lock. When a driver is set, it is woken in place
 * of the writer for queued bytes and errors. The writer answers the error flag by closing the
 * socket.
 */
#include "app_core/net/BufferSocket.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "app_core/net/NetThread.h"
#include "app_core/net/RfbMessages.h"
#include "app_core/net/ServerLog.h"

namespace {
// Callers get the new block before freeing the old one, so a throw here leaves the queued bytes in
// their old block.
unsigned char* allocBlock(int size) {
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}
}  // namespace

SocketBufferQueue::SocketBufferQueue() : m_buffer(allocBlock(kStep)), m_capacity(kStep) {}

SocketBufferQueue::~SocketBufferQueue() { std::free(m_buffer); }

void SocketBufferQueue::enqueueLocked(const unsigned char* data, int length) {
    if (data == nullptr || length <= 0) {
        return;
    }
    // A full block grows too: the queue always keeps free room behind its bytes.
    if (m_capacity - m_head - m_length <= length) {
        // Only room behind the last byte counts. With head 1500 and 500 bytes queued, adding 48
        // finds just 48 free, and 548 / 2048 * 2048 + 2048 gives the same 2048 size, so the bytes
        // merely move to the front of a new block. With 2000 queued at head 0, adding 100 gives
        // 4096.
        int newCapacity = (m_length + length) / kStep * kStep + kStep;
        unsigned char* block = allocBlock(newCapacity);
        if (m_length > 0) {
            std::memcpy(block, m_buffer + m_head, static_cast<size_t>(m_length));
        }
        std::free(m_buffer);
        m_buffer = block;
        m_head = 0;
        m_capacity = newCapacity;
    }
    std::memcpy(m_buffer + m_head + m_length, data, static_cast<size_t>(length));
    m_length += length;
}

// Keeps the block at the smallest step with room to spare: a capacity of 6144 with 3000 bytes
// queued becomes 4096. With 4096 queued the wanted size is 6144 and nothing moves. A pointer from
// frontLocked is stale after a move.
void SocketBufferQueue::shrinkLocked() {
    int wanted = m_length / kStep * kStep + kStep;
    if (wanted < m_capacity) {
        unsigned char* block = allocBlock(wanted);
        if (m_length > 0) {
            std::memcpy(block, m_buffer + m_head, static_cast<size_t>(m_length));
        }
        std::free(m_buffer);
        m_buffer = block;
        m_head = 0;
        m_capacity = wanted;
    }
}

void SocketBufferQueue::discardLocked(int n) {
    if (n <= 0) return;
    if (n > m_length) n = m_length;
    m_head += n;
    m_length -= n;
    if (m_length == 0) {
        m_head = 0;
    }
    shrinkLocked();
}

int SocketBufferQueue::dequeueUpToLocked(unsigned char* out, int maxLength) {
    int n = maxLength < m_length ? maxLength : m_length;
    if (n <= 0) {
        return 0;
    }
    std::memcpy(out, m_buffer + m_head, static_cast<size_t>(n));
    m_head += n;
    m_length -= n;
    if (m_length == 0) {
        m_head = 0;
    }
    shrinkLocked();
    return n;
}

void SocketBufferQueue::resetLocked() {
    if (m_capacity > kStep) {
        unsigned char* block = allocBlock(kStep);
        std::free(m_buffer);
        m_buffer = block;
        m_capacity = kStep;
    }
    m_head = 0;
    m_length = 0;
}

// Reads pairs until a null pointer, so lengths must be passed as int and the ending null as an
// unsigned char*; a bare 0 could have another size in the argument list.
void SocketBufferQueue::enqueueMultiple(unsigned char* data, ...) {
    va_list args;
    va_start(args, data);
    std::lock_guard<std::mutex> guard(m_mutex);
    unsigned char* piece = data;
    while (piece != nullptr) {
        int length = va_arg(args, int);
        enqueueLocked(piece, length);
        piece = va_arg(args, unsigned char*);
    }
    va_end(args);
}

void SocketBufferQueue::enqueue(const unsigned char* data, int length) {
    std::lock_guard<std::mutex> guard(m_mutex);
    enqueueLocked(data, length);
}

// With 10 bytes queued, asking for 12 returns false and leaves the 10. Zero bytes succeed even on
// an empty queue, and a negative length fails.
bool SocketBufferQueue::dequeue(unsigned char* out, int length) {
    std::lock_guard<std::mutex> guard(m_mutex);
    if (length < 0 || m_length < length) {
        return false;
    }
    if (length == 0) {
        return true;
    }
    dequeueUpToLocked(out, length);
    return true;
}

int SocketBufferQueue::dequeueUpTo(unsigned char* out, int maxLength) {
    std::lock_guard<std::mutex> guard(m_mutex);
    return dequeueUpToLocked(out, maxLength);
}

void SocketBufferQueue::reset() {
    std::lock_guard<std::mutex> guard(m_mutex);
    resetLocked();
}

int SocketBufferQueue::getLength() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_length;
}

int SocketBufferQueue::getCapacity() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_capacity;
}

// ---- BufferSocket -------------------------------------------------------------------------------

std::shared_ptr<Socket> BufferSocket::createNew() { return std::make_shared<BufferSocket>(); }

// Must not be called with the write queue's mutex held, because quitWriteThread locks it.
bool BufferSocket::Close() {
    Socket::Close();
    quitWriteThread();
    if (auto driver = m_driver.lock()) driver->wake();
    return true;
}

// No trip through the mutex is needed here, unlike in wakeWriter: the length changed under that
// mutex, so a waiting writer cannot miss it.
void BufferSocket::notifyQueued() {
    if (auto driver = m_driver.lock()) {
        driver->wake();
    } else {
        m_writeQueue.condition().notify_all();
    }
}

void BufferSocket::wakeWriter() {
    if (auto driver = m_driver.lock()) {
        driver->wake();
        return;
    }
    // The error flag is not guarded by the queue's mutex: passing through the mutex before notifying
    // makes sure a writer that just found no reason to run is already waiting, so the wake is not lost.
    { std::lock_guard<std::mutex> guard(m_writeQueue.mutex()); }
    m_writeQueue.condition().notify_all();
}

void BufferSocket::onForcedClose() { wakeWriter(); }

int BufferSocket::sendExactSafe(char* data, int length) {
    // The length is looked at and the bytes are queued under one hold of the queue's mutex: the
    // game loop sends thousands of frames a tick.
    int queued = 0;
    bool taken = false;
    {
        std::lock_guard<std::mutex> guard(m_writeQueue.mutex());
        queued = m_writeQueue.lengthLocked();
        // The limit is tested before adding, so a frame that arrives at 99999 queued bytes is
        // still taken whole and the queue may pass kMaxWriteQueue by part of one frame.
        if (queued < kMaxWriteQueue && isConnected()) {
            m_writeQueue.enqueueLocked(reinterpret_cast<unsigned char*>(data), length);
            taken = true;
        }
    }
    if (taken) {
        notifyQueued();
        return length;
    }
    if (queued >= kMaxWriteQueue - 1) {
        ServerLog::log(LOGLEVEL_ERROR,
                       "Socket::sendExactSafe error because of writequeue overflow size=" + std::to_string(queued));
    }
    // The flags are set before the wake so that the writer's wait sees them. A caller learns of
    // the refusal only from the socket's state, not from the return value.
    setConnected(false);
    setError(true);
    wakeWriter();
    return length;
}

// A shortfall counts as an error, not as a reason to wait, and out stays unwritten.
void BufferSocket::readExactSafe(char* out, int length) {
    if (!isConnected() || !m_readQueue.dequeue(reinterpret_cast<unsigned char*>(out), length)) {
        setError(true);
        wakeWriter();
    }
}

bool BufferSocket::isReadytoRead() { return m_readQueue.getLength() > 0; }

bool BufferSocket::isWriterRunning() {
    std::lock_guard<std::mutex> guard(m_writeQueue.mutex());
    return m_writerRunning;
}

void BufferSocket::startReading() {
    // The socket holds a reference to itself while the thread runs, so it outlives its other
    // owners. A failed start must reset it, or the cycle would keep the object alive for good.
    m_readerSelf = shared_from_this();
    auto self = std::static_pointer_cast<BufferSocket>(m_readerSelf);
    bool ok = netthread::startDetached(kThreadStack, [self] {
        self->readThreadLooop();
        // Drop the thread's hold last: this may be the final reference.
        std::shared_ptr<Socket> hold = std::move(self->m_readerSelf);
    });
    if (!ok) {
        m_readerSelf.reset();
        ServerLog::log(LOGLEVEL_DETAIL, "\ncan't create thread");
    } else {
        ServerLog::log(LOGLEVEL_DETAIL, "\n Thread created successfully\n");
    }
}

void BufferSocket::startWriting() {
    {
        std::lock_guard<std::mutex> guard(m_writeQueue.mutex());
        // Set before the thread starts, since its loop leaves at once on finding false.
        m_writerRunning = true;
    }
    m_writerSelf = shared_from_this();
    auto self = std::static_pointer_cast<BufferSocket>(m_writerSelf);
    bool ok = netthread::startDetached(kThreadStack, [self] {
        self->writeThreadLoop();
        std::shared_ptr<Socket> hold = std::move(self->m_writerSelf);
    });
    if (!ok) {
        m_writerSelf.reset();
        std::lock_guard<std::mutex> guard(m_writeQueue.mutex());
        m_writerRunning = false;
        ServerLog::log(LOGLEVEL_DETAIL, "\ncan't create thread");
    } else {
        ServerLog::log(LOGLEVEL_DETAIL, "\n Thread created successfully\n");
    }
}

void BufferSocket::quitWriteThread() {
    {
        std::lock_guard<std::mutex> guard(m_writeQueue.mutex());
        if (!m_writerRunning) {
            return;
        }
        m_writerRunning = false;
    }
    m_writeQueue.condition().notify_all();
}

void BufferSocket::readThreadLooop() {
    ServerLog::log(LOGLEVEL_DETAIL, "Socket::readThreadLoop:: start");
    std::vector<char> payload(RfbMsg::kMaxPayload);
    while (isConnected()) {
        if (m_readQueue.getLength() > kMaxReadQueue) {
            break;
        }
        try {
            ServerLog::log(LOGLEVEL_DETAIL, "Socket::readThreadLoop:: before reading msg->type");
            unsigned char headerBytes[rfbClientToServerMsg::kSize];
            readExact(reinterpret_cast<char*>(headerBytes), rfbClientToServerMsg::kSize);
            rfbClientToServerMsg header = rfbClientToServerMsg::fromBytes(headerBytes);
            // Checked before the payload is read, because its buffer holds just kMaxPayload bytes.
            if (header.length > RfbMsg::kMaxPayload) {
                markToClose(true);
                break;
            }
            readExact(payload.data(), header.length);
            // Reached only after both reads, so a frame cut off by an exception is never queued.
            // One call under one lock keeps the game side from seeing a header without its
            // payload.
            m_readQueue.enqueueMultiple(headerBytes, static_cast<int>(rfbClientToServerMsg::kSize),
                                        reinterpret_cast<unsigned char*>(payload.data()),
                                        static_cast<int>(header.length), static_cast<unsigned char*>(nullptr));
            ServerLog::log(LOGLEVEL_DETAIL, "Socket::readThreadLooop::rfbPing end");
        } catch (const SocketException&) {
            ServerLog::log(LOGLEVEL_DETAIL, "Socket::readThreadLooop::Caught an Exception");
            Close();
            ServerLog::log(LOGLEVEL_DETAIL, "Socket::readThreadLooop::after close");
        }
    }
    if (m_readQueue.getLength() > kMaxReadQueue) {
        ServerLog::log(LOGLEVEL_ERROR, "ERROR:: Socket:: readthreadloop buffer overflow");
        markToClose(true);
    }
    if (hasError()) {
        Close();
    }
    // Frames the game has not taken yet are dropped when the reader ends.
    m_readQueue.reset();
}

void BufferSocket::writeThreadLoop() {
    ServerLog::log(LOGLEVEL_DETAIL, "Socket::writeThreadLoop");
    unsigned char chunk[kWriteChunk];
    while (true) {
        int taken = 0;
        {
            std::unique_lock<std::mutex> lock(m_writeQueue.mutex());
            if (!m_writerRunning) {
                break;
            }
            if (hasError()) {
                // Close reaches quitWriteThread, which locks this same mutex; holding it here
                // would deadlock.
                lock.unlock();
                Close();
                break;
            }
            // A wake for an error takes nothing; the loop goes round and closes the socket at the
            // test above.
            m_writeQueue.condition().wait(
                    lock, [this] { return m_writeQueue.lengthLocked() > 0 || !m_writerRunning || hasError(); });
            if (m_writeQueue.lengthLocked() > 0 && m_writerRunning && !hasError()) {
                ServerLog::log(LOGLEVEL_DETAIL, "Socket::writeThreadLoop before writing to queue");
                taken = m_writeQueue.dequeueUpToLocked(chunk, kWriteChunk);
                ServerLog::log(LOGLEVEL_DETAIL, "Socket::writeThreadLoop after writing to queue");
            }
        }
        // The mutex is free during the send, so a slow network does not hold up sendExactSafe. If
        // a stop came in between, the chunk already taken is dropped.
        if (taken > 0 && isWriterRunning()) {
            if (sendExact(reinterpret_cast<char*>(chunk), taken) != taken) {
                // Whatever part of the chunk left, the stream behind it is lost: close.
                setError(true);
            }
        }
    }
    // Bytes still queued when the writer ends are discarded, not sent.
    m_writeQueue.reset();
}
