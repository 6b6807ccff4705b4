// The Ludo setup, the buy-in bands, the state bases and the dice chain.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "Classes/model/TutorialLudoGameState.h"
#include "LudoTestSupport.h"

using namespace ludotest;

TEST(LudoSetup, CreatedWithTheBoardsDimensions) {
    auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 4, 4, 20000);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->highestDie, 6);
    EXPECT_EQ(setup->lowestDie, 1);
    EXPECT_EQ(setup->pocketsOnBoard, 4);
    EXPECT_EQ(setup->mostExtraDice, 10);
    EXPECT_EQ(setup->turnTimeoutMillis, 20000);
    EXPECT_EQ(setup->getCastleCells().size(), 8u);
    // The factory leaves the pockets empty; initializePockets hands them out later, once the sids
    // are known.
    EXPECT_TRUE(setup->pockets.empty());
    EXPECT_FALSE(setup->oneDieAtATime);
    for (int c : {0, 8, 13, 21, 26, 34, 39, 47}) EXPECT_TRUE(setup->isPositionCastle(c)) << c;
    // Neither the yard (-1) nor the home cell (1056) counts as a castle.
    for (int c : {1, 51, -1, 1056}) EXPECT_FALSE(setup->isPositionCastle(c)) << c;
    // Piece ids run on from pocket to pocket, four to each: 3 * 4 + 2 = 14.
    EXPECT_EQ(setup->getPieceIdForPocket(3, 2), 14);
    EXPECT_EQ(setup->getPieceIdForPocket(1, 0), 4);
}

TEST(LudoSetup, UnplayableCombinationsAreRefused) {
    // A setup is playable with at least two players, one to four pieces per pocket, at least one
    // pocket per player and no more than four pockets in all. The last row asks for 3 * 2 = 6.
    struct Case {
        int pocketsPerPlayer, players, pieces;
        bool playable;
    } cases[] = {
            {1, 2, 4, true},  {1, 3, 4, true}, {1, 4, 4, true},
            {2, 2, 4, true},  {1, 2, 1, true}, {1, 4, 5, false},  // a fifth piece would take the next pocket's first id
            {0, 2, 4, false},                                     // no pockets
            {1, 5, 4, false},                                     // more players than pockets
            {2, 3, 4, false},                                     // six pockets wanted
            {1, 1, 4, false},                                     // nobody to play against
            {1, 2, 0, false},                                     // nothing to move
            {3, 2, 4, false},
    };
    for (const auto& c : cases) {
        auto setup = LudoGameSetup::createShared(EGameId::KESTREL, static_cast<signed char>(c.pocketsPerPlayer),
                                                 static_cast<signed char>(c.players),
                                                 static_cast<signed char>(c.pieces), 20000);
        // A refused combination shows as a null pointer, not as an exception, so callers have to
        // test the result.
        EXPECT_EQ(setup != nullptr, c.playable) << c.pocketsPerPlayer << "/" << c.players << "/" << c.pieces;
    }
}

TEST(LudoSetup, PocketsGoToThePlayersInJoinOrder) {
    using P = std::vector<Pocket>;
    // Two players with one pocket each sit opposite each other, in 1 and 3, and the empty pockets
    // carry sid -1. With two pockets each they take neighbours, and three players fill up from
    // pocket 0.
    EXPECT_EQ(makeSetup(2)->pockets, (P{{0, -1}, {1, 7}, {2, -1}, {3, 9}}));
    EXPECT_EQ(makeSetup(2, EGameId::LUDO, 2)->pockets, (P{{0, 7}, {1, 7}, {2, 9}, {3, 9}}));
    EXPECT_EQ(makeSetup(3)->pockets, (P{{0, 7}, {1, 9}, {2, 11}, {3, -1}}));

    auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 4, 4, 20000);
    // Three sids for four seats: the fourth lookup throws, and the three pockets already handed
    // out stay in the list.
    EXPECT_THROW(setup->initializePockets({7, 9, 11}), std::out_of_range);
    EXPECT_EQ(setup->pockets.size(), 3u);
}

TEST(BoardSetup, LookupsBySidAndSubstitution) {
    auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 4, 4, 20000);
    setup->pockets = {{0, 7}, {1, -1}, {2, 9}, {3, 7}};
    // The list has one entry per occupied pocket, so a player with two pockets appears twice. Code
    // that wants distinct players has to remove the duplicates itself.
    EXPECT_EQ(setup->getAllClientSIDsPlaying(), (std::vector<long>{7, 9, 7}));
    EXPECT_EQ(setup->getPocketIDsForSID(7), (std::vector<signed char>{0, 3}));
    // An empty pocket and a pocket id that does not exist both answer -1, so the result does not
    // tell them apart.
    EXPECT_EQ(setup->getSIDForPocketID(1), -1);
    EXPECT_EQ(setup->getSIDForPocketID(5), -1);
    const auto valid = setup->getAllValidPockets();
    ASSERT_EQ(valid.size(), 3u);
    // Valid pockets are the occupied ones in board order; pocket 1 is skipped, which moves pocket
    // 3 to index 2.
    EXPECT_EQ(valid[2]->pocketId, 3);
    // Substituting -1 empties every pocket of that player, here 0 and 3.
    setup->substituteSID(7, -1);
    EXPECT_EQ(setup->getAllClientSIDsPlaying(), (std::vector<long>{9}));

    LudoGameSetup copy(*setup);
    EXPECT_EQ(copy.getCastleCells(), setup->getCastleCells());
    EXPECT_EQ(copy.pockets, setup->pockets);
}

TEST(GameStateBase, CountersAndSubstitution) {
    LudoGameState s;
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.tutorialLevel, -1);
    EXPECT_FALSE(s.paused);
    s.setForceFrame();
    s.incrementChangeCounter();
    // Counting a change also clears a forced frame that was set before it.
    EXPECT_FALSE(s.forceFrame);
    EXPECT_EQ(s.changeCounter, 1);
    // The turn counter wraps from 255 to 0, so a larger value does not have to mean a later turn.
    s.turnCounter = 255;
    s.incrementTurnCounter();
    EXPECT_EQ(s.turnCounter, 0);
    s.sidOnTurn = 7;
    // Sid 9 is not on turn, so nothing changes; the substitution acts only on a matching sid.
    s.substituteSID(9, 11);
    EXPECT_EQ(s.sidOnTurn, 7);
    s.substituteSID(7, 11);
    EXPECT_EQ(s.sidOnTurn, 11);
}

TEST(DiceChain, Refills) {
    std::srand(12345);
    {
        // A run of sixes stops after the first die and the extra dice.
        DiceResult d;
        d.faces = 1;  // every roll shows the highest face
        d.mostExtraDice = 3;
        d.repopulate(DiceResult::FRESH);
        // One first die plus three extra dice make 4; with ten extra dice the limit is 11.
        EXPECT_EQ(d.numbers.size(), 4u);
        d.mostExtraDice = 10;
        d.repopulate(DiceResult::FRESH);
        EXPECT_EQ(d.numbers.size(), 11u);
    }
    {
        DiceResult d;
        // The old chain and both indexes must go: an index kept from before would mark dice of the
        // new chain as shown or used.
        d.numbers = {6, 6, 2};
        d.currentIndex = 2;
        d.usedTillIndex = 1;
        d.repopulate(DiceResult::FRESH);
        EXPECT_GE(d.numbers.size(), 1u);
        EXPECT_EQ(d.currentIndex, -1);
        EXPECT_EQ(d.usedTillIndex, -1);
    }
    // A reroll keeps the shown 4, counts it as used and puts a fresh chain behind it, whose first
    // die is shown at once. At the limit that makes five dice: the 4, a first die and three
    // extras. The rolls are random, hence the fifty rounds.
    for (int round = 0; round < 50; ++round) {
        DiceResult d;
        d.numbers = {4, 6, 2};
        d.currentIndex = 0;
        d.applyRerollPower();
        EXPECT_EQ(d.numbers[0], 4);
        EXPECT_EQ(d.usedTillIndex, 0);
        EXPECT_EQ(d.currentIndex, 1);
        EXPECT_GE(d.numbers.size(), 2u);
        // A fresh chain ends below the highest face unless the limit stopped it.
        EXPECT_TRUE(d.numbers.back() != 6 || d.numbers.size() == 5u);
    }
    for (int round = 0; round < 50; ++round) {
        DiceResult d;
        d.numbers = {3};
        d.currentIndex = 0;
        d.applySuperSixPower();
        // The kept 3, the granted 6 and at least one more die, since a six does not end a chain.
        // The 6 is already the shown die.
        ASSERT_GE(d.numbers.size(), 3u);
        EXPECT_LE(d.numbers.size(), 5u);
        EXPECT_EQ(d.numbers[0], 3);
        EXPECT_EQ(d.numbers[1], 6);
        EXPECT_EQ(d.getCurrentNumberOnTop(), 6);
        for (int8_t n : d.numbers) EXPECT_TRUE(n >= 1 && n <= 6);
    }
    {
        DiceResult d;
        d.applySuperSixPower();  // nothing shown yet: a fresh chain starting with a six
        EXPECT_EQ(d.numbers[0], 6);
        EXPECT_EQ(d.currentIndex, -1);
        EXPECT_EQ(d.getCurrentNumberOnTop(), -1);
        // An index one past the end reads as no number rather than reaching outside the chain.
        d.currentIndex = static_cast<int>(d.numbers.size());
        EXPECT_EQ(d.getCurrentNumberOnTop(), -1);
    }
}

TEST(DiceChain, ValidInLudoUnlessEmptyOrAllSixes) {
    auto setup = makeSetup(2);
    LudoGameState s;
    DiceResult d;
    EXPECT_FALSE(s.isValidDiceResult(d, *setup));
    // Eleven is the longest chain here, one die and ten extras, so all sixes means that the limit
    // cut the run off. A 5 at the end makes it an ordinary chain.
    d.numbers = std::vector<int8_t>(11, 6);
    EXPECT_FALSE(s.isValidDiceResult(d, *setup));
    d.numbers.back() = 5;
    EXPECT_TRUE(s.isValidDiceResult(d, *setup));
}

TEST(Tutorial, PlacedPiecesFixedDiceAndAFixedTurn) {
    auto setup = makeSetup(4);
    struct Case {
        // Levels 6 and 8 place pieces and fix the dice. Level 7 does neither: its expected chain
        // {2, 5} is the one set before the refill, so the refill must leave it alone.
        int level;
        int on12, on13;
        std::vector<int8_t> chain;
    } cases[] = {{6, 41, -1, {6, 1}}, {8, 41, 43, {6, 3}}, {7, -1, -1, {2, 5}}};
    for (const auto& c : cases) {
        TutorialLudoGameState s(EGameId::LUDO);
        s.tutorialLevel = static_cast<int8_t>(c.level);
        s.initializePieces(*setup);
        EXPECT_EQ(s.getPieceById(12)->position, c.on12);
        EXPECT_EQ(s.getPieceById(13)->position, c.on13);
        EXPECT_EQ(s.getPieceById(12)->state, c.on12 >= 0 ? EPieceState_ON_BOARD : EPieceState_IN_YARD);
        for (const Piece& p : s.pieces()) {
            if (p.pieceId != 12 && p.pieceId != 13) {
                EXPECT_EQ(p.position, -1);
            }
        }
        s.dice.numbers = {2, 5};
        s.dice.currentIndex = 1;
        s.repopulateDiceResult(*setup);
        EXPECT_EQ(s.dice.numbers, c.chain);
        if (c.level != 7) {
            EXPECT_EQ(s.dice.currentIndex, -1);
            EXPECT_EQ(s.dice.usedTillIndex, -1);
        }
        s.sidOnTurn = kSidB;
        // With four players seated an ordinary rotation would move on; here the turn stays even
        // with a player who is not the first.
        s.rotateTurn(*setup);
        EXPECT_EQ(s.sidOnTurn, kSidB);
    }
}

TEST(Tutorial, TheFirstPlayerPlaysEveryTurnWithTheFixedDice) {
    auto setup = makeSetup(4);
    TutorialLudoGameState s(EGameId::LUDO);
    s.tutorialLevel = 8;
    ASSERT_TRUE(s.moveToNextState(*setup));
    EXPECT_EQ(s.getPieceById(12)->position, 41);
    EXPECT_EQ(s.sidOnTurn, kSidA);
    // Sixty steps cover several turns, and the check at the top of the loop catches a turn that
    // passes to another player at any of them.
    for (int step = 0; step < 60; ++step) {
        ASSERT_EQ(s.sidOnTurn, kSidA);
        if (s.state == LUDO_STATE_REVEAL_DICE) {
            const std::vector<int8_t> chain = {6, 3};
            ASSERT_EQ(s.dice.numbers, chain);
            s.onDiceRollByClient(*setup, kSidA, s.dice.currentIndex + 1);
        } else if (s.state == LUDO_STATE_SINGLE_MOVE || s.state == LUDO_STATE_PLAYER_CHOICE) {
            const int u = s.dice.usedTillIndex;
            bool moved = false;
            // Loops over a copy, since a move changes the state's own pieces. Once one move has
            // been accepted the short circuit keeps the other pieces from being tried.
            for (const Piece& p : std::vector<Piece>(s.pieces())) {
                moved = moved || s.onPieceMoveActionByClient(*setup, nullptr,
                                                             move(kSidA, p.pieceId, u + 1, s.dice.numbers[u + 1]));
            }
            ASSERT_TRUE(moved);
        } else {
            ASSERT_TRUE(s.moveToNextState(*setup)) << s.state;
        }
    }
}
