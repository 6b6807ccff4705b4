/*
 * Checks how a player's join choices are written to a FlatBuffer, read back and judged. The
 * round-trip tests pass a request through finished() and readBack(), which verifies the bytes
 * before decoding them, and pin down which fields are left out and what a missing field becomes.
 * The validator tests work at two levels: on a decoded request object, and on raw payloads with a
 * message type in the header, where some types also need a room.
 */
#include <flatbuffers/flatbuffers.h>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app_core/net/BoardGameRecords_generated.h"
#include "app_core/net/LudoFlatBufferValidator.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/LudoUserGameChoices_generated.h"

namespace {

// Copies the bytes out, because the builder owns its buffer. The builder must already be finished.
std::vector<char> finished(flatbuffers::FlatBufferBuilder& b) {
    return std::vector<char>(reinterpret_cast<const char*>(b.GetBufferPointer()),
                             reinterpret_cast<const char*>(b.GetBufferPointer()) + b.GetSize());
}

std::shared_ptr<LudoUserGameChoices> readBack(const std::vector<char>& bytes) {
    flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // ASSERT cannot be used in a function that returns a value, so decoding goes on even after a
    // failed verification. The target starts from create(), so a field that the message does not
    // carry keeps the value create() gave it.
    EXPECT_TRUE(verifier.VerifyBuffer<FBSLudoUserGameChoices>(nullptr));
    auto out = LudoUserGameChoices::create();
    out->deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSLudoUserGameChoices>(bytes.data()));
    return out;
}

// The result points into bytes, so the vector has to outlive it.
const flatbuffers::Table* asTable(const std::vector<char>& bytes) {
    return reinterpret_cast<const flatbuffers::Table*>(flatbuffers::GetRoot<FBSLudoUserGameChoices>(bytes.data()));
}

struct Dummy {};
Dummy dummyRoom;
// A room pointer that is not null but leads to no IGameRoom. It serves only checks for the
// presence of a room; a call through it would be undefined behaviour.
IGameRoom* const kRoom = reinterpret_cast<IGameRoom*>(&dummyRoom);

}  // namespace

TEST(LudoUserGameChoices, DefaultsAreLeftOutButThePowersVectorIsAlwaysWritten) {
    auto choices = LudoUserGameChoices::create(4, 1, 2, 4, -1, JOIN_AS_NORMAL, static_cast<EGameId>(0),
                                               static_cast<EGameMode>(0), -1, 1000, 1, false);
    flatbuffers::FlatBufferBuilder b(1024);
    choices->serializeToFlatBufferFinal(b);
    auto bytes = finished(b);
    const flatbuffers::Table* table = asTable(bytes);
    // Vtable entries are two bytes each and the first two hold sizes, so field n is at 4 + 2n and
    // 4 to 30 covers fields 0 to 13. Only the powers slot may be filled, although the vector is
    // empty.
    for (flatbuffers::voffset_t slot = 4; slot <= 30; slot += 2) {
        EXPECT_EQ(table->CheckField(slot), slot == FBSLudoUserGameChoices::VT_POWERS) << slot;
    }
    auto back = readBack(bytes);
    EXPECT_EQ(back->getGameId(), static_cast<EGameId>(0));
    EXPECT_EQ(back->getEntryAmount(), 1000);
}

// A missing field takes the table's default and overwrites what create() set: the tutorial flag
// goes from true to false and the entry amount from 0 to 1000.
TEST(LudoUserGameChoices, AnEmptyTableGivesTheTableDefaultsNotCreates) {
    flatbuffers::FlatBufferBuilder b(1024);
    FBSLudoUserGameChoicesBuilder empty(b);
    b.Finish(empty.Finish());
    auto back = readBack(finished(b));
    EXPECT_FALSE(back->isTutorial());
    EXPECT_EQ(back->getEntryAmount(), 1000);
    EXPECT_EQ(back->getPowers().size(), 0U);
    EXPECT_EQ(back->getRoomByte(), -1);
    EXPECT_EQ(back->getRoomId(), -1);
    EXPECT_EQ(back->getAmount(), -1);
    EXPECT_EQ(back->getNumConnections(), 1);  // not sent: kept as it was
}

TEST(LudoUserGameChoices, EveryFieldAndThePowersRoundTrip) {
    auto choices = LudoUserGameChoices::create(4, 2, 2, 3, 55, JOIN_AS_CREATE_PRIVATE_ROOM, EGameId::KESTREL,
                                               GAME_MODE_PRIVATE_ROOM, 9001, 2500, 2, true);
    // These two values are read back below through getTutorialStep() and getPrivateRoomKey() as
    // well: the room byte doubles as the tutorial step and the room id as the private room key.
    choices->setRoomByte(3);
    choices->setRoomId(777);
    choices->setPowers({Power(1, static_cast<EPiecePower>(5), 1),
                        Power(static_cast<signed char>(2), static_cast<EPiecePower>(7), 2),
                        Power(3, static_cast<EPiecePower>(9), 1)});
    flatbuffers::FlatBufferBuilder b(1024);
    choices->serializeToFlatBufferFinal(b);
    auto back = readBack(finished(b));
    EXPECT_EQ(back->getPreferredRoomId(), 55);
    EXPECT_EQ(back->getJoinMode(), JOIN_AS_CREATE_PRIVATE_ROOM);
    EXPECT_EQ(back->getGameId(), EGameId::KESTREL);
    EXPECT_EQ(back->getGameMode(), GAME_MODE_PRIVATE_ROOM);
    EXPECT_EQ(back->getFriendUserId(), 9001);
    EXPECT_EQ(back->getEntryAmount(), 2500);
    EXPECT_TRUE(back->isBotsOnly());
    EXPECT_EQ(back->getPocketsOnBoard(), 4);
    EXPECT_EQ(back->getPocketsPerPlayer(), 2);
    EXPECT_EQ(back->getPlayers(), 2);
    EXPECT_EQ(back->getPiecesPerPocket(), 3);
    EXPECT_EQ(back->getTutorialStep(), 3);
    EXPECT_EQ(back->getPrivateRoomKey(), 777);
    ASSERT_EQ(back->getPowers().size(), 3U);
    EXPECT_EQ(back->getPowers(), choices->getPowers());
}

TEST(LudoUserGameChoices, CreateWithoutArgumentsAndInitializeResetTheRoomFields) {
    auto empty = LudoUserGameChoices::create();
    EXPECT_TRUE(empty->isTutorial());
    EXPECT_EQ(empty->getGameId(), EGameId::LUDO);
    EXPECT_EQ(empty->getGameMode(), GAME_MODE_DEFAULT);
    EXPECT_EQ(empty->getEntryAmount(), 0);
    EXPECT_EQ(empty->getNumConnections(), 1);
    empty->setRoomByte(5);
    empty->setRoomId(5);
    // initialize() takes neither the room byte nor the room id, so an object used again would
    // carry the old 5s if it did not reset both to -1.
    empty->initialize(4, 1, 3, 4, -1, JOIN_AS_NORMAL, EGameId::LUDO, GAME_MODE_MENU, -1, 1000, 1, false);
    EXPECT_EQ(empty->getRoomByte(), -1);
    EXPECT_EQ(empty->getRoomId(), -1);
    EXPECT_EQ(empty->getPlayers(), 3);
}

// In normal joins 2 and 4 players pass while 1 and 5 fail, and a 0 for pockets, pockets per player
// or pieces fails. One pocket for two players passes, so the pockets need not cover the players.
// Mode 1 and JOIN_AS_ROOM_WITH_ID do not judge these counts, as nine players with zero pockets
// pass, but the latter needs a room id: 12 is accepted, 0 is not.
TEST(LudoUserGameChoicesValidator, PlayableTables) {
    LudoUserGameChoicesValidator validator;
    struct Case {
        EJoinAS mode;
        signed char pockets, perPlayer, players, pieces;
        long roomId;
        bool valid;
        signed char tutorialStep = -1;
    };
    for (Case c :
         {Case{JOIN_AS_NORMAL, 4, 1, 5, 4, -1, false}, Case{JOIN_AS_NORMAL, 4, 1, 4, 1, -1, true},
          Case{JOIN_AS_NORMAL, 1, 1, 2, 1, -1, true}, Case{JOIN_AS_NORMAL, 0, 1, 2, 4, -1, false},
          Case{JOIN_AS_NORMAL, 4, 0, 2, 4, -1, false}, Case{JOIN_AS_NORMAL, 4, 1, 2, 0, -1, false},
          Case{JOIN_AS_NORMAL, 4, 1, 1, 4, -1, false}, Case{JOIN_AS_CREATE_PRIVATE_ROOM, 4, 1, 5, 4, -1, false},
          Case{static_cast<EJoinAS>(1), 0, 0, 9, 0, -1, true}, Case{JOIN_AS_ROOM_WITH_ID, 0, 0, 9, 0, 0, false},
          Case{JOIN_AS_ROOM_WITH_ID, 0, 0, 9, 0, 12, true},
          // Tutorial steps: below 1 ordinary, 6 and 8 scripted, any other refused in every join mode.
          Case{JOIN_AS_NORMAL, 4, 1, 2, 4, -1, true, 0}, Case{JOIN_AS_NORMAL, 4, 1, 2, 4, -1, true, -7},
          Case{JOIN_AS_NORMAL, 4, 1, 2, 4, -1, true, 6}, Case{JOIN_AS_NORMAL, 4, 1, 2, 4, -1, true, 8},
          Case{JOIN_AS_NORMAL, 4, 1, 2, 4, -1, false, 1}, Case{JOIN_AS_NORMAL, 4, 1, 2, 4, -1, false, 7},
          Case{JOIN_AS_NORMAL, 4, 1, 2, 4, -1, false, 127}, Case{JOIN_AS_ROOM_WITH_ID, 0, 0, 9, 0, 12, false, 3}}) {
        auto choices = LudoUserGameChoices::create(c.pockets, c.perPlayer, c.players, c.pieces, -1, c.mode,
                                                   EGameId::LUDO, GAME_MODE_MENU, -1, 1000, 1, false);
        choices->setRoomId(c.roomId);
        choices->setTutorialStep(c.tutorialStep);
        EXPECT_EQ(validator.isValid(choices.get()), c.valid)
                << "mode " << c.mode << " players " << int(c.players) << " pockets " << int(c.pockets) << " step "
                << int(c.tutorialStep);
    }
    EXPECT_FALSE(validator.isValid(nullptr));
    // The fee: none is fine, a negative one is refused in every join mode.
    for (auto [mode, entry, valid] :
         {std::tuple{JOIN_AS_NORMAL, 0L, true}, std::tuple{JOIN_AS_NORMAL, -1L, false},
          std::tuple{JOIN_AS_NORMAL, -5L, false}, std::tuple{JOIN_AS_CREATE_PRIVATE_ROOM, -5L, false},
          std::tuple{static_cast<EJoinAS>(1), -5L, false}, std::tuple{JOIN_AS_NORMAL, 1L << 62, true}}) {
        // A fee of 2 to the power of 62 passes too, so amounts of that size meet no upper limit
        // here. The shift needs a 64-bit long.
        auto choices =
                LudoUserGameChoices::create(4, 1, 2, 4, -1, mode, EGameId::LUDO, GAME_MODE_MENU, -1, entry, 1, false);
        EXPECT_EQ(validator.isValid(choices.get()), valid) << "mode " << mode << " entry " << entry;
    }
    // A playable table of the snakes-and-ladders game is that game's validator's to judge.
    auto snl = LudoUserGameChoices::create(4, 1, 2, 1, -1, JOIN_AS_NORMAL, EGameId::SNL, GAME_MODE_MENU, -1, 1000, 1,
                                           false);
    EXPECT_FALSE(validator.isValid(snl.get()));
}

TEST(LudoFlatBufferValidator, LudoTypesWithAndWithoutARoom) {
    LudoFlatBufferValidator validator;
    auto check = [&](uint16_t type, std::vector<char> payload, IGameRoom* room) {
        // The length is taken before the payload grows by one byte, so the extra byte lies outside
        // the message. It gives an empty payload, as for type 53, a real address: length 0, with
        // data() pointing at one byte.
        auto header = rfbClientToServerMsg::make(type, static_cast<uint16_t>(payload.size()));
        payload.resize(payload.size() + 1);
        return validator.checkMessageValidityForRoom(room, header, payload.data());
    };
    flatbuffers::FlatBufferBuilder join(1024);
    auto choices = LudoUserGameChoices::create(4, 1, 2, 4, -1, JOIN_AS_NORMAL, EGameId::LUDO, GAME_MODE_MENU, -1, 1000,
                                               1, false);
    choices->setPowers({Power(1, static_cast<EPiecePower>(5), 1)});
    choices->serializeToFlatBufferFinal(join);
    flatbuffers::FlatBufferBuilder dice(1024);
    {
        // This table is put together slot by slot, a 64-bit 9 at 4 and a 32-bit 1 at 6. AddElement
        // leaves out a value equal to the default, here 0, so both are stored.
        auto start = dice.StartTable();
        dice.AddElement<int64_t>(4, 9, 0);
        dice.AddElement<int32_t>(6, 1, 0);
        dice.Finish(flatbuffers::Offset<flatbuffers::Table>(dice.EndTable(start)));
    }
    flatbuffers::FlatBufferBuilder move(1024);
    move.Finish(CreateFBSPieceMoveAction(move, 3, 9, 1, 6));
    flatbuffers::FlatBufferBuilder artifact(1024);
    artifact.Finish(CreateFBSActionOnBoardArtifact(artifact, 1, 2.0, 3));
    flatbuffers::FlatBufferBuilder power(1024);
    // Both vectors are arguments, so they are complete before the function starts the table;
    // FlatBuffers does not allow a vector to be built inside an open table.
    power.Finish(CreateFBSPowerActivateAction(power, 9, 5, power.CreateVector(std::vector<int32_t>{1}),
                                              power.CreateVector(std::vector<int32_t>{})));
    struct Case {
        uint16_t type;
        std::vector<char> payload;
        bool needsRoom;
    };
    std::vector<Case> cases = {{39, finished(join), false},    {41, finished(dice), true},  {42, finished(move), true},
                               {43, finished(artifact), true}, {52, finished(power), true}, {53, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(check(c.type, c.payload, kRoom));
        EXPECT_EQ(check(c.type, c.payload, nullptr), !c.needsRoom);
        if (!c.payload.empty()) {
            // check() derives the header length from the shortened payload, so header and data
            // agree and the verification of the contents has to notice the missing byte. Type 53
            // has no payload to cut.
            EXPECT_FALSE(check(c.type, std::vector<char>(c.payload.begin(), c.payload.end() - 1), kRoom));
        }
    }
    // The common types still pass through the base; unknown ones fail.
    EXPECT_TRUE(check(11, {}, nullptr));
    EXPECT_FALSE(check(13, finished(move), kRoom));

    // A power inside a join request is verified with its true 4-byte widths.
    auto bytes = finished(join);
    EXPECT_FALSE(check(39, std::vector<char>(bytes.begin(), bytes.end() - 2), nullptr));
}
