#include "app_core/net/FlatBufferMessageValidator.h"

#include <cstring>

#include "app_core/net/FlatBufferMessageValidatorImpl.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/ServerLog.h"
#include "app_core/net/UserGameChoices.h"

namespace {
uint32_t readU32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof(v));
    return flatbuffers::EndianScalar(v);
}
int32_t readI32(const char* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof(v));
    return flatbuffers::EndianScalar(v);
}
uint16_t readU16(const char* p) {
    uint16_t v;
    std::memcpy(&v, p, sizeof(v));
    return flatbuffers::EndianScalar(v);
}
// The verifier checks a vector's length word for 4-byte alignment only; a vector of 8-byte values
// must also start on 8 bytes (as every builder writes it), or reading its elements is misaligned.
bool likedSidsAligned(const char* payload) {
    const auto* sids = flatbuffers::GetRoot<FBSLikeGameMessage>(payload)->liked_sids();
    return sids == nullptr || (reinterpret_cast<const char*>(sids->data()) - payload) % 8 == 0;
}
}  // namespace

bool FlatBufferMessageValidator::checkFieldBounds(const char* payload, size_t length,
                                                  std::initializer_list<int> widths) {
    if (payload == nullptr || length < 4) {
        return false;
    }
    // All positions are offsets from the payload's start, in 64 bits so nothing can wrap.
    // Alignment is checked as the flatbuffers verifier does (relative to the payload's start):
    // honest builders always align, and the generated accessors read scalars in place.
    const int64_t end = static_cast<int64_t>(length);
    const int64_t table = readU32(payload);
    if (table >= end || table + 4 > end || table % 4 != 0) {
        return false;
    }
    const int64_t vtable = table - static_cast<int64_t>(readI32(payload + table));
    if (vtable < 0 || vtable + 2 > end || vtable % 2 != 0) {
        return false;
    }
    const int64_t vtableSize = readU16(payload + vtable);
    if (vtable + vtableSize > end) {
        return false;
    }
    int64_t slot = 4;
    for (int width : widths) {
        // The accessors read a slot whenever it starts inside the vtable, so an odd vtable size
        // still exposes its last, half-covered slot.
        if (slot >= vtableSize) {
            return true;
        }
        if (vtable + slot + 2 > end) {
            return false;
        }
        const int64_t fieldOffset = readU16(payload + vtable + slot);
        slot += 2;
        if (fieldOffset == 0) {
            continue;
        }
        const int64_t field = table + fieldOffset;
        if (field >= end || field + width > end || field % width != 0) {
            return false;
        }
    }
    return true;
}

bool FlatBufferMessageValidator::checkMessageValidityForRoom(IGameRoom* room, const rfbClientToServerMsg& header,
                                                             char* payload) {
    const size_t n = header.length;
    const bool inRoom = room != nullptr;
    switch (header.type) {
        case RfbMsg::kPing:
        case RfbMsg::kReserved14:
        case RfbMsg::kRoomListRequest:
        case RfbMsg::kReserved20:
        case RfbMsg::kReserved25:
            return true;
        case RfbMsg::kClientIdentity:
            return checkTable<FBSClientInfo>(payload, n);
        case RfbMsg::kReserved16:
            return inRoom && checkFieldBounds(payload, n, {2, 2, 8});
        case RfbMsg::kBuyIn:
            return inRoom && checkFieldBounds(payload, n, {8});
        case RfbMsg::kJoinRoomRequestReply:
            return checkTable<FBSJoinRoomRequstReply>(payload, n);
        case RfbMsg::kChat:
            return inRoom && checkTable<FBSChatMessage>(payload, n);
        case RfbMsg::kInGameGift:
            return inRoom && checkFieldBounds(payload, n, {8, 8, 8});
        case RfbMsg::kUsersRoomStats:
            return inRoom && checkTable<FBSUsersRoomStats>(payload, n);
        case RfbMsg::kForwardBetAction:
            return inRoom && checkTable<FBSForwardBetAction>(payload, n);
        case RfbMsg::kLikeGame:
            return inRoom && checkTable<FBSLikeGameMessage>(payload, n) && likedSidsAligned(payload);
        case RfbMsg::kFriendRequest:
        case RfbMsg::kFriendRequestAccept:
            return checkFieldBounds(payload, n, {8, 8});
        case RfbMsg::kHandshake:
            return checkTable<FBSHandshakeMsg>(payload, n);
        case RfbMsg::kConnectionClose:
            return checkFieldBounds(payload, n, {4});
        case RfbMsg::kReportAbuse:
            return inRoom && checkTable<FBSReportAbuseMsg>(payload, n);
        case RfbMsg::kChatEmoji:
            return inRoom && checkFieldBounds(payload, n, {8, 8});
        case RfbMsg::kPauseRequest:
            return inRoom && checkFieldBounds(payload, n, {8, 1});
        default:
            ServerLog::log(LOGLEVEL_INFO, "message validation failed: default message");
            return false;
    }
}

bool BaseUserGameChoicesValidator::isValid(UserGameChoices* choices) {
    if (choices == nullptr) {
        return false;
    }
    // A negative fee falls in no buy-in band, and the room made for it would match every later fee.
    if (choices->getEntryAmount() < 0) {
        return false;
    }
    switch (choices->getJoinMode()) {
        case JOIN_AS_CREATE_PRIVATE_ROOM:
            return choices->getGameId() != EGameId::NONE && choices->getPlayers() >= 1;
        case JOIN_AS_ROOM_WITH_ID:
            return choices->getRoomId() >= 1;
        default:
            return true;
    }
}
