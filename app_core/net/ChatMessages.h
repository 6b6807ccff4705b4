#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace flatbuffers {
class FlatBufferBuilder;
}
struct FBSConnectionCloseMessage;
struct FBSChatMessage;

enum EConnectionCloseReason : int32_t {
    CONNECTION_CLOSE_UNKNOWN = 0,
    CONNECTION_CLOSE_USER_LEFT = 1,
};

// Payload of message 51: the client's notice that it is leaving.
class ConnectionCloseMessage {
public:
    explicit ConnectionCloseMessage(EConnectionCloseReason reason = CONNECTION_CLOSE_UNKNOWN) : m_reason(reason) {}
    void serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder);
    void deserializeFromFlatBuffer(const FBSConnectionCloseMessage* table);
    EConnectionCloseReason getReason() const { return m_reason; }

private:
    EConnectionCloseReason m_reason;
};

// Payload of message 24.
class ChatMessage {
public:
    static std::shared_ptr<ChatMessage> create(const std::string& text, long senderSid, long targetSid);
    void serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder);
    void deserializeFromFlatBuffer(const FBSChatMessage* table);

    std::string text;
    int64_t senderSid = -1;
    int64_t targetSid = -1;
};

// A raw fixed-layout chat record: byte 0 the type 24, bytes 4..19 the name (at most 15 characters,
// zero-terminated), bytes 20..23 the text length plus one, bytes 24..31 the sender id, then the text
// with its terminating zero.
class RfbChatMsgClass {
public:
    static constexpr int kHeaderSize = 32;
    static constexpr int kMaxNameLength = 15;
    static constexpr int kMaxTextLength = 1000;

    // Returns text length + 33, or 0 when out (of size bytes) cannot hold the record.
    int getInBuff(char* out, int size);
    // Returns the stored text length field + 32, or 0 when the record does not fit in size bytes or
    // its text is longer than kMaxTextLength.
    int parseFromBuff(char* in, int size);

    std::string name;
    int64_t senderId = 0;
    std::string text;
};
