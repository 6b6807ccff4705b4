/*
 * Converts the close notice and the chat payloads between objects and bytes, in two ways. The two
 * message classes finish a FlatBuffers table in the caller's builder and read their fields back
 * from one, while the raw record class copies fields to and from fixed offsets in the caller's
 * buffer. The raw methods report success by a byte count and failure by 0.
 */
#include "app_core/net/ChatMessages.h"

#include <flatbuffers/flatbuffers.h>

#include <cstring>

#include "app_core/net/NetMessages_generated.h"

void ConnectionCloseMessage::serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder) {
    builder.Finish(CreateFBSConnectionCloseMessage(builder, m_reason));
}

void ConnectionCloseMessage::deserializeFromFlatBuffer(const FBSConnectionCloseMessage* table) {
    // The cast does no range check, so a reason from the wire may match no enumerator.
    m_reason = table != nullptr ? static_cast<EConnectionCloseReason>(table->reason()) : CONNECTION_CLOSE_UNKNOWN;
}

std::shared_ptr<ChatMessage> ChatMessage::create(const std::string& text, long senderSid, long targetSid) {
    auto msg = std::make_shared<ChatMessage>();
    msg->text = text;
    msg->senderSid = senderSid;
    msg->targetSid = targetSid;
    return msg;
}

void ChatMessage::serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder) {
    // FlatBuffers needs the string written before the table that refers to it is begun.
    auto textOffset = builder.CreateString(text);
    builder.Finish(CreateFBSChatMessage(builder, senderSid, targetSid, textOffset));
}

void ChatMessage::deserializeFromFlatBuffer(const FBSChatMessage* table) {
    // A null table leaves the message as it was.
    if (table == nullptr) {
        return;
    }
    senderSid = table->sender_sid();
    targetSid = table->target_sid();
    text = table->text() != nullptr ? table->text()->str() : std::string();
}

int RfbChatMsgClass::getInBuff(char* out, int size) {
    const int total = static_cast<int>(text.size()) + kHeaderSize + 1;
    if (out == nullptr || size < total) {
        return 0;
    }
    // Zeroing the header also terminates the name: at most bytes 4 to 18 are filled, so byte 19
    // stays 0.
    std::memset(out, 0, kHeaderSize);
    out[0] = 24;
    std::memcpy(out + 4, name.data(), name.size() < kMaxNameLength ? name.size() : kMaxNameLength);
    // The stored length counts the terminating zero: "hi" stores 3 and the record takes 35 bytes.
    int32_t textLength = static_cast<int32_t>(text.size()) + 1;
    std::memcpy(out + 20, &textLength, sizeof(textLength));
    std::memcpy(out + 24, &senderId, sizeof(senderId));
    std::memcpy(out + kHeaderSize, text.c_str(), text.size() + 1);
    return total;
}

int RfbChatMsgClass::parseFromBuff(char* in, int size) {
    if (in == nullptr || size < kHeaderSize) {
        return 0;
    }
    int32_t textLength = 0;
    std::memcpy(&textLength, in + 20, sizeof(textLength));
    // Checked before any field is changed, so a rejected record leaves the object untouched.
    if (textLength < 1 || textLength > kMaxTextLength || textLength > size - kHeaderSize) {
        return 0;
    }
    std::memcpy(&senderId, in + 24, sizeof(senderId));
    name.assign(in + 4, strnlen(in + 4, kMaxNameLength));
    // The text ends at its first zero, so it can be shorter than the length field, which alone
    // sets the return value.
    text.assign(in + kHeaderSize, strnlen(in + kHeaderSize, static_cast<size_t>(textLength)));
    return textLength + kHeaderSize;
}
