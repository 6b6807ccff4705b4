#pragma once
// What the game session needs of the screens of a game table: the board, the player list, the
// common HUD and the game HUD. The screens implement these; the session holds them by plain pointer
// (the scene owns them) and calls them only on the engine thread, except where a comment says so.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BaseRoomStats;
class ClientInfo;
class GameManager;
class GameSetup;
class GameState;
class InGameGift;
class RFBClientListClass;

// The board of the table.
class ICardLayer {
public:
    virtual ~ICardLayer() = default;

    // One presentation phase (0, 1 or 2) of newState, with the state presented before it (empty for
    // the first state of a visit). The board must not call back into the session's queue or its
    // senders from here.
    virtual void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                           std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                           std::shared_ptr<GameSetup> setup, BaseRoomStats* roomStats, int phase,
                                           bool fastForward) = 0;
    // True while the board is idle: the next phase may start.
    virtual bool prevGameStateProcessedCompletely() = 0;
    virtual void onChatMessageFromServer(const std::string& text, long sid) = 0;
    virtual void onChatEmojiFromServer(long emojiId, long sid) = 0;
    // May be called from any thread; the board posts its own work.
    virtual void onInGameGiftFromServer(std::shared_ptr<InGameGift> gift, long fromSid, long toSid) = 0;
    // The session of the table, set once by the scene after the session's init.
    virtual void setGameManager(std::weak_ptr<GameManager> gameManager) = 0;
};

// The player list and its join and leave notices.
class IConnectionStatusLayer {
public:
    virtual ~IConnectionStatusLayer() = default;
    // May be called from any thread; the list is copied.
    virtual void ClientListFromServer(RFBClientListClass& clients) = 0;
    virtual void serverSocketTimeout() = 0;
};

// The HUD base: what the session tells every HUD about presented states, rankings and statistics.
class IBaseHUDLayer {
public:
    virtual ~IBaseHUDLayer() = default;
    // Called while the session holds its queue lock: no calls back into the queue or the senders.
    virtual void updateUIOnGameStateUpdate(const std::vector<std::shared_ptr<ClientInfo>>& myClientInfos,
                                           std::shared_ptr<GameState> newState, std::shared_ptr<GameState> prevState,
                                           std::shared_ptr<GameSetup> setup) = 0;
    virtual void onRoomRankingMsgFromServer(int rank, int64_t prize, int points) = 0;
    // Called while the session holds its queue lock, like updateUIOnGameStateUpdate.
    virtual void onRoomStatsFromServer(std::shared_ptr<BaseRoomStats> stats, std::shared_ptr<GameState> newState,
                                       std::shared_ptr<GameState> prevState) = 0;
    virtual void setupGameLikeButton() = 0;
};

// The HUD every table carries: the reconnecting sign and the friend notices.
class ICommonHUDLayer {
public:
    virtual ~ICommonHUDLayer() = default;
    virtual void showReconnectingSign() = 0;
    virtual void hideReconnectingSign() = 0;
    // Both may be called from any thread.
    virtual void onFriendRequestNotification(std::shared_ptr<ClientInfo> sender) = 0;
    virtual void onFriendRequestAcceptNotification() = 0;
};
