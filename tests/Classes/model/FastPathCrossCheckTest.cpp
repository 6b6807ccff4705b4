// The rules' fast paths against their general paths: two states play the same seeded random games
// side by side, one taking the fast paths and one the general ones, each step given the same draws
// of rand(), and after every step their whole wire form, what each step answered and the room's
// records (ranks, kills, pieces home) must agree. Breaking either side's answer fails it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "LudoTestSupport.h"
#include "app_core/foundation/Utils.h"
#include "apps/ludo_selfplay/RandomPlayer.h"

using namespace ludotest;

namespace {

std::string wireOf(LudoGameState& s) {
    flatbuffers::FlatBufferBuilder fbb;
    s.serializeToFlatBufferFinal(fbb);
    return std::string(reinterpret_cast<const char*>(fbb.GetBufferPointer()), fbb.GetSize());
}

// One step as the self-play program takes it; what the step answered, as a number.
int step(LudoGameState& s, const LudoGameSetup& setup, RankBook* ranks) {
    switch (s.state) {
        case LUDO_STATE_REVEAL_DICE: {
            const int index = std::rand() % 16 == 0 ? s.dice.lastIndex() : s.dice.currentIndex + 1;
            s.onDiceRollByClient(setup, s.sidOnTurn, index);
            return 0;
        }
        case LUDO_STATE_SINGLE_MOVE:
        case LUDO_STATE_PLAYER_CHOICE:
            return 10 + static_cast<int>(selfplay::playRandomChoice(s, setup, ranks));
        default:
            return 20 + (s.moveToNextState(setup) ? 1 : 0);
    }
}

// What the state keeps beside its wire form for the rest of the turn: the moves made in it, whether
// the power was skipped, and when the turn clock was last restarted (read as the room reads it, so
// a step that restarts the clock reports the test clock's time of that step).
std::string offWireOf(LudoGameState& s) {
    std::string out = "moves of turn:";
    for (const PieceMoveAction& m : s.pieceMovesOfTurn) out += " " + std::to_string(m.getPieceId());
    out += s.powerSkipped ? "; power skipped" : "; power not skipped";
    return out + "; turn started at " + std::to_string(s.turnStartTime());
}

std::string recordsOf(const RankBook& ranks, const std::vector<long>& sids) {
    std::string out;
    for (long sid : sids) {
        out += std::to_string(sid) + ": rank " + std::to_string(ranks.getRankForSID(sid)) + ", kills " +
               std::to_string(ranks.killsOf(sid)) + ", home " + std::to_string(ranks.homeOf(sid)) + "; ";
    }
    return out;
}

struct Seating {
    const char* name;
    EGameId game;
    int players, pocketsPerPlayer;
    int leaveAtStep;  // the step at which the last seat's player leaves as a room has him leave; 0: none
    // At that step a seat not on turn is emptied in the setup alone instead, as a setup from a peer
    // may bring it: the rules learn of it only from the pockets at their next step.
    bool emptiedInSetupAlone = false;
};

// A player leaving in the middle of the game, as the room carries it out, on both states.
void leave(long sid, LudoGameSetup& setup, LudoGameState& fast, RankBook& fastRanks, LudoGameState& general,
           RankBook& generalRanks) {
    for (LudoGameState* s : {&fast, &general}) {
        for (int i = 0; i < 4 && s->sidOnTurn == sid; ++i) s->rotateTurn(setup);
    }
    fast.removeOrHideAllThingsAttachedToSID(sid, setup, &fastRanks);
    general.removeOrHideAllThingsAttachedToSID(sid, setup, &generalRanks);
    setup.substituteSID(sid, -1);
    fast.checkAndSetGameOver(setup, &fastRanks);
    general.checkAndSetGameOver(setup, &generalRanks);
}

}  // namespace

TEST(FastPathCrossCheck, EveryStepOfSeededRandomGamesAgreesWithTheGeneralPath) {
    const Seating seatings[] = {
            {"classic, 2 players", EGameId::LUDO, 2, 1, 0},
            {"classic, 3 players", EGameId::LUDO, 3, 1, 0},
            {"classic, 4 players", EGameId::LUDO, 4, 1, 0},
            {"classic, 2 players on 2 pockets each", EGameId::LUDO, 2, 2, 0},
            {"classic, 2 players, one leaves", EGameId::LUDO, 2, 1, 300},
            {"classic, 4 players, one leaves", EGameId::LUDO, 4, 1, 300},
            {"classic, 2 players, a seat emptied in the setup alone", EGameId::LUDO, 2, 1, 300, true},
            {"classic, 3 players, a seat emptied in the setup alone", EGameId::LUDO, 3, 1, 300, true},
            {"powers, 2 players", EGameId::KESTREL, 2, 1, 0},
            {"powers, 3 players", EGameId::KESTREL, 3, 1, 0},
            {"powers, 4 players", EGameId::KESTREL, 4, 1, 0},
            {"powers, 3 players, one leaves", EGameId::KESTREL, 3, 1, 300},
    };
    Utils::ScopedTestClock clock;
    for (const Seating& seating : seatings) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(seating.name) + ", seed " + std::to_string(seed));
            auto setup = makeSetup(seating.players, seating.game, seating.pocketsPerPlayer);
            const std::vector<long> sids = setup->getAllClientSIDsPlaying();
            LudoGameState fast(seating.game);
            LudoGameState general(seating.game);
            general.TEST_takeGeneralPaths(true);
            std::mt19937 draws(seed);
            if (seating.game == EGameId::KESTREL) {
                // Each seat with a random mix of powers, as the self-play program gives them.
                std::srand(seed);
                std::map<long, std::vector<Power>> powers;
                for (long sid : setup->getAllClientSIDsPlaying()) {
                    for (EPiecePower p : LudoBot::selectPowersOnGameStart(*setup)) powers[sid].emplace_back(-1, p, 0);
                    for (int k = std::rand() % 4; k > 0; --k)
                        powers[sid].emplace_back(-1, static_cast<EPiecePower>(5 + std::rand() % 5), 0);
                }
                fast.initPowersForPockets(*setup, powers);
                general.initPowersForPockets(*setup, powers);
            }
            RankBook fastRanks, generalRanks;
            // The start draws the first dice.
            std::srand(seed);
            ASSERT_TRUE(fast.moveToNextState(*setup));
            std::srand(seed);
            ASSERT_TRUE(general.moveToNextState(*setup));
            ASSERT_EQ(wireOf(fast), wireOf(general)) << "start";
            int steps = 0;
            for (; fast.state != LUDO_STATE_RANKED && steps < 40000; ++steps) {
                if (steps == seating.leaveAtStep && steps > 0 && seating.emptiedInSetupAlone) {
                    for (Pocket& pocket : setup->pockets) {
                        if (pocket.isValid() && pocket.ownerSid != fast.sidOnTurn) {
                            pocket.ownerSid = -1;
                            break;
                        }
                    }
                } else if (steps == seating.leaveAtStep && steps > 0) {
                    leave(setup->pockets.back().ownerSid, *setup, fast, fastRanks, general, generalRanks);
                    ASSERT_EQ(wireOf(fast), wireOf(general)) << "leaving";
                    ASSERT_EQ(recordsOf(fastRanks, sids), recordsOf(generalRanks, sids)) << "leaving";
                    if (fast.state == LUDO_STATE_RANKED) break;
                }
                const unsigned stepSeed = draws();
                clock.advance(1);
                std::srand(stepSeed);
                const int fastAnswer = step(fast, *setup, &fastRanks);
                std::srand(stepSeed);
                const int generalAnswer = step(general, *setup, &generalRanks);
                ASSERT_EQ(fastAnswer, generalAnswer) << "step " << steps;
                ASSERT_EQ(wireOf(fast), wireOf(general)) << "step " << steps << ", state " << fast.state;
                ASSERT_EQ(fast.bonusTurnCounter, general.bonusTurnCounter) << "step " << steps;
                ASSERT_EQ(offWireOf(fast), offWireOf(general)) << "step " << steps << ", state " << fast.state;
                ASSERT_EQ(recordsOf(fastRanks, sids), recordsOf(generalRanks, sids)) << "step " << steps;
            }
            EXPECT_EQ(fast.state, LUDO_STATE_RANKED);
            EXPECT_EQ(general.state, LUDO_STATE_RANKED);
            EXPECT_GE(steps, 300);
        }
    }
}

// The random player takes its pick by a multiplication in place of a division: for every count of
// options it offers, the pick must be the division's remainder, at both ends of rand()'s range too.
TEST(FastPathCrossCheck, TheRandomPlayersPickIsTheRemainderOfTheDrawForEveryCountOfOptions) {
    std::mt19937 draws(7);
    std::vector<int> values = {0, 1, 2, 15, 16, 17, 255, 65535, 65536, RAND_MAX - 1, RAND_MAX, 0x7fffffff};
    for (int i = 0; i < 20000; ++i) values.push_back(static_cast<int>(draws() >> 1));
    for (int n = 1; n <= selfplay::kMostOptions; ++n) {
        for (int r : values) ASSERT_EQ(selfplay::remainderOfDraw(r, n), r % n) << r << " % " << n;
    }
}
