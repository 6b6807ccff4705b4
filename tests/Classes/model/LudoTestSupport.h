#pragma once
// Small fixtures for the Ludo model tests: setups, placed pieces and fixed dice chains.

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/model/RankBook.h"

namespace ludotest {

// The recording room-statistics record with the rank rules of the server's record.
using Ranks = RankBook;

constexpr long kSidA = 7;
constexpr long kSidB = 9;
constexpr long kSidC = 11;
constexpr long kSidD = 13;

// Two players on pockets 1 (sid 7, pieces 4..7) and 3 (sid 9, pieces 12..15), or 3/4 players
// on pockets 0.. in join order.
inline std::shared_ptr<LudoGameSetup> makeSetup(int players, EGameId game = EGameId::LUDO, int pocketsPerPlayer = 1) {
    auto setup = LudoGameSetup::createShared(game, static_cast<signed char>(pocketsPerPlayer),
                                             static_cast<signed char>(players), 4, 20000);
    const std::vector<long> all = {kSidA, kSidB, kSidC, kSidD};
    setup->initializePockets(std::vector<long>(all.begin(), all.begin() + players));
    return setup;
}

// A state with its pieces built, the first player on turn and the given chain, in state 400.
inline LudoGameState makeState(const LudoGameSetup& setup, std::initializer_list<int> chain = {}, int current = -1,
                               int usedTill = -1) {
    LudoGameState s(setup.gameId);
    s.initializePieces(setup);
    s.setCurrentTurnToFirstPlayer(setup);
    s.dice.numbers.clear();
    for (int d : chain) s.dice.numbers.push_back(static_cast<int8_t>(d));
    s.dice.currentIndex = current;
    s.dice.usedTillIndex = usedTill;
    s.dice.faces = 6;
    s.dice.mostExtraDice = 10;
    s.state = LUDO_STATE_PLAYER_CHOICE;
    return s;
}

inline void place(LudoGameState& s, int pieceId, int position) {
    Piece* p = s.getPieceById(pieceId);
    p->position = position;
    if (position < 0) {
        p->state = EPieceState_IN_YARD;
    } else if (position == 1056 || position == 1017 || position == 1030 || position == 1043) {
        p->state = EPieceState_HOME;
    } else {
        p->state = EPieceState_ON_BOARD;
    }
}

inline PieceMoveAction move(long sid, int pieceId, int index, int die) {
    PieceMoveAction m;
    m.setClientSID(sid);
    m.setPieceId(pieceId);
    m.setDiceUsedTillIndex(index);
    m.setDiceNumber(static_cast<signed char>(die));
    return m;
}

inline const flatbuffers::Table* root(const flatbuffers::FlatBufferBuilder& fbb) {
    return flatbuffers::GetRoot<flatbuffers::Table>(fbb.GetBufferPointer());
}

// Whether the table carries the field with that id.
inline bool hasField(const flatbuffers::Table* t, int id) {
    return t->GetOptionalFieldOffset(static_cast<flatbuffers::voffset_t>(4 + 2 * id)) != 0;
}

// Finishes a builder with the record's table as the root.
template <typename R>
const flatbuffers::Table* finishRecord(flatbuffers::FlatBufferBuilder& fbb, const R& record) {
    fbb.Finish(record.serializeToFlatBufferFinal(fbb));
    return root(fbb);
}

}  // namespace ludotest
