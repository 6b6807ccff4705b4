/*
 * Sends and receives small IPv4 UDP test datagrams. One client and one server live in file-wide
 * pointers that initSharedInstance fills and inst hands out. The client opens a fresh socket for
 * each probe and closes it before returning, so its port is the only state it carries between
 * calls. The server keeps one descriptor: bindSocket has to succeed before receiveOnce can deliver
 * anything, and closeSocket or the destructor gives the descriptor up. No lock guards the pointers
 * or the descriptor.
 */
#include "app_core/net/UDPServerDiscovery.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app_core/foundation/Log.h"
#include "app_core/net/ServerLog.h"

namespace {

// A second initSharedInstance destroys the instance held here, so a pointer taken earlier from
// inst must not be used after it. For the server that also closes its socket.
std::unique_ptr<UDPServerDiscoveryClient> gClient;
std::unique_ptr<UDPServerDiscoveryServer> gServer;

constexpr char kProbe[] = "TESTDATA";  // sent with its terminating zero: 9 bytes

// Reads errno, so it has to run before close or any other call that could overwrite the value.
void printSystemError(const char* what) {
    Log::outf("%s: %s\n", what, std::strerror(errno));
    std::fflush(stdout);
}

// inet_pton gives 1 only for a well-formed dotted address; a host name or an empty string yields
// false, as nothing is looked up here.
bool parseIpv4(const std::string& address, in_addr* out) { return inet_pton(AF_INET, address.c_str(), out) == 1; }

}  // namespace

// ---- client ---------------------------------------------------------------------------------------

void UDPServerDiscoveryClient::initSharedInstance(int port) { gClient.reset(new UDPServerDiscoveryClient(port)); }

UDPServerDiscoveryClient* UDPServerDiscoveryClient::inst() { return gClient.get(); }

bool UDPServerDiscoveryClient::startServer() { return sendProbe(kBroadcastAddress); }

bool UDPServerDiscoveryClient::sendProbe(const std::string& host, const std::string& localAddress) {
    // Restricting the lookup to AF_INET means the first result is a sockaddr_in, which the
    // fixed-size copy below relies on.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* resolved = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &resolved) != 0 || resolved == nullptr) {
        Log::out("UDPServerDiscoveryClient: unknown host \n");
        std::fflush(stdout);
        return false;
    }
    // The address is copied out before the result list is freed. The lookup was given no service
    // name, so the port is filled in afterwards, in network byte order.
    sockaddr_in target{};
    std::memcpy(&target, resolved->ai_addr, sizeof(target));
    freeaddrinfo(resolved);
    target.sin_port = htons(static_cast<uint16_t>(m_port));
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &target.sin_addr, ip, sizeof(ip));
    Log::outf("UDPServerDiscoveryClient: sending data to '%s' (IP : %s) \n", host.c_str(), ip);

    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        Log::out("cannot open socket \n");
        std::fflush(stdout);
        return false;
    }
    // Without SO_BROADCAST the kernel refuses a send to 255.255.255.255.
    int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) < 0) {
        printSystemError("setsockopt (SO_BROADCAST)");
        close(fd);
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    // Port 0 lets the system pick a free source port, so probes do not compete for a fixed one.
    local.sin_port = 0;
    if (!parseIpv4(localAddress, &local.sin_addr) || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) < 0) {
        Log::out("cannot bind port\n");
        std::fflush(stdout);
        close(fd);
        return false;
    }
    if (sendto(fd, kProbe, sizeof(kProbe), 0, reinterpret_cast<sockaddr*>(&target), sizeof(target)) < 0) {
        Log::outf("cannot send data %d \n", errno);
    }
    // The probe is one datagram: the socket is not needed after it, whether or not it went out.
    close(fd);
    std::fflush(stdout);
    return true;
}

// ---- server ---------------------------------------------------------------------------------------

void UDPServerDiscoveryServer::initSharedInstance(int port) { gServer.reset(new UDPServerDiscoveryServer(port)); }

UDPServerDiscoveryServer* UDPServerDiscoveryServer::inst() { return gServer.get(); }

UDPServerDiscoveryServer::~UDPServerDiscoveryServer() { closeSocket(); }

// Returns only when the bind fails; otherwise the calling thread stays in the receive loop.
void UDPServerDiscoveryServer::startServer() {
    if (!bindSocket("0.0.0.0", kListenPort)) {
        return;
    }
    Log::outf("UDPServerDiscoveryServer: waiting for data on port UDP %u\n", static_cast<unsigned>(kListenPort));
    std::fflush(stdout);
    for (;;) {
        receiveOnce(nullptr);
    }
}

bool UDPServerDiscoveryServer::bindSocket(const std::string& address, int port) {
    // The old socket goes first, so the same port can be bound again. If a later step fails, the
    // server is left with no socket, even if it had one before the call.
    closeSocket();
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        Log::out("UDPServerDiscoveryServer: cannot open socket \n");
        std::fflush(stdout);
        return false;
    }
    int on = 1;
    if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) < 0) {
        Log::out("UDPServerDiscoveryServer: setsockopt (SO_BROADCAST)\n");
        std::fflush(stdout);
        close(fd);
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(port));
    if (!parseIpv4(address, &local.sin_addr) || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) < 0) {
        Log::outf("UDPServerDiscoveryServer: cannot bind port number %d \n", port);
        std::fflush(stdout);
        close(fd);
        return false;
    }
    // Stored only once bind has succeeded; the failing paths above close the local descriptor
    // themselves, so m_fd is either -1 or a bound socket.
    m_fd = fd;
    return true;
}

int UDPServerDiscoveryServer::getBoundPort() const {
    if (m_fd < 0) {
        return -1;
    }
    // The system is asked for the port because bindSocket may have been given 0, in which case
    // only the kernel knows the number chosen.
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &length) < 0) {
        return -1;
    }
    return ntohs(local.sin_port);
}

bool UDPServerDiscoveryServer::receiveOnce(std::string* received, int timeoutMs) {
    if (m_fd < 0) {
        return false;
    }
    // A negative limit skips poll and lets recvfrom block. With 0, poll only looks at what is
    // already waiting. A time-out (0) and a poll error (-1) both end as false.
    if (timeoutMs >= 0) {
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) {
            return false;
        }
    }
    // One spare byte so a full 100-byte datagram still prints as a terminated text.
    char buffer[kMaxDatagram + 1] = {};
    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    // At most 100 bytes are taken and the rest of a longer datagram is dropped: one of 150 bytes
    // gives n = 100, and buffer[100] stays zero.
    ssize_t n = recvfrom(m_fd, buffer, kMaxDatagram, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) {
        Log::out("UDPServerDiscoveryServer: cannot receive data \n");
        std::fflush(stdout);
        return false;
    }
    char ip[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &from.sin_addr, ip, sizeof(ip));
    // The bytes are anyone's on the network: escaped, they stay on their line.
    const std::string text = ServerLog::escape(std::string_view(buffer, std::strlen(buffer)));
    Log::outf("UDPServerDiscoveryServer: from %s:UDP%u : %s \n", ip, static_cast<unsigned>(ntohs(from.sin_port)),
              text.c_str());
    std::fflush(stdout);
    // The caller gets all n bytes, zeros included, while the printed text stops at the first zero:
    // the client's 9-byte probe prints as 8 characters but is returned as 9.
    if (received != nullptr) {
        received->assign(buffer, static_cast<size_t>(n));
    }
    return true;
}

void UDPServerDiscoveryServer::closeSocket() {
    if (m_fd >= 0) {
        close(m_fd);
        // Resetting to -1 makes a second call do nothing, instead of closing a number the system
        // may have given to another file.
        m_fd = -1;
    }
}
