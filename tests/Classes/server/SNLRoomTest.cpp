// The snakes-and-ladders room on the game server: which join requests get one, seating and bots,
// the room's own play, the players' actions, departures, the close of a game and its prize.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Classes/model/LudoTestSupport.h"
#include "Classes/server/Bot.h"
#include "Classes/server/LudoGameRoom.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomManager.h"
#include "Classes/server/RoomStats.h"
#include "Classes/server/SNLGameRoom.h"
#include "Classes/snl/SNLGameSetup.h"
#include "Classes/snl/SNLGameState.h"
#include "RoomTestSupport.h"

namespace {

using roomtest::Joiner;
using roomtest::makeClient;

// Milliseconds. Each test's clock starts at this same value, so deadlines don't depend on the real
// time of day.
constexpr int64_t kStart = 1700000000000LL;

// The other Joiner defaults stay, including botsOnly, so the free seats go to bots at the join.
// Tests that need a second human or an open seat switch it off.
Joiner snl(int players = 2, int pieces = 1) {
    Joiner j;
    j.gameId = 600;
    j.players = players;
    j.pieces = pieces;
    return j;
}

// Runs rooms on a server that is initialised but never started. There is no server loop, so a room
// advances only when a test calls periodicCheck, directly or through drive, and time passes only
// when the test clock is moved.
class SNLRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        roomtest::ensureBots();
        auto overrides = roomtest::baseOverrides();
        // Ten seconds for a turn; the timeout test steps to either side of this value.
        overrides["turn_timeout_millis"] = "10000";
        m_config = roomtest::makeConfig(m_dir, overrides);
        m_server = std::make_unique<LudoGameServer>(m_config.get());
        m_server->initialize();
    }

    // Goes straight to the room manager with no connection, so the client's room id is filled in
    // here. Returns null when the request is refused.
    GameRoom* join(const std::shared_ptr<ClientInfo>& client) {
        auto* room = m_server->getRoomManager()->findFreeRoomAndAddPlayer(client, nullptr, m_server.get());
        if (room) client->roomId = room->getId();
        return room;
    }

    // A started game of one human (pocket 0, on turn) and bots, driven to the human's first reveal.
    SNLGameRoom* startedGame(const std::shared_ptr<ClientInfo>& human) {
        // A refused join and a room of another type both end as null here, so callers need a
        // single check.
        auto* room = dynamic_cast<SNLGameRoom*>(join(human));
        if (room == nullptr) return nullptr;
        // The result of drive is not passed on; a test that depends on the state reached has to
        // check it itself.
        roomtest::drive(m_clock, room, [&] { return room->getSNLGameState()->state == LUDO_STATE_REVEAL_DICE; });
        return room;
    }

    // The human's turn in the given state with a revealed, unused chain.
    static void setTurn(SNLGameRoom* room, long sid, int state, std::vector<signed char> chain) {
        // Writes straight into the live state, bypassing the dice. The numbers must be set before
        // lastIndex is read: for {6, 2} it gives 1, so both dice count as revealed, and -1 marks
        // none as used. The turn timer restarts so that time already spent can't end the turn
        // early.
        auto s = room->getSNLGameState();
        s->sidOnTurn = sid;
        s->state = state;
        s->dice.numbers = std::move(chain);
        s->dice.currentIndex = s->dice.lastIndex();
        s->dice.usedTillIndex = -1;
        s->resetTurnStartTime();
    }

    // Members are destroyed in reverse order, so the server goes first, then the configuration it
    // points to, then the folder, and the test clock last. Keep this order when adding members.
    Utils::ScopedTestClock m_clock{kStart};
    roomtest::TempDir m_dir;
    std::unique_ptr<ServerConfig> m_config;
    std::unique_ptr<LudoGameServer> m_server;
};

}  // namespace

TEST_F(SNLRoomTest, AGame600RequestGetsItsOwnRoomFilledWithBots) {
    auto client = makeClient(snl(3, 2));
    auto* room = join(client);
    ASSERT_NE(room, nullptr);
    auto* snlRoom = dynamic_cast<SNLGameRoom*>(room);
    ASSERT_NE(snlRoom, nullptr);
    // The room is no kind of LudoGameRoom, so code that casts to that type gets null for it.
    EXPECT_EQ(dynamic_cast<LudoGameRoom*>(room), nullptr);
    EXPECT_EQ(room->getGameId(), EGameId::SNL);
    // Three seats less the one human leaves two bots, seated during the join without a
    // periodicCheck.
    EXPECT_EQ(room->getBots().size(), 2u);
    EXPECT_TRUE(room->isFull(true, true, true));
    const auto setup = snlRoom->getSNLGameSetup();
    EXPECT_EQ(setup->players, 3);
    EXPECT_EQ(setup->piecesPerPocket, 2);
    EXPECT_EQ(setup->turnTimeoutMillis, 10000);
    // A bot asks for the same table.
    auto botChoices = std::dynamic_pointer_cast<LudoUserGameChoices>(room->getUserGameChoices(room->getBots()[0]->sid));
    ASSERT_NE(botChoices, nullptr);
    EXPECT_EQ(botChoices->getGameId(), EGameId::SNL);
    EXPECT_EQ(botChoices->getPiecesPerPocket(), 2);
}

TEST_F(SNLRoomTest, RequestsNoRoomCanPlayAreRefused) {
    const struct {
        const char* label;
        int clientGame;
        int requestGame;
        int pieces;
        EJoinAS mode;
        long roomId;
    } rows[] = {
            {"three pieces per pocket", 600, 600, 3, JOIN_AS_NORMAL, -1},
            {"a room by id with three pieces", 600, 600, 3, JOIN_AS_ROOM_WITH_ID, 99},
            {"a game-600 request on a Ludo connection", 400, 600, 1, JOIN_AS_NORMAL, -1},
            {"a Ludo request on a game-600 connection", 600, 400, 1, JOIN_AS_NORMAL, -1},
    };
    for (const auto& row : rows) {
        Joiner j = snl(2, row.pieces);
        j.mode = row.mode;
        auto client = makeClient(j);
        client->gameId = row.clientGame;
        // makeClient gives the connection and the request the same game, so both are overwritten
        // here to let them disagree.
        client->userGameChoices->setGameId(static_cast<EGameId>(row.requestGame));
        client->userGameChoices->setRoomId(row.roomId);
        EXPECT_EQ(join(client), nullptr) << row.label;
    }
    // A refusal must also leave no empty room behind in the map.
    EXPECT_TRUE(m_server->getRoomManager()->getRoomMap()->empty());
}

TEST_F(SNLRoomTest, EachGameKeepsToItsOwnRooms) {
    Joiner ludo;
    // With bots only, the rooms would be full after the first join and there would be no open seat
    // to compare.
    ludo.botsOnly = false;
    Joiner snakes = snl(2, 1);
    snakes.botsOnly = false;
    auto* ludoRoom = join(makeClient(ludo));
    auto* snlRoom = join(makeClient(snakes));
    ASSERT_NE(ludoRoom, nullptr);
    ASSERT_NE(snlRoom, nullptr);
    EXPECT_NE(ludoRoom, snlRoom);
    EXPECT_FALSE(ludoRoom->isCompatibleWithJoiningRequest(makeClient(snakes)));
    EXPECT_FALSE(snlRoom->isCompatibleWithJoiningRequest(makeClient(ludo)));
    EXPECT_TRUE(snlRoom->isCompatibleWithJoiningRequest(makeClient(snakes)));
    // The clock hasn't moved since the room was made, so no bot has taken the second seat.
    EXPECT_EQ(join(makeClient(snakes)), snlRoom) << "a second player takes the open seat";
}

TEST_F(SNLRoomTest, BotsJoinAnOpenTableAtTheInterval) {
    Joiner j = snl(3, 1);
    j.botsOnly = false;
    auto* room = dynamic_cast<SNLGameRoom*>(join(makeClient(j)));
    ASSERT_NE(room, nullptr);
    EXPECT_FALSE(room->shouldAddBot()) << "too soon";
    // The interval is 5000 ms, from the tarnel_players_add_duration_millis override, so 5001 is
    // just past it.
    m_clock.advance(5001);
    // Asking has a side effect: a true answer restarts the interval, which is why the same
    // question right afterwards gets false.
    EXPECT_TRUE(room->shouldAddBot());
    EXPECT_FALSE(room->shouldAddBot()) << "the interval starts again";
    room->setPrivateRoomKey(42);
    // The interval has run out again, so the private key is what holds the bot back.
    m_clock.advance(5001);
    EXPECT_FALSE(room->shouldAddBot()) << "a private room waits for its players";
}

TEST_F(SNLRoomTest, TwoPlayersAreOneHumanAndOneBot) {
    auto* room = dynamic_cast<SNLGameRoom*>(join(makeClient(snl(2, 1))));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getNumClients(true, true, false), 2);
    EXPECT_TRUE(room->isFull(true, true, true));
    EXPECT_EQ(room->seatsLeft(), 0);
}

TEST_F(SNLRoomTest, AWholeGameEndsWithTheWinnerPaid) {
    auto human = makeClient(snl(3, 2));
    auto* room = dynamic_cast<SNLGameRoom*>(join(human));
    ASSERT_NE(room, nullptr);
    // Nobody acts for the human, so the human's turns run on timeouts. The step is 200 ms instead
    // of the usual 50, with a large budget, because a whole game takes a lot of game time.
    ASSERT_TRUE(roomtest::drive(
            m_clock, room, [&] { return room->isGameOver(); }, 400000, 200));
    auto state = room->getSNLGameState();
    EXPECT_EQ(state->state, LUDO_STATE_FINISHED);
    EXPECT_TRUE(room->getGameOverNoticePending());
    std::set<int> ranks;
    long paid = 0;
    for (long sid : room->getAllSIDs(true, true)) {
        const int rank = room->getRoomStats()->getRankForSID(sid);
        ranks.insert(rank);
        // The winner takes the buy-ins of all three seats, bots included, and the other ranks get
        // 0.
        EXPECT_EQ(room->getPrizeAmount(sid), rank == 1 ? 3 * room->getMinBuyIn() : 0) << "rank " << rank;
        paid += room->getPrizeAmount(sid);
    }
    // Three players and exactly these three ranks mean that no rank was shared or left at -1.
    EXPECT_EQ(ranks, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(paid, 3 * room->getMinBuyIn());
    EXPECT_GT(human->timeOutCount, 0) << "the idle human was played for";
}

TEST_F(SNLRoomTest, TheRoomPlaysAnOnlyWayOneMoveAtATime) {
    auto human = makeClient(snl(2, 1));
    auto* room = startedGame(human);
    ASSERT_NE(room, nullptr);
    // The 6 brings the piece in on square 1, and the 2 then takes it to 3. Each die is a step of
    // its own.
    setTurn(room, human->sid, LUDO_STATE_SINGLE_MOVE, {6, 2});
    auto state = room->getSNLGameState();
    // A move message is taken only when there is a choice.
    room->onPieceMoveActionByClient(ludotest::move(human->sid, 0, 0, 6));
    EXPECT_EQ(state->dice.usedTillIndex, -1);

    m_clock.advance(10);
    ASSERT_TRUE(room->periodicCheck());
    EXPECT_EQ(state->getPieceById(0)->position, 1);
    m_clock.advance(1400);
    // 1400 ms after the first step is too early; the further 200 ms makes 1600 and passes the 1500
    // ms wait.
    EXPECT_FALSE(room->periodicCheck()) << "the next step waits 1500 ms";
    m_clock.advance(200);
    ASSERT_TRUE(room->periodicCheck());
    EXPECT_EQ(state->getPieceById(0)->position, 3);
    // Both dice are used, so the move phase closes in the same step as the last move.
    EXPECT_EQ(state->state, LUDO_STATE_MOVE_PHASE_OVER);
}

TEST_F(SNLRoomTest, APlayerOnTurnMovesInAChoice) {
    auto human = makeClient(snl(2, 2));
    auto* room = startedGame(human);
    ASSERT_NE(room, nullptr);
    auto state = room->getSNLGameState();
    // Both pieces are put on the board so that a 3 can be played with either, which makes it a
    // real choice.
    state->getPieceById(0)->position = 10;
    state->getPieceById(0)->state = EPieceState_ON_BOARD;
    state->getPieceById(1)->position = 20;
    state->getPieceById(1)->state = EPieceState_ON_BOARD;
    setTurn(room, human->sid, LUDO_STATE_PLAYER_CHOICE, {3});
    const long bot = room->getBots()[0]->sid;
    // Starts above zero to show two things: refused messages leave the count alone, and an
    // accepted move clears it.
    human->timeOutCount = 2;

    room->onPieceMoveActionByClient(ludotest::move(bot, 4, 0, 3));
    EXPECT_EQ(human->timeOutCount, 2);
    // The right player and piece, but a 4 where the chain holds just a 3, so nothing is used.
    room->onPieceMoveActionByClient(ludotest::move(human->sid, 1, 0, 4));
    EXPECT_EQ(state->dice.usedTillIndex, -1) << "not on turn, or not the die";
    // The same message with the revealed die is accepted: 20 + 3 = 23.
    room->onPieceMoveActionByClient(ludotest::move(human->sid, 1, 0, 3));
    EXPECT_EQ(state->getPieceById(1)->position, 23);
    EXPECT_EQ(human->timeOutCount, 0);
    EXPECT_TRUE(room->getGSBroadCastPending());
}

TEST_F(SNLRoomTest, AHumanOutOfTimeIsPlayedFor) {
    auto human = makeClient(snl(2, 1));
    auto* room = startedGame(human);
    ASSERT_NE(room, nullptr);
    auto state = room->getSNLGameState();
    ASSERT_EQ(state->sidOnTurn, human->sid);
    // Playing for the human shows up as one more revealed die, so the index is kept for
    // comparison.
    const int revealed = state->dice.currentIndex;
    // The server's next tick, which dates the turn's start, comes before the time runs.
    EXPECT_FALSE(room->periodicCheck());
    // 9000 ms is inside the 10000 ms turn; the next 1100 ms makes 10100 and ends it.
    m_clock.advance(9000);
    EXPECT_FALSE(room->periodicCheck());
    EXPECT_EQ(state->dice.currentIndex, revealed);
    m_clock.advance(1100);
    EXPECT_TRUE(room->periodicCheck());
    EXPECT_EQ(state->dice.currentIndex, revealed + 1);
    EXPECT_EQ(human->timeOutCount, 1);
}

TEST_F(SNLRoomTest, ALeaverTakesThePiecesAlongAndTheLastOneLeftWins) {
    Joiner j = snl(2, 1);
    j.botsOnly = false;
    auto first = makeClient(j);
    auto second = makeClient(j);
    auto* room = dynamic_cast<SNLGameRoom*>(join(first));
    ASSERT_NE(room, nullptr);
    // Leaving before the start ends nothing.
    auto early = makeClient(j);
    ASSERT_EQ(join(early), room);
    // Besides ending nothing, this frees the seat, which the second player then takes in the same
    // room.
    room->removeClientFromRoom(early->sid);
    EXPECT_EQ(room->getSNLGameState()->state, LUDO_STATE_NOT_STARTED);

    ASSERT_EQ(join(second), room);
    // Stops as soon as the game has started, so the first player is still on turn when leaving.
    ASSERT_TRUE(
            roomtest::drive(m_clock, room, [&] { return room->getSNLGameState()->state != LUDO_STATE_NOT_STARTED; }));
    auto state = room->getSNLGameState();
    ASSERT_EQ(state->sidOnTurn, first->sid);
    room->removeClientFromRoom(first->sid);
    // The leaver's piece is gone, not just idle, so a lookup by id can return null in a running
    // game.
    EXPECT_EQ(state->getPieceById(0), nullptr);
    EXPECT_EQ(state->state, LUDO_STATE_RANKED);
    EXPECT_TRUE(room->getGameOverNoticePending());
    EXPECT_EQ(room->getRoomStats()->getRankForSID(second->sid), 1);
    // The leaver's buy-in stays in the prize, so the one who remains gets both.
    EXPECT_EQ(room->getPrizeAmount(second->sid), 2 * room->getMinBuyIn());
    // Ranking and closing are separate steps. The notice is pending at once, but the room counts
    // as over only when a periodicCheck runs after kGameCloseDelayMillis, hence the extra
    // millisecond below.
    EXPECT_FALSE(room->isGameOver());
    m_clock.advance(SNLGameRoom::kGameCloseDelayMillis + 1);
    EXPECT_TRUE(room->periodicCheck());
    EXPECT_TRUE(room->isGameOver());
}
