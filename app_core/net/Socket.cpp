/*
 * Wraps one TCP stream descriptor: it creates, binds, listens, accepts, connects, moves bytes
 * either whole or as far as possible at once, and ends the connection gracefully or with a reset.
 * The descriptor lives in m_sock, -1 when there is none, so Create or adoptDescriptor has to come
 * before the other calls. Close, Shutdown and markToClose end the connection but keep the
 * descriptor open; it is released in the destructor or when another one is created or adopted, so
 * a thread still blocked on it cannot hit a reused number. While an owner has claimed the socket,
 * shutdowns and resets are only recorded, and releaseOwner carries them out.
 */
#include "app_core/net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app_core/foundation/Log.h"
#include "app_core/net/NetThread.h"
#include "app_core/net/ServerLog.h"

#include "app_core/foundation/Utils.h"

namespace {
constexpr size_t kCloseThreadStack = 8192;
constexpr int kConnectAttempts = 2;
constexpr int kConnectWaitSecs = 7;

// Turns off Nagle's delay so that small messages leave at once. A failure is only logged, because
// the connection still works without the option.
void setNoDelay(int fd) {
    int one = 1;
    if (setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one)) != 0) {
        ServerLog::log(LOGLEVEL_ERROR, "failed to set TCP_NODELAY");
    }
}

// The connection ends with a reset, unsent bytes dropped, when the descriptor closes.
void setResetOnClose(int fd) {
    // Linger switched on with a time of 0 seconds is what turns the close into a reset.
    linger lin{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &lin, sizeof(lin));
}

// Resets the connection now without releasing the descriptor, which a thread may still hold:
// disconnecting with AF_UNSPEC sends the reset and wakes a reader blocked on it.
void resetNow(int fd) {
    // The linger option stays on the descriptor, so if the disconnect below fails and only a
    // shutdown happens, the later close still resets.
    setResetOnClose(fd);
    sockaddr unspec{};
    unspec.sa_family = AF_UNSPEC;
    if (::connect(fd, &unspec, sizeof(unspec)) != 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

void closeSocketThread(int fd) {
    ::close(fd);
    ServerLog::log(LOGLEVEL_INFO, "closeSocketThread sock=" + std::to_string(fd));
}
}  // namespace

Socket::~Socket() {
    // Taking the number out and leaving -1 in one atomic step means the descriptor is closed here
    // once at most.
    int fd = m_sock.exchange(-1);
    if (fd < 0) {
        return;
    }
    ServerLog::log(LOGLEVEL_INFO, "destructor called for Socket sock=" + std::to_string(fd));
    // No other thread can use the descriptor any more: a reset left to an owner that never made it
    // goes out as the descriptor closes.
    if (m_resetPending) {
        setResetOnClose(fd);
    }
    if (m_closeInline.load()) {
        closeSocketThread(fd);
        return;
    }
    // Closing may linger; never block the thread that dropped the last reference.
    if (!netthread::startDetached(kCloseThreadStack, [fd] { closeSocketThread(fd); })) {
        // Without a thread the close runs here after all: it may block, but skipping it would leak
        // the descriptor.
        closeSocketThread(fd);
    }
}

std::shared_ptr<Socket> Socket::createNew() { return std::make_shared<Socket>(); }

// Installs the new descriptor before closing the old one, so m_sock never names a closed
// descriptor. Adopting the number already held closes nothing. The end-of-life flags are cleared
// because they described the old descriptor; a stale m_ended would make markToClose skip the new
// connection.
void Socket::replaceDescriptor(int fd) {
    int old = m_sock.exchange(fd);
    if (old >= 0 && old != fd) {
        ::close(old);
    }
    m_ended.store(false);
    m_shutLocally.store(false);
    m_listeningStopped.store(false);
}

void Socket::adoptDescriptor(int fd) { replaceDescriptor(fd); }

bool Socket::Create() {
    if (m_sock.load() >= 0) {
        Close();
    }
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        // A failed creation leaves no descriptor at all: the old one was already shut down above,
        // so it is released and m_sock becomes -1.
        int old = m_sock.exchange(-1);
        if (old >= 0) {
            ::close(old);
        }
        return false;
    }
    replaceDescriptor(fd);
    Log::outf("\n Socket: Socket created with id:%d\n", fd);
    return true;
}

// Unlike Create, a failure here leaves the present descriptor in place. Connect uses it to swap
// the IPv4 socket for an IPv6 one once the name has resolved.
bool Socket::CreateIpv6() {
    int fd = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (fd < 0) {
        return false;
    }
    replaceDescriptor(fd);
    ServerLog::log(LOGLEVEL_INFO, "ipv6 Socket created");
    return true;
}

void Socket::setServerSocketOptions() {
    int one = 1;
    if (setsockopt(m_sock.load(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one)) != 0) {
        Log::out("setsockopt SO_REUSEADDR failed ");
    }
}

// The connection counts as dead after the idle time plus three unanswered probes. With idleSeconds
// 15 the probes are 15 / 3 = 5 s apart, so a silent peer is given up after about 15 + 3 * 5 = 30
// s. Returns false at the first option refused; those set before it stay in force.
bool Socket::setKeepAlive(int idleSeconds) {
    int fd = m_sock.load();
    int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof(on)) != 0) {
        return false;
    }
    int idle = idleSeconds;
    if (setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof(idle)) != 0) {
        return false;
    }
    // For 2 seconds the division would give 0, which the kernel refuses as an interval, so small
    // values use 1.
    int interval = (idleSeconds < -2 || idleSeconds > 2) ? idleSeconds / 3 : 1;
    if (setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof(interval)) != 0) {
        return false;
    }
    int count = 3;
    return setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof(count)) == 0;
}

// Limits how long sent data may stay unacknowledged before the kernel drops the connection; 0
// restores the system's default. A negative value is refused because the cast to unsigned would
// make it an enormous time-out.
bool Socket::setUnacknowledgedTimeout(int millis) {
    const int fd = m_sock.load();
    if (fd < 0 || millis < 0) return false;
    const unsigned int value = static_cast<unsigned int>(millis);
    return setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &value, sizeof(value)) == 0;
}

// Port 0 lets the kernel choose a free port, which GetSockBindPort then reports.
bool Socket::Bind(int port, bool loopbackOnly) {
    int fd = m_sock.load();
    // A port beyond 16 bits would be cut to another port and bound there without a word.
    if (fd < 0 || port < 0 || port > 65535) {
        return false;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = loopbackOnly ? htonl(INADDR_LOOPBACK) : htonl(INADDR_ANY);
    return ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
}

bool Socket::Listen(int backlog) {
    int fd = m_sock.load();
    if (fd < 0) {
        return false;
    }
    return ::listen(fd, backlog < 1 ? 1 : backlog) == 0;
}

void Socket::stopListening() {
    // Set before the shutdown, so that an Accept woken by it already sees the flag and does not
    // log the wake-up as an error.
    m_listeningStopped.store(true);
    int fd = m_sock.load();
    if (fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
}

std::shared_ptr<Socket> Socket::Accept() {
    int fd;
    do {
        fd = ::accept(m_sock.load(), nullptr, nullptr);
        // The network errors that Linux passes on from a connection that failed before it was
        // taken (a reset while it waited in the backlog): that connection is gone, the next one is
        // served.
    } while (fd < 0 && (errno == EINTR || errno == ECONNABORTED || errno == EPROTO || errno == ENETDOWN ||
                        errno == ENOPROTOOPT || errno == EHOSTDOWN || errno == ENONET || errno == EHOSTUNREACH ||
                        errno == EOPNOTSUPP || errno == ENETUNREACH));
    if (fd < 0) {
        // errno is copied first, since the calls that follow may overwrite it. The stored value
        // lets a caller tell a shortage from other failures with isExhaustion.
        const int error = errno;
        m_acceptError.store(error);
        if (!m_listeningStopped.load()) {
            Log::errf("accept error occured: (%s)\n", std::strerror(error));
        }
        return nullptr;
    }
    std::shared_ptr<Socket> accepted = createNew();
    if (!accepted) {
        ::shutdown(fd, SHUT_RDWR);
        ::close(fd);
        return nullptr;
    }
    accepted->adoptDescriptor(fd);
    setNoDelay(fd);
    accepted->setConnected(true);
    return accepted;
}

// True for the process's and the system's descriptor limits and for lack of kernel memory. These
// are shortages that may pass, not faults of the listening socket.
bool Socket::isExhaustion(int error) {
    return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

// Needs a descriptor from Create. The connect runs in non-blocking mode so that the wait can be
// bounded, and blocking mode is restored afterwards whatever the outcome. Returns true once
// connected, with TCP_NODELAY requested.
bool Socket::Connect(const char* host, int port) {
    if (m_sock.load() < 0 || host == nullptr) {
        return false;
    }
    Log::errf("Socket::connecting %d\n", m_sock.load());

    sockaddr_storage addr{};
    socklen_t addrLen = 0;
    sockaddr_in v4{};
    // A literal IPv4 address skips the resolver; anything else, an IPv6 literal included, goes
    // through getaddrinfo, of which only the first result is used.
    if (inet_pton(AF_INET, host, &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<uint16_t>(port));
        std::memcpy(&addr, &v4, sizeof(v4));
        addrLen = sizeof(v4);
    } else {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* result = nullptr;
        if (getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr) {
            return false;
        }
        if (result->ai_family != AF_INET) {
            if (!CreateIpv6()) {
                freeaddrinfo(result);
                return false;
            }
        }
        std::memcpy(&addr, result->ai_addr, result->ai_addrlen);
        addrLen = result->ai_addrlen;
        freeaddrinfo(result);
        // The lookup was made without a service, so the port is still unset in the result and is
        // filled in here for the family found.
        if (addr.ss_family == AF_INET6) {
            reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port = htons(static_cast<uint16_t>(port));
        } else {
            reinterpret_cast<sockaddr_in*>(&addr)->sin_port = htons(static_cast<uint16_t>(port));
        }
    }

    // Read only now, because CreateIpv6 may have replaced the descriptor and closed the earlier
    // one.
    int fd = m_sock.load();
    SetSocketBlockingEnabled(fd, false);
    for (int attempt = 0; attempt < kConnectAttempts && !m_connected.load(); ++attempt) {
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), addrLen) == 0) {
            m_connected.store(true);
            break;
        }
        if (errno != EINPROGRESS) {
            Log::errf("Error connecting %d - %s\n", errno, std::strerror(errno));
            continue;
        }
        Log::err("EINPROGRESS in connect() - selecting\n");
        // poll, not select: a process with many connections has descriptors past FD_SETSIZE.
        pollfd writable{fd, POLLOUT, 0};
        int rc = ::poll(&writable, 1, kConnectWaitSecs * 1000);
        if (rc == 0 || (rc < 0 && errno == EINTR)) {
            Log::err("Timeout in select() - Cancelling!\n");
            continue;
        }
        if (rc < 0) {
            Log::errf("Error connecting %d - %s\n", errno, std::strerror(errno));
            continue;
        }
        // A socket also becomes writable when its connect has failed, so only SO_ERROR tells
        // success (0) from a refusal.
        int soError = 0;
        socklen_t len = sizeof(soError);
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &len) < 0) {
            Log::errf("Error in getsockopt() %d - %s\n", errno, std::strerror(errno));
            continue;
        }
        if (soError != 0) {
            Log::errf("Error in delayed connection() %d - %s\n", soError, std::strerror(soError));
            continue;
        }
        m_connected.store(true);
    }
    SetSocketBlockingEnabled(fd, true);
    if (!m_connected.load()) {
        return false;
    }
    setNoDelay(fd);
    return true;
}

// Returns how many bytes went out; fewer than length means the connection failed part-way. If 4 of
// 10 bytes are taken and the next send fails, the result is 4. Null data or a length below 1 sends
// nothing and gives 0.
int Socket::sendExact(char* data, int length) {
    if (data == nullptr || length < 1) {
        return 0;
    }
    int fd = m_sock.load();
    int sent = 0;
    while (sent < length) {
        // MSG_NOSIGNAL: a vanished peer is an error return, never a SIGPIPE.
        ssize_t n = ::send(fd, data + sent, static_cast<size_t>(length - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ServerLog::log(LOGLEVEL_DETAIL, "sent error");
            break;
        }
        sent += static_cast<int>(n);
    }
    return sent;
}

// Blocks until length bytes have arrived, collecting them over several receives if need be. It
// never returns a short count: end of stream, an error or an expired receive time-out throws
// SocketException, even when part of the data is already in the buffer.
int Socket::readExact(char* buffer, int length) {
    ServerLog::log(LOGLEVEL_DETAIL, "before readExact");
    if (length == 0) {
        return 0;
    }
    int fd = m_sock.load();
    int got = 0;
    while (got < length) {
        ssize_t n = ::recv(fd, buffer + got, static_cast<size_t>(length - got), 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // An end of stream after our own shutdown says nothing about the peer, so only one we did
        // not cause is recorded as the peer closing.
        if (n == 0 && !m_shutLocally.load()) {
            m_peerClosed.store(true);
        }
        if (n <= 0) {
            throw SocketException(weak_from_this().lock());
        }
        got += static_cast<int>(n);
    }
    return length;
}

// Takes what has already arrived without waiting: a positive count, 0 when nothing is there yet,
// -1 when the connection has ended or failed. max must be positive, because a receive of zero
// bytes also returns 0 and would be taken for the end of the stream.
int Socket::receiveAvailable(char* buffer, int max) {
    const int fd = m_sock.load();
    while (true) {
        const ssize_t n = ::recv(fd, buffer, static_cast<size_t>(max), MSG_DONTWAIT);
        if (n > 0) return static_cast<int>(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        if (n == 0 && !m_shutLocally.load()) m_peerClosed.store(true);
        return -1;
    }
}

// Hands the kernel as much as it has room for and returns that count, so the caller must keep and
// resend the rest. 0 means the send buffer is full for now, -1 that the connection failed.
int Socket::sendAvailable(const char* data, int length) {
    const int fd = m_sock.load();
    while (true) {
        const ssize_t n = ::send(fd, data, static_cast<size_t>(length), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n >= 0) return static_cast<int>(n);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        ServerLog::log(LOGLEVEL_DETAIL, "sent error");
        return -1;
    }
}

void Socket::noteCloseTime() {
    // Only the first call stores a time: the exchange succeeds just while the value is still 0, so
    // later closes do not move it.
    int64_t expected = 0;
    m_closeTime.compare_exchange_strong(expected, Utils::getTimeInSecs());
}

bool Socket::Close() {
    int fd = m_sock.load();
    if (fd >= 0 && m_connected.load()) {
        ServerLog::log(LOGLEVEL_DETAIL, "closing socket\n");
        // Raised before the shutdown, because that wakes a blocked reader, which would otherwise
        // record the peer as the one that closed.
        m_shutLocally.store(true);
        shutDownOrLeaveToOwner(fd);
    }
    noteCloseTime();
    m_connected.store(false);
    return true;
}

// Ends the connection as Close does, but leaves the close time untouched.
bool Socket::Shutdown() {
    int fd = m_sock.load();
    if (fd >= 0 && m_connected.load()) {
        ServerLog::log(LOGLEVEL_DETAIL, "shutdown socket\n");
        m_shutLocally.store(true);
        shutDownOrLeaveToOwner(fd);
    }
    m_connected.store(false);
    return true;
}

// The lock makes the look at m_owned and the action one step, so a shutdown cannot slip between
// claimOwner and its effect.
void Socket::shutDownOrLeaveToOwner(int fd) {
    std::lock_guard<std::mutex> guard(m_endLock);
    if (m_owned) {
        m_shutdownPending = true;
    } else {
        ::shutdown(fd, SHUT_RDWR);
    }
}

void Socket::claimOwner() {
    std::lock_guard<std::mutex> guard(m_endLock);
    m_owned = true;
}

// Carries out what was asked for while the socket was owned. A reset takes precedence over a
// shutdown, since it ends both directions anyway. Without a claim it does nothing.
void Socket::releaseOwner() {
    std::lock_guard<std::mutex> guard(m_endLock);
    if (!m_owned) {
        return;
    }
    m_owned = false;
    int fd = m_sock.load();
    if (fd >= 0 && m_resetPending) {
        resetNow(fd);
        m_resetPending = false;
    } else if (fd >= 0 && m_shutdownPending) {
        ::shutdown(fd, SHUT_RDWR);
    }
    m_shutdownPending = false;
}

// Forces the connection to end with a reset, dropping unsent data, whereas Close lets it drain.
// With flag set the peer is also marked doubtful. The descriptor is touched only if the socket is
// still connected, so after Close or Shutdown no reset follows.
void Socket::markToClose(bool flag) {
    if (flag) {
        m_doubtfulPeer.store(true);
    }
    noteCloseTime();
    {
        std::lock_guard<std::mutex> guard(m_endLock);
        int fd = m_sock.load();
        if (fd >= 0 && m_connected.load() && !m_ended.load()) {
            m_error.store(true);
            m_shutLocally.store(true);
            if (m_owned) {
                m_resetPending = true;
            } else {
                resetNow(fd);
            }
            // Together with the lock this lets one of several concurrent callers do the reset or
            // leave it to the owner; the others find the work done.
            m_ended.store(true);
        }
        m_connected.store(false);
    }
    // Called after the lock is released, since m_endLock is not recursive and a hook that closes
    // the socket would block on it. It runs on each call, even when there was nothing left to end.
    onForcedClose();
}

std::string Socket::GetPeerName() {
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (getpeername(m_sock.load(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return "";
    }
    char text[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &addr.sin_addr, text, sizeof(text));
    return text;
}

std::string Socket::GetSockName() {
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (getsockname(m_sock.load(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return "";
    }
    char text[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &addr.sin_addr, text, sizeof(text));
    return text;
}

int Socket::GetSockBindPort() {
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (getsockname(m_sock.load(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return -1;
    }
    return ntohs(addr.sin_port);
}

bool Socket::GetPeerAddress(char* out, int size) {
    int fd = m_sock.load();
    if (fd < 0 || out == nullptr || size <= 0) {
        return false;
    }
    sockaddr_in addr{};
    socklen_t len = sizeof(addr);
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        return false;
    }
    char text[INET_ADDRSTRLEN] = {0};
    inet_ntop(AF_INET, &addr.sin_addr, text, sizeof(text));
    std::snprintf(out, static_cast<size_t>(size), "%s:%d", text, ntohs(addr.sin_port));
    return true;
}

in_addr_t Socket::Resolve(const char* name) {
    if (name == nullptr) {
        return 0;
    }
    in_addr addr{};
    if (inet_pton(AF_INET, name, &addr) == 1) {
        return addr.s_addr;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &result) != 0 || result == nullptr) {
        return 0;
    }
    in_addr_t out = reinterpret_cast<sockaddr_in*>(result->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(result);
    return out;
}

// Limits a blocking receive or send to one second. After that readExact throws and sendExact
// returns a short count, because both treat the expiry like any other error.
void Socket::SetDefaultSocketOptions() {
    timeval tv{1, 0};
    int fd = m_sock.load();
    if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof(tv)) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof(tv)) != 0) {
        Log::out("failed to set sockopt");
    }
}

void Socket::SetSocketBlockingEnabled(int fd, bool blocking) {
    // The present flags are read first so that only O_NONBLOCK changes and the other flags
    // survive.
    int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0) {
        Log::errf("Error fcntl(..., F_GETFL) (%s)\n", std::strerror(errno));
        return;
    }
    flags = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (fcntl(fd, F_SETFL, flags) != 0) {
        Log::errf("Error fcntl(..., F_SETFL) (%s)\n", std::strerror(errno));
    }
}
