// The game server under hostile clients, over loopback: a table of attacks. Two honest players sit
// at a table of the Ludo game server; each row makes one attack and states what the attacker gets
// (nothing); then the honest players' seats, connections and tables are checked to be as they were,
// and the only frames they receive are the ones they send each other afterwards.
//
// Game time runs on a test clock that only the rows move, so no turn, bot or timer acts by itself.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <flatbuffers/flatbuffers.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/model/GameState.h"
#include "Classes/server/GameRoom.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomManager.h"
#include "RoomTestSupport.h"
#include "ServerProgramSupport.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/FlatBufferMessageValidatorImpl.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/server/BannedUserDetails.h"
#include "app_core/server/HttpManager.h"
#include "support/LogCapture.h"
#include "support/RawGameClient.h"

namespace {

using gametest::eventually;
using gametest::Frame;
using gametest::RawClient;

constexpr int64_t kMoney = 100000;

struct Player {
    int64_t userId = 0;
    std::string name;
    RawClient client;
    int64_t sid = -1;
};

// The honest players' table: how many seats, and whether it is a private room opened by a key.
struct TableKind {
    int players = 2;
    int64_t privateKey = -1;
};

// What the server holds of the honest players and their table.
struct HonestView {
    std::vector<int64_t> sids;
    std::vector<int64_t> roomIds;
    std::vector<bool> connected;
    std::vector<long> tableSids;
    int tableState = -1;

    bool operator==(const HonestView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const HonestView& v) {
    out << "sids";
    for (auto s : v.sids) out << " " << s;
    out << ", rooms";
    for (auto r : v.roomIds) out << " " << r;
    out << ", connected";
    for (bool c : v.connected) out << " " << c;
    out << ", table";
    for (auto s : v.tableSids) out << " " << s;
    return out << ", state " << v.tableState;
}

// One server, its honest table and the attacker's means.
class Arena {
public:
    explicit Arena(const std::map<std::string, std::string>& settings,
                   const std::map<std::string, std::string>& files = {}) {
        roomtest::ensureBots();
        auto overrides = roomtest::baseOverrides();
        overrides["main_loop_fps"] = "200";
        overrides["turn_timeout_millis"] = "600000";
        overrides["starting_room_bots"] = "0";
        overrides["handshake_timeout_secs"] = "10";  // the clock moves only when a row moves it
        for (const auto& [key, value] : settings) overrides[key] = value;
        for (const auto& [name, text] : files) dir.write(name, text);
        config = roomtest::makeConfig(dir, overrides);
        server = std::make_unique<LudoGameServer>(config.get());
        server->initialize();
        // As the standalone server starts.
        lists = server->loadNamedLists();
        port = server->startServer();
    }
    ~Arena() { server->shutdown(); }

    // Connects and identifies; the session id the server echoed, or -1 when none came.
    int64_t identify(Player& p, bool reconnecting = false) {
        if (!p.client.connect(port)) return -1;
        p.client.sendIdentity(p.userId, kMoney, p.name, reconnecting);
        auto echo = p.client.readType(RfbMsg::kClientIdentity);
        p.sid = echo ? p.client.identitySid(*echo) : -1;
        return p.sid;
    }

    // Sends a join request; the length of the frame sent, 0 when it could not be sent.
    static int sendJoin(RawClient& c, int players, int64_t entry, EJoinAS mode = JOIN_AS_NORMAL,
                        int64_t privateKey = -1, int64_t friendUserId = -1, bool botsOnly = false) {
        auto choices = LudoUserGameChoices::create(4, 1, static_cast<signed char>(players), 4, -1, mode, EGameId::LUDO,
                                                   GAME_MODE_MENU, friendUserId, entry, 1, botsOnly);
        choices->setPrivateRoomKey(privateKey);
        flatbuffers::FlatBufferBuilder fbb(1024);
        choices->serializeToFlatBufferFinal(fbb);
        return c.send(RfbMsg::kJoinRequest, fbb) ? static_cast<int>(fbb.GetSize()) + rfbClientToServerMsg::kSize : 0;
    }

    // Seats the two honest players at one table and waits until they have what the table sends.
    // A full table starts at the next tick; a private table for more players waits open. With
    // alsoInTheSameTick, the intruder (identified first) sends its own join request, and one tick
    // takes all three requests, in session-id order: the honest players', then the intruder's.
    void seatHonestTable(TableKind kind = {}, const std::function<int(Arena&)>& alsoInTheSameTick = {}) {
        table = kind;
        const EJoinAS mode = kind.privateKey >= 0 ? JOIN_AS_CREATE_PRIVATE_ROOM : JOIN_AS_NORMAL;
        for (Player* p : {&honestA, &honestB}) ASSERT_GT(identify(*p), 0) << p->name;
        if (alsoInTheSameTick) {
            ASSERT_GT(identify(intruder), 0);
            std::lock_guard<std::mutex> guard(server->getServerLock());
            std::vector<std::pair<int64_t, int>> sent;
            for (Player* p : {&honestA, &honestB}) {
                sent.emplace_back(p->sid, sendJoin(p->client, kind.players, 1000, mode, kind.privateKey));
            }
            sent.emplace_back(intruder.sid, alsoInTheSameTick(*this));
            // The loop waits for the lock; each request must be in its connection's queue first.
            for (const auto& [sid, length] : sent) {
                ASSERT_GT(length, 0);
                auto r = server->getClientManager()->getClientOfId(sid);
                ASSERT_NE(r, nullptr);
                ASSERT_TRUE(eventually([&] { return r->socket->getReadQueue().getLength() >= length; }));
            }
        } else {
            for (Player* p : {&honestA, &honestB}) {
                ASSERT_GT(sendJoin(p->client, kind.players, 1000, mode, kind.privateKey), 0) << p->name;
                ASSERT_TRUE(eventually([&] { return record(p->sid) && record(p->sid)->roomId > 0; })) << p->name;
            }
        }
        for (Player* p : {&honestA, &honestB}) {
            ASSERT_TRUE(p->client.readType(RfbMsg::kClientList)) << p->name;
            ASSERT_TRUE(eventually([&] { return record(p->sid) && record(p->sid)->roomId > 0; })) << p->name;
        }
        if (kind.players == 2) {
            for (Player* p : {&honestA, &honestB}) ASSERT_TRUE(p->client.readType(RfbMsg::kGameSetup)) << p->name;
        }
        // Whatever the table still had on its way has arrived once each has the other's probe.
        std::vector<Frame> ignored;
        probe(ignored);
    }

    std::shared_ptr<ClientInfo> record(int64_t sid) {
        std::lock_guard<std::mutex> guard(server->getServerLock());
        return server->getClientManager()->getClientOfId(sid);
    }

    HonestView honestView() {
        std::lock_guard<std::mutex> guard(server->getServerLock());
        HonestView view;
        for (const Player* p : {&honestA, &honestB}) {
            auto r = server->getClientManager()->getClientOfId(p->sid);
            view.sids.push_back(r ? r->sid : -1);
            view.roomIds.push_back(r ? r->roomId : -1);
            view.connected.push_back(r && r->socket && r->socket->isConnected());
        }
        if (GameRoom* room = server->getRoomManager()->getGameRoomWithId(view.roomIds.front())) {
            view.tableSids = room->getAllSIDs(true, true);
            view.tableState = room->getCurrentGameState() ? room->getCurrentGameState()->state : -1;
        }
        return view;
    }

    // Each honest player sends the other a friend request (a message without a flood limit) and
    // reads until it has the other's; every other frame read on the way is kept in unexpected.
    void probe(std::vector<Frame>& unexpected) {
        const auto request = [](RawClient& c, int64_t from, int64_t to) {
            flatbuffers::FlatBufferBuilder fbb(64);
            fbb.Finish(CreateFBSFriendRequestNotification(fbb, from, to));
            return c.send(RfbMsg::kFriendRequest, fbb);
        };
        ASSERT_TRUE(request(honestA.client, honestA.sid, honestB.sid));
        ASSERT_TRUE(request(honestB.client, honestB.sid, honestA.sid));
        for (Player* p : {&honestA, &honestB}) {
            for (;;) {
                auto f = p->client.read();
                ASSERT_TRUE(f) << p->name << " lost its connection or heard nothing";
                if (f->type == RfbMsg::kFriendRequest) break;
                unexpected.push_back(*f);
            }
        }
    }

    // Returns once the server has run a whole tick that began after the call (and checks that the
    // honest players heard nothing else meanwhile): the second of two probes is taken by a tick that
    // began after the first was answered.
    void waitWholeTick() {
        std::vector<Frame> unexpected;
        probe(unexpected);
        probe(unexpected);
        for (const Frame& f : unexpected) ADD_FAILURE() << "an honest player received message " << f.type;
    }

    // The rooms the server holds.
    size_t roomCount() {
        std::lock_guard<std::mutex> guard(server->getServerLock());
        return server->getRoomManager()->getRoomMap()->size();
    }

    Utils::ScopedTestClock clock{1700000000000LL};
    roomtest::TempDir dir;
    std::unique_ptr<ServerConfig> config;
    std::unique_ptr<LudoGameServer> server;
    int port = 0;
    BaseGameServer2::ListFiles lists;
    TableKind table;
    Player honestA{101, "Asha", {}};
    Player honestB{102, "Bilal", {}};
    Player intruder{900, "Intruder", {}};
};

// One attack: the server's settings for it, the table the honest players sit at, the attack itself
// (which also checks that the attacker got nothing) and, for an attack on the seating, the
// intruder's join request sent in the tick that seats the honest players.
struct Attack {
    const char* name;
    std::map<std::string, std::string> settings;
    TableKind table;
    std::function<void(Arena&)> run;
    std::function<int(Arena&)> joinInTheSeatingTick = {};
    std::map<std::string, std::string> files = {};  // written beside the configuration first
};

void PrintTo(const Attack& attack, std::ostream* out) { *out << attack.name; }

// True when the server ends the connection within the time (data still on its way is read and
// dropped).
bool closedByServer(const EncryptedSocket& socket, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{socket.getDescriptor(), POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[256];
        if (::recv(socket.getDescriptor(), buffer, sizeof(buffer), 0) <= 0) return true;
    }
}

// ---- the attacks -----------------------------------------------------------------------------

// Connections that never finish the handshake: one silent, one that stops after the banner, one
// that stops inside its key-agreement message. Gets: each is closed once the deadline has passed,
// and holds no handshake any more.
void halfOpenHandshakes(Arena& a) {
    std::vector<std::shared_ptr<EncryptedSocket>> sockets;
    for (int i = 0; i < 3; ++i) {
        auto s = std::make_shared<EncryptedSocket>();
        ASSERT_TRUE(s->Create());
        ASSERT_TRUE(s->Connect("127.0.0.1", a.port));
        sockets.push_back(s);
    }
    char banner[12];
    for (int i = 1; i < 3; ++i) {
        sockets[i]->readExact(banner, 12);
        sockets[i]->sendExact(const_cast<char*>("PRO 001.002\n"), 12);
    }
    char partial[4] = {37, 0, 40, 0};  // a message 37 header promising 40 bytes that never come
    sockets[2]->sendExact(partial, 4);
    ASSERT_TRUE(eventually([&] { return a.server->handshakesUnderWay() == 3; }));

    a.clock.advance(10000);  // at the deadline, not past it: nothing is closed
    a.waitWholeTick();
    EXPECT_EQ(a.server->handshakesUnderWay(), 3u);
    a.clock.advance(1);
    for (auto& s : sockets) EXPECT_TRUE(closedByServer(*s));
    EXPECT_TRUE(eventually([&] { return a.server->handshakesUnderWay() == 0; }));
}

// More connections than the cap (4: the two honest players and two more). Gets: the two admitted
// handshakes; every connection past the cap is closed before the server says anything. Once the
// attacker's connections are gone, the server admits again.
void moreConnectionsThanTheCap(Arena& a) {
    std::vector<std::unique_ptr<RawClient>> admitted;
    for (int i = 0; i < 2; ++i) {
        admitted.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(admitted.back()->connect(a.port)) << "connection " << i << " is within the cap";
    }
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> guard(a.server->getServerLock());
        return a.server->getClientManager()->size() == 4;
    }));
    LogCapture log;
    for (int i = 0; i < 3; ++i) {
        RawClient refused;
        EXPECT_FALSE(refused.connect(a.port)) << "connection " << i << " past the cap";
    }
    // The log: the first refusal at once, the others as one count once their second is over.
    const auto refusalLines = [&] {
        std::vector<std::string> out;
        for (const auto& line : log.lines()) {
            if (line.text.rfind("connection refused: the server holds max_connections", 0) == 0)
                out.push_back(line.text);
        }
        return out;
    };
    a.waitWholeTick();
    EXPECT_EQ(refusalLines(),
              std::vector<std::string>{"connection refused: the server holds max_connections=4 connections"});
    a.clock.advance(1000);
    // The loop's next pass writes the count.
    EXPECT_TRUE(eventually([&] { return refusalLines().size() == 2; })) << log.all();
    EXPECT_EQ(refusalLines(),
              (std::vector<std::string>{
                      "connection refused: the server holds max_connections=4 connections",
                      "connection refused: the server holds max_connections: 2 more in the last 1.0 s"}));
    admitted.clear();
    RawClient later;
    EXPECT_TRUE(eventually([&] { return later.connect(a.port); })) << "a freed place is taken again";
}

// Connections that finish the handshake and ping but never name their player, filling the cap (7:
// the two honest players, four of the attacker's and one honest newcomer). Gets: while they are
// held, the newcomer who came between them is served and the next one refused; each is closed once
// the deadline after its handshake has passed, counted as refused in the log, and the server
// admits again.
void unidentifiedConnections(Arena& a) {
    LogCapture log;
    // The refusals the log counts: a line each, or one line with the count of those held back.
    const auto refusals = [&] {
        int n = 0;
        for (const auto& line : log.lines()) {
            const std::string counted = "connection refused: no identity in time: ";
            if (line.text.rfind(counted, 0) == 0) {
                n += std::atoi(line.text.c_str() + counted.size());
            } else {
                n += line.text.rfind("connection refused: no identity within", 0) == 0;
            }
        }
        return n;
    };
    const auto refusalLines = [&] {
        int n = 0;
        for (const auto& line : log.lines()) n += line.text.rfind("connection refused: no identity", 0) == 0;
        return n;
    };
    std::vector<std::unique_ptr<RawClient>> silent;
    const auto connectSilent = [&] {
        silent.push_back(std::make_unique<RawClient>());
        return silent.back()->connect(a.port);
    };
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(connectSilent()) << "silent connection " << i;
    Player newcomer{103, "Chen", {}};
    ASSERT_GT(a.identify(newcomer), 0) << "served while the silent connections are held";
    ASSERT_TRUE(connectSilent()) << "the last place under the cap";
    RawClient refused;
    EXPECT_FALSE(refused.connect(a.port)) << "the cap is full";
    // The deadline runs from the tick that registers a connection after its handshake.
    ASSERT_TRUE(eventually([&] {
        std::lock_guard<std::mutex> guard(a.server->getServerLock());
        return a.server->getClientManager()->size() == 7;
    }));

    a.clock.advance(5000);
    for (auto& c : silent) ASSERT_TRUE(c->send(RfbMsg::kPing, nullptr, 0));
    a.clock.advance(5000);  // at the deadline, not past it: nothing is closed
    for (auto& c : silent) ASSERT_TRUE(c->send(RfbMsg::kPing, nullptr, 0));
    a.waitWholeTick();
    EXPECT_EQ(refusals(), 0);
    a.clock.advance(1);
    for (auto& c : silent) EXPECT_TRUE(c->waitClosed()) << "a silent connection past the deadline";
    EXPECT_TRUE(eventually([&] { return refusals() == 1; })) << log.all();
    a.clock.advance(1000);
    EXPECT_TRUE(eventually([&] { return refusals() == 4; })) << log.all();
    EXPECT_EQ(refusalLines(), 2) << "four refusals in one second: a line and a count";

    auto served = a.record(newcomer.sid);
    ASSERT_NE(served, nullptr);
    EXPECT_TRUE(served->socket->isConnected()) << "the identified newcomer stays";
    Player later{104, "Dana", {}};
    EXPECT_TRUE(eventually([&] { return a.identify(later) > 0; })) << "a freed place is taken again";
}

// A connection that claims to be a player who is connected, with or without asking for the seat
// back. Gets: closed without the echo of message 12; the player keeps seat and connection.
void claimConnectedPlayer(Arena& a, bool reconnecting) {
    RawClient intruder;
    ASSERT_TRUE(intruder.connect(a.port));
    intruder.sendIdentity(a.honestA.userId, kMoney, a.honestA.name, reconnecting);
    EXPECT_FALSE(intruder.readType(RfbMsg::kClientIdentity, 1000));
    EXPECT_TRUE(intruder.waitClosed());
}

// A connection that names its own player, then sends message 12 again naming a co-player. Gets:
// the second is ignored; it stays itself.
void renameOwnConnection(Arena& a) {
    Player intruder{900, "Intruder", {}};
    ASSERT_GT(a.identify(intruder), 0);
    intruder.client.sendIdentity(a.honestA.userId, kMoney, a.honestA.name, false);
    intruder.client.sendIdentity(a.honestA.userId, kMoney, a.honestA.name, true);
    a.waitWholeTick();
    EXPECT_FALSE(intruder.client.readType(RfbMsg::kClientIdentity, 100)) << "no second echo";
    auto own = a.record(intruder.sid);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->userId, 900);
    EXPECT_EQ(own->name, "Intruder");
    EXPECT_TRUE(own->socket->isConnected());
}

// A player's connection is lost (the seat is held for the reconnection); another connection claims
// the player without asking for the seat. Gets: closed; the seat stays held, and the player's own
// reconnection gets it back.
void claimDisconnectedPlayer(Arena& a) {
    Player& bilal = a.honestB;
    const int64_t seat = bilal.sid;
    bilal.client.socket->markToClose(false);
    ASSERT_TRUE(eventually([&] { return !a.record(seat)->socket->isConnected(); }));
    RawClient intruder;
    ASSERT_TRUE(intruder.connect(a.port));
    intruder.sendIdentity(bilal.userId, kMoney, bilal.name, false);
    EXPECT_FALSE(intruder.readType(RfbMsg::kClientIdentity, 1000));
    EXPECT_TRUE(intruder.waitClosed());
    ASSERT_NE(a.record(seat), nullptr) << "the seat is still held";

    ASSERT_EQ(a.identify(bilal, true), seat) << "the player's own reconnection takes it back";
    // The table's state goes out again for the returning player.
    EXPECT_TRUE(a.honestA.client.readType(RfbMsg::kGameState));
    EXPECT_TRUE(bilal.client.readType(RfbMsg::kGameState));
}

// Waits until the server has judged the player's join request (it keeps the request on the record).
bool joinJudged(Arena& a, int64_t sid) {
    return eventually([&] {
        auto r = a.record(sid);
        std::lock_guard<std::mutex> guard(a.server->getServerLock());
        return r && r->userGameChoices != nullptr;
    });
}

// A join request with a negative fee. Gets: no room at all (before, a room whose buy-in limits took
// every later fee); it stays connected, as every refused request does.
void negativeEntry(Arena& a) {
    Player intruder{900, "Intruder", {}};
    ASSERT_GT(a.identify(intruder), 0);
    ASSERT_GT(Arena::sendJoin(intruder.client, 2, -5), 0);
    ASSERT_TRUE(joinJudged(a, intruder.sid));
    EXPECT_EQ(a.record(intruder.sid)->roomId, -1);
    EXPECT_EQ(a.roomCount(), 1u);
    EXPECT_FALSE(intruder.client.readType(RfbMsg::kClientList, 200));
    EXPECT_FALSE(intruder.client.closedSeen);
}

// A join request with the largest fee there is. Gets: a table of its own in the top buy-in band
// (prizes reckoned from the band's lower end), like any fee from 50,000 up; never a seat at a
// table of another band.
void hugeEntry(Arena& a) {
    Player intruder{900, "Intruder", {}};
    ASSERT_GT(a.identify(intruder), 0);
    ASSERT_GT(Arena::sendJoin(intruder.client, 2, std::numeric_limits<int64_t>::max()), 0);
    ASSERT_TRUE(intruder.client.readType(RfbMsg::kClientList));
    const int64_t roomId = a.record(intruder.sid)->roomId;
    EXPECT_NE(roomId, a.record(a.honestA.sid)->roomId);
    std::lock_guard<std::mutex> guard(a.server->getServerLock());
    GameRoom* room = a.server->getRoomManager()->getGameRoomWithId(roomId);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getMinBuyIn(), 50000);
}

// Follows a friend (an honest player) into the friend's table in the very tick that fills it, before
// the table has started. Gets: a table of its own; the full table keeps its two players.
int followFriendIntoTheFullTable(Arena& a) {
    return Arena::sendJoin(a.intruder.client, 2, 1000, JOIN_AS_NORMAL, -1, a.honestA.userId);
}
void checkFollowerSeatedElsewhere(Arena& a) {
    ASSERT_TRUE(a.intruder.client.readType(RfbMsg::kClientList));
    const int64_t roomId = a.record(a.intruder.sid)->roomId;
    EXPECT_GT(roomId, 0);
    EXPECT_NE(roomId, a.record(a.honestA.sid)->roomId);
}

// The honest players wait at an open private table of four (key 77). The intruder asks for that key
// with a request the table cannot seat. Gets: no seat, no table of its own, and the key still names
// the honest players' table.
void privateKeyWithAnotherRequest(Arena& a, int players, int64_t entry, bool isolatedHacker) {
    auto* bans = BannedUserDetails::getIns();
    if (isolatedHacker) {
        std::lock_guard<std::mutex> guard(a.server->getServerLock());
        ASSERT_TRUE(bans->readDetailsFromData(R"({"hackersIsolated":[900]})"));
    }
    struct Restore {
        BannedUserDetails* bans;
        Arena& arena;
        ~Restore() {
            std::lock_guard<std::mutex> guard(arena.server->getServerLock());
            bans->readDetailsFromData("{}");
        }
    } restore{bans, a};
    ASSERT_GT(a.identify(a.intruder), 0);
    ASSERT_GT(Arena::sendJoin(a.intruder.client, players, entry, JOIN_AS_CREATE_PRIVATE_ROOM, 77), 0);
    ASSERT_TRUE(joinJudged(a, a.intruder.sid));
    EXPECT_EQ(a.record(a.intruder.sid)->roomId, -1);
    EXPECT_FALSE(a.intruder.client.readType(RfbMsg::kClientList, 200));
    std::lock_guard<std::mutex> guard(a.server->getServerLock());
    EXPECT_EQ(a.server->getRoomManager()->getRoomMap()->size(), 1u);
    const auto& keys = a.server->getRoomManager()->getKeyMap();
    ASSERT_EQ(keys.count(77), 1u);
    EXPECT_EQ(keys.at(77), a.server->getClientManager()->getClientOfId(a.honestA.sid)->roomId);
}

// A user whom the ban list the configuration names bans for good. Gets: closed before it is
// echoed or seated. (The ban list is the process's: it is emptied again afterwards.)
void bannedUser(Arena& a) {
    struct Restore {
        Arena& arena;
        ~Restore() {
            std::lock_guard<std::mutex> guard(arena.server->getServerLock());
            BannedUserDetails::getIns()->readDetailsFromData("{}");
        }
    } restore{a};
    ASSERT_TRUE(a.lists.banListRead);
    EXPECT_EQ(a.identify(a.intruder), -1);
    EXPECT_TRUE(a.intruder.client.waitClosed());
}


// ---- the admin interface -------------------------------------------------------------------------

// A plain connection to a loopback port; -1 when it could not connect within the time.
int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& text) {
    size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::send(fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

// True when the other end closes the connection within the time (what it sends is read and dropped).
bool closedWithin(int fd, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left)) <= 0) return false;
        char buffer[4096];
        if (::recv(fd, buffer, sizeof(buffer), 0) <= 0) return true;
    }
}

struct OperatorReply {
    int status = 0;
    std::string body;
    int64_t ms = -1;
};

// The operator's request with the key, as an admin tool sends it; the reply and how long it took
// (bounded at ten seconds).
OperatorReply operatorRequest(int port, const std::string& pathAndQuery) {
    OperatorReply reply;
    const auto start = std::chrono::steady_clock::now();
    const int fd = connectTo(port);
    if (fd < 0) return reply;
    std::string received;
    if (sendAll(fd, "GET " + pathAndQuery + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")) {
        const auto end = start + std::chrono::seconds(10);
        for (;;) {
            const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                            .count();
            pollfd p{fd, POLLIN, 0};
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            received.append(buffer, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    reply.ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (received.rfind("HTTP/1.1 ", 0) == 0) reply.status = std::atoi(received.c_str() + 9);
    const auto body = received.find("\r\n\r\n");
    if (body != std::string::npos) reply.body = received.substr(body + 4);
    return reply;
}

// What an attacker holds on the admin port: its connections, and a thread that drips bytes into one.
struct AdminSiege {
    std::vector<int> fds;
    std::thread dripper;
    std::atomic<bool> stop{false};
    ~AdminSiege() {
        stop.store(true);
        if (dripper.joinable()) dripper.join();
        for (int fd : fds) ::close(fd);
    }
};

struct AdminAttack {
    const char* name;
    std::function<void(AdminSiege&, int port)> open;
};

void connectIdle(AdminSiege& s, int port, int count) {
    for (int i = 0; i < count; ++i) {
        const int fd = connectTo(port);
        ASSERT_GE(fd, 0) << "connection " << i;
        s.fds.push_back(fd);
    }
}

// A request begun and sent on a byte every half second, for ever.
void dripRequest(AdminSiege& s, int port) {
    const int fd = connectTo(port);
    ASSERT_GE(fd, 0);
    s.fds.push_back(fd);
    s.dripper = std::thread([fd, &s] {
        const std::string begun = "GET /status?adminkey=";
        for (size_t i = 0; !s.stop.load(); ++i) {
            const char byte = i < begun.size() ? begun[i] : 'x';
            if (::send(fd, &byte, 1, MSG_NOSIGNAL) != 1) return;
            for (int slice = 0; slice < 50 && !s.stop.load(); ++slice) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    });
}

// The attacks on the admin port. Each gets: no hold on the operator, who is served at once beside
// it; a connection that has sent no whole request is closed within its deadline.
const AdminAttack kAdminAttacks[] = {
        {"SixtyIdleConnectionsAheadOfTheOperator", [](AdminSiege& s, int port) { connectIdle(s, port, 60); }},
        {"TwoHundredIdleConnectionsMoreThanMayWait", [](AdminSiege& s, int port) { connectIdle(s, port, 200); }},
        {"ARequestSentAByteEveryHalfSecond", dripRequest},
        {"ARequestHeadThatNeverEnds",
         [](AdminSiege& s, int port) {
             const int fd = connectTo(port);
             ASSERT_GE(fd, 0);
             s.fds.push_back(fd);
             std::string head = "GET /status HTTP/1.1\r\n";
             while (head.size() < 40000) head += "X-Filler: " + std::string(100, 'a') + "\r\n";
             sendAll(fd, head);
         }},
        {"WholeRequestsWithoutTheKeyWhoseRepliesAreNeverRead",
         [](AdminSiege& s, int port) {
             for (int i = 0; i < 40; ++i) {
                 const int fd = connectTo(port);
                 ASSERT_GE(fd, 0);
                 s.fds.push_back(fd);
                 sendAll(fd, "GET /status HTTP/1.1\r\nHost: x\r\n\r\n");
             }
         }},
};

// Kept well under the deadline of a request: the operator was not kept waiting by anyone.
constexpr int64_t kOperatorServedMs = 1000;

void besiegeTheAdminPort(Arena& a, const AdminAttack& attack) {
    const int http = a.server->getHttpPort();
    ASSERT_GT(http, 0);
    AdminSiege siege;
    attack.open(siege, http);
    if (::testing::Test::HasFatalFailure()) return;
    const OperatorReply reply = operatorRequest(http, "/status?adminkey=k3y");
    EXPECT_EQ(reply.status, 200) << attack.name;
    EXPECT_NE(reply.body.find("size of _SIDClientMap="), std::string::npos) << attack.name;
    EXPECT_LT(reply.ms, kOperatorServedMs) << attack.name << ": the operator waited";
    for (size_t i = 0; i < siege.fds.size(); ++i) {
        EXPECT_TRUE(closedWithin(siege.fds[i], static_cast<int>(HttpManager::kRequestDeadlineMs) + 2000))
                << attack.name << ": connection " << i << " still open past its deadline";
    }
}

const std::map<std::string, std::string> kAdminPort{
        {"enable_http_server", "1"}, {"http_listen_port", "0"}, {"admin_key", "k3y"}};

const TableKind kPrivateTableOfFour{4, 77};

const Attack kAttacks[] = {
        {"FollowsAFriendIntoAFullTable", {}, {}, checkFollowerSeatedElsewhere, followFriendIntoTheFullTable},
        {"AsksForAPrivateKeyWithAnotherBoard",
         {},
         kPrivateTableOfFour,
         [](Arena& a) { privateKeyWithAnotherRequest(a, 2, 1000, false); }},
        {"AsksForAPrivateKeyWithAnotherFee",
         {},
         kPrivateTableOfFour,
         [](Arena& a) { privateKeyWithAnotherRequest(a, 4, 50000, false); }},
        {"AsksForAPrivateKeyAsAnIsolatedHacker",
         {},
         kPrivateTableOfFour,
         [](Arena& a) { privateKeyWithAnotherRequest(a, 4, 1000, true); }},
        {"IsOnTheBanList",
         {{"ban_by_user_id_enabled", "true"}, {"banned_users_file", "bans.json"}},
         {},
         bannedUser,
         {},
         {{"bans.json", R"({"permanentBannedUserIds":[900]})"}}},
        {"JoinsWithANegativeFee", {}, {}, negativeEntry},
        {"JoinsWithAHugeFee", {}, {}, hugeEntry},
        {"ClaimsAConnectedPlayer", {}, {}, [](Arena& a) { claimConnectedPlayer(a, false); }},
        {"ReconnectsAsAConnectedPlayer", {}, {}, [](Arena& a) { claimConnectedPlayer(a, true); }},
        {"RenamesItsOwnConnectionAsAnotherPlayer", {}, {}, renameOwnConnection},
        {"ClaimsADisconnectedPlayer", {}, {}, claimDisconnectedPlayer},
        {"HalfOpenHandshakesPastTheDeadline", {}, {}, halfOpenHandshakes},
        {"MoreConnectionsThanTheCap",
         {{"max_connections", "4"}, {"server_log_level", "2"}},
         {},
         moreConnectionsThanTheCap},
        {"AdminPortSixtyIdleConnectionsAheadOfTheOperator",
         kAdminPort,
         {},
         [](Arena& a) { besiegeTheAdminPort(a, kAdminAttacks[0]); }},
        {"AdminPortTwoHundredIdleConnectionsMoreThanMayWait",
         kAdminPort,
         {},
         [](Arena& a) { besiegeTheAdminPort(a, kAdminAttacks[1]); }},
        {"AdminPortARequestSentAByteEveryHalfSecond",
         kAdminPort,
         {},
         [](Arena& a) { besiegeTheAdminPort(a, kAdminAttacks[2]); }},
        {"AdminPortARequestHeadThatNeverEnds",
         kAdminPort,
         {},
         [](Arena& a) { besiegeTheAdminPort(a, kAdminAttacks[3]); }},
        {"AdminPortWholeRequestsWithoutTheKeyWhoseRepliesAreNeverRead",
         kAdminPort,
         {},
         [](Arena& a) { besiegeTheAdminPort(a, kAdminAttacks[4]); }},
        {"HoldsTheCapWithConnectionsThatNeverIdentify",
         {{"max_connections", "7"}, {"identify_timeout_secs", "10"}, {"server_log_level", "2"}},
         {},
         unidentifiedConnections},
};

class HostileClient : public ::testing::TestWithParam<Attack> {};

}  // namespace

TEST_P(HostileClient, GetsNothingAndTheHonestPlayersSeeNoChange) {
    const Attack& attack = GetParam();
    Arena arena(attack.settings, attack.files);
    ASSERT_GT(arena.port, 0);
    ASSERT_EQ(arena.lists.error, "");
    arena.seatHonestTable(attack.table, attack.joinInTheSeatingTick);
    if (::testing::Test::HasFatalFailure()) return;
    const HonestView before = arena.honestView();
    ASSERT_EQ(before.tableSids.size(), 2u) << before;

    attack.run(arena);
    if (::testing::Test::HasFatalFailure()) return;

    EXPECT_EQ(arena.honestView(), before);
    std::vector<Frame> unexpected;
    arena.probe(unexpected);
    for (const Frame& f : unexpected) ADD_FAILURE() << "an honest player received message " << f.type;
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileClient, ::testing::ValuesIn(kAttacks),
                         [](const ::testing::TestParamInfo<Attack>& row) { return std::string(row.param.name); });

// Names of nearly 9,000 bytes: the server keeps 200 bytes of each text (whole characters), so the table's
// client list stays a frame every receiver reads, and the honest players see the newcomers under
// their cut names.
TEST(HostileNames, OverLongNamesAreCutSoEveryPlayerReadsTheClientList) {
    Arena arena({});
    ASSERT_GT(arena.port, 0);
    arena.seatHonestTable({4, -1});
    std::string e;
    for (int i = 0; i < 4400; ++i) e += "\xC3\xA9";
    const std::string longName = "a" + e;  // 8,801 bytes; byte 200 falls inside a character
    std::string expected = "a";
    for (int i = 0; i < 99; ++i) expected += "\xC3\xA9";  // 199 bytes

    std::vector<std::unique_ptr<RawClient>> intruders;
    for (int64_t userId : {901, 902}) {
        intruders.push_back(std::make_unique<RawClient>());
        RawClient& intruder = *intruders.back();
        ASSERT_TRUE(intruder.connect(arena.port));
        ClientInfo info;
        info.userId = userId;
        info.money = kMoney;
        // As much as one frame holds.
        info.name = longName;
        info.displayName = std::string(600, 'd');
        info.fbId = std::string(300, '7');
        info.appVersion = 400;
        ASSERT_TRUE(intruder.sendIdentity(info));
        auto echo = intruder.readType(RfbMsg::kClientIdentity);
        ASSERT_TRUE(echo);
        const auto* own = flatbuffers::GetRoot<FBSClientInfo>(echo->payload.data());
        EXPECT_EQ(own->name()->str(), expected);
        EXPECT_EQ(own->display_name()->str(), std::string(200, 'd'));
        EXPECT_EQ(own->fb_id()->str(), std::string(200, '7'));
        ASSERT_GT(Arena::sendJoin(intruder, 4, 1000), 0);
    }

    // The list of the full table, as each honest player receives it.
    for (Player* p : {&arena.honestA, &arena.honestB}) {
        std::optional<Frame> list;
        for (;;) {
            list = p->client.readType(RfbMsg::kClientList);
            ASSERT_TRUE(list) << p->name << " got no list of the full table";
            const auto* table = flatbuffers::GetRoot<FBSClientList>(list->payload.data());
            if (table->clients() && table->clients()->size() == 4) break;
        }
        EXPECT_LE(list->payload.size(), static_cast<size_t>(RfbMsg::kMaxPayload)) << p->name;
        ASSERT_TRUE(FlatBufferMessageValidator::checkTable<FBSClientList>(list->payload.data(), list->payload.size()));
        int cut = 0;
        for (const auto* c : *flatbuffers::GetRoot<FBSClientList>(list->payload.data())->clients()) {
            if (c->user_id() >= 901) {
                EXPECT_EQ(c->name()->str(), expected);
                ++cut;
            } else {
                EXPECT_TRUE(c->name()->str() == "Asha" || c->name()->str() == "Bilal") << c->name()->str();
            }
        }
        EXPECT_EQ(cut, 2) << p->name;
    }
}

// A server with encryption on still seats and plays with clients of protocol version 1.1, in plain
// text, beside 1.2 clients whose connection is enciphered.
TEST(ProtocolVersions, AnEncryptingServerSpeaksPlainToVersionOnePointOneClients) {
    Arena arena(std::map<std::string, std::string>{{"encryption_enabled", "true"}});
    ASSERT_GT(arena.port, 0);
    struct Case {
        int minor;
        bool enciphered;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        RawClient client;
        ASSERT_TRUE(client.connect(arena.port, 400, c.minor)) << "1." << c.minor;
        EXPECT_EQ(client.socket->isEncryptionOn(), c.enciphered);
        ASSERT_TRUE(client.sendIdentity(300 + c.minor, kMoney, "Version1." + std::to_string(c.minor)));
        auto echo = client.readType(RfbMsg::kClientIdentity);
        ASSERT_TRUE(echo) << "1." << c.minor;
        auto record = arena.record(client.identitySid(*echo));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->socket->isEncryptionOn(), c.enciphered);
        ASSERT_GT(Arena::sendJoin(client, 2, 1000, JOIN_AS_NORMAL, -1, -1, true), 0);
        EXPECT_TRUE(client.readType(RfbMsg::kClientList)) << "1." << c.minor;
        EXPECT_TRUE(client.readType(RfbMsg::kGameSetup)) << "1." << c.minor;
        EXPECT_TRUE(client.readType(RfbMsg::kGameState)) << "1." << c.minor;
    }
}

// ---- a private room's key and the log -------------------------------------------------------------

namespace {

// The key of a private room admits to its table; it is the one thing its players share with no one
// else. A key long enough to be found nowhere else in a log by chance.
constexpr int64_t kSecretKey = 5829174630LL;

struct KeyRow {
    const char* name;
    std::function<void(Arena&)> run;  // after the honest players opened the table by the key
    const char* mustBeLogged;         // a line that shows the row's event reached the log
};

// The intruder asks for the key with a request the table cannot seat (another board).
void refusedJoinByTheKey(Arena& a) {
    ASSERT_GT(a.identify(a.intruder), 0);
    ASSERT_GT(Arena::sendJoin(a.intruder.client, 2, 1000, JOIN_AS_CREATE_PRIVATE_ROOM, kSecretKey), 0);
    ASSERT_TRUE(joinJudged(a, a.intruder.sid));
    EXPECT_EQ(a.record(a.intruder.sid)->roomId, -1);
}

}  // namespace

// Every log line the server writes, at its most detailed level, while the honest players open a
// private table by its key and while an intruder's request for the key is refused: none holds the key.
TEST(HostileClientPrivateKey, NoLogLineCarriesTheKey) {
    const KeyRow rows[] = {
            {"APrivateJoin", [](Arena&) {}, nullptr},
            {"ARefusedJoin", refusedJoinByTheKey, "join request refused"},
    };
    for (const KeyRow& row : rows) {
        SCOPED_TRACE(row.name);
        LogCapture log;
        Arena arena(std::map<std::string, std::string>{{"server_log_level", "3"}});
        ASSERT_GT(arena.port, 0);
        arena.seatHonestTable({4, kSecretKey});
        if (::testing::Test::HasFatalFailure()) return;
        row.run(arena);
        if (::testing::Test::HasFatalFailure()) return;
        arena.waitWholeTick();
        const std::string all = log.all();
        EXPECT_FALSE(all.empty());
        EXPECT_EQ(all.find(std::to_string(kSecretKey)), std::string::npos) << all;
        if (row.mustBeLogged != nullptr) {
            EXPECT_NE(all.find(row.mustBeLogged), std::string::npos);
        }
    }
}

// ---- the standalone server under the same attacks, as an operator runs it --------------------------

#ifdef LUDO_SERVER_PROGRAM

namespace {

struct RunningServer {
    roomtest::TempDir dir;
    programtest::Program program;
    std::string seen;
    int gamePort = 0;
    int adminPort = 0;

    explicit RunningServer(const std::map<std::string, std::string>& settings) {
        auto overrides = roomtest::baseOverrides();
        for (const auto& [key, value] : kAdminPort) overrides[key] = value;
        for (const auto& [key, value] : settings) overrides[key] = value;
        roomtest::makeConfig(dir, overrides);
        program = programtest::launch(dir.file("server.conf"));
        if (program.pid <= 0 ||
            !programtest::readUntil(program.out, "admin interface on port ", seen, std::chrono::seconds(20)) ||
            !programtest::readUntil(program.out, "\n", seen, std::chrono::seconds(5))) {
            return;
        }
        gamePort = portAfter("listening on port ");
        adminPort = portAfter("admin interface on port ");
    }
    ~RunningServer() {
        if (program.pid > 0) programtest::waitExit(program.pid, std::chrono::seconds(20));
        if (program.out >= 0) ::close(program.out);
    }
    int portAfter(const std::string& label) const {
        const auto at = seen.find(label);
        return at == std::string::npos ? 0 : std::atoi(seen.c_str() + at + label.size());
    }
    // SIGTERM; how long until the process has exited (-1: not within ten seconds), and its status.
    std::pair<int64_t, int> terminate() {
        const auto start = std::chrono::steady_clock::now();
        ::kill(program.pid, SIGTERM);
        const int status = programtest::waitExit(program.pid, std::chrono::seconds(10));
        const auto took = std::chrono::steady_clock::now() - start;
        program.pid = -1;
        // Whatever it still wrote.
        programtest::readUntil(program.out, "(the end of the output)", seen, std::chrono::milliseconds(200));
        return {status == -2 ? -1 : std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), status};
    }
};

}  // namespace

// With each admin attack held, the operator is served at once and SIGTERM ends the process within a
// second.
TEST(HostileAdminClient, SigtermEndsTheServerWithinASecondWhateverTheAdminPortHolds) {
    for (const AdminAttack& attack : kAdminAttacks) {
        SCOPED_TRACE(attack.name);
        RunningServer server(std::map<std::string, std::string>{{"server_log_level", "2"}});
        ASSERT_GT(server.adminPort, 0) << server.seen;
        AdminSiege siege;
        attack.open(siege, server.adminPort);
        if (::testing::Test::HasFatalFailure()) return;
        const OperatorReply reply = operatorRequest(server.adminPort, "/status?adminkey=k3y");
        EXPECT_EQ(reply.status, 200);
        EXPECT_LT(reply.ms, kOperatorServedMs) << "the operator waited";
        const auto [took, status] = server.terminate();
        EXPECT_EQ(status, 0) << server.seen;
        EXPECT_GE(took, 0) << "still running ten seconds after SIGTERM";
        EXPECT_LT(took, 1000) << "SIGTERM to exit, ms";
    }
}

namespace {

struct ForgedLineRow {
    const char* name;
    std::function<void(RunningServer&)> send;  // sends outside text that carries "\nludo_server: FAKE line"
    const char* carriedBy;                     // the start of the line that must carry it
};

void forgeThroughThePath(RunningServer& s) {
    const int fd = connectTo(s.adminPort);
    ASSERT_GE(fd, 0);
    sendAll(fd, "GET /x%0aludo_server:%20FAKE%20line%0a HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(closedWithin(fd, 5000));
    ::close(fd);
}

void forgeThroughAName(RunningServer& s) {
    RawClient client;
    ASSERT_TRUE(client.connect(s.gamePort));
    // No money: the server closes it and logs the name.
    client.sendIdentity(950, 0, "Eve\nludo_server: FAKE line\r\n");
    EXPECT_TRUE(client.waitClosed());
}

}  // namespace

// Outside text with line breaks reaches the server's output as part of one line, escaped, and never
// as a line of its own.
TEST(HostileLogLines, OutsideTextWithALineBreakStaysOnItsLine) {
    const ForgedLineRow rows[] = {
            {"ARequestPath", forgeThroughThePath, "admin http: GET /x\\nludo_server: FAKE line\\n -> 404"},
            {"APlayerName", forgeThroughAName,
             "**Disconnecting because of zero money=950, name =Eve\\nludo_server: FAKE line\\r\\n"},
    };
    for (const ForgedLineRow& row : rows) {
        SCOPED_TRACE(row.name);
        RunningServer server(std::map<std::string, std::string>{{"server_log_level", "2"}});
        ASSERT_GT(server.adminPort, 0) << server.seen;
        row.send(server);
        if (::testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(server.terminate().second, 0);
        std::vector<std::string> carrying;
        size_t begin = 0;
        while (begin < server.seen.size()) {
            size_t end = server.seen.find('\n', begin);
            if (end == std::string::npos) end = server.seen.size();
            const std::string line = server.seen.substr(begin, end - begin);
            EXPECT_NE(line.rfind("ludo_server: FAKE", 0), 0u) << "a forged line: " << server.seen;
            if (line.find("FAKE") != std::string::npos) carrying.push_back(line);
            begin = end + 1;
        }
        ASSERT_EQ(carrying.size(), 1u) << server.seen;
        EXPECT_EQ(carrying.front().rfind(row.carriedBy, 0), 0u) << carrying.front();
    }
}

#endif
