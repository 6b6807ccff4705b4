// LudoGameState's summary of its pieces: equal to a walk over the list after every step of whole
// random games and after each kind of write from outside the state's own moves, and reported unusable
// for lists it cannot hold.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "LudoTestSupport.h"
#include "apps/ludo_selfplay/RandomPlayer.h"

using namespace ludotest;

namespace {

// Where the summary differs from a walk over the list, piece by piece; empty when it agrees.
std::string differences(const LudoGameState& s) {
    // An unusable summary ends the comparison with a non-empty text, so callers expecting an empty
    // string fail and none of its masks or counts are read.
    const ludo_rules::PieceSummary& summary = s.pieceSummary();
    if (!summary.usable()) return "not usable";
    const std::vector<Piece>& pieces = s.pieces();
    std::string out;
    // Pockets without pieces are walked too: they must report an empty mask, both counts 0 and
    // nothing unfinished.
    for (signed char pocket = 0; pocket < ludo_rules::PieceSummary::kMostPockets; ++pocket) {
        unsigned of = 0;
        int home = 0, notHome = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].pocketId != pocket) continue;
            // Bits stand for places in the list, not piece ids: the piece at index 3 sets the
            // value 8, whatever its pieceId.
            of |= 1u << i;
            ++(pieces[i].state == EPieceState_HOME ? home : notHome);
        }
        if (summary.piecesOf(pocket) != of || summary.homeCount(pocket) != home ||
            summary.notHomeCount(pocket) != notHome || summary.unfinished(pocket) != (notHome != 0) ||
            summary.unfinishedPockets().contains(pocket) != (notHome != 0))
            out += " pocket " + std::to_string(pocket);
    }
    for (int die = 1; die <= 6; ++die) {
        unsigned movable = 0;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (ludo_rules::canMove(pieces[i], nullptr, static_cast<signed char>(die))) movable |= 1u << i;
        }
        if (summary.movableBy(die) != movable) out += " die " + std::to_string(die);
    }
    for (int cell = 0; cell < ludo_rules::kTrackCells; ++cell) {
        int on = 0;
        for (const Piece& p : pieces) on += p.position == cell;
        if (summary.onCell(cell) != on) out += " cell " + std::to_string(cell);
    }
    // The negative check comes first, because a negative index cast to size_t would read far past
    // the end of the list.
    for (const Piece& p : pieces) {
        if (summary.indexOfId(p.pieceId) < 0 ||
            pieces[static_cast<size_t>(summary.indexOfId(p.pieceId))].pieceId != p.pieceId)
            out += " id " + std::to_string(p.pieceId);
    }
    return out;
}

}  // namespace

TEST(PieceSummary, FollowsEveryStepOfRandomGames) {
    std::srand(5);
    for (EGameId game : {EGameId::LUDO, EGameId::KESTREL}) {
        for (int players = 2; players <= 4; ++players) {
            auto setup = makeSetup(players, game);
            LudoGameState s(game);
            RankBook ranks;
            ASSERT_TRUE(s.moveToNextState(*setup));
            // The step limit keeps a game that never finishes from hanging the test; the check for
            // LUDO_STATE_RANKED after the loop then reports it.
            for (int step = 0; s.state != LUDO_STATE_RANKED && step < 20000; ++step) {
                switch (s.state) {
                    case LUDO_STATE_REVEAL_DICE:
                        s.onDiceRollByClient(*setup, s.sidOnTurn, s.dice.currentIndex + 1);
                        break;
                    case LUDO_STATE_SINGLE_MOVE:
                    case LUDO_STATE_PLAYER_CHOICE:
                        ASSERT_EQ(selfplay::playRandomChoice(s, *setup, &ranks), selfplay::RandomTurn::PLAYED);
                        break;
                    default:
                        s.moveToNextState(*setup);
                }
                // Comparing after each step, not just at the end of a game, puts the first step
                // that goes wrong into the message.
                ASSERT_EQ(differences(s), "")
                        << "game " << static_cast<int>(game) << ", " << players << " players, step " << step;
            }
            EXPECT_EQ(s.state, LUDO_STATE_RANKED);
        }
    }
}

TEST(PieceSummary, WritesFromOutsideTheStatesOwnMovesAreSeen) {
    auto setup = makeSetup(2);  // sid 7 on pocket 1 (pieces 4..7), sid 9 on pocket 3
    // Pockets 1, 2 and 3 give 1017, 1030 and 1043, which place() marks as HOME. Pocket 0 would
    // give 1004, which it does not.
    auto homeCell = [](int pocket) { return 1000 + 13 * pocket + 4; };
    struct Case {
        const char* writer;
        std::function<void(LudoGameState&)> bringPocket1Home;
    } cases[] = {
            {"a mutable lookup",
             [&](LudoGameState& s) {
                 for (int id = 4; id < 8; ++id) place(s, id, homeCell(1));
             }},
            {"the list handed out",
             [&](LudoGameState& s) {
                 for (Piece& p : s.mutablePieces()) {
                     if (p.pocketId == 1) p = Piece(p.pieceId, p.indexInPocket, 1, homeCell(1), EPieceState_HOME);
                 }
             }},
            {"the pieces of a pocket",
             [&](LudoGameState& s) {
                 // These are pointers into the state's own list. Position and state are written
                 // separately, so both must be set to keep the piece consistent.
                 for (Piece* p : s.getPiecesOfPocketID(1)) {
                     p->position = homeCell(1);
                     p->state = EPieceState_HOME;
                 }
             }},
            {"the wire form",
             [&](LudoGameState& s) {
                 // A second state is brought home and read back into s, replacing its pieces
                 // wholesale. The root table points into fbb's buffer, so fbb has to outlive the
                 // read.
                 LudoGameState other = makeState(*setup);
                 for (int id = 4; id < 8; ++id) place(other, id, homeCell(1));
                 flatbuffers::FlatBufferBuilder fbb;
                 other.serializeToFlatBufferFinal(fbb);
                 s.deserializeFromFlatBuffer(root(fbb));
             }},
            {"removing the pocket's pieces", [&](LudoGameState& s) { s.removePiecesWithPocketID(1); }},
    };
    for (const Case& c : cases) {
        LudoGameState s = makeState(*setup);
        // Asking before the write matters: with no summary made yet, a stale one could not show up
        // afterwards.
        ASSERT_FALSE(s.allPiecesReachedHomeForSID(*setup, kSidA)) << c.writer;  // the summary is made here
        c.bringPocket1Home(s);
        // This also holds once the pocket's pieces are removed, since none is left that is not
        // home.
        EXPECT_TRUE(s.allPiecesReachedHomeForSID(*setup, kSidA)) << c.writer;
        // Sid 9's pieces are still in the yard, which rules out an answer that is simply true for
        // everybody.
        EXPECT_FALSE(s.allPiecesReachedHomeForSID(*setup, kSidB)) << c.writer;
        EXPECT_EQ(differences(s), "") << c.writer;
    }
}

TEST(PieceSummary, ListsBeyondItAreAskedOfTheList) {
    auto setup = makeSetup(2);
    struct Case {
        const char* list;
        std::function<void(LudoGameState&)> make;
    } cases[] = {
            {"a pocket id beyond 7",
             [](LudoGameState& s) { s.mutablePieces().emplace_back(40, 0, 9, 20, EPieceState_ON_BOARD); }},
            {"more than 16 pieces",
             [](LudoGameState& s) {
                 // The setup's 8 pieces plus these 12 make 20. They go to pocket 2, which neither
                 // player holds, so the answers for sids 7 and 9 do not depend on them.
                 for (int i = 0; i < 12; ++i) s.mutablePieces().emplace_back(40 + i, 0, 2, -1, EPieceState_IN_YARD);
             }},
            {"a piece on the board at -1",
             [](LudoGameState& s) {
                 // Piece 12 keeps its yard position of -1, so state and position contradict each
                 // other until place() rewrites both below.
                 Piece* p = s.getPieceById(12);
                 p->state = EPieceState_ON_BOARD;
             }},
    };
    for (const Case& c : cases) {
        LudoGameState s = makeState(*setup);
        c.make(s);
        // With the summary refused, the answers below have to come from the list itself and still
        // be right.
        EXPECT_FALSE(s.pieceSummary().usable()) << c.list;
        // Pocket 3's pieces, still in the yard, are not home; once home, sid 9 is done.
        EXPECT_FALSE(s.allPiecesReachedHomeForSID(*setup, kSidB)) << c.list;
        for (int id = 12; id < 16; ++id) place(s, id, 1043);
        EXPECT_TRUE(s.allPiecesReachedHomeForSID(*setup, kSidB)) << c.list;
    }
}
