#pragma once
// Private rooms on the relay server, from the host's request to the start of the game: asking the
// relay for a room (with at most one invitee), opening the waiting room once the relay answers,
// accepting an invitation, and the join step that every member runs on the relay's play trigger,
// which hands the same join request (the room key as its room id) to the game table.
//
// PrivateWaitingRoom is what a waiting-room screen shows: one room as the relay last described it,
// followed until the game starts, the host deletes it, or the screen leaves.
//
// The screens these flows open or hand over to (the waiting room, the game table, toasts) are reached
// through IPrivateRoomScenes, which the app's scene manager provides. Everything runs on the engine
// thread: the relay client posts its room signals there.
#include <boost/signals2/connection.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app_core/foundation/EGameId.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/online/RelayMessages.h"
#include "app_core/online/WebSocketHandler.h"
#include "engine/base/Ref.h"

class ClientConnectionPrefrences;
class Popup;

// The screens around private rooms.
class IPrivateRoomScenes {
public:
    virtual ~IPrivateRoomScenes() = default;
    // A toast (style 0) on the current scene.
    virtual void showToast(const std::string& text, float seconds) = 0;
    // Opens the waiting room on the room, in place of one already open.
    virtual void openWaitingRoom(const RelayServer::RoomInfo& room) = 0;
    // Keeps both for the next game table and changes to it (scene 5).
    virtual void startGameTable(std::shared_ptr<ClientConnectionPrefrences> preferences,
                                std::shared_ptr<UserGameChoices> choices) = 0;
};

class PrivateRoomCreationManager {
public:
    static constexpr EGameId kGameId = EGameId::LUDO;
    static constexpr int kBuyInCurrencyType = 0;  // coins
    static constexpr long kMaxPlayers = 4;
    // A room holds the owner and at most this many accepted players.
    static constexpr int kMaxAcceptedPlayers = 3;
    // How long the busy popup waits for the relay's answer.
    static constexpr float kAnswerWaitSecs = 10.f;
    static constexpr const char* kCreatingText = "Creating private room..";
    static constexpr const char* kNetworkErrorText = "Network Error!";
    static constexpr const char* kRoomFullText = "Room Full!";
    static constexpr const char* kNotEnoughCoinsTitle = "Not enough coins";
    static constexpr float kToastSecs = 2.f;
    // The fee of a new room when the configured one cannot be used.
    static constexpr int64_t kDefaultFee = 1000;

    enum class ERequestResult : int32_t {
        // Asked; the waiting room opens when the relay answers with a room of ours.
        REQUESTED = 0,
        // The coins are below the fee: the "Not enough coins" popup is shown.
        NOT_ENOUGH_COINS = 1,
        // No open relay connection: the "Network Error!" toast is shown.
        NO_CONNECTION = 2,
    };
    enum class EAcceptResult : int32_t {
        // The acceptance is on its way and the waiting room is open.
        ACCEPTED = 0,
        // No such room: nothing happens.
        NOT_FOUND = 1,
        // 3 players have accepted already: the "Room Full!" toast is shown.
        ROOM_FULL = 2,
        // The coins are below the room's fee: the caller offers the store.
        NOT_ENOUGH_COINS = 3,
        // No relay connection took the acceptance: the "Network Error!" toast is shown.
        NO_CONNECTION = 4,
        // The room's fee is below zero: refused, nothing is sent.
        BAD_FEE = 5,
    };
    enum class EJoinResult : int32_t {
        JOINED = 0,
        // An accepted count outside 1 to 3: no game.
        COUNT_OUT_OF_RANGE = 1,
        // The relay's room key is not a positive decimal number: no game (it would read as room 0,
        // which seats unrelated groups together).
        BAD_ROOM_KEY = 2,
        // The room's fee is below zero: no game (the fee step would pay it to the player).
        BAD_FEE = 3,
    };

    static PrivateRoomCreationManager* getInstance();
    // The app's scene manager installs itself at launch; null removes it.
    static void setScenes(IPrivateRoomScenes* scenes);
    static IPrivateRoomScenes* getScenes();

    // Asks the relay for a new room owned by the local user, inviting the user when the id is 1 or
    // more; the requester (may be null) is closed once the room exists.
    ERequestResult inviteAndCreateRoom(long inviteeUserId, Popup* requester);
    // Connects the room answer (after every room message), replacing an earlier connection.
    void initSignalConnections();
    // Accepts the invitation into another player's room.
    EAcceptResult acceptInvitation(long roomId);

    // The join request of a private room: the same for every member of the room.
    static std::shared_ptr<LudoUserGameChoices> makeJoinRequest(const RelayServer::RoomInfo& room, int acceptedCount);
    // The room id a key stands for: a positive decimal number, else nothing.
    static std::optional<int64_t> roomKeyToRoomId(const std::string& key);
    static bool isAcceptedCountValid(int acceptedCount) {
        return acceptedCount >= 1 && acceptedCount <= kMaxAcceptedPlayers;
    }
    // Hands the room's join request and the online connection preferences to the game table and
    // records the room's fee as brought to it.
    static EJoinResult joinRoom(const RelayServer::RoomInfo& room, int acceptedCount);

    // Whether a room request waits for the relay's answer.
    bool isWaitingForRoom() const { return m_roomAnswer.connected(); }
    Popup* getRequester() const { return m_requester.get(); }

    void resetForTests();

private:
    PrivateRoomCreationManager() = default;
    void onRoomInfo();

    boost::signals2::scoped_connection m_roomAnswer;
    eng::RefPtr<Popup> m_requester;
};

// One room as a waiting room follows it.
class PrivateWaitingRoom {
public:
    enum class EState : int32_t {
        // Waiting for members and the start.
        OPEN = 0,
        // The play trigger came and the game table was asked for.
        JOINED = 1,
        // A play trigger with an accepted count outside 1 to 3, a room key that is no number or a fee
        // below zero: no game, and no more updates.
        JOIN_REFUSED = 2,
        // The relay no longer lists the room (the host deleted it): "Game Cancelled".
        CANCELLED = 3,
    };

    // Follows the room from now on.
    explicit PrivateWaitingRoom(const RelayServer::RoomInfo& room);
    // Leaves, if not yet done.
    ~PrivateWaitingRoom();
    PrivateWaitingRoom(const PrivateWaitingRoom&) = delete;
    PrivateWaitingRoom& operator=(const PrivateWaitingRoom&) = delete;

    const RelayServer::RoomInfo& getRoom() const { return m_room; }
    EState getState() const { return m_state; }
    bool isHost() const;
    // The owner and the players who accepted.
    int getMemberCount() const { return 1 + static_cast<int>(m_room.inviteAcceptedUserIDs.size()); }
    // The host may start once one player has accepted, while the room is open.
    bool canStart() const { return isHost() && m_state == EState::OPEN && getMemberCount() >= 2; }
    // The host's play button.
    RelayServer::ESendResult start();
    // The join step, on the relay's play trigger.
    PrivateRoomCreationManager::EJoinResult joinRoom(int acceptedCount);
    // The waiting room leaves the screen: the relay is asked to delete the player's own room (the
    // message names no room, so an invitee's leaving deletes nothing of the host's). Once.
    void leave();

    // Told after each room update that still lists the room, and once when it is cancelled.
    std::function<void()> onRoomChanged;
    std::function<void()> onCancelled;
    // Told once when a play trigger could not start the game.
    std::function<void()> onJoinRefused;

private:
    void onRoomInfo();
    void onPlayTriggered(long roomId, int acceptedCount);

    RelayServer::RoomInfo m_room;
    EState m_state = EState::OPEN;
    bool m_left = false;
    boost::signals2::scoped_connection m_roomUpdates;
    boost::signals2::scoped_connection m_playTrigger;
};
