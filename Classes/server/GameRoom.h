#pragma once
// The server side of one game table: its player records (humans and bots), its bots, setup,
// state, statistics record, and the flags that tell the server layer what to broadcast. The
// game's own room (LudoGameRoom) supplies the game. Everything runs on the game-logic thread under
// the server lock; the room has no lock of its own.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "app_core/server/IGameRoom.h"

class BaseRoomStats;
class GameSetup;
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
    std::shared_ptr<ClientInfo> getClientOfId(long sid) const override;
    long getId() const override { return m_id; }
    int getRoomType() const override { return m_roomType; }
    ServerConfig* getServerConfig() const override { return m_config; }
    EGameId getGameId() const override { return m_gameId; }
    int getGameVariation() const override { return m_gameVariation; }
    void chatFromClient(long /*sid*/, const std::string& /*text*/) override {}
    bool getGSBroadCastPending() override { return m_gsBroadcastPending; }
    void setGSBroadCastPending(bool pending) override { m_gsBroadcastPending = pending; }
    bool getClListBroadcastPending() override { return m_clListBroadcastPending; }
    void setClListBroadcastPending(bool pending) override { m_clListBroadcastPending = pending; }
    bool getRoomStatsBroadcastPending() override { return m_roomStatsBroadcastPending; }
    void setRoomStatsBroadcastPending(bool pending) override { m_roomStatsBroadcastPending = pending; }
    void onBuyInFromUser(long /*sid*/, long /*amount*/) override {}
    long getMinBuyIn() const override { return m_minBuyIn; }
    long getMaxBuyIn() const override { return m_maxBuyIn; }
    void checkAndEnableBotCheat() override {}
    bool shouldPlaceBotOnClientDisconnection(std::shared_ptr<ClientInfo> /*client*/) override { return false; }
    bool shouldAddBot() override { return false; }
    void startGame() override;
    void initializeDeck() override {}
    void setPositionIndexes() override {}
    bool isTournamentMode() override { return false; }
    bool isGameOver() override { return false; }
    int getTournamentRoomRank(long /*sid*/) const override { return 1; }
    void setRoomRankingsAtRoundEnd() override {}
    long getPrizeAmount(long /*sid*/) override { return 0; }
    int getRewardPoints(int /*rank*/) const override { return 0; }
    bool canDeclareGameOver() override { return false; }
    void checkAndSetGameOver() override {}
    bool isPaused() override { return false; }
    void onPauseRequestFromClient(long /*sid*/, bool /*pause*/) override {}
    bool isFull(bool countWaiting, bool countBots, bool unused) override;
    bool isLocked() override { return false; }
    void beforeDestroy() override {}
    void setIsPrivate(bool value) override { m_isPrivate = value; }
    void assignRoomRanksToPlayers() override {}
    void setRoomRankingsAtGameEnd() override {}
    void addClient(std::shared_ptr<ClientInfo> client, std::shared_ptr<ClientInfo> friendClient) override;

    // Seats still free for players or bots.
    virtual int seatsLeft();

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
    void eraseClientRecord(long sid);
};
