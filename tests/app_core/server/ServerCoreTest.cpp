#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/ServerConnection.h"
#include "app_core/server/BannedUserDetails.h"
#include "app_core/server/ServerClientInfoManager.h"
#include "app_core/server/ServerConfig.h"
#include "app_core/server/TestGameLayer.h"

using namespace servertest;

namespace {

// A test server on a free loopback port. Session ids come from one process-wide counter, started
// afresh for each server here so that every test sees the ids a fresh process would.
struct FreshSessionIds {
    FreshSessionIds() { ClientInfo::resetClientIdsForTests(); }
};

struct Server {
    FreshSessionIds ids;  // before the server is made
    ConfigHolder cfg;
    TestGameServer server;
    int port = 0;
    explicit Server(const std::string& extra = "") : cfg(extra), server(cfg.config.get()) {
        port = server.startServer();
    }
};

// Connects, identifies and returns the echoed session id (-1 when none came).
int64_t join(RawClient& c, int port, int64_t userId, const std::string& name, int64_t money = 1000,
             bool reconnecting = false) {
    if (!c.connect(port)) return -1;
    c.sendIdentity(userId, money, name, reconnecting);
    auto echo = c.readType(RfbMsg::kClientIdentity);
    return echo ? c.identitySid(*echo) : -1;
}

}  // namespace

// The registry's look-ups by session id and by user id follow every change of its records.
TEST(ServerCore, RegistryFindsRecordsBySessionAndUserThroughEachChange) {
    ServerClientInfoManager registry;
    const auto record = [](int64_t sid, int64_t userId) {
        auto made = std::make_shared<ClientInfo>(sid);
        made->userId = userId;
        return made;
    };
    const auto sidsOf = [&](int64_t userId) {
        std::vector<int64_t> sids;
        for (const auto& r : registry.getClientsOfUserId(userId)) sids.push_back(r->sid);
        return sids;
    };
    registry.addNewClient(record(7, 0));
    registry.addNewClient(record(3, 0));
    registry.addNewClient(record(5, 42));
    EXPECT_EQ(sidsOf(0), (std::vector<int64_t>{3, 7})) << "ascending session id";
    EXPECT_EQ(registry.getClientOfUserId(0), nullptr) << "no player has user id 0";

    registry.getClientOfId(7)->userId = 42;  // named itself
    registry.userIdChanged(7);
    EXPECT_EQ(sidsOf(42), (std::vector<int64_t>{5, 7}));
    EXPECT_EQ(sidsOf(0), (std::vector<int64_t>{3}));
    EXPECT_EQ(registry.getClientOfUserId(42)->sid, 5);

    registry.addNewClient(record(5, 9));  // a record replaced under its session id
    EXPECT_EQ(sidsOf(42), (std::vector<int64_t>{7}));
    EXPECT_EQ(registry.getClientOfId(5)->userId, 9);
    EXPECT_EQ(registry.findClient(5), registry.getClientOfId(5).get()) << "the replacing record, not the old one";

    registry.removeClientInfo(7);
    registry.removeClientInfo(7);  // gone already: nothing happens
    EXPECT_EQ(registry.getClientOfId(7), nullptr);
    EXPECT_EQ(registry.findClient(7), nullptr);
    EXPECT_TRUE(sidsOf(42).empty());
    EXPECT_EQ(registry.size(), 2u);

    registry.clear();
    EXPECT_EQ(registry.getClientOfId(3), nullptr);
    EXPECT_TRUE(sidsOf(9).empty());
}

TEST(ServerCore, FirstConnectionGetsSessionIdTwoAndItsIdentityEchoed) {
    Server s;
    ASSERT_GT(s.port, 0);

    RawClient a;
    ASSERT_TRUE(a.connect(s.port));
    ASSERT_TRUE(eventually([&] { return s.server.locked([&] { return s.server.getClientManager()->size(); }) == 1; }));
    ASSERT_TRUE(a.sendIdentity(42, 5000, "Asha"));
    auto echo = a.readType(RfbMsg::kClientIdentity);
    ASSERT_TRUE(echo);
    const auto* info = flatbuffers::GetRoot<FBSClientInfo>(echo->payload.data());
    EXPECT_EQ(info->sid(), 2);
    EXPECT_EQ(info->user_id(), 42);
    EXPECT_EQ(info->money(), 5000);
    ASSERT_TRUE(info->name());
    EXPECT_EQ(info->name()->str(), "Asha");
    EXPECT_EQ(info->app_version(), 400);

    RawClient b;
    EXPECT_EQ(join(b, s.port, 43, "Bo"), info->sid() + 1);
}

TEST(ServerCore, RefusedIdentitiesAreClosedWithoutEcho) {
    Server s("ban_by_user_id_enabled=true\nban_by_ip_address=true\n");
    auto* bans = BannedUserDetails::getIns();
    // The lists change under the server lock, as the admin reload changes them.
    ASSERT_TRUE(s.server.locked(
            [&] { return bans->readDetailsFromData(R"({"permanentBannedUserIds":[66],"hackersIsolated":[77]})"); }));

    RawClient broke;
    ASSERT_TRUE(broke.connect(s.port));
    broke.sendIdentity(5, 0, "Broke");
    EXPECT_TRUE(broke.waitClosed());
    EXPECT_FALSE(broke.readType(RfbMsg::kClientIdentity, 100));

    RawClient banned;
    ASSERT_TRUE(banned.connect(s.port));
    banned.sendIdentity(66, 100, "Banned");
    EXPECT_TRUE(banned.waitClosed());

    RawClient hacker;
    const int64_t sid = join(hacker, s.port, 77, "Hacker");
    ASSERT_GT(sid, 0) << "an isolated hacker is admitted";
    EXPECT_TRUE(s.server.locked([&] { return s.server.getClientManager()->getClientOfId(sid)->isolated; }));
    EXPECT_TRUE(eventually([&] { return s.server.locked([&] { return s.server.getClientManager()->size(); }) == 1; }))
            << "the refused records are removed";

    s.server.locked([&] { return bans->readDetailsFromData(R"({"bannedIPAddresses":["127.0.0.1"]})"); });
    RawClient local;
    ASSERT_TRUE(local.connect(s.port));
    local.sendIdentity(9, 100, "Local");
    EXPECT_TRUE(local.waitClosed());
    s.server.locked([&] { return bans->readDetailsFromData("{}"); });
}

TEST(ServerCore, ChatIsRelayedToTheRoomFloodLimitedAndSenderChecked) {
    Utils::ScopedTestClock clock;
    Server s;
    RawClient a, b;
    const int64_t sa = join(a, s.port, 1, "A");
    const int64_t sb = join(b, s.port, 2, "B");
    ASSERT_GT(sa, 0);
    ASSERT_GT(sb, 0);

    // Naming another sender: dropped, and it does not use up the flood window.
    a.sendChat(sb, "forged");
    a.sendChat(sa, "hello");
    for (RawClient* c : {&a, &b}) {
        auto f = c->readType(RfbMsg::kChat);
        ASSERT_TRUE(f);
        const auto* chat = flatbuffers::GetRoot<FBSChatMessage>(f->payload.data());
        EXPECT_EQ(chat->sender_sid(), sa);
        EXPECT_EQ(chat->text()->str(), "hello");
    }
    // A second line in the same window is dropped; after the window it passes again.
    a.sendChat(sa, "again");
    EXPECT_FALSE(b.readType(RfbMsg::kChat, 300));
    clock.advance(60 * 1000);
    a.sendChat(sa, "later");
    auto later = b.readType(RfbMsg::kChat);
    ASSERT_TRUE(later);
    EXPECT_EQ(flatbuffers::GetRoot<FBSChatMessage>(later->payload.data())->text()->str(), "later");

    const auto chats = s.server.locked([&] { return s.server.rooms->room.chats; });
    ASSERT_EQ(chats.size(), 2u);
    EXPECT_EQ(chats[0], std::make_pair(static_cast<long>(sa), std::string("hello")));
}

TEST(ServerCore, SocialMessagesFollowTheirRules) {
    Utils::ScopedTestClock clock;
    Server s;
    RawClient a, b;
    const int64_t sa = join(a, s.port, 1, "A");
    const int64_t sb = join(b, s.port, 2, "B");
    ASSERT_GT(sb, 0);

    const auto like = [&](int64_t sender, int count) {
        flatbuffers::FlatBufferBuilder fbb(1024);
        std::vector<int64_t> liked(static_cast<size_t>(count), sb);
        fbb.Finish(CreateFBSLikeGameMessage(fbb, sender, fbb.CreateVector(liked)));
        a.send(RfbMsg::kLikeGame, fbb);
    };
    like(sa, 10);  // too many players: dropped
    like(sa, 9);
    EXPECT_TRUE(b.readType(RfbMsg::kLikeGame));
    EXPECT_TRUE(a.readType(RfbMsg::kLikeGame)) << "relayed to the sender too";

    const auto emoji = [&](int64_t sender, int64_t id) {
        flatbuffers::FlatBufferBuilder fbb(1024);
        fbb.Finish(CreateFBSChatEmojiMessage(fbb, sender, id));
        a.send(RfbMsg::kChatEmoji, fbb);
    };
    emoji(sa, -1);
    ASSERT_TRUE(eventually([&] { return s.server.handled(RfbMsg::kChatEmoji) == 1; }));
    clock.advance(60 * 1000);  // the dropped emoji still used up the chat window
    emoji(sa, 0);
    EXPECT_TRUE(b.readType(RfbMsg::kChatEmoji));

    // Reports carry the reporter in field 0: one in someone else's name is dropped.
    const auto report = [&](int64_t reporter, int64_t reported) {
        flatbuffers::FlatBufferBuilder fbb(1024);
        fbb.Finish(CreateFBSReportAbuseMsg(fbb, reporter, reported, 0, 0));
        a.send(RfbMsg::kReportAbuse, fbb);
    };
    report(sb, sa);
    EXPECT_FALSE(b.readType(RfbMsg::kReportAbuse, 300));
    report(sa, sb);
    EXPECT_TRUE(b.readType(RfbMsg::kReportAbuse));

    // Gifts have no flood limit.
    for (int i = 0; i < 3; ++i) {
        flatbuffers::FlatBufferBuilder fbb(1024);
        fbb.Finish(CreateFBSInGameGiftMessage(fbb, sa, sb, 7));
        a.send(RfbMsg::kInGameGift, fbb);
    }
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(b.readType(RfbMsg::kInGameGift)) << i;

    // A friend request goes to the addressed player of the room only.
    const auto friendRequest = [&](int64_t to) {
        flatbuffers::FlatBufferBuilder fbb(1024);
        fbb.Finish(CreateFBSFriendRequestNotification(fbb, sa, to));
        a.send(RfbMsg::kFriendRequest, fbb);
    };
    friendRequest(9999);
    friendRequest(sb);
    EXPECT_TRUE(b.readType(RfbMsg::kFriendRequest));
    EXPECT_FALSE(a.readType(RfbMsg::kFriendRequest, 200));
}

TEST(ServerCore, AtMostFiveMessagesPerClientPerTick) {
    Server s("main_loop_fps=20\n");
    RawClient a;
    ASSERT_GT(join(a, s.port, 1, "A"), 0);
    // The identity counts against the limit of the tick it came in: the pings begin a tick of their own.
    ASSERT_TRUE(waitTicks(s.server, 1));
    {
        // Hold the loop between ticks until all twelve frames are queued on the server side.
        std::lock_guard<std::mutex> lock(s.server.getServerLock());
        s.server.seen.clear();
        for (int i = 0; i < 12; ++i) a.send(RfbMsg::kPing, nullptr, 0);
        auto record = s.server.getClientManager()->getClients().begin()->second;
        ASSERT_TRUE(eventually([&] { return record->socket->getReadQueue().getLength() == 12 * 4; }));
    }
    ASSERT_TRUE(eventually([&] { return s.server.locked([&] { return s.server.seen.size(); }) == 12u; }));
    std::map<int, int> perTick;
    for (const auto& [tick, type] : s.server.locked([&] { return s.server.seen; })) ++perTick[tick];
    std::vector<int> counts;
    for (const auto& [tick, n] : perTick) counts.push_back(n);
    EXPECT_EQ(counts, (std::vector<int>{5, 5, 2}));
}

TEST(ServerCore, PingTimeOutClosesAndUnhandledTypeCloses) {
    Utils::ScopedTestClock clock;
    Server s("ping_enabled=1\nping_timeout=1000\n");
    RawClient quiet, chatty;
    const int64_t quietSid = join(quiet, s.port, 1, "Q");
    const int64_t chattySid = join(chatty, s.port, 2, "C");
    ASSERT_GT(quietSid, 0);
    ASSERT_GT(chattySid, 0);
    const auto connected = [&](int64_t sid) {
        return s.server.locked([&] {
            auto record = s.server.getClientManager()->getClientOfId(sid);
            return record && record->socket && record->socket->isConnected();
        });
    };

    // Exactly the time-out is still fine; one millisecond more closes.
    clock.advance(1000);
    ASSERT_TRUE(waitTicks(s.server));
    EXPECT_TRUE(connected(quietSid));
    chatty.send(RfbMsg::kPing, nullptr, 0);
    ASSERT_TRUE(eventually([&] { return s.server.handled(RfbMsg::kPing) == 1; }));
    clock.advance(1);
    EXPECT_TRUE(quiet.waitClosed());
    ASSERT_TRUE(waitTicks(s.server));
    EXPECT_TRUE(connected(chattySid)) << "its ping moved its clock";

    // A type that passes validation but that no layer handles closes the client.
    chatty.send(RfbMsg::kReserved14, nullptr, 0);
    EXPECT_TRUE(chatty.waitClosed());
}

TEST(ServerCore, ReconnectWithinTheWindowTakesTheSeatBack) {
    Utils::ScopedTestClock clock;
    Server s("socket_reconnect_timeout_secs=15\n");
    RawClient first;
    const int64_t seat = join(first, s.port, 500, "Rae");
    ASSERT_GT(seat, 0);
    first.socket->markToClose(false);  // the connection drops without a close notice
    ASSERT_TRUE(eventually([&] {
        return s.server.locked(
                [&] { return !s.server.getClientManager()->getClientOfId(seat)->socket->isConnected(); });
    }));

    RawClient again;
    EXPECT_EQ(join(again, s.port, 500, "Rae", 1000, true), seat) << "the old session id comes back";
    EXPECT_TRUE(s.server.locked([&] { return s.server.rooms->room.gameStateBroadcasts; }) >= 1);
    EXPECT_TRUE(eventually([&] { return s.server.locked([&] { return s.server.getClientManager()->size(); }) == 1; }))
            << "the new record is dropped";

    // The returning connection speaks for the old seat.
    again.sendChat(seat, "back");
    EXPECT_TRUE(again.readType(RfbMsg::kChat));

    // Another connection naming the same player, reconnecting or not, neither ends nor replaces the
    // connected one: it is refused.
    for (bool reconnecting : {false, true}) {
        RawClient third;
        EXPECT_EQ(join(third, s.port, 500, "Rae", 1000, reconnecting), -1) << reconnecting;
        EXPECT_TRUE(third.waitClosed());
    }
    clock.advance(2000);  // past the chat flood window
    again.sendChat(seat, "still");
    EXPECT_TRUE(again.readType(RfbMsg::kChat)) << "the connected player plays on";

    // A held seat whose window runs out is removed.
    again.socket->markToClose(false);
    ASSERT_TRUE(eventually([&] {
        return s.server.locked([&] {
            auto c = s.server.getClientManager()->getClientOfId(seat);
            return c && !c->socket->isConnected();
        });
    }));
    clock.advance(15 * 1000);
    EXPECT_TRUE(eventually([&] { return s.server.locked([&] { return s.server.getClientManager()->size(); }) == 0; }));
}

TEST(ServerCore, CloseNoticeEndsTheSeatAndAdminKickCloses) {
    Server s("admin_kick_enabled=true\n");
    RawClient leaving, kicked;
    const int64_t sl = join(leaving, s.port, 1, "L");
    const int64_t sk = join(kicked, s.port, 2, "K");
    ASSERT_GT(sk, 0);

    flatbuffers::FlatBufferBuilder fbb(1024);
    fbb.Finish(CreateFBSConnectionCloseMessage(fbb, 1));
    leaving.send(RfbMsg::kConnectionClose, fbb);
    EXPECT_TRUE(leaving.waitClosed());
    EXPECT_TRUE(eventually(
            [&] { return s.server.locked([&] { return !s.server.getClientManager()->getClientOfId(sl); }); }));

    EXPECT_FALSE(s.server.kickUserWithSID(9999));
    EXPECT_TRUE(s.server.kickUserWithSID(sk));
    EXPECT_TRUE(kicked.waitClosed());
}

TEST(ServerCore, KickIsRefusedWhileAdminKicksAreOff) {
    Server s;
    RawClient a;
    const int64_t sa = join(a, s.port, 1, "A");
    EXPECT_FALSE(s.server.kickUserWithSID(sa));
    EXPECT_FALSE(a.waitClosed(200));
}

TEST(ServerCore, MonitorRestartsAStoppedServer) {
    Server s;
    s.server.startMonitorThread();
    s.server.stopServer();
    EXPECT_FALSE(s.server.isRunning());
    ASSERT_TRUE(eventually([&] { return s.server.isRunning(); }, 3000));
    RawClient c;
    EXPECT_GT(join(c, s.server.getPort(), 1, "C"), 0);
}

TEST(ServerCore, SendingToUnknownSessionsSendsNothing) {
    Server s;
    EXPECT_EQ(s.server.locked([&] { return s.server.sendToClientId(12345, "x", 1); }), 0);
    EXPECT_FALSE(s.server.sendChatToSID("hi", 12345, 12345));

    RawClient a;
    const int64_t sa = join(a, s.port, 31, "A");
    s.server.locked([&] {
        s.server.sendRoomRankToClient(sa, -1, -1, 10);
        return 0;
    });
    auto rank = a.readType(RfbMsg::kRoomRanking);
    ASSERT_TRUE(rank);
    const auto* table = flatbuffers::GetRoot<FBSRoomRanking>(rank->payload.data());
    EXPECT_EQ(table->sid(), sa);
    EXPECT_EQ(table->user_id(), 31);
    EXPECT_EQ(table->rank(), -1);
    EXPECT_EQ(table->points(), 10);
    EXPECT_FALSE(flatbuffers::GetRoot<flatbuffers::Table>(rank->payload.data())->CheckField(FBSRoomRanking::VT_RANK))
            << "a default value is not written";
}

TEST(ServerCore, BusyPortFailsTheStartAndTheMonitorRetries) {
    auto holder = std::make_shared<EncryptedSocket>();
    ASSERT_TRUE(holder->Create());
    ASSERT_TRUE(holder->Bind(0, true));
    ASSERT_TRUE(holder->Listen());
    const int busy = holder->GetSockBindPort();

    ConfigHolder cfg("game_server_port=" + std::to_string(busy) + "\n");
    TestGameServer server(cfg.config.get());
    EXPECT_EQ(server.startServer(), 0);
    EXPECT_FALSE(server.isRunning());
    server.startMonitorThread();
    ::shutdown(holder->getDescriptor(), SHUT_RDWR);
    holder.reset();
    ASSERT_TRUE(eventually([&] { return server.isRunning(); }, 3000));
    EXPECT_EQ(server.getPort(), busy);
}

TEST(ServerCore, FailedHandshakeNeverReachesTheRegistryAndPingsGoToConnectedOnly) {
    Server s;
    auto raw = std::make_shared<EncryptedSocket>();
    ASSERT_TRUE(raw->Create());
    ASSERT_TRUE(raw->Connect("127.0.0.1", s.port));
    char banner[12];
    raw->readExact(banner, 12);
    raw->sendExact(const_cast<char*>("PRO 009.009\n"), 12);

    RawClient a, b;
    const int64_t sa = join(a, s.port, 1, "A");
    const int64_t sb = join(b, s.port, 2, "B");
    ASSERT_GT(sb, 0);
    b.socket->markToClose(false);
    ASSERT_TRUE(eventually([&] {
        return s.server.locked([&] { return !s.server.getClientManager()->getClientOfId(sb)->socket->isConnected(); });
    }));
    EXPECT_EQ(s.server.locked([&] { return s.server.getClientManager()->size(); }), 2u)
            << "the refused handshake is not registered; the dropped client waits in its window";

    s.server.locked([&] {
        s.server.PingAll();
        return 0;
    });
    a.skipPings = false;
    auto ping = a.read();
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->type, RfbMsg::kPing);
    EXPECT_TRUE(ping->payload.empty());
    EXPECT_NE(sa, sb);
}

namespace {
// How long the app may take to come back on a connection that went silent, counted from the last
// bytes the server had from it: it pings once a second, finds the connection dead once its bytes
// stay unacknowledged for the dead-link time, then keeps reconnecting for its reconnect window.
int64_t appComesBackWithinMs() {
    return 1000 + ServerConnection::Timing{}.deadLinkTimeoutMs + ConnectionSettings{}.reconnect_timeout_secs * 1000;
}
}  // namespace

// Who gets a seat back. The seat's own connection is either lost (dropped without a close notice:
// the server knows) or open and silent (the network went quiet: not read, never closed, and the
// server still counts it connected), and the reconnection comes within the app's window. A guest
// (no account: every guest has user id -1, and its name is on every board of the table) only where
// the server takes guests back, and only by the key its first connection drew; a player with an
// account by user id and name once the seat's connection is lost. While it is still open, only the
// seat's own key takes it over, for guests and account holders alike; without the key the seated
// player is untouched.
TEST(ServerCore, WhoTakesASeatBackWhenItsConnectionIsLostOrGoneSilent) {
    const std::string key = ClientInfo::drawReconnectKey();
    ASSERT_EQ(key.size(), ClientInfo::kMinReconnectKeyLength);
    const std::string otherKey = ClientInfo::drawReconnectKey();
    enum class Old { Lost, Silent };
    struct Case {
        const char* what;
        bool guestsTakenBack;
        int64_t userId;
        std::string firstKey;
        std::string returningKey;
        Old old;
        bool seatBack;
    };
    const Case cases[] = {
            {"a guest with its own key", true, -1, key, key, Old::Lost, true},
            {"a guest with another key (someone who knows the name)", true, -1, key, otherKey, Old::Lost, false},
            {"a guest with no key", true, -1, key, "", Old::Lost, false},
            {"a guest whose key is too short to prove anything", true, -1, "abc", "abc", Old::Lost, false},
            {"a guest where guests are not taken back (the default)", false, -1, key, key, Old::Lost, false},
            {"a player with an account, another key", false, 500, key, otherKey, Old::Lost, true},
            {"a guest with its own key, its old connection silent", true, -1, key, key, Old::Silent, true},
            {"a player with an account and its own key, its old connection silent", false, 500, key, key, Old::Silent,
             true},
            {"a guest with another key, its old connection silent", true, -1, key, otherKey, Old::Silent, false},
            {"a guest with no key, its old connection silent", true, -1, key, "", Old::Silent, false},
            {"a player with an account, another key, its old connection silent", false, 500, key, otherKey,
             Old::Silent, false},
            {"a player with an account, no key, its old connection silent", false, 500, key, "", Old::Silent, false},
            {"a player with an account whose key is too short, its old connection silent", false, 500, "abc", "abc",
             Old::Silent, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Utils::ScopedTestClock clock;
        // Pings on, as the packaged server has them: a silent connection is still within its time.
        Server s(std::string("socket_reconnect_timeout_secs=15\nping_enabled=1\nping_timeout=30000\n") +
                 (c.guestsTakenBack ? "guest_reconnect_enabled=true\n" : ""));
        RawClient first;
        ASSERT_TRUE(first.connect(s.port));
        ClientInfo info;
        info.userId = c.userId;
        info.money = 1000;
        info.name = "Guest4711";
        info.appVersion = 400;
        info.reconnectKey = c.firstKey;
        first.sendIdentity(info);
        auto echo = first.readType(RfbMsg::kClientIdentity);
        ASSERT_TRUE(echo);
        const int64_t seat = first.identitySid(*echo);
        const auto seatSocket = [&] {
            return s.server.locked([&] { return s.server.getClientManager()->getClientOfId(seat)->socket; });
        };
        const std::shared_ptr<EncryptedSocket> firstOnServer = seatSocket();
        if (c.old == Old::Lost) {
            first.socket->markToClose(false);  // dropped without a close notice
            ASSERT_TRUE(eventually([&] { return !seatSocket()->isConnected(); }));
        } else {
            // Nothing more from it (no ping, no close), until late in the app's window.
            clock.advance(appComesBackWithinMs() - 1000);
            ASSERT_TRUE(waitTicks(s.server, 2));
            ASSERT_TRUE(seatSocket()->isConnected()) << "the server still counts the silent connection connected";
        }
        // While the connection was lost the room timed the seat's turns out.
        s.server.locked([&] { s.server.getClientManager()->getClientOfId(seat)->timeOutCount = 2; });

        RawClient again;
        ASSERT_TRUE(again.connect(s.port));
        info.reconnecting = true;
        info.reconnectKey = c.returningKey;
        again.sendIdentity(info);
        if (c.seatBack) {
            auto back = again.readType(RfbMsg::kClientIdentity);
            ASSERT_TRUE(back);
            EXPECT_EQ(again.identitySid(*back), seat);
            EXPECT_EQ(s.server.locked([&] { return s.server.getClientManager()->getClientOfId(seat)->timeOutCount; }),
                      0)
                    << "the turns timed out while the connection was lost count towards the idle kick";
            EXPECT_FALSE(firstOnServer->isConnected()) << "the connection the seat left is closed";
            if (c.old == Old::Silent) {
                EXPECT_TRUE(first.waitClosed()) << "and its far end sees it end";
            }
            again.sendChat(seat, "back");
            EXPECT_TRUE(again.readType(RfbMsg::kChat)) << "the returning connection speaks for the seat";
        } else {
            EXPECT_TRUE(again.waitClosed());
            EXPECT_TRUE(s.server.locked([&] {
                auto held = s.server.getClientManager()->getClientOfId(seat);
                return held && held->reconnectAllowed && held->socket == firstOnServer;
            })) << "the seat is still held for its own player, on its own connection";
            if (c.old == Old::Silent) {
                EXPECT_TRUE(firstOnServer->isConnected()) << "the seated player's connection is not ended";
                EXPECT_FALSE(first.waitClosed(200));
                EXPECT_EQ(s.server.locked([&] { return s.server.getClientManager()->getClientOfId(seat)->timeOutCount; }),
                          2)
                        << "nothing about the seated player changed";
            }
        }
    }
}

// The packaged server keeps a silent connection's seat, connected until its ping time-out and then
// held for a reconnect, for longer than the packaged app takes to find the connection dead and keep
// reconnecting: a loss the app comes back from always finds the seat.
TEST(ServerCore, ThePackagedServerHoldsASilentSeatForTheWholeOfTheAppsWindow) {
    const auto read = [](const std::string& name) {
        unsigned long length = 0;
        unsigned char* data = Utils::getFileData(std::string(LUDO_SOURCE_ASSETS_DIR) + "/" + name, "r", &length);
        std::string text = data ? std::string(reinterpret_cast<char*>(data), length) : std::string();
        std::free(data);
        return text;
    };
    std::string serverText = read("serverconfig_ludo_local.conf");
    ASSERT_FALSE(serverText.empty());
    ServerConfig server(reinterpret_cast<unsigned char*>(serverText.data()),
                        static_cast<unsigned long>(serverText.size()));
    const std::string appText = read("appconfig.base.ini");
    const auto at = appText.find("\nreconnect_timeout_secs=");
    ASSERT_NE(at, std::string::npos);
    const int64_t appWindowSecs = std::stoll(appText.substr(at + std::string("\nreconnect_timeout_secs=").size()));
    EXPECT_EQ(appWindowSecs, ConnectionSettings{}.reconnect_timeout_secs) << "the app's default is its packaged value";

    ASSERT_TRUE(server.ping_enabled);
    const int64_t seatKeptMs = server.ping_timeout + int64_t{server.socket_reconnect_timeout_secs} * 1000;
    EXPECT_GT(seatKeptMs, appComesBackWithinMs()) << "the server gives the seat up before the app stops coming back";
    EXPECT_GT(server.ping_timeout, ServerConnection::Timing{}.deadLinkTimeoutMs + 1000)
            << "the app finds a silent connection dead first, and comes back to a seat still its own";
}

TEST(ServerCore, AFailedReconnectionClosesOnlyTheNewConnection) {
    Utils::ScopedTestClock clock;
    Server s;
    // User id 0 never finds its seat.
    RawClient guest;
    ASSERT_TRUE(guest.connect(s.port));
    guest.sendIdentity(0, 100, "Guest", true);
    EXPECT_TRUE(guest.waitClosed());

    // Two older records of one player: the attempt fails, and only its own connection closes.
    RawClient one, two;
    ASSERT_GT(join(one, s.port, 9, "Dup"), 0);
    {
        // Two live records of the same player can only arise from a race; make one by hand.
        ASSERT_TRUE(two.connect(s.port));
        ASSERT_TRUE(
                eventually([&] { return s.server.locked([&] { return s.server.getClientManager()->size(); }) == 2u; }));
        s.server.locked([&] {
            auto record = s.server.getClientManager()->getClients().rbegin()->second;
            record->userId = 9;
            record->name = "Dup";
            s.server.getClientManager()->userIdChanged(record->sid);
            return 0;
        });
    }
    RawClient three;
    ASSERT_TRUE(three.connect(s.port));
    three.sendIdentity(9, 100, "Dup", true);
    EXPECT_TRUE(three.waitClosed());
    EXPECT_FALSE(one.waitClosed(200));
    EXPECT_FALSE(two.waitClosed(200));
}

TEST(ServerCore, AConnectionNamesItsPlayerOnce) {
    Server s;
    RawClient a, b;
    const int64_t sa = join(a, s.port, 21, "Ana");
    const int64_t sb = join(b, s.port, 22, "Ben");
    ASSERT_GT(sb, 0);
    // A second message 12 on b's connection naming a: ignored, whatever its flag.
    b.sendIdentity(21, 100, "Ana", false);
    b.sendIdentity(21, 100, "Ana", true);
    b.sendChat(sb, "still Ben");
    auto chat = a.readType(RfbMsg::kChat);
    ASSERT_TRUE(chat) << "b still speaks as itself";
    EXPECT_EQ(flatbuffers::GetRoot<FBSChatMessage>(chat->payload.data())->sender_sid(), sb);
    EXPECT_FALSE(a.waitClosed(100));
    EXPECT_FALSE(b.readType(RfbMsg::kClientIdentity, 100)) << "no second echo";
    s.server.locked([&] {
        EXPECT_EQ(s.server.getClientManager()->getClientOfId(sb)->userId, 22);
        EXPECT_EQ(s.server.getClientManager()->getClientOfId(sa)->userId, 21);
        return 0;
    });
}

TEST(ServerCore, EmbeddedServerListensOnLoopbackOnly) {
    ConfigHolder cfg("enable_http_server=1\nadmin_key=k\n");
    TestGameServer server(cfg.config.get());
    const int port = server.startServer();
    ASSERT_GT(port, 0);
    const int http = server.getHttpPort();
    ASSERT_GT(http, 0);
    // /proc/net/tcp lists each listening socket's local address (hex, host byte order of the kernel).
    std::ifstream tcp("/proc/net/tcp");
    std::string line;
    int found = 0;
    while (std::getline(tcp, line)) {
        char local[64] = {0};
        unsigned state = 0;
        if (std::sscanf(line.c_str(), " %*d: %63s %*s %x", local, &state) != 2 || state != 0x0A) continue;
        const std::string text(local);
        const auto colon = text.find(':');
        const int p = std::stoi(text.substr(colon + 1), nullptr, 16);
        if (p == port || p == http) {
            EXPECT_EQ(text.substr(0, colon), "0100007F") << "port " << p;
            ++found;
        }
    }
    EXPECT_EQ(found, 2);
}

TEST(ServerCore, PingTimeOutHoldsTheSeatOnlyForAppsThatCanReconnect) {
    Utils::ScopedTestClock clock;
    Server s("ping_enabled=1\nping_timeout=1000\nmin_app_version_to_reconnect=258\n");
    RawClient oldApp, newApp;
    ASSERT_TRUE(oldApp.connect(s.port));
    oldApp.sendIdentity(1, 100, "Old", false, 100);
    ASSERT_TRUE(oldApp.readType(RfbMsg::kClientIdentity));
    ASSERT_TRUE(newApp.connect(s.port));
    newApp.sendIdentity(2, 100, "New", false, 400);
    ASSERT_TRUE(newApp.readType(RfbMsg::kClientIdentity));

    clock.advance(1001);
    EXPECT_TRUE(oldApp.waitClosed());
    EXPECT_TRUE(newApp.waitClosed());
    // The old app is removed at once; the new one keeps its place for its reconnect window.
    ASSERT_TRUE(eventually([&] { return s.server.locked([&] { return s.server.getClientManager()->size(); }) == 1u; }));
    EXPECT_EQ(s.server.locked([&] { return s.server.getClientManager()->getClients().begin()->second->userId; }), 2);
}

namespace {
// Counts the server's stops.
struct StopCounter : IGameServerEventListener {
    std::atomic<int> stops{0};
    void onGameServerStopped() override { ++stops; }
};
}  // namespace

TEST(ServerCore, AcceptFailureStopsOnceAndTheMonitorBringsTheServerBack) {
    StopCounter listener;
    Server s;
    s.server.setEventListner(&listener);
    RawClient a;
    const int64_t sa = join(a, s.port, 1, "A");
    ASSERT_GT(sa, 0);
    const int ticksBefore = s.server.ticks.load();
    s.server.startMonitorThread();

    ::shutdown(s.server.listeningDescriptor(), SHUT_RDWR);
    ASSERT_TRUE(eventually([&] { return listener.stops.load() == 1; }));
    ASSERT_TRUE(eventually([&] { return s.server.isRunning(); }, 3000));
    EXPECT_EQ(listener.stops.load(), 1);

    // The connected player plays on with the same loop.
    a.sendChat(sa, "still here");
    EXPECT_TRUE(a.readType(RfbMsg::kChat));
    EXPECT_GT(s.server.ticks.load(), ticksBefore);
    RawClient b;
    EXPECT_GT(join(b, s.server.getPort(), 2, "B"), 0);
}

namespace {
// Lowers this process's descriptor limit to the descriptors it holds, so that no new one can be made,
// and puts it back when it goes.
class NoNewDescriptors {
public:
    NoNewDescriptors() {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        const int lowestFree = ::dup(0);
        ::close(lowestFree);
        rlimit lowered = m_saved;
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree) + 1;
        m_applied = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
        // Descriptors other threads let go of meanwhile are taken too.
        for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
             fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) {
            m_held.push_back(fd);
        }
    }
    ~NoNewDescriptors() {
        for (const int fd : m_held) ::close(fd);
        setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    bool applied() const { return m_applied && !m_held.empty(); }

private:
    rlimit m_saved{};
    bool m_applied = false;
    std::vector<int> m_held;
};

// True when the peer ends the connection within the time (a close or a reset).
bool endedByPeer(int fd, int millis) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, millis) != 1) return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}
}  // namespace

// Out of descriptors, the server cannot take a connection: it ends each one that waits, at once, and
// listens on, instead of stopping (which would drop every connection waiting in the backlog).
TEST(ServerCore, OutOfDescriptorsRefusesEachWaitingConnectionAndListensOn) {
    StopCounter listener;
    Server s;
    s.server.setEventListner(&listener);
    RawClient a;
    const int64_t sa = join(a, s.port, 1, "A");
    ASSERT_GT(sa, 0);
    // Made before the limit: connecting needs no new descriptor on this side.
    std::vector<std::shared_ptr<EncryptedSocket>> refused;
    for (int i = 0; i < 4; ++i) {
        refused.push_back(std::make_shared<EncryptedSocket>());
        ASSERT_TRUE(refused.back()->Create());
    }
    {
        NoNewDescriptors limit;
        ASSERT_TRUE(limit.applied());
        // The accept under way already holds the number of its next descriptor: one more gets in.
        ASSERT_TRUE(refused.front()->Connect("127.0.0.1", s.port));
        for (size_t i = 1; i < refused.size(); ++i) {
            // The end may come before the connect has returned: then the connect fails.
            if (refused[i]->Connect("127.0.0.1", s.port)) {
                EXPECT_TRUE(endedByPeer(refused[i]->getDescriptor(), 3000)) << i;
            }
        }
        EXPECT_TRUE(s.server.isRunning());
    }
    EXPECT_EQ(listener.stops.load(), 0);
    EXPECT_EQ(s.server.getPort(), s.port);
    // With descriptors again, the same port takes players, and the connected one plays on.
    RawClient b;
    EXPECT_GT(join(b, s.port, 2, "B"), 0);
    a.sendChat(sa, "still here");
    EXPECT_TRUE(a.readType(RfbMsg::kChat));
    for (auto& socket : refused) socket->markToClose(false);
}

TEST(ServerCore, RestartsAfterAcceptFailuresHoldOneAcceptThread) {
    Server s;
    for (int restart = 0; restart < 5; ++restart) {
        ::shutdown(s.server.listeningDescriptor(), SHUT_RDWR);
        ASSERT_TRUE(eventually([&] { return !s.server.isRunning(); }));
        // What the monitor does a second later.
        ASSERT_GT(s.server.startServer(), 0);
        EXPECT_EQ(s.server.acceptThreadsHeld(), 1u) << "restart " << restart;
    }
    RawClient c;
    EXPECT_GT(join(c, s.server.getPort(), 1, "C"), 0);
}

namespace {
// The threads of this process, as the kernel counts them.
long threadsOfThisProcess() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) return std::stol(line.substr(8));
    }
    return -1;
}
}  // namespace

TEST(ServerCore, ThreadCountDoesNotGrowWithConnectionsOrHandshakesUnderWay) {
    Server s;
    RawClient first;
    ASSERT_GT(join(first, s.port, 1, "First"), 0);
    const long before = threadsOfThisProcess();
    ASSERT_GT(before, 0);
    EXPECT_GE(s.server.ioThreadCount(), 1u);

    // Players that identified, and connections that never begin their handshake.
    std::vector<std::unique_ptr<RawClient>> players;
    int64_t lastSid = -1;
    for (int i = 0; i < 40; ++i) {
        players.push_back(std::make_unique<RawClient>());
        lastSid = join(*players.back(), s.port, 100 + i, "P" + std::to_string(i));
        ASSERT_GT(lastSid, 0) << i;
    }
    std::vector<std::shared_ptr<EncryptedSocket>> silent;
    for (int i = 0; i < 20; ++i) {
        silent.push_back(std::make_shared<EncryptedSocket>());
        ASSERT_TRUE(silent.back()->Create() && silent.back()->Connect("127.0.0.1", s.port));
    }
    ASSERT_TRUE(
            eventually([&] { return s.server.locked([&] { return s.server.getClientManager()->size(); }) == 41u; }));
    EXPECT_LE(threadsOfThisProcess(), before);

    // Every one of them is still served: a chat goes round the room.
    ASSERT_TRUE(players.back()->sendChat(lastSid, "all here"));
    EXPECT_TRUE(first.readType(RfbMsg::kChat));
    for (auto& socket : silent) socket->markToClose(false);
}
