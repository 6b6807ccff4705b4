#pragma once
// The client side of one visit to the game table: one connection per player on this device, the
// senders of the table's messages, the dispatch of every server message and connection event to the
// board, the HUD and the popups, and the queue of game states that the board presents one after
// the other, each in three phases on idle frames.
//
// Threads: messages arrive on the connections' threads; everything that touches a screen, the
// client list or the chat runs on the engine thread (posted there with a weak reference to the
// session, so work that runs after the session was released does nothing). Locks, always in this
// order: a connection's response lock, the session's response mutex, its queue mutex.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Classes/table/ServerResponseHandlerWithSender.h"
#include "app_core/net/ClientInfo.h"

namespace eng {
class Scheduler;
}
namespace flatbuffers {
class FlatBufferBuilder;
}
class BaseRoomStats;
class ClientConnectionPrefrences;
class ClientInfoConnectionInfo;
class GameSetup;
class GameState;
class IBaseHUDLayer;
class ICardLayer;
class ICommonHUDLayer;
class IConnectionStatusLayer;
class UserGameChoices;

class GameManager : public ServerResponseHandlerWithSender, public std::enable_shared_from_this<GameManager> {
public:
    // Scenes the session sends the player to.
    static constexpr int kMainMenuScene = 4;

    void OnServerResponse(rfbClientToServerMsg header, char* payload, void* sender) override;
    // Engine thread. Creates the local connections and schedules the per-frame update.
    virtual void init(std::shared_ptr<ClientConnectionPrefrences> prefs, std::shared_ptr<UserGameChoices> choices,
                      ICardLayer* cardLayer, IConnectionStatusLayer* connectionStatusLayer,
                      ICommonHUDLayer* commonHUDLayer, IBaseHUDLayer* hudLayer);
    ~GameManager() override;
    // Readers of received payloads (header.length bytes); empty when the payload does not read.
    virtual std::shared_ptr<GameState> deserializeGameState(rfbClientToServerMsg header, const char* payload) = 0;
    virtual std::shared_ptr<GameSetup> deserializeGameSetup(rfbClientToServerMsg header, const char* payload) = 0;
    virtual std::shared_ptr<BaseRoomStats> deserializeRoomStats(rfbClientToServerMsg header, const char* payload) = 0;

    // ---- lifetime (engine thread)
    void triggerConnectionAsync();
    // No further dispatch: returns once no connection is inside a call into the session.
    void unregisterAllEvents();
    void closeConnectionUserTriggerred();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();

    // ---- queries (engine thread)
    std::vector<std::shared_ptr<ClientInfo>> getMyClientInfos();
    std::shared_ptr<ClientInfoConnectionInfo> getClientInfoConnInfoForSID(long sid);
    const std::vector<std::shared_ptr<ClientInfoConnectionInfo>>& getConnections() const { return m_connections; }
    const RFBClientListClass& getClientList() const { return m_clientList; }
    const RFBClientListClass& getEarlierClients() const { return m_earlierClients; }
    std::shared_ptr<UserGameChoices> getGameChoices() const { return m_gameChoices; }
    std::shared_ptr<ClientConnectionPrefrences> getConnectionPrefs() const { return m_connectionPrefs; }
    bool areEventsUnregistered() const { return m_eventsUnregistered.load(); }

    // ---- senders (engine thread; each sends on the first local connection once the server has
    // confirmed its player, and does nothing before)
    void sendChatMsg(const std::string& text, long receiver);
    void sendChatEmojiMsg(long emojiId);
    void sendGameLikeMsg(const std::vector<long>& sids);
    void sendPauseRequest(bool pause);
    // The gift's catalogue id, to one sid or to every player (-1).
    void sendInGameGift(long giftId, long receiver);
    void sendFriendRequestNotification(long userId);
    void sendFriendRequestAcceptNotification(long userId);
    void sendReportAbuseMsg(long, long) {}
    void sendUsersRoomStatsRequest(long) {}
    void downloadFBPicsForClientList();

    // ---- the state queue
    // Any thread. Keeps the state only when it is newer than the last one kept (or forces a frame).
    void pushGameStateToQueue(std::shared_ptr<GameState> state);
    // Engine thread, every frame: the next presentation phase when the board is idle.
    void update(float dt);
    size_t getQueuedStateCount();
    int getPresentationPhase();
    // The newest state kept, or empty.
    std::shared_ptr<GameState> getLastQueuedState();
    // States not kept because they were not newer than the last one kept (the server's echoes of
    // predicted changes among them).
    int64_t getDroppedStateCount();

protected:
    GameManager() = default;

    // Whether a state can be presented and predicted with this setup; a state of another game or
    // seating than the setup's is held back.
    virtual bool stateMatchesSetup(const GameState& state, const GameSetup& setup) const;
    // The last queued state and the setup, when both are present.
    bool getLastQueuedStateAndSetup(std::shared_ptr<GameState>& state, std::shared_ptr<GameSetup>& setup);
    // The local connection of a sid once the server has confirmed its player, else empty.
    std::shared_ptr<ClientInfoConnectionInfo> getConfirmedConnectionForSID(long sid);
    // Sends a finished buffer (or the header alone) on a connection; every sender ends here.
    virtual void sendOn(ClientInfoConnectionInfo& connection, uint16_t type, flatbuffers::FlatBufferBuilder* builder);
    // Stops every connection from calling in; the concrete session's destructor calls it first.
    void detachFromConnections();

private:
    // Under the queue mutex. Keeps the state when it is newer than the last one kept (or forces a
    // frame), or, with `olderToo`, when it is older.
    void queueState(std::shared_ptr<GameState> state, bool olderToo);
    std::shared_ptr<ClientInfoConnectionInfo> getConfirmedFirstConnection();
    void handleOnEngineThread(uint16_t type, const std::vector<char>& payload);
    void onChat(const char* payload);
    void onChatEmoji(const char* payload);
    void onGift(const char* payload);
    void onLike(const char* payload);
    void onFriendRequest(const char* payload);
    void onFriendRequestAccepted(const char* payload);
    void onRoomRanking(const char* payload);
    long userIdOfSid(long sid) const;
    // Layers are reached only while the session is registered: after that the scene is going.
    ICardLayer* board() const;
    IConnectionStatusLayer* playerList() const;
    ICommonHUDLayer* commonHUD() const;
    IBaseHUDLayer* gameHUD() const;

    std::atomic<bool> m_eventsUnregistered{false};
    std::mutex m_responseMutex;
    std::mutex m_queueMutex;
    std::vector<std::shared_ptr<ClientInfoConnectionInfo>> m_connections;
    std::shared_ptr<ClientConnectionPrefrences> m_connectionPrefs;
    std::shared_ptr<UserGameChoices> m_gameChoices;

    // Under the queue mutex.
    std::deque<std::shared_ptr<GameState>> m_stateQueue;
    std::shared_ptr<GameSetup> m_gameSetup;
    std::shared_ptr<BaseRoomStats> m_roomStats;
    bool m_newStateQueued = false;
    bool m_newSetupReceived = false;
    bool m_roomStatsPending = false;
    int m_roomStatsCountdown = 0;
    int m_presentationPhase = -1;
    bool m_fastForward = false;
    int64_t m_droppedStates = 0;
    // A local connection was lost since the last state the server sent.
    bool m_connectionLostSinceState = false;

    // Engine thread only.
    RFBClientListClass m_clientList;
    RFBClientListClass m_earlierClients;
    ICardLayer* m_cardLayer = nullptr;
    IConnectionStatusLayer* m_connectionStatusLayer = nullptr;
    ICommonHUDLayer* m_commonHUDLayer = nullptr;
    IBaseHUDLayer* m_hudLayer = nullptr;
    eng::Scheduler* m_scheduler = nullptr;
};
