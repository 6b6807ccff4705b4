#include "app_core/online/RelayMessages.h"

#include "app_core/online/JsonReader.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace RelayServer {

namespace {

using Rule = JsonReader::Rule;

void addString(rapidjson::Value& object, const char* key, const std::string& value, Allocator& allocator) {
    object.AddMember(rapidjson::StringRef(key), rapidjson::Value(value.c_str(), value.size(), allocator), allocator);
}

template <class T>
void addValue(rapidjson::Value& object, const char* key, T value, Allocator& allocator) {
    object.AddMember(rapidjson::StringRef(key), rapidjson::Value(value), allocator);
}

void addIds(rapidjson::Value& object, const char* key, const std::vector<int64_t>& ids, Allocator& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (int64_t id : ids) array.PushBack(rapidjson::Value(static_cast<int64_t>(id)), allocator);
    object.AddMember(rapidjson::StringRef(key), array, allocator);
}

template <class Record>
void addRecords(rapidjson::Value& object, const char* key, const std::vector<Record>& records, Allocator& allocator) {
    rapidjson::Value array(rapidjson::kArrayType);
    for (const auto& record : records) {
        rapidjson::Value item(rapidjson::kObjectType);
        record.getJsonObject(item, allocator);
        array.PushBack(item, allocator);
    }
    object.AddMember(rapidjson::StringRef(key), array, allocator);
}

template <class Record>
void addRecord(rapidjson::Value& object, const char* key, const Record& record, Allocator& allocator) {
    rapidjson::Value item(rapidjson::kObjectType);
    record.getJsonObject(item, allocator);
    object.AddMember(rapidjson::StringRef(key), item, allocator);
}

// Every element is read as a record; an absent member or one that is not an array gives no records.
template <class Record>
std::vector<Record> readRecords(const JsonReader& reader, const char* key) {
    std::vector<Record> out;
    if (const auto* values = reader.array(key)) {
        for (const auto& element : values->GetArray()) out.push_back(Record::createFromJsonObject(element));
    }
    return out;
}

}  // namespace

// ---- records ------------------------------------------------------------------------------------

void UserInfo::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addValue(object, "userID", userID, allocator);
    addString(object, "name", name, allocator);
    addString(object, "facebookID", facebookID, allocator);
    addValue(object, "profilePicID", profilePicID, allocator);
}

UserInfo UserInfo::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    UserInfo out;
    reader.int64("userID", out.userID, Rule::LENIENT);
    reader.string("name", out.name, Rule::LENIENT);
    reader.string("facebookID", out.facebookID, Rule::LENIENT);
    reader.int64("profilePicID", out.profilePicID, Rule::LENIENT);
    return out;
}

void UserLiveStatus::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addValue(object, "userID", userID, allocator);
    addValue(object, "status", status, allocator);
    addValue(object, "gameID", gameID, allocator);
}

UserLiveStatus UserLiveStatus::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    UserLiveStatus out;
    reader.int64("userID", out.userID, Rule::LENIENT);
    reader.int32("status", out.status, Rule::STRICT);
    reader.int32("gameID", out.gameID, Rule::STRICT);
    return out;
}

RoomInfo::RoomInfo(int64_t roomID, std::string secretKey, int32_t gameID, int64_t ownerUserID, int64_t creationTimeMs,
                   int32_t buyInCurrencyType, int64_t minBuyIn, int64_t maxBuyIn, int64_t maxPlayers,
                   std::string serverIP, int32_t serverPort, std::vector<int64_t> invitedUserIDs,
                   std::vector<int64_t> inviteAcceptedUserIDs, bool playTriggered)
    : roomID(roomID),
      secretKey(std::move(secretKey)),
      gameID(gameID),
      ownerUserID(ownerUserID),
      creationTimeMs(creationTimeMs),
      buyInCurrencyType(buyInCurrencyType),
      minBuyIn(minBuyIn),
      maxBuyIn(maxBuyIn),
      maxPlayers(maxPlayers),
      serverIP(std::move(serverIP)),
      serverPort(serverPort),
      invitedUserIDs(std::move(invitedUserIDs)),
      inviteAcceptedUserIDs(std::move(inviteAcceptedUserIDs)),
      playTriggered(playTriggered) {}

RoomInfo::RoomInfo(int32_t gameID, int64_t ownerUserID, int32_t buyInCurrencyType, int64_t minBuyIn, int64_t maxBuyIn,
                   int64_t maxPlayers, std::vector<int64_t> invitedUserIDs)
    : gameID(gameID),
      ownerUserID(ownerUserID),
      buyInCurrencyType(buyInCurrencyType),
      minBuyIn(minBuyIn),
      maxBuyIn(maxBuyIn),
      maxPlayers(maxPlayers),
      invitedUserIDs(std::move(invitedUserIDs)) {}

void RoomInfo::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addValue(object, "gameID", gameID, allocator);
    addValue(object, "ownerUserID", ownerUserID, allocator);
    addValue(object, "buyInCurrencyType", buyInCurrencyType, allocator);
    addValue(object, "minBuyIn", minBuyIn, allocator);
    addValue(object, "maxBuyIn", maxBuyIn, allocator);
    addValue(object, "maxPlayers", maxPlayers, allocator);
    addIds(object, "invitedUserIDs", invitedUserIDs, allocator);
    addIds(object, "inviteAcceptedUserIDs", inviteAcceptedUserIDs, allocator);
}

RoomInfo RoomInfo::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    RoomInfo out;
    reader.int64("roomID", out.roomID, Rule::LENIENT);
    reader.string("secretKey", out.secretKey, Rule::LENIENT);
    reader.int32("gameID", out.gameID, Rule::LENIENT);
    reader.int64("ownerUserID", out.ownerUserID, Rule::LENIENT);
    reader.int64("creationTimeMs", out.creationTimeMs, Rule::LENIENT);
    reader.int32("buyInCurrencyType", out.buyInCurrencyType, Rule::LENIENT);
    reader.int64("minBuyIn", out.minBuyIn, Rule::LENIENT);
    reader.int64("maxBuyIn", out.maxBuyIn, Rule::LENIENT);
    reader.int64("maxPlayers", out.maxPlayers, Rule::LENIENT);
    reader.string("serverIP", out.serverIP, Rule::LENIENT);
    reader.int32("serverPort", out.serverPort, Rule::LENIENT);
    out.invitedUserIDs = reader.int64Array("invitedUserIDs", true);
    out.inviteAcceptedUserIDs = reader.int64Array("inviteAcceptedUserIDs", true);
    reader.boolean("playTriggered", out.playTriggered, Rule::LENIENT);
    return out;
}

// ---- the frame ----------------------------------------------------------------------------------

std::string IMessage::getJsonString() const {
    rapidjson::Document document;
    document.SetObject();
    getJsonObject(document, document.GetAllocator());
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    document.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string IMessage::getJsonMsgString() const { return "{\"" + getMessageID() + "\":" + getJsonString() + "}"; }

// ---- messages -----------------------------------------------------------------------------------

SelfUserInfoMsg::SelfUserInfoMsg(int64_t userID, int32_t appVersion, std::string appID, std::string name,
                                 std::string facebookID, int64_t profilePicId, bool geoLocationPresent, double lat,
                                 double lon)
    : userID(userID),
      appVersion(appVersion),
      appID(std::move(appID)),
      name(std::move(name)),
      facebookID(std::move(facebookID)),
      profilePicId(profilePicId),
      geoLocationPresent(geoLocationPresent),
      lat(lat),
      lon(lon) {}

void SelfUserInfoMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addValue(object, "userID", userID, allocator);
    addValue(object, "appVersion", appVersion, allocator);
    addValue(object, "geoLocationPresent", geoLocationPresent, allocator);
    addValue(object, "lat", lat, allocator);
    addValue(object, "lon", lon, allocator);
    addString(object, "appID", appID, allocator);
    addString(object, "name", name, allocator);
    addString(object, "facebookID", facebookID, allocator);
    addValue(object, "profilePicId", profilePicId, allocator);
}

std::unique_ptr<SelfUserInfoMsg> SelfUserInfoMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    auto out = std::make_unique<SelfUserInfoMsg>();
    reader.int64("userID", out->userID, Rule::STRICT);
    reader.int32("appVersion", out->appVersion, Rule::STRICT);
    reader.boolean("geoLocationPresent", out->geoLocationPresent, Rule::STRICT_UNLESS_NULL);
    reader.number("lat", out->lat, Rule::STRICT_UNLESS_NULL);
    reader.number("lon", out->lon, Rule::STRICT_UNLESS_NULL);
    reader.string("appID", out->appID, Rule::STRICT_UNLESS_NULL);
    reader.string("name", out->name, Rule::STRICT_UNLESS_NULL);
    reader.string("facebookID", out->facebookID, Rule::STRICT_UNLESS_NULL);
    reader.int64("profilePicId", out->profilePicId, Rule::STRICT_UNLESS_NULL);
    return out;
}

UserAuthInfoMsg::UserAuthInfoMsg(std::string httpSessionToken, std::string jwt)
    : httpSessionToken(std::move(httpSessionToken)), jwt(std::move(jwt)) {}

void UserAuthInfoMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addString(object, "httpSessionToken", httpSessionToken, allocator);
    addString(object, "jwt", jwt, allocator);
}

std::unique_ptr<PingMsg> PingMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader::requireObject(value);
    return std::make_unique<PingMsg>();
}

void LiveStatusFromClientMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addRecord(object, "status", status, allocator);
}

std::unique_ptr<LiveStatusFromClientMsg> LiveStatusFromClientMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    auto out = std::make_unique<LiveStatusFromClientMsg>();
    if (const auto* status = reader.member("status")) out->status = UserLiveStatus::createFromJsonObject(*status);
    return out;
}

void RequestLiveStatusMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addIds(object, "userIDs", userIDs, allocator);
}

std::unique_ptr<RequestLiveStatusMsg> RequestLiveStatusMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    return std::make_unique<RequestLiveStatusMsg>(reader.int64Array("userIDs", true));
}

void ResponseLiveStatusMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addRecords(object, "statuses", statuses, allocator);
}

std::unique_ptr<ResponseLiveStatusMsg> ResponseLiveStatusMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    return std::make_unique<ResponseLiveStatusMsg>(readRecords<UserLiveStatus>(reader, "statuses"));
}

void RequestUserInfoMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addIds(object, "userIDs", userIDs, allocator);
}

std::unique_ptr<RequestUserInfoMsg> RequestUserInfoMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    return std::make_unique<RequestUserInfoMsg>(reader.int64Array("userIDs", false));
}

void ResponseUserInfoMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addRecords(object, "userInfos", userInfos, allocator);
}

std::unique_ptr<ResponseUserInfoMsg> ResponseUserInfoMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    return std::make_unique<ResponseUserInfoMsg>(readRecords<UserInfo>(reader, "userInfos"));
}

std::unique_ptr<RequestNearbyUserInfoMsg> RequestNearbyUserInfoMsg::createFromJsonObject(
        const rapidjson::Value& value) {
    JsonReader::requireObject(value);
    return std::make_unique<RequestNearbyUserInfoMsg>();
}

void ResponseNearbyUserInfoMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addRecords(object, "userInfos", userInfos, allocator);
}

std::unique_ptr<ResponseNearbyUserInfoMsg> ResponseNearbyUserInfoMsg::createFromJsonObject(
        const rapidjson::Value& value) {
    JsonReader reader(value);
    return std::make_unique<ResponseNearbyUserInfoMsg>(readRecords<UserInfo>(reader, "userInfos"));
}

void PrivateRoomCreationRequestMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addRecord(object, "roomInfo", roomInfo, allocator);
}

std::unique_ptr<PrivateRoomCreationRequestMsg> PrivateRoomCreationRequestMsg::createFromJsonObject(
        const rapidjson::Value& value) {
    JsonReader reader(value);
    auto out = std::make_unique<PrivateRoomCreationRequestMsg>();
    if (const auto* room = reader.member("roomInfo")) out->roomInfo = RoomInfo::createFromJsonObject(*room);
    return out;
}

void RoomInfoMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addRecords(object, "roomInfos", roomInfos, allocator);
    addValue(object, "updateType", updateType, allocator);
}

std::unique_ptr<RoomInfoMsg> RoomInfoMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    auto out = std::make_unique<RoomInfoMsg>(readRecords<RoomInfo>(reader, "roomInfos"), 0);
    reader.int32("updateType", out->updateType, Rule::LENIENT);
    return out;
}

void PrivateRoomInviteMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addValue(object, "roomID", roomID, allocator);
    addValue(object, "fromUserID", fromUserID, allocator);
    addIds(object, "toUserIDs", toUserIDs, allocator);
}

std::unique_ptr<PrivateRoomInviteMsg> PrivateRoomInviteMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader reader(value);
    auto out = std::make_unique<PrivateRoomInviteMsg>();
    reader.int64("roomID", out->roomID, Rule::LENIENT);
    reader.int64("fromUserID", out->fromUserID, Rule::LENIENT);
    out->toUserIDs = reader.int64Array("toUserIDs", false);
    return out;
}

void PrivateRoomInviteResponseMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addValue(object, "roomID", roomID, allocator);
    addValue(object, "didAccept", didAccept, allocator);
}

std::unique_ptr<PrivateRoomInviteResponseMsg> PrivateRoomInviteResponseMsg::createFromJsonObject(
        const rapidjson::Value& value) {
    JsonReader reader(value);
    auto out = std::make_unique<PrivateRoomInviteResponseMsg>();
    reader.int64("roomID", out->roomID, Rule::LENIENT);
    reader.boolean("didAccept", out->didAccept, Rule::STRICT);
    return out;
}

void PrivateRoomPlayTriggerFromClientMsg::getJsonObject(rapidjson::Value& object, Allocator& allocator) const {
    addValue(object, "roomID", roomID, allocator);
}

std::unique_ptr<PrivateRoomPlayTriggerFromClientMsg> PrivateRoomPlayTriggerFromClientMsg::createFromJsonObject(
        const rapidjson::Value& value) {
    JsonReader reader(value);
    auto out = std::make_unique<PrivateRoomPlayTriggerFromClientMsg>();
    reader.int64("roomID", out->roomID, Rule::LENIENT);
    return out;
}

std::unique_ptr<DeleteMyPrivateRoomMsg> DeleteMyPrivateRoomMsg::createFromJsonObject(const rapidjson::Value& value) {
    JsonReader::requireObject(value);
    return std::make_unique<DeleteMyPrivateRoomMsg>();
}

}  // namespace RelayServer
