#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>

#include "app_core/server/BannedUserDetails.h"
#include "app_core/server/HttpManager.h"
#include "app_core/server/TestGameLayer.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

using namespace servertest;

namespace {

struct HttpReply {
    int status = 0;
    std::string body;
};

// One GET with curl on loopback; status 0 when curl could not connect.
HttpReply get(int port, const std::string& pathAndQuery, bool withHead = false, int maxSeconds = 5) {
    const std::string cmd = "curl -s --max-time " + std::to_string(maxSeconds) + " " + std::string("") +
                            (withHead ? "-i " : "") + "-w '\\n%{http_code}' 'http://127.0.0.1:" + std::to_string(port) +
                            pathAndQuery + "'";
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), pipe)) > 0) out.append(buf, n);
    ::pclose(pipe);
    HttpReply r;
    const auto nl = out.rfind('\n');
    if (nl == std::string::npos) return r;
    r.status = std::atoi(out.c_str() + nl + 1);
    r.body = out.substr(0, nl);
    return r;
}

struct AdminServer {
    ConfigHolder cfg;
    TestGameServer server;
    int port = 0;
    int http = 0;
    explicit AdminServer(const std::string& extra)
        : cfg("enable_http_server=1\nhttp_listen_port=0\n" + extra), server(cfg.config.get()) {
        port = server.startServer();
        http = server.getHttpPort();
    }
};

int64_t join(RawClient& c, int port, int64_t userId, const std::string& name) {
    if (!c.connect(port)) return -1;
    c.sendIdentity(userId, 1000, name);
    auto echo = c.readType(RfbMsg::kClientIdentity);
    return echo ? c.identitySid(*echo) : -1;
}

// An admin interface whose worker is held back before its listen loop until a condition holds, as a
// loaded machine may hold a new thread back.
class HeldBackHttpManager : public HttpManager {
public:
    using HttpManager::HttpManager;
    std::function<bool(const HeldBackHttpManager&)> releaseWhen;
    bool stopRequested() const { return isStopRequested(); }

protected:
    void beforeListenLoop() override {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!releaseWhen(*this) && std::chrono::steady_clock::now() < end) std::this_thread::yield();
    }
};

// How many connections wait in the accept queue of the loopback listening socket on the port (-1
// when there is no such socket): the kernel lists it as the receive queue of the listening entry.
int acceptQueueLength(int port) {
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    while (std::getline(tcp, line)) {
        unsigned localPort = 0, state = 0, tx = 0, rx = 0;
        if (std::sscanf(line.c_str(), " %*d: %*8s:%x %*8s:%*x %x %x:%x", &localPort, &state, &tx, &rx) != 4) continue;
        if (static_cast<int>(localPort) == port && state == 0x0A) return static_cast<int>(rx);
    }
    return -1;
}

}  // namespace

// A stop ends the loop at once, whatever its connections are doing: one that sends nothing, one
// whose request is half sent.
TEST(HttpManager, ConnectionsWithoutAWholeRequestDoNotHoldAStop) {
    ConfigHolder cfg("admin_key=k\n");
    TestGameServer server(cfg.config.get());
    HttpManager manager(&server, 0, false);
    ASSERT_TRUE(manager.startServer());
    const int port = manager.getPort();
    auto idle = std::make_shared<EncryptedSocket>();
    ASSERT_TRUE(idle->Create());
    ASSERT_TRUE(idle->Connect("127.0.0.1", port));
    auto half = std::make_shared<EncryptedSocket>();
    ASSERT_TRUE(half->Create());
    ASSERT_TRUE(half->Connect("127.0.0.1", port));
    char begun[] = "GET /status?adm";
    ASSERT_EQ(half->sendExact(begun, 15), 15);
    // Once the loop has taken the connections off the accept queue it waits for their requests.
    ASSERT_TRUE(eventually([&] { return acceptQueueLength(port) == 0; }));
    const auto start = std::chrono::steady_clock::now();
    manager.stopServer();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(500));
    EXPECT_EQ(manager.getPort(), 0);
}

TEST(HttpManager, AStopBeforeTheListenLoopHasBegunStillEndsTheWorker) {
    ConfigHolder cfg("admin_key=k\n");
    TestGameServer server(cfg.config.get());
    // Left to leak when the stop hangs: the stuck thread still uses it.
    auto* manager = new HeldBackHttpManager(&server, 0, false);
    // The loop begins only once the stop was asked for: the order a busy machine may produce.
    manager->releaseWhen = [](const HeldBackHttpManager& m) { return m.stopRequested(); };
    ASSERT_TRUE(manager->startServer());
    ASSERT_GT(manager->getPort(), 0);
    auto stopped = std::make_shared<std::promise<void>>();
    auto done = stopped->get_future();
    std::thread stopper([manager, stopped] {
        manager->stopServer();
        stopped->set_value();
    });
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        stopper.detach();
        FAIL() << "the stop never returned";
    }
    stopper.join();
    EXPECT_EQ(manager->getPort(), 0);
    delete manager;
}

TEST(HttpManager, EveryRouteNeedsTheKeyAndUnknownPathsAre404) {
    AdminServer s("admin_key=k3y\n");
    ASSERT_GT(s.http, 0);
    for (const char* path : {"/die", "/reloadconfig", "/reloadbannedlist", "/reloadbotdetails", "/status", "/chat",
                             "/kickuser", "/sendadminchat"}) {
        EXPECT_EQ(get(s.http, path).status, 403) << path;
        EXPECT_EQ(get(s.http, std::string(path) + "?adminkey=k3Y").status, 403) << path;
        EXPECT_EQ(get(s.http, std::string(path) + "?adminkey=k3y0").status, 403) << path;
    }
    EXPECT_EQ(get(s.http, "/nothing?adminkey=k3y").status, 404);
    EXPECT_EQ(get(s.http, "/status/?adminkey=k3y").status, 404);
    EXPECT_EQ(get(s.http, "/assets/serverconfig_ludo_local.conf?adminkey=k3y").status, 404);

    const HttpReply chat = get(s.http, "/chat?adminkey=k3y", true);
    EXPECT_EQ(chat.status, 200);
    EXPECT_NE(chat.body.find("Content-Type: text/plain"), std::string::npos);
    EXPECT_NE(chat.body.find("Content-Length: 11"), std::string::npos);
    EXPECT_EQ(chat.body.substr(chat.body.size() - 11), "sample chat");

    const HttpReply status = get(s.http, "/status?adminkey=k3y");
    EXPECT_EQ(status.status, 200);
    EXPECT_NE(status.body.find("size of _SIDClientMap=0"), std::string::npos);

    // A value longer than the admin protocol's 1000-byte buffers is refused, not cut.
    EXPECT_EQ(get(s.http, "/chat?adminkey=k3y&chatstr=" + std::string(1000, 'a')).status, 400);
    EXPECT_EQ(get(s.http, "/chat?adminkey=k3y&chatstr=" + std::string(999, 'a')).status, 200);
}

TEST(HttpManager, WithoutAConfiguredKeyEverythingIsRefused) {
    AdminServer s("");
    ASSERT_GT(s.http, 0);
    EXPECT_EQ(get(s.http, "/status").status, 403);
    EXPECT_EQ(get(s.http, "/status?adminkey=").status, 403);
}

TEST(HttpManager, KickAndAdminChat) {
    AdminServer s("admin_key=k3y\nadmin_kick_enabled=true\nadmin_kick_secret=shared\n");
    RawClient a, b;
    const int64_t sa = join(a, s.port, 1, "A");
    const int64_t sb = join(b, s.port, 2, "B");
    ASSERT_GT(sb, 0);

    const HttpReply sent = get(s.http, "/sendadminchat?adminkey=k3y&chatstr=hello%20there&tosid=" + std::to_string(sa));
    EXPECT_EQ(sent.body, "success");
    auto chat = a.readType(RfbMsg::kChat);
    ASSERT_TRUE(chat);
    const auto* table = flatbuffers::GetRoot<FBSChatMessage>(chat->payload.data());
    EXPECT_EQ(table->text()->str(), "hello there");
    EXPECT_EQ(table->sender_sid(), sa);
    EXPECT_EQ(table->target_sid(), sa);
    EXPECT_EQ(get(s.http, "/sendadminchat?adminkey=k3y&chatstr=x&tosid=99999").body, "failed");
    EXPECT_EQ(get(s.http, "/sendadminchat?adminkey=k3y&chatstr=x").body, "failed");
    EXPECT_EQ(get(s.http, "/sendadminchat?adminkey=k3y").body, "failed");

    int64_t check = 0;
    ASSERT_TRUE(HttpManager::kickCheckValue("shared", static_cast<long>(sb), &check));
    EXPECT_EQ(get(s.http, "/kickuser?adminkey=k3y&sid=" + std::to_string(sb) + "&hashkey=" + std::to_string(check + 1))
                      .body,
              "hash key failed");
    EXPECT_FALSE(b.waitClosed(200));
    EXPECT_EQ(get(s.http, "/kickuser?adminkey=k3y").body, "failed");
    int64_t nobody = 0;
    HttpManager::kickCheckValue("shared", 99999, &nobody);
    EXPECT_EQ(get(s.http, "/kickuser?adminkey=k3y&sid=99999&hashkey=" + std::to_string(nobody)).body, "failed")
            << "a kick that found nobody is not done";
    EXPECT_EQ(
            get(s.http, "/kickuser?adminkey=k3y&sid=" + std::to_string(sb) + "&hashkey=" + std::to_string(check)).body,
            "done");
    EXPECT_TRUE(b.waitClosed());
    EXPECT_FALSE(a.waitClosed(100));
}

TEST(HttpManager, KickWithAdminKicksOffIsNotDone) {
    AdminServer s("admin_key=k3y\nadmin_kick_secret=shared\n");
    RawClient a;
    const int64_t sa = join(a, s.port, 1, "A");
    int64_t check = 0;
    ASSERT_TRUE(HttpManager::kickCheckValue("shared", static_cast<long>(sa), &check));
    EXPECT_EQ(
            get(s.http, "/kickuser?adminkey=k3y&sid=" + std::to_string(sa) + "&hashkey=" + std::to_string(check)).body,
            "failed");
    EXPECT_FALSE(a.waitClosed(200));
    EXPECT_FALSE(HttpManager::kickCheckValue("", 5, &check)) << "no secret, no check value";
}

TEST(HttpManager, ReloadsAnswerDoneOnlyWhenTheyTook) {
    TempDir dir;
    AdminServer s("admin_key=k3y\nturn_timeout_millis=4000\n");

    EXPECT_EQ(get(s.http, "/reloadconfig?adminkey=k3y").body, "done");
    EXPECT_EQ(get(s.http, "/reloadbotdetails?adminkey=k3y").body, "done");

    // Break the text the configuration was built from: the reload fails, says so, and the running
    // values, the server lock and the process all survive.
    // (Everything the admin thread touches is read and written here under the server lock, as the
    // admin thread does.)
    s.server.locked([&] { return s.cfg.text[s.cfg.text.find("main_loop_fps=")] = 'x'; });
    EXPECT_EQ(get(s.http, "/reloadconfig?adminkey=k3y").body, "failed");
    EXPECT_EQ(get(s.http, "/reloadbotdetails?adminkey=k3y").body, "failed");
    EXPECT_EQ(s.server.locked([&] { return s.cfg.config->main_loop_fps; }), 50);
    EXPECT_EQ(s.server.locked([&] { return s.cfg.config->turn_timeout_millis; }), 4000);
    EXPECT_EQ(get(s.http, "/status?adminkey=k3y").status, 200);
    RawClient a;
    EXPECT_GT(join(a, s.port, 1, "A"), 0) << "the loop still runs";

    auto* bans = BannedUserDetails::getIns();
    EXPECT_EQ(get(s.http, "/reloadbannedlist?adminkey=k3y").body, "failed") << "no ban list file named yet";
    const std::string path = dir.write("banned.json", R"({"permanentBannedUserIds":[3]})");
    ASSERT_TRUE(s.server.locked([&] { return bans->readDetailsFromFile(path); }));
    dir.write("banned.json", R"({"permanentBannedUserIds":[4]})");
    EXPECT_EQ(get(s.http, "/reloadbannedlist?adminkey=k3y").body, "done");
    EXPECT_TRUE(s.server.locked([&] { return bans->isPermanentlyBanned(4); }));
    dir.write("banned.json", "broken");
    EXPECT_EQ(get(s.http, "/reloadbannedlist?adminkey=k3y").body, "failed");
    EXPECT_TRUE(s.server.locked([&] { return bans->isPermanentlyBanned(4); }));
}

// A reload whose text holds a bad value is refused as a whole: the admin caller hears "failed", the
// log names the key and the value on one line, and the server keeps running on its values; once
// the value is put right, the same reload takes. (The configuration is read from the text in
// memory, so each row rewrites one value in place, keeping the text's length.)
TEST(HttpManager, ReloadRefusesABadValueAndKeepsTheRunningConfiguration) {
    const struct {
        const char* good;
        const char* bad;
        const char* logged;
    } cases[] = {
            {"encryption_enabled=true", "encryption_enabled=TRUE",
             "configuration key encryption_enabled=\"TRUE\": must be true or false"},
            {"encryption_enabled=true", "encryption_enabled=1\n  ",
             "configuration key encryption_enabled=\"1\": must be true or false"},
            {"ping_enabled=0", "ping_enabled=t", "configuration key ping_enabled=\"t\": must be an integer"},
            {"max_players_in_room=4", "max_players_in_room=0", "configuration key max_players_in_room=\"0\""},
            {"game_id=LUDO", "game_id=FOOO", "configuration key game_id=\"FOOO\""},
            {"turn_timeout_millis=4000", "turn_timeout_millis=-400", "configuration key turn_timeout_millis=\"-400\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bad);
        ASSERT_EQ(std::string(c.good).size(), std::string(c.bad).size());
        LogCapture capture;
        AdminServer s(
                "admin_key=k3y\nserver_log_level=1\ngame_id=LUDO\nencryption_enabled=true\n"
                "turn_timeout_millis=4000\nbot_batch_size=7\n");
        const auto at = s.cfg.text.find(c.good);
        ASSERT_NE(at, std::string::npos);
        // A valid change beside the bad one, so that a reload taken in part would show.
        const auto batch = s.cfg.text.find("bot_batch_size=7");
        s.server.locked([&] {
            s.cfg.text.replace(at, std::strlen(c.bad), c.bad);
            s.cfg.text[batch + std::strlen("bot_batch_size=")] = '9';
            return 0;
        });
        EXPECT_EQ(get(s.http, "/reloadconfig?adminkey=k3y").body, "failed");
        EXPECT_EQ(get(s.http, "/reloadbotdetails?adminkey=k3y").body, "failed");
        const ServerConfig running = s.server.locked([&] { return *s.cfg.config; });
        EXPECT_TRUE(running.encryption_enabled);
        EXPECT_FALSE(running.ping_enabled);
        EXPECT_EQ(running.max_players_in_room, 4);
        EXPECT_EQ(running.game_id, EGameId::LUDO);
        EXPECT_EQ(running.turn_timeout_millis, 4000);
        EXPECT_EQ(running.bot_batch_size, 7) << "nothing of the refused text was taken";
        int named = 0;
        for (const auto& line : capture.lines()) {
            if (line.text.find("reload of the configuration failed") == std::string::npos) continue;
            ++named;
            EXPECT_NE(line.text.find(c.logged), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
        }
        EXPECT_EQ(named, 1) << capture.all();
        RawClient a;
        EXPECT_GT(join(a, s.port, 1, "A"), 0) << "the server still serves, with encryption as it ran";

        s.server.locked([&] {
            s.cfg.text.replace(at, std::strlen(c.good), c.good);
            return 0;
        });
        EXPECT_EQ(get(s.http, "/reloadconfig?adminkey=k3y").body, "done");
        EXPECT_EQ(s.server.locked([&] { return s.cfg.config->bot_batch_size; }), 9);
    }
}

TEST(HttpManager, DieEndsTheProcessWithStatusOne) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
            {
                AdminServer s("admin_key=k3y\n");
                // An in-process client: the process ends while it waits for the reply.
                httplib::Client client("127.0.0.1", s.http);
                client.set_read_timeout(20, 0);
                client.Get("/die?adminkey=k3y");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), "");
}

TEST(HttpManager, ConstantTimeCompare) {
    EXPECT_TRUE(HttpManager::constantTimeEquals("abc", "abc"));
    EXPECT_TRUE(HttpManager::constantTimeEquals("", ""));
    EXPECT_FALSE(HttpManager::constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(HttpManager::constantTimeEquals("abc", std::string("abc\0", 4)));
    EXPECT_FALSE(HttpManager::constantTimeEquals("abc", "ab"));
    EXPECT_FALSE(HttpManager::constantTimeEquals("", "a"));
}
