#pragma once

#include <memory>
#include <string>

#include "app_core/foundation/EGameId.h"

class Bot;
class ClientInfo;
class ServerConfig;
class UserGameChoices;

// A room as the server core, the room manager and the message validators see it. Holds no data; the
// game layer's rooms implement it. Everything runs on the game-logic thread under the server lock.
class IGameRoom {
public:
    virtual std::shared_ptr<ClientInfo> getClientOfId(long sid) const = 0;
    virtual long getId() const = 0;
    virtual int getRoomType() const = 0;
    virtual ServerConfig* getServerConfig() const = 0;
    virtual EGameId getGameId() const = 0;
    virtual int getGameVariation() const = 0;
    virtual void chatFromClient(long sid, const std::string& text) = 0;
    virtual bool getGSBroadCastPending() = 0;
    virtual void setGSBroadCastPending(bool pending) = 0;
    virtual bool getClListBroadcastPending() = 0;
    virtual void setClListBroadcastPending(bool pending) = 0;
    virtual bool getRoomStatsBroadcastPending() = 0;
    virtual void setRoomStatsBroadcastPending(bool pending) = 0;
    virtual void onBuyInFromUser(long sid, long amount) = 0;
    virtual long getMinBuyIn() const = 0;
    virtual long getMaxBuyIn() const = 0;
    virtual void checkAndEnableBotCheat() = 0;
    virtual bool shouldPlaceBotOnClientDisconnection(std::shared_ptr<ClientInfo> client) = 0;
    virtual bool shouldAddBot() = 0;
    virtual std::shared_ptr<Bot> createNewBot(long botId, long sid, long userId, std::string name, long money) = 0;
    virtual std::shared_ptr<UserGameChoices> createUserGameChoicesForBot(std::shared_ptr<ClientInfo> bot) = 0;
    virtual void startGame() = 0;
    virtual void initializeDeck() = 0;
    virtual void createGameStateOnGameStart() = 0;
    virtual bool periodicCheck() = 0;
    virtual void setPositionIndexes() = 0;
    virtual bool isTournamentMode() = 0;
    virtual bool isGameOver() = 0;
    virtual int getTournamentRoomRank(long sid) const = 0;
    virtual void setRoomRankingsAtRoundEnd() = 0;
    virtual long getPrizeAmount(long sid) = 0;
    virtual int getRewardPoints(int rank) const = 0;
    virtual bool canDeclareGameOver() = 0;
    virtual void checkAndSetGameOver() = 0;
    virtual bool isPaused() = 0;
    virtual void onPauseRequestFromClient(long sid, bool pause) = 0;
    virtual void doCleanUpAndRemoveHand(long sid) = 0;
    virtual bool isFull(bool countWaiting, bool countBots, bool unused) = 0;
    virtual bool isLocked() = 0;
    virtual void beforeDestroy() = 0;
    virtual bool isCompatibleWithJoiningRequest(std::shared_ptr<ClientInfo> client) = 0;
    virtual void setIsPrivate(bool isPrivate) = 0;
    virtual void assignRoomRanksToPlayers() = 0;
    virtual void setRoomRankingsAtGameEnd() = 0;
    virtual void substituteSID(long oldSid, long newSid) = 0;
    virtual void addClient(std::shared_ptr<ClientInfo> client, std::shared_ptr<ClientInfo> friendClient) = 0;
    virtual ~IGameRoom() = default;
};

// What the server core asks of the game layer's room manager: the room a client's room id names.
class IRoomManager {
public:
    // The room with that id, or null.
    virtual IGameRoom* getRoomWithId(long roomId) = 0;
    virtual ~IRoomManager() = default;
};
