#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>

#include <netinet/in.h>

class Socket;

// Raised by a failed receive on any Socket; holds the socket that failed.
class SocketException : public std::exception {
public:
    explicit SocketException(std::shared_ptr<Socket> socket) : m_socket(std::move(socket)) {}
    const char* what() const noexcept override { return "Error thrown while Send"; }
    const std::shared_ptr<Socket>& getSocket() const { return m_socket; }

private:
    std::shared_ptr<Socket> m_socket;
};

// A blocking TCP stream socket with exact-length send and receive.
//
// The descriptor is released only when the object is destroyed, and then on a short thread of its
// own: Close, Shutdown and markToClose end the connection but keep the descriptor number reserved,
// so a thread still blocked on it can never end up reading from a descriptor the process reused.
class Socket : public std::enable_shared_from_this<Socket> {
public:
    Socket() = default;
    virtual ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    // A new unconnected socket of the receiver's own class, without descriptor.
    virtual std::shared_ptr<Socket> createNew();
    // Blocks in accept; the accepted connection is made with createNew, has TCP_NODELAY and is connected.
    // A connection that failed while it waited to be accepted is passed over, not a failure.
    virtual std::shared_ptr<Socket> Accept();
    // The system's error for the last Accept that returned empty (0 when it made no call).
    int lastAcceptError() const { return m_acceptError.load(); }
    // The error says the process or the system ran out of descriptors or memory: the listening
    // socket itself is sound.
    static bool isExhaustion(int error);
    // Sends until all bytes are gone; returns the number sent (less than length on failure, 0 for
    // null data or length below 1). Never raises SIGPIPE.
    virtual int sendExact(char* data, int length);
    // Receives exactly length bytes and returns length; raises SocketException on failure or when
    // the peer closed (peer closed is then set).
    virtual int readExact(char* buffer, int length);
    // Shuts the connection down in both directions; sets the close time once; clears connected.
    virtual bool Close();

    bool Create();
    bool CreateIpv6();
    void setServerSocketOptions();
    bool setKeepAlive(int idleSeconds);
    // A connection whose sent bytes stay unacknowledged for this long is ended by the kernel (the
    // next read or send fails): how a connection that went silent, with no reset ever to arrive, is
    // found dead. 0 leaves the system's own limit (many minutes).
    bool setUnacknowledgedTimeout(int millis);
    // Binds to the port (0: one the system picks); false for a port outside 0 to 65535.
    bool Bind(int port, bool loopbackOnly);
    // Listens with the given backlog (at least 1).
    bool Listen(int backlog = kDefaultBacklog);
    // Wakes a thread blocked in Accept on this listening socket; that Accept then returns empty
    // without reporting an error, as the stop is this side's own doing.
    void stopListening();
    bool Connect(const char* host, int port);
    bool Shutdown();
    // Ends the connection at once with a reset; doubtful peer when flag is true. While a thread
    // owns the descriptor (claimOwner), the reset is left to that thread (releaseOwner).
    void markToClose(bool flag);

    // A thread serving the descriptor by itself (an event loop) owns it from claimOwner to
    // releaseOwner. Meanwhile markToClose and Close on any thread only set the socket's state and
    // leave the system calls that end the connection to the owner, which makes them in
    // releaseOwner, after its last use of the descriptor: a disconnect made on another thread
    // while the owner is in a receive would be a race on the descriptor. A socket destroyed with a
    // reset still pending sends it as its descriptor closes.
    void claimOwner();
    void releaseOwner();

    static constexpr int kDefaultBacklog = 100;

    std::string GetPeerName();
    std::string GetSockName();
    int GetSockBindPort();
    bool GetPeerAddress(char* out, int size);
    static in_addr_t Resolve(const char* name);
    void SetDefaultSocketOptions();
    static void SetSocketBlockingEnabled(int fd, bool blocking);

    // Exchange without blocking, for a socket an event loop serves. receiveAvailable takes what is
    // waiting, up to max bytes: the count, 0 when nothing waits, -1 when the connection ended (peer
    // closed is then set as readExact sets it). sendAvailable gives the kernel what it takes now:
    // the count (possibly 0), or -1 when the connection failed.
    int receiveAvailable(char* buffer, int max);
    int sendAvailable(const char* data, int length);
    // The descriptor is then closed on the thread that drops the last reference instead of a
    // thread of its own: such a socket never lingers on close (a forced close resets at once).
    void setCloseInline() { m_closeInline.store(true); }

    bool hasDescriptor() const { return m_sock.load() >= 0; }
    int getDescriptor() const { return m_sock.load(); }
    bool isConnected() const { return m_connected.load(); }
    bool hasError() const { return m_error.load(); }
    void setError(bool value) { m_error.store(value); }
    bool isPeerClosed() const { return m_peerClosed.load(); }
    bool isDoubtfulPeer() const { return m_doubtfulPeer.load(); }
    bool isClosedGracefully() const { return m_closedGracefully.load(); }
    void setClosedGracefully(bool value) { m_closedGracefully.store(value); }
    int64_t getLastPingTime() const { return m_lastPingTime.load(); }
    void setLastPingTime(int64_t millis) { m_lastPingTime.store(millis); }
    int64_t getSessionId() const { return m_sessionId.load(); }
    void setSessionId(int64_t sid) { m_sessionId.store(sid); }
    int64_t getCloseTime() const { return m_closeTime.load(); }

protected:
    // Called after markToClose has ended the connection, so that subclasses can wake their threads.
    virtual void onForcedClose() {}
    void setConnected(bool value) { m_connected.store(value); }
    void noteCloseTime();
    // Adopts a descriptor (an accepted connection).
    void adoptDescriptor(int fd);

    // Self-references held by the reader and writer threads while they run.
    std::shared_ptr<Socket> m_readerSelf;
    std::shared_ptr<Socket> m_writerSelf;

private:
    // Replaces the descriptor; the old one (if any) is released at once, as no thread can be using
    // a socket that is still being set up.
    void replaceDescriptor(int fd);
    // Shuts the descriptor down now, or leaves that to its owner.
    void shutDownOrLeaveToOwner(int fd);

    std::atomic<int> m_sock{-1};
    // Set once the connection is ended for good; the descriptor stays reserved until destruction.
    std::atomic<bool> m_ended{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_error{false};
    std::atomic<bool> m_peerClosed{false};
    // Set before this side shuts the connection down: the receive that then returns 0 bytes is our
    // own doing, not the peer closing.
    std::atomic<bool> m_shutLocally{false};
    std::atomic<bool> m_doubtfulPeer{false};
    std::atomic<bool> m_closedGracefully{false};
    std::atomic<int64_t> m_lastPingTime{-1};
    std::atomic<int64_t> m_sessionId{-1};
    std::atomic<int64_t> m_closeTime{0};
    std::atomic<bool> m_closeInline{false};
    std::atomic<bool> m_listeningStopped{false};
    std::atomic<int> m_acceptError{0};
    // Guards the three flags below and the system calls that end the connection.
    std::mutex m_endLock;
    bool m_owned = false;
    bool m_resetPending = false;
    bool m_shutdownPending = false;
};
