/*
 * Outgoing calls build one message each and pass it to send, which turns the socket's answer into
 * an ESendResult. Incoming messages reach onMessageReceived, which picks a handler by message id
 * and updates the caches that the lookups read. Nothing can be sent until initConnection has run
 * with a user id and a token; checkConnection is the call to repeat to keep the connection up.
 * Signals posted to the engine thread carry ids, a count or nothing, so receivers read the details
 * back from this object.
 */
#include "app_core/online/WebSocketHandler.h"

#include <algorithm>
#include <cmath>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/ServerRestAPI.h"
#include "engine/base/Director.h"

namespace RelayServer {

namespace {

// Moving farther than this (degrees, in either coordinate) calls for a fresh introduction.
const double kLocationThreshold = static_cast<double>(0.01f);

}  // namespace

WebSocketHandler* WebSocketHandler::getInstance() {
    static WebSocketHandler* instance = new WebSocketHandler();
    return instance;
}

void WebSocketHandler::resetForTests() {
    // Closing first detaches the callback and marks the socket closed; the assignment alone would
    // only release this object's share of it.
    closeConnection();
    *this = WebSocketHandler();
}

void WebSocketHandler::initConnection() {
    // Stored even when the next check returns early, because mergeRooms compares room owners with
    // it.
    myUserId = UserDetailManager::currentUserId();
    const std::string token = ServerRestAPI::getInstance()->jwtForWebsocketServer;
    // Leaving here keeps an existing socket untouched, since the drop comes after this check.
    if (myUserId <= 0 || token.empty()) return;
    AppConfig* config = AppConfig::Ins();
    // A connection is never reopened: asked again, the old one is given up for a new one.
    dropSocket();
    // The timeout is read here, so a changed relayTimeoutSecs takes effect with the next
    // connection.
    relaySocket = std::make_shared<MsgWebSocket>(config ? config->lfs_url : "", relayTimeoutSecs);
    relaySocket->initConnection(relaySocket);

    GameUserPreferences* prefs = GameUserPreferences::getInstance();
    UserDetailManager* user = UserDetailManager::inst();
    const std::string name = user ? user->getName() : std::string();
    const std::string facebookId =
            prefs ? prefs->getStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "") : std::string();
    const int pictureId = prefs ? prefs->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1) : -1;
    myAppVersion = Utils::appVersionToInt(AppConfig::getRunningAppVersionText());
    myAppId = config ? config->packagename : std::string();
    GPSLocationManager* location = GPSLocationManager::getInstance();
    const bool hasLocation = location->hasGeoLocation();
    // The position being sent becomes the baseline that checkConnection measures movement against.
    lastSentLatitude = location->getLatitude();
    lastSentLongitude = location->getLongitude();

    // The introduction is queued ahead of the token message; keep this order when adding messages.
    relaySocket->sendMessage(std::make_unique<SelfUserInfoMsg>(myUserId, myAppVersion, myAppId, name, facebookId,
                                                               pictureId, hasLocation, lastSentLatitude,
                                                               lastSentLongitude));
    relaySocket->sendMessage(std::make_unique<UserAuthInfoMsg>("", token));
    // The lambda holds a plain pointer to this object, so dropSocket has to clear it before the
    // socket is given up.
    relaySocket->messageCallback = [this](const std::string& id, std::shared_ptr<IMessage> message) {
        onMessageReceived(id, message);
    };
}

void WebSocketHandler::checkConnection() {
    if (relaySocket) {
        GPSLocationManager* location = GPSLocationManager::getInstance();
        const double latitude = location->getLatitude();
        const double longitude = location->getLongitude();
        // A missing netSocket is given 3, which fails the alive test below, so such a connection
        // is replaced.
        const int state = relaySocket->netSocket ? relaySocket->netSocket->getState() : 3;
        const bool alive = state == 0 || state == 1;
        // Each coordinate is tested alone: from latitude 10.000 a move to 10.005 keeps the
        // connection, while 10.020 replaces it.
        const bool moved = std::fabs(latitude - lastSentLatitude) > kLocationThreshold ||
                           std::fabs(longitude - lastSentLongitude) > kLocationThreshold;
        if (alive && !moved) return;
        dropSocket();
    }
    // Reached with no socket, either from the start or after the drop. If the id or token is still
    // missing, no connection is made and a later check tries again.
    initConnection();
}

// The callback is cleared before the socket is marked closed, so the old connection can no longer
// deliver into this object, even if something else still shares it. The caches and rooms stay, so
// lookups keep answering from the last known data.
void WebSocketHandler::dropSocket() {
    if (!relaySocket) return;
    relaySocket->messageCallback = nullptr;
    relaySocket->markClosed();
    relaySocket.reset();
}

void WebSocketHandler::closeConnection() { dropSocket(); }

// The pause flag lives on the socket, so it does not carry over to a replacement connection.
void WebSocketHandler::pausePingSending() {
    if (relaySocket) relaySocket->isPingPaused = true;
}

void WebSocketHandler::resumePingSending() {
    if (relaySocket) relaySocket->isPingPaused = false;
}

// The message is consumed whatever the result; a caller that wants to try again has to build a new
// one.
ESendResult WebSocketHandler::send(std::unique_ptr<IMessage> message) {
    if (!relaySocket) return ESendResult::NO_CONNECTION;
    return relaySocket->sendMessage(std::move(message)) ? ESendResult::QUEUED : ESendResult::CONNECTION_CLOSED;
}

ESendResult WebSocketHandler::sendLiveStatus(bool inGame) {
    UserLiveStatus status;
    status.userID = UserDetailManager::currentUserId();
    // These values match the readers below: isUserLive accepts anything but 0, isUserLiveInGame
    // only 2.
    status.status = inGame ? 2 : 1;
    status.gameID = static_cast<int32_t>(EGameId::LUDO);
    return send(std::make_unique<LiveStatusFromClientMsg>(status));
}

ESendResult WebSocketHandler::setUsersToTrack(std::vector<int64_t> ids) {
    // Copied before the list is moved into the message, and kept even when the send fails.
    usersToTrack = ids;
    return send(std::make_unique<RequestLiveStatusMsg>(std::move(ids)));
}

ESendResult WebSocketHandler::requestUserInfo(long userId) {
    return send(std::make_unique<RequestUserInfoMsg>(std::vector<int64_t>{userId}));
}

ESendResult WebSocketHandler::refreshNearbyUsers() {
    // Checked before the state changes, so that without a connection the list is not marked as
    // being fetched. The flag is cleared when ResponseNearbyUserInfoMsg arrives.
    if (!relaySocket) return ESendResult::NO_CONNECTION;
    nearbyUsersDataState.isInvalidated = false;
    nearbyUsersDataState.isFetching = true;
    return send(std::make_unique<RequestNearbyUserInfoMsg>());
}

ESendResult WebSocketHandler::createNewRoom(EGameId gameId, int buyInCurrencyType, long minBuyIn, long maxBuyIn,
                                            long maxPlayers, std::vector<int64_t> ids) {
    // The owner is the id taken by the last initConnection. myRoom is not set here; it appears
    // once a RoomInfoMsg brings a room with that owner.
    RoomInfo room(static_cast<int32_t>(gameId), myUserId, buyInCurrencyType, minBuyIn, maxBuyIn, maxPlayers,
                  std::move(ids));
    return send(std::make_unique<PrivateRoomCreationRequestMsg>(std::move(room)));
}

ESendResult WebSocketHandler::sendRoomInvite(std::vector<int64_t> ids) {
    if (!relaySocket) return ESendResult::NO_CONNECTION;
    if (!myRoom || myRoom->roomID <= 0) return ESendResult::NOT_APPLICABLE;
    const ESendResult result = send(std::make_unique<PrivateRoomInviteMsg>(myRoom->roomID, myUserId, ids));
    // Ids are recorded only after queuing, so isUserIDInvitedToMyRoom does not report an
    // invitation that was refused. The message got its own copy of the list, which leaves ids
    // usable here.
    if (result == ESendResult::QUEUED)
        myRoom->invitedUserIDs.insert(myRoom->invitedUserIDs.end(), ids.begin(), ids.end());
    return result;
}

ESendResult WebSocketHandler::sendRoomInviteResponse(long roomId, bool didAccept) {
    return send(std::make_unique<PrivateRoomInviteResponseMsg>(roomId, didAccept));
}

ESendResult WebSocketHandler::sendPlayTrigger(long roomId) {
    return send(std::make_unique<PrivateRoomPlayTriggerFromClientMsg>(roomId));
}

ESendResult WebSocketHandler::deleteRoomOwnedByMe() {
    const ESendResult result = send(std::make_unique<DeleteMyPrivateRoomMsg>());
    // The room is forgotten only once the relay has been told.
    if (result == ESendResult::QUEUED) myRoom.reset();
    return result;
}

bool WebSocketHandler::getRoomInfoByRoomID(long roomId, RoomInfo& room) const {
    if (myRoom && myRoom->roomID == roomId) {
        room = *myRoom;
        return true;
    }
    for (const auto& invited : invitedRooms) {
        if (invited.roomID == roomId) {
            room = invited;
            return true;
        }
    }
    // Overwrites whatever the caller passed in, so a failed lookup cannot leave an earlier room
    // behind.
    room = RoomInfo();
    return false;
}

const UserInfo* WebSocketHandler::getUserInfoByUserID(long userId) const {
    for (const auto& user : userInfoCache)
        if (user.userID == userId) return &user;
    return nullptr;
}

bool WebSocketHandler::isUserIDInvitedToMyRoom(long userId) const {
    return myRoom && std::find(myRoom->invitedUserIDs.begin(), myRoom->invitedUserIDs.end(), userId) !=
                             myRoom->invitedUserIDs.end();
}

// A user without an entry counts as not live, and the first entry decides if an id occurs twice.
bool WebSocketHandler::isUserLive(long userId) const {
    for (const auto& status : liveStatuses)
        if (status.userID == userId) return status.status != 0;
    return false;
}

bool WebSocketHandler::isUserLiveInGame(long userId) const {
    for (const auto& status : liveStatuses)
        if (status.userID == userId) return status.status == 2;
    return false;
}

// Merges by user id and never removes an entry. With user 5 cached, a message with 5 and 8
// refreshes 5 in place, appends 8 and announces both ids.
void WebSocketHandler::cacheUsers(const std::vector<UserInfo>& users) {
    std::vector<long> ids;
    for (const auto& user : users) {
        ids.push_back(user.userID);
        auto it = std::find_if(userInfoCache.begin(), userInfoCache.end(),
                               [&](const UserInfo& cached) { return cached.userID == user.userID; });
        if (it == userInfoCache.end()) {
            userInfoCache.push_back(user);
        } else {
            it->name = user.name;
            it->facebookID = user.facebookID;
            it->profilePicID = user.profilePicID;
        }
    }
    // The ids are captured by value because the local vector is gone when the posted call runs.
    if (!ids.empty()) eng::Director::runOnEngineThread([ids] { SignalManager::onRelayServerUserInfoMsg(ids); });
}

void WebSocketHandler::onMessageReceived(const std::string& messageId, const std::shared_ptr<IMessage>& message) {
    if (!message) return;
    // The casts in this chain are unchecked: each id string must belong to the message class named
    // beside it. Unknown ids are ignored.
    if (messageId == "ResponseUserInfoMsg") {
        cacheUsers(static_cast<const ResponseUserInfoMsg&>(*message).userInfos);
    } else if (messageId == "ResponseNearbyUserInfoMsg") {
        const auto& users = static_cast<const ResponseNearbyUserInfoMsg&>(*message).userInfos;
        // The nearby ids are replaced, while the profiles are merged into the shared cache.
        nearbyUserIds.clear();
        for (const auto& user : users) nearbyUserIds.push_back(user.userID);
        cacheUsers(users);
        if (!nearbyUserIds.empty()) eng::Director::runOnEngineThread([] { SignalManager::onNearbyUsersFetch(); });
        nearbyUsersDataState.isInvalidated = false;
        nearbyUsersDataState.isFetching = false;
        nearbyUsersDataState.lastUpdatedMs = Utils::getTimeInMillis();
        nearbyUsersDataState.lastFetchFailed = false;
        // Comes last because receivers run immediately and must see the finished state. Unlike
        // onNearbyUsersFetch, it also fires for an empty list.
        SignalManager::onRestServerDataChange(nearbyUsersDataState);
    } else if (messageId == "ResponseLiveStatusMsg") {
        // The whole list is replaced, so a user absent from the new reply stops being live.
        liveStatuses = static_cast<const ResponseLiveStatusMsg&>(*message).statuses;
        eng::Director::runOnEngineThread([] { SignalManager::onRelayServerLiveStatusOfUser(); });
    } else if (messageId == "RoomInfoMsg") {
        mergeRooms(static_cast<const RoomInfoMsg&>(*message));
    }
}

// Rooms of other owners are invitations: each one is updated in place, or kept and announced when
// new. The client's own room is its room, never an invitation.
void WebSocketHandler::mergeRooms(const RoomInfoMsg& message) {
    // Type 0 is treated as the full set of rooms, so rooms it lacks are forgotten; other types
    // only add or update.
    const bool complete = message.updateType == 0;
    std::vector<long> newRooms;
    for (const auto& room : message.roomInfos) {
        if (room.ownerUserID == myUserId) continue;
        bool matched = false;
        for (auto& invited : invitedRooms) {
            if (invited.roomID == room.roomID) {
                invited = room;
                matched = true;
            }
        }
        // Newness is judged against the old list, so this loop must run before the rebuild below.
        // With room 7 known, a complete message with 7 and 9 announces only 9.
        if (!matched) {
            invitedRooms.push_back(room);
            newRooms.push_back(room.roomID);
        }
    }
    // Resetting first lets a complete message without an own room clear it; a partial one leaves
    // it alone.
    if (complete) myRoom.reset();
    for (const auto& room : message.roomInfos)
        if (room.ownerUserID == myUserId) myRoom = room;
    if (complete) {
        invitedRooms.clear();
        for (const auto& room : message.roomInfos)
            if (room.ownerUserID != myUserId) invitedRooms.push_back(room);
    }
    eng::Director::runOnEngineThread([] { SignalManager::onRelayServerRoomInfoMsg(); });
    for (long roomId : newRooms)
        eng::Director::runOnEngineThread([roomId] { SignalManager::onRelayServerNewRoomInvite(roomId); });
    checkAndTriggerJoinAndPlay();
}

// Runs after every merge and announces each room whose flag is set, so a room can be announced
// repeatedly. Only the id and count are captured, since the room itself may change before the
// posted call runs.
void WebSocketHandler::checkAndTriggerJoinAndPlay() {
    auto announce = [](const RoomInfo& room) {
        const long roomId = room.roomID;
        const int accepted = static_cast<int>(room.inviteAcceptedUserIDs.size());
        eng::Director::runOnEngineThread(
                [roomId, accepted] { SignalManager::onPlayTriggeredOnRoom(roomId, accepted); });
    };
    if (myRoom && myRoom->playTriggered) announce(*myRoom);
    for (const auto& room : invitedRooms)
        if (room.playTriggered) announce(room);
}

}  // namespace RelayServer
