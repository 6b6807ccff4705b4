// The yardstick for the rules engine's speed: a bare random playout of the same board with none of
// the model around it. Four pieces a player, a chain of dice with another die after each six (at
// most ten more; a chain of sixes only is void), a six to leave the yard, an exact roll home, kills
// by landing off the castle cells, a bonus turn for every kill and every piece home, and the game
// over when one player is left. Each die is used by a random legal move; a die nothing can use ends
// the chain. The dice and the choices come from rand(), as in the rules.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr uint64_t kCastles =
        1ULL << 0 | 1ULL << 8 | 1ULL << 13 | 1ULL << 21 | 1ULL << 26 | 1ULL << 34 | 1ULL << 39 | 1ULL << 47;

// Plays one game of four players (pockets 0 to 3) and returns the moves made.
int playOut() {
    int distance[4][4];  // from the pocket's start cell: -1 in the yard, 56 home
    for (auto& pocket : distance)
        for (int& d : pocket) d = -1;
    int home[4] = {}, left = 4, turn = 0, bonus = 0, moves = 0;
    while (left > 1) {
        int chain[11], n = 0;
        do chain[n] = std::rand() % 6 + 1;
        while (chain[n++] == 6 && n < 11);
        for (int k = 0; k < n && chain[n - 1] != 6; ++k) {
            const int die = chain[k];
            int candidates[4], count = 0;
            for (int i = 0; i < 4; ++i) {
                const int d = distance[turn][i];
                if (d < 0 ? die == 6 : d + die <= 56) candidates[count++] = i;
            }
            if (count == 0) break;
            int& d = distance[turn][candidates[std::rand() % count]];
            ++moves;
            if (d < 0) {
                d = 0;
                continue;
            }
            d += die;
            if (d == 56) {
                ++bonus;
                if (++home[turn] == 4) --left;
            }
            if (d > 50) continue;
            const int cell = (13 * turn + d) % 52;
            if (kCastles >> cell & 1) continue;
            for (int p = 0; p < 4; ++p) {
                for (int& other : distance[p]) {
                    if (p != turn && other >= 0 && other <= 50 && (13 * p + other) % 52 == cell) {
                        other = -1;
                        ++bonus;
                    }
                }
            }
        }
        if (home[turn] == 4) bonus = 0;
        if (bonus > 0) {
            --bonus;
        } else {
            do turn = (turn + 1) % 4;
            while (home[turn] == 4 && left > 1);
        }
    }
    return moves;
}

void BM_ReferenceRandomPlayout(benchmark::State& state) {
    std::srand(1);
    long games = 0, moves = 0;
    for (auto _ : state) {
        moves += playOut();
        ++games;
    }
    state.counters["games/s"] = benchmark::Counter(static_cast<double>(games), benchmark::Counter::kIsRate);
    state.counters["moves/game"] = static_cast<double>(moves) / static_cast<double>(games);
}
BENCHMARK(BM_ReferenceRandomPlayout)->Unit(benchmark::kMicrosecond);

}  // namespace
