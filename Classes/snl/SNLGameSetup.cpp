/*
 * Builds the rules record of a match, seats its players and carries it to and from FlatBuffers. A
 * new setup goes through initialize before initializePockets, because the seating loop runs over
 * the player count set there. A received one is filled by deserializeFromFlatBuffer instead, and
 * the overload that takes a length checks the bytes before any field is read.
 */
#include "Classes/snl/SNLGameSetup.h"

#include "Classes/model/BoardGameWire.h"
#include "Classes/snl/SNLGameSetup_generated.h"
#include "app_core/foundation/Log.h"

bool SNLGameSetup::isPlayableCombination(signed char perPlayer, signed char numPlayers, signed char perPocket) {
    return perPlayer == 1 && numPlayers >= 2 && numPlayers <= 4 && perPocket >= 1 && perPocket <= 2;
}

std::shared_ptr<SNLGameSetup> SNLGameSetup::createShared(EGameId id, signed char perPlayer, signed char numPlayers,
                                                         signed char perPocket) {
    auto setup = std::make_shared<SNLGameSetup>();
    setup->initialize(id, perPlayer, numPlayers, perPocket);
    return setup;
}

void SNLGameSetup::initialize(EGameId id, signed char perPlayer, signed char numPlayers, signed char perPocket) {
    BoardGameSetup::initialize(id, 1, 6, 4, perPlayer, numPlayers, perPocket, 3);
    turnTimeoutMillis = 0;
}

bool SNLGameSetup::initializePockets(const std::vector<long>& sids) {
    Log::outf("num players = %d num sids = %zu", static_cast<int>(players), sids.size());
    // Both checks come before the clear, so a refused call leaves the earlier seating as it was.
    // Spare sids are ignored: with 2 players and 3 sids the third gets no pocket.
    if (players < 2 || players > 4 || sids.size() < static_cast<size_t>(players)) return false;
    pockets.clear();
    for (int pocket = 0; pocket < players; ++pocket)
        pockets.emplace_back(static_cast<signed char>(pocket), sids[pocket]);
    return true;
}

bool SNLGameSetup::isPositionCastle(int position) const { return castleCells.count(position) != 0; }

// The stride of 4 keeps ids apart while a pocket holds at most four pieces: pocket 2, index 1
// gives 9.
int SNLGameSetup::getPieceIdForPocket(signed char pocketId, int index) const { return pocketId * 4 + index; }

void SNLGameSetup::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) {
    // FlatBuffers needs the vectors finished before the table that refers to them is started.
    const auto [pocketVec, castleVec] = boardwire::writeSeats(fbb, *this, castleCells);
    fbb.Finish(CreateFBSSNLGameSetup(fbb, static_cast<int32_t>(gameId), lowestDie, highestDie, pocketsOnBoard,
                                     pocketsPerPlayer, players, piecesPerPocket, mostExtraDice, pocketVec, castleVec,
                                     turnTimeoutMillis));
}

bool SNLGameSetup::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    boardwire::readSetupFields(*this, castleCells, reinterpret_cast<const FBSSNLGameSetup*>(table));
    oneDieAtATime = false;
    return true;
}

std::unique_ptr<SNLGameSetup> SNLGameSetup::createAndDeserializeFromFlatBuffer(const char* buffer) {
    auto setup = std::make_unique<SNLGameSetup>();
    setup->deserializeFromFlatBuffer(flatbuffers::GetRoot<flatbuffers::Table>(buffer));
    return setup;
}

std::unique_ptr<SNLGameSetup> SNLGameSetup::createAndDeserializeFromFlatBuffer(const char* buffer, size_t length) {
    if (buffer == nullptr) return nullptr;
    flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(buffer), length, 64, 1000000);
    // The null argument means that no file identifier is asked for.
    if (!verifier.VerifyBuffer<FBSSNLGameSetup>(nullptr)) return nullptr;
    return createAndDeserializeFromFlatBuffer(buffer);
}
