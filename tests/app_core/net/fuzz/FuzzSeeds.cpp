// Writes seed inputs for the protocol fuzz targets: one well-formed frame of each client message type
// (validators, frame reader), a client's side of each kind of handshake, and messages 12 with short
// and over-long names.
// Usage: net_fuzzseeds <validators-dir> <frames-dir> <handshake-dir> <identity-dir>
#include <flatbuffers/flatbuffers.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "app_core/net/BoardGameRecords_generated.h"
#include "app_core/net/ChatMessages.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/HandShake.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/RfbMessages.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Runs fn on a fresh builder and copies the finished buffer out before the builder goes. fn must
// leave the builder finished, either by calling Finish itself or through a serializer that does
// so, because GetBufferPointer and GetSize describe the message only from then on.
template <typename Fn>
Bytes build(Fn fn) {
    flatbuffers::FlatBufferBuilder b(1024);
    fn(b);
    return Bytes(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// Creates or overwrites one seed file. The directory has to exist, since fopen does not make it.
bool writeFile(const std::string& path, const Bytes& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, because buffered bytes may reach the disk only at this point.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// Returns 2 for a wrong call, 1 when a seed cannot be written and 0 when all of them are in place.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <validators-dir> <frames-dir> <handshake-dir> <identity-dir>\n", argv[0]);
        return 2;
    }
    // One pair of message type and payload per seed. An empty list stands for a message that is a
    // bare header, as with kPing and kSkipPower.
    std::vector<std::pair<uint16_t, Bytes>> seeds = {
            {RfbMsg::kPing, {}},
            {RfbMsg::kClientIdentity, build([](auto& b) {
                 ClientInfo c(3);
                 c.name = "seed";
                 b.Finish(c.serializeToFlatBuffer(b, true));
             })},
            {RfbMsg::kChat, build([](auto& b) { ChatMessage::create("hello", 3, -1)->serializeToFlatBuffer(b); })},
            {RfbMsg::kInGameGift, build([](auto& b) { b.Finish(CreateFBSInGameGiftMessage(b, 3, 4, 5)); })},
            {RfbMsg::kLikeGame, build([](auto& b) {
                 // The vector is an argument, so it is complete before the table is begun.
                 // FlatBuffers does not allow a vector to be built inside an open table.
                 b.Finish(CreateFBSLikeGameMessage(b, 3, b.CreateVector(std::vector<int64_t>{4, 5})));
             })},
            {RfbMsg::kFriendRequest, build([](auto& b) { b.Finish(CreateFBSFriendRequestNotification(b, 3, 4)); })},
            {RfbMsg::kFriendRequestAccept,
             build([](auto& b) { b.Finish(CreateFBSFriendRequestAcceptNotification(b, 3, 4)); })},
            {RfbMsg::kHandshake, build([](auto& b) { b.Finish(CreateFBSHandshakeMsg(b, 99, 1, 0, 0, true)); })},
            {RfbMsg::kJoinRequest, build([](auto& b) {
                 auto c = LudoUserGameChoices::create(4, 1, 2, 4, -1, JOIN_AS_NORMAL, EGameId::LUDO, GAME_MODE_MENU, -1,
                                                      1000, 1, false);
                 c->setPowers({Power(1, static_cast<EPiecePower>(5), 1)});
                 c->serializeToFlatBufferFinal(b);
             })},
            {RfbMsg::kDiceRoll, build([](auto& b) { b.Finish(CreateFBSDiceRollMsg(b, 3, 1)); })},
            {RfbMsg::kPieceMove, build([](auto& b) { b.Finish(CreateFBSPieceMoveAction(b, 2, 3, 1, 6)); })},
            {RfbMsg::kBoardArtifactAction,
             build([](auto& b) { b.Finish(CreateFBSActionOnBoardArtifact(b, 1, 0.5, 2)); })},
            {RfbMsg::kPowerActivate, build([](auto& b) {
                 b.Finish(CreateFBSPowerActivateAction(b, 3, 4, b.CreateVector(std::vector<int32_t>{1, 2}),
                                                       b.CreateVector(std::vector<int32_t>{13})));
             })},
            {RfbMsg::kConnectionClose,
             build([](auto& b) { ConnectionCloseMessage(CONNECTION_CLOSE_USER_LEFT).serializeToFlatBuffer(b); })},
            {RfbMsg::kSkipPower, {}},
            {RfbMsg::kReportAbuse, build([](auto& b) { b.Finish(CreateFBSReportAbuseMsg(b, 1, 2, 3, 4)); })},
            {RfbMsg::kChatEmoji, build([](auto& b) { b.Finish(CreateFBSChatEmojiMessage(b, 3, 2)); })},
            {RfbMsg::kPauseRequest, build([](auto& b) { b.Finish(CreateFBSPauseRequestMsg(b, 3, false)); })},
    };
    const std::string validators = argv[1];
    const std::string frames = argv[2];
    Bytes stream;
    for (const auto& [type, payload] : seeds) {
        // The validators target's own prefix: the type with its low byte first, then 1 for "in a
        // room". Type 12 becomes the bytes 12, 0, 1 followed by the payload.
        Bytes input = {static_cast<unsigned char>(type & 0xFF), static_cast<unsigned char>(type >> 8), 1};
        input.insert(input.end(), payload.begin(), payload.end());
        if (!writeFile(validators + "/type" + std::to_string(type), input)) {
            std::fprintf(stderr, "cannot write seeds to %s\n", validators.c_str());
            return 1;
        }
        // The frame reader wants the real wire form instead: a four-byte header made from type and
        // payload length, then the payload.
        Bytes frame(4);
        rfbClientToServerMsg::make(type, static_cast<uint16_t>(payload.size())).toBytes(frame.data());
        frame.insert(frame.end(), payload.begin(), payload.end());
        // The stream takes the plain frame and is ciphered once after the loop. Ciphering it here
        // as well would undo itself, since the same XOR applied twice gives the plain bytes back.
        stream.insert(stream.end(), frame.begin(), frame.end());
        // The frame-reader target deciphers with the key "1".
        Bytes ciphered(frame);
        // The key is one character, so each byte is XORed with 0x31 whatever its position: a type
        // byte of 12 (0x0C) is sent as 0x3D.
        for (unsigned char& c : ciphered) {
            c ^= '1';
        }
        if (!writeFile(frames + "/type" + std::to_string(type), ciphered)) {
            std::fprintf(stderr, "cannot write seeds to %s\n", frames.c_str());
            return 1;
        }
    }
    for (unsigned char& c : stream) {
        c ^= '1';
    }
    // All frames back to back in one input, so the reader also has to find where one frame ends
    // and the next begins.
    if (!writeFile(frames + "/all", stream)) {
        return 1;
    }

    // The handshake target: the server's switch, then what the client sends. A 1.2 client with the
    // switch off sends both messages 37 and the challenge in plain text.
    const auto message37 = [](uint64_t publicValue) {
        // The two handshake messages differ in their public value alone, which is why it is the
        // one parameter.
        Bytes payload = build([&](auto& b) { b.Finish(CreateFBSHandshakeMsg(b, publicValue, 1, 0, 0, false)); });
        Bytes frame(4);
        rfbClientToServerMsg::make(RfbMsg::kHandshake, static_cast<uint16_t>(payload.size())).toBytes(frame.data());
        frame.insert(frame.end(), payload.begin(), payload.end());
        return frame;
    };
    const std::string v11 = "PRO 001.001\n";
    const std::string v12 = "PRO 001.002\n";
    // The first byte is the target's switch and is not sent to the server. 0 has its lowest bit
    // clear, so encryption is off.
    Bytes plain12 = {0};
    plain12.insert(plain12.end(), v12.begin(), v12.end());
    // Each value becomes a complete frame with its own header, appended in the order the client
    // sends them.
    for (uint64_t value : {uint64_t{7}, uint64_t{0}}) {
        const Bytes m = message37(value);
        plain12.insert(plain12.end(), m.begin(), m.end());
    }
    plain12.insert(plain12.end(), std::begin(kHandshakeChallenge), std::end(kHandshakeChallenge));
    // The same client bytes under the other switch: nothing after the first byte changes, so the
    // challenge stays plain text here although the server's encryption is on.
    Bytes ciphered12 = plain12;
    ciphered12[0] = 1;
    // Switch and banner alone, 13 bytes in all. Whatever the server tries to read after the banner
    // meets the end of the input.
    Bytes old11 = {1};
    old11.insert(old11.end(), v11.begin(), v11.end());
    const std::string handshake = argv[3];
    if (!writeFile(handshake + "/plain12", plain12) || !writeFile(handshake + "/switchon12", ciphered12) ||
        !writeFile(handshake + "/version11", old11)) {
        std::fprintf(stderr, "cannot write seeds to %s\n", handshake.c_str());
        return 1;
    }

    // The identity target: message 12 payloads.
    const std::string identity = argv[4];
    // Numbers the files in the order of the lengths: identity0 holds the 4-byte names and
    // identity4 the 3000-byte ones.
    int n = 0;
    // 199, 200 and 201 lie just under, on and just over the 200-byte name limit used by the
    // identity target; 3000 is far over it.
    for (size_t nameLength : {size_t{4}, size_t{199}, size_t{200}, size_t{201}, size_t{3000}}) {
        Bytes payload = build([&](auto& b) {
            ClientInfo c(3);
            // The loop measures the name's own size, so it has to start from nothing.
            c.name.clear();
            // Fills the name with a two-byte UTF-8 character for as long as a whole one fits, so
            // that no seed has half a character at its end.
            for (size_t i = 0; c.name.size() + 2 <= nameLength; ++i) c.name += "\xC3\xA9";
            // Odd lengths are one byte short after the loop. For 201 there are 100 characters, 200
            // bytes, and the letter makes 201; for 199 there are 99 characters and the letter.
            if (c.name.size() < nameLength) c.name += "a";
            c.displayName = c.name;
            // Digits take one byte each, so this text can be cut at any length without splitting a
            // character.
            c.fbId = std::string(nameLength, '7');
            b.Finish(c.serializeToFlatBuffer(b, true));
        });
        if (!writeFile(identity + "/identity" + std::to_string(n++), payload)) {
            std::fprintf(stderr, "cannot write seeds to %s\n", identity.c_str());
            return 1;
        }
    }
    return 0;
}
