/*
 * Tests Ludo rooms from the outside: a real server is built from a small config, clients are
 * seated through its room manager, and the tests then call the room's own entry points and read
 * back state, seats, stats and broadcast flags. Seating does not begin play; the first
 * periodicCheck on a full room does, so tests of a running game join, step once and then drive.
 * Most room tests replace the clock, so a time-out is reached by setting the time rather than by
 * waiting. The prize and friend-set tests need no server. The last tests cover scheduling from
 * both ends: the time a room names for its next pass, and the manager handing rooms out at the
 * times named.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/server/Bot.h"
#include "Classes/server/LudoGameRoom.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomManager.h"
#include "Classes/server/RoomStats.h"
#include "RoomTestSupport.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoUserGameChoices.h"

namespace {

// Base time in milliseconds. The clock starts here in the tests that use it, and the scheduling
// cases give their times as offsets from it.
constexpr int64_t kStart = 1700000000000LL;

using roomtest::Joiner;
using roomtest::makeClient;

// Gives each test its own server and config. A test that needs other settings replaces m_config
// and m_server before anyone joins, because the config is handed to the server when it is
// constructed.
class LudoRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Ids as in a fresh process, whatever ran before.
        BaseRoomManager::resetRoomIdsForTests();
        ClientInfo::resetClientIdsForTests();
        roomtest::ensureBots();
        m_config = roomtest::makeConfig(m_dir, roomtest::baseOverrides());
        m_server = std::make_unique<LudoGameServer>(m_config.get());
        m_server->initialize();
    }

    // Seats the client wherever the manager puts it and returns that room. The result is null when
    // the manager refuses the client, and would also be null for a room that is not a
    // LudoGameRoom. The client's roomId is written here, and only on success, so a refused client
    // keeps the value it had.
    LudoGameRoom* join(const std::shared_ptr<ClientInfo>& client) {
        auto* room = m_server->getRoomManager()->findFreeRoomAndAddPlayer(client, nullptr, m_server.get());
        if (room) client->roomId = room->getId();
        return dynamic_cast<LudoGameRoom*>(room);
    }

    // Runs the room's step as the server does, moving the clock on by step ms each time, until
    // done() or the step budget is spent.
    template <typename Done>
    bool drive(Utils::ScopedTestClock& clock, LudoGameRoom* room, Done done, int steps = 20000, int64_t step = 50) {
        return roomtest::drive(clock, room, done, steps, step);
    }

    // Plays on (the room for the bots; the human revealing its dice at once, then making its first
    // legal move or skipping its powers) until the human has a choice to make and want(state) holds.
    template <typename Want>
    bool driveToHumanChoice(Utils::ScopedTestClock& clock, LudoGameRoom* room, const ClientInfo& human, Want want,
                            int steps = 400000) {
        // On true the choice is still open: want is asked before any move is made, so the caller
        // can act on that very position. False means that the game ended or the steps ran out
        // first.
        auto state = room->getLudoGameState();
        for (int i = 0; i < steps && !room->isGameOver(); ++i) {
            if (state->sidOnTurn == human.sid && !state->paused) {
                if (state->state == LUDO_STATE_PLAYER_CHOICE) {
                    if (want(*state)) return true;
                    const long counter = state->changeCounter;
                    makeFirstLegalMove(room, human.sid);
                    // A changed counter means the move or skip was taken, so the loop looks again
                    // at the same instant. If neither was taken, control falls through to the
                    // clock below; without that, the loop would repeat the same refused action
                    // until its budget was gone.
                    if (state->changeCounter != counter) continue;
                } else if (state->state == LUDO_STATE_REVEAL_DICE &&
                           state->dice.currentIndex < state->dice.lastIndex()) {
                    // Asks for the die after the last one shown. Once currentIndex has reached
                    // lastIndex there is nothing left to reveal, and the clock has to move so that
                    // the room can leave this state by itself.
                    room->onDiceRollByClient(human.sid, state->dice.currentIndex + 1);
                    continue;
                }
            }
            clock.advance(50);
            room->periodicCheck();
        }
        return false;
    }

    // The human's first piece that the next die moves, as a move action; none when no piece can.
    static std::optional<PieceMoveAction> firstLegalMove(LudoGameRoom* room, long sid) {
        auto state = room->getLudoGameState();
        // Dice are used in order, so the next one follows the last used. It must exist and be
        // revealed already: with usedTillIndex 0 and currentIndex 1 the die at index 1 is next,
        // while with both at 1 the index becomes 2 and there is no move yet.
        const int index = state->dice.usedTillIndex + 1;
        if (index > state->dice.currentIndex || index > state->dice.lastIndex()) return std::nullopt;
        const signed char die = state->dice.numbers[static_cast<size_t>(index)];
        // A piece records its pocket and not its player, so ownership is found through the pockets
        // that the setup gives to this sid.
        const auto mine = room->getLudoGameSetup()->getPocketIDsForSID(sid);
        for (const Piece& piece : state->pieces()) {
            if (std::find(mine.begin(), mine.end(), piece.pocketId) == mine.end()) continue;
            if (!state->canPieceBeMovedByNumber(piece.pieceId, die)) continue;
            PieceMoveAction move;
            move.setClientSID(sid);
            move.setPieceId(piece.pieceId);
            // The action names the die twice, by index and by value, and the room checks both. The
            // test of refused moves below changes one or the other.
            move.setDiceUsedTillIndex(index);
            move.setDiceNumber(die);
            return move;
        }
        return std::nullopt;
    }

    // Falls back to skipping when no piece can use the next die. Nothing is reported back, so a
    // caller that needs to know whether the room accepted must compare changeCounter before and
    // after.
    static void makeFirstLegalMove(LudoGameRoom* room, long sid) {
        if (auto move = firstLegalMove(room, sid)) {
            room->onPieceMoveActionByClient(*move);
        } else {
            room->onSkipPowerByClient(sid);
        }
    }

    // The state as the server would send it.
    static std::string wire(LudoGameState& state) {
        // 1024 is just the starting size, as the builder grows when needed. The bytes are copied
        // out with an explicit length because the buffer dies with the builder and may contain
        // zero bytes. Two equal strings mean that clients would be sent the same state.
        flatbuffers::FlatBufferBuilder fbb(1024);
        state.serializeToFlatBufferFinal(fbb);
        return std::string(reinterpret_cast<const char*>(fbb.GetBufferPointer()), fbb.GetSize());
    }

    // Members are destroyed in reverse order, so the server goes before the config whose raw
    // pointer it was given, and the config goes before the directory it was made with.
    roomtest::TempDir m_dir;
    std::unique_ptr<ServerConfig> m_config;
    std::unique_ptr<LudoGameServer> m_server;
};

}  // namespace

TEST(LudoPrizes, TableOfRanks) {
    struct Case {
        EGameId game;
        int players;
        long entry;
        long gems;
        int rank;
        ECurrency currency;
        long prize;
    };
    // With four players and an entry of 1000 the prizes 3000, 750 and 250 add up to the 4000 paid
    // in, and with three players 2000 and 1000 add up to 3000. Larger entries pay out less: two
    // players at 10000 pay in 20000 and the winner gets 15000; four at 30000 pay in 120000, the
    // winner gets 90000 and the second nothing. The remaining rows check XP for the last rank,
    // gems that depend on the game, and a table of five, which pays 0.
    const Case cases[] = {
            {EGameId::LUDO, 2, 1000, 0, 1, COIN, 2000},    {EGameId::LUDO, 2, 1000, 0, 2, COIN, 0},
            {EGameId::LUDO, 2, 10000, 0, 1, COIN, 15000},  {EGameId::LUDO, 4, 1000, 0, 1, COIN, 3000},
            {EGameId::LUDO, 4, 1000, 0, 2, COIN, 750},     {EGameId::LUDO, 4, 1000, 0, 3, COIN, 250},
            {EGameId::LUDO, 4, 1000, 0, 4, COIN, 0},       {EGameId::LUDO, 4, 30000, 0, 1, COIN, 90000},
            {EGameId::LUDO, 4, 30000, 0, 2, COIN, 0},      {EGameId::LUDO, 3, 1000, 0, 1, COIN, 2000},
            {EGameId::LUDO, 3, 1000, 0, 2, COIN, 1000},    {EGameId::LUDO, 3, 1000, 0, 3, COIN, 0},
            {EGameId::LUDO, 4, 1000, 0, 4, XP, 10},        {EGameId::LUDO, 2, 1000, 100, 1, GEMS, 0},
            {EGameId::KESTREL, 2, 1000, 100, 2, GEMS, 90}, {EGameId::LUDO, 5, 1000, 0, 1, COIN, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LudoPrizeDataProvider::getPrizeForRank(c.game, c.players, c.entry, c.gems, c.rank, c.currency),
                  c.prize)
                << c.players << " players, entry " << c.entry << ", rank " << c.rank;
    }
}

TEST(FriendSets, MergeAndShrink) {
    RoomFriendSetManager sets;
    sets.addUserIdsToFriendSet(5, 7);
    // User 7 is already in a set with 5, so 9 joins that set instead of starting another.
    sets.addUserIdsToFriendSet(7, 9);
    ASSERT_EQ(sets.getSets().size(), 1u);
    EXPECT_EQ(*sets.getSets()[0], (std::unordered_set<int64_t>{5, 7, 9}));
    sets.removeUserId(9);
    EXPECT_TRUE(sets.hasAnyFriend(5));
    // Removing 7 would leave 5 alone. A set of one holds no friendship, so the whole set is
    // dropped and 5 counts as having no friend.
    sets.removeUserId(7);
    EXPECT_TRUE(sets.getSets().empty());
    EXPECT_FALSE(sets.hasAnyFriend(5));
    EXPECT_FALSE(sets.hasAnyFriend(0));
    sets.addUserIdsToFriendSet(1, 2);
    sets.addUserIdsToFriendSet(3, 4);
    // Users 2 and 3 sit in two different sets, so this link has to merge {1, 2} and {3, 4} into
    // one set of four.
    sets.addUserIdsToFriendSet(2, 3);
    ASSERT_EQ(sets.getSets().size(), 1u);
    EXPECT_EQ(sets.getSets()[0]->size(), 4u);
}

TEST_F(LudoRoomTest, BotsOnlyJoinMakesANewRoomWithItsBots) {
    Utils::ScopedTestClock clock(kStart);
    Joiner four;
    four.players = 4;
    auto first = makeClient(four);
    auto* room = join(first);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getId(), 2);  // the first room
    // Four seats less the human leave three for bots. getClients counts bots as well as humans,
    // hence the 4 on the next line.
    EXPECT_EQ(room->getBots().size(), 3u);
    EXPECT_EQ(room->getClients().size(), 4u);
    // A set folds duplicates together, so a size of 3 proves that no bot was seated twice.
    std::set<int64_t> botIds;
    for (const auto& bot : room->getBots()) botIds.insert(bot->botId);
    EXPECT_EQ(botIds.size(), 3u);
    EXPECT_EQ(first->clientState, 3);
    ASSERT_NE(room->getLudoGameState(), nullptr);
    // Even a full room waits: the game starts with the room's step, which this test does not call.
    EXPECT_EQ(room->getLudoGameState()->state, LUDO_STATE_NOT_STARTED);

    // All four seats of the first room are taken, so the same request has to open a new room,
    // which gets the next id.
    auto second = makeClient(four);
    auto* other = join(second);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getId(), 3);
    EXPECT_NE(other, room);
}

TEST_F(LudoRoomTest, BuyInBandsAndBoardSizesDecideWhoFits) {
    Utils::ScopedTestClock clock(kStart);
    Joiner open;
    open.botsOnly = false;
    open.entry = 3000;
    auto first = makeClient(open);
    auto* room = join(first);
    ASSERT_NE(room, nullptr);
    // An entry of 3000 puts the room in the band from 1000 to 4999. The joiners below test its
    // edges: 1000 is the lowest entry that fits, and 5000 is one above the highest.
    EXPECT_EQ(room->getMinBuyIn(), 1000);
    EXPECT_EQ(room->getMaxBuyIn(), 4999);

    Joiner sameBand = open;
    sameBand.entry = 1000;
    auto second = makeClient(sameBand);
    EXPECT_EQ(join(second), room);
    EXPECT_EQ(second->clientState, 2);  // a human already plays: the newcomer waits for the start

    Joiner otherBand = open;
    otherBand.entry = 5000;
    Joiner fourPlayers = open;
    fourPlayers.players = 4;
    // Not fitting is no refusal: the other band and the larger board each get a room, just not
    // this one.
    for (const auto& j : {otherBand, fourPlayers}) {
        auto c = makeClient(j);
        auto* r = join(c);
        ASSERT_NE(r, nullptr);
        EXPECT_NE(r, room);
    }

    // Boards the rules cannot hold are refused outright.
    Joiner huge = open;
    huge.players = 100;
    Joiner manyPieces = open;
    manyPieces.pieces = 120;
    for (const auto& j : {huge, manyPieces}) {
        auto c = makeClient(j);
        // Here join gives null, unlike the cases above, since opening another room would not help.
        EXPECT_EQ(join(c), nullptr);
    }
}

TEST_F(LudoRoomTest, StartingBotsNeverOverfillTheRoom) {
    // Six bots are asked for at the start but the board has three seats, so with the human seated
    // only two may be added. The server is rebuilt because the one from SetUp was constructed with
    // the base settings.
    auto overrides = roomtest::baseOverrides();
    overrides["starting_room_bots"] = "6";
    m_config = roomtest::makeConfig(m_dir, overrides);
    m_server = std::make_unique<LudoGameServer>(m_config.get());
    m_server->initialize();
    Joiner open;
    open.botsOnly = false;
    open.players = 3;
    auto client = makeClient(open);
    auto* room = join(client);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->getClients().size(), 3u);
}

TEST_F(LudoRoomTest, PrivateKeysAndHackerIsolation) {
    Utils::ScopedTestClock clock(kStart);
    Joiner priv;
    priv.botsOnly = false;
    priv.mode = JOIN_AS_CREATE_PRIVATE_ROOM;
    priv.key = 77;
    auto a = makeClient(priv);
    auto* room = join(a);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->getIsPrivate());
    // A private room waits for people who have the key, so no bots are seated in it on creation.
    EXPECT_EQ(room->getBots().size(), 0u);
    auto b = makeClient(priv);
    EXPECT_EQ(join(b), room);
    // Full now: the next joiner with the key opens a second room, which takes over the key.
    auto c = makeClient(priv);
    auto* second = join(c);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, room);
    // The key map holds one room per key. After the takeover, key 77 leads to the newer room and
    // no longer to the full one.
    EXPECT_EQ(m_server->getRoomManager()->getKeyMap().at(77), second->getId());

    Joiner hacker;
    hacker.botsOnly = false;
    hacker.isolated = true;
    auto h = makeClient(hacker);
    auto* hackerRoom = join(h);
    ASSERT_NE(hackerRoom, nullptr);
    EXPECT_TRUE(hackerRoom->isHackerRoom());
    Joiner honest;
    honest.botsOnly = false;
    auto o = makeClient(honest);
    // The isolated client's room still has a free seat that would suit this joiner, so it is the
    // isolation that keeps them apart and not a lack of space.
    EXPECT_NE(join(o), hackerRoom);
}

TEST_F(LudoRoomTest, BotJoinsOnePerIntervalUntilFull) {
    Utils::ScopedTestClock clock(kStart);
    Joiner open;
    open.botsOnly = false;
    open.players = 3;
    auto client = makeClient(open);
    auto* room = join(client);
    ASSERT_NE(room, nullptr);
    // No bot is due at the moment of joining; the interval has to pass first.
    EXPECT_FALSE(room->shouldAddBot());
    clock.advance(5001);
    room->checkAndAddBot();
    EXPECT_EQ(room->getBots().size(), 1u);
    EXPECT_TRUE(room->getClListBroadcastPending());
    // The clock has not moved since the last bot joined, so this second call must add nothing.
    // Otherwise a burst of passes would fill the room at once.
    room->checkAndAddBot();
    EXPECT_EQ(room->getBots().size(), 1u);
    clock.advance(5001);
    room->checkAndAddBot();
    EXPECT_EQ(room->getBots().size(), 2u);
    // One human and two bots fill the three seats. From here a further interval passing no longer
    // makes a bot due.
    EXPECT_TRUE(room->isFull(true, true, true));
    clock.advance(5001);
    EXPECT_FALSE(room->shouldAddBot());
}

TEST_F(LudoRoomTest, IdleHumanIsPlayedForAfterTheTimeoutAndTheGameEnds) {
    Utils::ScopedTestClock clock(kStart);
    Joiner j;
    auto human = makeClient(j);
    auto* room = join(human);
    ASSERT_NE(room, nullptr);
    // The first step starts the game, locks the room and leaves the setup to be broadcast.
    room->periodicCheck();
    auto state = room->getLudoGameState();
    ASSERT_NE(state->state, LUDO_STATE_NOT_STARTED);
    EXPECT_TRUE(room->isLocked());
    EXPECT_TRUE(room->getGSTPBroadCastPending());
    // Two players at an entry of 1000: 2000 for the first rank and nothing for the second.
    EXPECT_EQ(room->getLudoGameSetup()->coinPrizePerRank, (std::vector<long>{2000, 0}));

    // Play until it is the human's turn to roll.
    ASSERT_TRUE(drive(clock, room,
                      [&] { return state->state == LUDO_STATE_REVEAL_DICE && state->sidOnTurn == human->sid; }));
    const long turnStart = state->turnStartTime();
    const int index = state->dice.currentIndex;
    // Nothing happens before the time-out...
    Utils::setTestClockMillis(turnStart + 10000);
    room->periodicCheck();
    EXPECT_EQ(state->dice.currentIndex, index);
    // ...and just after it the room rolls for the human and counts an idle turn.
    Utils::setTestClockMillis(turnStart + 10001 + 1000);
    room->periodicCheck();
    EXPECT_GT(state->dice.currentIndex, index);
    EXPECT_GE(human->timeOutCount, 1);

    // From here the human does nothing at all, so reaching the ranked state shows that the room
    // can finish a game without its player.
    ASSERT_TRUE(drive(
            clock, room, [&] { return state->state == LUDO_STATE_RANKED; }, 200000, 100));
    EXPECT_TRUE(room->getRoomStatsBroadcastPending());
    // The ranked state is held for a while after the last action: at 4000 ms the room still shows
    // the ranking, and one millisecond later the game is finished.
    const int64_t ended = room->getLastActionTime();
    Utils::setTestClockMillis(ended + 4000);
    room->periodicCheck();
    EXPECT_EQ(state->state, LUDO_STATE_RANKED);
    Utils::setTestClockMillis(ended + 4001);
    room->periodicCheck();
    EXPECT_EQ(state->state, LUDO_STATE_FINISHED);
    EXPECT_TRUE(room->isGameOver());
    EXPECT_TRUE(room->getGameOverNoticePending());
    auto stats = room->getLudoRoomStats();
    int ranked = 0;
    for (const auto& [sid, user] : stats->getUsersRoomStatsMap()) ranked += stats->getRankForSID(sid) > 0;
    EXPECT_EQ(ranked, 2);
    // The dice decide who wins, so the expected prize follows from the rank: 2000 for first, 0 for
    // second. The room's prize amount and num1 in the stats must agree on it.
    const int humanRank = stats->getRankForSID(human->sid);
    EXPECT_EQ(room->getPrizeAmount(human->sid), humanRank == 1 ? 2000 : 0);
    EXPECT_EQ(stats->getUsersRoomStats(human->sid)->num1, humanRank == 1 ? 2000 : 0);
}

TEST_F(LudoRoomTest, ActionsFromTheWrongPlayerOrStateChangeNothing) {
    Utils::ScopedTestClock clock(kStart);
    Joiner j;
    auto human = makeClient(j);
    auto* room = join(human);
    ASSERT_NE(room, nullptr);
    room->periodicCheck();
    auto state = room->getLudoGameState();
    // Stops on the bot's turn with its dice still being revealed, so the roll below comes from the
    // wrong player and the move comes in the wrong state.
    ASSERT_TRUE(drive(clock, room,
                      [&] { return state->state == LUDO_STATE_REVEAL_DICE && state->sidOnTurn != human->sid; }));
    const long counter = state->changeCounter;
    room->onDiceRollByClient(human->sid, state->dice.currentIndex + 1);  // not the human's turn
    PieceMoveAction move;
    move.setClientSID(human->sid);
    room->onPieceMoveActionByClient(move);  // state 100: no move accepted
    room->onSkipPowerByClient(human->sid);
    // One comparison covers the three calls above, since an accepted one would have raised the
    // counter.
    EXPECT_EQ(state->changeCounter, counter);
}

// The room is authoritative: on the human's own choice, each of these is refused before it touches
// anything, the turn timer included (a refused action does not count as the player acting).
TEST_F(LudoRoomTest, RefusedMovesAndPowersOfThePlayerOnTurnChangeNothing) {
    // A fixed seed makes the dice the same on each run, so the game reaches the same choices for
    // the cases below.
    Utils::seedRandom(7);
    Utils::ScopedTestClock clock(kStart);
    Joiner j;
    j.gameId = 500;
    j.powers = {EPiecePower_SEND_HOME};
    auto human = makeClient(j);
    auto* room = join(human);
    ASSERT_NE(room, nullptr);
    room->periodicCheck();
    auto state = room->getLudoGameState();
    const auto mine = room->getLudoGameSetup()->getPocketIDsForSID(human->sid);
    auto isMine = [&](const Piece& piece) { return std::find(mine.begin(), mine.end(), piece.pocketId) != mine.end(); };
    // Gives a piece of the other player, or -1 if there is none.
    auto aForeignPiece = [&] {
        for (const Piece& piece : state->pieces())
            if (!isMine(piece)) return piece.pieceId;
        return -1;
    };

    // The cases share one running game and are tried in turn, each at a later choice. The move
    // cases start from a legal move and spoil one thing in it, so a refusal can have no other
    // cause.
    struct Case {
        const char* what;
        // Which choice the case needs: a die to move with, or one already used before it.
        bool needsAUsedDie;
        std::function<void()> act;
    };
    const Case cases[] = {
            {"another player's piece", false,
             [&] {
                 // Taking the value without a check relies on the wait in the loop below, which
                 // stops only where a legal move exists.
                 PieceMoveAction move = *firstLegalMove(room, human->sid);
                 move.setPieceId(aForeignPiece());
                 room->onPieceMoveActionByClient(move);
             }},
            {"a die already used", true,
             [&] {
                 PieceMoveAction move = *firstLegalMove(room, human->sid);
                 const int used = state->dice.usedTillIndex;
                 // Index and number are changed together so that they agree with each other. What
                 // is left to refuse is the reuse of the die.
                 move.setDiceUsedTillIndex(used);
                 move.setDiceNumber(state->dice.numbers[static_cast<size_t>(used)]);
                 room->onPieceMoveActionByClient(move);
             }},
            {"a die value that is not the next die's", false,
             [&] {
                 PieceMoveAction move = *firstLegalMove(room, human->sid);
                 // Gives another valid face: 3 becomes 4 and 6 becomes 1. The value is therefore
                 // in range and simply not what was rolled.
                 move.setDiceNumber(static_cast<signed char>(move.getDiceNumber() % 6 + 1));
                 room->onPieceMoveActionByClient(move);
             }},
            {"a die that is not the next one", false,
             [&] {
                 PieceMoveAction move = *firstLegalMove(room, human->sid);
                 move.setDiceUsedTillIndex(move.getDiceUsedTillIndex() + 1);
                 room->onPieceMoveActionByClient(move);
             }},
            {"a power the player does not hold", false,
             [&] { room->onPowerActivationByClient(PowerActivateAction(human->sid, EPiecePower_SUPER_SIX, {}, {})); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Waits for a choice with a legal move and no power under way. The case of the used die
        // also needs usedTillIndex at 0 or above, meaning that at least one die of this turn has
        // been spent.
        ASSERT_TRUE(driveToHumanChoice(clock, room, *human, [&](LudoGameState& s) {
            return firstLegalMove(room, human->sid).has_value() && (!c.needsAUsedDie || s.dice.usedTillIndex >= 0) &&
                   s.currentPowerAction.power == EPiecePower_NONE;
        }));
        // A value other than 0, so that a refused action which wrongly reset the idle count would
        // be noticed.
        human->timeOutCount = 2;
        const std::string before = wire(*state);
        // Cleared first, because a flag left set by earlier play would hide whether the refused
        // action asked for a broadcast.
        room->setGSBroadCastPending(false);
        c.act();
        EXPECT_EQ(wire(*state), before);
        EXPECT_EQ(human->timeOutCount, 2);
        EXPECT_FALSE(room->getGSBroadCastPending());
        // The legal move itself is taken, and counts as the player acting.
        room->onPieceMoveActionByClient(*firstLegalMove(room, human->sid));
        EXPECT_NE(wire(*state), before);
        EXPECT_EQ(human->timeOutCount, 0);
    }
}

// Who the idle kick takes: three turns in a row played for a seat kick it, but only while its
// connection is live. A connection that went silent (open, nothing heard: the server learns of the
// loss only at the ping time-out) or that is lost is held for its player's reconnection instead.
TEST_F(LudoRoomTest, TheIdleKickTakesOnlySeatsWhoseConnectionIsLive) {
    // A connection as the server holds it, without a network under it.
    struct HeldSocket : EncryptedSocket {
        // Exposes the inherited setter, so that a test can declare the connection live or lost
        // without opening one.
        void setLive(bool live) { setConnected(live); }
    };
    // Pings refreshes the ping time before each pass, Silent stays connected with its ping time
    // left at the start, and Lost is marked as not connected.
    enum class Link { Pings, Silent, Lost };
    const struct {
        const char* what;
        bool pingsAsked;
        Link link;
        bool kicked;
    } rows[] = {
            {"pings on time but never acts: idle", true, Link::Pings, true},
            {"connected, nothing heard since the loss began", true, Link::Silent, false},
            {"lost, held for a reconnection", true, Link::Lost, false},
            {"silent where the server asks for no pings: idle as before", false, Link::Silent, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        auto overrides = roomtest::baseOverrides();
        overrides["max_timeouts_to_kick"] = "3";
        overrides["ping_enabled"] = row.pingsAsked ? "1" : "0";
        overrides["ping_timeout"] = "1000000";  // the server's own rule never closes it here
        m_config = roomtest::makeConfig(m_dir, overrides);
        m_server = std::make_unique<LudoGameServer>(m_config.get());
        m_server->initialize();
        Utils::ScopedTestClock clock(kStart);
        Joiner j;
        auto human = makeClient(j);
        auto socket = std::make_shared<HeldSocket>();
        socket->setLive(row.link != Link::Lost);
        // For the silent and lost rows this stays the last ping ever heard, and it grows older as
        // the clock runs.
        socket->setLastPingTime(kStart);
        human->socket = socket;
        auto* room = join(human);
        ASSERT_NE(room, nullptr);
        room->periodicCheck();
        auto state = room->getLudoGameState();
        // Four of the human's turns, each left to its time-out, or the end of the game.
        int turns = 0;
        bool onTurn = false;
        // clientState 6 is what the test takes as kicked.
        for (int i = 0; i < 400000 && turns < 4 && !room->isGameOver() && human->clientState != 6; ++i) {
            const bool now = state->sidOnTurn == human->sid;
            if (now && !onTurn) ++turns;
            onTurn = now;
            clock.advance(50);
            if (row.link == Link::Pings) socket->setLastPingTime(Utils::getTimeInMillis());
            room->periodicCheck();
        }
        // A game that ended before the fourth turn would prove nothing about the kick, so the row
        // fails here instead of passing by accident.
        ASSERT_TRUE(turns >= 4 || human->clientState == 6) << "the game ended after " << turns << " turns";
        EXPECT_EQ(human->clientState == 6, row.kicked) << "time-outs counted: " << human->timeOutCount;
    }
}

TEST_F(LudoRoomTest, PauseStopsTheTurnClock) {
    Utils::ScopedTestClock clock(kStart);
    Joiner j;
    auto human = makeClient(j);
    auto* room = join(human);
    room->periodicCheck();
    auto state = room->getLudoGameState();
    ASSERT_TRUE(drive(clock, room,
                      [&] { return state->state == LUDO_STATE_REVEAL_DICE && state->sidOnTurn == human->sid; }));
    room->onPauseRequestFromClient(human->sid, true);
    EXPECT_TRUE(room->isPaused());
    // Far beyond the 10000 ms turn limit, so a clock that kept running during the pause would have
    // cost the human the turn.
    clock.advance(60000);
    room->onPauseRequestFromClient(human->sid, false);
    // Resuming gives a whole new turn, not the remainder of the old one. That is why 9000 ms
    // later, still under the limit, the room has not rolled for the human.
    EXPECT_EQ(state->turnStartTime(), Utils::getTimeInMillis());
    const int index = state->dice.currentIndex;
    clock.advance(9000);
    room->periodicCheck();
    EXPECT_EQ(state->dice.currentIndex, index);
}

TEST_F(LudoRoomTest, LeavingBeforeTheStartEndsNothingAndAnEmptyRoomGoes) {
    Utils::ScopedTestClock clock(kStart);
    Joiner open;
    open.botsOnly = false;
    open.players = 4;
    auto a = makeClient(open);
    auto* room = join(a);
    auto b = makeClient(open);
    ASSERT_EQ(join(b), room);
    // With no game running there is nobody to rank. The seat is freed, and the remaining client
    // has to be sent the new list.
    room->removeClientFromRoom(a->sid);
    EXPECT_EQ(room->getLudoGameState()->state, LUDO_STATE_NOT_STARTED);
    EXPECT_TRUE(room->getClListBroadcastPending());
    // The id is read while the room still exists. Once the empty rooms are removed, the room
    // pointer must not be used, so the check looks the room up by id.
    const long id = room->getId();
    room->removeClientFromRoom(b->sid);
    m_server->getRoomManager()->removeEmptyRooms();
    EXPECT_EQ(m_server->getRoomManager()->getRoomWithId(id), nullptr);
}

TEST_F(LudoRoomTest, LeaverInARunningGameLosesAndTheOtherWins) {
    Utils::ScopedTestClock clock(kStart);
    Joiner open;
    open.botsOnly = false;
    auto a = makeClient(open);
    auto* room = join(a);
    auto b = makeClient(open);
    ASSERT_EQ(join(b), room);
    room->periodicCheck();
    ASSERT_NE(room->getLudoGameState()->state, LUDO_STATE_NOT_STARTED);
    // With two players one departure decides the game. The ranks, the state and the winner's 2000
    // are set within this call, with no further step of the room.
    room->removeClientFromRoom(a->sid);
    auto stats = room->getLudoRoomStats();
    EXPECT_EQ(stats->getRankForSID(a->sid), 2);
    EXPECT_EQ(stats->getRankForSID(b->sid), 1);
    EXPECT_EQ(room->getLudoGameState()->state, LUDO_STATE_RANKED);
    EXPECT_TRUE(room->getRoomStatsBroadcastPending());
    EXPECT_EQ(stats->getUsersRoomStats(b->sid)->num1, 2000);
}

TEST_F(LudoRoomTest, BotTakesTheSeatOfALeaverWhenConfigured) {
    auto overrides = roomtest::baseOverrides();
    overrides["placeBotOnClientDisconnection"] = "true";
    m_config = roomtest::makeConfig(m_dir, overrides);
    m_server = std::make_unique<LudoGameServer>(m_config.get());
    m_server->initialize();
    Utils::ScopedTestClock clock(kStart);
    Joiner open;
    open.botsOnly = false;
    // Different user ids, a name and the sid let the checks below tell whose seat the bot has
    // taken.
    open.userId = 4242;
    auto a = makeClient(open);
    a->name = "Leaver";
    auto* room = join(a);
    open.userId = 4343;
    auto b = makeClient(open);
    ASSERT_EQ(join(b), room);
    room->periodicCheck();
    auto state = room->getLudoGameState();
    ASSERT_NE(state->state, LUDO_STATE_NOT_STARTED);
    const long counter = state->changeCounter;

    room->removeClientFromRoom(a->sid);
    // The seat count stays at two, and the sid, name and user id are the leaver's. The bot plays
    // on under the same identity, so the turn order and the pieces keep their owner and the game
    // state does not change.
    ASSERT_EQ(room->getClients().size(), 2u);
    auto seat = room->getClientOfId(a->sid);
    ASSERT_NE(seat, nullptr);
    EXPECT_TRUE(seat->isBot);
    EXPECT_EQ(seat->name, "Leaver");
    EXPECT_EQ(seat->userId, 4242);
    EXPECT_NE(room->getBotWithId(a->sid), nullptr);
    EXPECT_TRUE(room->getLudoRoomStats()->getUsersRoomStats(a->sid)->isBot);
    EXPECT_EQ(state->changeCounter, counter);

    // The last human leaving is removed from the game instead.
    room->removeClientFromRoom(b->sid);
    EXPECT_EQ(room->getClientOfId(b->sid), nullptr);
    EXPECT_EQ(room->getLudoRoomStats()->getRankForSID(b->sid), 2);
}

// The server gives a room a pass only when an event wakes it or when the time the room named last
// comes. Played whole with a test clock, a room never changes by itself before that time: a step,
// a bot joining or the game's end, each seen within 25 ms of becoming possible.
struct PassCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters
    // and digits.
    const char* label;
    int gameId;
    int players;
    bool botsOnly;
    std::vector<EPiecePower> powers;
};

// Takes the server and helpers from the fixture and the case from the parameter, so SetUp runs
// anew for each case.
class RoomPassTime : public LudoRoomTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(RoomPassTime, NoStepComesBeforeTheRoomsNextPassTime) {
    const PassCase& c = GetParam();
    Utils::ScopedTestClock clock(kStart);
    Joiner j;
    j.gameId = c.gameId;
    j.players = c.players;
    j.botsOnly = c.botsOnly;
    j.powers = c.powers;
    auto human = makeClient(j);
    auto* room = join(human);
    ASSERT_NE(room, nullptr);
    auto state = room->getLudoGameState();

    // One pass as the server runs it: a bot may join, then the room's own step.
    const auto pass = [&] {
        // Seats, counter and state value are compared separately because a bot joining need not
        // touch the game state.
        const size_t seats = room->getClients().size();
        const long counter = state->changeCounter;
        const int value = state->state;
        room->checkAndAddBot();
        if (!room->isGameOver() && !room->isPaused()) room->periodicCheck();
        return room->getClients().size() != seats || state->changeCounter != counter || state->state != value;
    };
    pass();
    int64_t due = room->nextPassTime(Utils::getTimeInMillis());
    int changes = 0;
    // Passes are run every 25 ms whether due or not, which is what exposes a change that comes too
    // early. The budget of 2000000 steps is 50000 seconds of game time.
    for (int i = 0; i < 2000000 && !room->isGameOver(); ++i) {
        clock.advance(25);
        const int64_t now = Utils::getTimeInMillis();
        // The time named after the previous pass has to be kept, since it is the promise that this
        // pass is checked against.
        const int64_t was = due;
        if (pass()) {
            ++changes;
            // If the pass was named for 5000 ms, a change seen at 4975 fails and one at 5000 is
            // fine. A change while the room had named no time at all fails too, and is printed as
            // -1.
            ASSERT_LE(was, now) << "the room changed at " << now - kStart << " ms, its pass was due at "
                                << (was == GameRoom::kNever ? -1 : was - kStart) << " ms";
        }
        // Asked again even when nothing changed, as the server would do after a pass.
        due = room->nextPassTime(now);
    }
    EXPECT_TRUE(room->isGameOver());
    // Guards against a game that ends with so few changes that the check above hardly ran.
    EXPECT_GT(changes, 10);
    // A finished room asks for no more passes.
    EXPECT_EQ(room->nextPassTime(Utils::getTimeInMillis()), GameRoom::kNever);
}

INSTANTIATE_TEST_SUITE_P(
        Rooms, RoomPassTime,
        ::testing::Values(PassCase{"BotsOnlyClassic", 400, 2, true, {}},
                          // Bots join one per interval; the human never acts, so its turns time out.
                          PassCase{"OpenRoomWithAnIdleHuman", 400, 3, false, {}},
                          PassCase{
                                  "PowersFourPlayers", 500, 4, true, {EPiecePower_SEND_HOME, EPiecePower_DOUBLE_MOVE}}),
        [](const ::testing::TestParamInfo<PassCase>& param) { return std::string(param.param.label); });

// The manager's due times: a room comes out of takeDueRooms once, at the take at or after the last
// time it was named for, whatever the other rooms' times and however the clock moves. Each row is
// a run of schedules and takes over rooms A, B and C (times in ms after kStart); a take lists the
// rooms it must give, in ascending id.
namespace {

// One step of a scheduling case: either a room is given a due time, or the due rooms are taken at
// a clock time and compared. Which fields count depends on kind.
struct DueStep {
    enum Kind {
        Name,
        Take
    } kind;
    int room;                        // Name: 0, 1 or 2 for A, B or C
    int64_t ms;                      // Name: the due time (GameRoom::kNever as it is); Take: the clock
    std::vector<int> expected = {};  // Take
};

DueStep name(int room, int64_t ms) { return {DueStep::Name, room, ms}; }
// The room of -1 is a filler that is not read for a take. Without a list, the take must give
// nothing.
DueStep take(int64_t ms, std::vector<int> rooms = {}) { return {DueStep::Take, -1, ms, std::move(rooms)}; }

struct DueCase {
    const char* what;
    std::vector<DueStep> steps;
};

// Positions in the vector of rooms built for each case, not room ids.
constexpr int A = 0, B = 1, C = 2;

}  // namespace

TEST_F(LudoRoomTest, DueRoomsComeAtTheirLastNamedTimeAndOnlyOnce) {
    // The far-ahead row uses 2952, 5000 and 7048, which lie 2048 ms apart, so a wheel that looked
    // at the slot and not at the full time would give them out together. In the clock-going-back
    // row the take at 1000 comes first; a room then named for 900 must stay put at 800 and 899 and
    // come at 900.
    const std::vector<DueCase> cases = {
            {"rooms named for the same millisecond come together, once",
             {name(A, 100), name(B, 100), name(C, 101), take(99), take(100, {A, B}), take(100), take(101, {C}),
              take(102)}},
            {"a take long after the time still gives the room", {name(A, 100), take(50), take(1500, {A}), take(1600)}},
            {"a time already swept comes at the next take",
             {take(500), name(A, 200), name(B, 500), take(500, {A, B}), take(501)}},
            {"a time far ahead comes at that time, not a turn of the wheel early",
             {name(A, 5000), name(B, 5000 - 2048), name(C, 5000 + 2048), take(5000 - 2048, {B}), take(4999),
              take(5000, {A}), take(5000 + 2047), take(5000 + 2048, {C})}},
            {"a room named again comes at its last named time only",
             {name(A, 100), name(A, 300), take(200), take(300, {A}), take(400), name(B, 700), name(B, 600),
              take(600, {B}), take(700)}},
            {"a room named for never leaves the wheel", {name(A, 100), name(A, GameRoom::kNever), take(5000)}},
            {"the clock going back: nothing comes before its time, and nothing is lost",
             {take(1000), name(A, 900), name(B, 1500), name(C, 400), take(800, {C}), take(899), take(900, {A}),
              take(1499), take(1500, {B}), take(1501)}},
            {"a jump over many turns of the wheel gives each room once",
             {name(A, 100), name(B, 100000), name(C, 3000), take(99999, {A, C}), take(100000, {B}), take(300000)}},
    };
    for (const DueCase& c : cases) {
        // A new manager for each case, so that no room or swept time carries over.
        RoomManager manager;
        std::vector<GameRoom*> rooms;
        for (int i = 0; i < 3; ++i) {
            // The rooms are made in the order A, B, C with increasing ids, so a list written in
            // that order is already in ascending id.
            rooms.push_back(manager.addNewRoom(
                    std::make_unique<LudoGameRoom>(EGameId::LUDO, BaseRoomManager::getIncrementedRoomId(), false, 1000,
                                                   4999, m_config.get(), 1, 2, 4, 0)));
        }
        // The result is dropped so that these first wake-ups do not show up in the first take of
        // the case.
        manager.takeDueRooms(kStart - 100000);  // the rooms' first wake-ups, when they were made
        for (size_t n = 0; n < c.steps.size(); ++n) {
            const DueStep& step = c.steps[n];
            if (step.kind == DueStep::Name) {
                // kNever is a marker and not a time, so it goes through without the offset; adding
                // kStart would turn it into another value.
                const int64_t due = step.ms == GameRoom::kNever ? GameRoom::kNever : kStart + step.ms;
                manager.schedule(*rooms[static_cast<size_t>(step.room)], due);
                continue;
            }
            std::vector<int64_t> expected;
            for (const int room : step.expected) expected.push_back(rooms[static_cast<size_t>(room)]->getId());
            // Compares the whole list with its order, so a room that is missing, extra or given
            // twice fails. The step number in the message starts at 0 and counts the naming steps
            // too.
            EXPECT_EQ(manager.takeDueRooms(kStart + step.ms), expected)
                    << c.what << ": the take at " << step.ms << " ms (step " << n << ")";
        }
    }
}
