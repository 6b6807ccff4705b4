/*
 * Holds what a Ludo player asks for when joining: board layout, pieces, connection count and
 * powers, on top of the general choices kept by the base class. A sender fills a record through
 * the long create or initialize, adds the powers apart, and has it written into a FlatBuffers
 * builder. The empty create goes the other way and pairs with deserializeFromFlatBuffer.
 */
#pragma once

#include <memory>
#include <vector>

#include "app_core/net/BoardGameRecords.h"
#include "app_core/net/UserGameChoices.h"

// Forward declarations are enough here, since the table is used as a pointer and a template
// argument; code that calls the serializers needs the full definitions.
struct FBSLudoUserGameChoices;
namespace flatbuffers {
template <typename T>
struct Offset;
}

// A Ludo join request (message 39): the seats, the pieces and the powers the player brings.
class LudoUserGameChoices : public UserGameChoices {
public:
    static std::shared_ptr<LudoUserGameChoices> create(signed char pocketsOnBoard, signed char pocketsPerPlayer,
                                                       signed char players, signed char piecesPerPocket,
                                                       long preferredRoomId, EJoinAS joinMode, EGameId gameId,
                                                       EGameMode gameMode, long amount, long entryAmount,
                                                       int numConnections, bool tutorial);
    // An empty record to read a table into.
    static std::shared_ptr<LudoUserGameChoices> create();

    int getNumConnections() override { return m_numConnections; }
    void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& builder) override;
    // This overload would hide the base class's initialize overloads, hence the using declaration
    // below.
    virtual void initialize(signed char pocketsOnBoard, signed char pocketsPerPlayer, signed char players,
                            signed char piecesPerPocket, long preferredRoomId, EJoinAS joinMode, EGameId gameId,
                            EGameMode gameMode, long amount, long entryAmount, int numConnections, bool tutorial);
    virtual flatbuffers::Offset<FBSLudoUserGameChoices> serializeToFlatBuffer(flatbuffers::FlatBufferBuilder& builder);
    bool deserializeFromFlatBuffer(const FBSLudoUserGameChoices* table);

    using UserGameChoices::initialize;

    signed char getPocketsOnBoard() const { return m_pocketsOnBoard; }
    signed char getPocketsPerPlayer() const { return m_pocketsPerPlayer; }
    signed char getPiecesPerPocket() const { return m_piecesPerPocket; }
    // The reference points into this record, so a later setPowers changes what the caller sees
    // through it.
    const std::vector<Power>& getPowers() const { return m_powers; }
    void setPowers(std::vector<Power> powers) { m_powers = std::move(powers); }
    void setPocketsOnBoard(signed char value) { m_pocketsOnBoard = value; }
    void setPocketsPerPlayer(signed char value) { m_pocketsPerPlayer = value; }
    void setPiecesPerPocket(signed char value) { m_piecesPerPocket = value; }
    void setNumConnections(int value) { m_numConnections = value; }

private:
    signed char m_pocketsOnBoard = 4;
    signed char m_pocketsPerPlayer = 1;
    signed char m_piecesPerPocket = 4;
    int m_numConnections = 1;
    // The create and initialize declared here take no powers, so a new request has none until
    // setPowers is called.
    std::vector<Power> m_powers;
};
