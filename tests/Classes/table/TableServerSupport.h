#pragma once
// What the tests of a table against the real in-app game server share: the server's settings for
// a quick, patient game on loopback, the check that a session's players are confirmed, a drop of a
// player's connection on the server's side, and a player that plays the local seats.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Classes/server/RoomTestSupport.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "Classes/table/LudoGameManager.h"
#include "TableTestSupport.h"
#include "app_core/server/ServerClientInfoManager.h"

namespace tabletest {

// A game server for a table test: loopback, a fast loop, quick bots, turns that never time out and
// seats held for a reconnect; `extra` replaces any of these.
inline std::unique_ptr<ServerConfig> tableServerConfig(const TempDir& dir,
                                                       const std::map<std::string, std::string>& extra) {
    auto overrides = roomtest::baseOverrides();
    overrides["main_loop_fps"] = "1000";
    overrides["bot_turn_time_multiplier"] = "0.2";
    overrides["turn_timeout_millis"] = "600000";
    overrides["socket_reconnect_timeout_secs"] = "100000";
    for (const auto& [k, v] : extra) overrides[k] = v;
    return roomtest::makeConfig(dir, overrides);
}

inline bool allConfirmed(const GameManager& session) {
    for (const auto& c : session.getConnections()) {
        if (!c->isClientInfoConfirmed()) return false;
    }
    return true;
}

// The server loses a player's connection: a reset, as a broken network gives.
template <class Server>
bool dropOnServer(Server& server, long sid) {
    std::lock_guard<std::mutex> guard(server.getServerLock());
    auto record = server.getClientManager()->getClientOfId(sid);
    if (!record || !record->socket) return false;
    record->socket->markToClose(false);
    return true;
}

// Plays the local seats as a player tapping the board would: once the board has caught up, it
// rolls when a roll is awaited and moves the first piece the rules allow.
class TapPlayer {
public:
    void act(LudoGameManager& session, const FakeBoard& shown) {
        if (shown.presentations.empty() || shown.presentations.back().phase != 2) return;
        if (session.getQueuedStateCount() != 1) return;
        auto state = std::dynamic_pointer_cast<LudoGameState>(shown.presentations.back().newState);
        auto setup = std::dynamic_pointer_cast<LudoGameSetup>(shown.presentations.back().setup);
        if (!state || !setup || state.get() == m_actedOn) return;
        bool local = false;
        for (const auto& info : session.getMyClientInfos()) local = local || info->sid == state->sidOnTurn;
        if (!local) return;
        const long sid = state->sidOnTurn;
        // While the seat reconnects a tap sends nothing; the player taps again once it is back.
        bool confirmed = false;
        for (const auto& c : session.getConnections()) {
            const auto info = c->getClientInfo();
            confirmed = confirmed || (info && info->sid == sid && c->isClientInfoConfirmed());
        }
        if (!confirmed) return;
        const auto before = session.getLastQueuedState();
        if (state->state == LUDO_STATE_REVEAL_DICE && state->dice.currentIndex < state->dice.lastIndex()) {
            session.sendDiceRollMsg(sid, state->dice.currentIndex + 1);
            ++rolls;
        } else if (state->state == LUDO_STATE_PLAYER_CHOICE) {
            const int index = state->dice.usedTillIndex + 1;
            if (index > state->dice.currentIndex || index > state->dice.lastIndex()) return;
            const int piece = movablePiece(*state, *setup, sid);
            if (piece < 0) return;
            session.sendPieceMoveMsg(sid, piece, state->dice.numbers[static_cast<size_t>(index)], index);
            ++moves;
        } else {
            return;
        }
        m_actedOn = state.get();
        const auto after = session.getLastQueuedState();
        if (after != before) {
            predicted.push_back(after);
            predictedAt.push_back(shown.presentations.size());
        }
        actingSids.insert(sid);
    }

    int rolls = 0;
    int moves = 0;
    std::vector<std::shared_ptr<GameState>> predicted;
    std::vector<size_t> predictedAt;  // the board's presentations when each prediction was queued
    std::set<long> actingSids;

private:
    static int movablePiece(LudoGameState& state, const LudoGameSetup& setup, long sid) {
        for (signed char pocket : setup.getPocketIDsForSID(sid)) {
            for (Piece* piece : state.getPiecesOfPocketID(pocket)) {
                if (state.isSetToMovePieceID(setup, piece->pieceId)) return piece->pieceId;
            }
        }
        return -1;
    }
    const GameState* m_actedOn = nullptr;
};

}  // namespace tabletest
