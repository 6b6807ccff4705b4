/*
 * Fills in a board game's setup and answers who owns which pocket by walking the pocket list from
 * front to back. Results keep list order, and an ownerSid above 0 marks a pocket as played.
 * Lookups by id stop at the first match, so pocket ids are expected to be unique.
 */
#include "Classes/model/GameSetup.h"

void GameSetup::initialize(EGameId id) {
    gameId = id;
    turnTimeoutMillis = 20000;
}

void BoardGameSetup::initialize(EGameId id, signed char lowest, signed char highest, signed char onBoard,
                                signed char perPlayer, signed char numPlayers, signed char perPocket,
                                signed char extraDice) {
    // The base call also puts the turn time-out back to 20 seconds, so a different one has to be
    // set after this.
    GameSetup::initialize(id);
    lowestDie = lowest;
    highestDie = highest;
    pocketsOnBoard = onBoard;
    pocketsPerPlayer = perPlayer;
    players = numPlayers;
    piecesPerPocket = perPocket;
    mostExtraDice = extraDice;
    oneDieAtATime = false;
}

void BoardGameSetup::substituteSID(long oldSid, long newSid) {
    for (Pocket& p : pockets) {
        if (p.ownerSid == oldSid) p.substituteSID(oldSid, newSid);
    }
}

bool BoardGameSetup::isPositionCastle(int /*position*/) const { return false; }

std::vector<signed char> BoardGameSetup::getPocketIDsForSID(long sid) const {
    std::vector<signed char> ids;
    for (const Pocket& p : pockets) {
        if (p.ownerSid == sid) ids.push_back(p.pocketId);
    }
    return ids;
}

std::vector<long> BoardGameSetup::getAllClientSIDsPlaying() const {
    std::vector<long> sids;
    for (const Pocket& p : pockets) {
        // A sid that owns two pockets is listed twice, once per pocket.
        if (p.ownerSid > 0) sids.push_back(p.ownerSid);
    }
    return sids;
}

std::vector<const Pocket*> BoardGameSetup::getAllValidPockets() const {
    std::vector<const Pocket*> valid;
    for (const Pocket& p : pockets) {
        // These pointers lead into the pockets vector and dangle once it grows or is replaced.
        if (p.ownerSid > 0) valid.push_back(&p);
    }
    return valid;
}

const Pocket* BoardGameSetup::getPocketWithID(signed char pocketId) const {
    for (const Pocket& p : pockets) {
        if (p.pocketId == pocketId) return &p;
    }
    return nullptr;
}
