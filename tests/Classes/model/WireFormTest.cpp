// Byte-level checks of the flatbuffers forms: defaults left out, round trips, empty tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Classes/model/DiceResult.h"
#include "Classes/model/LudoGameSetup_generated.h"
#include "Classes/model/LudoGameState_generated.h"
#include "LudoTestSupport.h"
#include "app_core/net/BoardGameRecords_generated.h"

using namespace ludotest;

namespace {

// An empty table of any kind: every field absent.
const flatbuffers::Table* emptyTable(flatbuffers::FlatBufferBuilder& fbb) {
    // Starts and ends a table without adding a field. The returned pointer leads into the
    // builder's buffer, so the builder has to live as long as the table is read.
    const auto start = fbb.StartTable();
    fbb.Finish(flatbuffers::Offset<flatbuffers::Table>(fbb.EndTable(start)));
    return root(fbb);
}

// Checks the finished buffer with a nesting limit of 64 and at most a million tables. It takes a
// plain function pointer, so the lambdas passed in cannot capture anything.
bool verifies(const flatbuffers::FlatBufferBuilder& fbb, bool (*verify)(flatbuffers::Verifier&)) {
    flatbuffers::Verifier v(fbb.GetBufferPointer(), fbb.GetSize(), 64, 1000000);
    return verify(v);
}

}  // namespace

TEST(WireForm, RecordsLeaveDefaultsOutAndRoundTrip) {
    {
        flatbuffers::FlatBufferBuilder fbb;
        // Both values equal the defaults of the format, so neither is stored.
        const auto* t = finishRecord(fbb, Pocket(-1, -1));
        EXPECT_FALSE(hasField(t, 0));
        EXPECT_FALSE(hasField(t, 1));
        // Starts from other values on purpose: an absent field must set the default, not leave the
        // 3 and the 5 standing.
        Pocket back(3, 5);
        back.deserializeFromFlatBuffer(t);
        EXPECT_EQ(back, Pocket(-1, -1));
    }
    {
        // The cast picks the constructor for a pocket's power; a plain int, as in the next block,
        // makes a piece's power.
        Power pocketPower(static_cast<signed char>(2), EPiecePower_FREEZE, 0);
        flatbuffers::FlatBufferBuilder fbb;
        const auto* t = finishRecord(fbb, pocketPower);
        EXPECT_TRUE(hasField(t, 0));  // piece id -1 differs from the default 0
        EXPECT_TRUE(hasField(t, 4));
        Power back;
        back.deserializeFromFlatBuffer(t);
        EXPECT_EQ(back, pocketPower);
        EXPECT_EQ(back.pieceId, -1);
        EXPECT_EQ(back.pocketId, 2);
    }
    {
        Power piecePower(5, EPiecePower_TIME_BOMB, 3);
        piecePower.range = 2;
        flatbuffers::FlatBufferBuilder fbb;
        const auto* t = finishRecord(fbb, piecePower);
        // Field 4 is stored for the pocket's power above and left out for a piece's, which has no
        // pocket of its own.
        EXPECT_FALSE(hasField(t, 4));
        Power back;
        back.deserializeFromFlatBuffer(t);
        EXPECT_EQ(back, piecePower);
    }
    {
        // All five values differ from their defaults, so a lost or swapped field would show in the
        // comparison.
        const Piece piece(14, 2, 3, 1041, EPieceState_ON_BOARD);
        flatbuffers::FlatBufferBuilder fbb;
        Piece back;
        back.deserializeFromFlatBuffer(finishRecord(fbb, piece));
        EXPECT_EQ(back, piece);
    }
    {
        // The killer id -1 must come back as -1 and not as the id of a real piece.
        const KillInfo kill(-1, 9, EPiecePower_SEND_HOME, 20, 20);
        flatbuffers::FlatBufferBuilder fbb;
        KillInfo back;
        back.deserializeFromFlatBuffer(finishRecord(fbb, kill));
        EXPECT_EQ(back, kill);
    }
    {
        const BoardArtifact artifact(EBoardArtifact::LAND_MINE, 17, 2);
        flatbuffers::FlatBufferBuilder fbb;
        BoardArtifact back;
        back.deserializeFromFlatBuffer(finishRecord(fbb, artifact));
        EXPECT_EQ(back, artifact);
    }
}

TEST(WireForm, EmptyTablesReadAsDefaults) {
    flatbuffers::FlatBufferBuilder fbb;
    const auto* t = emptyTable(fbb);
    // Each object starts with values other than the defaults, so a field the reader forgets to
    // reset makes the test fail.
    Piece piece(1, 1, 1, 1, EPieceState_HOME);
    piece.deserializeFromFlatBuffer(t);
    EXPECT_EQ(piece, Piece(0, 0, 0, 0, EPieceState_IN_YARD));
    Power power(3, EPiecePower_FREEZE, 2);
    power.deserializeFromFlatBuffer(t);
    // The defaults differ from field to field: an absent pocket id reads -1, an absent piece id 0.
    // A reader that used one value for both would turn nothing into pocket 0.
    EXPECT_EQ(power.pocketId, -1);
    EXPECT_EQ(power.pieceId, 0);
    BoardArtifact artifact(EBoardArtifact::LAND_MINE, 1, 1);
    artifact.deserializeFromFlatBuffer(t);
    EXPECT_EQ(artifact.kind, -1);
    EXPECT_EQ(artifact.position, -1);
    EXPECT_EQ(artifact.value, -1);
    ActionOnBoardArtifact answer(ActionOnBoardArtifact::ACCEPT, 1, 4);
    answer.deserializeFromFlatBuffer(t);
    EXPECT_EQ(answer.action, -1);
    EXPECT_EQ(answer.parameter, -1);
    EXPECT_EQ(answer.pieceId, 0);
    PowerActivateAction action(7, EPiecePower_FREEZE, {1}, {2});
    action.deserializeFromFlatBuffer(t);
    EXPECT_EQ(action.sid, -1);
    EXPECT_EQ(action.power, -1);
    EXPECT_TRUE(action.targetPieceIds.empty());
    EXPECT_TRUE(action.targetPositions.empty());
    // A new DiceResult has both indexes at -1, but an empty table reads as 0, that is, with the
    // first die shown and used. A writer must therefore store -1 explicitly.
    DiceResult dice;
    dice.numbers = {4};
    dice.deserializeFromFlatBuffer(t);
    EXPECT_TRUE(dice.numbers.empty());
    EXPECT_EQ(dice.currentIndex, 0);
    EXPECT_EQ(dice.usedTillIndex, 0);
}

TEST(WireForm, ActionPayloads) {
    {
        // Parameter -1 is left out and reads back -1; 1 travels as the double 1.0.
        flatbuffers::FlatBufferBuilder fbb;
        const auto* t = finishRecord(fbb, ActionOnBoardArtifact(ActionOnBoardArtifact::ACCEPT, -1, 3));
        EXPECT_FALSE(hasField(t, 1));
        ActionOnBoardArtifact back;
        back.deserializeFromFlatRawBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer()));
        EXPECT_EQ(back.parameter, -1);
        flatbuffers::FlatBufferBuilder fbb2;
        finishRecord(fbb2, ActionOnBoardArtifact(ActionOnBoardArtifact::ACCEPT, 1, 3));
        const auto* typed = flatbuffers::GetRoot<FBSActionOnBoardArtifact>(fbb2.GetBufferPointer());
        // Compares the stored field itself, past the class that wrote it, to pin the type on the
        // wire as well as the value.
        EXPECT_EQ(typed->parameter(), 1.0);
    }
    {
        // The empty action leaves the sid out but writes power 0 and two empty vectors.
        flatbuffers::FlatBufferBuilder fbb;
        // An absent power reads as -1, so the 0 of an empty action has to be written to survive
        // the trip.
        PowerActivateAction().serializeToFlatBufferFinal(fbb);
        EXPECT_TRUE(verifies(fbb,
                             [](flatbuffers::Verifier& v) { return v.VerifyBuffer<FBSPowerActivateAction>(nullptr); }));
        const auto* t = root(fbb);
        EXPECT_FALSE(hasField(t, 0));
        EXPECT_TRUE(hasField(t, 1));
        EXPECT_TRUE(hasField(t, 2));
        EXPECT_TRUE(hasField(t, 3));
        // Filled beforehand, so the empty vectors have to replace the old targets and not just add
        // nothing to them.
        PowerActivateAction back(5, EPiecePower_FREEZE, {1, 2}, {3});
        back.deserializeFromFlatRawBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer()));
        EXPECT_EQ(back, PowerActivateAction());
    }
    {
        // The two target lists have different lengths and contents, so swapping them would be
        // noticed.
        const PowerActivateAction action(42, EPiecePower_FREEZE, {4, 5}, {20, 21, 22});
        flatbuffers::FlatBufferBuilder fbb;
        action.serializeToFlatBufferFinal(fbb);
        PowerActivateAction back;
        back.deserializeFromFlatRawBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer()));
        EXPECT_EQ(back, action);
    }
    {
        // The sid does not fit in 32 bits, so a field or a cast that is too narrow would cut it.
        const PieceMoveAction m = move(123456789012L, 6, 2, 4);
        flatbuffers::FlatBufferBuilder fbb;
        m.serializeToFlatBufferFinal(fbb);
        EXPECT_TRUE(
                verifies(fbb, [](flatbuffers::Verifier& v) { return v.VerifyBuffer<FBSPieceMoveAction>(nullptr); }));
        PieceMoveAction back;
        back.deserializeFromFlatRawBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer()));
        EXPECT_TRUE(back.isEqual(m));
        // Differs in the dice number alone, to show that isEqual looks at it.
        EXPECT_FALSE(back.isEqual(move(123456789012L, 6, 2, 5)));
        // An all-default move is an empty table.
        flatbuffers::FlatBufferBuilder empty;
        PieceMoveAction().serializeToFlatBufferFinal(empty);
        for (int id = 0; id < 4; ++id) EXPECT_FALSE(hasField(root(empty), id));
    }
}

TEST(WireForm, DiceIndexesOfMinusOneAreWrittenAndZeroIsLeftOut) {
    DiceResult dice;
    // The indexes keep the -1 they are created with. The format's default is 0, so both must be
    // present although no die has been shown.
    dice.numbers = {6, 2};
    flatbuffers::FlatBufferBuilder fbb;
    const auto* t = finishRecord(fbb, dice);
    EXPECT_TRUE(hasField(t, 0));
    EXPECT_TRUE(hasField(t, 1));
    EXPECT_TRUE(hasField(t, 2));
    DiceResult back;
    back.deserializeFromFlatBuffer(t);
    EXPECT_EQ(back.numbers, dice.numbers);
    EXPECT_EQ(back.currentIndex, -1);
    EXPECT_EQ(back.usedTillIndex, -1);

    // Now both equal the default and leave the buffer; reading them back as 0 gives the same
    // state.
    dice.currentIndex = 0;
    dice.usedTillIndex = 0;
    flatbuffers::FlatBufferBuilder fbb2;
    const auto* t2 = finishRecord(fbb2, dice);
    EXPECT_FALSE(hasField(t2, 1));
    EXPECT_FALSE(hasField(t2, 2));
}

TEST(WireForm, SetupWritesOnlyWhatDiffersAndReadsBackEverything) {
    auto setup = makeSetup(2);
    // Unequal prizes per rank, the 0 included, show that the lists keep their order and length.
    setup->coinPrizePerRank = {1800, 0};
    setup->gemPrizePerRank = {3, 1};
    flatbuffers::FlatBufferBuilder fbb(1024);
    setup->serializeToFlatBufferFinal(fbb);
    EXPECT_TRUE(verifies(fbb, [](flatbuffers::Verifier& v) { return v.VerifyBuffer<FBSLudoGameSetup>(nullptr); }));
    const auto* t = root(fbb);
    // Lowest die, highest die, pockets on the board, pockets per player, players and pieces per
    // pocket equal their defaults; the ten extra dice do not.
    for (int id : {1, 2, 3, 4, 5, 6, 11}) EXPECT_FALSE(hasField(t, id)) << id;
    for (int id : {0, 7, 8, 9, 10, 12, 13}) EXPECT_TRUE(hasField(t, id)) << id;

    // The call returns a plain pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<LudoGameSetup> back(
            LudoGameSetup::createAndDeserializeFromFlatBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer())));
    EXPECT_EQ(back->gameId, EGameId::LUDO);
    EXPECT_EQ(back->lowestDie, 1);
    EXPECT_EQ(back->highestDie, 6);
    EXPECT_EQ(back->pocketsOnBoard, 4);
    EXPECT_EQ(back->pocketsPerPlayer, 1);
    EXPECT_EQ(back->players, 2);
    EXPECT_EQ(back->piecesPerPocket, 4);
    EXPECT_EQ(back->mostExtraDice, 10);
    EXPECT_EQ(back->turnTimeoutMillis, 20000);
    EXPECT_EQ(back->pockets, setup->pockets);
    EXPECT_EQ(back->getCastleCells(), setup->getCastleCells());
    EXPECT_EQ(back->coinPrizePerRank, setup->coinPrizePerRank);
    EXPECT_EQ(back->gemPrizePerRank, setup->gemPrizePerRank);

    // Reading replaces what a setup held; an absent extra-dice field reads as 3.
    flatbuffers::FlatBufferBuilder emptyFbb;
    // The target still holds the complete setup from above. Its ten extra dice fall back to 3, and
    // pockets, castle cells and prizes are emptied rather than merged.
    back->deserializeFromFlatBuffer(emptyTable(emptyFbb));
    EXPECT_TRUE(back->pockets.empty());
    EXPECT_TRUE(back->getCastleCells().empty());
    EXPECT_TRUE(back->coinPrizePerRank.empty());
    EXPECT_EQ(back->mostExtraDice, 3);
    EXPECT_EQ(back->gameId, EGameId::NONE);
}

// A peer's setup names its castle cells as it likes: each row's cells, read, are each cell once in
// ascending order, and exactly those cells answer isPositionCastle, below 64 (the bit mask) and
// above (the list).
TEST(WireForm, APeersCastleCellsInAnyOrderReadAsEachCellOnce) {
    struct Row {
        const char* what;
        std::vector<int32_t> sent;
        std::vector<int> read;
    };
    const std::vector<Row> rows = {
            {"the board's own cells, in order", {0, 8, 13, 21, 26, 34, 39, 47}, {0, 8, 13, 21, 26, 34, 39, 47}},
            {"out of order", {47, 0, 39, 8}, {0, 8, 39, 47}},
            {"a cell named twice", {8, 8, 13, 8}, {8, 13}},
            {"cells above 63, out of order and twice", {100, 64, 8, 100, 70}, {8, 64, 70, 100}},
            {"negative cells", {5, -3, -3}, {-3, 5}},
            {"none", {}, {}},
    };
    for (const Row& row : rows) {
        flatbuffers::FlatBufferBuilder fbb;
        // The vector has to be finished before the table is started, since a flatbuffers builder
        // cannot nest the two.
        const auto cells = fbb.CreateVector(row.sent);
        // Adds the castle cells and nothing else; the other fields read as their defaults.
        FBSLudoGameSetupBuilder table(fbb);
        table.add_castle_cells(cells);
        fbb.Finish(table.Finish());
        std::unique_ptr<LudoGameSetup> setup(LudoGameSetup::createAndDeserializeFromFlatBuffer(
                reinterpret_cast<const char*>(fbb.GetBufferPointer())));
        ASSERT_NE(setup, nullptr) << row.what;
        EXPECT_EQ(setup->getCastleCells(), row.read) << row.what;
        // The range takes in negative cells, both sides of the step from 63 to 64, and cells above
        // the highest one sent, 100. In the fourth row 64 is a castle and 0 is not, so a bit
        // position that wraps round would be caught.
        for (int position = -5; position <= 110; ++position) {
            const bool named = std::find(row.read.begin(), row.read.end(), position) != row.read.end();
            EXPECT_EQ(setup->isPositionCastle(position), named) << row.what << ": cell " << position;
        }
    }
}

TEST(WireForm, StateRoundTripKeepsEveryMemberOnTheWire) {
    auto setup = makeSetup(2, EGameId::KESTREL);
    LudoGameState s = makeState(*setup, {6, 6, 2}, 1, 0);
    place(s, 4, 20);
    place(s, 12, 1040);
    s.setPowerForPiece(4, EPiecePower_TIME_BOMB, 2);
    s.addPowerToPocket(1, EPiecePower_SEND_HOME, 0, 0);
    // Each list gets at least one entry and each counter a value other than its default, because a
    // member missing from the wire would otherwise read back as equal.
    s.killInfos.emplace_back(4, 12, EPiecePower_NONE, 20, 20);
    s.addBoardArtifact(EBoardArtifact::BOMB_OFFER, 30, 1);
    s.requiredArtifactActions.emplace_back(ActionOnBoardArtifact::ACCEPT, 1, 4);
    s.currentPowerAction = PowerActivateAction(kSidA, EPiecePower_FREEZE, {}, {20});
    // Too large for 32 bits, so the counter has to travel as a 64-bit value.
    s.changeCounter = 1234567890123L;
    // Above 127: read as a signed byte, it would come back as -56.
    s.turnCounter = 200;
    s.forceFrame = true;
    s.paused = true;
    s.bonusTurnCounter = 2;

    flatbuffers::FlatBufferBuilder fbb(1024);
    s.serializeToFlatBufferFinal(fbb);
    EXPECT_TRUE(verifies(fbb, [](flatbuffers::Verifier& v) { return v.VerifyBuffer<FBSLudoGameState>(nullptr); }));
    EXPECT_TRUE(hasField(root(fbb), 2));  // tutorial level -1
    std::unique_ptr<LudoGameState> back(
            LudoGameState::createAndDeserializeFromFlatBuffer(reinterpret_cast<const char*>(fbb.GetBufferPointer())));
    EXPECT_EQ(back->state, s.state);
    EXPECT_EQ(back->sidOnTurn, s.sidOnTurn);
    EXPECT_EQ(back->tutorialLevel, -1);
    EXPECT_EQ(back->pieces(), s.pieces());
    EXPECT_EQ(back->piecePowers, s.piecePowers);
    EXPECT_EQ(back->pocketPowers, s.pocketPowers);
    EXPECT_EQ(back->killInfos, s.killInfos);
    EXPECT_EQ(back->boardArtifacts, s.boardArtifacts);
    EXPECT_EQ(back->requiredArtifactActions, s.requiredArtifactActions);
    EXPECT_EQ(back->currentPowerAction, s.currentPowerAction);
    EXPECT_EQ(back->dice.numbers, s.dice.numbers);
    EXPECT_EQ(back->dice.currentIndex, 1);
    EXPECT_EQ(back->dice.usedTillIndex, 0);
    EXPECT_EQ(back->changeCounter, s.changeCounter);
    EXPECT_EQ(back->turnCounter, 200);
    EXPECT_TRUE(back->forceFrame);
    EXPECT_TRUE(back->paused);
    // Not on the wire: a received state is a classic-game state without bonus turns.
    EXPECT_EQ(back->gameId, EGameId::LUDO);
    // The sender had 2, so this shows that the value is left behind, not that it was 0 from the
    // start.
    EXPECT_EQ(back->bonusTurnCounter, 0);
    // The bomb values are not read either and stay as a new state has them.
    EXPECT_EQ(back->bombLevel, 3);
    EXPECT_EQ(back->bombRange, 2);
}

TEST(WireForm, StateDefaultsAndReadingReplacesLists) {
    LudoGameState s;
    // A new state has level -1, which would be written. At 0 the field equals its default and
    // drops out, which is why 2 is in the list of absent fields below.
    s.tutorialLevel = 0;
    flatbuffers::FlatBufferBuilder fbb;
    s.serializeToFlatBufferFinal(fbb);
    const auto* t = root(fbb);
    for (int id : {0, 2, 9, 10, 11, 14}) EXPECT_FALSE(hasField(t, id)) << id;
    // These fields are written even though the state has no content for them.
    for (int id : {3, 4, 5, 6, 7, 8, 12, 13}) EXPECT_TRUE(hasField(t, id)) << id;

    // Filled with a kill and a piece first: reading has to empty the lists, or a second message
    // would add its entries to those of the first.
    LudoGameState target;
    target.killInfos.emplace_back(1, 2, EPiecePower_NONE, 3, 3);
    target.mutablePieces().emplace_back(1, 0, 0, 5, EPieceState_ON_BOARD);
    target.deserializeFromFlatBuffer(t);
    EXPECT_TRUE(target.killInfos.empty());
    EXPECT_TRUE(target.pieces().empty());
    EXPECT_EQ(target.state, 0);
    EXPECT_EQ(target.changeCounter, 0);
    EXPECT_EQ(target.turnCounter, 0);
}

TEST(WireForm, ReceivedBuffersAreVerifiedBeforeUse) {
    auto setup = makeSetup(2);
    LudoGameState s = makeState(*setup, {6, 3}, 0, -1);
    flatbuffers::FlatBufferBuilder fbb;
    s.serializeToFlatBufferFinal(fbb);
    // A copy of the bytes, so that they can be shortened and changed without touching the builder.
    std::vector<char> bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
    // The form with a size can check the buffer before reading it; the form with a pointer alone
    // has no length to check against.
    std::unique_ptr<LudoGameState> good(LudoGameState::createAndDeserializeFromFlatBuffer(bytes.data(), bytes.size()));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->pieces(), s.pieces());
    // Cut short, or with its root offset pointing outside the buffer: refused.
    EXPECT_EQ(LudoGameState::createAndDeserializeFromFlatBuffer(bytes.data(), bytes.size() / 2), nullptr);
    std::vector<char> bad = bytes;
    // The first four bytes hold the offset of the root table, lowest byte first. F0 FF makes it at
    // least 65520, far past the end of this small buffer.
    bad[0] = static_cast<char>(0xF0);
    bad[1] = static_cast<char>(0xFF);
    EXPECT_EQ(LudoGameState::createAndDeserializeFromFlatBuffer(bad.data(), bad.size()), nullptr);
    // The same bytes are refused by the setup's reader, again with a null pointer.
    EXPECT_EQ(LudoGameSetup::createAndDeserializeFromFlatBuffer(bad.data(), bad.size()), nullptr);

    flatbuffers::FlatBufferBuilder m;
    move(kSidA, 4, 0, 6).serializeToFlatBufferFinal(m);
    PieceMoveAction read;
    EXPECT_TRUE(read.deserializeFromFlatRawBuffer(reinterpret_cast<const char*>(m.GetBufferPointer()), m.GetSize()));
    EXPECT_EQ(read.getPieceId(), 4);
    // Three bytes cannot even hold the root offset. The actions report a refusal by returning
    // false, where the factories above return null.
    EXPECT_FALSE(read.deserializeFromFlatRawBuffer(reinterpret_cast<const char*>(m.GetBufferPointer()), 3));
    PowerActivateAction power;
    EXPECT_FALSE(power.deserializeFromFlatRawBuffer(bad.data(), 2));
    ActionOnBoardArtifact answer;
    // No buffer at all is refused in the same way as one that is too short.
    EXPECT_FALSE(answer.deserializeFromFlatRawBuffer(nullptr, 0));
}
