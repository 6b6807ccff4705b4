/*
 * Holds the plain values a game is set up with and leaves saving, loading and piece numbering to
 * derived classes. The game-independent base carries the game id and time-out, while the board
 * layer adds dimensions and the pocket list that its lookups read. A setup is filled by
 * initialize, which leaves pockets and prizes untouched, so these are supplied separately.
 */
#pragma once
// Setup bases: which game, the turn time-out, the board's dimensions and who plays which pocket.

#include <utility>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "app_core/foundation/EGameId.h"
#include "app_core/net/BoardGameRecords.h"

class GameSetup {
public:
    GameSetup() = default;
    GameSetup(const GameSetup&) = default;
    GameSetup& operator=(const GameSetup&) = default;

    virtual void substituteSID(long oldSid, long newSid) = 0;
    virtual void serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) = 0;
    virtual bool deserializeFromFlatBuffer(const flatbuffers::Table* table) = 0;
    virtual ~GameSetup() = default;

    // Not virtual: the longer overload in BoardGameSetup hides it, and calls it by its qualified
    // name.
    void initialize(EGameId gameId);

    EGameId gameId = EGameId::NONE;
    long turnTimeoutMillis = 0;
};

class BoardGameSetup : public GameSetup {
public:
    BoardGameSetup() = default;
    BoardGameSetup(const BoardGameSetup&) = default;
    BoardGameSetup& operator=(const BoardGameSetup&) = default;

    void substituteSID(long oldSid, long newSid) override;
    virtual bool isPositionCastle(int position) const;
    virtual int getPieceIdForPocket(signed char pocketId, int index) const = 0;

    void initialize(EGameId gameId, signed char lowestDie, signed char highestDie, signed char pocketsOnBoard,
                    signed char pocketsPerPlayer, signed char players, signed char piecesPerPocket,
                    signed char mostExtraDice);

    std::vector<signed char> getPocketIDsForSID(long sid) const;
    // Gives -1 when no pocket has the id, so a result above 0 means a pocket that is being played.
    long getSIDForPocketID(signed char pocketId) const {
        for (const Pocket& p : pockets) {
            if (p.pocketId == pocketId) return p.ownerSid;
        }
        return -1;
    }
    // One entry per valid pocket in pocket order: the turn order.
    std::vector<long> getAllClientSIDsPlaying() const;
    // A reference to the live list, not a copy: later changes to pockets show through it.
    const std::vector<Pocket>& getAllPockets() const { return pockets; }
    std::vector<const Pocket*> getAllValidPockets() const;
    const Pocket* getPocketWithID(signed char pocketId) const;

    signed char lowestDie = 0;
    signed char highestDie = 0;
    signed char pocketsOnBoard = 0;
    signed char pocketsPerPlayer = 0;
    signed char players = 0;
    signed char piecesPerPocket = 0;
    signed char mostExtraDice = 0;
    // The order matters: the list of playing sids is built from it front to back.
    std::vector<Pocket> pockets;
    std::vector<long> coinPrizePerRank;
    std::vector<long> gemPrizePerRank;
    bool oneDieAtATime = false;
};
