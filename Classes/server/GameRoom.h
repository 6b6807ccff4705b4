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
    const std::vector<FriendSet>& getSets() const { return sets; }

private:
    std::vector<FriendSet> sets;
};

class GameRoom : public IGameRoom {
public:
    GameRoom(int roomId, bool unused, long minBuyIn, long maxBuyIn, ServerConfig* config, signed char tutorialLevel,
             std::shared_ptr<BaseRoomStats> roomStats);
    ~GameRoom() override;

    // ---- IGameRoom ----
    std::shared_ptr<ClientInfo> getClientOfId(long sid) const override;
    long getId() const override { return id; }
    int getRoomType() const override { return roomType; }
    ServerConfig* getServerConfig() const override { return config; }
    EGameId getGameId() const override { return gameId; }
    int getGameVariation() const override { return gameVariation; }
    void chatFromClient(long /*sid*/, const std::string& /*text*/) override {}
    bool getGSBroadCastPending() override { return gsBroadcastPending; }
    void setGSBroadCastPending(bool pending) override { gsBroadcastPending = pending; }
    bool getClListBroadcastPending() override { return clListBroadcastPending; }
    void setClListBroadcastPending(bool pending) override { clListBroadcastPending = pending; }
    bool getRoomStatsBroadcastPending() override { return roomStatsBroadcastPending; }
    void setRoomStatsBroadcastPending(bool pending) override { roomStatsBroadcastPending = pending; }
    void onBuyInFromUser(long /*sid*/, long /*amount*/) override {}
    long getMinBuyIn() const override { return minBuyIn; }
    long getMaxBuyIn() const override { return maxBuyIn; }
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
    void setIsPrivate(bool value) override { isPrivate = value; }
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
    bool getGSTPBroadCastPending() const { return gstpBroadcastPending; }
    void setGSTPBroadCastPending(bool pending) { gstpBroadcastPending = pending; }
    bool getGameOverNoticePending() const { return gameOverNoticePending; }
    void setGameOverNoticePending(bool pending) { gameOverNoticePending = pending; }
    std::shared_ptr<Bot> getBotWithId(long sid) const;
    std::shared_ptr<GameState> getCurrentGameState() const { return gameState; }
    std::shared_ptr<GameSetup> getGameSetup() const { return gameSetup; }
    std::vector<long> getBotIds() const;
    std::shared_ptr<UserGameChoices> getUserGameChoices(long sid) const;
    std::vector<std::shared_ptr<ClientInfo>> getClientsOfId(const std::vector<long>& sids) const;
    bool hasAnyFriendInRoom(long userId) const { return friendSets.hasAnyFriend(userId); }
    bool isOverFlowedWithUsers() const;
    int numberOfOverflowedUsers() const;
    void reassignClientInfoToPockets() {}

    const std::vector<std::shared_ptr<ClientInfo>>& getClients() const { return clients; }
    const std::vector<std::shared_ptr<Bot>>& getBots() const { return bots; }
    std::shared_ptr<BaseRoomStats> getRoomStats() const { return roomStats; }
    const RoomFriendSetManager& getFriendSets() const { return friendSets; }
    int64_t getCreationTime() const { return creationTime; }
    bool getIsPrivate() const { return isPrivate; }
    int64_t getPrivateRoomKey() const { return privateRoomKey; }
    void setPrivateRoomKey(int64_t key) { privateRoomKey = key; }
    bool isHackerRoom() const { return hackerRoom; }
    void setHackerRoom(bool value) { hackerRoom = value; }
    signed char getTutorialLevel() const { return tutorialLevel; }

protected:
    int64_t id;
    EGameId gameId = EGameId::NONE;
    int gameVariation = 0;
    int roomType = 0;
    bool isPrivate = false;
    int64_t privateRoomKey = -1;
    std::shared_ptr<GameSetup> gameSetup;
    std::shared_ptr<GameState> gameState;
    long double stepDelayMillis = 0;
    bool gstpBroadcastPending = false;
    bool gsBroadcastPending = false;
    bool roomStatsBroadcastPending = false;
    bool clListBroadcastPending = false;
    bool gameOverNoticePending = false;
    std::vector<std::shared_ptr<ClientInfo>> clients;
    int64_t creationTime = -1;
    std::vector<std::shared_ptr<Bot>> bots;
    int64_t lastActionTime = 0;
    std::shared_ptr<BaseRoomStats> roomStats;
    RoomFriendSetManager friendSets;
    std::map<int64_t, std::shared_ptr<UserGameChoices>> joinChoices;
    bool hackerRoom = false;
    int64_t minBuyIn;
    int64_t maxBuyIn;
    ServerConfig* config;
    signed char tutorialLevel;

private:
    void eraseClientRecord(long sid);
};
