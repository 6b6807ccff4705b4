#pragma once
// The server side of one game table: its player records (humans and bots), its bots, setup,
// state, statistics record, and the flags that tell the server layer what to broadcast. The
// game's own room (LudoGameRoom, SNLGameRoom) supplies the game. Everything runs on the game-logic thread under
// the server lock; the room has no lock of its own.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app_core/foundation/EGameId.h"
#include "app_core/server/IGameRoom.h"

class ActionOnBoardArtifact;
class BaseRoomManager;
class BaseRoomStats;
class Bot;
class GameSetup;
class PieceMoveAction;
class PowerActivateAction;
class ServerConfig;
class UserGameChoices;
class GameState;

// Groups of user ids that came into the room together as friends. A user id is in at most one
// group, and every group holds at least two ids.
class RoomFriendSetManager {
public:
    using FriendSet = std::shared_ptr<std::unordered_set<int64_t>>;

    void addUserIdsToFriendSet(long a, long b);
    // The index and the set of the first group that holds the id; -1 and null when none does.
    std::pair<int, FriendSet> getFriendSetContainingUserId(long userId) const;
    void removeUserId(long userId);
    bool hasAnyFriend(long userId) const;
    const std::vector<FriendSet>& getSets() const { return m_sets; }

private:
    std::vector<FriendSet> m_sets;
};

class GameRoom : public IGameRoom {
public:
    GameRoom(int roomId, bool unused, long minBuyIn, long maxBuyIn, ServerConfig* config, signed char tutorialLevel,
             std::shared_ptr<BaseRoomStats> roomStats);
    ~GameRoom() override;

    // ---- IGameRoom ----
    long getId() const override { return m_id; }
    std::shared_ptr<ClientInfo> getClientOfId(long sid) const override;
    void chatFromClient(long /*sid*/, const std::string& /*text*/) override {}
    void onBuyInFromUser(long /*sid*/, long /*amount*/) override {}
    void setGSBroadCastPending(bool pending) override;

    // ---- what the game's room supplies ----
    virtual std::shared_ptr<Bot> createNewBot(long botId, long sid, long userId, std::string name, long money) = 0;
    virtual std::shared_ptr<UserGameChoices> createUserGameChoicesForBot(std::shared_ptr<ClientInfo> bot) = 0;
    virtual void createGameStateOnGameStart() = 0;
    // The room's step on every tick of the game-logic loop; true when it changed something.
    virtual bool periodicCheck() = 0;
    // Takes everything of the sid's off the board as it leaves a running game.
    virtual void doCleanUpAndRemoveHand(long sid) = 0;
    virtual bool isCompatibleWithJoiningRequest(std::shared_ptr<ClientInfo> client) = 0;
    virtual void substituteSID(long oldSid, long newSid) = 0;

    // ---- what the game's room may change (these are GameRoom's own answers) ----
    virtual bool shouldPlaceBotOnClientDisconnection(std::shared_ptr<ClientInfo> /*client*/) { return false; }
    virtual bool shouldAddBot() { return false; }
    virtual void startGame();
    virtual bool isGameOver() { return false; }
    virtual int getTournamentRoomRank(long /*sid*/) const { return 1; }
    virtual long getPrizeAmount(long /*sid*/) { return 0; }
    virtual bool isPaused() { return false; }
    virtual void onPauseRequestFromClient(long /*sid*/, bool /*pause*/) {}
    // A player's own actions at the board (the session id is the sender's, checked by the server);
    // a game without such an action leaves it unanswered.
    virtual void onDiceRollByClient(long /*sid*/, int /*diceIndex*/) {}
    virtual void onPieceMoveActionByClient(const PieceMoveAction& /*action*/) {}
    virtual void onActionOnBoardArtifactByClient(long /*sid*/, const ActionOnBoardArtifact& /*action*/) {}
    virtual void onPowerActivationByClient(const PowerActivateAction& /*action*/) {}
    virtual void onSkipPowerByClient(long /*sid*/) {}
    virtual bool isFull(bool countWaiting, bool countBots, bool unused);
    virtual bool isLocked() { return false; }
    virtual void setIsPrivate(bool value) { m_isPrivate = value; }
    virtual void addClient(std::shared_ptr<ClientInfo> client, std::shared_ptr<ClientInfo> friendClient);

    // ---- the room's own ----
    int getRoomType() const { return m_roomType; }
    ServerConfig* getServerConfig() const { return m_config; }
    EGameId getGameId() const { return m_gameId; }
    int getGameVariation() const { return m_gameVariation; }
    bool getGSBroadCastPending() const { return m_gsBroadcastPending; }
    bool getClListBroadcastPending() const { return m_clListBroadcastPending; }
    void setClListBroadcastPending(bool pending) { m_clListBroadcastPending = pending; }
    bool getRoomStatsBroadcastPending() const { return m_roomStatsBroadcastPending; }
    void setRoomStatsBroadcastPending(bool pending) { m_roomStatsBroadcastPending = pending; }
    long getMinBuyIn() const { return m_minBuyIn; }
    long getMaxBuyIn() const { return m_maxBuyIn; }

    // Seats still free for players or bots.
    virtual int seatsLeft();

    // The earliest time (milliseconds) at which the server's pass over the room (a bot joining, the
    // room's own step) may change anything by itself; events (joins, departures, the players'
    // messages, a request for the state to go out) wake the room besides. Never later than the pass
    // would act; earlier only costs a pass that does nothing. kNever when only an event can.
    // GameRoom's answer is nowMs: every tick.
    virtual int64_t nextPassTime(int64_t nowMs) { return nowMs; }
    static constexpr int64_t kNever = INT64_MAX;

    // The base check a game's room calls from isCompatibleWithJoiningRequest.
    bool isCompatibleWithJoiningRequestBase(const std::shared_ptr<ClientInfo>& client);

    // ---- not virtual ----
    std::shared_ptr<Bot> addBot(bool withClientRecord);
    std::shared_ptr<ClientInfo> addClientInfoFromBot(std::shared_ptr<Bot> bot);
    void checkAndAddBot();
    bool removeBot(long sid);
    long removeOneBotAndItsHand();
    void removeClientFromRoom(long sid);
    int getNumClients(bool countWaiting, bool countBots, bool countIdle) const;
    std::vector<long> getAllSIDs(bool withWaiting, bool withBots) const;
    void kickOutIdle();
    void changeClientStatusOnGameStart();
    bool getGSTPBroadCastPending() const { return m_gstpBroadcastPending; }
    void setGSTPBroadCastPending(bool pending) { m_gstpBroadcastPending = pending; }
    bool getGameOverNoticePending() const { return m_gameOverNoticePending; }
    void setGameOverNoticePending(bool pending) { m_gameOverNoticePending = pending; }
    // Whether any of the broadcasts above waits for the server's next pass.
    bool hasPendingBroadcasts() const {
        return m_gstpBroadcastPending || m_gsBroadcastPending || m_roomStatsBroadcastPending ||
               m_clListBroadcastPending || m_gameOverNoticePending;
    }
    std::shared_ptr<Bot> getBotWithId(long sid) const;
    std::shared_ptr<GameState> getCurrentGameState() const { return m_gameState; }
    std::shared_ptr<GameSetup> getGameSetup() const { return m_gameSetup; }
    std::vector<long> getBotIds() const;
    std::shared_ptr<UserGameChoices> getUserGameChoices(long sid) const;
    std::vector<std::shared_ptr<ClientInfo>> getClientsOfId(const std::vector<long>& sids) const;
    bool hasAnyFriendInRoom(long userId) const { return m_friendSets.hasAnyFriend(userId); }
    bool isOverFlowedWithUsers() const;
    int numberOfOverflowedUsers() const;
    void reassignClientInfoToPockets() {}

    const std::vector<std::shared_ptr<ClientInfo>>& getClients() const { return m_clients; }
    const std::vector<std::shared_ptr<Bot>>& getBots() const { return m_bots; }
    std::shared_ptr<BaseRoomStats> getRoomStats() const { return m_roomStats; }
    const RoomFriendSetManager& getFriendSets() const { return m_friendSets; }
    int64_t getCreationTime() const { return m_creationTime; }
    bool getIsPrivate() const { return m_isPrivate; }
    int64_t getPrivateRoomKey() const { return m_privateRoomKey; }
    void setPrivateRoomKey(int64_t key) { m_privateRoomKey = key; }
    bool isHackerRoom() const { return m_hackerRoom; }
    void setHackerRoom(bool value) { m_hackerRoom = value; }
    signed char getTutorialLevel() const { return m_tutorialLevel; }

protected:
    // Something happened to the room: its manager looks at it in the next pass.
    void wake();

    // A player's own action shows the player is there; a step the room plays for a human counts
    // toward making that player idle.
    void resetTimeOutCount(long sid);
    void countTimeOut(const std::shared_ptr<ClientInfo>& record);
    // Closes a finished game: the state takes its final value, the statistics go out and the players
    // hear the ranking.
    void closeFinishedGame(int finalState);

    int64_t m_id;
    EGameId m_gameId = EGameId::NONE;
    int m_gameVariation = 0;
    int m_roomType = 0;
    bool m_isPrivate = false;
    int64_t m_privateRoomKey = -1;
    std::shared_ptr<GameSetup> m_gameSetup;
    std::shared_ptr<GameState> m_gameState;
    long double m_stepDelayMillis = 0;
    bool m_gstpBroadcastPending = false;
    bool m_gsBroadcastPending = false;
    bool m_roomStatsBroadcastPending = false;
    bool m_clListBroadcastPending = false;
    bool m_gameOverNoticePending = false;
    std::vector<std::shared_ptr<ClientInfo>> m_clients;
    int64_t m_creationTime = -1;
    std::vector<std::shared_ptr<Bot>> m_bots;
    int64_t m_lastActionTime = 0;
    std::shared_ptr<BaseRoomStats> m_roomStats;
    RoomFriendSetManager m_friendSets;
    std::map<int64_t, std::shared_ptr<UserGameChoices>> m_joinChoices;
    bool m_hackerRoom = false;
    int64_t m_minBuyIn;
    int64_t m_maxBuyIn;
    ServerConfig* m_config;
    signed char m_tutorialLevel;

private:
    friend class BaseRoomManager;
    // The manager that holds the room, told when something happened to it (none for a room on its
    // own), and its bookkeeping of when it next looks at the room.
    BaseRoomManager* m_manager = nullptr;
    int64_t m_passDueMs = kNever;
    // Where the room waits on its manager's wheel of due times: the slot (-1: nowhere) and its
    // index there.
    int m_wheelSlot = -1;
    size_t m_wheelIndex = 0;
    bool m_woken = false;

    void eraseClientRecord(long sid);
};
