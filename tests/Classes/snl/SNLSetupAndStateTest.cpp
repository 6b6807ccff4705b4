// The snakes-and-ladders setup and state: wire forms, seating, moves on the 100-cell track and
// every step of the state machine.

#include <gtest/gtest.h>

#include "SNLTestSupport.h"
#include "app_core/foundation/Utils.h"

using namespace snltest;
using ludotest::hasField;
using ludotest::move;
using ludotest::root;

// ---------------------------------------------------------------- setup

TEST(SNLSetup, WireFormLeavesDefaultsOutAndReadsBack) {
    // A setup with no seats assigned yet, so that the pocket list is still empty when it is
    // written.
    auto setup = SNLGameSetup::createShared(EGameId::SNL, 1, 2, 1);
    flatbuffers::FlatBufferBuilder fbb;
    setup->serializeToFlatBufferFinal(fbb);
    const flatbuffers::Table* t = root(fbb);
    // Game id 600 and one piece per pocket differ from the defaults; the two lists are written empty.
    for (int id : {0, 6, 8, 9}) EXPECT_TRUE(hasField(t, id)) << "field " << id;
    // FlatBuffers leaves out a scalar that equals its schema default, and the reader then supplies
    // that default. The dice range, the four pockets and the three extra dice checked below
    // therefore come back without having been sent, and both ends must agree on the defaults.
    for (int id : {1, 2, 3, 4, 5, 7, 10}) EXPECT_FALSE(hasField(t, id)) << "field " << id;

    auto read = SNLGameSetup::createAndDeserializeFromFlatBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer()),
                                                                 fbb.GetSize());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->gameId, EGameId::SNL);
    EXPECT_EQ(read->lowestDie, 1);
    EXPECT_EQ(read->highestDie, 6);
    EXPECT_EQ(read->pocketsOnBoard, 4);
    EXPECT_EQ(read->pocketsPerPlayer, 1);
    EXPECT_EQ(read->players, 2);
    EXPECT_EQ(read->piecesPerPocket, 1);
    EXPECT_EQ(read->mostExtraDice, 3);
    EXPECT_TRUE(read->pockets.empty());
    EXPECT_TRUE(read->castleCells.empty());
    EXPECT_EQ(read->turnTimeoutMillis, 0);
}

// Covers what the previous test leaves at its default: a filled pocket list and a turn time other
// than 0, which have to be in the buffer to come back.
TEST(SNLSetup, SeatsAndTurnTimeTravel) {
    auto setup = makeSetup(3, 2);
    setup->turnTimeoutMillis = 10000;
    flatbuffers::FlatBufferBuilder fbb;
    setup->serializeToFlatBufferFinal(fbb);
    auto read = SNLGameSetup::createAndDeserializeFromFlatBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer()),
                                                                 fbb.GetSize());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pockets, setup->pockets);
    EXPECT_EQ(read->turnTimeoutMillis, 10000);
    EXPECT_FALSE(read->oneDieAtATime);
}

// A buffer that fails the check gives a null pointer, and no half-read setup. The cases are a
// buffer cut in half, one shorter than the four-byte root offset, a null pointer with length zero,
// and noise.
TEST(SNLSetup, ReceivedBuffersAreVerifiedFirst) {
    auto setup = makeSetup(2);
    flatbuffers::FlatBufferBuilder fbb;
    setup->serializeToFlatBufferFinal(fbb);
    std::vector<char> bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
    EXPECT_EQ(SNLGameSetup::createAndDeserializeFromFlatBuffer(bytes.data(), bytes.size() / 2), nullptr);
    EXPECT_EQ(SNLGameSetup::createAndDeserializeFromFlatBuffer(bytes.data(), 3), nullptr);
    EXPECT_EQ(SNLGameSetup::createAndDeserializeFromFlatBuffer(nullptr, 0), nullptr);
    // The noise has the length of a good buffer, so its size alone cannot be what gets it refused.
    std::vector<char> garbage(bytes.size(), '\x7f');
    EXPECT_EQ(SNLGameSetup::createAndDeserializeFromFlatBuffer(garbage.data(), garbage.size()), nullptr);
}

// Player n in the list of sids gets pocket n. Sids beyond the number of seats are left out, as 7
// is with two players, while too few sids or an unsupported number of players make the call return
// false and leave the pockets empty.
TEST(SNLSetup, SeatsOnePocketPerPlayerInJoinOrder) {
    const struct {
        const char* label;
        int players;
        std::vector<long> sids;
        std::vector<Pocket> pockets;
    } rows[] = {
            {"two players", 2, {5, 6, 7}, {{0, 5}, {1, 6}}},
            {"three players", 3, {5, 6, 7}, {{0, 5}, {1, 6}, {2, 7}}},
            {"four players", 4, {5, 6, 7, 8}, {{0, 5}, {1, 6}, {2, 7}, {3, 8}}},
            {"fewer sids than seats", 3, {5, 6}, {}},
            {"no seating for five", 5, {1, 2, 3, 4, 5}, {}},
    };
    for (const auto& row : rows) {
        auto setup = SNLGameSetup::createShared(EGameId::SNL, 2, static_cast<signed char>(row.players), 1);
        // An empty expected list doubles as the mark of a refused seating, so each row checks the
        // return value and the pockets together.
        EXPECT_EQ(setup->initializePockets(row.sids), !row.pockets.empty()) << row.label;
        EXPECT_EQ(setup->pockets, row.pockets) << row.label;
    }
}

// The refused rows each put one value out of range: three pieces or none, two pockets each, one
// player or five.
TEST(SNLSetup, PlayableCombinations) {
    const struct {
        const char* label;
        int perPlayer, players, pieces;
        bool playable;
    } rows[] = {
            {"two players, one piece", 1, 2, 1, true},
            {"four players, two pieces", 1, 4, 2, true},
            {"three pieces", 1, 2, 3, false},
            {"two pockets each", 2, 2, 1, false},
            {"one player", 1, 1, 1, false},
            {"five players", 1, 5, 1, false},
            {"no pieces", 1, 3, 0, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(SNLGameSetup::isPlayableCombination(static_cast<signed char>(row.perPlayer),
                                                      static_cast<signed char>(row.players),
                                                      static_cast<signed char>(row.pieces)),
                  row.playable)
                << row.label;
    }
}

// ---------------------------------------------------------------- state on the wire

TEST(SNLStateWire, RoundTripWithoutTheBonusTurns) {
    auto setup = makeSetup(2, 2);
    SNLGameState s = makeState(*setup, {6, 2}, LUDO_STATE_PLAYER_CHOICE);
    // One piece on the track and one at home, so that the comparison of the pieces covers more
    // than yards.
    place(s, 0, 17);
    place(s, 5, 100);
    s.killInfos.emplace_back(0, 4, EPiecePower_NONE, 17, 17);
    // Set to something other than 0 on purpose: a 0 would be left out of the buffer anyway and the
    // check on field 12 would prove nothing.
    s.bonusTurnCounter = 2;
    s.changeCounter = 41;
    s.turnCounter = 3;
    flatbuffers::FlatBufferBuilder fbb;
    s.serializeToFlatBufferFinal(fbb);
    const flatbuffers::Table* t = root(fbb);
    EXPECT_FALSE(hasField(t, 12));

    auto read = SNLGameState::createAndDeserializeFromFlatBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer()),
                                                                 fbb.GetSize());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->gameId, EGameId::SNL);
    // The bonus turns are not sent, so a state that was read starts again at 0 whatever the sender
    // had counted.
    EXPECT_EQ(read->bonusTurnCounter, 0);
    EXPECT_EQ(read->state, LUDO_STATE_PLAYER_CHOICE);
    EXPECT_EQ(read->sidOnTurn, kSidA);
    EXPECT_EQ(read->pieces(), s.pieces());
    EXPECT_EQ(read->killInfos, s.killInfos);
    EXPECT_EQ(read->dice.numbers, s.dice.numbers);
    // Index 1 is the second die of the chain, so both are revealed; -1 as the last used index
    // means that none has been played.
    EXPECT_EQ(read->dice.currentIndex, 1);
    EXPECT_EQ(read->dice.usedTillIndex, -1);
    EXPECT_EQ(read->changeCounter, 41);
    EXPECT_EQ(read->turnCounter, 3);

    std::vector<char> bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
    // The cut is at the end, so the root offset at the front is still whole and the check has to
    // follow the offsets into the missing part to refuse the buffer.
    EXPECT_EQ(SNLGameState::createAndDeserializeFromFlatBuffer(bytes.data(), bytes.size() - 8), nullptr);
    // The first byte belongs to the root offset. With it changed, a buffer of the right length no
    // longer leads to its table.
    bytes[0] = '\x7f';
    EXPECT_EQ(SNLGameState::createAndDeserializeFromFlatBuffer(bytes.data(), bytes.size()), nullptr);
}

// ---------------------------------------------------------------- moves

TEST(SNLMoves, WhatADieCanMove) {
    // Home has to be reached exactly: 97 + 3 = 100 is allowed, 97 + 4 = 101 is not, and there is
    // no bouncing back. Only a six takes a piece out of the yard, and a piece at home does not
    // move again.
    const struct {
        const char* label;
        int position;
        int die;
        bool movable;
    } rows[] = {
            {"97 by 3 reaches the last cell", 97, 3, true},
            {"97 by 4 would pass it", 97, 4, false},
            {"94 by 6", 94, 6, true},
            {"the yard with a six", -1, 6, true},
            {"the yard with a five", -1, 5, false},
            {"home by one", 100, 1, false},
    };
    auto setup = makeSetup(2);
    for (const auto& row : rows) {
        SNLGameState s = makeState(*setup, {row.die});
        place(s, 0, row.position);
        EXPECT_EQ(s.canPieceBeMovedByNumber(0, static_cast<signed char>(row.die)), row.movable) << row.label;
    }
}

// One state is used for all three steps, with the piece put on a new cell before each. The number
// to move by is passed in directly, so the 5 and the 3 work although the state's own chain holds a
// 6.
TEST(SNLMoves, EnteringRacingAndFinishing) {
    auto setup = makeSetup(2);
    ludotest::Ranks ranks;
    SNLGameState s = makeState(*setup, {6});
    s.movePieceByDiceNumber(*setup, &ranks, 0, 6, true);
    // The six is spent on coming out: the piece stands on cell 1, not on 6.
    EXPECT_EQ(s.getPieceById(0)->position, 1);
    EXPECT_EQ(s.getPieceById(0)->state, EPieceState_ON_BOARD);

    // Past cell 50 the race goes on along the track.
    place(s, 0, 48);
    s.movePieceByDiceNumber(*setup, &ranks, 0, 5, true);
    EXPECT_EQ(s.getPieceById(0)->position, 53);
    EXPECT_EQ(s.getPieceById(0)->state, EPieceState_ON_BOARD);

    // The last cell is home, and the last piece home ends a two-player game.
    place(s, 0, 97);
    s.movePieceByDiceNumber(*setup, &ranks, 0, 3, true);
    EXPECT_EQ(s.getPieceById(0)->position, 100);
    EXPECT_EQ(s.getPieceById(0)->state, EPieceState_HOME);
    EXPECT_EQ(s.state, LUDO_STATE_RANKED);
    EXPECT_EQ(ranks.getRankForSID(kSidA), 1);
    // The second player is ranked at once without having finished, since only one place is left.
    EXPECT_EQ(ranks.getRankForSID(kSidB), 2);
}

// A forward move lists each cell after the start up to the target. A piece sent back lists only
// the ends of the rows it winds down through: from 35 to 31, over to 30, along to 21, and so on to
// 1 and then the yard at -1.
TEST(SNLMoves, CellsAMovePasses) {
    const struct {
        const char* label;
        int from, to;
        std::vector<int> cells;
    } rows[] = {
            {"sent back from 35", 35, -1, {31, 30, 21, 20, 11, 10, 1, -1}},
            {"forward", 5, 8, {6, 7, 8}},
            {"out of the yard", -1, 1, {1}},
            {"standing still", 12, 12, {}},
    };
    // A default state with no setup and no pieces is enough here, as the path follows from the two
    // cells.
    SNLGameState s;
    for (const auto& row : rows) EXPECT_EQ(s.getIntermediatePositions(row.from, row.to, 0), row.cells) << row.label;
}

TEST(SNLMoves, PositionsClampToTheTrack) {
    // Values below the track clamp to 0, which is not the -1 that marks the yard.
    EXPECT_EQ(SNLGameState::s_normalizePosition(-4), 0);
    EXPECT_EQ(SNLGameState::s_normalizePosition(57), 57);
    EXPECT_EQ(SNLGameState::s_normalizePosition(131), 100);
    EXPECT_EQ(SNLGameState::getAllCornerPositions().size(), 19u);
}

// The move only records the kill: the victim goes back and the bonus counter rises to 1, while the
// turn itself changes in the next step of the state machine.
TEST(SNLMoves, AKillSendsTheVictimToItsYardAndEarnsABonusTurn) {
    auto setup = makeSetup(2);
    SNLGameState s = makeState(*setup, {3}, LUDO_STATE_SINGLE_MOVE);
    place(s, 0, 10);
    place(s, 4, 13);
    // The move names the player, the piece, the index of the die in the chain and its number. No
    // ranks are passed, as nobody finishes in this move.
    ASSERT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 0, 0, 3)));
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
    EXPECT_EQ(s.getPieceById(4)->state, EPieceState_IN_YARD);
    EXPECT_EQ(s.getPieceById(4)->position, -1);
    EXPECT_EQ(s.bonusTurnCounter, 1);
    ASSERT_TRUE(s.moveToNextState(*setup));
    EXPECT_EQ(s.state, LUDO_STATE_REVEAL_DICE);
    EXPECT_EQ(s.sidOnTurn, kSidA);
    // The bonus turn is spent when the new chain is rolled, so the counter is back at 0 while the
    // same player is on turn.
    EXPECT_EQ(s.bonusTurnCounter, 0);
}

// Cell 100 is shared by all players, so landing on it beside an opponent's piece is no kill: that
// piece stays home and no bonus turn is earned.
TEST(SNLMoves, ArrivingHomeKillsNobodyAlreadyThere) {
    auto setup = makeSetup(3);
    SNLGameState s = makeState(*setup, {2}, LUDO_STATE_SINGLE_MOVE);
    place(s, 0, 98);
    place(s, 4, 100);
    place(s, 8, 40);
    ASSERT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 0, 0, 2)));
    EXPECT_EQ(s.getPieceById(4)->state, EPieceState_HOME);
    EXPECT_EQ(s.getPieceById(4)->position, 100);
    EXPECT_EQ(s.bonusTurnCounter, 0);
}

// ---------------------------------------------------------------- the state machine

class SNLStateMachine : public ::testing::Test {
protected:
    // The clock stands still at this time unless a test moves it on, which makes the turn's start
    // time exact to compare. Being the first member, it is in place before the setup is made and
    // outlasts it.
    Utils::ScopedTestClock m_clock{1700000000000LL};
    // Two players with two pieces each: the first has pieces 0 and 1, the second 4 and 5.
    std::shared_ptr<SNLGameSetup> m_setup = makeSetup(2, 2);
};

// A single step from the unstarted state creates the pieces from the setup, picks the first player
// and rolls. The dice are random, so only the length of the chain is checked.
TEST_F(SNLStateMachine, StartSeatsThePiecesAndRollsForTheFirstPlayer) {
    SNLGameState s;
    s.state = LUDO_STATE_NOT_STARTED;
    ASSERT_TRUE(s.moveToNextState(*m_setup));
    EXPECT_EQ(s.state, LUDO_STATE_REVEAL_DICE);
    EXPECT_EQ(s.sidOnTurn, kSidA);
    ASSERT_EQ(s.pieces().size(), 4u);
    for (const Piece& p : s.pieces()) EXPECT_EQ(p.position, -1);
    ASSERT_FALSE(s.dice.numbers.empty());
    // One die and at most three extra ones make four.
    EXPECT_LE(s.dice.numbers.size(), 4u);
    // The chain is already rolled but no die is shown: -1 stands before the first index.
    EXPECT_EQ(s.dice.currentIndex, -1);
    // Starting and rolling count as one change, not two.
    EXPECT_EQ(s.changeCounter, 1);
}

TEST_F(SNLStateMachine, RevealingWaitsForTheLastDieWhileTheDiceCanBeUsed) {
    SNLGameState s = makeState(*m_setup, {6, 2}, LUDO_STATE_REVEAL_DICE);
    // The test state comes with its whole chain revealed, so the index goes back to -1 to let the
    // player reveal it.
    s.dice.currentIndex = -1;
    s.onDiceRollByClient(*m_setup, kSidB, 0);
    EXPECT_EQ(s.dice.currentIndex, -1) << "not the player on turn";
    s.onDiceRollByClient(*m_setup, kSidA, 0);
    // Both pieces are in the yard and the 6 can bring one out, so revealing goes on to the next
    // die.
    EXPECT_EQ(s.state, LUDO_STATE_REVEAL_DICE);
    s.onDiceRollByClient(*m_setup, kSidA, 1);
    EXPECT_EQ(s.state, LUDO_STATE_DICE_REVEALED);
}

// The 6 would take the pieces to 103 and 104, past the last cell. As the first die is already
// useless, the 2 behind it is never revealed and the index stays at 0.
TEST_F(SNLStateMachine, RevealingStopsAtADieNoPieceCanUse) {
    SNLGameState s = makeState(*m_setup, {6, 2}, LUDO_STATE_REVEAL_DICE);
    s.dice.currentIndex = -1;
    place(s, 0, 97);
    place(s, 1, 98);
    s.onDiceRollByClient(*m_setup, kSidA, 0);
    EXPECT_EQ(s.state, LUDO_STATE_DICE_REVEALED);
    EXPECT_EQ(s.dice.currentIndex, 0);
}

// A chain of nothing but sixes loses the turn even though both pieces could move, and so does a
// chain that no piece can use. Otherwise the number of distinct ways decides between a single move
// and a choice; two pieces in the yard with 6 and 2 count as one way.
TEST_F(SNLStateMachine, RevealedDiceDecideTheNextState) {
    const struct {
        const char* label;
        std::vector<int> chain;
        int pieceA0, pieceA1;
        int state;
        long onTurn;
    } rows[] = {
            {"a chain of sixes only", {6, 6, 6, 6}, 10, 20, LUDO_STATE_REVEAL_DICE, kSidB},
            {"no piece can move", {3}, -1, -1, LUDO_STATE_REVEAL_DICE, kSidB},
            {"one way to move", {3}, 10, -1, LUDO_STATE_SINGLE_MOVE, kSidA},
            {"a choice", {3}, 10, 20, LUDO_STATE_PLAYER_CHOICE, kSidA},
            {"the same piece twice is one way", {6, 2}, -1, -1, LUDO_STATE_SINGLE_MOVE, kSidA},
    };
    for (const auto& row : rows) {
        SNLGameState s = makeState(*m_setup, {}, LUDO_STATE_DICE_REVEALED);
        for (int d : row.chain) s.dice.numbers.push_back(static_cast<int8_t>(d));
        // The whole chain has to be marked as revealed after the dice are added by hand, since the
        // state was made with none.
        s.dice.currentIndex = s.dice.lastIndex();
        place(s, 0, row.pieceA0);
        place(s, 1, row.pieceA1);
        const long counter = s.changeCounter;
        ASSERT_TRUE(s.moveToNextState(*m_setup)) << row.label;
        EXPECT_EQ(s.state, row.state) << row.label;
        EXPECT_EQ(s.sidOnTurn, row.onTurn) << row.label;
        // Each step counts as exactly one change, even when it passes the turn and rolls a new
        // chain.
        EXPECT_EQ(s.changeCounter, counter + 1) << row.label;
        if (row.state == LUDO_STATE_REVEAL_DICE) {
            EXPECT_EQ(s.dice.currentIndex, -1) << row.label << ": a fresh chain";
        }
    }
}

// A player with a real choice gets the full time from the moment of choosing. With one possible
// move the turn keeps its first start time, so the 500 milliseconds that went by still count.
TEST_F(SNLStateMachine, OnlyAChoiceRestartsTheTurnTimer) {
    for (const bool choice : {false, true}) {
        SNLGameState s = makeState(*m_setup, {3}, LUDO_STATE_DICE_REVEALED);
        place(s, 0, 10);
        if (choice) place(s, 1, 20);
        const long started = s.turnStartTime();
        m_clock.advance(500);
        s.moveToNextState(*m_setup);
        EXPECT_EQ(s.turnStartTime(), choice ? started + 500 : started) << (choice ? "choice" : "one way");
    }
}

TEST_F(SNLStateMachine, AMovePhaseLastsUntilEveryDieIsUsed) {
    SNLGameState s = makeState(*m_setup, {6, 2}, LUDO_STATE_PLAYER_CHOICE);
    place(s, 0, 10);
    place(s, 1, 20);
    // Plays the first die only. The 2 can still be used, by either piece, so the state stays a
    // choice.
    ASSERT_TRUE(s.onPieceMoveActionByClient(*m_setup, nullptr, move(kSidA, 0, 0, 6)));
    EXPECT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
    // The state machine does not move on by itself here: it reports false and changes nothing
    // until the player has played the remaining die.
    EXPECT_FALSE(s.moveToNextState(*m_setup));
    EXPECT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
    EXPECT_FALSE(s.onPieceMoveActionByClient(*m_setup, nullptr, move(kSidB, 4, 1, 2))) << "not on turn";
    ASSERT_TRUE(s.onPieceMoveActionByClient(*m_setup, nullptr, move(kSidA, 1, 1, 2)));
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
    // The moves gathered during the turn are cleared as soon as the phase is over, while their
    // effect stays on the pieces: 10 + 6 = 16 and 20 + 2 = 22.
    EXPECT_TRUE(s.pieceMovesOfTurn.empty());
    EXPECT_EQ(s.getPieceById(0)->position, 16);
    EXPECT_EQ(s.getPieceById(1)->position, 22);
}

TEST_F(SNLStateMachine, AChoiceThatLeavesADieUnusableEndsTheMovePhase) {
    // 5 then 6: the 5 on the piece at 95 takes it home and the 6 moves the other; the 5 on the
    // piece at 90 leaves no piece that a 6 can move.
    SNLGameState s = makeState(*m_setup, {5, 6}, LUDO_STATE_PLAYER_CHOICE);
    place(s, 0, 95);
    place(s, 1, 90);
    // Now both pieces stand on 95 and the 6 would take either to 101. The move is still accepted
    // although it wastes a die, and the phase ends with the 6 unused instead of waiting for a move
    // that cannot come.
    ASSERT_TRUE(s.onPieceMoveActionByClient(*m_setup, nullptr, move(kSidA, 1, 0, 5)));
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
    ASSERT_TRUE(s.moveToNextState(*m_setup));
    // No kill was made, so there is no bonus turn and the other player is next.
    EXPECT_EQ(s.sidOnTurn, kSidB);
}

TEST_F(SNLStateMachine, ARunOutTimeBombBlastsOnlyItsOwnCell) {
    SNLGameState s = makeState(*m_setup, {3}, LUDO_STATE_SINGLE_MOVE);
    place(s, 0, 10);
    place(s, 4, 14);
    // The bomb has one move left, so this move runs it out and leads to the blast state before the
    // phase can end.
    s.setPowerForPiece(0, EPiecePower_TIME_BOMB, 1);
    // A range of 2 would cover the opponent on 14 from the landing cell 13. It is set to show that
    // the blast does not use it here: only the carrier goes back to its yard.
    s.getPowerWithPiece(0)->range = 2;
    ASSERT_TRUE(s.onPieceMoveActionByClient(*m_setup, nullptr, move(kSidA, 0, 0, 3)));
    EXPECT_EQ(s.state, LUDO_STATE_BLASTS);
    // The blast itself takes place in this step; the move before it only led to the state.
    ASSERT_TRUE(s.moveToNextState(*m_setup));
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
    EXPECT_EQ(s.getPieceById(0)->state, EPieceState_IN_YARD);
    EXPECT_EQ(s.getPieceById(4)->position, 14) << "one cell away survives";
}

// A piece that lands on an offer, here 10 + 3 = 13, holds up the game until its owner answers.
// Stepping the state machine meanwhile returns false.
TEST_F(SNLStateMachine, ABombOfferWaitsForTheAnswer) {
    SNLGameState s = makeState(*m_setup, {3}, LUDO_STATE_SINGLE_MOVE);
    place(s, 0, 10);
    s.addBoardArtifact(EBoardArtifact::BOMB_OFFER, 13, 0);
    ASSERT_TRUE(s.onPieceMoveActionByClient(*m_setup, nullptr, move(kSidA, 0, 0, 3)));
    EXPECT_EQ(s.state, LUDO_STATE_ARTIFACT_ANSWERS);
    EXPECT_FALSE(s.moveToNextState(*m_setup));
    // The answer itself ends the move phase, with no further step needed.
    s.onActionOnBoardArtifactByUser(*m_setup, ActionOnBoardArtifact(ActionOnBoardArtifact::ACCEPT, 1, 0));
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
}

// One bonus turn is spent for each new roll, so two leave one. A player with both pieces home has
// no use for them: the counter drops to 0, not to 1, and the turn passes on.
TEST_F(SNLStateMachine, ABonusTurnKeepsThePlayerOnTurn) {
    const struct {
        const char* label;
        int bonus;
        bool allHome;
        long onTurn;
        int bonusAfter;
    } rows[] = {
            {"two bonus turns", 2, false, kSidA, 1},
            {"none", 0, false, kSidB, 0},
            {"a player with every piece home has none", 2, true, kSidB, 0},
    };
    for (const auto& row : rows) {
        SNLGameState s = makeState(*m_setup, {4}, LUDO_STATE_MOVE_PHASE_OVER);
        place(s, 0, row.allHome ? 100 : 30);
        place(s, 1, row.allHome ? 100 : 40);
        s.bonusTurnCounter = row.bonus;
        ASSERT_TRUE(s.moveToNextState(*m_setup)) << row.label;
        EXPECT_EQ(s.state, LUDO_STATE_REVEAL_DICE) << row.label;
        EXPECT_EQ(s.sidOnTurn, row.onTurn) << row.label;
        EXPECT_EQ(s.bonusTurnCounter, row.bonusAfter) << row.label;
        EXPECT_EQ(s.dice.currentIndex, -1) << row.label;
    }
}

// In these states a step returns false and touches neither the state nor the change counter. Only
// the finished state counts as game over; a ranked game does not yet.
TEST_F(SNLStateMachine, TheEndStatesWait) {
    for (int value : {LUDO_STATE_ARTIFACT_ANSWERS, LUDO_STATE_RANKED, LUDO_STATE_FINISHED}) {
        SNLGameState s = makeState(*m_setup, {4}, value);
        EXPECT_FALSE(s.moveToNextState(*m_setup)) << value;
        EXPECT_EQ(s.state, value);
        EXPECT_EQ(s.changeCounter, 0);
        EXPECT_EQ(s.isGameOver(), value == LUDO_STATE_FINISHED) << value;
    }
}
