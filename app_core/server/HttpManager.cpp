#include "app_core/server/HttpManager.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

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

}  // namespace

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
    m_http = std::make_unique<httplib::Server>();
    m_http->new_task_queue = [] { return new httplib::ThreadPool(1); };
    // One worker: a connection held open would keep every other operator waiting.
    m_http->set_keep_alive_max_count(1);
    // An operator's request is one short line. A connection that sends nothing holds the one worker,
    // and a stop waits for the worker, so it is given up after a second (the library waits five).
    m_http->set_read_timeout(1, 0);
    m_http->set_write_timeout(1, 0);
    m_http->set_keep_alive_timeout(1);
    // Refused and failed requests go to the server log: path and status only, never the query, which
    // carries the admin key.
    m_http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        if (res.status >= 400) {
            ServerLog::log(LOGLEVEL_INFO,
                           "admin http: " + req.method + " " + req.path + " -> " + std::to_string(res.status));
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
    m_stopRequested.store(false);
    {
        std::lock_guard<std::mutex> guard(m_listenLock);
        m_listenEnded = false;
    }
    m_worker = std::thread([this] {
        beforeListenLoop();
        m_http->listen_after_bind();
        std::lock_guard<std::mutex> guard(m_listenLock);
        m_listenEnded = true;
        m_listenChanged.notify_all();
    });
    return true;
}

void HttpManager::stopServer() {
    m_stopRequested.store(true);
    if (m_worker.joinable()) {
        // The library's stop() ends only a listen loop that is already running: a loop that begins
        // after it would run on, and the join below would never return. So wait until the loop runs
        // (or has ended by itself), then stop it once.
        std::unique_lock<std::mutex> lock(m_listenLock);
        while (!m_listenEnded && !m_http->is_running()) {
            m_listenChanged.wait_for(lock, std::chrono::milliseconds(1));
        }
        if (!m_listenEnded) m_http->stop();
        lock.unlock();
        m_worker.join();
    }
    m_boundPort = 0;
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
