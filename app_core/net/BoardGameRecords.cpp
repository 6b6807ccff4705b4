/*
 * Turns small board-game records into flatbuffers tables and back, and prices powers in gems.
 * Writers build a typed table and return its offset with the type erased, so that a caller can
 * place it in a larger message; the move action instead finishes the buffer itself, and the power
 * activation can do either. Readers take an untyped table and overwrite the record's wire fields.
 * Raw bytes may first be verified against the expected table type, then go from the root table
 * into that same field reader.
 */
#include "app_core/net/BoardGameRecords.h"

#include <cstdint>

#include "app_core/net/BoardGameRecords_generated.h"

namespace {

// Generated table classes inherit flatbuffers::Table privately, so a static_cast would not
// compile. Nothing checks the type here: the caller must pass a table that really is a T.
template <typename T>
const T* as(const flatbuffers::Table* table) {
    return reinterpret_cast<const T*>(table);
}

// Only the type is dropped; the number in o stays the same, so the result has meaning only with
// the builder that made it.
template <typename T>
flatbuffers::Offset<flatbuffers::Table> untyped(flatbuffers::Offset<T> offset) {
    return flatbuffers::Offset<flatbuffers::Table>(offset.o);
}

const flatbuffers::Table* rootTable(const char* buffer) { return flatbuffers::GetRoot<flatbuffers::Table>(buffer); }

// Checks that a T can be read within length bytes, giving up beyond a nesting depth of 64 or
// 1,000,000 tables. The nullptr means no file identifier is asked for.
template <typename T>
bool verified(const char* buffer, size_t length) {
    if (buffer == nullptr) return false;
    flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(buffer), length, 64, 1000000);
    return verifier.VerifyBuffer<T>(nullptr);
}

}  // namespace

// NONE, the powers without a case and numbers outside the enum all cost 2, so a new power costs 2
// until it gets its own case.
int EPiecePower_getGemsCost(EPiecePower power) {
    switch (power) {
        case EPiecePower_SUPER_SIX:
            return 15;
        case EPiecePower_REROLL:
            return 1;
        case EPiecePower_SEND_HOME:
            return 10;
        case EPiecePower_KEEP_DIE:
            return 3;
        case EPiecePower_FREEZE:
            return 3;
        default:
            return 2;
    }
}

// ---- Piece ----

Piece::Piece(int pieceId_, int indexInPocket_, signed char pocketId_, int position_, EPieceState state_)
    : pieceId(pieceId_), indexInPocket(indexInPocket_), pocketId(pocketId_), position(position_), state(state_) {}

// Despite the Final in its name this does not finish the buffer: the caller must still store the
// offset in a parent table or vector, or finish with it.
flatbuffers::Offset<flatbuffers::Table> Piece::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const {
    return untyped(CreateFBSPiece(fbb, pieceId, indexInPocket, pocketId, position, static_cast<int32_t>(state)));
}

bool Piece::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = as<FBSPiece>(table);
    pieceId = t->piece_id();
    indexInPocket = t->index_in_pocket();
    pocketId = t->pocket_id();
    position = t->position();
    // The number is not checked against the named states; the enum has a fixed int32_t base, so an
    // unknown value is held as it came.
    state = static_cast<EPieceState>(t->state());
    return true;
}

// ---- Power ----

Power::Power(int pieceId_, EPiecePower power_, int level_)
    : pieceId(pieceId_), pocketId(-1), power(power_), level(level_) {}

// The first argument's type picks the overload: Power(3, power, 1) makes a power of piece 3, while
// a signed char 3 makes one of pocket 3. A short or plain char promotes to int and so picks the
// piece form.
Power::Power(signed char pocketId_, EPiecePower power_, int level_)
    : pieceId(-1), pocketId(pocketId_), power(power_), level(level_) {}

flatbuffers::Offset<flatbuffers::Table> Power::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const {
    return untyped(CreateFBSPower(fbb, pieceId, static_cast<int32_t>(power), level, range, pocketId));
}

bool Power::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = as<FBSPower>(table);
    pieceId = t->piece_id();
    power = static_cast<EPiecePower>(t->power());
    level = t->level();
    range = t->range();
    pocketId = static_cast<signed char>(t->pocket_id());
    return true;
}

// ---- Pocket ----

Pocket::Pocket(signed char pocketId_, long ownerSid_) : pocketId(pocketId_), ownerSid(ownerSid_) {}

// The old id is not compared: whoever owned the pocket, newSid becomes the owner, so a caller must
// pick the right pocket first.
void Pocket::substituteSID(long /*oldSid*/, long newSid) { ownerSid = newSid; }

flatbuffers::Offset<flatbuffers::Table> Pocket::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const {
    return untyped(CreateFBSPocket(fbb, pocketId, ownerSid));
}

bool Pocket::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = as<FBSPocket>(table);
    pocketId = t->pocket_id();
    ownerSid = t->owner_sid();
    return true;
}

// ---- KillInfo ----

KillInfo::KillInfo(int killer, int victim, EPiecePower power_, int killerPos, int victimPos)
    : killerPieceId(killer),
      victimPieceId(victim),
      killerPosition(killerPos),
      victimPosition(victimPos),
      power(power_) {}

flatbuffers::Offset<flatbuffers::Table> KillInfo::serializeToFlatBufferFinal(
        flatbuffers::FlatBufferBuilder& fbb) const {
    return untyped(CreateFBSKillInfo(fbb, killerPieceId, victimPieceId, killerPosition, victimPosition,
                                     static_cast<int32_t>(power)));
}

bool KillInfo::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = as<FBSKillInfo>(table);
    killerPieceId = t->killer_piece_id();
    victimPieceId = t->victim_piece_id();
    killerPosition = t->killer_position();
    victimPosition = t->victim_position();
    power = static_cast<EPiecePower>(t->power());
    return true;
}

// ---- PieceMoveAction ----

bool PieceMoveAction::isEqual(const PieceMoveAction& other) const {
    return m_clientSid == other.m_clientSid && m_pieceId == other.m_pieceId &&
           m_diceUsedTillIndex == other.m_diceUsedTillIndex && m_diceNumber == other.m_diceNumber;
}

void PieceMoveAction::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const {
    // Piece id goes before client sid here, the reverse of the member order; both are integers, so
    // swapped arguments would compile unnoticed.
    fbb.Finish(CreateFBSPieceMoveAction(fbb, m_pieceId, m_clientSid, m_diceUsedTillIndex, m_diceNumber));
}

bool PieceMoveAction::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = as<FBSPieceMoveAction>(table);
    m_pieceId = t->piece_id();
    m_clientSid = t->client_sid();
    m_diceUsedTillIndex = t->dice_used_till_index();
    m_diceNumber = t->dice_number();
    return true;
}

bool PieceMoveAction::deserializeFromFlatRawBuffer(const char* buffer) {
    return deserializeFromFlatBuffer(rootTable(buffer));
}

bool PieceMoveAction::deserializeFromFlatRawBuffer(const char* buffer, size_t length) {
    return verified<FBSPieceMoveAction>(buffer, length) && deserializeFromFlatRawBuffer(buffer);
}

// ---- PowerActivateAction ----

PowerActivateAction::PowerActivateAction(long sid_, EPiecePower power_, std::vector<int> targetPieceIds_,
                                         std::vector<int> targetPositions_)
    : sid(sid_),
      power(power_),
      targetPieceIds(std::move(targetPieceIds_)),
      targetPositions(std::move(targetPositions_)) {}

flatbuffers::Offset<flatbuffers::Table> PowerActivateAction::serializeToFlatBuffer(
        flatbuffers::FlatBufferBuilder& fbb) const {
    // Both vectors are written before the table builder starts: flatbuffers does not allow a
    // vector to be built while a table is open.
    auto ids = fbb.CreateVector(targetPieceIds);
    auto positions = fbb.CreateVector(targetPositions);
    FBSPowerActivateActionBuilder b(fbb);
    b.add_sid(sid);
    // The wire default of the power is -1 while an empty action holds 0, so 0 is written too.
    b.add_power(static_cast<int32_t>(power));
    b.add_target_piece_ids(ids);
    b.add_target_positions(positions);
    return untyped(b.Finish());
}

void PowerActivateAction::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const {
    fbb.Finish(flatbuffers::Offset<FBSPowerActivateAction>(serializeToFlatBuffer(fbb).o));
}

bool PowerActivateAction::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = as<FBSPowerActivateAction>(table);
    // A vector field left out of the buffer reads as null, so without clearing first the targets
    // of an earlier action would survive.
    targetPieceIds.clear();
    targetPositions.clear();
    sid = t->sid();
    power = static_cast<EPiecePower>(t->power());
    if (const auto* v = t->target_piece_ids()) targetPieceIds.assign(v->begin(), v->end());
    if (const auto* v = t->target_positions()) targetPositions.assign(v->begin(), v->end());
    return true;
}

bool PowerActivateAction::deserializeFromFlatRawBuffer(const char* buffer) {
    return deserializeFromFlatBuffer(rootTable(buffer));
}

bool PowerActivateAction::deserializeFromFlatRawBuffer(const char* buffer, size_t length) {
    // Evaluation stops at a failed verification, so a null or malformed buffer leaves the old sid,
    // power and targets in place.
    return verified<FBSPowerActivateAction>(buffer, length) && deserializeFromFlatRawBuffer(buffer);
}

// ---- BoardArtifact ----

BoardArtifact::BoardArtifact(EBoardArtifact::Enum kind_, int position_, int value_)
    : kind(kind_), position(position_), value(value_) {}

flatbuffers::Offset<flatbuffers::Table> BoardArtifact::serializeToFlatBufferFinal(
        flatbuffers::FlatBufferBuilder& fbb) const {
    return untyped(CreateFBSBoardArtifact(fbb, static_cast<int32_t>(kind), position, value));
}

bool BoardArtifact::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = as<FBSBoardArtifact>(table);
    kind = static_cast<EBoardArtifact::Enum>(t->kind());
    position = t->position();
    value = t->value();
    return true;
}

// ---- ActionOnBoardArtifact ----

ActionOnBoardArtifact::ActionOnBoardArtifact(Action action_, long parameter_, int pieceId_)
    : action(action_), parameter(parameter_), pieceId(pieceId_) {}

flatbuffers::Offset<flatbuffers::Table> ActionOnBoardArtifact::serializeToFlatBufferFinal(
        flatbuffers::FlatBufferBuilder& fbb) const {
    // The parameter goes out as a double, exact for every integer only up to 2^53 in size:
    // 9007199254740993 arrives as 9007199254740992.
    return untyped(
            CreateFBSActionOnBoardArtifact(fbb, static_cast<int32_t>(action), static_cast<double>(parameter), pieceId));
}

bool ActionOnBoardArtifact::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = as<FBSActionOnBoardArtifact>(table);
    action = static_cast<Action>(t->action());
    // Truncated toward zero; values beyond the int64 range saturate instead of being undefined.
    const double p = t->parameter();
    // Only NaN differs from itself. It would fail both range tests below and reach the cast, which
    // is undefined for it.
    if (p != p) {
        parameter = 0;
    } else if (p >= 9.2233720368547758e18) {
        // The limit is 2^63, one more than INT64_MAX. Sending INT64_MAX rounds it up to that
        // value, so it lands here and comes back unchanged.
        parameter = INT64_MAX;
    } else if (p <= -9.2233720368547758e18) {
        parameter = INT64_MIN;
    } else {
        parameter = static_cast<long>(p);
    }
    pieceId = t->piece_id();
    return true;
}

bool ActionOnBoardArtifact::deserializeFromFlatRawBuffer(const char* buffer) {
    return deserializeFromFlatBuffer(rootTable(buffer));
}

bool ActionOnBoardArtifact::deserializeFromFlatRawBuffer(const char* buffer, size_t length) {
    return verified<FBSActionOnBoardArtifact>(buffer, length) && deserializeFromFlatRawBuffer(buffer);
}
