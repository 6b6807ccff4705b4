#pragma once
// What the board games' wire tables have in common, written and read in one place: lists of
// record tables, the state's first twelve fields (ids 0 to 11) and the setup's first eleven (ids 0
// to 10). The games' own tables keep these ids; each game adds its own fields after them.

#include <cstdint>
#include <set>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "Classes/model/BoardGameState.h"
#include "Classes/model/GameSetup.h"

namespace boardwire {

// A vector of record tables, as the builders take it.
template <typename List>
flatbuffers::uoffset_t writeTables(flatbuffers::FlatBufferBuilder& fbb, const List& list) {
    std::vector<flatbuffers::Offset<flatbuffers::Table>> offsets;
    offsets.reserve(list.size());
    for (const auto& item : list) offsets.push_back(item.serializeToFlatBufferFinal(fbb));
    return fbb.CreateVector(offsets).o;
}

template <typename List, typename Vector>
void readTables(List& list, const Vector* vec) {
    list.clear();
    if (vec == nullptr) return;
    list.reserve(vec->size());
    for (const auto* item : *vec) {
        list.emplace_back();
        list.back().deserializeFromFlatBuffer(reinterpret_cast<const flatbuffers::Table*>(item));
    }
}

// The tables of the shared state fields, written before the state's own table is begun.
struct StateTables {
    flatbuffers::uoffset_t pieces, piecePowers, dice, killInfos, boardArtifacts, requiredAnswers;
};

inline StateTables writeStateTables(flatbuffers::FlatBufferBuilder& fbb, const BoardGameState& s) {
    StateTables t{};
    t.pieces = writeTables(fbb, s.pieces());
    t.piecePowers = writeTables(fbb, s.piecePowers);
    t.killInfos = writeTables(fbb, s.killInfos);
    t.boardArtifacts = writeTables(fbb, s.boardArtifacts);
    t.requiredAnswers = writeTables(fbb, s.requiredArtifactActions);
    t.dice = s.dice.serializeToFlatBufferFinal(fbb).o;
    return t;
}

template <typename Builder>
void addStateFields(Builder& b, const BoardGameState& s, const StateTables& t) {
    b.add_state(s.state);
    b.add_sid_on_turn(s.sidOnTurn);
    b.add_tutorial_level(s.tutorialLevel);
    b.add_pieces(t.pieces);
    b.add_piece_powers(t.piecePowers);
    b.add_dice(t.dice);
    b.add_kill_infos(t.killInfos);
    b.add_board_artifacts(t.boardArtifacts);
    b.add_required_artifact_answers(t.requiredAnswers);
    b.add_change_counter(s.changeCounter);
    b.add_force_frame(s.forceFrame);
    b.add_turn_counter(static_cast<int8_t>(s.turnCounter));
}

template <typename Table>
void readStateFields(BoardGameState& s, const Table* t) {
    s.state = t->state();
    s.sidOnTurn = t->sid_on_turn();
    s.tutorialLevel = t->tutorial_level();
    readTables(s.mutablePieces(), t->pieces());
    readTables(s.piecePowers, t->piece_powers());
    readTables(s.killInfos, t->kill_infos());
    readTables(s.boardArtifacts, t->board_artifacts());
    readTables(s.requiredArtifactActions, t->required_artifact_answers());
    if (const auto* d = t->dice()) {
        s.dice.deserializeFromFlatBuffer(reinterpret_cast<const flatbuffers::Table*>(d));
    } else {
        s.dice.numbers.clear();
        s.dice.currentIndex = 0;
        s.dice.usedTillIndex = 0;
    }
    s.changeCounter = t->change_counter();
    s.forceFrame = t->force_frame();
    s.turnCounter = static_cast<uint8_t>(t->turn_counter());
}

// The seats and the castle cells of a setup.
template <typename Cells>
std::pair<flatbuffers::uoffset_t, flatbuffers::uoffset_t> writeSeats(flatbuffers::FlatBufferBuilder& fbb,
                                                                     const BoardGameSetup& setup,
                                                                     const Cells& castleCells) {
    const flatbuffers::uoffset_t pockets = writeTables(fbb, setup.pockets);
    const std::vector<int32_t> castles(castleCells.begin(), castleCells.end());
    return {pockets, fbb.CreateVector(castles).o};
}

// The castle cells as they came (a list keeps the wire's order and repeats for its owner to sort).
template <typename Vector>
void readCells(std::set<int>& cells, const Vector* v) {
    cells.clear();
    if (v) cells.insert(v->begin(), v->end());
}
template <typename Vector>
void readCells(std::vector<int>& cells, const Vector* v) {
    cells.clear();
    if (v) cells.assign(v->begin(), v->end());
}

template <typename Table, typename Cells>
void readSetupFields(BoardGameSetup& s, Cells& castleCells, const Table* t) {
    s.gameId = static_cast<EGameId>(t->game_id());
    s.lowestDie = t->lowest_die();
    s.highestDie = t->highest_die();
    s.pocketsOnBoard = t->pockets_on_board();
    s.pocketsPerPlayer = t->pockets_per_player();
    s.players = t->players();
    s.piecesPerPocket = t->pieces_per_pocket();
    s.mostExtraDice = t->most_extra_dice();
    readTables(s.pockets, t->pockets());
    readCells(castleCells, t->castle_cells());
    s.turnTimeoutMillis = t->turn_timeout_millis();
}

}  // namespace boardwire
