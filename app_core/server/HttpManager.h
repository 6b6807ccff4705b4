#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

class BaseGameServer2;
class WzHttpRequest;

// The operators' HTTP interface of the game server: reload the configuration, the ban list and the
// bot list, report the status, kick a player, send a player a chat line, end the process. Every
// request must carry the configured admin key (query key "adminkey"); with no key configured every
// request is refused.
//
// One thread serves the port, one request at a time, and it never waits on one client: it reads
// every connection as its bytes arrive and takes up a request only once its head is whole. So a
// connection that sends nothing, or a byte now and then, costs the operator nothing. What a
// connection may hold is bounded: its request head must be whole within kRequestDeadlineMs of the
// connection and within kMaxRequestHead bytes, its reply written within kReplyDeadlineMs, and at most
// kMaxPendingConnections wait for their heads at once (the oldest makes room for a newcomer). A stop
// ends the thread at once, whatever the connections are doing.
class HttpManager {
public:
    HttpManager(BaseGameServer2* server, int port, bool allInterfaces);
    virtual ~HttpManager();
    HttpManager(const HttpManager&) = delete;
    HttpManager& operator=(const HttpManager&) = delete;

    // Binds and starts serving; false when the port could not be bound. Connections that arrive
    // before the thread's loop has begun wait in the listen backlog.
    bool startServer();
    // Ends the loop and waits for the thread, also when the loop has not begun yet: a request being
    // read or answered is dropped.
    void stopServer();
    // The bound port (the chosen one when configured as 0), or 0 when not running.
    int getPort() const { return m_boundPort; }

    static constexpr int64_t kRequestDeadlineMs = 2000;
    static constexpr int64_t kReplyDeadlineMs = 1000;
    static constexpr size_t kMaxRequestHead = 16384;
    static constexpr size_t kMaxPendingConnections = 32;
    static constexpr int kListenBacklog = 128;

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
    // Runs on the serving thread just before its loop; tests hold the loop back here.
    virtual void beforeListenLoop() {}
    // True once stopServer() has been called (from then on until the next start).
    bool isStopRequested() const { return m_stopRequested.load(); }

private:
    struct Pending;
    class Server;
    void serveLoop();
    void serve(Pending& pending);

    BaseGameServer2* m_server;
    int m_port;
    bool m_allInterfaces;
    int m_boundPort = 0;
    std::unique_ptr<Server> m_http;
    std::thread m_worker;
    std::atomic<bool> m_stopRequested{false};
    // A stop writes a byte here; the loop and a reply being written watch the other end.
    int m_wake[2] = {-1, -1};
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
