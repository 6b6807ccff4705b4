/*
 * Links the table's network connections to its screen layers. init builds the connections and
 * schedules update; triggerConnectionAsync then sets them going. OnServerResponse reads game
 * states, setups and room stats on the calling connection's thread and stores them under the queue
 * mutex, where update picks them up frame by frame for the board and the HUD. The other message
 * types it accepts are checked, copied and posted to the engine thread, where handleOnEngineThread
 * picks the handler. Outgoing messages are built as a finished flatbuffer and leave through
 * sendOn. Once m_eventsUnregistered is set the layers can no longer be reached, though work
 * already posted may still run.
 */
#include "Classes/table/GameManager.h"

#include <flatbuffers/flatbuffers.h>

#include <cstdlib>
#include <utility>

#include "Classes/model/GameSetup.h"
#include "Classes/model/GameState.h"
#include "Classes/server/RoomStats.h"
#include "Classes/table/ClientInfoConnectionInfo.h"
#include "Classes/table/EngineThread.h"
#include "Classes/table/TableLayers.h"
#include "Classes/table/TableServices.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ChatMessages.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/FlatBufferMessageValidatorImpl.h"
#include "app_core/net/NetMessages_generated.h"
#include "app_core/net/UserGameChoices.h"
#include "app_core/online/FacebookHelper.h"
#include "engine/base/Scheduler.h"

namespace {

// Only a starting size: a FlatBufferBuilder grows when a message needs more.
constexpr size_t kBuilderCapacity = 1024;
constexpr unsigned long kMaxChatBytes = 100;
// onLike drops a message naming more sids than this as a whole; it does not cut the list down.
constexpr size_t kMaxLikedSids = 9;

// Without a localization manager the key itself is shown. The keys used here are English
// sentences, so the popup stays readable.
std::string translate(const std::string& key) {
    if (LocalizationManager* localization = LocalizationManager::getInstance()) {
        return localization->getTranslationFor(key);
    }
    return key;
}

// A free function because OnServerResponse's posted task also calls it when the session no longer
// exists.
void showConnectionProblemPopup() {
    TableServices::get()->showMessagePopup(
            translate("Connection Problem!"),
            translate("Could not connect to the server.\n Please check your connection.."));
}

void showConnectionErrorPopup() {
    TableServices::get()->showMessagePopup(translate("Connection Error!"),
                                           translate("Please check your internet connection!"));
}

// Whether a message handled on the engine thread carries the table its type needs. Connection
// events carry nothing; message 12 was read by the connection already.
bool payloadReads(uint16_t type, const char* payload, size_t length) {
    using V = FlatBufferMessageValidator;
    // Gatekeeper for handleOnEngineThread, whose handlers call GetRoot, and GetRoot checks
    // nothing. Each type therefore has to be verified here against the same table its handler
    // reads. A new message type needs a case in both switches: without one here it is dropped
    // before it is posted.
    switch (type) {
        case RfbMsg::kCouldNotConnect:
        case RfbMsg::kConnectionLost:
        case RfbMsg::kReconnecting:
        case RfbMsg::kClientIdentity:
            return true;
        case RfbMsg::kClientList:
            return V::checkTable<FBSClientList>(payload, length);
        case RfbMsg::kChat:
            return V::checkTable<FBSChatMessage>(payload, length);
        case RfbMsg::kInGameGift:
            return V::checkTable<FBSInGameGiftMessage>(payload, length);
        case RfbMsg::kLikeGame:
            return V::checkTable<FBSLikeGameMessage>(payload, length);
        case RfbMsg::kFriendRequestAlt:
        case RfbMsg::kFriendRequest:
            return V::checkTable<FBSFriendRequestNotification>(payload, length);
        case RfbMsg::kFriendRequestAccept:
            return V::checkTable<FBSFriendRequestAcceptNotification>(payload, length);
        case RfbMsg::kRoomRanking:
            return V::checkTable<FBSRoomRanking>(payload, length);
        case RfbMsg::kChatEmoji:
            return V::checkTable<FBSChatEmojiMessage>(payload, length);
        default:
            return false;
    }
}

}  // namespace

// ------------------------------------------------------------------------------------- lifetime

void GameManager::init(std::shared_ptr<ClientConnectionPrefrences> prefs, std::shared_ptr<UserGameChoices> choices,
                       ICardLayer* cardLayer, IConnectionStatusLayer* connectionStatusLayer,
                       ICommonHUDLayer* commonHUDLayer, IBaseHUDLayer* hudLayer) {
    // No lock is taken here, while OnServerResponse reads m_connections and m_scheduler on other
    // threads. init therefore has to be finished before triggerConnectionAsync is called, and the
    // connection list must not change afterwards.
    m_connectionPrefs = std::move(prefs);
    m_gameChoices = std::move(choices);
    m_cardLayer = cardLayer;
    m_connectionStatusLayer = connectionStatusLayer;
    m_commonHUDLayer = commonHUDLayer;
    m_hudLayer = hudLayer;

    // Without game choices there are no players and so no connections; the update is still
    // scheduled but finds no setup to work with.
    const int players = m_gameChoices ? m_gameChoices->getNumConnections() : 0;
    long userId = -1;
    std::string name;
    std::string facebookId;
    int pictureId = -1;
    if (GameUserPreferences* preferences = GameUserPreferences::getInstance()) {
        if (UserDetailManager* user = UserDetailManager::inst()) {
            userId = user->getUserId();
            name = user->getName();
        }
        facebookId = preferences->getStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "");
        pictureId = preferences->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1);
    }
    // Players sharing this phone against the in-app server each get a seat name of their own.
    const bool sharedPhone =
            players > 1 && m_connectionPrefs && m_connectionPrefs->connectionMode == CONNECTION_MODE_LOCAL;
    // The order matters: the first connection created is the one that game states are taken from
    // and that the senders use.
    for (int i = 0; i < players; ++i) {
        std::shared_ptr<ClientInfoConnectionInfo> connection;
        // With user id 50 and three players on a shared phone, the seats get ids 50, 51 and 52 and
        // the names Player-1 to Player-3. The picture is i + 1 plus 0 to 2, so 1 to 3 for the
        // first seat and 2 to 4 for the second. Otherwise every connection carries the user's own
        // identity.
        if (sharedPhone) {
            connection = ClientInfoConnectionInfo::create(m_connectionPrefs, m_gameChoices, userId + i,
                                                          "Player-" + Utils::intToString(i + 1), "",
                                                          i + 1 + std::rand() % 3);
        } else {
            connection = ClientInfoConnectionInfo::create(m_connectionPrefs, m_gameChoices, userId, name, facebookId,
                                                          pictureId);
        }
        // The connection is handed a plain pointer to the session, which does not keep it alive;
        // detachFromConnections has to take it back before the session is destroyed.
        connection->registerForOnServerResponse(this);
        m_connections.push_back(std::move(connection));
    }

    m_scheduler = &EngineThread::scheduler();
    // The callback holds a plain this, so the destructor must unschedule it.
    m_scheduler->scheduleUpdate(this, 0, false, [this](float dt) { update(dt); });
}

GameManager::~GameManager() {
    // m_scheduler is still null when init was not run. Unscheduling comes first, so that no
    // further frame is asked for while the connections are being stopped.
    if (m_scheduler) m_scheduler->unscheduleUpdate(this);
    detachFromConnections();
}

// A concrete session has to call this from its own destructor: by the time the base destructor
// runs, the derived part with its deserialize overrides is gone, and a message arriving then would
// call a pure virtual method. The base destructor calls it again, so both steps are run twice on
// each connection. Unregistering precedes stopping, so a connection that is being stopped has no
// session to report to.
void GameManager::detachFromConnections() {
    for (const auto& connection : m_connections) {
        connection->unregisterAllOnServerResponse();
        connection->stopConnectThreads();
    }
}

void GameManager::triggerConnectionAsync() {
    for (const auto& connection : m_connections) ClientInfoConnectionInfo::triggerConnectionAsync(connection);
}

void GameManager::unregisterAllEvents() {
    // Set before the connections are unregistered, so tasks already posted to the engine thread
    // find null layers from this moment on, even while this call is still waiting for a
    // connection.
    m_eventsUnregistered.store(true);
    for (const auto& connection : m_connections) connection->unregisterAllOnServerResponse();
}

void GameManager::closeConnectionUserTriggerred() {
    for (const auto& connection : m_connections) connection->closeConnectionUserTriggerred();
}

void GameManager::applicationDidEnterBackground() {
    if (m_eventsUnregistered.load() || !m_cardLayer) return;
    sendPauseRequest(true);
}

void GameManager::applicationWillEnterForeground() {
    if (m_eventsUnregistered.load() || !m_cardLayer) return;
    sendPauseRequest(false);
}

// -------------------------------------------------------------------------------------- queries

std::vector<std::shared_ptr<ClientInfo>> GameManager::getMyClientInfos() {
    // Entry i belongs to connection i. An entry can be empty, which is why the lookups by sid test
    // it first.
    std::vector<std::shared_ptr<ClientInfo>> infos;
    infos.reserve(m_connections.size());
    for (const auto& connection : m_connections) infos.push_back(connection->getClientInfo());
    return infos;
}

std::shared_ptr<ClientInfoConnectionInfo> GameManager::getClientInfoConnInfoForSID(long sid) {
    for (const auto& connection : m_connections) {
        std::shared_ptr<ClientInfo> info = connection->getClientInfo();
        if (info && info->sid == sid) return connection;
    }
    return nullptr;
}

std::shared_ptr<ClientInfoConnectionInfo> GameManager::getConfirmedConnectionForSID(long sid) {
    std::shared_ptr<ClientInfoConnectionInfo> connection = getClientInfoConnInfoForSID(sid);
    if (!connection || !connection->isClientInfoConfirmed()) return nullptr;
    return connection;
}

// Looks at the first connection alone: a second local player who is confirmed earlier does not
// make the senders work. They read getClientInfo()->sid without a test, relying on a confirmed
// connection having its client info.
std::shared_ptr<ClientInfoConnectionInfo> GameManager::getConfirmedFirstConnection() {
    if (m_connections.empty() || !m_connections.front()->isClientInfoConfirmed()) return nullptr;
    return m_connections.front();
}

// These four accessors return null both after unregistering and when init was given no such layer,
// so each caller has to test the result on every use instead of keeping it.
ICardLayer* GameManager::board() const { return m_eventsUnregistered.load() ? nullptr : m_cardLayer; }
IConnectionStatusLayer* GameManager::playerList() const {
    return m_eventsUnregistered.load() ? nullptr : m_connectionStatusLayer;
}
ICommonHUDLayer* GameManager::commonHUD() const { return m_eventsUnregistered.load() ? nullptr : m_commonHUDLayer; }
IBaseHUDLayer* GameManager::gameHUD() const { return m_eventsUnregistered.load() ? nullptr : m_hudLayer; }

// Gives -1 for a sid that the current client list does not hold; the handlers pass that on to the
// report and block checks as it is.
long GameManager::userIdOfSid(long sid) const {
    std::shared_ptr<ClientInfo> client = m_clientList.getClient(sid);
    return client ? static_cast<long>(client->userId) : -1;
}

// -------------------------------------------------------------------------------------- senders

void GameManager::sendOn(ClientInfoConnectionInfo& connection, uint16_t type, flatbuffers::FlatBufferBuilder* builder) {
    // The builder must be finished, as GetBufferPointer requires. The bytes belong to a builder on
    // the sender's stack that is gone once the sender returns, so an override that wants to send
    // later needs its own copy.
    if (builder) {
        connection.sendFrame(type, builder->GetBufferPointer(), static_cast<int>(builder->GetSize()));
    } else {
        connection.sendFrame(type, nullptr, 0);
    }
}

void GameManager::sendChatMsg(const std::string& text, long receiver) {
    std::shared_ptr<ClientInfoConnectionInfo> first = getConfirmedFirstConnection();
    if (!first) return;
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    ChatMessage::create(text, static_cast<long>(first->getClientInfo()->sid), receiver)->serializeToFlatBuffer(builder);
    sendOn(*first, RfbMsg::kChat, &builder);
}

void GameManager::sendChatEmojiMsg(long emojiId) {
    std::shared_ptr<ClientInfoConnectionInfo> first = getConfirmedFirstConnection();
    if (!first) return;
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    builder.Finish(CreateFBSChatEmojiMessage(builder, first->getClientInfo()->sid, emojiId));
    sendOn(*first, RfbMsg::kChatEmoji, &builder);
}

void GameManager::sendGameLikeMsg(const std::vector<long>& sids) {
    std::shared_ptr<ClientInfoConnectionInfo> first = getConfirmedFirstConnection();
    if (!first) return;
    // The flatbuffer vector holds 64-bit values while long has 32 bits on some platforms, so the
    // sids are copied into the wider type first.
    const std::vector<int64_t> liked(sids.begin(), sids.end());
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    builder.Finish(CreateFBSLikeGameMessageDirect(builder, first->getClientInfo()->sid, &liked));
    sendOn(*first, RfbMsg::kLikeGame, &builder);
}

void GameManager::sendPauseRequest(bool pause) {
    std::shared_ptr<ClientInfoConnectionInfo> first = getConfirmedFirstConnection();
    if (!first) return;
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    builder.Finish(CreateFBSPauseRequestMsg(builder, first->getClientInfo()->sid, pause));
    sendOn(*first, RfbMsg::kPauseRequest, &builder);
}

void GameManager::sendInGameGift(long giftId, long receiver) {
    std::shared_ptr<ClientInfoConnectionInfo> first = getConfirmedFirstConnection();
    if (!first) return;
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    builder.Finish(CreateFBSInGameGiftMessage(builder, first->getClientInfo()->sid, receiver, giftId));
    sendOn(*first, RfbMsg::kInGameGift, &builder);
}

void GameManager::sendFriendRequestNotification(long userId) {
    std::shared_ptr<ClientInfoConnectionInfo> first = getConfirmedFirstConnection();
    // The message is addressed by sid, so the user id must be found in the current client list.
    // For a player who has left the list nothing is sent.
    std::shared_ptr<ClientInfo> addressed = m_clientList.getClientForUserId(userId);
    if (!first || !addressed) return;
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    builder.Finish(CreateFBSFriendRequestNotification(builder, first->getClientInfo()->sid, addressed->sid));
    sendOn(*first, RfbMsg::kFriendRequest, &builder);
}

void GameManager::sendFriendRequestAcceptNotification(long userId) {
    std::shared_ptr<ClientInfoConnectionInfo> first = getConfirmedFirstConnection();
    std::shared_ptr<ClientInfo> asking = m_clientList.getClientForUserId(userId);
    if (!first || !asking) return;
    flatbuffers::FlatBufferBuilder builder(kBuilderCapacity);
    // The sids keep the roles of the original request: from is the player who asked, to is the
    // local player who accepts. onFriendRequestAccepted relies on this order when it looks up
    // from_sid.
    builder.Finish(CreateFBSFriendRequestAcceptNotification(builder, asking->sid, first->getClientInfo()->sid));
    sendOn(*first, RfbMsg::kFriendRequestAccept, &builder);
}

void GameManager::downloadFBPicsForClientList() {
    FacebookHelper* facebook = FacebookHelper::getInstance();
    for (const auto& client : m_clientList.clients) {
        if (client && !facebook->isProfilePicPresentForUserId(client->fbId)) {
            facebook->downloadPicForUserId(client->fbId);
        }
    }
}

// ------------------------------------------------------------------------------------- dispatch

void GameManager::OnServerResponse(rfbClientToServerMsg header, char* payload, void* sender) {
    // Held for the whole call, so messages from several connections are handled one at a time. The
    // queue mutex is taken only inside it, and only briefly.
    std::lock_guard<std::mutex> guard(m_responseMutex);
    const uint16_t type = header.type;
    // States, setups and room stats count only when they come from the first connection, which
    // gives the queue a single server source when several players share the device. The test
    // compares addresses, so sender must be the ClientInfoConnectionInfo itself.
    const bool fromFirst = !m_connections.empty() && sender == m_connections.front().get();
    switch (type) {
        case RfbMsg::kGameState: {
            if (!fromFirst || payload == nullptr) return;
            // Read before the queue mutex is taken, so that update does not wait for the parsing.
            // A payload that does not read returns early and leaves m_connectionLostSinceState set
            // for the next state that does.
            std::shared_ptr<GameState> state = deserializeGameState(header, payload);
            if (!state) return;
            std::lock_guard<std::mutex> queue(m_queueMutex);
            // After a lost connection the server's first state is its answer to everything sent
            // before the loss. Older than the newest queued state, it shows that state to be the
            // prediction of an action lost on the way: the board goes back to the server's state,
            // where the player acts again. Nothing is sent again by itself: an action of which only
            // the answer was lost would be taken twice.
            queueState(std::move(state), std::exchange(m_connectionLostSinceState, false));
            return;
        }
        case RfbMsg::kReconnecting: {
            std::lock_guard<std::mutex> queue(m_queueMutex);
            // Set here and not in the posted task: that task could run after the next server state
            // has already arrived, and the state would then be judged as if no connection had been
            // lost. A loss on any local connection counts.
            m_connectionLostSinceState = true;
            break;  // and on to the engine thread for the sign
        }
        case RfbMsg::kGameSetup: {
            if (!fromFirst || payload == nullptr) return;
            std::shared_ptr<GameSetup> setup = deserializeGameSetup(header, payload);
            if (!setup) return;
            std::lock_guard<std::mutex> queue(m_queueMutex);
            m_gameSetup = std::move(setup);
            m_newSetupReceived = true;
            return;
        }
        case RfbMsg::kRoomStats: {
            if (!fromFirst || payload == nullptr) return;
            std::shared_ptr<BaseRoomStats> stats = deserializeRoomStats(header, payload);
            if (!stats) return;
            std::lock_guard<std::mutex> queue(m_queueMutex);
            m_roomStats = std::move(stats);
            m_roomStatsPending = true;
            // The number of queued states besides the one at the front, so that update can hold
            // the stats back while those are being presented. With three states queued the count
            // starts at 2.
            m_roomStatsCountdown = static_cast<int>(m_stateQueue.size()) - 1;
            return;
        }
        default:
            break;
    }
    // Everything else is handled on the engine thread, from a copy of a payload that reads.
    if (!payloadReads(type, payload, header.length) || m_scheduler == nullptr) return;
    // Connection events may come with a null payload; bytes then stays empty, and their cases in
    // handleOnEngineThread do not look at it.
    std::vector<char> bytes;
    if (payload != nullptr) bytes.assign(payload, payload + header.length);
    // Works only if the session is owned by a shared_ptr. Otherwise the weak reference is empty
    // and the posted task takes the path for a session that is gone.
    std::weak_ptr<GameManager> weak = weak_from_this();
    m_scheduler->runOnEngineThread([weak, type, bytes = std::move(bytes)] {
        // The lock keeps the session alive until the handler returns, even if its owner lets go of
        // it meanwhile.
        if (std::shared_ptr<GameManager> self = weak.lock()) {
            self->handleOnEngineThread(type, bytes);
        } else if (type == RfbMsg::kCouldNotConnect) {
            // The table is gone already: the player still learns why no game started.
            showConnectionProblemPopup();
        }
    });
}

void GameManager::handleOnEngineThread(uint16_t type, const std::vector<char>& payload) {
    ITableServices* services = TableServices::get();
    const char* bytes = payload.data();
    switch (type) {
        case RfbMsg::kCouldNotConnect:
            // The popup for a failed connection is shown even after unregistering, but the scene
            // is changed only while the session is registered, since the player may already have
            // moved on. A lost connection, by contrast, is ignored entirely after unregistering.
            if (IConnectionStatusLayer* list = playerList()) list->serverSocketTimeout();
            if (!m_eventsUnregistered.load()) services->changeScene(kMainMenuScene);
            showConnectionProblemPopup();
            return;
        case RfbMsg::kConnectionLost:
            if (m_eventsUnregistered.load()) return;
            services->changeScene(kMainMenuScene);
            showConnectionErrorPopup();
            return;
        case RfbMsg::kReconnecting:
            if (ICommonHUDLayer* hud = commonHUD()) hud->showReconnectingSign();
            return;
        case RfbMsg::kClientIdentity:
            if (ICommonHUDLayer* hud = commonHUD()) hud->hideReconnectingSign();
            return;
        case RfbMsg::kClientList:
            // Must come before the new list is read into m_clientList, or players missing from the
            // new list would be forgotten; m_earlierClients still knows them.
            m_earlierClients.addClientsFrom(m_clientList);
            m_clientList.deserializeFromFlatBuffer(flatbuffers::GetRoot<FBSClientList>(bytes));
            if (IConnectionStatusLayer* list = playerList()) list->ClientListFromServer(m_clientList);
            return;
        case RfbMsg::kChat:
            onChat(bytes);
            return;
        case RfbMsg::kChatEmoji:
            onChatEmoji(bytes);
            return;
        case RfbMsg::kInGameGift:
            onGift(bytes);
            return;
        case RfbMsg::kLikeGame:
            onLike(bytes);
            return;
        case RfbMsg::kFriendRequestAlt:
        case RfbMsg::kFriendRequest:
            onFriendRequest(bytes);
            return;
        case RfbMsg::kFriendRequestAccept:
            onFriendRequestAccepted(bytes);
            return;
        case RfbMsg::kRoomRanking:
            onRoomRanking(bytes);
            return;
        default:
            return;
    }
}

void GameManager::onChat(const char* payload) {
    // Without a board the message is dropped altogether and does not enter the chat history
    // either.
    ICardLayer* layer = board();
    if (!layer) return;
    const auto* chat = flatbuffers::GetRoot<FBSChatMessage>(payload);
    const std::string text =
            Utils::truncateStringToMaxLength(chat->text() ? chat->text()->str() : std::string(), kMaxChatBytes, true);
    const long sender = static_cast<long>(chat->sender_sid());
    // A sender the list does not hold is still shown, with no name.
    const std::shared_ptr<ClientInfo> client = m_clientList.getClient(sender);
    const std::string name = client ? m_clientList.getNameForClientId(sender) : std::string();
    const long userId = client ? static_cast<long>(client->userId) : -1;
    ITableServices* services = TableServices::get();
    // Tested before the history is written, so a blocked or reported player's text is neither
    // stored nor shown. An unlisted sender is tested as user -1.
    if (services->isAlreadyReportedByMe(userId) || services->isChatBlocked(userId)) return;
    services->addChatHistory(sender, name, "34", "34", text);
    layer->onChatMessageFromServer(text, sender);
}

void GameManager::onChatEmoji(const char* payload) {
    ICardLayer* layer = board();
    if (!layer) return;
    const auto* emoji = flatbuffers::GetRoot<FBSChatEmojiMessage>(payload);
    const long sender = static_cast<long>(emoji->sid());
    // A blocked chat does not stop emojis; a report does.
    if (TableServices::get()->isAlreadyReportedByMe(userIdOfSid(sender))) return;
    if (!AppSettings::getInstance()->isEmojisOn()) return;
    layer->onChatEmojiFromServer(static_cast<long>(emoji->emoji_id()), sender);
}

void GameManager::onGift(const char* payload) {
    ICardLayer* layer = board();
    if (!layer) return;
    const auto* message = flatbuffers::GetRoot<FBSInGameGiftMessage>(payload);
    const long sender = static_cast<long>(message->sender_sid());
    ITableServices* services = TableServices::get();
    // A gift id the services do not know gives an empty gift, and the message is dropped below.
    // Unlike emojis, gifts are stopped by a chat block as well as by a report.
    std::shared_ptr<InGameGift> gift = services->getGift(static_cast<long>(message->gift_id()));
    const long userId = userIdOfSid(sender);
    if (services->isAlreadyReportedByMe(userId) || services->isChatBlocked(userId) || !gift) return;
    layer->onInGameGiftFromServer(gift, sender, static_cast<long>(message->target_sid()));
}

void GameManager::onLike(const char* payload) {
    if (!board()) return;
    const auto* like = flatbuffers::GetRoot<FBSLikeGameMessage>(payload);
    const auto* liked = like->liked_sids();
    // A missing vector is a valid flatbuffer, so null has to be ruled out before the size is read.
    if (liked == nullptr || liked->size() < 1 || liked->size() > kMaxLikedSids) return;
    std::vector<int64_t> userIds;
    for (int64_t sid : *liked) {
        std::shared_ptr<ClientInfo> client = m_clientList.getClient(static_cast<long>(sid));
        // Sids not in the list and users without a positive id are left out. For sids 7, 8 and 9,
        // where 8 is unknown and 9 has user id 0, only the user of sid 7 gets a like.
        if (client && client->userId > 0) userIds.push_back(client->userId);
    }
    TableServices::get()->incrementGameLikesInSocialStats(userIds);
}

void GameManager::onFriendRequest(const char* payload) {
    if (m_connections.empty()) return;
    const auto* request = flatbuffers::GetRoot<FBSFriendRequestNotification>(payload);
    std::shared_ptr<ClientInfo> sender = m_clientList.getClient(static_cast<long>(request->from_sid()));
    std::shared_ptr<ClientInfo> me = m_connections.front()->getClientInfo();
    // Only a request to the first local player counts, and only from a sender in the current list,
    // because the HUD is given that sender's client info.
    if (!sender || !me || request->to_sid() != me->sid) return;
    TableServices::get()->invalidateFriendRequestList();
    if (ICommonHUDLayer* hud = commonHUD()) hud->onFriendRequestNotification(sender);
}

void GameManager::onFriendRequestAccepted(const char* payload) {
    if (m_connections.empty()) return;
    const auto* accept = flatbuffers::GetRoot<FBSFriendRequestAcceptNotification>(payload);
    std::shared_ptr<ClientInfo> me = m_connections.front()->getClientInfo();
    // from_sid is the player who once asked. Either side may be the local player: the one who
    // asked and the one who accepted both have a new friend, so both need their friends list
    // fetched anew.
    if (!m_clientList.getClient(static_cast<long>(accept->from_sid())) || !me) return;
    if (accept->from_sid() != me->sid && accept->to_sid() != me->sid) return;
    // Done even when the HUD is gone, since the friends list outlives the table's screen.
    TableServices::get()->invalidateFriendsList();
    if (ICommonHUDLayer* hud = commonHUD()) hud->onFriendRequestAcceptNotification();
}

void GameManager::onRoomRanking(const char* payload) {
    const auto* ranking = flatbuffers::GetRoot<FBSRoomRanking>(payload);
    // Any local player's ranking is shown, not just the first one's; rankings for other sids are
    // ignored.
    if (!getClientInfoConnInfoForSID(static_cast<long>(ranking->sid()))) return;
    if (IBaseHUDLayer* hud = gameHUD()) {
        hud->onRoomRankingMsgFromServer(ranking->rank(), ranking->prize_amount(), ranking->points());
    }
}

// ------------------------------------------------------------------------------------ the queue

void GameManager::pushGameStateToQueue(std::shared_ptr<GameState> state) {
    // States pushed here do not get the exception for older ones and leave
    // m_connectionLostSinceState untouched, so the exception stays reserved for the server's next
    // state.
    std::lock_guard<std::mutex> guard(m_queueMutex);
    queueState(std::move(state), false);
}

void GameManager::queueState(std::shared_ptr<GameState> state, bool olderToo) {
    if (!state) return;
    // The comparison is with the back of the queue, not the highest counter seen. If 12 is newest,
    // an arriving 12 or 11 is dropped; after a lost connection 11 is kept, and a following 12 is
    // then newer than the back and kept too. An equal counter is dropped even after a loss. A
    // state with forceFrame skips the test, as does the first one into an empty queue.
    if (!m_stateQueue.empty() && !state->forceFrame) {
        const long newest = m_stateQueue.back()->changeCounter;
        if (state->changeCounter == newest || (state->changeCounter < newest && !olderToo)) {
            ++m_droppedStates;
            return;
        }
    }
    m_stateQueue.push_back(std::move(state));
    m_newStateQueued = true;
}

bool GameManager::getLastQueuedStateAndSetup(std::shared_ptr<GameState>& state, std::shared_ptr<GameSetup>& setup) {
    std::lock_guard<std::mutex> guard(m_queueMutex);
    // On false both output arguments are left as they were.
    if (m_stateQueue.empty() || !m_gameSetup) return false;
    state = m_stateQueue.back();
    setup = m_gameSetup;
    return true;
}

size_t GameManager::getQueuedStateCount() {
    std::lock_guard<std::mutex> guard(m_queueMutex);
    return m_stateQueue.size();
}

std::shared_ptr<GameState> GameManager::getLastQueuedState() {
    std::lock_guard<std::mutex> guard(m_queueMutex);
    // update leaves at least one state in the queue, so this may well be a state the board has
    // already presented.
    return m_stateQueue.empty() ? nullptr : m_stateQueue.back();
}

int64_t GameManager::getDroppedStateCount() {
    std::lock_guard<std::mutex> guard(m_queueMutex);
    return m_droppedStates;
}

int GameManager::getPresentationPhase() {
    std::lock_guard<std::mutex> guard(m_queueMutex);
    // Callers see -1 between presentations and 0 or 1 during one. Phase 2 is set back to -1 inside
    // the same locked update that reaches it.
    return m_presentationPhase;
}

// The base accepts every pair. An override is called from update with the queue mutex held, so it
// must not call any method that takes that mutex.
bool GameManager::stateMatchesSetup(const GameState&, const GameSetup&) const { return true; }

void GameManager::update(float) {
    // Held through the calls into the board and the HUD below. std::mutex is not recursive, so a
    // layer must not call the queue getters or pushGameStateToQueue from inside those calls.
    std::lock_guard<std::mutex> guard(m_queueMutex);
    if (!m_gameSetup || m_stateQueue.empty()) return;

    std::shared_ptr<GameState> newState;
    std::shared_ptr<GameState> prevState;
    // With two or more states, the front one is already on the board and the second is the one to
    // present. A single state is presented without a previous one: the first of the game, or the
    // current one again when a new setup arrives. The pointers are taken before the queue is
    // shortened below and keep both states alive.
    if (m_stateQueue.size() == 1) {
        newState = m_stateQueue.front();
    } else {
        prevState = m_stateQueue[0];
        newState = m_stateQueue[1];
    }
    // A state the held setup does not describe waits, as without a setup, for one that does.
    if (!stateMatchesSetup(*newState, *m_gameSetup)) return;

    // Stats wait until the states that were queued before them have had their turn. With a count
    // of 1, the first update that finds phase -1 lowers it to 0 and the next such update hands the
    // stats over. They go out at once when no new state is waiting. Without a HUD they are still
    // marked as delivered, but m_roomStats keeps them for the board.
    if (m_roomStatsPending) {
        bool handOver = false;
        if (!m_newStateQueued) {
            handOver = true;
        } else if (m_presentationPhase == -1) {
            if (m_roomStatsCountdown == 0) {
                handOver = true;
            } else {
                --m_roomStatsCountdown;
            }
        }
        if (handOver) {
            if (IBaseHUDLayer* hud = gameHUD()) hud->onRoomStatsFromServer(m_roomStats, newState, prevState);
            m_roomStatsPending = false;
        }
    }

    // Nothing new and no presentation under way. The phase is part of the test because the two
    // flags may already be cleared in phase 0, and phases 1 and 2 must still follow.
    if (!m_newSetupReceived && !m_newStateQueued && m_presentationPhase == -1) return;
    ICardLayer* layer = board();
    // Tested before the phase is raised, so a busy board delays a phase but does not skip it.
    if (!layer || !layer->prevGameStateProcessedCompletely()) return;

    const std::vector<std::shared_ptr<ClientInfo>> myClientInfos = getMyClientInfos();
    ++m_presentationPhase;

    // The old state leaves the queue only in the last phase, since all three phases need it as
    // prevState. From A, B, C this leaves B, C, and the next round goes from B to C. At least one
    // state remains, which queueState needs for its comparison.
    if (m_presentationPhase == 2 && m_stateQueue.size() >= 2) {
        if (m_stateQueue.size() < 5) {
            m_stateQueue.pop_front();
        } else {
            // Fallen behind: jump to the newest four and let the board catch up.
            m_fastForward = true;
            while (m_stateQueue.size() > 4) m_stateQueue.pop_front();
        }
    }

    // The stats are passed as a plain pointer, null before any have arrived. It is good for this
    // call only, during which the queue mutex keeps them from being replaced.
    layer->updateUIOnGameStateUpdate(myClientInfos, newState, prevState, m_gameSetup, m_roomStats.get(),
                                     m_presentationPhase, m_fastForward);
    // The HUD is updated in the middle phase only, so once per presentation and after the board
    // has been called for that phase.
    if (m_presentationPhase == 1) {
        if (IBaseHUDLayer* hud = gameHUD())
            hud->updateUIOnGameStateUpdate(myClientInfos, newState, prevState, m_gameSetup);
    }
    // With more states waiting the flags stay set, so that the next round starts by itself. They
    // are cleared once the only state left is the one being presented.
    if (m_stateQueue.size() == 1) {
        m_newStateQueued = false;
        m_newSetupReceived = false;
    }
    if (m_presentationPhase == 2) {
        // Raising -1 gives 0, so the next presentation starts again at phase 0.
        m_presentationPhase = -1;
        m_fastForward = false;
    }
}
