/*
 * Declares the Ludo kind of GameRoom as three layers: hooks that the server and the room manager
 * call through the base class, entry points for client actions, and the room's own appliers.
 * LudoGameServer creates the room and passes decoded messages to the ByClient methods. RoomManager
 * asks isCompatibleWithJoiningRequest and isFull before it seats a joiner in an open room. The
 * private helpers at the end serve ranks, automatic moves and the checks of an action.
 */
#pragma once
// The room of one Ludo game (classic, or with powers): which joiners fit, when bots join, the
// turns, the turn timer, powers, pause, departures and the prizes per finishing rank.

#include <memory>

#include "Classes/server/GameRoom.h"
#include "app_core/foundation/ECurrency.h"

// Forward declarations are enough here because the class uses these types just as references and
// shared_ptr targets. A source file that looks inside one must include its header.
class ActionOnBoardArtifact;
class LudoGameSetup;
class LudoGameState;
class LudoRoomStats;
class PieceMoveAction;
class PowerActivateAction;

// Ludo's fixed prize table.
class LudoPrizeDataProvider {
public:
    static long getPrizeForRank(EGameId gameId, int players, long entry, long gemsSpent, int rank, ECurrency currency);
};

class LudoGameRoom : public GameRoom {
public:
    static constexpr long kRoomRollStepDelayMillis = 400;
    static constexpr long kRoomMoveStepDelayMillis = 700;
    static constexpr long kGameCloseDelayMillis = 4000;

    // Both buy-in limits are inclusive: LudoGameServer turns a band of 100 up to 500 into 100 and
    // 499. It also runs isPlayableCombination on the three dimensions before it calls this
    // constructor.
    LudoGameRoom(EGameId gameId, int roomId, bool unused, long minBuyIn, long maxBuyIn, ServerConfig* config,
                 signed char pocketsPerPlayer, signed char players, signed char piecesPerPocket,
                 signed char tutorialLevel);
    ~LudoGameRoom() override;

    // ---- overrides ----
    void chatFromClient(long sid, const std::string& text) override;
    bool shouldPlaceBotOnClientDisconnection(std::shared_ptr<ClientInfo> client) override;
    bool shouldAddBot() override;
    std::shared_ptr<Bot> createNewBot(long botId, long sid, long userId, std::string name, long money) override;
    std::shared_ptr<UserGameChoices> createUserGameChoicesForBot(std::shared_ptr<ClientInfo> bot) override;
    void createGameStateOnGameStart() override;
    bool periodicCheck() override;
    bool isGameOver() override;
    long getPrizeAmount(long sid) override;
    bool isPaused() override;
    void onPauseRequestFromClient(long sid, bool pause) override;
    void doCleanUpAndRemoveHand(long sid) override;
    bool isFull(bool countWaiting, bool countBots, bool unused) override;
    bool isLocked() override { return m_locked; }
    int seatsLeft() override;
    bool isCompatibleWithJoiningRequest(std::shared_ptr<ClientInfo> client) override;
    void setIsPrivate(bool value) override;
    // RoomManager calls this after addClient, with a removed bot's id as oldSid and the joiner's
    // as newSid.
    void substituteSID(long oldSid, long newSid) override;
    int64_t nextPassTime(int64_t nowMs) override;

    // ---- client actions (the session id is the sender's own) ----
    void onDiceRollByClient(long sid, int diceIndex) override;
    // The action carries its own session id, which LudoGameServer has already compared with the
    // sender's.
    void onPieceMoveActionByClient(const PieceMoveAction& action) override;
    void onPowerActivationByClient(const PowerActivateAction& action) override;
    void onSkipPowerByClient(long sid) override;
    void onActionOnBoardArtifactByClient(long sid, const ActionOnBoardArtifact& action) override;

    // ---- the room's own appliers ----
    void onDiceRollAction(long sid, int diceIndex);
    void onPieceMoveAction(const PieceMoveAction& action);
    void onPowerActivation(const PowerActivateAction& action);

    void initializePowersWithPockets();
    void setPrizesInGameSetup();
    void setPrizesInRoomStats();

    std::shared_ptr<LudoGameState> getLudoGameState() const;
    std::shared_ptr<LudoGameSetup> getLudoGameSetup() const;
    std::shared_ptr<LudoRoomStats> getLudoRoomStats() const;
    int64_t getLastBotTime() const { return m_lastBotTime; }
    // The fields behind this getter and getStepDelay are inherited; this class declares just
    // m_locked and m_lastBotTime.
    int64_t getLastActionTime() const { return m_lastActionTime; }
    long double getStepDelay() const { return m_stepDelayMillis; }

private:
    size_t ranksAssigned() const;
    void afterRanksMaybeGrew(size_t before);
    // Plays for the player on turn in states 300 and 400. True when the state changed.
    bool makeRoomMove(const std::shared_ptr<ClientInfo>& record);
    bool isMoveAllowed(const PieceMoveAction& action) const;
    bool holdsPower(const PowerActivateAction& action) const;

    // Starts false, so a new private table can be found again by its key. Once isLocked returns
    // true, RoomManager no longer seats joiners by that key and opens another room for it.
    bool m_locked = false;
    int64_t m_lastBotTime = 0;
};
