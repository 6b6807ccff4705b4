/*
 * Defines the messages exchanged with the relay as plain value classes that can turn themselves
 * into JSON, most with a static factory that builds them back from it. On the way out,
 * IMessage::getJsonMsgString pairs the name from getMessageID with the members that getJsonObject
 * adds. On the way in, a frame's member name tells which class's createFromJsonObject should get
 * the value. UserInfo, UserLiveStatus and RoomInfo are not messages; they are records nested
 * inside them. The types share no state, and only the allocator passed in ties a written value to
 * its document.
 */
#pragma once
// The relay protocol, all of it: every frame is one WebSocket text frame holding a JSON object with a
// single member, named after the message class (without the namespace), whose value is the message's
// own object. Messages read from the relay never come back partial: a rule that fails throws the
// "rapidjson exception" error and the whole frame is dropped by the reader.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rapidjson/document.h"

namespace RelayServer {

using Allocator = rapidjson::Document::AllocatorType;

// A player's public profile.
struct UserInfo {
    // No profile has been filled in while this is -1; the picture below starts at 0, unlike
    // SelfUserInfoMsg, where it starts at 3.
    int64_t userID = -1;
    std::string name;
    std::string facebookID;
    int64_t profilePicID = 0;

    // The allocator must belong to the document that will hold the object. RapidJSON values take
    // their memory from it and do not own it, so the result must not outlive that document.
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const;
    static UserInfo createFromJsonObject(const rapidjson::Value& value);
};

// Whether a player is online: 1 outside a game table, 2 at one, 0 not online.
struct UserLiveStatus {
    int64_t userID = -1;
    // The default of -1 is none of the three states, so a record nobody filled in can be told from
    // a player who is offline (0).
    int32_t status = -1;
    int32_t gameID = -1;

    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const;
    static UserLiveStatus createFromJsonObject(const rapidjson::Value& value);
};

// One private room. The relay assigns the id, the key, the creation time and the game server's
// address; the client writes only the members it chooses.
struct RoomInfo {
    RoomInfo() = default;
    // Takes all fourteen members in the order they are declared below. Several neighbours have the
    // same type, such as minBuyIn, maxBuyIn and maxPlayers, so two swapped arguments still
    // compile.
    RoomInfo(int64_t roomID, std::string secretKey, int32_t gameID, int64_t ownerUserID, int64_t creationTimeMs,
             int32_t buyInCurrencyType, int64_t minBuyIn, int64_t maxBuyIn, int64_t maxPlayers, std::string serverIP,
             int32_t serverPort, std::vector<int64_t> invitedUserIDs, std::vector<int64_t> inviteAcceptedUserIDs,
             bool playTriggered);
    // A room the client asks for.
    RoomInfo(int32_t gameID, int64_t ownerUserID, int32_t buyInCurrencyType, int64_t minBuyIn, int64_t maxBuyIn,
             int64_t maxPlayers, std::vector<int64_t> invitedUserIDs);

    // Every number in a default room is -1, including the buy-in limits and the port, so 0 remains
    // usable as a real value.
    int64_t roomID = -1;
    std::string secretKey;
    int32_t gameID = -1;
    int64_t ownerUserID = -1;
    int64_t creationTimeMs = -1;
    int32_t buyInCurrencyType = -1;
    int64_t minBuyIn = -1;
    int64_t maxBuyIn = -1;
    int64_t maxPlayers = -1;
    std::string serverIP;
    int32_t serverPort = -1;
    std::vector<int64_t> invitedUserIDs;
    std::vector<int64_t> inviteAcceptedUserIDs;
    bool playTriggered = false;

    // The client-written members only.
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const;
    // Reads more than getJsonObject writes: a room that is received and written out again loses
    // whatever the relay assigned, so the two are not a round trip.
    static RoomInfo createFromJsonObject(const rapidjson::Value& value);
};

// Messages can be held and sent through this base. The factories return a unique_ptr to the
// concrete class, which converts to a unique_ptr to IMessage, and the virtual destructor makes
// deleting through that pointer correct.
class IMessage {
public:
    virtual ~IMessage() = default;
    // The text is part of the wire format, not just a label. Each class returns its own name as a
    // literal, so renaming a class does not change the protocol, while editing the literal does.
    virtual std::string getMessageID() const = 0;
    // The message object as compact JSON text.
    virtual std::string getJsonString() const;
    // Adds members to an object supplied by the caller. Some overrides add nothing, so the caller
    // must have made the value a JSON object beforehand; a default RapidJSON value is null.
    virtual void getJsonObject(rapidjson::Value& object, Allocator& allocator) const = 0;

    // The whole frame: {"<message id>":<message object>}.
    std::string getJsonMsgString() const;
};

class SelfUserInfoMsg : public IMessage {
public:
    SelfUserInfoMsg() = default;
    SelfUserInfoMsg(int64_t userID, int32_t appVersion, std::string appID, std::string name, std::string facebookID,
                    int64_t profilePicId, bool geoLocationPresent, double lat, double lon);
    std::string getMessageID() const override { return "SelfUserInfoMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<SelfUserInfoMsg> createFromJsonObject(const rapidjson::Value& value);

    int64_t userID = -1;
    int32_t appVersion = -1;
    std::string appID;
    std::string name;
    std::string facebookID;
    // This default differs from UserInfo's 0, so the two cannot be swapped for one another when no
    // picture was chosen.
    int64_t profilePicId = 3;
    bool geoLocationPresent = false;
    // Latitudes lie within -90 to 90 and longitudes within -180 to 180, so -200 cannot be taken
    // for a real position. geoLocationPresent says whether the pair counts.
    double lat = -200;
    double lon = -200;
};

// The relay token travels only in this message; it is never logged.
class UserAuthInfoMsg : public IMessage {
public:
    // There is no default constructor and no createFromJsonObject, so this message is built from
    // both tokens and is only written, not read back.
    UserAuthInfoMsg(std::string httpSessionToken, std::string jwt);
    std::string getMessageID() const override { return "UserAuthInfoMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;

    std::string httpSessionToken;
    std::string jwt;
};

class PingMsg : public IMessage {
public:
    std::string getMessageID() const override { return "PingMsg"; }
    // Nothing to add: the message is its name alone, and the frame carries an empty object.
    void getJsonObject(rapidjson::Value&, Allocator&) const override {}
    static std::unique_ptr<PingMsg> createFromJsonObject(const rapidjson::Value& value);
};

class LiveStatusFromClientMsg : public IMessage {
public:
    LiveStatusFromClientMsg() = default;
    // In the initialiser the outer name is the member and the inner one the parameter. The
    // constructors below that move a list rely on the same rule, and their parameter is empty
    // afterwards.
    explicit LiveStatusFromClientMsg(UserLiveStatus status) : status(status) {}
    std::string getMessageID() const override { return "LiveStatusFromClientMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<LiveStatusFromClientMsg> createFromJsonObject(const rapidjson::Value& value);

    UserLiveStatus status;
};

// Asks for the status of several players in one frame; the answer has its own class,
// ResponseLiveStatusMsg. Neither carries a request number, so a reply is matched to players by the
// userID in each status.
class RequestLiveStatusMsg : public IMessage {
public:
    RequestLiveStatusMsg() = default;
    explicit RequestLiveStatusMsg(std::vector<int64_t> userIDs) : userIDs(std::move(userIDs)) {}
    std::string getMessageID() const override { return "RequestLiveStatusMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<RequestLiveStatusMsg> createFromJsonObject(const rapidjson::Value& value);

    std::vector<int64_t> userIDs;
};

class ResponseLiveStatusMsg : public IMessage {
public:
    ResponseLiveStatusMsg() = default;
    explicit ResponseLiveStatusMsg(std::vector<UserLiveStatus> statuses) : statuses(std::move(statuses)) {}
    std::string getMessageID() const override { return "ResponseLiveStatusMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<ResponseLiveStatusMsg> createFromJsonObject(const rapidjson::Value& value);

    std::vector<UserLiveStatus> statuses;
};

class RequestUserInfoMsg : public IMessage {
public:
    RequestUserInfoMsg() = default;
    explicit RequestUserInfoMsg(std::vector<int64_t> userIDs) : userIDs(std::move(userIDs)) {}
    std::string getMessageID() const override { return "RequestUserInfoMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<RequestUserInfoMsg> createFromJsonObject(const rapidjson::Value& value);

    std::vector<int64_t> userIDs;
};

// Has the same payload as ResponseNearbyUserInfoMsg. Only the message name tells a reader whether
// the profiles were asked for by id or came from a nearby search, so the two classes must stay
// separate.
class ResponseUserInfoMsg : public IMessage {
public:
    ResponseUserInfoMsg() = default;
    explicit ResponseUserInfoMsg(std::vector<UserInfo> userInfos) : userInfos(std::move(userInfos)) {}
    std::string getMessageID() const override { return "ResponseUserInfoMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<ResponseUserInfoMsg> createFromJsonObject(const rapidjson::Value& value);

    std::vector<UserInfo> userInfos;
};

// Carries neither ids nor a position, unlike RequestUserInfoMsg, which lists the players it wants.
class RequestNearbyUserInfoMsg : public IMessage {
public:
    std::string getMessageID() const override { return "RequestNearbyUserInfoMsg"; }
    void getJsonObject(rapidjson::Value&, Allocator&) const override {}
    static std::unique_ptr<RequestNearbyUserInfoMsg> createFromJsonObject(const rapidjson::Value& value);
};

class ResponseNearbyUserInfoMsg : public IMessage {
public:
    ResponseNearbyUserInfoMsg() = default;
    explicit ResponseNearbyUserInfoMsg(std::vector<UserInfo> userInfos) : userInfos(std::move(userInfos)) {}
    std::string getMessageID() const override { return "ResponseNearbyUserInfoMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<ResponseNearbyUserInfoMsg> createFromJsonObject(const rapidjson::Value& value);

    std::vector<UserInfo> userInfos;
};

class PrivateRoomCreationRequestMsg : public IMessage {
public:
    PrivateRoomCreationRequestMsg() = default;
    explicit PrivateRoomCreationRequestMsg(RoomInfo roomInfo) : roomInfo(std::move(roomInfo)) {}
    std::string getMessageID() const override { return "PrivateRoomCreationRequestMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<PrivateRoomCreationRequestMsg> createFromJsonObject(const rapidjson::Value& value);

    // Seven arguments pick the constructor for a requested room: game, owner, currency, smallest
    // and largest buy-in, player limit, and an empty invitation list.
    RoomInfo roomInfo{-1, -1, -1, -1, -1, -1, {}};
};

// Update type 0: the list is complete and replaces the client's; any other: changed or new rooms only.
class RoomInfoMsg : public IMessage {
public:
    RoomInfoMsg() = default;
    RoomInfoMsg(std::vector<RoomInfo> roomInfos, int32_t updateType)
        : roomInfos(std::move(roomInfos)), updateType(updateType) {}
    std::string getMessageID() const override { return "RoomInfoMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<RoomInfoMsg> createFromJsonObject(const rapidjson::Value& value);

    std::vector<RoomInfo> roomInfos;
    // A default message therefore counts as a complete list. Sent with no rooms, it tells the
    // client that there are none, not that nothing has changed.
    int32_t updateType = 0;
};

class PrivateRoomInviteMsg : public IMessage {
public:
    PrivateRoomInviteMsg() = default;
    PrivateRoomInviteMsg(int64_t roomID, int64_t fromUserID, std::vector<int64_t> toUserIDs)
        : roomID(roomID), fromUserID(fromUserID), toUserIDs(std::move(toUserIDs)) {}
    std::string getMessageID() const override { return "PrivateRoomInviteMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<PrivateRoomInviteMsg> createFromJsonObject(const rapidjson::Value& value);

    int64_t roomID = -1;
    int64_t fromUserID = -1;
    // One message can invite several players to the same room; fromUserID names the single sender.
    std::vector<int64_t> toUserIDs;
};

class PrivateRoomInviteResponseMsg : public IMessage {
public:
    PrivateRoomInviteResponseMsg() = default;
    PrivateRoomInviteResponseMsg(int64_t roomID, bool didAccept) : roomID(roomID), didAccept(didAccept) {}
    std::string getMessageID() const override { return "PrivateRoomInviteResponseMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<PrivateRoomInviteResponseMsg> createFromJsonObject(const rapidjson::Value& value);

    int64_t roomID = -1;
    // Starts as a refusal, so an answer counts as acceptance only when it is set explicitly. The
    // message names the room but not the player who answers.
    bool didAccept = false;
};

class PrivateRoomPlayTriggerFromClientMsg : public IMessage {
public:
    PrivateRoomPlayTriggerFromClientMsg() = default;
    explicit PrivateRoomPlayTriggerFromClientMsg(int64_t roomID) : roomID(roomID) {}
    std::string getMessageID() const override { return "PrivateRoomPlayTriggerFromClientMsg"; }
    void getJsonObject(rapidjson::Value& object, Allocator& allocator) const override;
    static std::unique_ptr<PrivateRoomPlayTriggerFromClientMsg> createFromJsonObject(const rapidjson::Value& value);

    int64_t roomID = -1;
};

// Names no room, in contrast to PrivateRoomPlayTriggerFromClientMsg, which needs a roomID.
class DeleteMyPrivateRoomMsg : public IMessage {
public:
    std::string getMessageID() const override { return "DeleteMyPrivateRoomMsg"; }
    void getJsonObject(rapidjson::Value&, Allocator&) const override {}
    static std::unique_ptr<DeleteMyPrivateRoomMsg> createFromJsonObject(const rapidjson::Value& value);
};

}  // namespace RelayServer
