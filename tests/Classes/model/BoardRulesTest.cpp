// Geometry, moves, kills, the end of the game and turn passing of the Ludo rules.

#include <gtest/gtest.h>

#include "LudoTestSupport.h"

using namespace ludotest;

// Positions run from 0 to 51 around the shared track, from 1000 up in the home columns, and are -1
// in the yard. A distance counts from the pocket's own start cell: pocket 3 starts at 39, so cell
// 2 is 2 - 39 + 52 = 15 steps on. Column cells keep the start offset: pocket 1 at 1012 is 1012 -
// 1000 - 13 + 52 = 51. Distance 56 is home.
TEST(BoardRules, Geometry) {
    LudoGameState s;
    struct Case {
        int pocket, position, distance;
    } distances[] = {{1, 1012, 51}, {0, 1056, 56}, {3, 2, 15}, {2, -1, -1}, {0, 50, 50}, {1, 13, 0}, {3, 1043, 56}};
    for (const auto& c : distances) {
        EXPECT_EQ(s.getDistanceTravelled(static_cast<signed char>(c.pocket), c.position), c.distance)
                << c.pocket << "@" << c.position;
    }
    // Normalizing wraps by 52 and keeps the 1000 offset: -3 becomes 49, 60 becomes 8 and 1060
    // becomes 1008. 1056 has to pass through untouched because it is pocket 0's home cell.
    struct Norm {
        int in, out;
    } norms[] = {{-3, 49}, {60, 8}, {1056, 1056}, {1060, 1008}, {1000, 1000}, {51, 51}, {52, 0}};
    for (const auto& n : norms) EXPECT_EQ(LudoGameState::s_normalizePosition(n.in), n.out) << n.in;
    EXPECT_EQ(s.getStartingPositionForPocket(3), 39);
    // A pocket that does not exist gives 0, the same answer as pocket 0, so a caller cannot tell a
    // bad pocket from the result.
    EXPECT_EQ(s.getStartingPositionForPocket(7), 0);
}

TEST(BoardRules, MovesByTheDie) {
    auto setup = makeSetup(4);
    struct Case {
        int piece, from, die, to, state, bonus;
    } cases[] = {
            {0, 50, 6, 1056, EPieceState_HOME, 1},      // pocket 0 reaches home
            {0, 50, 5, 1055, EPieceState_ON_BOARD, 0},  // and stands in its column
            {4, 8, 5, 1013, EPieceState_ON_BOARD, 0},   // pocket 1 from distance 47 into its column
            {8, 49, 6, 3, EPieceState_ON_BOARD, 0},     // pocket 2 wraps from 51 to 0
            {12, -1, 6, 39, EPieceState_ON_BOARD, 0},   // out of the yard onto the start cell
    };
    // Pieces are numbered four to a pocket, so piece 8 is the first of pocket 2, which starts at
    // 26. Each case gets a new state, or the bonus counted for the first case would carry over
    // into the next ones.
    for (const auto& c : cases) {
        LudoGameState s = makeState(*setup);
        place(s, c.piece, c.from);
        s.movePieceByDiceNumber(*setup, nullptr, c.piece, static_cast<signed char>(c.die), false);
        EXPECT_EQ(s.getPieceById(c.piece)->position, c.to) << c.piece << " from " << c.from;
        EXPECT_EQ(s.getPieceById(c.piece)->state, c.state);
        EXPECT_EQ(s.bonusTurnCounter, c.bonus);
    }
    LudoGameState s = makeState(*setup);
    place(s, 8, 49);
    s.movePieceByDiceNumber(*setup, nullptr, 8, 6, false);
    // The distance stays right after the wrap past 51: cell 3 is 3 - 26 + 52 = 29, the 23 steps of
    // cell 49 plus the 6.
    EXPECT_EQ(s.getDistanceTravelledByPiece(8), 29);
}

TEST(BoardRules, WhichPieceMayMove) {
    auto setup = makeSetup(4);
    LudoGameState s = makeState(*setup);
    place(s, 0, 54 - 0 + 1000);  // distance 54 in pocket 0's column: 1054
    // Home takes an exact roll: 54 + 3 = 57 passes 56 and is refused, while 54 + 2 lands on it.
    EXPECT_FALSE(s.canPieceBeMovedByNumber(0, 3));
    EXPECT_TRUE(s.canPieceBeMovedByNumber(0, 2));
    // The doubled number is the one tested against home, so the 2 that fitted a moment ago counts
    // as 4 and ends at 58.
    s.setPowerForPiece(0, EPiecePower_DOUBLE_MOVE, 0);
    EXPECT_FALSE(s.canPieceBeMovedByNumber(0, 2));
    // Leaving the yard looks at the die and not at its doubled value: a 5 does not become good
    // enough by counting as 10.
    s.setPowerForPiece(1, EPiecePower_DOUBLE_MOVE, 0);  // piece 1 is in the yard
    EXPECT_FALSE(s.canPieceBeMovedByNumber(1, 5));
    EXPECT_TRUE(s.canPieceBeMovedByNumber(1, 6));
    s.setPowerForPiece(2, EPiecePower_FREEZE, 2);
    EXPECT_FALSE(s.canPieceBeMovedByNumber(2, 6));
    place(s, 3, 1056);
    EXPECT_FALSE(s.canPieceBeMovedByNumber(3, 1));
    EXPECT_FALSE(s.canPieceBeMovedByNumber(99, 6));  // no such piece
    EXPECT_EQ(s.getDiceNumberOnPowerApply(0, 4), 8);
    s.setPowerForPiece(5, EPiecePower_CANNOT_BE_KILLED, 0);
    EXPECT_EQ(s.getDiceNumberOnPowerApply(5, 4), 4);
}

TEST(BoardRules, CanUserMovePiecesUsesDiceInChainOrder) {
    auto setup = makeSetup(4);
    {
        LudoGameState s = makeState(*setup, {6, 3}, 1, -1);
        EXPECT_TRUE(s.canUserMovePieces(*setup, {0}));  // the 6 brings one out, the 3 moves it on
    }
    {
        // Piece 3 is the only one not home, at distance 54. The 2 would take it exactly to 56, but
        // the 6 comes first in the chain and would reach 60, so neither die can be played.
        LudoGameState s = makeState(*setup, {6, 2}, 1, -1);
        place(s, 0, 1056);
        place(s, 1, 1056);
        place(s, 2, 1056);
        place(s, 3, 1054);
        EXPECT_FALSE(s.canUserMovePieces(*setup, {0}));  // the 6 blocks the 2 behind it
    }
    {
        // With no revealed die left to play the answer is true, even with the pieces in the yard.
        // True therefore does not promise that a move exists; the next case, with the same die
        // unused, gives false.
        LudoGameState s = makeState(*setup, {3}, 0, 0);
        EXPECT_TRUE(s.canUserMovePieces(*setup, {0}));  // every revealed die used
    }
    {
        LudoGameState s = makeState(*setup, {3}, 0, -1);
        EXPECT_FALSE(s.canUserMovePieces(*setup, {0}));
    }
}

// With two players, A holds pocket 1 (pieces 4 to 7) and B pocket 3 (pieces 12 to 15). An action
// names the mover, the piece, the die's index and the die's number, and all four have to agree
// with the state. Only the die at index 0 is revealed here, so index 1 is hidden and -1 counts as
// used.
TEST(BoardRules, ARefusedMoveChangesNothing) {
    auto setup = makeSetup(2);
    LudoGameState base = makeState(*setup, {6, 4}, 0, -1);
    place(base, 4, 20);
    place(base, 6, 1015);  // distance 54: a 6 would overshoot home
    struct Case {
        const char* what;
        PieceMoveAction action;
    } cases[] = {
            {"no such piece", move(kSidA, 99, 0, 6)}, {"opponent's piece", move(kSidA, 12, 0, 6)},
            {"not the mover", move(kSidB, 4, 0, 6)},  {"wrong die", move(kSidA, 4, 0, 5)},
            {"hidden die", move(kSidA, 4, 1, 4)},     {"used die", move(kSidA, 4, -1, 6)},
            {"illegal move", move(kSidA, 6, 0, 6)},
    };
    // Each case starts from a copy of the same base. Pieces, change counter and used-die index are
    // compared separately, so a move applied in part before its refusal would still show.
    for (const auto& c : cases) {
        LudoGameState s = base;
        EXPECT_FALSE(s.onPieceMoveActionByClient(*setup, nullptr, c.action)) << c.what;
        EXPECT_EQ(s.pieces(), base.pieces()) << c.what;
        EXPECT_EQ(s.changeCounter, base.changeCounter) << c.what;
        EXPECT_EQ(s.dice.usedTillIndex, -1) << c.what;
    }
    // The same base accepts a proper move, which shows that the refusals above came from the one
    // wrong detail in each action and not from the position.
    LudoGameState s = base;
    EXPECT_TRUE(s.onPieceMoveActionByClient(*setup, nullptr, move(kSidA, 4, 0, 6)));
    EXPECT_EQ(s.getPieceById(4)->position, 26);
}

TEST(BoardRules, KillsByLanding) {
    auto setup = makeSetup(2);
    {
        LudoGameState s = makeState(*setup);
        place(s, 4, 20);
        place(s, 12, 23);
        place(s, 13, 23);
        // Landing only records the kills: 20 + 3 = 23 holds two enemy pieces, and each gets its
        // own record. They go to the yard later, in applyKillInfo, which also adds one bonus turn
        // per victim and empties the list so that nothing is applied twice.
        s.movePieceByDiceNumber(*setup, nullptr, 4, 3, true);
        ASSERT_EQ(s.killInfos.size(), 2u);
        EXPECT_EQ(s.killInfos[0].victimPieceId, 12);
        EXPECT_EQ(s.killInfos[1].victimPieceId, 13);
        s.applyKillInfo(*setup);
        EXPECT_EQ(s.getPieceById(12)->position, -1);
        EXPECT_EQ(s.getPieceById(12)->state, EPieceState_IN_YARD);
        EXPECT_EQ(s.bonusTurnCounter, 2);
        EXPECT_TRUE(s.killInfos.empty());
    }
    {
        // No kills on a castle, none of a piece that cannot be killed, none of the mover's own.
        LudoGameState s = makeState(*setup);
        place(s, 4, 18);
        place(s, 12, 21);
        s.movePieceByDiceNumber(*setup, nullptr, 4, 3, true);
        EXPECT_TRUE(s.killInfos.empty());
        // Piece 4 now stands on 21, so the same die takes it to 24, where it meets a shielded
        // enemy piece and its own piece 5 at once. Neither may be recorded.
        place(s, 12, 24);
        s.setPowerForPiece(12, EPiecePower_CANNOT_BE_KILLED, 0);
        place(s, 5, 24);
        s.movePieceByDiceNumber(*setup, nullptr, 4, 3, true);
        EXPECT_TRUE(s.killInfos.empty());
    }
    {
        // A victim that moved away in the meantime is not killed.
        LudoGameState s = makeState(*setup);
        place(s, 4, 20);
        place(s, 12, 23);
        s.movePieceByDiceNumber(*setup, nullptr, 4, 3, true);
        // The killer, piece 4, leaves 23 between the record and its application. applyKillInfo
        // compares the board as it is then, so piece 12 stays where it is and no bonus turn is
        // given.
        place(s, 4, 25);
        s.applyKillInfo(*setup);
        EXPECT_EQ(s.getPieceById(12)->position, 23);
        EXPECT_EQ(s.bonusTurnCounter, 0);
    }
}

TEST(BoardRules, GameOverAndRanking) {
    {
        // Two players, one finishes: 1 and 2, game over.
        auto setup = makeSetup(2);
        LudoGameState s = makeState(*setup);
        // Home is a different cell for each pocket: for pocket 1 it is 1000 + 13 + 56 - 52 = 1017.
        // The last player left is ranked without having finished.
        for (int id : {4, 5, 6, 7}) place(s, id, 1017);
        Ranks ranks;
        s.checkAndSetGameOver(*setup, &ranks);
        EXPECT_EQ(s.state, LUDO_STATE_RANKED);
        EXPECT_EQ(ranks.getRankForSID(kSidA), 1);
        EXPECT_EQ(ranks.getRankForSID(kSidB), 2);
    }
    {
        // Three players, the first finishes: ranked 1, game goes on.
        auto setup = makeSetup(3);
        LudoGameState s = makeState(*setup);
        for (int id : {0, 1, 2, 3}) place(s, id, 1056);
        Ranks ranks;
        s.checkAndSetGameOver(*setup, &ranks);
        EXPECT_EQ(s.state, LUDO_STATE_PLAYER_CHOICE);
        EXPECT_EQ(ranks.getRankForSID(kSidA), 1);
        // A rank of -1 means not ranked yet; two players are still racing for the second place.
        EXPECT_EQ(ranks.getRankForSID(kSidB), -1);
    }
    for (int pocketsPerPlayer : {1, 2}) {
        // A player leaves a two-player game (one or two pockets each): ranked from the bottom among
        // the two players, not among the pockets; the other one wins; the leaver's pieces and their
        // powers go.
        auto setup = makeSetup(2, EGameId::LUDO, pocketsPerPlayer);
        LudoGameState s = makeState(*setup);
        // The power sits on one of the leaver's pieces, so that the empty power list at the end
        // proves it was removed along with the piece.
        s.setPowerForPiece(12, EPiecePower_FREEZE, 2);
        Ranks ranks;
        // The order matters: B's pieces and rank are handled while the setup still holds B's SID.
        // Only then is the SID replaced by -1, which leaves A as the one player that
        // checkAndSetGameOver finds in the game.
        s.removeOrHideAllThingsAttachedToSID(kSidB, *setup, &ranks);
        setup->substituteSID(kSidB, -1);
        s.checkAndSetGameOver(*setup, &ranks);
        EXPECT_EQ(s.state, LUDO_STATE_RANKED) << pocketsPerPlayer;
        EXPECT_EQ(ranks.getRankForSID(kSidB), 2) << pocketsPerPlayer;
        EXPECT_EQ(ranks.getRankForSID(kSidA), 1) << pocketsPerPlayer;
        EXPECT_EQ(s.pieces().size(), 4u * static_cast<size_t>(pocketsPerPlayer));
        EXPECT_TRUE(s.piecePowers.empty()) << pocketsPerPlayer;
    }
    {
        // Two players on two pockets each: the game ends when one player is left, not one pocket.
        auto setup = makeSetup(2, EGameId::LUDO, 2);
        LudoGameState s = makeState(*setup);
        // B holds pockets 2 and 3, and all eight pieces have to be home before B counts as
        // finished: 1030 is home for pocket 2 and 1043 for pocket 3.
        for (int id = 8; id < 16; ++id) place(s, id, id < 12 ? 1030 : 1043);
        Ranks ranks;
        s.checkAndSetGameOver(*setup, &ranks);
        EXPECT_EQ(s.state, LUDO_STATE_RANKED);
        EXPECT_EQ(ranks.getRankForSID(kSidB), 1);
        EXPECT_EQ(ranks.getRankForSID(kSidA), 2);
    }
}

TEST(BoardRules, MoveStatisticsForTheMover) {
    auto setup = makeSetup(2);
    LudoGameState s = makeState(*setup, {3}, 0, -1);
    place(s, 4, 20);
    place(s, 12, 23);
    place(s, 5, 1017);
    Ranks ranks;
    ASSERT_TRUE(s.onPieceMoveActionByClient(*setup, &ranks, move(kSidA, 4, 0, 3)));
    // The client action counts the kill without a separate applyKillInfo call. The home count
    // comes from the board: piece 5 was put on 1017 beforehand, and this move brought nobody home.
    EXPECT_EQ(ranks.killsOf(kSidA), 1);
    EXPECT_EQ(ranks.homeOf(kSidA), 1);
}

// A forward path leaves out the starting cell and includes the target. It turns into the column
// after the pocket's last track cell: pocket 0 goes from 50 to 1051, pocket 1 from 11 to 1012. The
// way back to the yard is not cell by cell: it ends with the start cell and -1, and from 20 it
// shows just 18 and 17 before them.
TEST(BoardRules, IntermediatePositions) {
    LudoGameState s;
    struct Case {
        int from, to, pocket;
        std::vector<int> path;
    } cases[] = {
            {-1, 13, 1, {13}},
            {7, 12, 1, {8, 9, 10, 11, 12}},
            {50, 1, 2, {51, 0, 1}},
            {48, 1053, 0, {49, 50, 1051, 1052, 1053}},
            {20, -1, 1, {18, 17, 13, -1}},
            {8, 1014, 1, {9, 10, 11, 1012, 1013, 1014}},
            {13, -1, 1, {13, -1}},
            {2000, -1, 1, {13, -1}},  // a walk back that never arrives is bounded
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.getIntermediatePositions(c.from, c.to, static_cast<signed char>(c.pocket)), c.path)
                << c.from << " -> " << c.to;
    }
    // Walks that never arrive are bounded.
    EXPECT_EQ(s.getIntermediatePositions(5, 2000, 0), std::vector<int>{2000});
}

TEST(BoardRules, RotateTurn) {
    auto setup = makeSetup(3);
    // Three players sit on pockets 0, 1 and 2 in the order A, B, C. The nested choice puts each
    // listed piece on its own pocket's home cell, since another pocket's home would not count as
    // finished.
    auto next = [&](long from, std::vector<int> homePieces) {
        LudoGameState s = makeState(*setup);
        for (int id : homePieces) place(s, id, id < 4 ? 1056 : id < 8 ? 1017 : 1030);
        s.sidOnTurn = from;
        s.rotateTurn(*setup);
        return s.sidOnTurn;
    };
    EXPECT_EQ(next(kSidB, {}), kSidC);
    EXPECT_EQ(next(kSidC, {}), kSidA);
    EXPECT_EQ(next(kSidB, {8, 9, 10, 11}), kSidA);
    // With both others finished the search comes round to B again, so the turn stays with the one
    // player who can still move.
    EXPECT_EQ(next(kSidB, {0, 1, 2, 3, 8, 9, 10, 11}), kSidB);
    // A SID that is not in the game is treated as if the first player had just moved: the turn
    // goes to B, or to C when B has finished.
    EXPECT_EQ(next(999, {}), kSidB);
    EXPECT_EQ(next(999, {4, 5, 6, 7}), kSidC);

    // A player on two pockets hands the turn to the other player.
    auto twoPockets = makeSetup(2, EGameId::LUDO, 2);
    LudoGameState s = makeState(*twoPockets);
    s.sidOnTurn = kSidA;
    s.rotateTurn(*twoPockets);
    EXPECT_EQ(s.sidOnTurn, kSidB);
    s.rotateTurn(*twoPockets);
    EXPECT_EQ(s.sidOnTurn, kSidA);
}

TEST(BoardRules, DiceRevealOnlyForThePlayerOnTurnInState100) {
    auto setup = makeSetup(2);
    auto fresh = [&]() {
        LudoGameState s = makeState(*setup, {6, 6, 2}, -1, -1);
        s.state = LUDO_STATE_REVEAL_DICE;
        return s;
    };
    {
        LudoGameState s = fresh();
        // The dice are still hidden and A is on turn, so only the state can be the reason for this
        // refusal. The next case keeps the state and changes the player instead.
        s.state = LUDO_STATE_DICE_REVEALED;
        s.onDiceRollByClient(*setup, kSidA, 0);
        EXPECT_EQ(s.changeCounter, 0);
        EXPECT_EQ(s.dice.currentIndex, -1);
    }
    {
        LudoGameState s = fresh();
        s.onDiceRollByClient(*setup, kSidB, 0);
        EXPECT_EQ(s.changeCounter, 0);
    }
    // An index past the end and -1 have the same effect: the whole chain is shown, up to the last
    // index, 2.
    for (int index : {5, -1}) {
        LudoGameState s = fresh();
        s.onDiceRollByClient(*setup, kSidA, index);
        EXPECT_EQ(s.dice.currentIndex, 2);
        EXPECT_EQ(s.state, LUDO_STATE_DICE_REVEALED);
        EXPECT_EQ(s.changeCounter, 2);  // the reveal and the machine's step
        EXPECT_EQ(s.turnCounter, 1);
        // The state is put back so that the next roll gets past the state check and is turned down
        // for the dice alone.
        s.state = LUDO_STATE_REVEAL_DICE;
        s.onDiceRollByClient(*setup, kSidA, 3);  // every die already shown
        EXPECT_EQ(s.changeCounter, 2);
    }
}

TEST(BoardRules, LookupsAndPowersOnTheBoardState) {
    auto setup = makeSetup(2);
    LudoGameState s = makeState(*setup, {6, 4, 2});
    // Three dice have indexes 0 to 2, so 3 is ignored. A later -1 is ignored too, which keeps a
    // spent die from becoming playable again.
    s.setDiceUsedTillIndex(3);
    EXPECT_EQ(s.dice.usedTillIndex, -1);
    s.setDiceUsedTillIndex(1);
    EXPECT_EQ(s.dice.usedTillIndex, 1);
    s.setDiceUsedTillIndex(-1);
    EXPECT_EQ(s.dice.usedTillIndex, 1);

    s.setPowerForPiece(4, EPiecePower_TIME_BOMB, 3);
    s.getPowerWithPiece(4)->range = 2;
    // A piece holds one power at a time: setting a second one leaves a single entry in the list.
    s.setPowerForPiece(4, EPiecePower_FREEZE, 2);
    EXPECT_EQ(s.piecePowers.size(), 1u);
    EXPECT_EQ(s.getPowerWithPiece(4)->range, 2);
    s.addPowerToPocket(1, EPiecePower_SUPER_SIX, 0, 2);
    s.addPowerToPocket(3, EPiecePower_REROLL, 0, 0);
    EXPECT_EQ(s.pocketPowers[0].range, 0);
    EXPECT_EQ(s.getTotalGemsCostOfPowers(), 16);
    EXPECT_EQ(s.getPocketPowersWithClientSID(kSidA, *setup).size(), 1u);
    // Removal checks the owner. The reroll lies in pocket 3, which is B's, so A's request leaves
    // both powers in place.
    s.removeOnePocketPower(*setup, EPiecePower_REROLL, kSidA);  // not his
    EXPECT_EQ(s.pocketPowers.size(), 2u);
    s.removeOnePocketPower(*setup, EPiecePower_REROLL, kSidB);
    EXPECT_EQ(s.pocketPowers.size(), 1u);
    EXPECT_EQ(s.getPocketIdForStartingPosition(*setup, 39), 3);
    EXPECT_EQ(s.getPocketIdForStartingPosition(*setup, 0), -1);  // pocket 0 not in play
    EXPECT_EQ(s.getPocketIdForStartingPosition(*setup, 5), -1);
    s.killInfos.emplace_back(1, 2, EPiecePower_NONE, 3, 3);
    s.killInfos.emplace_back(4, 2, EPiecePower_NONE, 3, 3);
    s.removeKillInfoByByPieceId(9);
    EXPECT_TRUE(s.killInfos.empty());

    // Copies are deep and independent.
    s.futureNumbers[kSidA] = {1, 2};
    s.killInfos.emplace_back(1, 2, EPiecePower_NONE, 3, 3);
    LudoGameState copy;
    copy = s;
    // Equality is checked before the copy is changed; without it, a copy that had missed these
    // members would pass the independence checks below.
    EXPECT_EQ(copy.killInfos, s.killInfos);
    EXPECT_EQ(copy.futureNumbers, s.futureNumbers);
    copy.killInfos.clear();
    copy.futureNumbers[kSidA].push_back(3);
    EXPECT_EQ(s.killInfos.size(), 1u);
    EXPECT_EQ(s.futureNumbers[kSidA].size(), 2u);
}
