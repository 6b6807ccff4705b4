#pragma once
// A player who takes a random legal action in the choice states: a piece that the next revealed die
// can move or, when a power applies, a power, with equal chances; the target of a power at random.
// Everything goes through the rules as a client's actions do. The choices come from rand().

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>

#include "Classes/model/LudoBot.h"
#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/model/LudoRules.h"

namespace selfplay {

enum class RandomTurn {
    PLAYED,
    ACTION_REFUSED,
    NOTHING_LEGAL,
};

enum class TargetStep {
    NONE_PENDING,
    PLAYED,
    REFUSED,
};

// A two-step power chosen and waiting for its target: the second step names the cell of one of the
// pieces it can hit, at random, as the room does for its bots.
inline TargetStep playPendingTarget(LudoGameState& s, const LudoGameSetup& setup) {
    const PowerActivateAction& current = s.currentPowerAction;
    if (s.state != LUDO_STATE_PLAYER_CHOICE || current.power == EPiecePower_NONE || current.sid <= 0 ||
        !current.targetPieceIds.empty() || !current.targetPositions.empty())
        return TargetStep::NONE_PENDING;
    const auto targets = s.getPiecesWhichCanBeTargetedBySelectedPower(setup);
    if (targets.empty()) return TargetStep::NONE_PENDING;
    const Piece& t = targets[static_cast<size_t>(std::rand()) % targets.size()];
    const PowerActivateAction second(s.sidOnTurn, current.power, {}, {t.position});
    if (!s.canPowerBeActivated(setup, second)) return TargetStep::REFUSED;
    s.onPowerActivationByClient(setup, second);
    return TargetStep::PLAYED;
}

// r % n for a draw r of rand() and the few options of a turn (n from 1 to kMostOptions), without a
// division: the options change from one choice to the next, so the compiler cannot divide by a
// constant, and a hardware division takes tens of cycles on every choice. Exact for every r and n
// of that range (the remainder from the fraction r / n kept to 64 bits).
inline constexpr int kMostOptions = 17;
inline int remainderOfDraw(int r, int n) {
    static constexpr auto kInverse = [] {
        std::array<uint64_t, kMostOptions + 1> inverse{};
        for (uint64_t d = 1; d <= kMostOptions; ++d) inverse[d] = UINT64_MAX / d + 1;
        return inverse;
    }();
    if (n < 1 || n > kMostOptions || r < 0) return r % n;
    const uint64_t fraction = kInverse[static_cast<size_t>(n)] * static_cast<uint32_t>(r);
    const auto d = static_cast<uint64_t>(n);
    // The high word of fraction * d, in 64-bit parts.
    return static_cast<int>(((fraction >> 32) * d + (((fraction & 0xffffffffu) * d) >> 32)) >> 32);
}

inline RandomTurn playRandomChoice(LudoGameState& s, const LudoGameSetup& setup, IRoomStats* stats) {
    switch (playPendingTarget(s, setup)) {
        case TargetStep::PLAYED:
            return RandomTurn::PLAYED;
        case TargetStep::REFUSED:
            return RandomTurn::ACTION_REFUSED;
        case TargetStep::NONE_PENDING:
            break;
    }
    int movable[16];
    int count = 0;
    const int next = s.dice.usedTillIndex + 1;
    const bool dieLeft = s.dice.usedTillIndex != s.dice.currentIndex && next >= 0 && next <= s.dice.lastIndex();
    const ludo_rules::PieceSummary& summary = s.pieceSummary();
    if (dieLeft && s.piecePowers.empty() && summary.usable() && s.dice.numbers[next] >= 1 &&
        s.dice.numbers[next] <= 6) {
        // Without powers the summary knows which pieces the die moves, pocket by pocket.
        const uint16_t byDie = summary.movableBy(s.dice.numbers[next]);
        for (const Pocket& pocket : setup.pockets) {
            if (pocket.ownerSid != s.sidOnTurn) continue;
            for (unsigned bits = summary.piecesOf(pocket.pocketId) & byDie; bits != 0 && count < 16; bits &= bits - 1)
                movable[count++] = s.pieces()[static_cast<size_t>(std::countr_zero(bits))].pieceId;
        }
    } else if (dieLeft) {
        const signed char die = s.dice.numbers[next];
        for (const Pocket& pocket : setup.pockets) {
            if (pocket.ownerSid != s.sidOnTurn) continue;
            for (const Piece& p : s.pieces()) {
                if (p.pocketId != pocket.pocketId || count == 16) continue;
                const Power* power = s.piecePowers.empty() ? nullptr : s.getPowerWithPiece(p.pieceId);
                if (ludo_rules::canMove(p, power, die)) movable[count++] = p.pieceId;
            }
        }
    }
    const bool power = s.state == LUDO_STATE_PLAYER_CHOICE && s.hasApplicablePowers(setup, s.sidOnTurn);
    const int options = count + (power ? 1 : 0);
    if (options == 0) {
        if (!s.isSetToShowPowerSkipButton(setup)) return RandomTurn::NOTHING_LEGAL;
        s.onSkipPowerByClient(setup);
        return RandomTurn::PLAYED;
    }
    const int pick = remainderOfDraw(std::rand(), options);
    if (pick == count) {
        const PowerActivateAction action = LudoBot::selectPowerToActivate(s, setup);
        if (!s.canPowerBeActivated(setup, action)) return RandomTurn::ACTION_REFUSED;
        s.onPowerActivationByClient(setup, action);
        return RandomTurn::PLAYED;
    }
    PieceMoveAction move;
    move.setClientSID(s.sidOnTurn);
    move.setPieceId(movable[pick]);
    move.setDiceUsedTillIndex(next);
    move.setDiceNumber(s.dice.numbers[next]);
    return s.onPieceMoveActionByClient(setup, stats, move) ? RandomTurn::PLAYED : RandomTurn::ACTION_REFUSED;
}

}  // namespace selfplay
