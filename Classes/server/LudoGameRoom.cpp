/*
 * Runs one Ludo table on the server: it seats players and bots, applies dice, moves and powers to
 * the game state, and works out prizes from the ranks. Client calls are checked first and then go
 * through the same internal actions that periodicCheck uses for bots and for players whose time
 * ran out. Nothing is sent from here; changes only raise pending-broadcast flags. periodicCheck
 * takes the game forward step by step, and nextPassTime repeats its conditions to tell when the
 * next pass can do something, so the two must be changed together.
 */
#include "Classes/server/LudoGameRoom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <vector>

#include "Classes/model/LudoBot.h"
#include "Classes/model/LudoGameSetup.h"
#include "Classes/model/LudoGameState.h"
#include "Classes/model/TutorialLudoGameState.h"
#include "Classes/server/Bot.h"
#include "Classes/server/RoomStats.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/ServerConfig.h"

// ---------------------------------------------------------------- prizes

long LudoPrizeDataProvider::getPrizeForRank(EGameId gameId, int players, long entry, long gemsSpent, int rank,
                                            ECurrency currency) {
    switch (currency) {
        case XP:
            return 10;
        case GEMS:
            return gameId == EGameId::KESTREL ? static_cast<long>(0.9f * static_cast<float>(gemsSpent)) : 0;
        case COIN: {
            // Entries below 10000 return a larger share to the players. With two players, an entry
            // of 1000 pays the winner 2000, while an entry of 10000 pays 15000.
            const bool small = entry < 10000;
            if (players == 2) {
                if (rank != 1) return 0;
                return static_cast<long>((small ? 2.0f : 1.5f) * static_cast<float>(entry));
            }
            // With three players, an entry of 1000 pays 2000, 1000 and 0 by rank; an entry of
            // 10000 pays 20000 to the first and nothing to the others.
            if (players == 3) {
                if (rank == 1) return 2 * entry;
                if (rank == 2 && small) return entry;
                return 0;
            }
            // With four players, an entry of 1000 pays 3000, 750, 250 and 0, which is the whole of
            // the four entries; an entry of 10000 pays 30000 to the first alone. Fractions of a
            // coin are cut off.
            if (players == 4) {
                if (rank == 1) return 3 * entry;
                if (!small) return 0;
                if (rank == 2) return static_cast<long>(0.75 * static_cast<double>(entry));
                if (rank == 3) return static_cast<long>(0.25 * static_cast<double>(entry));
                return 0;
            }
            // Any other number of players has no coin prize.
            return 0;
        }
        default:
            return 0;
    }
}

// ---------------------------------------------------------------- construction

LudoGameRoom::LudoGameRoom(EGameId gameId, int roomId, bool unused, long minBuyIn, long maxBuyIn, ServerConfig* config,
                           signed char pocketsPerPlayer, signed char players, signed char piecesPerPocket,
                           signed char tutorialLevel)
    : GameRoom(roomId, unused, minBuyIn, maxBuyIn, config, tutorialLevel,
               LudoRoomStats::createForRoom(gameId, roomId, minBuyIn, maxBuyIn, *config)) {
    this->m_gameId = gameId;
    m_gameSetup = LudoGameSetup::createShared(gameId, pocketsPerPlayer, players, piecesPerPocket,
                                              config->turn_timeout_millis);
    // The bot timer starts with the room, so the first bot waits the full configured time as well.
    m_lastBotTime = Utils::getTimeInMillis();
}

LudoGameRoom::~LudoGameRoom() = default;

// The unchecked cast holds because createGameStateOnGameStart stores a LudoGameState or its
// tutorial subclass. A missing state comes back as null, so m_gameState is tested before the
// result is used.
std::shared_ptr<LudoGameState> LudoGameRoom::getLudoGameState() const {
    return std::static_pointer_cast<LudoGameState>(m_gameState);
}
std::shared_ptr<LudoGameSetup> LudoGameRoom::getLudoGameSetup() const {
    return std::static_pointer_cast<LudoGameSetup>(m_gameSetup);
}
std::shared_ptr<LudoRoomStats> LudoGameRoom::getLudoRoomStats() const {
    return std::static_pointer_cast<LudoRoomStats>(m_roomStats);
}

void LudoGameRoom::createGameStateOnGameStart() {
    std::shared_ptr<LudoGameState> state;
    if (m_tutorialLevel >= 1) {
        auto tutorial = std::make_shared<TutorialLudoGameState>(m_gameId);
        tutorial->tutorialLevel = m_tutorialLevel;
        state = tutorial;
    } else {
        state = std::make_shared<LudoGameState>(m_gameId);
    }
    // No pockets are handed out yet: periodicCheck does that when it finds the table full in this
    // state.
    state->state = LUDO_STATE_NOT_STARTED;
    m_gameState = state;
}

// ---------------------------------------------------------------- joining and bots

bool LudoGameRoom::isCompatibleWithJoiningRequest(std::shared_ptr<ClientInfo> client) {
    if (!m_gameSetup || !isCompatibleWithJoiningRequestBase(client)) return false;
    // Choices of another type, or none, come out of this cast as null and are refused below.
    auto choices = std::dynamic_pointer_cast<LudoUserGameChoices>(client->userGameChoices);
    // A request for snakes and ladders is never seated at a Ludo table.
    if (!choices || choices->getGameId() == EGameId::SNL) return false;
    const auto& setup = *getLudoGameSetup();
    // The shape of the table must match exactly: a request for four players is refused by a table
    // for two even when a seat is free there.
    return choices->getPlayers() == setup.players && choices->getPocketsPerPlayer() == setup.pocketsPerPlayer &&
           choices->getPiecesPerPocket() == setup.piecesPerPocket;
}

// The arguments are ignored, so every caller gets the same answer. The minimum of two means that a
// table set up for one player never counts as full with a single client.
bool LudoGameRoom::isFull(bool /*countWaiting*/, bool /*countBots*/, bool /*unused*/) {
    if (!m_gameSetup) return false;
    const int count = getNumClients(true, true, false);
    return count >= 2 && count >= getLudoGameSetup()->players;
}

// Uses the same count as isFull but without its minimum of two, so a one-player table with one
// client has 0 seats left although isFull says false. More clients than seats also gives 0, not a
// negative number.
int LudoGameRoom::seatsLeft() {
    if (!m_gameSetup) return 0;
    return std::max(0, static_cast<int>(getLudoGameSetup()->players) - getNumClients(true, true, false));
}

bool LudoGameRoom::shouldAddBot() {
    // Runs for every room on every tick: the cheap refusals come first.
    if (m_gameState && m_gameState->state != LUDO_STATE_NOT_STARTED) return false;
    const int64_t now = Utils::getTimeInMillis();
    // The wait must be exceeded, not just reached: with a duration of 3000, a bot is refused at
    // 3000 ms and allowed at 3001. nextPassTime adds 1 for this reason.
    if (now - m_lastBotTime <= m_config->tarnel_players_add_duration_millis) return false;
    if (isFull(true, true, true)) return false;
    // Answering true restarts the wait, so this is not a plain query: each true answer stands for
    // one bot, and asking again at once gives false.
    m_lastBotTime = now;
    return true;
}

std::shared_ptr<Bot> LudoGameRoom::createNewBot(long botId, long sid, long userId, std::string name, long money) {
    return std::make_shared<Bot>(botId, sid, userId, std::move(name), money);
}

// The bot asks for this table's own shape and buy-in. Its powers are put in the same kind of
// choices object that initializePowersWithPockets reads for players.
std::shared_ptr<UserGameChoices> LudoGameRoom::createUserGameChoicesForBot(std::shared_ptr<ClientInfo> /*bot*/) {
    if (!m_gameSetup) return LudoUserGameChoices::create();
    const auto& setup = *getLudoGameSetup();
    auto choices = LudoUserGameChoices::create(setup.pocketsOnBoard, setup.pocketsPerPlayer, setup.players,
                                               setup.piecesPerPocket, -1, JOIN_AS_NORMAL, m_gameId, GAME_MODE_MENU, -1,
                                               getMinBuyIn(), 1, false);
    std::vector<Power> powers;
    for (EPiecePower power : LudoBot::selectPowersOnGameStart(setup)) powers.emplace_back(-1, power, 0);
    choices->setPowers(powers);
    return choices;
}

bool LudoGameRoom::shouldPlaceBotOnClientDisconnection(std::shared_ptr<ClientInfo> /*client*/) {
    return m_config->placeBotOnClientDisconnection && !m_isPrivate;
}

void LudoGameRoom::setIsPrivate(bool value) {
    m_isPrivate = value;
    auto stats = getLudoRoomStats();
    stats->isPrivateRoom = value;
    // Sending and writing are only switched off here; a later call with false changes the mark but
    // leaves both as they are.
    if (value && !m_config->send_room_stats_enabled_private_rooms) {
        stats->httpSendEnabled = false;
        stats->fileWriteEnabled = false;
    }
}

// The setup says whose pockets are whose and the state says whose turn it is, so both must change
// together; otherwise isMoveAllowed would find no pockets for the new SID. Both are then due for a
// broadcast.
void LudoGameRoom::substituteSID(long oldSid, long newSid) {
    if (m_gameSetup) m_gameSetup->substituteSID(oldSid, newSid);
    if (m_gameState) m_gameState->substituteSID(oldSid, newSid);
    m_gsBroadcastPending = true;
    m_gstpBroadcastPending = true;
}

// ---------------------------------------------------------------- prizes

void LudoGameRoom::initializePowersWithPockets() {
    if (!m_gameSetup || !m_gameState) return;
    std::map<long, std::vector<Power>> powers;
    for (const auto& [sid, choices] : m_joinChoices) {
        auto ludo = std::dynamic_pointer_cast<LudoUserGameChoices>(choices);
        if (ludo) powers[sid] = ludo->getPowers();
    }
    getLudoGameState()->initPowersForPockets(*getLudoGameSetup(), powers);
}

void LudoGameRoom::setPrizesInGameSetup() {
    auto setup = getLudoGameSetup();
    if (!setup) return;
    // The gem prizes depend on what the powers cost, so the powers must be in the state before
    // this runs; without a state the cost counts as 0.
    const long gems = m_gameState ? getLudoGameState()->getTotalGemsCostOfPowers() : 0;
    std::vector<long> coins;
    std::vector<long> gemPrizes;
    // Ranks start at 1 and are pushed in order, so the prize for a rank is at index rank - 1 in
    // both lists.
    for (int rank = 1; rank <= setup->players; ++rank) {
        coins.push_back(
                LudoPrizeDataProvider::getPrizeForRank(m_gameId, setup->players, getMinBuyIn(), gems, rank, COIN));
        gemPrizes.push_back(
                LudoPrizeDataProvider::getPrizeForRank(m_gameId, setup->players, getMinBuyIn(), gems, rank, GEMS));
    }
    setup->coinPrizePerRank = std::move(coins);
    setup->gemPrizePerRank = std::move(gemPrizes);
}

void LudoGameRoom::setPrizesInRoomStats() {
    auto setup = getLudoGameSetup();
    if (!setup) return;
    for (auto& [sid, user] : m_roomStats->getUsersRoomStatsMap()) {
        auto ludo = std::dynamic_pointer_cast<LudoUserRoomStats>(user);
        // A rank of 0 or less means not ranked yet, and such a player's numbers are left alone.
        // Rank 1 reads index 0, and a rank past the end of a list gets 0.
        if (!ludo || ludo->rank <= 0) continue;
        const size_t index = static_cast<size_t>(ludo->rank - 1);
        ludo->num1 = index < setup->coinPrizePerRank.size() ? setup->coinPrizePerRank[index] : 0;
        ludo->num2 = index < setup->gemPrizePerRank.size() ? setup->gemPrizePerRank[index] : 0;
    }
}

// Works the coin prize out afresh from the rank, so it does not need the lists in the setup.
// Passing 0 gems changes nothing, because the coin branch does not read them.
long LudoGameRoom::getPrizeAmount(long sid) {
    const int rank = m_roomStats->getRankForSID(sid);
    if (rank < 1 || !m_gameSetup) return 0;
    return LudoPrizeDataProvider::getPrizeForRank(m_gameId, getLudoGameSetup()->players, getMinBuyIn(), 0, rank, COIN);
}

// ---------------------------------------------------------------- helpers

size_t LudoGameRoom::ranksAssigned() const { return m_roomStats->getNumRanksAssigned(); }

// The caller takes ranksAssigned() before a step and hands it in afterwards. Calls may nest, as
// they do for a client's move: the second one sets the same flag and writes the same prizes again.
void LudoGameRoom::afterRanksMaybeGrew(size_t before) {
    if (ranksAssigned() > before) {
        m_roomStatsBroadcastPending = true;
        setPrizesInRoomStats();
    }
}

bool LudoGameRoom::isGameOver() { return m_gameState && m_gameState->isGameOver(); }
bool LudoGameRoom::isPaused() { return m_gameState && m_gameState->paused; }

// ---------------------------------------------------------------- client actions

void LudoGameRoom::onDiceRollByClient(long sid, int diceIndex) {
    // Only the player's own roll clears the count. When the room rolls for an idle player, it
    // calls onDiceRollAction directly and the count stands.
    resetTimeOutCount(sid);
    onDiceRollAction(sid, diceIndex);
}

void LudoGameRoom::onDiceRollAction(long sid, int diceIndex) {
    if (!m_gameState || !m_gameSetup) return;
    getLudoGameState()->onDiceRollByClient(*getLudoGameSetup(), sid, diceIndex);
    m_gsBroadcastPending = true;
}

// Needs both state and setup, which the caller has checked. A move passes when the piece exists,
// lies in one of the sender's pockets, uses the right die, and can be moved by that number.
bool LudoGameRoom::isMoveAllowed(const PieceMoveAction& action) const {
    auto state = getLudoGameState();
    const auto& setup = *getLudoGameSetup();
    const Piece* piece = state->getPieceById(action.getPieceId());
    if (!piece) return false;
    const auto pockets = setup.getPocketIDsForSID(action.getClientSID());
    if (std::find(pockets.begin(), pockets.end(), piece->pocketId) == pockets.end()) return false;
    // The move must use the next unused die among those revealed, with that die's own number.
    const auto& dice = state->dice;
    const int index = action.getDiceUsedTillIndex();
    // With usedTillIndex 0 and currentIndex 2, only index 1 passes: 0 is spent and 2 would skip a
    // die. The range tests also have to come before the list is read with this index.
    if (index != dice.usedTillIndex + 1 || index > dice.currentIndex || index < 0 ||
        index >= static_cast<int>(dice.numbers.size())) {
        return false;
    }
    if (dice.numbers[static_cast<size_t>(index)] != action.getDiceNumber()) return false;
    return state->canPieceBeMovedByNumber(action.getPieceId(), action.getDiceNumber());
}

// Moves count only in the choice state and from the player on turn. One that arrives after the
// room has already played for that player and the turn has passed on is dropped here without a log
// line.
void LudoGameRoom::onPieceMoveActionByClient(const PieceMoveAction& action) {
    if (!m_gameState || !m_gameSetup || m_gameState->state != LUDO_STATE_PLAYER_CHOICE) return;
    if (action.getClientSID() != m_gameState->sidOnTurn) return;
    if (!isMoveAllowed(action)) {
        ServerLog::log(LOGLEVEL_INFO, "piece move refused: not a legal move for the player on turn");
        return;
    }
    // The count is cleared only after the checks, so a client that keeps sending refused moves
    // still runs into its time-outs.
    resetTimeOutCount(action.getClientSID());
    const size_t before = ranksAssigned();
    onPieceMoveAction(action);
    if (m_gameState->isGameOver()) {
        m_roomStatsBroadcastPending = true;
        m_gameOverNoticePending = true;
    }
    afterRanksMaybeGrew(before);
}

// Applies a move without checking it, because periodicCheck also comes here with moves chosen by
// LudoBot. Whoever passes on a client's move must call isMoveAllowed first.
void LudoGameRoom::onPieceMoveAction(const PieceMoveAction& action) {
    const size_t before = ranksAssigned();
    getLudoGameState()->onPieceMoveActionByClient(*getLudoGameSetup(), m_roomStats.get(), action);
    m_lastActionTime = Utils::getTimeInMillis();
    m_gsBroadcastPending = true;
    afterRanksMaybeGrew(before);
}

// A power can come in two messages, first the choice and then its targets. The second is
// recognised by matching the action held in the state, so it need not be among the applicable
// powers any more. NONE is excluded, or an empty action would count as a held power.
bool LudoGameRoom::holdsPower(const PowerActivateAction& action) const {
    auto state = getLudoGameState();
    // Naming the targets of the power already chosen this turn.
    if (state->currentPowerAction.power == action.power && state->currentPowerAction.sid == action.sid &&
        action.power != EPiecePower_NONE) {
        return true;
    }
    for (const Power& power : state->getApplicablePowersByClientID(*getLudoGameSetup(), action.sid)) {
        if (power.power == action.power) return true;
    }
    return false;
}

void LudoGameRoom::onPowerActivationByClient(const PowerActivateAction& action) {
    if (!m_gameState || !m_gameSetup) return;
    // Both this test and holdsPower must pass before the time-out count is cleared or the state is
    // touched.
    if (!getLudoGameState()->canPowerBeActivated(*getLudoGameSetup(), action)) return;
    if (!holdsPower(action)) {
        ServerLog::log(LOGLEVEL_INFO, "power refused: the player does not hold it");
        return;
    }
    resetTimeOutCount(action.sid);
    onPowerActivation(action);
}

// Shared with periodicCheck, which activates powers for bots and timed-out players, so there is no
// check here that the player holds the power.
void LudoGameRoom::onPowerActivation(const PowerActivateAction& action) {
    getLudoGameState()->onPowerActivationByClient(*getLudoGameSetup(), action);
    m_lastActionTime = Utils::getTimeInMillis();
    m_gsBroadcastPending = true;
}

void LudoGameRoom::onSkipPowerByClient(long sid) {
    if (!m_gameState || !m_gameSetup || sid != m_gameState->sidOnTurn) return;
    auto state = getLudoGameState();
    // A skip counts only while the state would offer the button, so a late or repeated press
    // changes nothing.
    if (!state->isSetToShowPowerSkipButton(*getLudoGameSetup())) return;
    state->onSkipPowerByClient(*getLudoGameSetup());
    m_lastActionTime = Utils::getTimeInMillis();
    m_gsBroadcastPending = true;
}

void LudoGameRoom::onActionOnBoardArtifactByClient(long sid, const ActionOnBoardArtifact& action) {
    if (!m_gameState || !m_gameSetup || m_gameState->state != LUDO_STATE_ARTIFACT_ANSWERS ||
        sid != m_gameState->sidOnTurn)
        return;
    getLudoGameState()->onActionOnBoardArtifactByUser(*getLudoGameSetup(), action);
    m_lastActionTime = Utils::getTimeInMillis();
    m_gsBroadcastPending = true;
}

// The text is not used here; a chat line only counts as a sign that the player is present.
void LudoGameRoom::chatFromClient(long sid, const std::string& /*text*/) { resetTimeOutCount(sid); }

void LudoGameRoom::onPauseRequestFromClient(long /*sid*/, bool pause) {
    if (!m_gameState || !m_gameSetup) return;
    m_gameState->paused = pause;
    // Restarting the turn clock keeps the pause from being charged to the player: a pause longer
    // than the turn limit would otherwise end the turn at the next check.
    if (!pause) m_gameState->resetTurnStartTime();
}

// ---------------------------------------------------------------- departures

void LudoGameRoom::doCleanUpAndRemoveHand(long sid) {
    if (!m_gameState || !m_gameSetup) return;
    // Before the start nobody holds a pocket yet: there is nothing to take off the board, and
    // judging the game over now would end a game that never began.
    if (m_gameState->state == LUDO_STATE_NOT_STARTED) return;
    const size_t before = ranksAssigned();
    auto state = getLudoGameState();
    const auto& setup = *getLudoGameSetup();
    // The turn is passed on before the player's things are taken away. Four tries at most, so the
    // loop ends even when nobody else can take the turn.
    for (int i = 0; i < 4 && state->sidOnTurn == sid; ++i) state->rotateTurn(setup);
    state->removeOrHideAllThingsAttachedToSID(sid, setup, m_roomStats.get());
    // The SID is replaced only after the removal above, which is given the SID together with the
    // setup; from here on the setup no longer ties a pocket to it.
    m_gameSetup->substituteSID(sid, -1);
    state->checkAndSetGameOver(setup, m_roomStats.get());
    if (state->isGameOver()) {
        m_gameOverNoticePending = true;
        m_roomStatsBroadcastPending = true;
        setPrizesInRoomStats();
    }
    afterRanksMaybeGrew(before);
}

// ---------------------------------------------------------------- the periodic step

bool LudoGameRoom::makeRoomMove(const std::shared_ptr<ClientInfo>& record) {
    auto state = getLudoGameState();
    const auto& setup = *getLudoGameSetup();
    // The table's maximum buy-in sets the skill when the room plays for a person; a bot found by
    // its id uses its own skill instead.
    int skill = LudoBot::getIQForMoney(getMaxBuyIn());
    if (record && record->isBot) {
        if (auto bot = getBotWithId(record->sid)) skill = bot->getSkill();
    }
    if (const auto move = LudoBot::chooseFirstMove(*state, setup, skill)) {
        onPieceMoveAction(*move);
        return true;
    }
    // False tells periodicCheck that no move was found, so it does not count the state as changed.
    return false;
}

// Takes the game at most one step further and returns true when setup or state changed. Each step
// that changes something restarts m_lastActionTime, from which the next delay is measured.
bool LudoGameRoom::periodicCheck() {
    const int64_t now = Utils::getTimeInMillis();
    const int64_t elapsed = now - m_lastActionTime;
    // With a step delay of 500, the room waits at 200 ms and goes on at 500. The delay is then
    // cleared, so it holds back one step only.
    if (m_stepDelayMillis > static_cast<long double>(elapsed)) return false;
    m_stepDelayMillis = 0;
    if (!m_gameState || !m_gameSetup) return false;
    // Raw views: this runs for every room on every tick.
    auto* state = static_cast<LudoGameState*>(m_gameState.get());
    auto* setup = static_cast<LudoGameSetup*>(m_gameSetup.get());
    const size_t ranksBefore = ranksAssigned();

    const int value = state->state;
    auto record = getClientOfId(state->sidOnTurn);
    // With the player on turn gone there is nobody to act for. The three states let through do not
    // depend on a turn.
    if (!record && value != LUDO_STATE_NOT_STARTED && value != LUDO_STATE_RANKED && value != LUDO_STATE_FINISHED) {
        return false;
    }
    // A table for one player is never moved on by the timer.
    if (setup->players == 1) return false;

    bool setupChanged = false;
    bool stateChanged = false;
    const bool isBotTurn = record && record->isBot;
    // A tutorial never times out. Elsewhere the limit must be exceeded: with 20000, the turn is
    // still open at 20000 ms and over at 20001.
    const bool timedOut = state->tutorialLevel <= 0 && now - state->turnStartTime() > setup->turnTimeoutMillis;
    // A bot that cannot be found gets a delay of 0 and acts as soon as a millisecond has passed. A
    // turn that timed out overrides a longer delay.
    auto botDue = [&]() {
        auto bot = getBotWithId(state->sidOnTurn);
        const float delay = bot ? bot->getRandomDelay(m_config) : 0.0f;
        return static_cast<float>(now - state->turnStartTime()) > delay || timedOut;
    };
    const bool mayAct = isBotTurn ? botDue() : timedOut;

    switch (value) {
        case LUDO_STATE_NOT_STARTED: {
            if (!isFull(true, true, true)) break;
            const std::vector<long> sids = getAllSIDs(true, true);
            // A list shorter than the seats makes the call throw before the room is locked, so
            // nothing has been announced and a later pass can try the start again.
            try {
                setup->initializePockets(sids);
            } catch (const std::out_of_range&) {
                ServerLog::log(LOGLEVEL_ERROR, "LudoGameRoom: fewer players than seats at the start");
                break;
            }
            m_locked = true;
            changeClientStatusOnGameStart();
            // The order matters: powers are tied to pockets, so the pockets come first, and the
            // prizes come last because they count the gem cost of the powers.
            initializePowersWithPockets();
            state->moveToNextState(*setup);
            setPrizesInGameSetup();
            for (long sid : sids) m_roomStats->addStatsForClient(getClientOfId(sid));
            setupChanged = true;
            stateChanged = true;
            break;
        }
        case LUDO_STATE_REVEAL_DICE: {
            if (!mayAct) break;
            // With currentIndex 0 and a last index of 2, the room reveals die 1; when all are
            // revealed it rolls nothing.
            if (state->dice.currentIndex < state->dice.lastIndex()) {
                onDiceRollAction(state->sidOnTurn, state->dice.currentIndex + 1);
            }
            countTimeOut(record);
            m_stepDelayMillis = kRoomRollStepDelayMillis;
            stateChanged = true;
            break;
        }
        case LUDO_STATE_DICE_REVEALED:
        case LUDO_STATE_BLASTS:
        case LUDO_STATE_MOVE_PHASE_OVER:
            // These states pass on without any player, but not in the millisecond of the last
            // action.
            if (elapsed > 0) {
                state->moveToNextState(*setup);
                stateChanged = true;
            }
            break;
        case LUDO_STATE_SINGLE_MOVE:
        case LUDO_STATE_PLAYER_CHOICE: {
            // A single move is played at once for whoever is on turn; only a real choice waits for
            // the bot's delay or the turn limit.
            if (value == LUDO_STATE_PLAYER_CHOICE && !mayAct) break;
            const auto& current = state->currentPowerAction;
            // A power was chosen but no target named: the room picks one at random from the
            // allowed pieces, or plays an ordinary move when there is none.
            if (value == LUDO_STATE_PLAYER_CHOICE && current.power != EPiecePower_NONE && current.sid >= 1 &&
                current.targetPieceIds.empty() && current.targetPositions.empty()) {
                auto targets = state->getPiecesWhichCanBeTargetedBySelectedPower(*setup);
                if (!targets.empty()) {
                    // current refers into the state that the activation works on, so the completed
                    // action is built as a separate copy.
                    PowerActivateAction copy = current;
                    copy.targetPositions.push_back(targets[static_cast<size_t>(std::rand()) % targets.size()].position);
                    onPowerActivation(copy);
                    stateChanged = true;
                } else {
                    stateChanged = makeRoomMove(record);
                }
            } else if (value == LUDO_STATE_PLAYER_CHOICE &&
                       !state->getApplicablePowersByClientID(*setup, state->sidOnTurn).empty()) {
                // A power that can be used goes before the move; the move is left to a later pass.
                onPowerActivation(LudoBot::selectPowerToActivate(*state, *setup));
                stateChanged = true;
            } else {
                stateChanged = makeRoomMove(record);
            }
            // The record was fetched before the step, so the count goes to the player the room
            // acted for, even if the turn has moved on since.
            countTimeOut(record);
            m_stepDelayMillis = kRoomMoveStepDelayMillis;
            if (state->isGameOver()) m_gameOverNoticePending = true;
            break;
        }
        case LUDO_STATE_RANKED:
            if (elapsed > kGameCloseDelayMillis) {
                closeFinishedGame(LUDO_STATE_FINISHED);
                stateChanged = true;
            }
            break;
        default:
            break;
    }

    // Compared with the count from the start of the pass, this also catches ranks given by
    // moveToNextState, which does not go through onPieceMoveAction.
    afterRanksMaybeGrew(ranksBefore);
    if (setupChanged) m_gstpBroadcastPending = true;
    if (stateChanged) m_gsBroadcastPending = true;
    if (setupChanged || stateChanged) {
        m_lastActionTime = Utils::getTimeInMillis();
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- when the pass is next due

// The times at which shouldAddBot and periodicCheck stop refusing, read from the same fields and
// the same comparisons; the players' actions, joins and departures wake the room besides.
int64_t LudoGameRoom::nextPassTime(int64_t nowMs) {
    // Without a state or setup no time can be worked out, so the room asks to be visited right
    // away.
    if (!m_gameState || !m_gameSetup) return nowMs;
    const auto* state = static_cast<const LudoGameState*>(m_gameState.get());
    const auto* setup = static_cast<const LudoGameSetup*>(m_gameSetup.get());
    // The rules read the clock for a restarted turn at its first look: looking here, after every
    // pass, dates the restarts of the pass's steps to now, whatever the room waits for next.
    const int64_t turnStart = state->turnStartTime();
    const int value = state->state;
    // kNever means that no timer needs a pass; each rule below can only bring the time forward.
    int64_t due = kNever;
    // A bot joins once tarnel_players_add_duration_millis have passed since the last one.
    const bool full = isFull(true, true, true);
    // If the last bot came at 10000 and the duration is 3000, the pass is due at 13001, the first
    // moment shouldAddBot no longer refuses.
    if (value == LUDO_STATE_NOT_STARTED && !full)
        due = m_lastBotTime + m_config->tarnel_players_add_duration_millis + 1;
    if (isGameOver() || isPaused()) return due;

    // The pause after the room's last step ends (the step clears it then).
    if (m_stepDelayMillis > static_cast<long double>(nowMs - m_lastActionTime)) {
        // Rounding up keeps the pass from coming too early: a delay of 250.5 still holds at 250
        // ms, so the pass is due after 251.
        const auto delay = static_cast<int64_t>(std::ceil(static_cast<double>(m_stepDelayMillis)));
        return std::min(due, m_lastActionTime + delay);
    }
    const auto record = getClientOfId(state->sidOnTurn);
    if (!record && value != LUDO_STATE_NOT_STARTED && value != LUDO_STATE_RANKED && value != LUDO_STATE_FINISHED) {
        return due;
    }
    if (setup->players == 1) return due;

    int64_t step = kNever;
    switch (value) {
        case LUDO_STATE_NOT_STARTED:
            if (full) step = nowMs;
            break;
        case LUDO_STATE_REVEAL_DICE:
        case LUDO_STATE_PLAYER_CHOICE: {
            // The turn timer, and a bot's own delay.
            if (state->tutorialLevel <= 0) step = turnStart + setup->turnTimeoutMillis + 1;
            if (record && record->isBot) {
                auto bot = getBotWithId(state->sidOnTurn);
                const float delay = bot ? bot->getRandomDelay(m_config) : 0.0f;
                // The first whole millisecond beyond the delay: 700.5 gives 701, and so does 700,
                // since periodicCheck needs more than the delay. The turn limit wins if it comes
                // earlier; in a tutorial only the bot's delay counts.
                step = std::min(step, turnStart + static_cast<int64_t>(std::floor(delay)) + 1);
            }
            break;
        }
        case LUDO_STATE_DICE_REVEALED:
        case LUDO_STATE_BLASTS:
        case LUDO_STATE_MOVE_PHASE_OVER:
            step = m_lastActionTime + 1;
            break;
        case LUDO_STATE_SINGLE_MOVE:
            step = nowMs;
            break;
        case LUDO_STATE_RANKED:
            // The extra millisecond matches periodicCheck, which closes the game only when more
            // than the closing delay has passed.
            step = m_lastActionTime + kGameCloseDelayMillis + 1;
            break;
        default:
            break;
    }
    return std::min(due, step);
}
