#pragma once
// How the bot values a position: each piece's agility (progress made) and danger (opponents close
// behind it), and the score of the whole board for one player.

#include <algorithm>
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
        // The pockets the scorer was made for, to tell whether it serves another setup.
        bool madeFor(const std::vector<Pocket>& pockets) const {
            return pockets.size() == m_pocketCount && m_pocketCount <= kKeptPockets &&
                   std::equal(pockets.begin(), pockets.end(), m_pockets);
        }
        // Scores for a setup with those pockets (its castle cells are read from it).
        void useSetup(const LudoGameSetup& setup) { m_setup = &setup; }
        int score(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                  std::vector<PieceProgressMetrics>* metrics = nullptr) const;

        struct Bands {
            uint64_t near, middle, far;  // the cells 1 to 5, 6 to 12 and 13 to 17 ahead of pieces
        };

        // The pieces of some owners as the owner-by-owner score reads them.
        struct Owners {
            uint64_t ordinary[kOwners], bombers[kOwners];  // the cells their pieces stand on
            uint64_t inDanger[kOwners];                    // the cells of counted pieces that can be in danger
            int inYard[kOwners], agility[kOwners];         // counted pieces in the yard; their agility
            unsigned counted;                              // the owners with counted pieces
            uint32_t yardPockets, yardBomberPockets;       // the pockets with pieces in the yard
            struct Stacked {
                int8_t owner, cell;  // a second counted piece of the owner on the cell
            } stacked[16];
            int stackedCount;
        };
        // A search's positions differ from its first one in the mover's pieces (when nobody is
        // sent home): everything else is read once.
        struct Fixed {
            int mover;          // the mover's owner
            uint8_t slots[16];  // the mover's pieces in the list
            bool bomber[16];    // ...and which of them are bombers
            int slotCount;
            // Everyone's pieces but the mover's, as the general leaf reads them: read when a leaf
            // first needs them, from the position fixed.
            bool othersRead;
            Owners others;
            std::span<const Piece> fixedPieces;
            std::span<const Power> fixedPowers;
            Bands ordinaryBands[kOwners], bomberBands[kOwners];  // the mover's slot is scratch
            unsigned withOrdinary, withBombers;                  // others with pieces on the track
            long dangerAmongOthers;                              // the danger the others' pieces take from one another
            long othersAgility;

            // For the usual leaf, in which one of the mover's pieces moved and nobody was sent home:
            // the mover's part as fixed, and what the others' part needs of the mover's pieces.
            struct OneMove {
                bool usable;                 // no bombers, pieces on the usual cells, few pieces to a cell
                Piece pieces[16];            // the mover's pieces, by slot
                long agility, danger;        // their agility and the danger to them
                uint64_t cells;              // their track cells...
                uint64_t stacked;            // ...and those of them that hold two or more
                uint8_t inYard[kPocketIds];  // their pieces in the yard, by pocket
                uint64_t yardBehind;         // the cells with a yard 1 to 4 cells behind (the same after the move)
                long othersYards;            // the danger the yards give the others' pieces
                uint64_t targets[4];         // the others' counted pieces that can be in danger, by cell: a cell
                                             // with two of them is in the first two layers, and so on
                int layers;                  // the layers in use
                int yardTargets;             // ...and those of them in their yards
            } oneMove;
        };
        // False when the board holds what these do not (then score() is the way).
        bool fixOthers(Fixed* f, long sid, std::span<const Piece> pieces, std::span<const Power> powers) const;
        // The score of the pieces, which differ from those fixed in the mover's pieces only.
        // (The mover's bands are worked out in the fixed parts' storage.)
        bool scoreWithMoverMoved(Fixed& f, long sid, std::span<const Piece> pieces, int* score) const;

    private:
        // Adds the pieces of the owner (every owner when -1, every owner but the other one when
        // except is set) to the owners' reading; false when a piece is not one it can hold.
        bool read(Owners* o, std::span<const Piece> pieces, std::span<const Power> powers, int owner, int except) const;
        void fixOneMove(Fixed& f, std::span<const Piece> pieces) const;
        bool fixPlain(Fixed& f, std::span<const Piece> pieces, std::span<const Power> powers) const;
        // The usual board as plainScore and fixPlain read it: each owner's track cells, the cells of
        // its counted pieces that can be in danger (a second one apart), its counted pieces in the
        // yard and their agility, and the pockets with pieces in the yard.
        struct PlainReading {
            uint64_t cells[kOwners] = {};
            uint64_t targets[kOwners][2] = {};
            int inYard[kOwners] = {}, agility[kOwners] = {};
            uint32_t yardPockets = 0;
        };
        // Reads the pieces, calling onPiece(piece, owner, cell bit) for each; false for a board that
        // is not the usual one (see plainScore).
        template <typename OnPiece>
        bool readPlain(std::span<const Piece> pieces, PlainReading* r, OnPiece&& onPiece) const;
        // The cells with a yard of a valid pocket 1 to 4 cells behind them.
        uint64_t yardBehindOf(uint32_t yardPockets) const;
        bool readOthers(Fixed& f) const;
        bool scoreOneMove(const Fixed& f, long sid, std::span<const Piece> pieces, int* score) const;
        bool add(Owners* o, const Piece& piece, bool bomber) const;
        int ownerByOwnerScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers) const;
        bool plainScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers, int* score) const;
        int slowScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                      std::vector<PieceProgressMetrics>* metrics) const;
        int pieceByPieceScore(long sid, std::span<const Piece> pieces, std::span<const Power> powers,
                              std::vector<PieceProgressMetrics>* metrics) const;

        const LudoGameSetup* m_setup;
        // The setup's pockets when the scorer was made, when there are few.
        static constexpr size_t kKeptPockets = kOwners - 1;
        Pocket m_pockets[kKeptPockets];
        size_t m_pocketCount = 0;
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
