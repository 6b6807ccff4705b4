// The Ludo server's handling of client frames, called the way the game loop calls it.

#include <gtest/gtest.h>

#include <flatbuffers/flatbuffers.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Classes/model/LudoGameState.h"
#include "Classes/server/LudoGameRoom.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomManager.h"
#include "RoomTestSupport.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/EncryptedSocket.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/NetMessages_generated.h"

namespace {

// Drives one server with one client and no network: send hands each frame straight to the server
// with a null socket. Time is the test clock's, so it moves only where a test advances it.
class Dispatch : public ::testing::Test {
protected:
    void SetUp() override {
        roomtest::ensureBots();
        m_config = roomtest::makeConfig(m_dir, roomtest::baseOverrides());
        m_server = std::make_unique<LudoGameServer>(m_config.get());
        m_server->initialize();
        m_client = std::make_shared<ClientInfo>(ClientInfo::generateUniqueClientId());
        m_client->gameId = 400;
        m_client->money = 100000;
    }

    // Builds the header from the builder's size, so the declared length and the payload agree; the
    // size must fit in 16 bits. A null builder gives a frame of length 0 with a null payload. The
    // room is looked up anew on each call, because a join changes the client's roomId.
    void send(uint16_t type, const flatbuffers::FlatBufferBuilder* fbb) {
        const auto length = fbb ? static_cast<uint16_t>(fbb->GetSize()) : uint16_t{0};
        const char* payload = fbb ? reinterpret_cast<const char*>(fbb->GetBufferPointer()) : nullptr;
        IGameRoom* room = m_server->getRoomManager()->getRoomWithId(m_client->roomId);
        m_server->onMessageFromClient(m_client, room, nullptr, rfbClientToServerMsg::make(type, length), payload);
    }

    // Sends the choices serialized as a join frame, so a join takes the same way into the server
    // as any other message. The result is not returned: a test learns it from room().
    void join(int players, long entry) {
        auto choices = LudoUserGameChoices::create(4, 1, static_cast<signed char>(players), 4, -1, JOIN_AS_NORMAL,
                                                   EGameId::LUDO, GAME_MODE_MENU, -1, entry, 1, true);
        flatbuffers::FlatBufferBuilder fbb(1024);
        choices->serializeToFlatBufferFinal(fbb);
        send(RfbMsg::kJoinRequest, &fbb);
    }

    // Null when the client's roomId names no room or one that is not a LudoGameRoom, so a test
    // asserts on it before using it.
    LudoGameRoom* room() {
        return dynamic_cast<LudoGameRoom*>(m_server->getRoomManager()->getRoomWithId(m_client->roomId));
    }

    roomtest::TempDir m_dir;
    std::unique_ptr<ServerConfig> m_config;
    // Holds the raw pointer taken from m_config. Members are destroyed in reverse order, so at
    // teardown the server goes before the configuration.
    std::unique_ptr<LudoGameServer> m_server;
    std::shared_ptr<ClientInfo> m_client;
    // Set when the fixture is constructed, which is before SetUp runs, so the server is already
    // initialized under test time.
    Utils::ScopedTestClock m_clock{1700000000000LL};
};

}  // namespace

TEST_F(Dispatch, SecondJoinKeepsThePlayerInOneRoom) {
    join(2, 1000);
    auto* first = room();
    ASSERT_NE(first, nullptr);
    // Asks for four players where the first join asked for two, so a request that was honoured
    // could not be met by the table the player already has.
    join(4, 1000);
    EXPECT_EQ(room(), first);
    int seated = 0;
    for (const auto& [id, r] : *m_server->getRoomManager()->getRoomMap()) {
        // The comparison adds 1 for each room that knows the player's session id, so a seat left
        // in a second room would make the sum 2.
        seated += r->getClientOfId(m_client->sid) != nullptr;
    }
    EXPECT_EQ(seated, 1);
    // Also rules out a second room that was created and left without the player.
    EXPECT_EQ(m_server->getRoomManager()->getRoomMap()->size(), 1u);
}

TEST_F(Dispatch, EntryOutsideTheFeeLadderStillFindsItsBand) {
    join(2, 3000);
    ASSERT_NE(room(), nullptr);
    // An entry of 3000 is no band's lower limit; it lies between 1000 and 4999, and the room takes
    // those two limits rather than the entry itself.
    EXPECT_EQ(room()->getMinBuyIn(), 1000);
    EXPECT_EQ(room()->getMaxBuyIn(), 4999);
    join(2, 60000);  // ignored: already seated
    // Asked of the function directly, since a seated client cannot get a second room. For 60000
    // the band starts at 50000; its upper limit only has to reach the entry.
    auto top = LudoGameServer::roomBuyInLimitsForEntry(60000);
    EXPECT_EQ(top.first, 50000);
    EXPECT_GE(top.second, 60000);
}

TEST_F(Dispatch, ActionsNamingAnotherPlayerAndUnsupportedPausesAreIgnored) {
    join(2, 1000);
    auto* r = room();
    ASSERT_NE(r, nullptr);
    r->periodicCheck();
    auto state = r->getLudoGameState();
    // Let the room play until the human must roll.
    for (int i = 0; i < 20000 && !(state->state == LUDO_STATE_REVEAL_DICE && state->sidOnTurn == m_client->sid); ++i) {
        // Steps of 50 ms, at most 20000 of them, give the room up to 1000 seconds of game time.
        m_clock.advance(50);
        r->periodicCheck();
    }
    // The loop also ends when its steps run out, so the turn is confirmed before any roll is sent.
    ASSERT_EQ(state->sidOnTurn, m_client->sid);
    const int index = state->dice.currentIndex;

    flatbuffers::FlatBufferBuilder other(64);
    // The index is the one the accepted roll below uses, so the session id is all that differs
    // between the two messages.
    other.Finish(CreateFBSDiceRollMsg(other, m_client->sid + 1000, index + 1));
    send(RfbMsg::kDiceRoll, &other);
    EXPECT_EQ(state->dice.currentIndex, index);

    flatbuffers::FlatBufferBuilder pause(64);
    pause.Finish(CreateFBSPauseRequestMsg(pause, m_client->sid, true));
    // The pause names the sender's own session id, so the refusal cannot come from the check on
    // whose id it is.
    send(RfbMsg::kPauseRequest, &pause);
    EXPECT_FALSE(r->isPaused());  // pause_supported is off

    flatbuffers::FlatBufferBuilder mine(64);
    // The counterpart of the refused roll: with the player's own id the index moves on, which
    // shows the room was ready for a roll all along.
    mine.Finish(CreateFBSDiceRollMsg(mine, m_client->sid, index + 1));
    send(RfbMsg::kDiceRoll, &mine);
    EXPECT_GT(state->dice.currentIndex, index);
}

TEST_F(Dispatch, PausesWhenSupported) {
    auto overrides = roomtest::baseOverrides();
    // SetUp has already built a server without pauses, so the configuration and the server are
    // made again; the client is kept and joins the new one.
    overrides["pause_supported"] = "true";
    m_config = roomtest::makeConfig(m_dir, overrides);
    m_server = std::make_unique<LudoGameServer>(m_config.get());
    m_server->initialize();
    join(2, 1000);
    ASSERT_NE(room(), nullptr);
    flatbuffers::FlatBufferBuilder pause(64);
    pause.Finish(CreateFBSPauseRequestMsg(pause, m_client->sid, true));
    send(RfbMsg::kPauseRequest, &pause);
    EXPECT_TRUE(room()->isPaused());
    // A truncated frame is refused before it is read.
    IGameRoom* r = room();
    // Calls the server directly because send would declare the true size. The whole message lies
    // behind the pointer; only the declared length of 2 makes the frame short.
    m_server->onMessageFromClient(m_client, r, nullptr, rfbClientToServerMsg::make(RfbMsg::kPauseRequest, 2),
                                  reinterpret_cast<const char*>(pause.GetBufferPointer()));
    EXPECT_TRUE(room()->isPaused());
}

// A player who goes on from a finished shared game leaves a bot in the seat (with
// placeBotOnClientDisconnection on), and the bot keeps the player's session id. The old table's
// broadcasts must not reach the player's connection through the bot's record: the player sits at a
// new table, whose frames alone its client may get (they are served by another room's pass).
namespace {

// A registered client's connection: connected, and its write queue read by the test.
class CapturedSocket : public EncryptedSocket {
public:
    CapturedSocket() { setConnected(true); }

    // The types of the frames queued since the last call.
    std::vector<uint16_t> takeFrameTypes() {
        // Empties the queue, so the next call sees only frames queued after this one.
        std::vector<unsigned char> bytes(static_cast<size_t>(getWriteQueue().getLength()));
        getWriteQueue().dequeue(bytes.data(), static_cast<int>(bytes.size()));
        std::vector<uint16_t> types;
        // Steps from header to header: a frame with a 10-byte payload puts the next header kSize +
        // 10 further on. The walk ends when less than a whole header remains.
        for (size_t at = 0; at + rfbClientToServerMsg::kSize <= bytes.size();) {
            const auto header = rfbClientToServerMsg::fromBytes(bytes.data() + at);
            types.push_back(header.type);
            at += rfbClientToServerMsg::kSize + header.length;
        }
        return types;
    }
};

bool has(const std::vector<uint16_t>& types, uint16_t type) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

TEST(DispatchLeavers, TheOldTablesFramesNeverReachAPlayerWhoWentOnToANewTable) {
    roomtest::ensureBots();
    roomtest::TempDir dir;
    auto overrides = roomtest::baseOverrides();
    overrides["placeBotOnClientDisconnection"] = "true";
    overrides["starting_room_bots"] = "0";
    // Neither player sends a roll here, so the turn timer has to play the game; a short timeout
    // brings its end sooner.
    overrides["turn_timeout_millis"] = "200";
    auto config = roomtest::makeConfig(dir, overrides);
    LudoGameServer server(config.get());
    server.initialize();
    Utils::ScopedTestClock clock(1700000000000LL);

    roomtest::Joiner open;
    open.botsOnly = false;
    open.pieces = 1;  // a short game
    std::vector<std::shared_ptr<ClientInfo>> players;
    std::vector<std::shared_ptr<CapturedSocket>> sockets;
    // Takes an index that is good for both vectors. The room is looked up at the time of the call,
    // so the leaver's second request is sent with the finished table as its room.
    const auto askToJoin = [&](size_t who) {
        flatbuffers::FlatBufferBuilder fbb(1024);
        players[who]->userGameChoices->serializeToFlatBufferFinal(fbb);
        IGameRoom* room = server.getRoomManager()->getRoomWithId(players[who]->roomId);
        server.onMessageFromClient(
                players[who], room, sockets[who],
                rfbClientToServerMsg::make(RfbMsg::kJoinRequest, static_cast<uint16_t>(fbb.GetSize())),
                reinterpret_cast<const char*>(fbb.GetBufferPointer()));
    };
    for (const long userId : {5151L, 5252L}) {
        open.userId = userId;
        players.push_back(roomtest::makeClient(open));
        sockets.push_back(std::make_shared<CapturedSocket>());
        // The socket must be on the record before the client is registered and joins, and both
        // vectors must have their entry before askToJoin indexes them.
        players.back()->socket = sockets.back();
        server.getClientManager()->addNewClient(players.back());
        askToJoin(players.size() - 1);
    }
    auto& leaver = *players[0];
    // Fetched while the leaver's roomId still names this table; after the second join it names the
    // new one.
    auto* oldTable = dynamic_cast<LudoGameRoom*>(server.getRoomManager()->getGameRoomWithId(leaver.roomId));
    ASSERT_NE(oldTable, nullptr);
    // The two must share a table, or there would be nobody left at it to receive the broadcasts
    // below.
    ASSERT_EQ(players[1]->roomId, leaver.roomId);
    ASSERT_TRUE(roomtest::drive(
            clock, oldTable, [&] { return oldTable->isGameOver(); }, 200000));

    askToJoin(0);  // on to a new table
    ASSERT_NE(leaver.roomId, oldTable->getId());
    ASSERT_NE(server.getRoomManager()->getGameRoomWithId(leaver.roomId), nullptr);
    // Looked up by the leaver's session id, yet the record found must be the bot's.
    const auto seat = oldTable->getClientOfId(leaver.sid);
    ASSERT_NE(seat, nullptr);
    ASSERT_TRUE(seat->isBot);  // the bot in the seat, under the leaver's session id
    // Throws away the frames of the game and the joins, so what is read later was queued by the
    // broadcasts that follow.
    sockets[0]->takeFrameTypes();
    sockets[1]->takeFrameTypes();

    // The old table's client list, state, ranking and a chat line, sent directly and by its pass.
    server.broadCastClientListInRoom(oldTable);
    server.broadCastGameStateInRoom(oldTable);
    server.broadCastRoomRankingInRoom(oldTable);
    char chat[rfbClientToServerMsg::kSize];
    // A bare header of length 0 is a whole frame, enough to follow a chat line by its type.
    rfbClientToServerMsg::make(RfbMsg::kChat, 0).toBytes(chat);
    server.broadCastBufferInRoom(oldTable, chat, rfbClientToServerMsg::kSize);
    // Marks both broadcasts as due, so that the server's periodic pass has them to send as well.
    oldTable->setClListBroadcastPending(true);
    oldTable->setGSBroadCastPending(true);
    server.periodicCheck();

    // The player who stayed is the control: had the broadcasts sent nothing, their absence at the
    // leaver would prove nothing.
    const auto stayer = sockets[1]->takeFrameTypes();
    EXPECT_TRUE(has(stayer, RfbMsg::kClientList));
    EXPECT_TRUE(has(stayer, RfbMsg::kGameState));
    EXPECT_TRUE(has(stayer, RfbMsg::kRoomRanking));
    EXPECT_TRUE(has(stayer, RfbMsg::kChat));
    const auto gone = sockets[0]->takeFrameTypes();
    for (const uint16_t type : {RfbMsg::kClientList, RfbMsg::kGameState, RfbMsg::kRoomRanking, RfbMsg::kChat}) {
        EXPECT_FALSE(has(gone, type)) << "the old table's frame of type " << type << " reached the leaver";
    }
}
