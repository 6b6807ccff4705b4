// Whole bot-only games and single bot decisions.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "Classes/model/LudoBot.h"

namespace {

// Plays one game to its end with the bot's choices on every seat; returns the states passed.
long playGame(EGameId gameId, int players) {
    auto setup = LudoGameSetup::createShared(gameId, 1, static_cast<signed char>(players), 4, 20000);
    std::vector<long> sids;
    for (int i = 0; i < players; ++i) sids.push_back(100 + i);
    setup->initializePockets(sids);
    LudoGameState s(gameId);
    if (gameId == EGameId::KESTREL) {
        std::map<long, std::vector<Power>> powers;
        for (long sid : sids) powers[sid] = {Power(-1, EPiecePower_SEND_HOME, 0), Power(-1, EPiecePower_REROLL, 0)};
        s.initPowersForPockets(*setup, powers);
    }
    s.moveToNextState(*setup);
    long states = 0;
    while (s.state != LUDO_STATE_RANKED && states < 100000) {
        ++states;
        switch (s.state) {
            case LUDO_STATE_REVEAL_DICE:
                s.onDiceRollByClient(*setup, s.sidOnTurn, s.dice.currentIndex + 1);
                break;
            case LUDO_STATE_SINGLE_MOVE:
            case LUDO_STATE_PLAYER_CHOICE: {
                const PowerActivateAction& current = s.currentPowerAction;
                if (s.state == LUDO_STATE_PLAYER_CHOICE && current.power != EPiecePower_NONE && current.sid > 0 &&
                    current.targetPositions.empty() && current.targetPieceIds.empty()) {
                    const auto targets = s.getPiecesWhichCanBeTargetedBySelectedPower(*setup);
                    if (!targets.empty()) {
                        s.onPowerActivationByClient(*setup, PowerActivateAction(s.sidOnTurn, current.power, {},
                                                                                {targets.front().position}));
                        break;
                    }
                } else if (s.state == LUDO_STATE_PLAYER_CHOICE &&
                           !s.getApplicablePowersByClientID(*setup, s.sidOnTurn).empty()) {
                    const auto action = LudoBot::selectPowerToActivate(s, *setup);
                    if (s.canPowerBeActivated(*setup, action)) {
                        s.onPowerActivationByClient(*setup, action);
                        break;
                    }
                }
                auto seq = LudoBot::movePiece(s, *setup, LudoBot::kDefaultIQ);
                if (seq) {
                    s.onPieceMoveActionByClient(*setup, nullptr, seq->moves.front());
                } else {
                    s.onSkipPowerByClient(*setup);
                }
                break;
            }
            default:
                s.moveToNextState(*setup);
                break;
        }
    }
    return states;
}

void BM_WholeFourPlayerGame(benchmark::State& state) {
    std::srand(42);
    const auto gameId = static_cast<EGameId>(state.range(0));
    long states = 0;
    for (auto _ : state) states += playGame(gameId, 4);
    state.counters["states/s"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WholeFourPlayerGame)->Arg(400)->Arg(500)->Unit(benchmark::kMillisecond);

// One decision over eleven revealed dice (ten sixes and a one) with every piece of the mover
// spread over the track and opponents in reach.
void BM_BotDecisionOnLongChain(benchmark::State& state) {
    std::srand(7);
    auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 4, 4, 20000);
    setup->initializePockets({100, 101, 102, 103});
    LudoGameState s(EGameId::LUDO);
    s.initializePieces(*setup);
    s.setCurrentTurnToFirstPlayer(*setup);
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
    for (auto _ : state) {
        auto seq = LudoBot::movePiece(s, *setup, LudoBot::kDefaultIQ);
        benchmark::DoNotOptimize(seq);
    }
}
BENCHMARK(BM_BotDecisionOnLongChain)->Unit(benchmark::kMillisecond);

void BM_BotDecisionOneDie(benchmark::State& state) {
    std::srand(7);
    auto setup = LudoGameSetup::createShared(EGameId::LUDO, 1, 4, 4, 20000);
    setup->initializePockets({100, 101, 102, 103});
    LudoGameState s(EGameId::LUDO);
    s.initializePieces(*setup);
    s.setCurrentTurnToFirstPlayer(*setup);
    for (int i = 0; i < 16; i += 2) {
        s.getPieceById(i)->position = (i * 7) % 52;
        s.getPieceById(i)->state = EPieceState_ON_BOARD;
    }
    s.dice.numbers = {6, 3};
    s.dice.currentIndex = 0;
    s.dice.usedTillIndex = -1;
    s.state = LUDO_STATE_PLAYER_CHOICE;
    for (auto _ : state) {
        auto seq = LudoBot::movePiece(s, *setup, LudoBot::kDefaultIQ);
        benchmark::DoNotOptimize(seq);
    }
}
BENCHMARK(BM_BotDecisionOneDie)->Unit(benchmark::kMicrosecond);

}  // namespace
