#pragma once
// The setup of one snakes-and-ladders game: a straight track of 100 cells on the board model, dice
// of 1 to 6 with at most three extra dice, no safe cells, and one pocket for each player.

#include <cstddef>
#include <memory>
#include <set>
#include <vector>

#include "Classes/model/GameSetup.h"

class SNLGameSetup : public BoardGameSetup {
public:
    SNLGameSetup() = default;
    SNLGameSetup(const SNLGameSetup&) = default;
    SNLGameSetup& operator=(const SNLGameSetup&) = default;
    ~SNLGameSetup() override = default;

    // What a room can seat and play to the end: 2 to 4 players, each on one pocket, with one or two
    // pieces per pocket.
    static bool isPlayableCombination(signed char pocketsPerPlayer, signed char players, signed char piecesPerPocket);

    // The turn time stays 0; the room sets it.
    static std::shared_ptr<SNLGameSetup> createShared(EGameId gameId, signed char pocketsPerPlayer, signed char players,
                                                      signed char piecesPerPocket);
    // Reads a finished buffer that has already been verified.
    static std::unique_ptr<SNLGameSetup> createAndDeserializeFromFlatBuffer(const char* buffer);
    // Verifies a received buffer first (depth 64, at most 1,000,000 tables); null when malformed.
    static std::unique_ptr<SNLGameSetup> createAndDeserializeFromFlatBuffer(const char* buffer, size_t length);

    void initialize(EGameId gameId, signed char pocketsPerPlayer, signed char players, signed char piecesPerPocket);
    // Seats the players on pockets 0, 1, ... in the order given, one pocket each. Seats nobody, and
    // answers false, when the player count has no seating or fewer sids are given than it needs.
    bool initializePockets(const std::vector<long>& sids);

    bool isPositionCastle(int position) const override;
    int getPieceIdForPocket(signed char pocketId, int index) const override;

    void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) override;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table) override;

    std::set<int> castleCells;
};
