/*
 * Plays one whole snakes-and-ladders game in memory by driving the state machine from the first
 * dice roll to the ranking, with the bot choosing the moves. Each turn of the loop checks the
 * pieces of the current state, acts as that state asks and then requires the change counter to
 * have risen. The piece checks come before the test for the ranked state, so the final position is
 * checked as well. The first broken rule ends the game with its name and the state it was found
 * in; otherwise the seats come back sorted by rank.
 */
#include "SnlSelfplayGame.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>

#include "Classes/model/RankBook.h"
#include "Classes/snl/SNLBot.h"
#include "Classes/snl/SNLGameSetup.h"
#include "Classes/snl/SNLGameState.h"

namespace {

using Clock = std::chrono::steady_clock;

// The last cell belongs to HOME alone, so a piece standing there as ON_BOARD breaks the rule. So
// does one on cell 0, since a piece in the yard is at -1 and the board starts at 1.
bool legalPosition(const Piece& p) {
    switch (p.state) {
        case EPieceState_IN_YARD:
            return p.position == -1;
        case EPieceState_ON_BOARD:
            return p.position >= 1 && p.position < SNLGameState::kLastCell;
        case EPieceState_HOME:
            return p.position == SNLGameState::kLastCell;
        default:
            return false;
    }
}

}  // namespace

SnlSelfplayResult playSnlSelfplayGame(int players, int piecesPerPocket, long* states,
                                      std::vector<double>* decisionsUs) {
    auto setup = SNLGameSetup::createShared(EGameId::SNL, 1, static_cast<signed char>(players),
                                            static_cast<signed char>(piecesPerPocket));
    std::vector<long> sids;
    for (int i = 0; i < players; ++i) sids.push_back(100 + i);
    setup->initializePockets(sids);
    SNLGameState s;
    RankBook ranks;
    SnlSelfplayResult result;
    auto fail = [&](const std::string& rule) {
        result = SnlSelfplayResult{false, s.state, rule, {}};
        return result;
    };

    if (!s.moveToNextState(*setup) || s.state != LUDO_STATE_REVEAL_DICE) return fail("start");
    long lastCounter = s.changeCounter;
    const size_t pieceCount = static_cast<size_t>(players * piecesPerPocket);
    for (long step = 0;; ++step) {
        if (step > 200000) return fail("game does not end");
        if (s.pieces().size() != pieceCount) return fail("piece count");
        std::set<int> ids;
        for (const Piece& p : s.pieces()) {
            if (!ids.insert(p.pieceId).second) return fail("piece ids unique");
            if (!legalPosition(p)) return fail("legal position of piece " + std::to_string(p.pieceId));
        }
        if (s.state == LUDO_STATE_RANKED) break;
        if (s.state == LUDO_STATE_REVEAL_DICE && s.allPiecesReachedHomeForSID(*setup, s.sidOnTurn))
            return fail("a finished player on turn");
        switch (s.state) {
            case LUDO_STATE_REVEAL_DICE: {
                // Mostly one die at a time as the board does; now and then the whole chain at once.
                const int index = std::rand() % 16 == 0 ? s.dice.lastIndex() : s.dice.currentIndex + 1;
                // The roll's outcome is not looked at here; a roll that leaves the change counter
                // as it was fails the check after the switch.
                s.onDiceRollByClient(*setup, s.sidOnTurn, index);
                break;
            }
            case LUDO_STATE_DICE_REVEALED:
            case LUDO_STATE_BLASTS:
            case LUDO_STATE_MOVE_PHASE_OVER:
                if (!s.moveToNextState(*setup)) return fail("state machine moves on");
                break;
            case LUDO_STATE_SINGLE_MOVE:
            case LUDO_STATE_PLAYER_CHOICE: {
                const auto t0 = Clock::now();
                std::unique_ptr<SNLPieceMoveSequence> best = SNLBot::movePiece(s, *setup);
                decisionsUs->push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
                if (!best || best->moves.empty()) return fail("a way to move in a move phase");
                // Only the first move of the sequence is played. If the next state still calls for
                // a move, the bot is asked afresh.
                if (!s.onPieceMoveActionByClient(*setup, &ranks, best->moves.front())) return fail("bot move accepted");
                break;
            }
            default:
                return fail("unexpected state");
        }
        if (s.changeCounter <= lastCounter) return fail("change counter rising");
        lastCounter = s.changeCounter;
        ++*states;
    }
    std::set<int> seen;
    for (long sid : sids) seen.insert(ranks.getRankForSID(sid));
    // As many different ranks as players, with 1 the lowest and n the highest, can only be 1..n.
    // For three players, 1, 2, 2 leaves two values and 1, 3, 4 ends above 3.
    if (static_cast<int>(seen.size()) != players || *seen.begin() != 1 || *seen.rbegin() != players)
        return fail("ranks 1..n");
    result.sidsByRank = sids;
    std::sort(result.sidsByRank.begin(), result.sidsByRank.end(),
              [&](long a, long b) { return ranks.getRankForSID(a) < ranks.getRankForSID(b); });
    return result;
}
