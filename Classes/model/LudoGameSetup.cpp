/*
 * Builds the setup of a Ludo game either from a seating, which is checked before a field is
 * written, or from a FlatBuffer received from a peer. Both paths end in castleCellsChanged, which
 * puts the castle list in order and derives from it the bit mask that isCastle reads. Seating the
 * players is a separate step: initializePockets needs the dimensions already set, since it picks
 * the owners by them.
 */
#include "Classes/model/LudoGameSetup.h"

#include "Classes/model/BoardGameWire.h"
#include "Classes/model/LudoGameSetup_generated.h"

namespace {
constexpr int kCastleCells[] = {0, 8, 13, 21, 26, 34, 39, 47};
}

bool LudoGameSetup::isPlayableCombination(signed char perPlayer, signed char numPlayers, signed char perPocket) {
    // Only these seatings have a pocket assignment; any other would leave the board without a
    // player, and piece ids are pocket * 4 + index, so a fifth piece would take the next pocket's id.
    if (perPocket < 1 || perPocket > 4) return false;
    if (perPlayer == 1) return numPlayers >= 2 && numPlayers <= 4;
    // Two pockets each fill the board exactly, 2 * 2 = 4; a third player would need six.
    if (perPlayer == 2) return numPlayers == 2;
    return false;
}

std::shared_ptr<LudoGameSetup> LudoGameSetup::createShared(EGameId id, signed char perPlayer, signed char numPlayers,
                                                           signed char perPocket, long turnTimeout) {
    auto setup = std::make_shared<LudoGameSetup>();
    if (!setup->initialize(id, perPlayer, numPlayers, perPocket, turnTimeout)) return nullptr;
    return setup;
}

bool LudoGameSetup::initialize(EGameId id, signed char perPlayer, signed char numPlayers, signed char perPocket,
                               long turnTimeout) {
    if (!isPlayableCombination(perPlayer, numPlayers, perPocket)) return false;
    BoardGameSetup::initialize(id, 1, 6, 4, perPlayer, numPlayers, perPocket, 10);
    turnTimeoutMillis = turnTimeout;
    initCastlePositions();
    lowestDie = 1;
    return true;
}

void LudoGameSetup::initCastlePositions() {
    m_castleCells.insert(m_castleCells.end(), std::begin(kCastleCells), std::end(kCastleCells));
    castleCellsChanged();
}

// Must run after every change to m_castleCells, because isCastle trusts the mask below 64 and a
// binary search elsewhere. Cells {8, 0, 8, 70} become {0, 8, 70}, with bits 0 and 8 set (mask 257)
// and m_castlesElsewhere true for 70.
void LudoGameSetup::castleCellsChanged() {
    // Whatever order and repeats the cells came in (a peer's setup), each is kept once, in order.
    std::sort(m_castleCells.begin(), m_castleCells.end());
    m_castleCells.erase(std::unique(m_castleCells.begin(), m_castleCells.end()), m_castleCells.end());
    m_castleCells.shrink_to_fit();
    m_castleMask = 0;
    m_castlesElsewhere = false;
    for (int cell : m_castleCells) {
        // Shifting a 64-bit value by a negative count or by 64 and more is undefined, so such
        // cells stay in the list only.
        if (cell >= 0 && cell < 64)
            m_castleMask |= uint64_t{1} << cell;
        else
            m_castlesElsewhere = true;
    }
}

void LudoGameSetup::initializePockets(const std::vector<long>& sids) {
    if (pocketsOnBoard != 4) return;
    // Owners of pockets 0..3 as indexes into sids; -1 leaves the pocket out of play.
    int owners[4];
    if (players == 4 && pocketsPerPlayer == 1) {
        owners[0] = 0, owners[1] = 1, owners[2] = 2, owners[3] = 3;
    } else if (players == 3 && pocketsPerPlayer == 1) {
        owners[0] = 0, owners[1] = 1, owners[2] = 2, owners[3] = -1;
    } else if (players == 2 && pocketsPerPlayer == 2) {
        owners[0] = 0, owners[1] = 0, owners[2] = 1, owners[3] = 1;
    } else if (players == 2 && pocketsPerPlayer == 1) {
        // Two players with a pocket each sit two pockets apart, so sids {10, 20} give the owners
        // -1, 10, -1, 20.
        owners[0] = -1, owners[1] = 0, owners[2] = -1, owners[3] = 1;
    } else {
        return;
    }
    // An unowned pocket is still appended, so the list gets four entries with ids 0 to 3. Existing
    // entries are not cleared.
    for (int pocket = 0; pocket < 4; ++pocket) {
        const long owner = owners[pocket] < 0 ? -1 : sids.at(owners[pocket]);
        pockets.emplace_back(static_cast<signed char>(pocket), owner);
    }
}

// With index 0 to 3 the ids run from 0 to 15: pocket 2, index 1 is piece 9.
int LudoGameSetup::getPieceIdForPocket(signed char pocketId, int index) const { return pocketId * 4 + index; }

void LudoGameSetup::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& fbb) {
    const auto [pocketVec, castleVec] = boardwire::writeSeats(fbb, *this, m_castleCells);
    std::vector<int64_t> coins(coinPrizePerRank.begin(), coinPrizePerRank.end());
    std::vector<int64_t> gems(gemPrizePerRank.begin(), gemPrizePerRank.end());
    // FlatBuffers cannot nest objects under construction, so each vector is finished before the
    // table that refers to it is started.
    auto coinVec = fbb.CreateVector(coins);
    auto gemVec = fbb.CreateVector(gems);
    auto root = CreateFBSLudoGameSetup(fbb, static_cast<int32_t>(gameId), lowestDie, highestDie, pocketsOnBoard,
                                       pocketsPerPlayer, players, piecesPerPocket, mostExtraDice, pocketVec, castleVec,
                                       turnTimeoutMillis, oneDieAtATime, coinVec, gemVec);
    fbb.Finish(root);
}

bool LudoGameSetup::deserializeFromFlatBuffer(const flatbuffers::Table* table) {
    const auto* t = reinterpret_cast<const FBSLudoGameSetup*>(table);
    boardwire::readSetupFields(*this, m_castleCells, t);
    castleCellsChanged();
    oneDieAtATime = t->one_die_at_a_time();
    // Cleared first, so a buffer without prize lists leaves them empty instead of keeping earlier
    // prizes.
    coinPrizePerRank.clear();
    gemPrizePerRank.clear();
    if (const auto* v = t->coin_prize_per_rank()) coinPrizePerRank.assign(v->begin(), v->end());
    if (const auto* v = t->gem_prize_per_rank()) gemPrizePerRank.assign(v->begin(), v->end());
    return true;
}

LudoGameSetup* LudoGameSetup::createAndDeserializeFromFlatBuffer(const char* buffer) {
    auto* setup = new LudoGameSetup();
    setup->deserializeFromFlatBuffer(flatbuffers::GetRoot<flatbuffers::Table>(buffer));
    return setup;
}

LudoGameSetup* LudoGameSetup::createAndDeserializeFromFlatBuffer(const char* buffer, size_t length) {
    if (buffer == nullptr) return nullptr;
    flatbuffers::Verifier verifier(reinterpret_cast<const uint8_t*>(buffer), length, 64, 1000000);
    // The null argument means no file identifier is asked for; only the structure is verified,
    // before any field is read.
    if (!verifier.VerifyBuffer<FBSLudoGameSetup>(nullptr)) return nullptr;
    return createAndDeserializeFromFlatBuffer(buffer);
}
