#pragma once
// The setup of one Ludo game: the board's fixed dimensions, the castle cells, piece ids and the
// assignment of the four pockets to the players who joined.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/model/GameSetup.h"

class LudoGameSetup : public BoardGameSetup {
public:
    LudoGameSetup() = default;
    LudoGameSetup(const LudoGameSetup&) = default;
    LudoGameSetup& operator=(const LudoGameSetup&) = default;
    ~LudoGameSetup() override = default;

    // Whether a game with these dimensions can be played to its end: 2 to 4 players on the
    // four pockets (two players may take two pockets each) and 1 to 4 pieces per pocket.
    static bool isPlayableCombination(signed char pocketsPerPlayer, signed char players, signed char piecesPerPocket);

    // A new setup, or null when the combination cannot be played.
    static std::shared_ptr<LudoGameSetup> createShared(EGameId gameId, signed char pocketsPerPlayer,
                                                       signed char players, signed char piecesPerPocket,
                                                       long turnTimeoutMillis);
    // The client's reader of a finished (verified) buffer; the caller owns the result.
    static LudoGameSetup* createAndDeserializeFromFlatBuffer(const char* buffer);
    // Verifies a received buffer first (depth 64, at most 1,000,000 tables); null when malformed.
    static LudoGameSetup* createAndDeserializeFromFlatBuffer(const char* buffer, size_t length);

    // False, leaving the setup as it was, when the combination cannot be played.
    bool initialize(EGameId gameId, signed char pocketsPerPlayer, signed char players, signed char piecesPerPocket,
                    long turnTimeoutMillis);
    void initCastlePositions();
    // Throws std::out_of_range when fewer sids are given than the seats need.
    void initializePockets(const std::vector<long>& sids);

    bool isPositionCastle(int position) const override { return isCastle(position); }
    // The same question without the virtual call, for the rules' and the bot's inner loops.
    bool isCastle(int position) const {
        if (position >= 0 && position < 64) return (m_castleMask >> position & 1) != 0;
        return m_castlesElsewhere && std::binary_search(m_castleCells.begin(), m_castleCells.end(), position);
    }
    // Ascending, each cell once.
    const std::vector<int>& getCastleCells() const { return m_castleCells; }
    int getPieceIdForPocket(signed char pocketId, int index) const override;

    void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) override;
    bool deserializeFromFlatBuffer(const flatbuffers::Table* table) override;

private:
    void castleCellsChanged();

    // A sorted list rather than a set: a server holds one setup for every room, and the set's
    // nodes cost several times the eight cells they hold.
    std::vector<int> m_castleCells;
    // The castle cells below 64 as bits, and whether any lies elsewhere: asked on every move.
    uint64_t m_castleMask = 0;
    bool m_castlesElsewhere = false;
};
