/*
 * Builds a Ludo join request, writes it to a flatbuffer and reads it back. The create() functions
 * go through initialize(), which sets the Ludo fields and leaves the common ones to the base
 * class. Writing and reading cover the same fields, so a field added to one must be added to the
 * other. Reading does not judge the values; that is left to the validators.
 */
#include "app_core/net/LudoUserGameChoices.h"

#include <flatbuffers/flatbuffers.h>

#include "app_core/net/LudoUserGameChoices_generated.h"

// The first four parameters share one type, so swapped arguments compile without complaint;
// players comes third, before piecesPerPocket.
std::shared_ptr<LudoUserGameChoices> LudoUserGameChoices::create(signed char pocketsOnBoard,
                                                                 signed char pocketsPerPlayer, signed char players,
                                                                 signed char piecesPerPocket, long preferredRoomId,
                                                                 EJoinAS joinMode, EGameId gameId, EGameMode gameMode,
                                                                 long amount, long entryAmount, int numConnections,
                                                                 bool tutorial) {
    auto choices = std::make_shared<LudoUserGameChoices>();
    choices->initialize(pocketsOnBoard, pocketsPerPlayer, players, piecesPerPocket, preferredRoomId, joinMode, gameId,
                        gameMode, amount, entryAmount, numConnections, tutorial);
    return choices;
}

// Defaults to a two-player tutorial game: 4 pockets on the board, 1 per player and 4 pieces in
// each, with -1 for the preferred room and the amount and an entry amount of 0.
std::shared_ptr<LudoUserGameChoices> LudoUserGameChoices::create() {
    return create(4, 1, 2, 4, -1, JOIN_AS_NORMAL, EGameId::LUDO, GAME_MODE_DEFAULT, -1, 0, 1, true);
}

void LudoUserGameChoices::initialize(signed char pocketsOnBoard, signed char pocketsPerPlayer, signed char players,
                                     signed char piecesPerPocket, long preferredRoomId, EJoinAS joinMode,
                                     EGameId gameId, EGameMode gameMode, long amount, long entryAmount,
                                     int numConnections, bool tutorial) {
    m_pocketsOnBoard = pocketsOnBoard;
    m_pocketsPerPlayer = pocketsPerPlayer;
    m_piecesPerPocket = piecesPerPocket;
    m_numConnections = numConnections;
    // Drops powers left from earlier use when a record is initialized again.
    m_powers.clear();
    // The base class takes players last, unlike the parameter order here.
    UserGameChoices::initialize(preferredRoomId, joinMode, gameId, gameMode, amount, entryAmount, tutorial, players);
}

flatbuffers::Offset<FBSLudoUserGameChoices> LudoUserGameChoices::serializeToFlatBuffer(
        flatbuffers::FlatBufferBuilder& builder) {
    // Flatbuffers cannot build one object inside another, so each power and then their vector must
    // be complete before the table builder is opened.
    std::vector<flatbuffers::Offset<FBSPower>> powers;
    powers.reserve(m_powers.size());
    for (const Power& power : m_powers) {
        // Only the raw offset is taken and wrapped again as an FBSPower offset, the type the
        // vector needs.
        powers.emplace_back(power.serializeToFlatBufferFinal(builder).o);
    }
    // With no powers this still writes a vector, of length zero.
    auto powerVector = builder.CreateVector(powers);
    FBSLudoUserGameChoicesBuilder table(builder);
    table.add_preferred_room_id(m_preferredRoomId);
    table.add_join_mode(static_cast<int8_t>(m_joinMode));
    table.add_game_id(static_cast<int32_t>(m_gameId));
    table.add_amount(m_amount);
    table.add_pockets_on_board(m_pocketsOnBoard);
    table.add_pockets_per_player(m_pocketsPerPlayer);
    table.add_players(m_players);
    table.add_pieces_per_pocket(m_piecesPerPocket);
    table.add_entry_amount(m_entryAmount);
    table.add_tutorial(m_tutorial);
    table.add_room_byte(m_roomByte);
    table.add_room_id(m_roomId);
    table.add_powers(powerVector);
    table.add_game_mode(static_cast<int32_t>(m_gameMode));
    return table.Finish();
}

// Makes the table the buffer's root; serializeToFlatBuffer() alone returns an offset and leaves
// the buffer unfinished.
void LudoUserGameChoices::serializeToFlatBufferFinal(flatbuffers::FlatBufferBuilder& builder) {
    builder.Finish(serializeToFlatBuffer(builder));
}

// Null returns false and leaves the record untouched. The accessors follow offsets unchecked, so
// the buffer must have passed the verifier before this call.
bool LudoUserGameChoices::deserializeFromFlatBuffer(const FBSLudoUserGameChoices* table) {
    if (table == nullptr) {
        return false;
    }
    m_preferredRoomId = table->preferred_room_id();
    // The enum casts do no range check, so a number without a named value can come through.
    m_joinMode = static_cast<EJoinAS>(table->join_mode());
    m_gameId = static_cast<EGameId>(table->game_id());
    m_amount = table->amount();
    m_pocketsOnBoard = table->pockets_on_board();
    m_pocketsPerPlayer = table->pockets_per_player();
    m_players = table->players();
    m_piecesPerPocket = table->pieces_per_pocket();
    m_entryAmount = table->entry_amount();
    m_tutorial = table->tutorial();
    m_roomByte = table->room_byte();
    m_roomId = table->room_id();
    m_gameMode = static_cast<EGameMode>(table->game_mode());
    m_powers.clear();
    // The vector is null when the sender left the field out; the list then stays empty.
    if (table->powers() != nullptr) {
        for (const FBSPower* entry : *table->powers()) {
            Power power;
            // Generated tables inherit from flatbuffers::Table privately, so an ordinary upcast
            // would not compile here.
            power.deserializeFromFlatBuffer(reinterpret_cast<const flatbuffers::Table*>(entry));
            m_powers.push_back(power);
        }
    }
    return true;
}
