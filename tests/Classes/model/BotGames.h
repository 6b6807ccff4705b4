#pragma once
// Whole games played in memory with the bot on every seat, as the room plays for bots: for tests that
// pin what the rules and the bot do together, and for benchmarks that time them.

#include <map>
#include <memory>
#include <vector>

#include "Classes/model/LudoBot.h"

namespace ludotest {

struct BotGame {
    EGameId gameId = EGameId::LUDO;
    int players = 4;
    // The powers each seat brings into a powers game.
    std::vector<EPiecePower> powers = {EPiecePower_SEND_HOME, EPiecePower_REROLL};
    // Every n-th reveal shows the whole chain at once (the bot then plays several dice); 0 never.
    int wholeChainEvery = 0;
};

// Plays one game to its end from the current state of rand(), calling onState(state, setup) after
// every step. Returns the steps played, or -1 when the game has not ended after 100000 steps.
template <typename OnState>
long playBotGame(const BotGame& game, OnState&& onState) {
    auto setup = LudoGameSetup::createShared(game.gameId, 1, static_cast<signed char>(game.players), 4, 20000);
    std::vector<long> sids;
    for (int i = 0; i < game.players; ++i) sids.push_back(100 + i);
    setup->initializePockets(sids);
    LudoGameState s(game.gameId);
    if (game.gameId == EGameId::KESTREL) {
        std::map<long, std::vector<Power>> powers;
        for (long sid : sids) {
            for (EPiecePower p : game.powers) powers[sid].emplace_back(-1, p, 0);
        }
        s.initPowersForPockets(*setup, powers);
    }
    s.moveToNextState(*setup);
    long steps = 0, reveals = 0;
    while (s.state != LUDO_STATE_RANKED) {
        if (++steps > 100000) return -1;
        switch (s.state) {
            case LUDO_STATE_REVEAL_DICE: {
                const bool whole = game.wholeChainEvery > 0 && ++reveals % game.wholeChainEvery == 0;
                s.onDiceRollByClient(*setup, s.sidOnTurn, whole ? s.dice.lastIndex() : s.dice.currentIndex + 1);
                break;
            }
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
        onState(static_cast<const LudoGameState&>(s), static_cast<const LudoGameSetup&>(*setup));
    }
    return steps;
}

}  // namespace ludotest
