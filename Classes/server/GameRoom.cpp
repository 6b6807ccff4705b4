/*
 * Keeps the seats of one table: a client record for each human or bot, the Bot objects behind the
 * bot records, and the join choices and friend sets kept by session and user id. Players enter
 * through addClient and leave through removeClientFromRoom, which either gives the seat to a bot
 * or clears it from the board. Nothing is sent from here: methods raise pending flags or wake the
 * manager, and the server sends during its pass. Who counts as present depends on clientState,
 * where 3 is playing, 2 waiting and 6 idle.
 */
#include "Classes/server/GameRoom.h"

#include <algorithm>
#include <mutex>

#include "Classes/model/GameSetup.h"
#include "Classes/model/GameState.h"
#include "Classes/server/Bot.h"
#include "Classes/server/RoomManager.h"
#include "Classes/server/RoomStats.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/net/ServerLog.h"
#include "app_core/net/UserGameChoices.h"
#include "app_core/server/BotDetails.h"
#include "app_core/server/ServerConfig.h"

// ---------------------------------------------------------------- friend sets

std::pair<int, RoomFriendSetManager::FriendSet> RoomFriendSetManager::getFriendSetContainingUserId(long userId) const {
    for (size_t i = 0; i < m_sets.size(); ++i) {
        if (m_sets[i]->count(userId)) return {static_cast<int>(i), m_sets[i]};
    }
    return {-1, nullptr};
}

// Joining two groups must leave each id in one set. With {1,2} and {3,4}, linking 2 and 3 makes
// the first found {1,2,3,4} and erases the other. When both ids are already in the same set the
// method returns early, as the erase would otherwise drop that very set.
void RoomFriendSetManager::addUserIdsToFriendSet(long a, long b) {
    auto [ia, setA] = getFriendSetContainingUserId(a);
    auto [ib, setB] = getFriendSetContainingUserId(b);
    if (setA && setB) {
        if (ia == ib) return;
        setA->insert(setB->begin(), setB->end());
        m_sets.erase(m_sets.begin() + ib);
    } else if (setA) {
        setA->insert(b);
    } else if (setB) {
        setB->insert(a);
    } else {
        m_sets.push_back(std::make_shared<std::unordered_set<int64_t>>(std::unordered_set<int64_t>{a, b}));
    }
}

void RoomFriendSetManager::removeUserId(long userId) {
    auto [index, set] = getFriendSetContainingUserId(userId);
    if (!set) return;
    set->erase(userId);
    // A lone id is no group: taking 7 out of {7,9} drops the whole set, and 9 then has no friend
    // in the room.
    if (set->size() < 2) m_sets.erase(m_sets.begin() + index);
}

bool RoomFriendSetManager::hasAnyFriend(long userId) const {
    if (userId < 1) return false;
    auto [index, set] = getFriendSetContainingUserId(userId);
    return set && set->size() > 1;
}

// ---------------------------------------------------------------- room

GameRoom::GameRoom(int roomId, bool /*unused*/, long minBuyIn, long maxBuyIn, ServerConfig* config,
                   signed char tutorialLevel, std::shared_ptr<BaseRoomStats> roomStats)
    : m_id(roomId),
      m_roomStats(std::move(roomStats)),
      m_minBuyIn(minBuyIn),
      m_maxBuyIn(maxBuyIn),
      m_config(config),
      m_tutorialLevel(tutorialLevel) {}

GameRoom::~GameRoom() = default;

void GameRoom::wake() {
    if (m_manager) m_manager->wake(m_id);
}

void GameRoom::setGSBroadCastPending(bool pending) {
    m_gsBroadcastPending = pending;
    if (pending) wake();
}

std::shared_ptr<ClientInfo> GameRoom::getClientOfId(long sid) const {
    for (const auto& client : m_clients) {
        if (client->sid == sid) return client;
    }
    return nullptr;
}

void GameRoom::addClient(std::shared_ptr<ClientInfo> client, std::shared_ptr<ClientInfo> friendClient) {
    if (!client) return;
    if (getClientOfId(client->sid)) {
        ServerLog::log(LOGLEVEL_ERROR, "Gameroom :: addClient(): trying to add client with duplicate sid!!");
    }
    m_clients.push_back(client);
    wake();
    // The room's age counts from its first player, not from its construction.
    if (m_creationTime == -1) m_creationTime = Utils::getTimeInSecs();
    // Both user ids must be at least 1, so that players without one are not grouped together.
    if (client->userId >= 1 && friendClient && friendClient->userId >= 1) {
        m_friendSets.addUserIdsToFriendSet(client->userId, friendClient->userId);
    }
    if (client->userGameChoices) m_joinChoices[client->sid] = client->userGameChoices;
}

namespace {
// The bot pool is one for the whole server and deals its ids as it goes: rooms served side by side
// on the room workers take their bots from it one room at a time.
std::mutex& botPoolLock() {
    static std::mutex lock;
    return lock;
}
}  // namespace

std::shared_ptr<Bot> GameRoom::addBot(bool withClientRecord) {
    std::vector<long> excluded = getBotIds();
    std::shared_ptr<Bot> bot;
    {
        // Bot's constructor reads the pool for a user id below 1 or an empty name, which is what
        // is passed here, so the lock covers createNewBot as well as the draw. It must be released
        // before addClientInfoFromBot, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> pool(botPoolLock());
        const long botId = BotDetails::getIns()->getRandomBotId(excluded, m_config);
        const long sid = ClientInfo::generateUniqueClientId();
        bot = createNewBot(botId, sid, 0, std::string(), getMinBuyIn());
    }
    m_bots.push_back(bot);
    if (withClientRecord) addClientInfoFromBot(bot);
    return bot;
}

std::shared_ptr<ClientInfo> GameRoom::addClientInfoFromBot(std::shared_ptr<Bot> bot) {
    std::shared_ptr<ClientInfo> record;
    {
        std::lock_guard<std::mutex> pool(botPoolLock());
        record = bot->getClientInfoOfBot();
    }
    addClient(record, nullptr);
    record->setClientState(3);
    auto choices = createUserGameChoicesForBot(record);
    record->userGameChoices = choices;
    // addClient ran before these choices existed, so their entry is stored here.
    m_joinChoices[record->sid] = choices;
    return record;
}

void GameRoom::checkAndAddBot() {
    if (shouldAddBot()) {
        addBot(true);
        m_clListBroadcastPending = true;
    }
}

// Drops just the Bot; its client record is left alone. Returns whether a bot had that session id.
bool GameRoom::removeBot(long sid) {
    const auto before = m_bots.size();
    m_bots.erase(std::remove_if(m_bots.begin(), m_bots.end(), [sid](const auto& b) { return b->sid == sid; }),
                 m_bots.end());
    return m_bots.size() != before;
}

long GameRoom::removeOneBotAndItsHand() {
    if (m_bots.empty()) return -1;
    // The sid is copied first because removeClientFromRoom may already erase this bot. The
    // removeBot below still matters for a bot without a client record, for which
    // removeClientFromRoom returns early.
    const long sid = m_bots.back()->sid;
    removeClientFromRoom(sid);
    removeBot(sid);
    return sid;
}

void GameRoom::eraseClientRecord(long sid) {
    auto it = std::find_if(m_clients.begin(), m_clients.end(), [sid](const auto& c) { return c->sid == sid; });
    if (it != m_clients.end()) m_clients.erase(it);
}

void GameRoom::removeClientFromRoom(long sid) {
    auto client = getClientOfId(sid);
    if (!client) return;
    wake();
    // Counted while the leaver is still listed, so 2 means that another active human remains. With
    // one human and three bots the count is 1, and the seat is cleared instead of going to a bot.
    int activeHumans = 0;
    for (const auto& c : m_clients) {
        if (!c->isBot && (c->clientState == 3 || c->clientState == 6)) ++activeHumans;
    }
    if (activeHumans >= 2 && !client->isBot && shouldPlaceBotOnClientDisconnection(client)) {
        // The old record goes first, since the bot takes over its session id and addClient would
        // report a duplicate. The local pointer keeps the record's data alive for
        // setDataFromClient.
        eraseClientRecord(sid);
        // Added without a client record, because the record must be built after the bot has taken
        // over the player's data. The session id drawn in addBot is replaced, so the board and the
        // statistics still match the seat.
        auto bot = addBot(false);
        bot->setDataFromClient(client);
        addClientInfoFromBot(bot);
        if (m_roomStats) {
            if (auto user = m_roomStats->getUsersRoomStats(sid)) user->isBot = true;
        }
        return;
    }
    eraseClientRecord(sid);
    // By now the player is gone from m_clients, while a leaving bot is still in m_bots.
    doCleanUpAndRemoveHand(sid);
    removeBot(sid);
    m_clListBroadcastPending = true;
    // Set directly, as wake() has already run above.
    m_gsBroadcastPending = true;
    m_friendSets.removeUserId(client->userId);
}

// A bot is counted by countBots alone, whatever its state; humans go by state. With two playing
// humans, one waiting and one bot, (true, true, false) gives 4 and (false, true, false) gives 3.
int GameRoom::getNumClients(bool countWaiting, bool countBots, bool countIdle) const {
    int count = 0;
    for (const auto& c : m_clients) {
        if (c->isBot) {
            if (countBots) ++count;
        } else if (c->clientState == 3) {
            ++count;
        } else if (c->clientState == 2) {
            if (countWaiting) ++count;
        } else if (c->clientState == 6) {
            if (countIdle) ++count;
        }
    }
    return count;
}

bool GameRoom::isFull(bool countWaiting, bool countBots, bool /*unused*/) {
    return getNumClients(countWaiting, countBots, false) == m_config->max_players_in_room;
}

int GameRoom::seatsLeft() { return std::max(0, m_config->max_players_in_room - getNumClients(true, true, false)); }

std::vector<long> GameRoom::getAllSIDs(bool withWaiting, bool withBots) const {
    std::vector<long> sids;
    for (const auto& c : m_clients) {
        // State 3 is enough for a bot too, so bots that are playing are listed even when withBots
        // is false.
        if (c->clientState == 3 || (withWaiting && c->clientState == 2) || (withBots && c->isBot)) {
            sids.push_back(c->sid);
        }
    }
    return sids;
}

void GameRoom::kickOutIdle() {
    for (auto& c : m_clients) {
        // The record stays in m_clients; state 6 takes the player out of the counts that leave
        // idle ones out.
        if (c->timeOutCount >= m_config->max_timeouts_to_kick) c->setClientState(6);
    }
}

void GameRoom::changeClientStatusOnGameStart() {
    for (auto& c : m_clients) {
        if (!isFull(false, true, true)) break;
        if (c->clientState == 2) c->setClientState(3);
    }
}

void GameRoom::resetTimeOutCount(long sid) {
    if (auto client = getClientOfId(sid)) client->timeOutCount = 0;
}

namespace {
// Whether a turn the room played for a seat says its player is idle: only while the seat's connection
// is live. A lost connection is held for its player's return, and so is one that said nothing for
// the whole turn where the server asks for pings: a network that goes silent sends no reset, and the
// server sees the loss only at the ping time-out, by when the seat could have been kicked as idle
// although its app was reconnecting.
bool connectionIsLive(const ClientInfo& record, const ServerConfig& config) {
    const auto& socket = record.socket;
    // A record without a socket gives no sign of a lost connection, so its time-outs count.
    if (!socket) return true;
    if (!socket->isConnected()) return false;
    // With a turn_timeout_millis of 15000, a last ping 20000 ms ago means not live. With pings
    // off, being connected is enough.
    return !config.ping_enabled || Utils::getTimeInMillis() - socket->getLastPingTime() <= config.turn_timeout_millis;
}
}  // namespace

void GameRoom::countTimeOut(const std::shared_ptr<ClientInfo>& record) {
    if (!record || record->isBot) return;
    if (!connectionIsLive(*record, *m_config)) return;
    // With max_timeouts_to_kick at 3, the third counted time-out makes the player idle at once,
    // unless resetTimeOutCount set the count back to 0 in between.
    record->timeOutCount += 1;
    kickOutIdle();
}

void GameRoom::closeFinishedGame(int finalState) {
    if (!m_gameState) return;
    m_gameState->state = finalState;
    m_gameState->incrementChangeCounter();
    if (m_roomStats) m_roomStats->onGameOver();
    // These flags need no wake when raised during the server's pass: a room with pending
    // broadcasts is scheduled again right after it.
    m_gameOverNoticePending = true;
    m_roomStatsBroadcastPending = true;
}

void GameRoom::startGame() {
    createGameStateOnGameStart();
    // The first turn can be given out only once the game's room has made both state and setup.
    if (m_gameState && m_gameSetup) m_gameState->rotateTurn(*m_gameSetup);
    m_lastActionTime = Utils::getTimeInMillis();
}

bool GameRoom::isCompatibleWithJoiningRequestBase(const std::shared_ptr<ClientInfo>& client) {
    if (!client || !client->userGameChoices) return false;
    const auto& choices = *client->userGameChoices;
    if (static_cast<int>(m_gameId) != client->gameId) return false;
    // Keys must be equal both ways: a keyed request is turned away from a room without that key,
    // and a request without it from a keyed room.
    if (choices.getPrivateRoomKey() != m_privateRoomKey) return false;
    if (isLocked()) return false;
    // Both limits are included: with 100 to 500, an entry of 500 fits and 501 does not.
    if (choices.getEntryAmount() < getMinBuyIn() || choices.getEntryAmount() > getMaxBuyIn()) return false;
    // Isolated players are seated only in rooms marked for them, and others only in unmarked
    // rooms.
    return m_hackerRoom == client->isolated;
}

std::shared_ptr<Bot> GameRoom::getBotWithId(long sid) const {
    for (const auto& b : m_bots) {
        if (b->sid == sid) return b;
    }
    return nullptr;
}

// These are pool ids, not session ids; addBot passes them on as the ones to exclude from its draw.
std::vector<long> GameRoom::getBotIds() const {
    std::vector<long> ids;
    ids.reserve(m_bots.size());
    for (const auto& b : m_bots) ids.push_back(b->botId);
    return ids;
}

std::shared_ptr<UserGameChoices> GameRoom::getUserGameChoices(long sid) const {
    auto it = m_joinChoices.find(sid);
    return it == m_joinChoices.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ClientInfo>> GameRoom::getClientsOfId(const std::vector<long>& sids) const {
    std::vector<std::shared_ptr<ClientInfo>> out;
    // Unknown ids are skipped, so the result can be shorter than sids and its positions need not
    // match.
    for (long sid : sids) {
        if (auto c = getClientOfId(sid)) out.push_back(c);
    }
    return out;
}

bool GameRoom::isOverFlowedWithUsers() const { return numberOfOverflowedUsers() > 0; }

int GameRoom::numberOfOverflowedUsers() const {
    const int max = m_config->max_players_in_room;
    // The count below can't exceed the number of records, so this settles the usual case without
    // counting.
    if (static_cast<int>(m_clients.size()) <= max) return 0;
    const int count = getNumClients(true, true, false);
    // Idle humans take no place here: with a limit of 4 and six records, one of them idle, the
    // count is 5 and the overflow 1.
    return count > max ? count - max : 0;
}
