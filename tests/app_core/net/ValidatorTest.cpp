/*
 * Checks the message validator with good, shortened and deliberately damaged payloads, and the
 * validator for a user's game choices with single fields set wrong. The table from cases pairs
 * message types with functions that build a valid payload, and check puts a header in front of a
 * payload and runs the validator with or without a room. The damage tests start from a buffer made
 * by the FlatBuffers builder and overwrite an offset or a length in place, which relies on the
 * fixed layout of root offset, table and vtable. Two tests use raw bytes found by fuzzing instead.
 */
#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app_core/net/ClientInfo.h"
#include "app_core/net/FlatBufferMessageValidator.h"
#include "app_core/net/NetMessages_generated.h"

namespace {

using Bytes = std::vector<char>;

// Hands a builder to fn, which has to call Finish before it returns. The bytes are copied out
// because the builder owns its buffer and frees it at the end of this function.
template <typename Fn>
Bytes build(Fn fn) {
    flatbuffers::FlatBufferBuilder b(1024);
    fn(b);
    return Bytes(reinterpret_cast<const char*>(b.GetBufferPointer()),
                 reinterpret_cast<const char*>(b.GetBufferPointer()) + b.GetSize());
}

// A table of anonymous scalar fields, for the types without a schema of their own.
Bytes anonymousTable(const std::vector<int>& widths) {
    return build([&](flatbuffers::FlatBufferBuilder& b) {
        auto start = b.StartTable();
        for (size_t i = 0; i < widths.size(); ++i) {
            // A vtable starts with two 16-bit entries, its own size and the table's, so field 0
            // has slot 4 and each further field lies 2 higher. Widths {2, 2, 8} use slots 4, 6 and
            // 8.
            auto slot = static_cast<flatbuffers::voffset_t>(4 + 2 * i);
            switch (widths[i]) {
                case 1:
                    // The value 1 differs from the default 0 on purpose: the builder leaves out a
                    // field that equals its default, and there would be no field to check.
                    b.AddElement<int8_t>(slot, 1, 0);
                    break;
                case 2:
                    b.AddElement<int16_t>(slot, 1, 0);
                    break;
                case 4:
                    b.AddElement<int32_t>(slot, 1, 0);
                    break;
                default:
                    b.AddElement<int64_t>(slot, 1, 0);
                    break;
            }
        }
        b.Finish(flatbuffers::Offset<flatbuffers::Table>(b.EndTable(start)));
    });
}

struct Dummy {};
Dummy dummyRoom;
// Stands for "a room is present". There is no real room behind it, so it serves only as a pointer
// that is not null and must not be used to call into a room.
IGameRoom* const kRoom = reinterpret_cast<IGameRoom*>(&dummyRoom);

bool check(uint16_t type, Bytes payload, IGameRoom* room) {
    FlatBufferMessageValidator validator;
    // Made before the resize below, so the header of an empty payload still says length 0.
    auto header = rfbClientToServerMsg::make(type, static_cast<uint16_t>(payload.size()));
    if (payload.empty()) {
        payload.resize(1);  // a valid pointer with length 0
    }
    return validator.checkMessageValidityForRoom(room, header, payload.data());
}

struct Case {
    uint16_t type;
    // True when the type is refused without a room.
    bool needsRoom;
    // A function rather than stored bytes, so each call builds a payload of its own that a test
    // may cut or change.
    std::function<Bytes()> valid;
};

// One entry for each accepted type under test. Types with an empty payload carry their meaning in
// the header alone, and type 19 is given 8 plain bytes instead of a table. A newly accepted type
// needs an entry here to be covered by the room and truncation tests.
std::vector<Case> cases() {
    return {
            {11, false, [] { return Bytes(); }},
            {14, false, [] { return Bytes(); }},
            {19, false, [] { return Bytes(8, 0); }},
            {20, false, [] { return Bytes(); }},
            {25, false, [] { return Bytes(); }},
            {12, false,
             [] {
                 return build([](auto& b) {
                     ClientInfo c(7);
                     c.name = "n";
                     b.Finish(c.serializeToFlatBuffer(b, true));
                 });
             }},
            {16, true,
             [] {
                 return anonymousTable({2, 2, 8});
             }},
            {17, true, [] { return anonymousTable({8}); }},
            {21, false,
             [] { return build([](auto& b) { b.Finish(CreateFBSJoinRoomRequstReply(b, 1, 1, 1, 1, 1, 2, 3)); }); }},
            {24, true,
             [] { return build([](auto& b) { b.Finish(CreateFBSChatMessage(b, 5, -1, b.CreateString("hi"))); }); }},
            {26, true, [] { return build([](auto& b) { b.Finish(CreateFBSInGameGiftMessage(b, 5, 6, 7)); }); }},
            {27, true,
             [] { return build([](auto& b) { b.Finish(CreateFBSUsersRoomStats(b, 1, 2, 3, 4, 5, 6, 7)); }); }},
            {30, true, [] { return build([](auto& b) { b.Finish(CreateFBSForwardBetAction(b, 1, 2, 3, 4)); }); }},
            {32, true,
             [] {
                 return build([](auto& b) {
                     b.Finish(CreateFBSLikeGameMessage(b, 5, b.CreateVector(std::vector<int64_t>{6, 7})));
                 });
             }},
            {33, false, [] { return build([](auto& b) { b.Finish(CreateFBSFriendRequestNotification(b, 5, 6)); }); }},
            {34, false,
             [] { return build([](auto& b) { b.Finish(CreateFBSFriendRequestAcceptNotification(b, 5, 6)); }); }},
            {37, false, [] { return build([](auto& b) { b.Finish(CreateFBSHandshakeMsg(b, 99, 1, 0, 0, true)); }); }},
            {51, false, [] { return build([](auto& b) { b.Finish(CreateFBSConnectionCloseMessage(b, 1)); }); }},
            {60, true, [] { return build([](auto& b) { b.Finish(CreateFBSReportAbuseMsg(b, 1, 2, 3, 4)); }); }},
            {61, true, [] { return build([](auto& b) { b.Finish(CreateFBSChatEmojiMessage(b, 5, 3)); }); }},
            {62, true, [] { return build([](auto& b) { b.Finish(CreateFBSPauseRequestMsg(b, 5, false)); }); }},
    };
}

}  // namespace

TEST(FlatBufferMessageValidator, EveryTypeWithAndWithoutARoom) {
    for (const Case& c : cases()) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // A room never hurts: types that do not need one have to pass with it as well.
        EXPECT_TRUE(check(c.type, c.valid(), kRoom));
        EXPECT_EQ(check(c.type, c.valid(), nullptr), !c.needsRoom);
    }
}

TEST(FlatBufferMessageValidator, TablesCutShortFail) {
    for (const Case& c : cases()) {
        Bytes payload = c.valid();
        if (payload.empty() || c.type == 19) {
            continue;  // types without payload checks
        }
        SCOPED_TRACE("type " + std::to_string(c.type));
        // Fewer bytes than the root offset, or than the last field, are refused.
        EXPECT_FALSE(check(c.type, Bytes(payload.begin(), payload.begin() + 3), kRoom));
        EXPECT_FALSE(check(c.type, Bytes(), kRoom));
        // Tables whose last bytes are a string's padding stay readable when cut by one.
        if (c.type != 12 && c.type != 24) {
            // For the remaining types the last byte belongs to a field or a vector element, so
            // losing one byte is enough to make the payload unreadable.
            Bytes cut(payload.begin(), payload.end() - 1);
            EXPECT_FALSE(check(c.type, cut, kRoom));
        }
    }
}

TEST(FlatBufferMessageValidator, UnknownTypesFail) {
    // Passes a readable table and a room, so the type number is the only reason left for a
    // refusal.
    for (uint16_t type : {0, 9, 10, 13, 15, 23, 35, 38, 40, 54, 63, 999}) {
        EXPECT_FALSE(check(type, anonymousTable({8}), kRoom)) << type;
    }
}

TEST(FlatBufferMessageValidator, ChatTextWithoutTerminatingZeroFails) {
    Bytes payload = build([](auto& b) { b.Finish(CreateFBSChatMessage(b, 5, -1, b.CreateString("abc"))); });
    auto* table = flatbuffers::GetRoot<FBSChatMessage>(payload.data());
    // Position of the text inside the payload plus the 3 letters of "abc" gives the index of its
    // terminating zero.
    size_t zeroAt = static_cast<size_t>(table->text()->c_str() - payload.data()) + 3;
    // Confirms the computed index before the cut; otherwise the test could pass for an unrelated
    // reason.
    ASSERT_EQ(payload[zeroAt], '\0');
    // Drop the terminator and whatever padding followed: the text now runs to the payload's end.
    payload.resize(zeroAt);
    EXPECT_FALSE(check(24, payload, kRoom));
}

TEST(FlatBufferMessageValidator, LikeVectorLongerThanThePayloadFails) {
    Bytes payload =
            build([](auto& b) { b.Finish(CreateFBSLikeGameMessage(b, 5, b.CreateVector(std::vector<int64_t>{6}))); });
    auto* table = flatbuffers::GetRoot<FBSLikeGameMessage>(payload.data());
    // A vector begins with its 4-byte element count, so the address of the vector is the address
    // of the count.
    size_t lengthAt = static_cast<size_t>(reinterpret_cast<const char*>(table->liked_sids()) - payload.data());
    // 1000 sids of 8 bytes claim 8000 bytes, far more than the payload holds.
    uint32_t huge = 1000;
    std::memcpy(payload.data() + lengthAt, &huge, 4);
    EXPECT_FALSE(check(32, payload, kRoom));
}

TEST(FlatBufferMessageValidator, LikeVectorOfSidsMustStartOnEightBytes) {
    // Found by fuzzing: the verifier passes a vector of 8-byte sids that starts on 4 bytes only.
    const std::vector<unsigned char> raw = {
            0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x14, 0x00, 0x08, 0x00, 0x04, 0x00,
            0x08, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00, 0x03, 0x1a, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,
            0x00, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07,
            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfa, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
            0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x61, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00};
    EXPECT_FALSE(check(32, Bytes(raw.begin(), raw.end()), kRoom));
    // A builder's own buffer passes.
    Bytes built = build([](auto& b) {
        b.Finish(CreateFBSLikeGameMessage(b, 5, b.CreateVector(std::vector<int64_t>{6, 7})));
    });
    EXPECT_TRUE(check(32, built, kRoom));
}

TEST(FlatBufferMessageValidator, FieldBoundsUseTheTrueWidths) {
    // An 8-byte field whose last bytes lie past the end fails even though its first bytes fit.
    Bytes gift = anonymousTable({8, 8, 8});
    EXPECT_TRUE(FlatBufferMessageValidator::checkFieldBounds(gift.data(), gift.size(), {8, 8, 8}));
    // A cut of 1 to 7 bytes always leaves at least one byte of the last stored field inside, so a
    // check that looked only at where a field starts would let it through.
    for (size_t cut = 1; cut < 8; ++cut) {
        EXPECT_FALSE(FlatBufferMessageValidator::checkFieldBounds(gift.data(), gift.size() - cut, {8, 8, 8})) << cut;
    }
    // A root offset pointing outside the payload, or a vtable before its start.
    Bytes bad = gift;
    // Close to the top of the 32-bit range, so a bounds check that added to it in 32 bits could
    // wrap round to a small number.
    uint32_t far = 0xFFFFFFF0u;
    std::memcpy(bad.data(), &far, 4);
    EXPECT_FALSE(FlatBufferMessageValidator::checkFieldBounds(bad.data(), bad.size(), {8}));
    bad = gift;
    uint32_t root;
    std::memcpy(&root, bad.data(), 4);
    int32_t backwards = -100000;
    // A table begins with a signed distance that is subtracted from its own position to find the
    // vtable. With -100000 the vtable would lie 100000 bytes after the table, outside the payload.
    std::memcpy(bad.data() + root, &backwards, 4);
    EXPECT_FALSE(FlatBufferMessageValidator::checkFieldBounds(bad.data(), bad.size(), {8}));
    // A vtable shorter than the listed fields ends the check with success.
    Bytes one = anonymousTable({8});
    // The vtable has one slot where four widths are listed. Fields without a slot count as absent,
    // and accessors return the default for them, so nothing is read out of bounds.
    EXPECT_TRUE(FlatBufferMessageValidator::checkFieldBounds(one.data(), one.size(), {8, 8, 8, 8}));
}

TEST(FlatBufferMessageValidator, FieldBoundsReadSlotsAsTheAccessorsDo) {
    // Found by fuzzing: a vtable of odd size 7 still exposes slot 6 to the generated accessors,
    // which read its (out-of-range) field offset 256; the check must look at that slot too.
    const Bytes oddVtable = {0x14, 0,    0, 0,    0, 0, 0x0e, 0, 0x14, 0, 0, 0, 0, 0, 0, 0,    0x41,
                             0,    0x07, 0, 0x02, 0, 0, 0,    0, 0x01, 0, 0, 0, 0, 0, 0, 0x07, 0};
    EXPECT_FALSE(FlatBufferMessageValidator::checkFieldBounds(oddVtable.data(), oddVtable.size(), {8, 8, 8}));

    // Fields, tables and vtables out of their alignment are refused, as the verifier does.
    Bytes gift = anonymousTable({8, 8, 8});
    uint32_t root;
    std::memcpy(&root, gift.data(), 4);
    int32_t toVtable;
    std::memcpy(&toVtable, gift.data() + root, 4);
    // The same step an accessor takes: the table's position less the signed distance stored at its
    // start.
    const size_t vtable = root - toVtable;
    Bytes shifted = gift;
    uint16_t fieldOffset;
    // Slot 4 of the vtable, which holds the offset of the first field within the table.
    std::memcpy(&fieldOffset, shifted.data() + vtable + 4, 2);
    // An 8-byte field has to start on a multiple of 8; moved by 4 it starts on a multiple of 4
    // only.
    fieldOffset = static_cast<uint16_t>(fieldOffset + 4);
    std::memcpy(shifted.data() + vtable + 4, &fieldOffset, 2);
    EXPECT_FALSE(FlatBufferMessageValidator::checkFieldBounds(shifted.data(), shifted.size(), {8, 8, 8}));
    Bytes oddRoot = gift;
    // A table starts with a 4-byte value and so has to lie on a multiple of 4, which root + 2 does
    // not.
    const uint32_t misalignedRoot = root + 2;
    std::memcpy(oddRoot.data(), &misalignedRoot, 4);
    EXPECT_FALSE(FlatBufferMessageValidator::checkFieldBounds(oddRoot.data(), oddRoot.size(), {8}));
}

TEST(BaseUserGameChoicesValidator, JoinModesNeedTheirFields) {
    // A small concrete type, just enough to have an object whose fields can be set. The validator
    // is judged only by what initialize and the setters put into it.
    struct Choices : UserGameChoices {
        int getNumConnections() override { return 1; }
        void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder&) override {}
    };
    BaseUserGameChoicesValidator validator;
    // A missing object is refused as invalid instead of being dereferenced.
    EXPECT_FALSE(validator.isValid(nullptr));
    Choices c;
    c.initialize(-1, JOIN_AS_CREATE_PRIVATE_ROOM, EGameId::LUDO, GAME_MODE_PRIVATE_ROOM, -1, 1000, false, 2);
    EXPECT_TRUE(validator.isValid(&c));
    c.setGameId(EGameId::NONE);
    EXPECT_FALSE(validator.isValid(&c));
    // The game id is put right before the players are set to 0, so each refusal has a single
    // cause.
    c.setGameId(EGameId::LUDO);
    c.setPlayers(0);
    EXPECT_FALSE(validator.isValid(&c));
    // Initialising again also replaces the player count of 0 left from above, which leaves the
    // room id as the only thing wrong.
    c.initialize(-1, JOIN_AS_ROOM_WITH_ID, EGameId::LUDO, GAME_MODE_PRIVATE_ROOM, -1, 1000, false, 2);
    EXPECT_FALSE(validator.isValid(&c));  // room id 0 or less
    c.setRoomId(0);
    EXPECT_FALSE(validator.isValid(&c));
    c.setRoomId(1);
    EXPECT_TRUE(validator.isValid(&c));
    // A normal join passes without a game, although the same missing game made the private room
    // invalid above: which fields are required depends on the join mode.
    c.initialize(-1, JOIN_AS_NORMAL, EGameId::NONE, GAME_MODE_MENU, -1, 1000, false, 0);
    EXPECT_TRUE(validator.isValid(&c));
}
