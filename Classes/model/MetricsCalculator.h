#pragma once
// How the bot values a position: each piece's agility (progress made) and danger (opponents close
// behind it), and the score of the whole board for one player.

#include <cstdint>
#include <span>
#include <vector>

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"

struct PieceProgressMetrics {
    int agility = 0;
    int danger = 0;
    int progress = 0;
};

class MetricsCalculator {
public:
    // Fills every piece's metrics and returns the score of the state for the sid.
    static int calculateForSID(long sid, const LudoGameState& state, const LudoGameSetup& setup,
                               std::vector<PieceProgressMetrics>* metrics = nullptr);
    static int calculateAgilityOfPiece(int pieceId, const LudoGameState& state, const LudoGameSetup& setup);
    static int calculateDangerOfPiece(int pieceId, const LudoGameState& state, const LudoGameSetup& setup);
    static int calculateProgressOfPiece(int /*pieceId*/, const LudoGameState& /*state*/,
                                        const LudoGameSetup& /*setup*/) {
        return 0;
    }
    static PieceProgressMetrics claculateMetricsOfPiece(int pieceId, const LudoGameState& state,
                                                        const LudoGameSetup& setup);

    // The same score for many boards of one game: what the score reads of the setup is gathered once,
    // and a board is given as its pieces and piece powers. Nothing is allocated unless metrics are
    // asked for.
    class Scorer {
    public:
        static constexpr int kOwners = 5;      // four pockets' owners and -1
        static constexpr int kPocketIds = 16;  // pockets 0..15 are told apart by tables

        explicit Scorer(const LudoGameSetup& setup);
        int score(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                  std::vector<PieceProgressMetrics>* metrics = nullptr) const;

        struct Bands {
            uint64_t near, middle, far;  // the cells 1 to 5, 6 to 12 and 13 to 17 ahead of pieces
        };

    private:
        int ownerByOwnerScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers) const;
        int slowScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                      std::vector<PieceProgressMetrics>* metrics) const;
        int pieceByPieceScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                              std::vector<PieceProgressMetrics>* metrics) const;

        const LudoGameSetup& m_setup;
        // Owner of each pocket id as an index into the distinct owners (-1 is an owner too).
        int8_t m_ownerOfPocket[kPocketIds];
        int m_ownerCount = 0;
        // The track cells on which a valid pocket with an id above 0 starts (the first such pocket
        // in setup order for each cell).
        struct Start {
            int cell;
            signed char pocketId;
        };
        Start m_starts[kOwners];
        int m_startCount = 0;
        // The ids of the valid pockets and their owners, when no two valid pockets share an id.
        uint64_t m_validPockets = 0;
        long m_validOwner[kPocketIds];
        bool m_validPocketsUnique = true;
        // Every pocket id is below kPocketIds and used once: each piece's owner is its pocket's.
        bool m_pocketsUnique = true;
        long m_owners[kOwners];
        bool m_fast = true;
    };
};
