#include "app_core/server/HttpManager.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include <httplib.h>

#include "app_core/foundation/Utils.h"
#include "app_core/net/ServerLog.h"
#include "app_core/net/Socket.h"
#include "app_core/server/BannedUserDetails.h"
#include "app_core/server/BaseGameServer2.h"
#include "app_core/server/ServerConfig.h"

namespace {

const char* const kTooLong = "query value too long";

void reply(httplib::Response& res, const std::string& body) {
    res.status = 200;
    res.set_content(body, "text/plain");
}

int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool setNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// The address of one end of a connection, as text and port (empty and 0 when unknown).
void addressOf(int fd, bool peer, std::string& ip, int& port) {
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    ip.clear();
    port = 0;
    if ((peer ? ::getpeername(fd, generic, &length) : ::getsockname(fd, generic, &length)) != 0) return;
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof(text));
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof(text));
        port = ntohs(v6->sin6_port);
    }
    ip = text;
}

// Where the request head ends (just past its empty line), or npos while it is not whole. Lines may
// end in CRLF or a bare LF.
size_t headEnd(const std::string& head) {
    for (size_t at = head.find('\n'); at != std::string::npos; at = head.find('\n', at + 1)) {
        if (at + 1 < head.size() && head[at + 1] == '\n') return at + 2;
        if (at + 2 < head.size() && head[at + 1] == '\r' && head[at + 2] == '\n') return at + 3;
    }
    return std::string::npos;
}

// One request whose head the serving loop has read whole, handed to the library to parse, route and
// answer. Reads come from the head read; there is no more (the routes take no body). Writes go to
// the connection, each written whole or failed, until the reply's deadline (it starts with the first
// write, once the handler has done its work) or a stop.
class ReadRequestStream : public httplib::Stream {
public:
    ReadRequestStream(int fd, const std::string& head, int wakeFd) : m_fd(fd), m_head(head), m_wakeFd(wakeFd) {}

    bool is_readable() const override { return m_readAt < m_head.size(); }
    bool is_writable() const override { return waitWritable(); }

    ssize_t read(char* ptr, size_t size) override {
        const size_t n = std::min(size, m_head.size() - m_readAt);
        std::memcpy(ptr, m_head.data() + m_readAt, n);
        m_readAt += n;
        return static_cast<ssize_t>(n);
    }

    // The library does not look at partial writes: all of it, or -1.
    ssize_t write(const char* ptr, size_t size) override {
        size_t sent = 0;
        while (sent < size) {
            if (!waitWritable()) return -1;
            const ssize_t n = ::send(m_fd, ptr + sent, size - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                return -1;
            }
            sent += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { addressOf(m_fd, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { addressOf(m_fd, false, ip, port); }
    int socket() const override { return m_fd; }

private:
    bool waitWritable() const {
        if (m_dueMs < 0) m_dueMs = steadyMs() + HttpManager::kReplyDeadlineMs;
        for (;;) {
            const int64_t left = m_dueMs - steadyMs();
            if (left <= 0) return false;
            pollfd fds[2] = {{m_fd, POLLOUT, 0}, {m_wakeFd, POLLIN, 0}};
            const int ready = ::poll(fds, 2, static_cast<int>(left));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0 || fds[1].revents != 0) return false;  // the deadline, or a stop
            return (fds[0].revents & POLLOUT) != 0 && (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
        }
    }

    int m_fd;
    const std::string& m_head;
    size_t m_readAt = 0;
    int m_wakeFd;
    mutable int64_t m_dueMs = -1;
};

}  // namespace

// The library's request parsing, routing and replies, over connections the serving loop accepts and
// reads itself (the library's own loop would give each connection the one thread until it is done).
class HttpManager::Server : public httplib::Server {
public:
    ~Server() override { closeListening(); }

    // Parses, routes and answers one request; the connection is closed after it.
    void answer(httplib::Stream& stream) {
        bool closed = false;
        process_request(stream, true, closed, nullptr);
    }
    int listening() const { return svr_sock_; }
    void closeListening() {
        const int fd = svr_sock_.exchange(INVALID_SOCKET);
        if (fd != INVALID_SOCKET) ::close(fd);
    }

    // Refusals repeat as fast as anyone can send them: at most a line a second each.
    RepeatedLogLine refused{LOGLEVEL_INFO, "admin http: requests refused"};
    RepeatedLogLine dropped{LOGLEVEL_INFO, "admin http: connections closed without a whole request"};
};

struct HttpManager::Pending {
    int fd = -1;
    int64_t dueMs = 0;
    std::string head;
};

HttpManager::HttpManager(BaseGameServer2* s, int p, bool all) : m_server(s), m_port(p), m_allInterfaces(all) {}

HttpManager::~HttpManager() { stopServer(); }

bool HttpManager::constantTimeEquals(const std::string& a, const std::string& b) {
    // Walk the longer text whole; the length difference joins the result instead of ending early.
    const size_t n = std::max(a.size(), b.size());
    unsigned char diff = static_cast<unsigned char>(a.size() != b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned char>(x ^ y);
    }
    return diff == 0;
}

bool HttpManager::kickCheckValue(const std::string& secret, long sid, int64_t* out) {
    if (secret.empty()) return false;
    const std::string message = std::to_string(sid);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int digestLength = 0;
    if (HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
             reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest,
             &digestLength) == nullptr ||
        digestLength < 8) {
        return false;
    }
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = (value << 8) | digest[i];
    *out = static_cast<int64_t>(value & 0x7FFFFFFFFFFFFFFFULL);
    return true;
}

bool HttpManager::startServer() {
    ServerLog::log(LOGLEVEL_INFO, "------------------------" + std::to_string(m_port) + "------------------------\n");
    m_http = std::make_unique<Server>();
    // Refused and failed requests go to the server log: method, path and status only, never the
    // query, which carries the admin key. The path is the client's text: escaped, one line.
    Server* http = m_http.get();
    m_http->set_logger([http](const httplib::Request& req, const httplib::Response& res) {
        if (res.status >= 400) {
            http->refused.log("admin http: " + ServerLog::escape(req.method) + " " + ServerLog::escape(req.path) +
                                      " -> " + std::to_string(res.status),
                              Utils::getSteadyTimeInMillis());
        }
    });

    // Refuses what must not run: a request without the right key (403), or with a query value longer
    // than the admin protocol's buffers (400; never cut to fit).
    const auto admitted = [this](const httplib::Request& req, httplib::Response& res) {
        for (const auto& [key, value] : req.params) {
            if (value.size() > kMaxQueryValue) {
                res.status = 400;
                res.set_content(kTooLong, "text/plain");
                return false;
            }
        }
        const std::string& expected = m_server->getConfig()->admin_key;
        if (expected.empty() || !req.has_param("adminkey") ||
            !constantTimeEquals(req.get_param_value("adminkey"), expected)) {
            res.status = 403;
            res.set_content("forbidden", "text/plain");
            return false;
        }
        return true;
    };
    const auto route = [this, admitted](const char* path, std::function<std::string(const httplib::Request&)> act) {
        m_http->Get(path, [admitted, act](const httplib::Request& req, httplib::Response& res) {
            if (!admitted(req, res)) return;
            reply(res, act(req));
        });
    };

    route("/die", [](const httplib::Request&) -> std::string {
        ServerLog::log(LOGLEVEL_ERROR, "******************Got a die command. doing exit(1)***********");
        std::fflush(nullptr);
        // Straight out: other threads keep running, so the process must not run its destructors.
        std::_Exit(1);
    });
    route("/reloadconfig", [this](const httplib::Request&) {
        ServerLog::log(LOGLEVEL_INFO, "******************got reload config command***********");
        return reloadServerConfig();
    });
    route("/reloadbannedlist", [this](const httplib::Request&) {
        ServerLog::log(LOGLEVEL_INFO, "******************got reload banned list command***********");
        return reloadBannedList();
    });
    route("/reloadbotdetails", [this](const httplib::Request&) {
        ServerLog::log(LOGLEVEL_INFO, "******************got reload botdetail list command***********");
        return reloadBotDetails();
    });
    route("/status", [this](const httplib::Request&) { return getServerStatus(); });
    route("/chat", [](const httplib::Request&) {
        ServerLog::log(LOGLEVEL_INFO, "chat request");
        return std::string("sample chat");
    });
    route("/kickuser", [this](const httplib::Request& req) -> std::string {
        if (!req.has_param("sid") || !req.has_param("hashkey")) return "failed";
        const std::string sid = req.get_param_value("sid");
        const std::string hashkey = req.get_param_value("hashkey");
        if (sid.empty() || hashkey.empty()) return "failed";
        return kickUserWithSID(sid.c_str(), hashkey.c_str());
    });
    route("/sendadminchat", [this](const httplib::Request& req) -> std::string {
        if (!req.has_param("chatstr") || !req.has_param("tosid")) return "failed";
        const std::string chatstr = req.get_param_value("chatstr");
        const std::string tosid = req.get_param_value("tosid");
        if (chatstr.empty() || tosid.empty()) return "failed";
        try {
            return sendAdminChat(chatstr, tosid) ? "success" : "failed";
        } catch (const SocketException&) {
            ServerLog::log(LOGLEVEL_ERROR, "*******************Caught an Exception while sending chat*****");
            return "failed";
        }
    });

    const std::string host = m_allInterfaces ? "0.0.0.0" : "127.0.0.1";
    if (m_port == 0) {
        const int chosen = m_http->bind_to_any_port(host);
        if (chosen <= 0) return false;
        m_boundPort = chosen;
    } else {
        if (!m_http->bind_to_port(host, m_port)) return false;
        m_boundPort = m_port;
    }
    // The library listens with a backlog of five: a burst of connections would fill it, and the
    // kernel would drop the operator's connection attempt for a second or more. The loop takes them
    // off quickly, so a longer queue costs nothing.
    if (::listen(m_http->listening(), kListenBacklog) != 0 || !setNonBlocking(m_http->listening()) ||
        ::pipe(m_wake) != 0) {
        m_http->closeListening();
        m_boundPort = 0;
        return false;
    }
    for (int fd : m_wake) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    m_stopRequested.store(false);
    m_worker = std::thread([this] {
        beforeListenLoop();
        serveLoop();
    });
    return true;
}

void HttpManager::stopServer() {
    m_stopRequested.store(true);
    if (m_wake[1] >= 0) {
        // Wakes the loop wherever it waits (for connections, or for a reply to go out).
        const char byte = 1;
        if (::write(m_wake[1], &byte, 1) < 0) {
        }
    }
    if (m_worker.joinable()) m_worker.join();
    if (m_http) {
        const int64_t now = Utils::getSteadyTimeInMillis();
        m_http->refused.flush(now, true);
        m_http->dropped.flush(now, true);
        m_http->closeListening();
    }
    closeFd(m_wake[0]);
    closeFd(m_wake[1]);
    m_boundPort = 0;
}

void HttpManager::serveLoop() {
    const int listening = m_http->listening();
    std::deque<Pending> pending;  // oldest first
    const auto drop = [this](Pending& p, const char* why) {
        m_http->dropped.log(std::string("admin http: connection closed: ") + why, Utils::getSteadyTimeInMillis());
        closeFd(p.fd);
    };
    // Out of descriptors: the listening socket stays readable, so it is left alone for a moment.
    int64_t acceptPausedUntil = 0;
    std::vector<pollfd> fds;
    while (!m_stopRequested.load()) {
        int64_t now = steadyMs();
        for (auto it = pending.begin(); it != pending.end();) {
            if (it->dueMs > now) {
                ++it;
                continue;
            }
            drop(*it, "no whole request in time");
            it = pending.erase(it);
        }
        const int64_t logNow = Utils::getSteadyTimeInMillis();
        m_http->refused.flush(logNow);
        m_http->dropped.flush(logNow);

        fds.clear();
        fds.push_back({m_wake[0], POLLIN, 0});
        fds.push_back({listening, static_cast<short>(now >= acceptPausedUntil ? POLLIN : 0), 0});
        // At least once a second: the counts of repeated log lines go out at most a second late.
        int64_t wait = 1000;
        if (now < acceptPausedUntil) wait = std::min(wait, acceptPausedUntil - now);
        for (const Pending& p : pending) {
            fds.push_back({p.fd, POLLIN, 0});
            wait = std::min(wait, p.dueMs - now);
        }
        const int ready = ::poll(fds.data(), fds.size(), static_cast<int>(std::max<int64_t>(wait, 0)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) break;  // a stop

        // What arrived on the connections; a request whose head is whole (or as long as a head may
        // be) is answered now, and its connection closed.
        size_t index = 2;
        for (auto it = pending.begin(); it != pending.end() && !m_stopRequested.load(); ++index) {
            if (fds[index].revents == 0) {
                ++it;
                continue;
            }
            char buffer[4096];
            const size_t room = std::min(sizeof(buffer), kMaxRequestHead - it->head.size());
            const ssize_t n = ::recv(it->fd, buffer, room, MSG_DONTWAIT);
            if (n > 0) {
                it->head.append(buffer, static_cast<size_t>(n));
                if (headEnd(it->head) == std::string::npos && it->head.size() < kMaxRequestHead) {
                    ++it;
                    continue;
                }
                // Whole, or as long as a head may be: a head cut at the limit is left to the
                // library, which refuses it.
                serve(*it);
            } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                ++it;
                continue;
            }
            // Answered, or closed by the client before its head was whole.
            closeFd(it->fd);
            it = pending.erase(it);
        }

        if ((fds[1].revents & POLLIN) != 0) {
            now = steadyMs();
            // A bounded batch, so that the connections already taken are read between batches.
            for (size_t taken = 0; taken < kMaxPendingConnections && !m_stopRequested.load(); ++taken) {
                const int fd = ::accept(listening, nullptr, nullptr);
                if (fd < 0) {
                    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                        acceptPausedUntil = now + 100;
                    }
                    break;
                }
                ::fcntl(fd, F_SETFD, FD_CLOEXEC);
                if (!setNonBlocking(fd)) {
                    ::close(fd);
                    continue;
                }
                // Nobody who has not sent a whole request may keep a newcomer out: the oldest
                // makes room.
                if (pending.size() >= kMaxPendingConnections) {
                    drop(pending.front(), "room made for a newer one");
                    pending.pop_front();
                }
                pending.push_back({fd, now + kRequestDeadlineMs, {}});
            }
        }
    }
    for (Pending& p : pending) closeFd(p.fd);
}

void HttpManager::serve(Pending& pending) {
    ReadRequestStream stream(pending.fd, pending.head, m_wake[0]);
    m_http->answer(stream);
}

bool HttpManager::sendAdminChat(std::string chatstr, std::string tosid) {
    const long sid = static_cast<long>(Utils::stringToInt64(tosid));
    return m_server->sendChatToSID(chatstr, sid, sid);
}

std::string HttpManager::kickUserWithSID(const char* sid, const char* hashkey) {
    const long target = static_cast<long>(Utils::stringToInt64(sid));
    const int64_t given = Utils::stringToInt64(hashkey);
    int64_t expected = 0;
    if (!kickCheckValue(m_server->getConfig()->admin_kick_secret, target, &expected) || given != expected) {
        return "hash key failed";
    }
    return m_server->kickUserWithSID(target) ? "done" : "failed";
}

std::string HttpManager::getServerStatus() { return m_server->getServerStatus(); }

std::string HttpManager::reloadServerConfig() {
    std::lock_guard<std::mutex> lock(m_server->getServerLock());
    try {
        m_server->reloadConfig();
        return "done";
    } catch (const std::exception& e) {
        ServerLog::log(LOGLEVEL_ERROR,
                       std::string("reload of the configuration failed, keeping the running one: ") + e.what());
        return "failed";
    }
}

std::string HttpManager::reloadBotDetails() {
    std::lock_guard<std::mutex> lock(m_server->getServerLock());
    try {
        m_server->reloadBotDetails_http();
        m_server->reloadConfig();
        return "done";
    } catch (const std::exception& e) {
        ServerLog::log(LOGLEVEL_ERROR,
                       std::string("reload of the bot list and configuration failed, keeping the running "
                                   "configuration: ") +
                               e.what());
        return "failed";
    }
}

std::string HttpManager::reloadBannedList() {
    std::lock_guard<std::mutex> lock(m_server->getServerLock());
    if (BannedUserDetails::getIns()->reload()) return "done";
    ServerLog::log(LOGLEVEL_ERROR, "reload of the banned list failed, keeping the running lists");
    return "failed";
}

std::string HttpManager::getServerChatHistory() { return "sample chat"; }

ServerHttpExecutor* ServerHttpExecutor::getInstance() {
    static ServerHttpExecutor instance;
    return &instance;
}

void ServerHttpExecutor::send(std::shared_ptr<WzHttpRequest> request) {
    // Nothing leaves the server: the request is accepted and dropped.
    request.reset();
}
