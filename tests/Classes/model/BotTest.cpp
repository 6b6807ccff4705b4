// The bot's move sequences, metrics and choice.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Classes/model/LudoBot.h"
#include "LudoTestSupport.h"

using namespace ludotest;

namespace {

// Checks the bot's search and scoring on small boards, some set by hand and some drawn from seeded
// rand() so that a failure can be repeated. The helper here runs the full enumeration from an
// empty sequence and serves as the reference: the capped count, the yes-or-no query and the bot's
// chosen score are held against what it collects. The scores are checked in the same way, with the
// one-pass calculation compared to sums over single pieces, and the search's partial scoring
// compared to the one-pass result. Boards come from makeSetup and makeState, and pieces and powers
// are put on before anything is counted or scored.
std::vector<PieceMoveSequence_> sequencesOf(LudoGameState& s, const LudoGameSetup& setup) {
    std::vector<PieceMoveSequence_> out;
    LudoBot::collectAllPossibleMoveBranches(s, s, setup, PieceMoveSequence_(), &out);
    return out;
}

}  // namespace

TEST(Bot, MoveSequences) {
    auto setup = makeSetup(2);
    {
        LudoGameState s = makeState(*setup, {6, 2}, 0, -1);
        const auto seqs = sequencesOf(s, *setup);
        EXPECT_EQ(seqs.size(), 1u);  // four pieces in the yard: one choice
        EXPECT_EQ(LudoBot::countMoveSequences(s, *setup, 10), 1u);
    }
    {
        // Pieces that stand alike count once. With the 6 revealed, the choices are bringing a
        // piece out of the yard or moving one of the two on cell 5, so two sequences and not four.
        LudoGameState s = makeState(*setup, {6, 2}, 0, -1);
        place(s, 4, 5);
        place(s, 5, 5);
        EXPECT_EQ(sequencesOf(s, *setup).size(), 2u);
        EXPECT_EQ(LudoBot::countMoveSequences(s, *setup, 10), 2u);
    }
    {
        LudoGameState s = makeState(*setup, {3}, 0, -1);
        EXPECT_TRUE(sequencesOf(s, *setup).empty());
        EXPECT_EQ(LudoBot::countMoveSequences(s, *setup, 10), 0u);
        EXPECT_EQ(LudoBot::movePiece(s, *setup, 75), nullptr);
    }
    {
        // With no die left the enumeration still yields one entry, yet movePiece returns null. A
        // non-empty list alone therefore does not mean that there is a move to play.
        LudoGameState s = makeState(*setup, {3}, 0, 0);  // every revealed die used
        EXPECT_EQ(sequencesOf(s, *setup).size(), 1u);
        EXPECT_EQ(LudoBot::movePiece(s, *setup, 75), nullptr);
    }
}

TEST(Bot, FastCountAgreesWithTheFullEnumeration) {
    // Random positions and chains of up to three revealed dice, two pockets for one player too.
    std::srand(2024);
    for (int round = 0; round < 300; ++round) {
        const int pockets = round % 4 == 0 ? 2 : 1;
        auto setup = makeSetup(2, EGameId::LUDO, pockets);
        const int dice = 1 + std::rand() % 3;
        std::vector<int> chain;
        // Each die but the last is made a 6 one time in three and is otherwise drawn evenly, so
        // long chains often let pieces out of the yard. The last die is a plain draw.
        for (int i = 0; i < dice; ++i) chain.push_back(i + 1 < dice && std::rand() % 3 == 0 ? 6 : 1 + std::rand() % 6);
        LudoGameState s = makeState(*setup);
        s.dice.numbers.assign(chain.begin(), chain.end());
        // The index of the last die marks the whole chain as revealed, so sequences have to cover
        // all of it.
        s.dice.currentIndex = dice - 1;
        for (Piece& p : s.mutablePieces()) {
            const int r = std::rand() % 4;
            if (r == 0) continue;  // yard
            const int start = s.getStartingPositionForPocket(p.pocketId);
            // One piece in four lands within seven cells of its start, which makes stacks likely.
            // The others on the board travel 0 to 55, one short of home at 56.
            const int distance = r == 1 ? std::rand() % 8 : std::rand() % 56;
            // Beyond distance 50 a piece is in its home column, numbered from 1000 up. For pocket
            // 1, which starts at 13, distance 51 gives 1000 + 13 + 51 - 52 = 1012.
            p.position = distance <= 50 ? LudoGameState::s_normalizePosition(start + distance)
                                        : (p.pocketId == 0 ? 1000 + distance : 1000 + start + distance - 52);
            p.state = EPieceState_ON_BOARD;
        }
        if (std::rand() % 5 == 0)
            s.setPowerForPiece(s.pieces()[std::rand() % s.pieces().size()].pieceId, EPiecePower_FREEZE, 2);
        const size_t full = sequencesOf(s, *setup).size();
        // SIZE_MAX lifts the cap, so the count must be exact. With a cap of 2 the answer is the
        // smaller of the two numbers: five sequences are reported as 2.
        EXPECT_EQ(LudoBot::countMoveSequences(s, *setup, SIZE_MAX), full) << "round " << round;
        EXPECT_EQ(LudoBot::countMoveSequences(s, *setup, 2), std::min<size_t>(full, 2)) << "round " << round;
        EXPECT_EQ(s.hasAnyMoveSequence(*setup), full > 0) << "round " << round;
        // The score's one-pass danger agrees with the piece-by-piece one.
        std::vector<PieceProgressMetrics> metrics;
        MetricsCalculator::calculateForSID(kSidA, s, *setup, &metrics);
        // The metrics come pocket by pocket, and within a pocket in the order of pieces(). This
        // index follows the same walk, so changing either loop would compare different pieces.
        size_t k = 0;
        for (const Pocket* pocket : setup->getAllValidPockets()) {
            for (const Piece& p : s.pieces()) {
                if (p.pocketId != pocket->pocketId) continue;
                ASSERT_LT(k, metrics.size());
                EXPECT_EQ(metrics[k].danger, MetricsCalculator::calculateDangerOfPiece(p.pieceId, s, *setup));
                EXPECT_EQ(metrics[k].agility, MetricsCalculator::calculateAgilityOfPiece(p.pieceId, s, *setup));
                ++k;
            }
        }
        auto chosen = LudoBot::movePiece(s, *setup, 75);
        EXPECT_EQ(chosen != nullptr, full > 0) << "round " << round;
        if (chosen) {
            // The first move is tried on a copy, to show that the rules accept it without altering
            // the board that was searched.
            LudoGameState copy = s;
            EXPECT_TRUE(copy.onPieceMoveActionByClient(*setup, nullptr, chosen->moves.front()));
            EXPECT_EQ(chosen->moves.size(), static_cast<size_t>(dice));
        }
    }
}

TEST(Bot, Danger) {
    auto setup = makeSetup(2);
    struct Case {
        const char* what;
        int position;
        // Distance is counted backwards from the piece at risk: 17 is 3 behind 20, 12 is 8 behind
        // and 4 is 16 behind. Two pieces of one opponent at 3 and 4 behind still give 6, so danger
        // does not add up per piece. A bomber 8 behind raises the danger from 2 to 6.
        std::vector<std::pair<int, int>> opponents;  // piece, position
        EPiecePower ownPower, opponentPower;
        int danger;
    } cases[] = {
            {"same opponent twice near", 20, {{12, 17}, {13, 16}}, EPiecePower_NONE, EPiecePower_NONE, 6},
            {"home column", 1014, {{12, 1011}}, EPiecePower_NONE, EPiecePower_NONE, 0},
            {"castle", 21, {{12, 17}}, EPiecePower_NONE, EPiecePower_NONE, 0},
            {"carrying a bomber", 20, {{12, 17}}, EPiecePower_BOMBER, EPiecePower_NONE, 0},
            {"bomber eight behind", 20, {{12, 12}}, EPiecePower_NONE, EPiecePower_BOMBER, 6},
            {"ordinary eight behind", 20, {{12, 12}}, EPiecePower_NONE, EPiecePower_NONE, 2},
            {"far", 20, {{12, 4}}, EPiecePower_NONE, EPiecePower_NONE, 1},
            // 11 behind (middle band) and pocket 3's start cell, with pieces in its yard, 2 behind.
            {"opponent's start cell just behind", 41, {{12, 30}}, EPiecePower_NONE, EPiecePower_NONE, 4},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh state, so that no piece or power carries over from the row before.
        LudoGameState s = makeState(*setup);
        place(s, 4, c.position);
        if (c.ownPower != EPiecePower_NONE) s.setPowerForPiece(4, c.ownPower, 1);
        for (auto [id, pos] : c.opponents) {
            place(s, id, pos);
            if (c.opponentPower != EPiecePower_NONE) s.setPowerForPiece(id, c.opponentPower, 1);
        }
        EXPECT_EQ(MetricsCalculator::calculateDangerOfPiece(4, s, *setup), c.danger) << c.what;
    }
}

TEST(Bot, ScoreIsOwnProgressLessAQuarterOfTheOpponents) {
    auto setup = makeSetup(2);
    LudoGameState s = makeState(*setup);
    // Own: two pieces out (60 agility), none in danger. Opponents: three out (90), none home.
    place(s, 4, 14);
    place(s, 5, 15);
    place(s, 12, 40);
    place(s, 13, 42);
    place(s, 14, 1040);
    std::vector<PieceProgressMetrics> metrics;
    const int score = MetricsCalculator::calculateForSID(kSidA, s, *setup, &metrics);
    EXPECT_EQ(metrics.size(), 8u);
    int ownAgility = 0, ownDanger = 0, oppAgility = 0, oppDanger = 0;
    // The first four entries belong to the scored player, whose pocket comes first in the metrics,
    // and the other four to the opponent.
    for (size_t i = 0; i < metrics.size(); ++i) {
        (i < 4 ? ownAgility : oppAgility) += metrics[i].agility;
        (i < 4 ? ownDanger : oppDanger) += metrics[i].danger;
        EXPECT_EQ(metrics[i].progress, 0);
    }
    EXPECT_EQ(ownAgility, 60);
    EXPECT_EQ(oppAgility, 90);
    // The cast cuts off the fraction. If no danger is counted on either side, this is 60 - 22.5 =
    // 37.5, giving 37.
    EXPECT_EQ(score, static_cast<int>((ownAgility - ownDanger) + (oppAgility - oppDanger) * -0.25));
}

TEST(Bot, TheScoreIsTheSumOfThePiecesMetricsOnAnyBoard) {
    // Random boards with pieces stacked, in the yard, at home, on castles and off the usual cells,
    // bombers and other piece powers, two to four players and one player on two pockets: the score
    // reckoned owner by owner equals the one summed from each piece's metrics as the rule gives them.
    std::srand(99);
    const EPiecePower powers[] = {EPiecePower_BOMBER, EPiecePower_TIME_BOMB, EPiecePower_FREEZE,
                                  EPiecePower_CANNOT_BE_KILLED};
    for (int round = 0; round < 400; ++round) {
        const int pockets = round % 5 == 0 ? 2 : 1;
        // Two pockets each already fill the four seats with two players, so the number of players
        // varies from 2 to 4 just in the rounds with one pocket each.
        auto setup = makeSetup(pockets == 2 ? 2 : 2 + round % 3, EGameId::LUDO, pockets);
        LudoGameState s = makeState(*setup);
        for (Piece& p : s.mutablePieces()) {
            const int r = std::rand() % 8;
            if (r == 0) continue;  // yard
            if (r == 1) {
                // These cells, 60 to 959, lie between the track, which ends at 51, and the home
                // columns above 1000. Position and state are set directly here.
                p.position = 60 + std::rand() % 900;  // off the usual cells
                p.state = EPieceState_ON_BOARD;
            } else {
                place(s, p.pieceId,
                      r == 2 ? (p.pocketId == 0 ? 1056 : 1004 + 13 * p.pocketId)
                             : std::rand() % 20);  // home, or crowded
            }
        }
        for (int k = std::rand() % 4; k > 0; --k)
            s.setPowerForPiece(s.pieces()[static_cast<size_t>(std::rand()) % s.pieces().size()].pieceId,
                               powers[std::rand() % 4], 1);
        for (long sid : {kSidA, kSidB}) {
            std::vector<PieceProgressMetrics> metrics;
            const int withMetrics = MetricsCalculator::calculateForSID(sid, s, *setup, &metrics);
            // Danger and agility are summed per side as whole numbers, and all pockets not owned
            // by sid count together as opponents.
            long own = 0, opp = 0;
            size_t k = 0;
            for (const Pocket* pocket : setup->getAllValidPockets()) {
                for (const Piece& p : s.pieces()) {
                    if (p.pocketId != pocket->pocketId) continue;
                    const PieceProgressMetrics m = MetricsCalculator::claculateMetricsOfPiece(p.pieceId, s, *setup);
                    ASSERT_LT(k, metrics.size());
                    EXPECT_EQ(metrics[k].danger, m.danger) << "round " << round << ", piece " << p.pieceId;
                    ++k;
                    (pocket->ownerSid == sid ? own : opp) += m.agility - m.danger;
                }
            }
            // The quarter is taken from the opponents' total and rounding happens once, towards
            // zero. With 10 against 50 the result is 10 - 12.5 = -2.5, so -2. Rounding piece by
            // piece would drift away from this.
            const int expected = static_cast<int>(std::trunc(static_cast<double>(own) + opp * -0.25));
            EXPECT_EQ(withMetrics, expected) << "round " << round;
            // Asking for no metrics must not change the score.
            EXPECT_EQ(MetricsCalculator::calculateForSID(sid, s, *setup), expected) << "round " << round;
        }
    }
}

TEST(Bot, AMoverOnlyBoardScoredFromTheFixedPartsScoresAsAWholeBoard) {
    // The search scores a board that differs from its root in the mover's pieces from the parts it
    // read of the root once. Random roots (yards, stacks, castles, home columns, a seat left empty,
    // a player on two pockets, piece powers) and one or two of the mover's pieces moved on.
    std::srand(7);
    const EPiecePower powers[] = {EPiecePower_BOMBER, EPiecePower_DOUBLE_MOVE, EPiecePower_FREEZE,
                                  EPiecePower_CANNOT_BE_KILLED};
    int scored = 0;
    for (int round = 0; round < 600; ++round) {
        const int pockets = round % 5 == 0 ? 2 : 1;
        auto setup = makeSetup(pockets == 2 ? 2 : 2 + round % 3, EGameId::LUDO, pockets);
        // The seat is emptied before the state is made, so the root is built from a setup that
        // already has an unowned pocket.
        if (round % 7 == 3) setup->pockets.back().ownerSid = -1;
        LudoGameState root = makeState(*setup);
        for (Piece& p : root.mutablePieces()) {
            const int r = std::rand() % 10;
            if (r < 3) continue;  // yard
            // One piece in ten is put at distance 51 to 56, in the home column or at home. For
            // pocket 1, distance 56 becomes 948 + 13 + 56 = 1017. On the track the sum wraps at
            // 52: pocket 3 at distance 20 is 59, so cell 7.
            const int distance = r == 9 ? 51 + std::rand() % 6 : std::rand() % 51;
            place(root, p.pieceId,
                  distance > 50 ? (p.pocketId == 0 ? 1000 + distance : 948 + 13 * p.pocketId + distance)
                                : (13 * p.pocketId + distance) % 52);
        }
        if (round % 6 == 0)
            root.setPowerForPiece(root.pieces()[static_cast<size_t>(std::rand()) % root.pieces().size()].pieceId,
                                  powers[std::rand() % 4], 1);
        const long sid = round % 2 == 0 ? kSidA : kSidB;
        MetricsCalculator::Scorer scorer(*setup);
        MetricsCalculator::Scorer::Fixed fixed;
        // The scorer may decline a root here, or a board further down. Such cases are skipped, and
        // the count at the end keeps the test from passing on skips alone.
        if (!scorer.fixOthers(&fixed, sid, root.pieces(), root.piecePowers)) continue;
        for (int leaf = 0; leaf < 4; ++leaf) {
            LudoGameState s = root;
            for (int moved = round % 4 == 0 ? 2 : 1; moved > 0; --moved) {
                // Only the mover's pieces are gathered, because the fixed parts hold while the
                // others stay as they were at the root. The list is rebuilt for each move, so the
                // second one sees the states the first left.
                std::vector<Piece*> movable;
                for (Piece& p : s.mutablePieces()) {
                    if (setup->getSIDForPocketID(p.pocketId) == sid && p.state != EPieceState_HOME)
                        movable.push_back(&p);
                }
                if (movable.empty()) break;
                Piece& p = *movable[static_cast<size_t>(std::rand()) % movable.size()];
                const int die = 1 + std::rand() % 6;
                // A yard piece comes out whatever the die shows. A piece that would overshoot
                // stays put: distance 53 with a 4 makes 57, past 56, and the leaf may then equal
                // its root.
                if (p.state == EPieceState_IN_YARD)
                    place(s, p.pieceId, ludo_rules::startCell(p.pocketId));
                else if (ludo_rules::distanceTravelled(p.pocketId, p.position) + die <= 56)
                    ludo_rules::advance(p, die);
            }
            int fromParts = 0;
            if (!scorer.scoreWithMoverMoved(fixed, sid, s.pieces(), &fromParts)) continue;
            std::vector<PieceProgressMetrics> metrics;
            EXPECT_EQ(fromParts, MetricsCalculator::calculateForSID(sid, s, *setup, &metrics)) << "round " << round;
            ++scored;
        }
    }
    // At most 600 rounds of 4 leaves, 2400 in all, can be scored.
    EXPECT_GT(scored, 1000);
}

TEST(Bot, ASkilledBotTakesTheBestSequenceAndTheUsualOneIsBlurred) {
    auto setup = makeSetup(2);
    LudoGameState s = makeState(*setup, {6, 2}, 1, -1);
    place(s, 4, 19);
    place(s, 5, 30);
    place(s, 12, 25);
    place(s, 13, 27);
    int bestScore = INT32_MIN;
    // The reference is the best score among the boards that the enumerated sequences end on.
    for (const auto& seq : sequencesOf(s, *setup)) {
        bestScore = std::max(bestScore, MetricsCalculator::calculateForSID(kSidA, seq.state, *setup));
    }
    // Sequences may tie, so the score is compared and not the moves themselves.
    for (int round = 0; round < 5; ++round) {
        auto best = LudoBot::movePiece(s, *setup, 75);
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best->score, bestScore);
        EXPECT_EQ(MetricsCalculator::calculateForSID(kSidA, best->state, *setup), bestScore);
        EXPECT_EQ(best->metrics.size(), 8u);
    }
    std::srand(1);
    // At the default IQ the pick may fall short of the best, so just its legality is checked.
    for (int round = 0; round < 50; ++round) {
        auto chosen = LudoBot::movePiece(s, *setup, LudoBot::kDefaultIQ);
        ASSERT_NE(chosen, nullptr);
        LudoGameState copy = s;
        EXPECT_TRUE(copy.onPieceMoveActionByClient(*setup, nullptr, chosen->moves.front()));
    }
}

TEST(Bot, PowersChosenAndUsed) {
    auto powers = makeSetup(2, EGameId::KESTREL);
    auto classic = makeSetup(2);
    EXPECT_EQ(LudoBot::selectPowersOnGameStart(*powers), std::vector<EPiecePower>{EPiecePower_SEND_HOME});
    EXPECT_TRUE(LudoBot::selectPowersOnGameStart(*classic).empty());
    LudoGameState s = makeState(*powers, {4}, 0, -1);
    s.addPowerToPocket(1, EPiecePower_REROLL, 0, 0);
    const PowerActivateAction a = LudoBot::selectPowerToActivate(s, *powers);
    EXPECT_EQ(a.sid, kSidA);
    EXPECT_EQ(a.power, EPiecePower_REROLL);
    EXPECT_TRUE(a.targetPieceIds.empty());
    // The same state under the classic setup yields no power, even though the pocket holds one:
    // the setup decides.
    EXPECT_EQ(LudoBot::selectPowerToActivate(s, *classic).power, EPiecePower_NONE);
    EXPECT_EQ(LudoBot::getIQForMoney(1000000), 45);
}

TEST(Bot, LongChainStaysCheap) {
    // Eleven revealed dice with four pieces spread out: the search must not explode.
    auto setup = makeSetup(2);
    LudoGameState s = makeState(*setup, {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 1}, 10, -1);
    place(s, 4, 13);
    place(s, 5, 16);
    place(s, 6, 20);
    place(s, 7, 25);
    place(s, 12, 30);
    // Four pieces over eleven dice allow up to 4^11, about 4.2 million, orders of play. The cap of
    // 2 lets the count stop early.
    EXPECT_GE(LudoBot::countMoveSequences(s, *setup, 2), 2u);
    auto chosen = LudoBot::movePiece(s, *setup, 75);
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->moves.size(), 11u);
}
