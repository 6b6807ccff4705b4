#pragma once
// The session of a Ludo table: the Ludo actions sent on the acting player's own connection, each
// predicted at once on a copy of the last queued state so the board moves without waiting for the
// server (whose echo of the same change the queue then drops), and the readers of the Ludo state,
// setup and room statistics.

#include "Classes/table/GameManager.h"
#include "app_core/net/BoardGameRecords.h"

class LudoGameManager : public GameManager {
public:
    static std::shared_ptr<LudoGameManager> create(std::shared_ptr<ClientConnectionPrefrences> prefs,
                                                   std::shared_ptr<UserGameChoices> choices, ICardLayer* cardLayer,
                                                   IConnectionStatusLayer* connectionStatusLayer,
                                                   ICommonHUDLayer* commonHUDLayer, IBaseHUDLayer* hudLayer);
    ~LudoGameManager() override;

    void init(std::shared_ptr<ClientConnectionPrefrences> prefs, std::shared_ptr<UserGameChoices> choices,
              ICardLayer* cardLayer, IConnectionStatusLayer* connectionStatusLayer, ICommonHUDLayer* commonHUDLayer,
              IBaseHUDLayer* hudLayer) override;
    std::shared_ptr<GameState> deserializeGameState(rfbClientToServerMsg header, const char* payload) override;
    std::shared_ptr<GameSetup> deserializeGameSetup(rfbClientToServerMsg header, const char* payload) override;
    std::shared_ptr<BaseRoomStats> deserializeRoomStats(rfbClientToServerMsg header, const char* payload) override;

    // Engine thread, from taps (never from inside the board's presentation calls).
    void sendDiceRollMsg(long sid, int diceIndex);
    void sendPieceMoveMsg(long sid, int pieceId, signed char diceNumber, int diceUsedTillIndex);
    void sendPowerActivateMsg(long sid, const PowerActivateAction& action);
    void sendPowerActivateMsg(long sid, EPiecePower power);
    void sendSkipPowerMsg(long sid);
    // Never predicted: the board waits for the server's answer.
    void sendActionOnBoardArtifact(long sid, const ActionOnBoardArtifact& action);

protected:
    LudoGameManager() = default;
    bool stateMatchesSetup(const GameState& state, const GameSetup& setup) const override;

private:
    enum class Prediction {
        DICE_ROLL,
        PIECE_MOVE,
        POWER,
        SKIP_POWER,
    };
    struct PredictedAction {
        Prediction kind = Prediction::DICE_ROLL;
        long sid = -1;
        int diceIndex = 0;
        PieceMoveAction move;
        PowerActivateAction power;
    };
    // Applies the action to a copy of the last queued state and queues the copy; the queue keeps it
    // only when the rule step changed the state.
    void predict(const PredictedAction& action);
};
