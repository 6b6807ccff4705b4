/*
 * Holds the enums and value types that describe pieces, powers, pockets, kills, moves and board
 * artifacts; each record can write itself as a flatbuffers table and refill itself from one.
 * Reading replaces the wire fields in place, so a record can be default-constructed and then
 * filled. The three actions can also be read straight from bytes, either unchecked or, when the
 * length is given, after verification. Nothing here locks, so sharing a record between threads is
 * up to the caller.
 */
#pragma once
// The small value records a board-game state is built from, and their flatbuffers forms.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <flatbuffers/flatbuffers.h>

// Powers a piece or a pocket may hold. The values travel on the wire as plain ints.
enum EPiecePower : int32_t {
    EPiecePower_NONE = 0,
    EPiecePower_CANNOT_BE_KILLED = 1,
    EPiecePower_DOUBLE_MOVE = 2,
    EPiecePower_TIME_BOMB = 3,
    EPiecePower_BOMBER = 4,
    EPiecePower_SUPER_SIX = 5,
    EPiecePower_REROLL = 6,
    EPiecePower_SEND_HOME = 7,
    EPiecePower_KEEP_DIE = 8,
    EPiecePower_FREEZE = 9,
};

// Gem price of a power chosen for a game.
int EPiecePower_getGemsCost(EPiecePower power);

// The numbers are cast straight to and from the wire, and 2 has no name, so the states must not be
// treated as a dense range.
enum EPieceState : int32_t {
    EPieceState_IN_YARD = 0,
    EPieceState_ON_BOARD = 1,
    EPieceState_HOME = 3,
};

// The struct only gives the plain enum a scope, so that NONE here does not clash with other names
// while its values still convert to int.
struct EBoardArtifact {
    enum Enum : int32_t {
        NONE = 0,
        GIVES_CANNOT_BE_KILLED = 1,
        GIVES_DOUBLE_MOVE = 2,
        GIVES_TIME_BOMB = 3,
        BOMB_OFFER = 4,
        LAND_MINE = 5,
    };
};

// A default-constructed piece reads as piece 0 of pocket 0 in the yard; nothing marks it as unset,
// unlike Pocket with its -1 ids.
class Piece {
public:
    Piece() = default;
    Piece(int pieceId, int indexInPocket, signed char pocketId, int position, EPieceState state);

    flatbuffers::Offset<flatbuffers::Table> serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    // Returns true in every case: the table is taken to be non-null and of the right type, so the
    // caller must have made sure of both.
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table);

    bool operator==(const Piece&) const = default;

    int pieceId = 0;
    int indexInPocket = 0;
    signed char pocketId = 0;
    int position = 0;
    EPieceState state = EPieceState_IN_YARD;
};

// Belongs to a piece or to a pocket, and the constructors mark the other id with -1. A
// default-constructed power has pieceId 0 and pocketId -1, so it looks like a power NONE of piece
// 0.
class Power {
public:
    Power() = default;
    // A piece power: pocket id -1, range 0.
    Power(int pieceId, EPiecePower power, int level);
    // A pocket power: piece id -1, range 0.
    Power(signed char pocketId, EPiecePower power, int level);

    flatbuffers::Offset<flatbuffers::Table> serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table);

    bool operator==(const Power&) const = default;

    int pieceId = 0;
    signed char pocketId = -1;
    EPiecePower power = EPiecePower_NONE;
    int level = 0;
    int range = 0;
};

class Pocket {
public:
    Pocket() = default;
    Pocket(signed char pocketId, long ownerSid);

    void substituteSID(long oldSid, long newSid);
    // Both 0 and the default -1 count as no owner; the pocket id plays no part.
    bool isValid() const { return ownerSid > 0; }

    flatbuffers::Offset<flatbuffers::Table> serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table);

    bool operator==(const Pocket&) const = default;

    signed char pocketId = -1;
    long ownerSid = -1;
};

class KillInfo {
public:
    KillInfo() = default;
    // The power sits in the middle of the argument list and last in the record.
    KillInfo(int killerPieceId, int victimPieceId, EPiecePower power, int killerPosition, int victimPosition);

    flatbuffers::Offset<flatbuffers::Table> serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table);

    bool operator==(const KillInfo&) const = default;

    int killerPieceId = 0;
    int victimPieceId = 0;
    int killerPosition = 0;
    int victimPosition = 0;
    EPiecePower power = EPiecePower_NONE;
};

// Has no operator==, so comparison goes through isEqual, which must be extended by hand along with
// any new field.
class PieceMoveAction {
public:
    PieceMoveAction() = default;

    long getClientSID() const { return m_clientSid; }
    int getPieceId() const { return m_pieceId; }
    int getDiceUsedTillIndex() const { return m_diceUsedTillIndex; }
    signed char getDiceNumber() const { return m_diceNumber; }
    void setClientSID(long sid) { m_clientSid = sid; }
    void setPieceId(int id) { m_pieceId = id; }
    void setDiceUsedTillIndex(int index) { m_diceUsedTillIndex = index; }
    void setDiceNumber(signed char number) { m_diceNumber = number; }

    bool isEqual(const PieceMoveAction& other) const;

    // Writes the table and finishes the buffer with it as the root.
    void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table);
    // Reads a finished (already verified) buffer.
    bool deserializeFromFlatRawBuffer(const char* buffer);
    // Verifies a received buffer first; false, changing nothing, when it is malformed.
    bool deserializeFromFlatRawBuffer(const char* buffer, size_t length);

private:
    long m_clientSid = 0;
    int m_pieceId = 0;
    int m_diceUsedTillIndex = 0;
    signed char m_diceNumber = 0;
};

class PowerActivateAction {
public:
    PowerActivateAction() = default;
    PowerActivateAction(long sid, EPiecePower power, std::vector<int> targetPieceIds, std::vector<int> targetPositions);
    // Declaring the copy operations suppresses the implicit moves, so std::move on an action still
    // copies both vectors.
    PowerActivateAction(const PowerActivateAction&) = default;
    PowerActivateAction& operator=(const PowerActivateAction&) = default;

    // Back to the empty action: sid -1, power 0, no targets.
    void clear() {
        sid = -1;
        power = EPiecePower_NONE;
        targetPieceIds.clear();
        targetPositions.clear();
    }

    // Gives an offset for embedding in a larger message, while the Final form below finishes the
    // buffer with this action as its root.
    flatbuffers::Offset<flatbuffers::Table> serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& fbb) const;
    void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table);
    bool deserializeFromFlatRawBuffer(const char* buffer);
    bool deserializeFromFlatRawBuffer(const char* buffer, size_t length);

    bool operator==(const PowerActivateAction&) const = default;

    long sid = -1;
    EPiecePower power = EPiecePower_NONE;
    std::vector<int> targetPieceIds;
    std::vector<int> targetPositions;
};

class BoardArtifact {
public:
    BoardArtifact() = default;
    BoardArtifact(EBoardArtifact::Enum kind, int position, int value);

    flatbuffers::Offset<flatbuffers::Table> serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table);

    // Compares values too, so an artifact with non-empty values does not equal its own wire copy
    // read into a fresh object.
    bool operator==(const BoardArtifact&) const = default;

    EBoardArtifact::Enum kind = EBoardArtifact::NONE;
    int position = -1;
    int value = -1;
    // Kept with the artifact, never sent.
    std::vector<int8_t> values;
};

class ActionOnBoardArtifact {
public:
    enum Action : int32_t {
        NONE = 0,
        ACCEPT = 1,
        DECLINE = 2
    };

    ActionOnBoardArtifact() = default;
    ActionOnBoardArtifact(Action action, long parameter, int pieceId);

    // Returns an offset only; the buffer still has to be finished before the raw readers below can
    // take it.
    flatbuffers::Offset<flatbuffers::Table> serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) const;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table);
    bool deserializeFromFlatRawBuffer(const char* buffer);
    bool deserializeFromFlatRawBuffer(const char* buffer, size_t length);

    bool operator==(const ActionOnBoardArtifact&) const = default;

    Action action = NONE;
    long parameter = 0;
    int pieceId = 0;
};
