// The Ludo state machine: the course of a turn from state 0 on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "LudoTestSupport.h"
#include "app_core/foundation/Utils.h"

using namespace ludotest;

namespace {

// A state in 200 with the chain's first `revealed` dice shown.
LudoGameState revealed(const LudoGameSetup& setup, std::initializer_list<int> chain, int current) {
    // The last argument, -1, means that no die is used yet. The one before it is an index, so 0
    // shows one die.
    LudoGameState s = makeState(setup, chain, current, -1);
    s.state = LUDO_STATE_DICE_REVEALED;
    return s;
}

}  // namespace

TEST(StateMachine, FirstStepBuildsPiecesAndRollsTheFirstChain) {
    std::srand(7);
    auto setup = makeSetup(2);
    LudoGameState s;
    EXPECT_TRUE(s.moveToNextState(*setup));
    EXPECT_EQ(s.state, LUDO_STATE_REVEAL_DICE);
    // Building the pieces and rolling the chain count as one change, because they happen in one
    // call.
    EXPECT_EQ(s.changeCounter, 1);
    EXPECT_EQ(s.sidOnTurn, kSidA);  // owner of pocket 1, the first valid pocket
    // Pockets 1 and 3 are occupied, which gives the ids 4 to 7 and 12 to 15.
    ASSERT_EQ(s.pieces().size(), 8u);
    EXPECT_EQ(s.pieces().front().pieceId, 4);
    EXPECT_EQ(s.pieces().back().pieceId, 15);
    EXPECT_FALSE(s.dice.numbers.empty());
    // The chain is rolled already but no die is shown; the player reveals them one by one.
    EXPECT_EQ(s.dice.currentIndex, -1);
}

TEST(StateMachine, DecisionAfterTheReveal) {
    auto setup = makeSetup(2);
    // The number of different choices decides the state. With all four pieces in the yard a six
    // can bring out any of them, which counts as one way; with piece 4 on cell 5 there are two.
    // The eleven sixes lose the turn although piece 4 could use one.
    struct Case {
        const char* what;
        std::initializer_list<int> chain;
        int current;
        std::vector<std::pair<int, int>> placed;  // piece, position
        int expected;
        long expectedTurn;
    } cases[] = {
            {"nothing can use the 3", {3}, 0, {}, LUDO_STATE_REVEAL_DICE, kSidB},
            {"all in the yard, a six: one way", {6, 4}, 0, {}, LUDO_STATE_SINGLE_MOVE, kSidA},
            {"one out, a six: two ways", {6, 4}, 0, {{4, 5}}, LUDO_STATE_PLAYER_CHOICE, kSidA},
            {"eleven sixes are not a valid chain",
             {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6},
             0,
             {{4, 5}},
             LUDO_STATE_REVEAL_DICE,
             kSidB},
    };
    for (const auto& c : cases) {
        LudoGameState s = revealed(*setup, c.chain, c.current);
        for (auto [piece, position] : c.placed) place(s, piece, position);
        // The next player's frozen piece: passing the turn here runs no thaw step.
        place(s, 13, 30);
        s.setPowerForPiece(13, EPiecePower_FREEZE, 2);
        EXPECT_TRUE(s.moveToNextState(*setup)) << c.what;
        EXPECT_EQ(s.state, c.expected) << c.what;
        EXPECT_EQ(s.sidOnTurn, c.expectedTurn) << c.what;
        // One call counts one change, whether it stays with the player or passes the turn on the
        // way.
        EXPECT_EQ(s.changeCounter, 1) << c.what;
        // The freeze is still at level 2, also in the cases where its owner has just come on turn.
        EXPECT_EQ(s.getPowerWithPiece(13)->level, 2) << c.what;
    }
}

TEST(StateMachine, ABonusTurnKeepsThePlayerWithAFreshChain) {
    std::srand(3);
    auto setup = makeSetup(2);
    // All pieces are in the yard and the 3 moves none of them, so the turn would pass to the other
    // player without the bonus.
    LudoGameState s = revealed(*setup, {3}, 0);
    s.bonusTurnCounter = 1;
    s.moveToNextState(*setup);
    EXPECT_EQ(s.state, LUDO_STATE_REVEAL_DICE);
    EXPECT_EQ(s.sidOnTurn, kSidA);
    // The bonus is used up by staying on turn; a counter left at 1 would give the player another
    // turn for nothing.
    EXPECT_EQ(s.bonusTurnCounter, 0);
    EXPECT_EQ(s.dice.currentIndex, -1);
}

TEST(StateMachine, MoveWithTheSixThenRevealTheNextDie) {
    auto setup = makeSetup(2);
    LudoGameState s = revealed(*setup, {6, 4}, 0);
    place(s, 4, 5);
    s.moveToNextState(*setup);
    ASSERT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
    // The move names the die twice, by its index 0 and by its number 6, and both have to fit the
    // chain: 5 + 6 = 11.
    ASSERT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 4, 0, 6)));
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
    EXPECT_EQ(s.getPieceById(4)->position, 11);
    EXPECT_TRUE(s.moveToNextState(*setup));
    EXPECT_EQ(s.state, LUDO_STATE_REVEAL_DICE);
    EXPECT_EQ(s.sidOnTurn, kSidA);
    EXPECT_EQ(s.dice.numbers, (std::vector<int8_t>{6, 4}));  // same chain: reveal the 4
    // The last argument is the index of the die to show, here the 4 at index 1.
    s.onDiceRollByClient(*setup, kSidA, 1);
    EXPECT_EQ(s.state, LUDO_STATE_DICE_REVEALED);
}

TEST(StateMachine, AKillWithTheLastDieEarnsABonusTurn) {
    std::srand(5);
    auto setup = makeSetup(2);
    LudoGameState s = revealed(*setup, {4}, 0);
    // Piece 4 goes from 20 to 24, where the opponent's piece 12 stands. Piece 5 is on the board so
    // that the 4 leaves a choice between two pieces.
    place(s, 4, 20);
    place(s, 5, 30);
    place(s, 12, 24);
    s.moveToNextState(*setup);
    ASSERT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
    ASSERT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 4, 0, 4)));
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
    EXPECT_EQ(s.getPieceById(12)->position, -1);
    EXPECT_EQ(s.bonusTurnCounter, 1);
    // The only die is used, so the turn would end here. The bonus keeps the player on turn and is
    // taken off the counter.
    s.moveToNextState(*setup);
    EXPECT_EQ(s.sidOnTurn, kSidA);
    EXPECT_EQ(s.bonusTurnCounter, 0);
    EXPECT_EQ(s.state, LUDO_STATE_REVEAL_DICE);
}

TEST(StateMachine, TheLastPieceHomeDoesNotKeepTheTurn) {
    std::srand(5);
    auto setup = makeSetup(3);
    LudoGameState s = revealed(*setup, {2}, 0);
    // Three pieces are home already and the last needs exactly 2: 1054 + 2 = 1056. It is the only
    // piece that can move, hence the single-move state.
    for (int id : {0, 1, 2}) place(s, id, 1056);
    place(s, 3, 1054);
    s.moveToNextState(*setup);
    ASSERT_EQ(s.state, LUDO_STATE_SINGLE_MOVE);
    // Reaching home earns a bonus turn, but the machine's step after the move already drops it
    // for a player with every piece home.
    ASSERT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 3, 0, 2)));
    EXPECT_EQ(s.bonusTurnCounter, 0);
    s.moveToNextState(*setup);
    EXPECT_EQ(s.sidOnTurn, kSidB);
}

TEST(StateMachine, SkippingThePowersEndsTheMovePhase) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    LudoGameState s = revealed(*setup, {6, 3}, 0);
    s.addPowerToPocket(1, EPiecePower_REROLL, 0, 0);
    s.moveToNextState(*setup);
    ASSERT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
    ASSERT_FALSE(s.isSetToShowPowerSkipButton(*setup));  // the six can bring a piece out
    const long before = s.changeCounter;
    s.onSkipPowerByClient(*setup);
    EXPECT_EQ(s.state, LUDO_STATE_MOVE_PHASE_OVER);
    // Skipping uses no die: the index stays at -1, although the move phase is over.
    EXPECT_EQ(s.dice.usedTillIndex, -1);
    EXPECT_EQ(s.changeCounter, before + 1);
    // The skip mark lasts only for this call; left set, it would also hold for the next die.
    EXPECT_FALSE(s.powerSkipped);
    s.moveToNextState(*setup);
    EXPECT_EQ(s.sidOnTurn, kSidA);  // the 3 is still hidden
}

TEST(StateMachine, AnInvalidChainWithAPowerAtHandStillMovesOn) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    LudoGameState s = revealed(*setup, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, 0);
    s.addPowerToPocket(1, EPiecePower_REROLL, 0, 0);
    // First makes sure that the reroll could be used. The invalid chain must win over the offer of
    // a power, or the player would stay in a choice with a chain that does not count.
    ASSERT_FALSE(s.getApplicablePowersByClientID(*setup, kSidA).empty());
    EXPECT_TRUE(s.moveToNextState(*setup));
    EXPECT_EQ(s.state, LUDO_STATE_REVEAL_DICE);
    EXPECT_EQ(s.sidOnTurn, kSidB);
    EXPECT_EQ(s.changeCounter, 1);
}

TEST(StateMachine, TerminalStatesAndTheBlastState) {
    auto setup = makeSetup(2);
    for (int st : {LUDO_STATE_RANKED, LUDO_STATE_FINISHED, LUDO_STATE_ARTIFACT_ANSWERS}) {
        LudoGameState s = makeState(*setup, {3}, 0, -1);
        s.state = st;
        // A state that has no next step returns false and leaves the change counter alone, so a
        // caller can stop on the result.
        EXPECT_FALSE(s.moveToNextState(*setup));
        EXPECT_EQ(s.state, st);
        EXPECT_EQ(s.changeCounter, 0);
    }
    LudoGameState s = makeState(*setup, {3}, 0, 0);
    s.state = LUDO_STATE_FINISHED;
    EXPECT_TRUE(s.isGameOver());

    // A time bomb that has run out blasts at the end of the move phase, through state 500.
    LudoGameState b = revealed(*setup, {2}, 0);
    place(b, 4, 5);
    b.setPowerForPiece(4, EPiecePower_TIME_BOMB, 1);
    b.getPowerWithPiece(4)->range = 2;
    // The bomb moves from 5 to 7 and reaches two cells, so piece 12 on 9 is at the very edge of
    // the blast.
    place(b, 12, 9);
    b.moveToNextState(*setup);
    ASSERT_TRUE(b.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 4, 0, 2)));
    EXPECT_EQ(b.state, LUDO_STATE_BLASTS);
    EXPECT_TRUE(b.moveToNextState(*setup));
    EXPECT_EQ(b.state, LUDO_STATE_MOVE_PHASE_OVER);
    EXPECT_EQ(b.getPieceById(4)->position, -1);   // the bomb's own cell, 7
    EXPECT_EQ(b.getPieceById(12)->position, -1);  // 9, two cells on
    // The bomb is gone with its blast; otherwise it would go off again in a later move phase.
    EXPECT_EQ(b.getPowerWithPiece(4), nullptr);
}

namespace {

// Plays one game with a simple rule, the first piece that may move, and checks that the state
// keeps moving. The fixed seed repeats the same game on each run with the same rand(). It returns
// void because the ASSERT macros leave the function with a plain return.
void playWholeGame(const LudoGameSetup& setupRef) {
    std::srand(99);
    const LudoGameSetup* setup = &setupRef;
    Ranks stats;
    LudoGameState s;
    s.moveToNextState(*setup);
    long last = s.changeCounter;
    int steps = 0;
    // The step limit turns a game that goes round in circles into a failure at the check after the
    // loop instead of a test that hangs.
    while (s.state != LUDO_STATE_RANKED && steps++ < 20000) {
        switch (s.state) {
            case LUDO_STATE_REVEAL_DICE:
                s.onDiceRollByClient(*setup, s.sidOnTurn, s.dice.currentIndex + 1);
                break;
            case LUDO_STATE_SINGLE_MOVE:
            case LUDO_STATE_PLAYER_CHOICE: {
                // The first piece that may move with the next die.
                const int u = s.dice.usedTillIndex;
                bool moved = false;
                // A copy again, since an accepted move changes the list being walked.
                for (const Piece& p : std::vector<Piece>(s.pieces())) {
                    // In the single-move state the pieces are tried without asking first; the
                    // return value of the move tells which one was the right one.
                    if (s.isSetToMovePieceID(*setup, p.pieceId) || s.state == LUDO_STATE_SINGLE_MOVE) {
                        if (s.onPieceMoveActionByClient(*setup, &stats,
                                                        move(s.sidOnTurn, p.pieceId, u + 1, s.dice.numbers[u + 1]))) {
                            moved = true;
                            break;
                        }
                    }
                }
                ASSERT_TRUE(moved) << "state " << s.state;
                break;
            }
            default:
                ASSERT_TRUE(s.moveToNextState(*setup)) << "state " << s.state;
        }
        // Every step, whether a roll, a move or an automatic one, has to raise the counter. An
        // equal value would mean that a change went uncounted.
        ASSERT_GT(s.changeCounter, last);
        last = s.changeCounter;
    }
    ASSERT_EQ(s.state, LUDO_STATE_RANKED);
    const std::vector<long> order = setup->getAllClientSIDsPlaying();
    // A player with two pockets is listed twice; the set counts each player once, to match the
    // ranks.
    const std::set<long> players(order.begin(), order.end());
    std::set<int> given;
    for (long sid : players) given.insert(stats.getRankForSID(sid));
    // As many different ranks as players, with 1 the lowest and the number of players the highest,
    // means that each rank was given exactly once.
    ASSERT_EQ(given.size(), players.size());
    EXPECT_EQ(*given.begin(), 1);
    EXPECT_EQ(*given.rbegin(), static_cast<int>(players.size()));
}

}  // namespace

TEST(StateMachine, AWholeGamePlaysToTheEndWithRisingCounters) {
    // Every seating the setup accepts, two pockets per player included: the turn must reach the
    // other player and the game must end when only one player is left.
    struct Seating {
        int players, pocketsPerPlayer;
    } seatings[] = {{2, 1}, {3, 1}, {4, 1}, {2, 2}};
    for (const auto& seating : seatings) {
        // Names the seating in the failure message. A failed ASSERT leaves only playWholeGame, so
        // the other seatings are still played.
        SCOPED_TRACE(std::to_string(seating.players) + " players, " + std::to_string(seating.pocketsPerPlayer) +
                     " pockets each");
        playWholeGame(*makeSetup(seating.players, EGameId::LUDO, seating.pocketsPerPlayer));
    }
}

TEST(StateMachine, TheTurnClockIsTheWallClockOrTheTestClock) {
    LudoGameState s;
    {
        // The wall clock as the kernel last ticked, read at the first look: behind the precise time
        // by a tick at most.
        s.resetTurnStartTime();
        const long start = s.turnStartTime();
        const long now = Utils::getTimeInMillis();
        // The start may lie up to 50 ms behind the precise time but never ahead of it.
        EXPECT_LE(start, now);
        EXPECT_GE(start, now - 50);
    }
    Utils::ScopedTestClock clock(1700000000123LL);
    s.resetTurnStartTime();
    EXPECT_EQ(s.turnStartTime(), 1700000000123LL);
    // The restart comes after the advance, so the first look reads 123 + 7 = 130.
    clock.advance(7);
    s.resetTurnStartTime();
    EXPECT_EQ(s.turnStartTime(), 1700000000130LL);
    // The start is read at the first look after a restart and stays as first seen.
    clock.advance(5);
    EXPECT_EQ(s.turnStartTime(), 1700000000130LL);
    s.resetTurnStartTime();
    s.resetTurnStartTime();
    clock.advance(3);
    // The clock stood at 135 at the two restarts and at 138 at this first look. The look decides,
    // not the restart.
    EXPECT_EQ(s.turnStartTime(), 1700000000138LL);
    clock.advance(1000);
    EXPECT_EQ(s.turnStartTime(), 1700000000138LL);
    // A copy keeps what the original had seen, or leaves the first look to itself.
    const LudoGameState seen = s;
    // The clock is now at 1138 and nobody looks before the copy is made. The copy therefore reads
    // the time itself, two later, at 1140, while the earlier copy keeps 138.
    s.resetTurnStartTime();
    const LudoGameState restarted = s;
    clock.advance(2);
    EXPECT_EQ(seen.turnStartTime(), 1700000000138LL);
    EXPECT_EQ(restarted.turnStartTime(), 1700000001140LL);
}
