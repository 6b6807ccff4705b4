// Every client frame the server validates: whatever passes must also be safe to read back.
// Input: 2 bytes message type (little-endian), 1 byte "in a room" flag, then the payload.
#include <flatbuffers/flatbuffers.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app_core/net/BoardGameRecords_generated.h"
#include "app_core/net/ChatMessages.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoFlatBufferValidator.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/LudoUserGameChoices_generated.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/ServerLog.h"

namespace {
// Gives the target an address to pass as a room. It has no members because nothing is to be read
// through it.
struct Dummy {};
Dummy dummyRoom;

// Reads every field a handler would read, so the sanitizers see any read out of bounds; the values
// themselves are random and may be anything, so they are only kept, never combined.
volatile int64_t fieldSink;
// Stores a value in the volatile sink. The compiler may not drop a volatile write, so the field
// read that produced the value has to happen too. The cast lets integers, enums and bool share one
// sink.
template <typename T>
void keep(T value) {
    fieldSink = static_cast<int64_t>(value);
}
// Keeps any number of fields in one call. The reads themselves take place while the caller
// evaluates the arguments, before this body runs.
template <typename... T>
void readFields(T... values) {
    (keep(values), ...);
}
}  // namespace

// Logging every line would cost more than the code under test.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ServerLog::setLogLevel(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The prefix takes three bytes. An input of exactly three is still used and stands for a
    // message with an empty payload.
    if (size < 3) {
        return 0;
    }
    // The low byte comes first: 0x25, 0x00 is type 37.
    const uint16_t type = static_cast<uint16_t>(data[0] | (data[1] << 8));
    // A non-null room tells the validator that the client sits in one. The object behind the
    // pointer is not an IGameRoom, so the validator may compare it with null but must not call or
    // read through it.
    IGameRoom* room = (data[2] & 1) != 0 ? reinterpret_cast<IGameRoom*>(&dummyRoom) : nullptr;
    size_t length = size - 3;
    // Longer payloads are shortened, not skipped, so their first 10000 bytes still get tested. The
    // bound also keeps the later cast to uint16_t exact.
    if (length > 10000) {
        length = 10000;
    }
    // An exact-size heap copy, so any read past the payload is caught.
    std::vector<char> payload(data + 3, data + 3 + length);
    // An empty vector may have no storage at all. The validator then gets the address of one local
    // byte, together with a length of 0.
    char* p = payload.empty() ? nullptr : payload.data();
    char empty = 0;
    if (p == nullptr) {
        p = &empty;
    }
    auto header = rfbClientToServerMsg::make(type, static_cast<uint16_t>(length));

    LudoFlatBufferValidator validator;
    // GetRoot checks nothing and just interprets the bytes, so a payload may reach the switch only
    // after the validator has accepted it.
    if (!validator.checkMessageValidityForRoom(room, header, p)) {
        return 0;
    }
    // Reads each accepted payload as the table its type stands for. A type without a case, such as
    // kPing, ends with validation.
    switch (type) {
        case RfbMsg::kClientIdentity: {
            ClientInfo info;
            info.deserializeFromBuffer(flatbuffers::GetRoot<FBSClientInfo>(p));
            break;
        }
        case RfbMsg::kChat: {
            ChatMessage chat;
            chat.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSChatMessage>(p));
            break;
        }
        case RfbMsg::kJoinRequest: {
            auto choices = LudoUserGameChoices::create();
            choices->deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSLudoUserGameChoices>(p));
            // The verdict is ignored, as random choices may well be invalid. The call is here to
            // run the validator's own reads over them.
            LudoUserGameChoicesValidator().isValid(choices.get());
            break;
        }
        case RfbMsg::kLikeGame: {
            auto* like = flatbuffers::GetRoot<FBSLikeGameMessage>(p);
            readFields(like->sender_sid());
            // A vector is an optional field in FlatBuffers: when the sender left it out, the
            // accessor returns null even though the message is valid.
            if (like->liked_sids() != nullptr) {
                for (int64_t sid : *like->liked_sids()) {
                    readFields(sid);
                }
            }
            break;
        }
        case RfbMsg::kConnectionClose: {
            ConnectionCloseMessage notice;
            notice.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSConnectionCloseMessage>(p));
            break;
        }
        case RfbMsg::kInGameGift: {
            auto* gift = flatbuffers::GetRoot<FBSInGameGiftMessage>(p);
            readFields(gift->sender_sid(), gift->target_sid(), gift->gift_id());
            break;
        }
        case RfbMsg::kChatEmoji: {
            auto* emoji = flatbuffers::GetRoot<FBSChatEmojiMessage>(p);
            readFields(emoji->sid(), emoji->emoji_id());
            break;
        }
        case RfbMsg::kPauseRequest: {
            auto* pause = flatbuffers::GetRoot<FBSPauseRequestMsg>(p);
            readFields(pause->sid(), pause->pause());
            break;
        }
        // Both types are read through one table class. That holds only as long as the two tables
        // keep from_sid and to_sid in the same slots with the same types.
        case RfbMsg::kFriendRequest:
        case RfbMsg::kFriendRequestAccept: {
            auto* request = flatbuffers::GetRoot<FBSFriendRequestNotification>(p);
            readFields(request->from_sid(), request->to_sid());
            break;
        }
        case RfbMsg::kDiceRoll: {
            auto* roll = flatbuffers::GetRoot<FBSDiceRollMsg>(p);
            readFields(roll->sid(), roll->dice_index());
            break;
        }
        case RfbMsg::kPieceMove: {
            auto* move = flatbuffers::GetRoot<FBSPieceMoveAction>(p);
            readFields(move->piece_id(), move->client_sid(), move->dice_used_till_index(), move->dice_number());
            break;
        }
        case RfbMsg::kBoardArtifactAction: {
            auto* action = flatbuffers::GetRoot<FBSActionOnBoardArtifact>(p);
            // The parameter is compared with zero instead of being kept as it is. The comparison
            // still reads the field, while casting an arbitrary floating-point value to int64_t is
            // undefined when it is out of range.
            readFields(action->action(), action->parameter() != 0, action->piece_id());
            break;
        }
        case RfbMsg::kPowerActivate: {
            auto* power = flatbuffers::GetRoot<FBSPowerActivateAction>(p);
            readFields(power->sid(), power->power());
            // Either list may be missing independently of the other, so each pointer is tested
            // before its elements are read.
            for (const auto* list : {power->target_piece_ids(), power->target_positions()}) {
                if (list != nullptr) {
                    for (int32_t value : *list) {
                        readFields(value);
                    }
                }
            }
            break;
        }
        default:
            break;
    }
    return 0;
}
