// The snakes-and-ladders computer player: which ways to play it finds, how it scores a position,
// and which way it plays.

#include <gtest/gtest.h>

#include "Classes/snl/SNLBot.h"
#include "SNLTestSupport.h"

using namespace snltest;

namespace {

// Runs the search from its start: the first argument stays the position that duplicates are judged
// against, `from` is the position the next die is played on, and the empty sequence is the way so
// far. At the start both positions are equal, so `from` is taken as a copy.
std::vector<SNLPieceMoveSequence> sequencesOf(SNLGameState& s, const SNLGameSetup& setup) {
    std::vector<SNLPieceMoveSequence> out;
    SNLGameState from = s;
    SNLBot::collectAllPossibleMoveBranches(s, from, setup, SNLPieceMoveSequence(), &out);
    return out;
}

}  // namespace

TEST(SNLBotMoves, NothingToPlay) {
    auto setup = makeSetup(2, 2);
    SNLGameState used = makeState(*setup, {4});
    place(used, 0, 10);
    // Index 0 is the last of a one-die chain, so no die is left. The piece on 10 could otherwise
    // move by 4, which makes the used-up dice the sole reason for the null result.
    used.dice.usedTillIndex = 0;
    EXPECT_EQ(SNLBot::movePiece(used, *setup), nullptr) << "dice used up";

    SNLGameState yard = makeState(*setup, {3});
    EXPECT_TRUE(sequencesOf(yard, *setup).empty());
    EXPECT_EQ(SNLBot::movePiece(yard, *setup), nullptr) << "every piece in the yard, no six";
}

// The 6 brings a piece out to cell 1 and the 2 takes it on to 3, as a piece still in the yard
// cannot use a 2. Starting with piece 1 would give the same picture, so that way is dropped and
// the one with piece 0 is kept.
TEST(SNLBotMoves, TwoPiecesInTheYardGiveOneWayForSixThenTwo) {
    auto setup = makeSetup(2, 2);
    SNLGameState s = makeState(*setup, {6, 2});
    const auto sequences = sequencesOf(s, *setup);
    ASSERT_EQ(sequences.size(), 1u);
    const auto& moves = sequences.front().moves;
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].getPieceId(), 0);
    EXPECT_EQ(moves[0].getDiceNumber(), 6);
    EXPECT_EQ(moves[0].getDiceUsedTillIndex(), 0);
    EXPECT_EQ(moves[1].getPieceId(), 0);
    EXPECT_EQ(moves[1].getDiceNumber(), 2);
    EXPECT_EQ(moves[1].getDiceUsedTillIndex(), 1);
    // The sequence carries the position after its last move: 1 + 2 = 3, with the other piece still
    // in the yard at -1.
    EXPECT_EQ(sequences.front().state.getPieceById(0)->position, 3);
    EXPECT_EQ(sequences.front().state.getPieceById(1)->position, -1);
}

TEST(SNLBotMoves, EveryDistinctWayOnce) {
    // Pieces on 10 and 20 with 6 then 3: either piece takes either die, four ways.
    auto setup = makeSetup(2, 2);
    SNLGameState s = makeState(*setup, {6, 3});
    place(s, 0, 10);
    place(s, 1, 20);
    const auto sequences = sequencesOf(s, *setup);
    ASSERT_EQ(sequences.size(), 4u);
    // Compares each of the six pairs once, so a way listed twice under another order of moves
    // would show up here.
    for (size_t i = 0; i < sequences.size(); ++i) {
        for (size_t j = i + 1; j < sequences.size(); ++j) {
            EXPECT_FALSE(SNLBot::isDuplicateMoveSequence(s, *setup, sequences[i], sequences[j])) << i << " " << j;
        }
    }
    // A way whose second die cannot be used is no way: 6 on the piece at 94 takes it home.
    place(s, 0, 94);
    // The piece on 99 can use neither die, since 99 + 6 and 99 + 3 both pass 100. Once the other
    // piece is home the 3 has no taker, so not even the 6 alone is offered.
    place(s, 1, 99);
    EXPECT_TRUE(sequencesOf(s, *setup).empty());
}

TEST(SNLBotMoves, DuplicatesAreJudgedAtTheRoot) {
    auto setup = makeSetup(2, 2);
    SNLGameState root = makeState(*setup, {3});
    place(root, 0, 10);
    place(root, 1, 10);
    SNLPieceMoveSequence a, b, c;
    // `c` is left without moves on purpose; it stands for the empty way in the checks below.
    a.moves = {ludotest::move(kSidA, 0, 0, 3)};
    b.moves = {ludotest::move(kSidA, 1, 0, 3)};
    EXPECT_TRUE(SNLBot::isDuplicateMoveSequence(root, *setup, a, b)) << "stacked pieces are interchangeable";
    EXPECT_TRUE(SNLBot::isDuplicateMoveSequence(root, *setup, c, SNLPieceMoveSequence())) << "both empty";
    EXPECT_FALSE(SNLBot::isDuplicateMoveSequence(root, *setup, a, c)) << "lengths differ";
    // The two pieces still share cell 10, but a power on one of them makes it matter which piece
    // moves, so the same two sequences stop being duplicates.
    root.setPowerForPiece(1, EPiecePower_BOMBER, 2);
    EXPECT_FALSE(SNLBot::isDuplicateMoveSequence(root, *setup, a, b)) << "one carries a power";
}

// In these rows a piece on the track has an agility of 30, while one at home or in the yard has 0.
// Danger comes from opponents behind and shrinks with distance: 6 at three cells, 2 at eight, 1 at
// fifteen. A bomber triples the 6 to 18, and a second piece of the same opponent adds nothing.
TEST(SNLMetrics, AgilityAndDanger) {
    const struct {
        const char* label;
        int own;                 // cell of the own piece 0
        std::vector<int> cells;  // opponent pieces 4 and 5
        bool bomber;             // opponent piece 4 carries the bomber power
        int agility, danger;
    } rows[] = {
            {"alone on the track", 20, {}, false, 30, 0},
            {"an opponent three behind", 20, {17}, false, 30, 6},
            {"a bomber three behind", 20, {17}, true, 30, 18},
            {"two pieces of one opponent", 20, {17, 16}, false, 30, 6},
            {"eight behind", 20, {12}, false, 30, 2},
            {"fifteen behind", 20, {5}, false, 30, 1},
            {"ahead is no threat", 20, {23}, false, 30, 0},
            {"at home", 100, {97}, false, 0, 0},
            {"in the yard", -1, {}, false, 0, 0},
    };
    auto setup = makeSetup(2, 2);
    for (const auto& row : rows) {
        SNLGameState s = makeState(*setup, {1});
        place(s, 0, row.own);
        // Piece ids go up in steps of four per pocket even with two pieces in each, so the second
        // player's pieces are 4 and 5.
        for (size_t i = 0; i < row.cells.size(); ++i) place(s, static_cast<int>(4 + i), row.cells[i]);
        if (row.bomber) s.setPowerForPiece(4, EPiecePower_BOMBER, 2);
        EXPECT_EQ(SNLMetricsCalculator::calculateAgilityOfPiece(0, s, *setup), row.agility) << row.label;
        EXPECT_EQ(SNLMetricsCalculator::calculateDangerOfPiece(0, s, *setup), row.danger) << row.label;
    }
}

// The score is the player's own agility less danger, plus the opponent's same sum weighted by
// -0.25. The result is a whole number, cut toward zero and not rounded.
TEST(SNLMetrics, ScoreOfAPosition) {
    const struct {
        const char* label;
        int own, opponent;
        int score;
    } rows[] = {
            {"one piece on 20, every other in its yard", 20, -1, 30},
            // (30 - 6) + (30 - 0) * -0.25 = 16.5
            {"an opponent three behind", 20, 17, 16},
            // 0 + 30 * -0.25 = -7.5, truncated toward zero
            {"only the opponent out", -1, 40, -7},
    };
    auto setup = makeSetup(2, 1);
    for (const auto& row : rows) {
        SNLGameState s = makeState(*setup, {1});
        place(s, 0, row.own);
        place(s, 4, row.opponent);
        std::vector<PieceProgressMetrics> metrics;
        EXPECT_EQ(SNLMetricsCalculator::calculateForSID(kSidA, s, *setup, &metrics), row.score) << row.label;
        // There is one metrics entry for each piece on the board, the opponent's included: two
        // players with one piece each give two.
        EXPECT_EQ(metrics.size(), 2u) << row.label;
    }
}

TEST(SNLBotMoves, PlaysTheBestScoredWay) {
    // A 2 from 19 kills the opponent on 21; the 2 from 50 would leave it standing two ahead.
    auto setup = makeSetup(2, 2);
    SNLGameState s = makeState(*setup, {2});
    place(s, 0, 50);
    place(s, 1, 19);
    place(s, 4, 21);
    std::unique_ptr<SNLPieceMoveSequence> best = SNLBot::movePiece(s, *setup);
    ASSERT_NE(best, nullptr);
    ASSERT_EQ(best->moves.size(), 1u);
    EXPECT_EQ(best->moves.front().getPieceId(), 1);
    // After the kill the own pieces stand on 50 and 21 with nothing behind them, so 30 + 30 = 60,
    // and the opponent's piece in the yard takes nothing off.
    EXPECT_EQ(best->score, 60);
    EXPECT_EQ(best->state.getPieceById(4)->state, EPieceState_IN_YARD);
    EXPECT_EQ(best->metrics.size(), 4u);
    EXPECT_EQ(s.getPieceById(4)->position, 21) << "the search plays on copies";
}
