/*
 * Runs one snakes-and-ladders table: periodicCheck looks at the state of the SNLGameState and
 * takes at most one step of the game per call. The constructor builds the setup,
 * createGameStateOnGameStart the state, and play begins once the seats are filled. Client actions
 * and the room's own play meet in onDiceRollAction and onPieceMoveAction, so both change the game
 * in the same way. The methods raise pending flags for what has to be broadcast. Pacing rests on
 * m_lastActionTime and m_stepDelayMillis, and the prize on the ranks in m_roomStats.
 */
#include "Classes/server/SNLGameRoom.h"

#include "Classes/server/Bot.h"
#include "Classes/server/RoomStats.h"
#include "Classes/snl/SNLBot.h"
#include "Classes/snl/SNLGameSetup.h"
#include "Classes/snl/SNLGameState.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/ServerConfig.h"

SNLGameRoom::SNLGameRoom(EGameId gameId, int roomId, bool unused, long minBuyIn, long maxBuyIn, ServerConfig* config,
                         signed char pocketsPerPlayer, signed char players, signed char piecesPerPocket,
                         signed char tutorialLevel)
    : GameRoom(roomId, unused, minBuyIn, maxBuyIn, config, tutorialLevel,
               LudoRoomStats::createForRoom(gameId, roomId, minBuyIn, maxBuyIn, *config)) {
    m_gameId = gameId;
    auto setup = SNLGameSetup::createShared(gameId, pocketsPerPlayer, players, piecesPerPocket);
    setup->turnTimeoutMillis = config->turn_timeout_millis;
    m_gameSetup = setup;
    // The bot clock starts with the room, so the first bot also waits the full configured time.
    m_lastBotTime = Utils::getTimeInMillis();
}

SNLGameRoom::~SNLGameRoom() = default;

std::shared_ptr<SNLGameState> SNLGameRoom::getSNLGameState() const {
    // The cast is unchecked: it relies on m_gameState holding an SNLGameState. A null pointer
    // stays null, so test m_gameState before using the result.
    return std::static_pointer_cast<SNLGameState>(m_gameState);
}

std::shared_ptr<SNLGameSetup> SNLGameRoom::getSNLGameSetup() const {
    return std::static_pointer_cast<SNLGameSetup>(m_gameSetup);
}

void SNLGameRoom::createGameStateOnGameStart() {
    // A tutorial room gets no state here, and without one periodicCheck does nothing.
    if (m_tutorialLevel >= 1) return;
    auto state = std::make_shared<SNLGameState>(m_gameId);
    state->state = LUDO_STATE_NOT_STARTED;
    m_gameState = state;
}

// ---------------------------------------------------------------- joining and bots

bool SNLGameRoom::isCompatibleWithJoiningRequest(std::shared_ptr<ClientInfo> client) {
    if (!isCompatibleWithJoiningRequestBase(client)) return false;
    // Choices of another type, or none, give null here and the client is refused.
    auto choices = std::dynamic_pointer_cast<LudoUserGameChoices>(client->userGameChoices);
    if (!choices || choices->getGameId() != m_gameId) return false;
    const auto& setup = *getSNLGameSetup();
    return choices->getPlayers() == setup.players && choices->getPocketsPerPlayer() == setup.pocketsPerPlayer &&
           choices->getPiecesPerPocket() == setup.piecesPerPocket;
}

// The arguments are ignored: the answer rests on the same count that seatsLeft uses. With 4
// players set, a count of 3 leaves one seat; 4 or more is full.
bool SNLGameRoom::isFull(bool /*countWaiting*/, bool /*countBots*/, bool /*unused*/) {
    return getNumClients(true, true, false) >= getSNLGameSetup()->players;
}

int SNLGameRoom::seatsLeft() {
    // Held at 0 so that a count above the number of seats does not give a negative answer.
    return std::max(0, static_cast<int>(getSNLGameSetup()->players) - getNumClients(true, true, false));
}

// A true answer also restarts the wait, so ask only when a bot will really be added. A refusal
// leaves the clock alone and does not put the next bot off. With a wait of 3000 ms, a bot is
// refused at 3000 and granted at 3001.
bool SNLGameRoom::shouldAddBot() {
    if (isFull(true, true, false) || m_privateRoomKey != -1) return false;
    if (m_gameState && m_gameState->state != LUDO_STATE_NOT_STARTED) return false;
    const int64_t now = Utils::getTimeInMillis();
    if (now - m_lastBotTime <= m_config->tarnel_players_add_duration_millis) return false;
    m_lastBotTime = now;
    return true;
}

std::shared_ptr<Bot> SNLGameRoom::createNewBot(long botId, long sid, long userId, std::string name, long money) {
    return std::make_shared<Bot>(botId, sid, userId, std::move(name), money);
}

std::shared_ptr<UserGameChoices> SNLGameRoom::createUserGameChoicesForBot(std::shared_ptr<ClientInfo> /*bot*/) {
    // A bot asks for exactly this table; it brings no powers.
    const auto& setup = *getSNLGameSetup();
    // The game id and the table's numbers are the room's own, the ones
    // isCompatibleWithJoiningRequest compares.
    return LudoUserGameChoices::create(setup.pocketsOnBoard, setup.pocketsPerPlayer, setup.players,
                                       setup.piecesPerPocket, -1, JOIN_AS_NORMAL, m_gameId, GAME_MODE_MENU, -1,
                                       getMinBuyIn(), 1, false);
}

// Setup and state are changed together so that they agree on who the player is. The setup exists
// from construction, the state perhaps not yet.
void SNLGameRoom::substituteSID(long oldSid, long newSid) {
    m_gameSetup->substituteSID(oldSid, newSid);
    if (m_gameState) m_gameState->substituteSID(oldSid, newSid);
    m_gsBroadcastPending = true;
    m_gstpBroadcastPending = true;
}

// ---------------------------------------------------------------- the end and the prize

bool SNLGameRoom::isGameOver() { return m_gameState && m_gameState->isGameOver(); }

long SNLGameRoom::getPrizeAmount(long sid) {
    // The pot of every entry goes to the winner alone.
    if (m_roomStats->getRankForSID(sid) != 1) return 0;
    // The pot is counted from the setup's player number, not from those still playing: 4 players
    // at a buy-in of 500 give 2000.
    return static_cast<long>(getSNLGameSetup()->players) * getMinBuyIn();
}

// Takes the number of ranks read before an action; the statistics are broadcast only if the action
// assigned a new one, as from 0 to 1.
void SNLGameRoom::announceRanks(size_t before) {
    if (m_roomStats->getNumRanksAssigned() > before) m_roomStatsBroadcastPending = true;
}

// ---------------------------------------------------------------- client actions

void SNLGameRoom::onDiceRollByClient(long sid, int diceIndex) {
    // The reset belongs to the player's own action. periodicCheck calls onDiceRollAction directly,
    // so a die revealed for a silent player does not clear the count.
    resetTimeOutCount(sid);
    onDiceRollAction(sid, diceIndex);
}

void SNLGameRoom::onDiceRollAction(long sid, int diceIndex) {
    if (!m_gameState) return;
    getSNLGameState()->onDiceRollByClient(*getSNLGameSetup(), sid, diceIndex);
    m_gsBroadcastPending = true;
}

void SNLGameRoom::onPieceMoveActionByClient(const PieceMoveAction& action) {
    if (!m_gameState || m_gameState->state != LUDO_STATE_PLAYER_CHOICE) return;
    // Both checks come before the reset below, so a late move or one out of turn does not clear
    // the sender's time-out count.
    if (action.getClientSID() != m_gameState->sidOnTurn) return;
    resetTimeOutCount(action.getClientSID());
    onPieceMoveAction(action);
    // A move can end the game; periodicCheck raises the same notice after the room's own moves.
    if (m_gameState->state == LUDO_STATE_RANKED) m_gameOverNoticePending = true;
}

// Needs a game state: both callers here have checked for one. A refused move returns before the
// clock and the broadcast flags are touched.
void SNLGameRoom::onPieceMoveAction(const PieceMoveAction& action) {
    // Read before the move, because the move itself may assign ranks in m_roomStats.
    const size_t before = m_roomStats->getNumRanksAssigned();
    if (!getSNLGameState()->onPieceMoveActionByClient(*getSNLGameSetup(), m_roomStats.get(), action)) {
        ServerLog::log(LOGLEVEL_INFO, "piece move refused: not a legal move for the player on turn");
        return;
    }
    m_lastActionTime = Utils::getTimeInMillis();
    m_gsBroadcastPending = true;
    announceRanks(before);
}

void SNLGameRoom::onActionOnBoardArtifactByClient(long sid, const ActionOnBoardArtifact& action) {
    if (!m_gameState || m_gameState->state != LUDO_STATE_ARTIFACT_ANSWERS || sid != m_gameState->sidOnTurn) return;
    getSNLGameState()->onActionOnBoardArtifactByUser(*getSNLGameSetup(), action);
    m_lastActionTime = Utils::getTimeInMillis();
    m_gsBroadcastPending = true;
}

// ---------------------------------------------------------------- departures

void SNLGameRoom::doCleanUpAndRemoveHand(long sid) {
    // Before the start nobody holds a pocket, and judging the game over would end it unplayed.
    if (!m_gameState || m_gameState->state == LUDO_STATE_NOT_STARTED) return;
    const size_t before = m_roomStats->getNumRanksAssigned();
    auto state = getSNLGameState();
    const auto& setup = *getSNLGameSetup();
    // The turn has to leave the player before their things are removed. The second test covers a
    // rotation that lands on the same player again.
    if (state->sidOnTurn == sid) state->rotateTurn(setup);
    if (state->sidOnTurn == sid) state->rotateTurn(setup);
    // Removal is given both the id and the setup, so it runs while the setup still names the
    // player; the next line replaces that id with -1.
    state->removeOrHideAllThingsAttachedToSID(sid, setup, m_roomStats.get());
    m_gameSetup->substituteSID(sid, -1);
    // Judged after the removal, so that a departure can itself end the game.
    state->checkAndSetGameOver(setup, m_roomStats.get());
    if (state->state == LUDO_STATE_RANKED) m_gameOverNoticePending = true;
    announceRanks(before);
}

// ---------------------------------------------------------------- the periodic step

bool SNLGameRoom::makeRoomMove() {
    auto state = getSNLGameState();
    const auto& setup = *getSNLGameSetup();
    // The bot's choice serves whoever has the turn: a bot, a player out of time, or one with a
    // single way to move.
    std::unique_ptr<SNLPieceMoveSequence> best = SNLBot::movePiece(*state, setup);
    if (best && !best->moves.empty()) {
        // Only the first move of the sequence is played; the next call works out a new sequence
        // from the state this one leaves.
        onPieceMoveAction(best->moves.front());
        return true;
    }
    // Nothing can use the dice left (the player who had the turn left the game): the machine ends
    // the move phase rather than hold the turn.
    const int before = state->state;
    // The states are compared because periodicCheck counts a time-out and restarts its delay only
    // when something changed.
    state->moveToNextState(setup);
    return state->state != before;
}

// Returns true when a step was taken; the state is then due for broadcast and the action clock
// restarts.
bool SNLGameRoom::periodicCheck() {
    // The rules read the clock for a restarted turn at its first look: looking at every tick, before
    // any wait, dates the restarts of the last pass and of the players' actions to within a tick.
    if (m_gameState) getSNLGameState()->turnStartTime();
    const int64_t now = Utils::getTimeInMillis();
    const int64_t elapsed = now - m_lastActionTime;
    // The delay counts from the last action: after a step with a delay of 1500 ms, a call at 1499
    // returns here and one at 1500 goes on.
    if (m_stepDelayMillis > static_cast<long double>(elapsed)) return false;
    m_stepDelayMillis = 0;
    if (!m_gameState) return false;
    // This shared pointer keeps the state alive through the switch even if a call lets go of
    // m_gameState.
    auto state = getSNLGameState();
    auto& setup = *getSNLGameSetup();

    // There may be no record for the player on turn; botOnTurn is then false and only the time
    // limit lets the room act.
    auto record = getClientOfId(state->sidOnTurn);
    const bool botOnTurn = record && record->isBot;
    const bool outOfTime = m_tutorialLevel < 1 && now - state->turnStartTime() > setup.turnTimeoutMillis;
    bool changed = false;

    switch (state->state) {
        case LUDO_STATE_NOT_STARTED: {
            if (!isFull(true, true, false)) break;
            changeClientStatusOnGameStart();
            const std::vector<long> sids = getAllSIDs(true, true);
            // If seating fails, changed stays false and the state is still not started, so a later
            // call tries again.
            if (!setup.initializePockets(sids)) {
                ServerLog::log(LOGLEVEL_ERROR, "SNLGameRoom: the players cannot be seated");
                break;
            }
            state->moveToNextState(setup);
            for (long sid : sids) m_roomStats->addStatsForClient(getClientOfId(sid));
            m_gstpBroadcastPending = true;
            changed = true;
            break;
        }
        case LUDO_STATE_REVEAL_DICE:
            if (!botOnTurn && !outOfTime) break;
            // One die is revealed per step: with currentIndex 0 and a last index of 2, die 1 is
            // asked for.
            if (state->dice.currentIndex < state->dice.lastIndex()) {
                onDiceRollAction(state->sidOnTurn, state->dice.currentIndex + 1);
            }
            countTimeOut(record);
            m_stepDelayMillis = kRoomStepDelayMillis;
            changed = true;
            break;
        case LUDO_STATE_DICE_REVEALED:
        case LUDO_STATE_BLASTS:
        case LUDO_STATE_MOVE_PHASE_OVER:
            // These states pass without a player, but one per call. The clock restarts after each,
            // so the next waits until at least 1 ms has gone by.
            if (elapsed > 0) {
                state->moveToNextState(setup);
                changed = true;
            }
            break;
        case LUDO_STATE_SINGLE_MOVE:
        case LUDO_STATE_PLAYER_CHOICE:
            // A single move is played for anyone at once; a real choice is left to a human until
            // the time is up.
            if (state->state == LUDO_STATE_PLAYER_CHOICE && !botOnTurn && !outOfTime) break;
            changed = makeRoomMove();
            if (!changed) break;
            countTimeOut(record);
            m_stepDelayMillis = kRoomStepDelayMillis;
            if (state->state == LUDO_STATE_RANKED) m_gameOverNoticePending = true;
            break;
        case LUDO_STATE_RANKED:
            // The ranking shows for a while, then the game closes and its statistics go out.
            if (elapsed > kGameCloseDelayMillis) {
                closeFinishedGame(LUDO_STATE_FINISHED);
                changed = true;
            }
            break;
        default:
            break;
    }

    // Leaving early keeps the clock running, so waiting calls do not push back the delays measured
    // from it.
    if (!changed) return false;
    m_gsBroadcastPending = true;
    m_lastActionTime = Utils::getTimeInMillis();
    return true;
}
