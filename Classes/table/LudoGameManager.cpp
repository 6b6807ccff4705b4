/*
 * Sends a Ludo player's actions to the server and turns received payloads into Ludo states, setups
 * and room statistics. A send finds the seat's confirmed connection, writes the message there and
 * then passes the same action to predict(), which plays it on a copy of the last queued state and
 * queues the result; answers about board artifacts stop after the sending. Without a confirmed
 * connection an action is dropped whole, so nothing is predicted that was not also sent. The
 * readers give each state the id of the joined game, which stateMatchesSetup() later compares with
 * the setup's.
 */
#include "Classes/table/LudoGameManager.h"

#include <flatbuffers/flatbuffers.h>

#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/server/RoomStats.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/UserGameChoices.h"

namespace {
// Only the starting size in bytes: a FlatBufferBuilder grows by itself when a message needs more.
constexpr size_t kBuilderCapacity = 1024;
}

std::shared_ptr<LudoGameManager> LudoGameManager::create(std::shared_ptr<ClientConnectionPrefrences> prefs,
                                                         std::shared_ptr<UserGameChoices> choices,
                                                         ICardLayer* cardLayer,
                                                         IConnectionStatusLayer* connectionStatusLayer,
                                                         ICommonHUDLayer* commonHUDLayer, IBaseHUDLayer* hudLayer) {
    // The constructor is protected, so std::make_shared could not reach it; a static member can
    // call new directly. init() runs before the pointer is handed out, so callers get an
    // initialised manager.
    std::shared_ptr<LudoGameManager> manager(new LudoGameManager());
    manager->init(std::move(prefs), std::move(choices), cardLayer, connectionStatusLayer, commonHUDLayer, hudLayer);
    return manager;
}

LudoGameManager::~LudoGameManager() {
    // Before the Ludo part ends: a message being dispatched may still call the readers above.
    detachFromConnections();
}

void LudoGameManager::init(std::shared_ptr<ClientConnectionPrefrences> prefs, std::shared_ptr<UserGameChoices> choices,
                           ICardLayer* cardLayer, IConnectionStatusLayer* connectionStatusLayer,
                           ICommonHUDLayer* commonHUDLayer, IBaseHUDLayer* hudLayer) {
    GameManager::init(std::move(prefs), std::move(choices), cardLayer, connectionStatusLayer, commonHUDLayer, hudLayer);
}

std::shared_ptr<GameState> LudoGameManager::deserializeGameState(rfbClientToServerMsg header, const char* payload) {
    // The shared_ptr takes ownership of the reader's result. A null result is passed on as null,
    // which is why the game id below is set only after a check.
    std::shared_ptr<LudoGameState> state(LudoGameState::createAndDeserializeFromFlatBuffer(payload, header.length));
    // The state's wire form does not carry its game: it is the game this table joined (without
    // that, every state of the powers game would read as the classic game's and never be shown).
    std::shared_ptr<UserGameChoices> choices = getGameChoices();
    // With no choices, or with NONE as their game, the state keeps the id it was read with.
    if (state && choices && choices->getGameId() != EGameId::NONE) state->gameId = choices->getGameId();
    return state;
}

std::shared_ptr<GameSetup> LudoGameManager::deserializeGameSetup(rfbClientToServerMsg header, const char* payload) {
    return std::shared_ptr<GameSetup>(LudoGameSetup::createAndDeserializeFromFlatBuffer(payload, header.length));
}

std::shared_ptr<BaseRoomStats> LudoGameManager::deserializeRoomStats(rfbClientToServerMsg header, const char* payload) {
    return LudoRoomStats::createAndDeserializeFromFlatBuffer(payload, header.length);
}

// True only for a Ludo state and a Ludo setup of the same game in which every piece's pocket
// exists. One piece with an unknown pocketId is enough to refuse the pair, since a later lookup of
// that pocket would give null.
bool LudoGameManager::stateMatchesSetup(const GameState& state, const GameSetup& setup) const {
    // Casting pointers instead of references makes a wrong type come out as null, and so as false,
    // rather than as an exception.
    const auto* ludoState = dynamic_cast<const LudoGameState*>(&state);
    const auto* ludoSetup = dynamic_cast<const LudoGameSetup*>(&setup);
    if (!ludoState || !ludoSetup || ludoState->gameId != ludoSetup->gameId) return false;
    for (const Piece& piece : ludoState->pieces()) {
        if (ludoSetup->getPocketWithID(piece.pocketId) == nullptr) return false;
    }
    return true;
}

// -------------------------------------------------------------------------------------- senders

void LudoGameManager::sendDiceRollMsg(long sid, int diceIndex) {
    std::shared_ptr<ClientInfoConnectionInfo> connection = getConfirmedConnectionForSID(sid);
    if (!connection) return;
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    builder.Finish(CreateFBSDiceRollMsg(builder, sid, diceIndex));
    // The message goes out before the prediction, so the server gets the roll even when predict()
    // gives up early.
    sendOn(*connection, RfbMsg::kDiceRoll, &builder);
    PredictedAction action;
    action.kind = Prediction::DICE_ROLL;
    action.sid = sid;
    action.diceIndex = diceIndex;
    predict(action);
}

void LudoGameManager::sendPieceMoveMsg(long sid, int pieceId, signed char diceNumber, int diceUsedTillIndex) {
    std::shared_ptr<ClientInfoConnectionInfo> connection = getConfirmedConnectionForSID(sid);
    if (!connection) return;
    PredictedAction action;
    action.kind = Prediction::PIECE_MOVE;
    action.sid = sid;
    // The move is filled in once and used for both the message and the prediction, so the two
    // cannot differ.
    action.move.setPieceId(pieceId);
    action.move.setClientSID(sid);
    action.move.setDiceUsedTillIndex(diceUsedTillIndex);
    action.move.setDiceNumber(diceNumber);
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    action.move.serializeToFlatBufferFinal(builder);
    sendOn(*connection, RfbMsg::kPieceMove, &builder);
    predict(action);
}

void LudoGameManager::sendPowerActivateMsg(long sid, const PowerActivateAction& power) {
    std::shared_ptr<ClientInfoConnectionInfo> connection = getConfirmedConnectionForSID(sid);
    if (!connection) return;
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    power.serializeToFlatBufferFinal(builder);
    sendOn(*connection, RfbMsg::kPowerActivate, &builder);
    PredictedAction action;
    action.kind = Prediction::POWER;
    action.sid = sid;
    action.power = power;
    predict(action);
}

// Shorthand for a power used without further details: the last two arguments of the action stay
// empty, and the overload above does the sending and the predicting.
void LudoGameManager::sendPowerActivateMsg(long sid, EPiecePower power) {
    sendPowerActivateMsg(sid, PowerActivateAction(sid, power, {}, {}));
}

void LudoGameManager::sendSkipPowerMsg(long sid) {
    std::shared_ptr<ClientInfoConnectionInfo> connection = getConfirmedConnectionForSID(sid);
    if (!connection) return;
    // This message has no body, so a null pointer takes the place of the builder.
    sendOn(*connection, RfbMsg::kSkipPower, nullptr);
    PredictedAction action;
    action.kind = Prediction::SKIP_POWER;
    action.sid = sid;
    predict(action);
}

void LudoGameManager::sendActionOnBoardArtifact(long sid, const ActionOnBoardArtifact& answer) {
    std::shared_ptr<ClientInfoConnectionInfo> connection = getConfirmedConnectionForSID(sid);
    if (!connection) return;
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    // This serialiser returns the root's offset, so the buffer has to be finished here; a
    // FlatBuffers buffer may be read only after Finish(). The move and power serialisers are
    // called on the builder without that step.
    builder.Finish(answer.serializeToFlatBufferFinal(builder));
    sendOn(*connection, RfbMsg::kBoardArtifactAction, &builder);
}

// Gives up silently when there is no queued state, when the types are not Ludo's or when state and
// setup do not match. The action has been sent by then, so the board merely waits for the server's
// state. Starting from the last queued state, not the one on screen, lets a quick second action
// build on the first one's prediction.
void LudoGameManager::predict(const PredictedAction& action) {
    std::shared_ptr<GameState> last;
    std::shared_ptr<GameSetup> anySetup;
    if (!getLastQueuedStateAndSetup(last, anySetup)) return;
    auto* lastState = dynamic_cast<LudoGameState*>(last.get());
    auto* setup = dynamic_cast<LudoGameSetup*>(anySetup.get());
    // The rules index the setup's pockets through the state's pieces: only a matching pair is played.
    if (!lastState || !setup || !stateMatchesSetup(*lastState, *setup)) return;

    // The queued state is shared with the board: every rule call works on the private copy.
    auto copy = std::make_shared<LudoGameState>(*lastState);
    // A power that the rules refuse is not played locally, though its message has already gone
    // out. The other kinds have no such check here and go straight to their rule step.
    if (action.kind == Prediction::POWER && !copy->canPowerBeActivated(*setup, action.power)) return;
    switch (action.kind) {
        case Prediction::DICE_ROLL:
            copy->onDiceRollByClient(*setup, action.sid, action.diceIndex);
            break;
        case Prediction::PIECE_MOVE:
            copy->onPieceMoveActionByClient(*setup, nullptr, action.move);
            break;
        case Prediction::POWER:
            copy->onPowerActivationByClient(*setup, action.power);
            break;
        case Prediction::SKIP_POWER:
            copy->onSkipPowerByClient(*setup);
            break;
    }
    // The copy is moved into the queue and must not be touched afterwards.
    pushGameStateToQueue(std::move(copy));
}
