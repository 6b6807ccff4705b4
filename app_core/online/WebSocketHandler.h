#pragma once
// The app's one client of the relay server. It opens the relay connection once the user has a server
// user id and a relay token, introduces and authenticates itself on every new connection, replaces
// the connection when it is gone or when the device has moved, and keeps what the relay tells: live
// statuses, other users' public profiles, nearby players and private rooms with their invitations.
// Every operation, and every message it handles, runs on the engine thread; the signals it fires are
// posted to a later pass of the engine loop, except the nearby list's data change, which fires at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_core/foundation/EGameId.h"
#include "app_core/online/MsgWebSocket.h"
#include "app_core/online/RelayMessages.h"
#include "app_core/online/RestAPIDataState.h"

namespace RelayServer {

// What became of a message handed to the relay.
enum class ESendResult {
    // Queued on the connection; it goes out once the connection is open.
    QUEUED = 0,
    // There is no connection: nothing was sent.
    NO_CONNECTION = 1,
    // The connection is closed or closing: nothing was sent, and it will not be until checkConnection
    // replaces the connection.
    CONNECTION_CLOSED = 2,
    // Nothing to send: the operation's precondition does not hold (such as inviting without an own room).
    NOT_APPLICABLE = 3,
};

class WebSocketHandler {
public:
    static WebSocketHandler* getInstance();

    void initConnection();
    void checkConnection();
    void closeConnection();
    void pausePingSending();
    void resumePingSending();

    ESendResult sendLiveStatus(bool inGame);
    ESendResult setUsersToTrack(std::vector<int64_t> ids);
    ESendResult requestUserInfo(long userId);
    ESendResult refreshNearbyUsers();
    ESendResult createNewRoom(EGameId gameId, int buyInCurrencyType, long minBuyIn, long maxBuyIn, long maxPlayers,
                              std::vector<int64_t> ids);
    ESendResult sendRoomInvite(std::vector<int64_t> ids);
    ESendResult sendRoomInviteResponse(long roomId, bool didAccept);
    ESendResult sendPlayTrigger(long roomId);
    ESendResult deleteRoomOwnedByMe();

    // Found: a copy of the own room when its id matches, else of the first invited room with that id.
    bool getRoomInfoByRoomID(long roomId, RoomInfo& room) const;
    // The cached profile (valid until the cache next changes), or null.
    const UserInfo* getUserInfoByUserID(long userId) const;
    bool isUserIDInvitedToMyRoom(long userId) const;
    bool isUserLive(long userId) const;
    bool isUserLiveInGame(long userId) const;

    // The socket's message callback.
    void onMessageReceived(const std::string& messageId, const std::shared_ptr<IMessage>& message);

    int64_t myUserId = -1;
    int32_t myAppVersion = 0;
    std::string myAppId;
    std::vector<int64_t> usersToTrack;
    std::vector<RoomInfo> invitedRooms;
    std::optional<RoomInfo> myRoom;
    std::vector<UserLiveStatus> liveStatuses;
    std::vector<UserInfo> userInfoCache;
    std::vector<int64_t> nearbyUserIds;
    std::shared_ptr<MsgWebSocket> relaySocket;
    double lastSentLatitude = -200;
    double lastSentLongitude = -200;
    RestAPIDataState_ nearbyUsersDataState{ERestDataCache::NEARBY_USERS, 0, 1000};

    // The silence limit given to every new connection.
    int32_t relayTimeoutSecs = 30;

    // Drops the connection and forgets everything; for tests.
    void resetForTests();

private:
    WebSocketHandler() = default;
    ESendResult send(std::unique_ptr<IMessage> message);
    void dropSocket();
    void cacheUsers(const std::vector<UserInfo>& users);
    void mergeRooms(const RoomInfoMsg& message);
    void checkAndTriggerJoinAndPlay();
};

}  // namespace RelayServer
