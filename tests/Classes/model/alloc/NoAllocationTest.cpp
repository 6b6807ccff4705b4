// The bot's move search and scoring, and the rules' steps through a turn, allocate nothing once
// their storage has grown: counted with a replacement of the global allocator.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "Classes/model/BotGames.h"

namespace {

std::atomic<long> g_allocations{0};
std::atomic<bool> g_counting{false};

void* allocate(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

// Counts the allocations made while it lives.
class Counting {
public:
    Counting() {
        g_allocations = 0;
        g_counting = true;
    }
    ~Counting() { g_counting = false; }
    long allocations() const { return g_allocations.load(); }
};

struct Position {
    std::shared_ptr<LudoGameSetup> setup;
    LudoGameState state;
};

// Every decision of seeded games of both kinds, the whole chain revealed now and then.
std::vector<Position> decisions() {
    std::vector<Position> out;
    for (int g = 0; g < 6; ++g) {
        ludotest::BotGame game;
        game.gameId = g % 2 == 0 ? EGameId::LUDO : EGameId::KESTREL;
        game.players = 2 + g % 3;
        game.powers = {EPiecePower_SEND_HOME, EPiecePower_FREEZE, EPiecePower_KEEP_DIE, EPiecePower_REROLL};
        game.wholeChainEvery = 4;
        std::srand(static_cast<unsigned>(500 + g));
        std::shared_ptr<LudoGameSetup> shared;
        ludotest::playBotGame(game, [&](const LudoGameState& s, const LudoGameSetup& setup) {
            if (s.state != LUDO_STATE_SINGLE_MOVE && s.state != LUDO_STATE_PLAYER_CHOICE) return;
            if (!shared) shared = std::make_shared<LudoGameSetup>(setup);
            out.push_back({shared, s});
        });
    }
    return out;
}

// The bot's choice and the rest of the turn: the move, then the state machine to the next reveal.
long playTurnsFrom(const std::vector<Position>& positions, LudoGameState* scratch) {
    long moves = 0;
    for (const Position& p : positions) {
        LudoBot::countMoveSequences(p.state, *p.setup, 2);
        const auto move = LudoBot::chooseFirstMove(p.state, *p.setup, LudoBot::kDefaultIQ);
        if (!move) continue;
        *scratch = p.state;
        if (!scratch->onPieceMoveActionByClient(*p.setup, nullptr, *move)) continue;
        ++moves;
        for (int step = 0; step < 8 && scratch->state != LUDO_STATE_REVEAL_DICE; ++step) {
            if (!scratch->moveToNextState(*p.setup)) break;
        }
    }
    return moves;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(NoAllocation, TheBotAndTheRulesOfATurnAllocateNothingOnceWarm) {
    const std::vector<Position> positions = decisions();
    ASSERT_GT(positions.size(), 500u);
    LudoGameState scratch(EGameId::LUDO);
    std::srand(3);
    ASSERT_GT(playTurnsFrom(positions, &scratch), 500);  // the storage grows to what these need
    std::srand(3);
    Counting counting;
    const long moves = playTurnsFrom(positions, &scratch);
    EXPECT_GT(moves, 500);
    EXPECT_EQ(counting.allocations(), 0) << "over " << positions.size() << " decisions";
}

TEST(NoAllocation, TheCounterCounts) {
    Counting counting;
    auto* p = new int(1);
    delete p;
    EXPECT_EQ(counting.allocations(), 1);
}
