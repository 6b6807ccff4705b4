#include "app_core/server/IoThreads.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/RfbMessages.h"
#include "app_core/net/ServerLog.h"

namespace asio = boost::asio;

namespace {

// Bytes taken from the network per receive, and at most per wake-up of one connection before the
// thread turns to its other connections.
constexpr int kReceiveChunk = 64 * 1024;
constexpr int kReceivePerWake = 256 * 1024;
// Bytes handed to the kernel per send.
constexpr int kSendChunk = 64 * 1024;

thread_local IoThreads::FlushBatch* t_batch = nullptr;

}  // namespace

struct IoThreads::Worker {
    asio::io_context io{1};
    asio::executor_work_guard<asio::io_context::executor_type> guard{asio::make_work_guard(io)};
    // Made with the thread, not with its first connection: the event loop's own descriptors (epoll,
    // its wake-up) are taken while there are descriptors to take, so a server at its descriptor
    // limit refuses connections rather than fail inside one.
    asio::posix::stream_descriptor reactorOpener{io};
    // The connections this thread serves whose descriptor it watches; its own thread only (and
    // the stopping thread once this one has ended).
    std::unordered_set<Connection*> watched;
    size_t index = 0;
};

// One connection on its I/O thread. Everything but wake() runs on that thread.
class IoThreads::Connection : public SocketDriver, public std::enable_shared_from_this<Connection> {
public:
    Connection(IoThreads& pool, Worker& worker, std::shared_ptr<EncryptedSocket> socket)
        : m_pool(pool), m_worker(worker), m_stream(worker.io), m_socket(std::move(socket)) {}

    ~Connection() override {
        // Never let the descriptor object close the socket's descriptor: the socket owns it.
        if (m_stream.is_open()) m_stream.release();
    }

    void wake() override {
        if (m_ended.load()) return;
        if (m_wakePending.exchange(true)) return;
        m_pool.wake(shared_from_this());
    }

    void post(void (Connection::*step)()) {
        asio::post(m_worker.io, [self = shared_from_this(), step] { ((*self).*step)(); });
    }

    void begin(bool encryptionEnabled, FlatBufferMessageValidator* validator) {
        m_encryptionEnabled = encryptionEnabled;
        m_validator = validator;
        post(&Connection::start);
    }

    // The wake-up: bytes to send, or the socket was closed or marked for closing.
    void onWake() {
        m_wakePending.store(false);
        if (m_phase == Phase::Idle || m_phase == Phase::Ended) return;  // start looks for itself
        if (!m_socket->isConnected() || m_socket->hasError()) {
            end();
            return;
        }
        if (m_phase == Phase::Frames) flushQueue();
    }

    // Ends the connection: no more reads or writes, both queues back to their empty block (as the
    // reader and writer threads leave them), and the server told.
    void end() {
        if (m_phase == Phase::Ended) return;
        const bool handshaking = m_phase != Phase::Frames;
        m_phase = Phase::Ended;
        m_ended.store(true);
        if (m_stream.is_open()) {
            boost::system::error_code ignored;
            m_stream.cancel(ignored);
            m_stream.release();
        }
        m_worker.watched.erase(this);
        m_socket->Close();
        // The last use of the descriptor on this thread: a close asked for elsewhere is made now.
        m_socket->releaseOwner();
        m_socket->getReadQueue().reset();
        m_socket->getWriteQueue().reset();
        std::string().swap(m_handshakeIn);
        std::string().swap(m_handshakeOut);
        std::vector<char>().swap(m_payload);
        m_steps.reset();
        if (handshaking) {
            m_pool.m_events.onHandshakeDone(m_socket, false);
        } else {
            m_pool.m_live.fetch_sub(1);
            if (m_socket->listForLoop()) m_pool.m_events.onSocketListed(m_socket);
        }
    }

private:
    friend class IoThreads;
    enum class Phase {
        Idle,
        Handshake,
        Frames,
        Ended
    };

    void start() {
        if (m_phase != Phase::Idle) return;
        // From here on only this thread makes system calls on the descriptor; end() gives it back.
        m_socket->claimOwner();
        if (!m_socket->isConnected()) {
            end();
            return;
        }
        boost::system::error_code error;
        m_stream.assign(m_socket->getDescriptor(), error);
        if (error) {
            ServerLog::log(LOGLEVEL_ERROR, "a connection cannot be watched: " + error.message());
            m_socket->markToClose(false);
            end();
            return;
        }
        m_worker.watched.insert(this);
        m_phase = Phase::Handshake;
        m_steps.emplace(*m_socket, m_encryptionEnabled, m_validator);
        m_handshakeOut = ServerHandshakeSteps::opening();
        if (!flushHandshakeOut()) return;
        onReadable({});
    }

    void waitRead() {
        m_stream.async_wait(asio::posix::stream_descriptor::wait_read,
                            [self = shared_from_this()](const boost::system::error_code& error) {
                                if (error != asio::error::operation_aborted) self->onReadable(error);
                            });
    }

    void waitWrite() {
        if (m_writeWaiting) return;
        m_writeWaiting = true;
        m_stream.async_wait(asio::posix::stream_descriptor::wait_write,
                            [self = shared_from_this()](const boost::system::error_code& error) {
                                self->m_writeWaiting = false;
                                if (error != asio::error::operation_aborted) self->onWritable(error);
                            });
    }

    // Reads what the kernel holds: until it holds no more (then waits for more), or until this
    // connection had its share of the thread (then comes back after the others).
    void onReadable(const boost::system::error_code& error) {
        if (m_phase == Phase::Ended) return;
        if (error) {
            end();
            return;
        }
        static thread_local char buffer[kReceiveChunk];
        bool queued = false;
        int taken = 0;
        while (taken < kReceivePerWake) {
            const int n = m_socket->receiveAvailable(buffer, kReceiveChunk);
            if (n == 0) break;
            if (n < 0) {
                // The peer closed or the connection failed, as a failed receive ends the reader.
                tellLoop(queued);
                end();
                return;
            }
            taken += n;
            if (m_phase == Phase::Handshake) {
                m_handshakeIn.append(buffer, static_cast<size_t>(n));
                runHandshake(queued);
            } else {
                decipher(buffer, n);
                takeFrames(buffer, n, queued);
            }
            if (m_phase == Phase::Ended) {
                tellLoop(queued);
                return;
            }
        }
        tellLoop(queued);
        if (taken >= kReceivePerWake) {
            post(&Connection::continueReading);
        } else {
            waitRead();
        }
    }

    void continueReading() { onReadable({}); }

    void onWritable(const boost::system::error_code& error) {
        if (m_phase == Phase::Ended) return;
        if (error) {
            end();
            return;
        }
        if (m_phase == Phase::Handshake) {
            if (!flushHandshakeOut()) return;
            bool queued = false;
            runHandshake(queued);
            tellLoop(queued);
        } else if (m_phase == Phase::Frames) {
            flushQueue();
        }
    }

    void tellLoop(bool queued) {
        if (queued && m_socket->listForLoop()) m_pool.m_events.onSocketListed(m_socket);
    }

    void decipher(char* bytes, int length) {
        if (m_socket->isEncryptionOn()) {
            m_socket->getEncryptionContext().XOREncryptBuffInPlaceOnReceive(bytes, static_cast<size_t>(length));
        }
    }

    // ---- handshake ----

    // Sends the handshake's reply; false when the connection ended.
    bool flushHandshakeOut() {
        while (!m_handshakeOut.empty()) {
            const int sent = m_socket->sendAvailable(m_handshakeOut.data(), static_cast<int>(m_handshakeOut.size()));
            if (sent < 0) {
                end();
                return false;
            }
            if (sent == 0) {
                waitWrite();
                return true;
            }
            m_handshakeOut.erase(0, static_cast<size_t>(sent));
        }
        return true;
    }

    // Feeds the handshake the bytes it wants, one step at a time and only once its last reply is
    // out, each deciphered as the step before left the socket's encryption.
    void runHandshake(bool& queued) {
        while (m_phase == Phase::Handshake && m_handshakeOut.empty()) {
            const auto wanted = static_cast<size_t>(m_steps->wanted());
            if (m_handshakeIn.size() - m_handshakeUsed < wanted) break;
            char bytes[ServerHandshakeSteps::kMaxWanted];
            std::memcpy(bytes, m_handshakeIn.data() + m_handshakeUsed, wanted);
            m_handshakeUsed += wanted;
            decipher(bytes, static_cast<int>(wanted));
            std::string reply;
            const ServerHandshakeSteps::Result result = m_steps->take(bytes, reply);
            m_handshakeOut += reply;
            if (result == ServerHandshakeSteps::Result::Refused) {
                m_socket->markToClose(false);
                end();
                return;
            }
            if (!flushHandshakeOut()) return;
            if (result == ServerHandshakeSteps::Result::Accepted) {
                accepted(queued);
                return;
            }
        }
    }

    void accepted(bool& queued) {
        std::string rest = m_handshakeIn.substr(m_handshakeUsed);
        std::string().swap(m_handshakeIn);
        m_handshakeUsed = 0;
        m_steps.reset();
        m_phase = Phase::Frames;
        m_pool.m_live.fetch_add(1);
        m_pool.m_events.onHandshakeDone(m_socket, true);
        // Frames the client sent right behind its handshake.
        if (!rest.empty() && m_phase == Phase::Frames) {
            decipher(rest.data(), static_cast<int>(rest.size()));
            takeFrames(rest.data(), static_cast<int>(rest.size()), queued);
        }
        // Whatever the server queued to send meanwhile.
        if (m_phase == Phase::Frames) flushQueue();
    }

    // ---- frames ----

    // Cuts deciphered bytes into frames and queues each whole one (header and payload in one step,
    // so the read queue only ever holds whole frames).
    void takeFrames(const char* bytes, int length, bool& queued) {
        SocketBufferQueue& queue = m_socket->getReadQueue();
        while (length > 0) {
            if (m_headerHave < rfbClientToServerMsg::kSize) {
                const int n = std::min(length, rfbClientToServerMsg::kSize - m_headerHave);
                std::memcpy(m_header + m_headerHave, bytes, static_cast<size_t>(n));
                m_headerHave += n;
                bytes += n;
                length -= n;
                if (m_headerHave < rfbClientToServerMsg::kSize) return;
                m_frameLength = rfbClientToServerMsg::fromBytes(m_header).length;
                if (m_frameLength > RfbMsg::kMaxPayload) {
                    m_socket->markToClose(true);
                    end();
                    return;
                }
                m_payloadHave = 0;
            }
            const int missing = m_frameLength - m_payloadHave;
            const char* payload = bytes;
            if (m_payloadHave == 0 && length >= missing) {
                bytes += missing;  // the whole payload is here: queued from where it lies
                length -= missing;
            } else {
                const int n = std::min(length, missing);
                if (m_payload.size() < static_cast<size_t>(m_frameLength)) m_payload.resize(m_frameLength);
                std::memcpy(m_payload.data() + m_payloadHave, bytes, static_cast<size_t>(n));
                m_payloadHave += n;
                bytes += n;
                length -= n;
                if (m_payloadHave < m_frameLength) return;
                payload = m_payload.data();
            }
            queue.enqueueMultiple(reinterpret_cast<unsigned char*>(m_header), rfbClientToServerMsg::kSize,
                                  reinterpret_cast<unsigned char*>(const_cast<char*>(payload)), m_frameLength,
                                  static_cast<unsigned char*>(nullptr));
            queued = true;
            m_headerHave = 0;
            m_payloadHave = 0;
            if (m_payload.capacity() > kKeptPayloadBytes) std::vector<char>().swap(m_payload);
            if (queue.getLength() > BufferSocket::kMaxReadQueue) {
                ServerLog::log(LOGLEVEL_ERROR, "ERROR:: Socket:: readthreadloop buffer overflow");
                m_socket->markToClose(true);
                end();
                return;
            }
        }
    }

    // Gives the kernel what it takes of the write queue, ciphering bytes in place just before they
    // first go out; waits for room when the kernel takes no more.
    void flushQueue() {
        if (m_writeWaiting) return;
        SocketBufferQueue& queue = m_socket->getWriteQueue();
        const bool cipher = m_socket->isEncryptionOn();
        std::unique_lock<std::mutex> lock(queue.mutex());
        while (queue.lengthLocked() > 0) {
            const int n = std::min(queue.lengthLocked(), kSendChunk);
            char* front = reinterpret_cast<char*>(queue.frontLocked());
            if (cipher && m_ciphered < n) {
                m_socket->getEncryptionContext().XOREncryptInPlaceToSend(front + m_ciphered,
                                                                         static_cast<size_t>(n - m_ciphered));
                m_ciphered = n;
            }
            const int sent = m_socket->sendAvailable(front, n);
            if (sent < 0) {
                lock.unlock();
                m_socket->setError(true);
                end();
                return;
            }
            if (cipher) m_ciphered -= sent;
            queue.discardLocked(sent);
            if (sent < n) {
                lock.unlock();
                waitWrite();
                return;
            }
        }
    }

    static constexpr size_t kKeptPayloadBytes = 512;

    IoThreads& m_pool;
    Worker& m_worker;
    asio::posix::stream_descriptor m_stream;
    std::shared_ptr<EncryptedSocket> m_socket;
    Phase m_phase = Phase::Idle;
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_wakePending{false};
    bool m_writeWaiting = false;
    bool m_encryptionEnabled = true;
    FlatBufferMessageValidator* m_validator = nullptr;

    std::optional<ServerHandshakeSteps> m_steps;
    std::string m_handshakeIn;
    size_t m_handshakeUsed = 0;
    std::string m_handshakeOut;

    char m_header[rfbClientToServerMsg::kSize] = {};
    int m_headerHave = 0;
    int m_frameLength = 0;
    int m_payloadHave = 0;
    std::vector<char> m_payload;
    // Bytes at the front of the write queue already ciphered (sent in part).
    int m_ciphered = 0;
};

// ---- the pool ----------------------------------------------------------------------------------

IoThreads::IoThreads(ConnectionEvents& events) : m_events(events) {}

IoThreads::~IoThreads() { stop(); }

size_t IoThreads::defaultThreadCount() {
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    // A third of the cores: at 20,000 players the network side takes about as much processor time
    // as the game loop and the room workers together.
    return std::clamp<size_t>(cores / 3, 2, 6);
}

void IoThreads::start(size_t threads) {
    if (!m_threads.empty() || m_stopped) return;
    threads = std::max<size_t>(1, threads);
    for (size_t i = 0; i < threads; ++i) {
        m_workers.push_back(std::make_unique<Worker>());
        m_workers.back()->index = i;
    }
    for (auto& worker : m_workers) {
        m_threads.emplace_back([w = worker.get()] { w->io.run(); });
    }
}

void IoThreads::stop() {
    if (m_stopped) return;
    m_stopped = true;
    for (auto& worker : m_workers) {
        asio::post(worker->io, [w = worker.get()] {
            std::vector<Connection*> watched(w->watched.begin(), w->watched.end());
            for (Connection* connection : watched) connection->end();
        });
        worker->guard.reset();
    }
    for (auto& worker : m_workers) {
        asio::post(worker->io, [w = worker.get()] { w->io.stop(); });
    }
    for (auto& thread : m_threads) thread.join();
    // Connections that began after their thread's last pass: their thread has ended, so end them here.
    for (auto& worker : m_workers) {
        std::vector<Connection*> watched(worker->watched.begin(), worker->watched.end());
        for (Connection* connection : watched) connection->end();
    }
    m_threads.clear();
    m_workers.clear();
}

std::shared_ptr<IoThreads::Connection> IoThreads::adopt(const std::shared_ptr<EncryptedSocket>& socket) {
    if (m_workers.empty() || !socket) return nullptr;
    Worker& worker = *m_workers[m_next.fetch_add(1) % m_workers.size()];
    std::shared_ptr<Connection> connection;
    try {
        connection = std::make_shared<Connection>(*this, worker, socket);
    } catch (const std::exception&) {
        return nullptr;  // the event loop could not take the descriptor: the caller refuses it
    }
    socket->setDriver(connection);
    socket->setCloseInline();
    return connection;
}

void IoThreads::begin(const std::shared_ptr<Connection>& connection, bool encryptionEnabled,
                      FlatBufferMessageValidator* validator) {
    if (connection) connection->begin(encryptionEnabled, validator);
}

void IoThreads::wake(const std::shared_ptr<Connection>& connection) {
    const size_t index = connection->m_worker.index;
    for (FlushBatch* batch = t_batch; batch != nullptr; batch = batch->m_outer) {
        if (&batch->m_pool != this || index >= batch->m_perWorker.size()) continue;
        batch->m_perWorker[index].push_back(connection);
        return;
    }
    connection->post(&Connection::onWake);
}

IoThreads::FlushBatch::FlushBatch(IoThreads& pool)
    : m_pool(pool), m_outer(t_batch), m_perWorker(pool.m_workers.size()) {
    t_batch = this;
}

IoThreads::FlushBatch::~FlushBatch() {
    t_batch = m_outer;
    for (size_t i = 0; i < m_perWorker.size(); ++i) {
        if (m_perWorker[i].empty()) continue;
        asio::post(m_pool.m_workers[i]->io, [connections = std::move(m_perWorker[i])] {
            for (const auto& connection : connections) connection->onWake();
        });
    }
}
