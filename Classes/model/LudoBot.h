#pragma once
// The computer player's move search: every way the turn's revealed dice can be used, played out
// on copies of the state, scored, blurred by the bot's skill, best first.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "Classes/model/LudoGameState.h"
#include "Classes/model/MetricsCalculator.h"

struct PieceMoveSequence_ {
    PieceMoveSequence_() = default;
    PieceMoveSequence_(const PieceMoveSequence_&) = default;
    PieceMoveSequence_& operator=(const PieceMoveSequence_&) = default;

    std::vector<PieceMoveAction> moves;
    LudoGameState state;
    std::vector<PieceProgressMetrics> metrics;
    int score = 0;
};

// The Ludo play of a bot seat, and of a human whose turn the server plays. Stateless: the server's
// bot identity (ids, name, delay) lives with the room, which calls these with the bot's skill.
class LudoBot {
public:
    static constexpr int kDefaultIQ = 45;

    static int getIQForMoney(long /*money*/) { return kDefaultIQ; }
    static std::vector<EPiecePower> selectPowersOnGameStart(const LudoGameSetup& setup);
    static PowerActivateAction selectPowerToActivate(LudoGameState& state, const LudoGameSetup& setup);
    // The chosen sequence for the sid on turn, or null when there is nothing to move.
    static std::unique_ptr<PieceMoveSequence_> movePiece(LudoGameState& state, const LudoGameSetup& setup, int iq);
    // The first move of the sequence movePiece chooses, from the same random draws, without building
    // the sequence: nothing is allocated. Empty when there is nothing to move.
    static std::optional<PieceMoveAction> chooseFirstMove(const LudoGameState& state, const LudoGameSetup& setup,
                                                          int iq);

    // Every distinct way of using the revealed dice, each with the state it leads to.
    static void collectAllPossibleMoveBranches(LudoGameState& root, LudoGameState& from, const LudoGameSetup& setup,
                                               const PieceMoveSequence_& sequence,
                                               std::vector<PieceMoveSequence_>* out);
    static bool isDuplicateMoveSequence(const LudoGameState& root, const LudoGameSetup& setup,
                                        const PieceMoveSequence_& a, const PieceMoveSequence_& b);

    // How many distinct sequences exist, counting no further than limit (the rules only need to know
    // whether there are none, one, or more). Cheap even on long chains, and allocation-free.
    static std::size_t countMoveSequences(const LudoGameState& state, const LudoGameSetup& setup, std::size_t limit);
};
