#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class BaseGameServer2;
class WzHttpRequest;

namespace httplib {
class Server;
}

// The operators' HTTP interface of the game server: reload the configuration, the ban list and the
// bot list, report the status, kick a player, send a player a chat line, end the process. Every
// request must carry the configured admin key (query key "adminkey"); with no key configured every
// request is refused. One worker thread.
class HttpManager {
public:
    HttpManager(BaseGameServer2* server, int port, bool allInterfaces);
    virtual ~HttpManager();
    HttpManager(const HttpManager&) = delete;
    HttpManager& operator=(const HttpManager&) = delete;

    // Binds and starts serving; false when the port could not be bound. Connections that arrive
    // before the worker's listen loop has begun wait in the listen backlog.
    bool startServer();
    // Ends the listen loop and waits for the worker, also when the loop has not begun yet.
    void stopServer();
    // The bound port (the chosen one when configured as 0), or 0 when not running.
    int getPort() const { return m_boundPort; }

    bool sendAdminChat(std::string chatstr, std::string tosid);
    // "done" when the check value matched and the client was marked for the kick; "hash key failed"
    // when the check value did not match; "failed" when nobody was kicked.
    std::string kickUserWithSID(const char* sid, const char* hashkey);
    std::string getServerStatus();
    // "done", or "failed" when the reload did not take (the running values stay).
    std::string reloadServerConfig();
    std::string reloadBotDetails();
    std::string reloadBannedList();
    std::string getServerChatHistory();

    // The "/kickuser" check value of a session id: the first 8 bytes of HMAC-SHA256(secret, decimal
    // sid), big-endian, with the top bit cleared. The admin tools compute the same. An empty secret
    // has no check value (nothing matches).
    static bool kickCheckValue(const std::string& secret, long sid, int64_t* out);
    // Compares in time that does not depend on where the texts differ.
    static bool constantTimeEquals(const std::string& a, const std::string& b);

    // Longest query value taken (the buffers of the admin tools' protocol hold 1000 bytes with the
    // terminating zero); a longer one is refused.
    static constexpr size_t kMaxQueryValue = 999;

protected:
    // Runs on the worker thread just before its listen loop; tests hold the loop back here.
    virtual void beforeListenLoop() {}
    // True once stopServer() has been called (from then on until the next start).
    bool isStopRequested() const { return m_stopRequested.load(); }

private:
    BaseGameServer2* m_server;
    int m_port;
    bool m_allInterfaces;
    int m_boundPort = 0;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_worker;
    std::atomic<bool> m_stopRequested{false};
    // Set by the worker when its listen loop has returned.
    std::mutex m_listenLock;
    std::condition_variable m_listenChanged;
    bool m_listenEnded = false;
};

// The server's outgoing HTTP executor: accepts requests and sends nothing.
class ServerHttpExecutor {
public:
    static ServerHttpExecutor* getInstance();
    void send(std::shared_ptr<WzHttpRequest> request);
    void networkThread() {}
    void processRequest(std::shared_ptr<WzHttpRequest>) {}
    void increaseThreadCount() {}
    void decreaseThreadCountAndMayDeleteThis() {}
    void lazyInitThreadSemphore() {}
};
