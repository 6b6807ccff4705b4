#pragma once
// The room of one snakes-and-ladders game: which joiners fit, when bots join and what they ask
// for, the start once the seats are filled, the players' reveals and moves, the room's own play
// for bots, for players out of time and for turns with one way to move, departures, the close of
// a finished game and its prize.

#include <memory>

#include "Classes/server/GameRoom.h"

class ActionOnBoardArtifact;
class LudoRoomStats;
class PieceMoveAction;
class SNLGameSetup;
class SNLGameState;

class SNLGameRoom : public GameRoom {
public:
    // The least time between two steps the room plays by itself.
    static constexpr long kRoomStepDelayMillis = 1500;
    // How long a finished game's ranking shows before the game closes.
    static constexpr long kGameCloseDelayMillis = 4000;

    SNLGameRoom(EGameId gameId, int roomId, bool unused, long minBuyIn, long maxBuyIn, ServerConfig* config,
                signed char pocketsPerPlayer, signed char players, signed char piecesPerPocket,
                signed char tutorialLevel);
    ~SNLGameRoom() override;

    // ---- overrides ----
    bool shouldAddBot() override;
    std::shared_ptr<Bot> createNewBot(long botId, long sid, long userId, std::string name, long money) override;
    std::shared_ptr<UserGameChoices> createUserGameChoicesForBot(std::shared_ptr<ClientInfo> bot) override;
    void createGameStateOnGameStart() override;
    bool periodicCheck() override;
    bool isGameOver() override;
    long getPrizeAmount(long sid) override;
    void doCleanUpAndRemoveHand(long sid) override;
    bool isFull(bool countWaiting, bool countBots, bool unused) override;
    int seatsLeft() override;
    bool isCompatibleWithJoiningRequest(std::shared_ptr<ClientInfo> client) override;
    void substituteSID(long oldSid, long newSid) override;

    // ---- client actions (the session id is the sender's own) ----
    void onDiceRollByClient(long sid, int diceIndex) override;
    void onPieceMoveActionByClient(const PieceMoveAction& action) override;
    void onActionOnBoardArtifactByClient(long sid, const ActionOnBoardArtifact& action) override;

    // ---- the room's own appliers ----
    void onDiceRollAction(long sid, int diceIndex);
    void onPieceMoveAction(const PieceMoveAction& action);

    std::shared_ptr<SNLGameState> getSNLGameState() const;
    std::shared_ptr<SNLGameSetup> getSNLGameSetup() const;
    int64_t getLastActionTime() const { return m_lastActionTime; }
    long double getStepDelay() const { return m_stepDelayMillis; }

private:
    // Plays the best way for the player on turn in states 300 and 400. True when the state changed.
    bool makeRoomMove();
    void announceRanks(size_t before);

    int64_t m_lastBotTime = 0;
};
