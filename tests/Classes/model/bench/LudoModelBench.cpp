// Whole bot-only games and single bot decisions.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Classes/model/LudoBot.h"
#include "tests/Classes/model/BotGames.h"

namespace {

void BM_WholeFourPlayerGame(benchmark::State& state) {
    std::srand(42);
    const auto gameId = static_cast<EGameId>(state.range(0));
    long states = 0;
    ludotest::BotGame game;
    game.gameId = gameId;
    for (auto _ : state) states += ludotest::playBotGame(game, [](const LudoGameState&, const LudoGameSetup&) {});
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeFourPlayerGame)->Arg(400)->Arg(500)->Unit(benchmark::kMillisecond);

// One decision over eleven revealed dice (ten sixes and a one) with every piece of the mover
// spread over the track and opponents in reach.
LudoGameState longChainPosition(const LudoGameSetup& setup) {
    LudoGameState s(EGameId::LUDO);
    s.initializePieces(setup);
    s.setCurrentTurnToFirstPlayer(setup);
    const int own[] = {0, 5, 9, 17};
    const int others[] = {20, 24, 30, 44, 3, 11, 28, 36};
    for (int i = 0; i < 4; ++i) {
        s.getPieceById(i)->position = own[i];
        s.getPieceById(i)->state = EPieceState_ON_BOARD;
    }
    for (int i = 0; i < 8; ++i) {
        s.getPieceById(4 + i)->position = others[i];
        s.getPieceById(4 + i)->state = EPieceState_ON_BOARD;
    }
    s.dice.numbers = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 1};
    s.dice.currentIndex = 10;
    s.dice.usedTillIndex = -1;
    s.state = LUDO_STATE_PLAYER_CHOICE;
    return s;
}

// One die revealed and half the pieces out: the everyday decision.
LudoGameState oneDiePosition(const LudoGameSetup& setup) {
    LudoGameState s(EGameId::LUDO);
    s.initializePieces(setup);
    s.setCurrentTurnToFirstPlayer(setup);
    for (int i = 0; i < 16; i += 2) {
        s.getPieceById(i)->position = (i * 7) % 52;
        s.getPieceById(i)->state = EPieceState_ON_BOARD;
    }
    s.dice.numbers = {6, 3};
    s.dice.currentIndex = 0;
    s.dice.usedTillIndex = -1;
    s.state = LUDO_STATE_PLAYER_CHOICE;
    return s;
}

// One bot decision on a fixed position, timed: the whole sequence with the state it leads to and
// its metrics, or the first move only, as a room asks for it.
enum class Decision {
    WHOLE_SEQUENCE,
    FIRST_MOVE,
};

void timeDecision(benchmark::State& state, LudoGameState (*position)(const LudoGameSetup&), Decision decision) {
    std::srand(7);
    auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 4, 4, 20000);
    setup->initializePockets({100, 101, 102, 103});
    LudoGameState s = position(*setup);
    for (auto _ : state) {
        if (decision == Decision::WHOLE_SEQUENCE) {
            auto seq = LudoBot::movePiece(s, *setup, LudoBot::kDefaultIQ);
            benchmark::DoNotOptimize(seq);
        } else {
            auto move = LudoBot::chooseFirstMove(s, *setup, LudoBot::kDefaultIQ);
            benchmark::DoNotOptimize(move);
        }
    }
}

void BM_BotDecisionOnLongChain(benchmark::State& state) {
    timeDecision(state, longChainPosition, Decision::WHOLE_SEQUENCE);
}
BENCHMARK(BM_BotDecisionOnLongChain)->Unit(benchmark::kMillisecond);

void BM_BotFirstMoveOnLongChain(benchmark::State& state) {
    timeDecision(state, longChainPosition, Decision::FIRST_MOVE);
}
BENCHMARK(BM_BotFirstMoveOnLongChain)->Unit(benchmark::kMillisecond);

void BM_BotDecisionOneDie(benchmark::State& state) { timeDecision(state, oneDiePosition, Decision::WHOLE_SEQUENCE); }
BENCHMARK(BM_BotDecisionOneDie)->Unit(benchmark::kMicrosecond);

void BM_BotFirstMoveOneDie(benchmark::State& state) { timeDecision(state, oneDiePosition, Decision::FIRST_MOVE); }
BENCHMARK(BM_BotFirstMoveOneDie)->Unit(benchmark::kMicrosecond);

}  // namespace
