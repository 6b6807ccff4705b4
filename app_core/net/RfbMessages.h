#pragma once

#include <cstdint>
#include <cstring>

// The 4-byte header in front of every game-protocol frame, in both directions: a 16-bit message
// type and a 16-bit payload length, each little-endian on the wire.
struct rfbClientToServerMsg {
    uint16_t type = 0;
    uint16_t length = 0;

    static constexpr int kSize = 4;

    // Wire form. Explicit byte order so the framing does not depend on the host.
    void toBytes(void* out) const {
        auto* p = static_cast<unsigned char*>(out);
        p[0] = static_cast<unsigned char>(type & 0xFF);
        p[1] = static_cast<unsigned char>(type >> 8);
        p[2] = static_cast<unsigned char>(length & 0xFF);
        p[3] = static_cast<unsigned char>(length >> 8);
    }
    static rfbClientToServerMsg fromBytes(const void* in) {
        const auto* p = static_cast<const unsigned char*>(in);
        rfbClientToServerMsg h;
        h.type = static_cast<uint16_t>(p[0] | (p[1] << 8));
        h.length = static_cast<uint16_t>(p[2] | (p[3] << 8));
        return h;
    }
    static rfbClientToServerMsg make(uint16_t type, uint16_t length) {
        rfbClientToServerMsg h;
        h.type = type;
        h.length = length;
        return h;
    }
};
static_assert(sizeof(rfbClientToServerMsg) == 4, "the frame header is 4 bytes on the wire");

// Message type numbers. "local" ones never travel: the client connection hands them to its response
// handler with a null payload.
namespace RfbMsg {
constexpr uint16_t kCouldNotConnect = 9;        // local
constexpr uint16_t kConnectionLost = 10;        // local, no retry
constexpr uint16_t kPing = 11;                  // both, header only
constexpr uint16_t kClientIdentity = 12;        // both, FBSClientInfo (full form)
constexpr uint16_t kGameState = 13;             // s>c
constexpr uint16_t kReserved14 = 14;            // c>s, unhandled
constexpr uint16_t kReserved16 = 16;            // c>s, {short, short, long}
constexpr uint16_t kBuyIn = 17;                 // c>s, {long}
constexpr uint16_t kRoomListRequest = 19;       // c>s, unhandled
constexpr uint16_t kReserved20 = 20;            // both
constexpr uint16_t kJoinRoomRequestReply = 21;  // c>s, unhandled
constexpr uint16_t kClientList = 23;            // s>c
constexpr uint16_t kChat = 24;                  // both
constexpr uint16_t kReserved25 = 25;            // c>s, unhandled
constexpr uint16_t kInGameGift = 26;            // both
constexpr uint16_t kUsersRoomStats = 27;        // c>s, ignored
constexpr uint16_t kFriendRequestAlt = 28;      // s>c, as 33
constexpr uint16_t kReserved29 = 29;            // s>c
constexpr uint16_t kForwardBetAction = 30;      // c>s, unhandled
constexpr uint16_t kLikeGame = 32;              // both
constexpr uint16_t kFriendRequest = 33;         // both
constexpr uint16_t kFriendRequestAccept = 34;   // both
constexpr uint16_t kRoomRanking = 35;           // s>c
constexpr uint16_t kHandshake = 37;             // both, handshake only
constexpr uint16_t kReconnecting = 38;          // local, will retry
constexpr uint16_t kJoinRequest = 39;           // c>s, FBSLudoUserGameChoices
constexpr uint16_t kGameSetup = 40;             // s>c
constexpr uint16_t kDiceRoll = 41;              // c>s
constexpr uint16_t kPieceMove = 42;             // c>s
constexpr uint16_t kBoardArtifactAction = 43;   // c>s
constexpr uint16_t kConnectionClose = 51;       // c>s
constexpr uint16_t kPowerActivate = 52;         // c>s
constexpr uint16_t kSkipPower = 53;             // c>s, header only
constexpr uint16_t kRoomStats = 54;             // s>c
constexpr uint16_t kReportAbuse = 60;           // both
constexpr uint16_t kChatEmoji = 61;             // both
constexpr uint16_t kPauseRequest = 62;          // c>s

// Largest payload either end accepts; a frame announcing more closes the connection.
constexpr int kMaxPayload = 10000;
// Largest payload of a handshake message.
constexpr int kMaxHandshakePayload = 249;
}  // namespace RfbMsg
