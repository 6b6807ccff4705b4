/*
 * Requests private rooms from the relay, accepts invitations to them and turns a play trigger into
 * a game table. A room asked for by inviteAndCreateRoom arrives later by signal in the manager's
 * onRoomInfo, which closes the requesting popup and opens the waiting room through the scenes
 * interface; acceptInvitation opens it directly. PrivateWaitingRoom then follows the relay's room
 * messages until the room disappears, the player leaves or a trigger arrives, and hands the join
 * to the manager's static joinRoom. Member count, room key and fee are checked before a table is
 * started.
 */
#include "app_core/social/PrivateRoomCreationManager.h"

#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "engine/actions/Actions.h"

using RelayServer::ESendResult;
using RelayServer::RoomInfo;
using RelayServer::WebSocketHandler;

namespace {

// Not owned and possibly null, so calls through it are guarded. Whoever set it must set null
// before destroying the object.
IPrivateRoomScenes* g_scenes = nullptr;

// Without a configuration the default applies. A fee of 0 is valid and makes a free room; -50 is
// logged and becomes the default.
int64_t configuredFee() {
    const AppConfig* config = AppConfig::Ins();
    const int64_t fee = config ? config->private_room_buyin : PrivateRoomCreationManager::kDefaultFee;
    // A fee below zero would be paid to the player when the game takes it.
    if (fee < 0) {
        Log::device("PrivateRoomCreationManager: the configured fee " + std::to_string(fee) +
                            " is below zero; the room asks " + std::to_string(PrivateRoomCreationManager::kDefaultFee),
                    LOGLEVEL_ERROR);
        return PrivateRoomCreationManager::kDefaultFee;
    }
    return fee;
}

// The relay's word on a room's fee: one below zero would be paid to every member at the game's
// start, so such a room is neither accepted nor played.
bool isFeeRefused(const RoomInfo& room) {
    // True means refused: a fee of 0 passes, -1 does not.
    if (room.minBuyIn >= 0) return false;
    Log::device("PrivateRoomCreationManager: room " + std::to_string(room.roomID) + " asks a fee of " +
                        std::to_string(room.minBuyIn) + ", below zero; refused",
                LOGLEVEL_ERROR);
    return true;
}

int64_t coinBalance() { return UserCurrencyManager::getInstance()->getUserBalance(COIN); }

std::string translated(const std::string& text) { return LocalizationManager::getInstance()->getTranslationFor(text); }

void toast(const std::string& text) {
    if (g_scenes) {
        g_scenes->showToast(text, PrivateRoomCreationManager::kToastSecs);
    } else {
        Log::devicef("PrivateRoomCreationManager: no scenes to show \"%s\"", text.c_str());
    }
}

// The relay client has a connection and it is open.
bool relayIsOpen() {
    const auto& socket = WebSocketHandler::getInstance()->relaySocket;
    return socket && socket->netSocket && socket->netSocket->getState() == 1;
}

int64_t localUserId() {
    UserDetailManager* user = UserDetailManager::inst();
    // -1 stands for no user details, so callers need no null test.
    return user ? user->getUserId() : -1;
}

}  // namespace

PrivateRoomCreationManager* PrivateRoomCreationManager::getInstance() {
    // Never deleted, so the signal handler that captures it stays valid until the process ends.
    static PrivateRoomCreationManager* instance = new PrivateRoomCreationManager();
    return instance;
}

void PrivateRoomCreationManager::setScenes(IPrivateRoomScenes* scenes) { g_scenes = scenes; }

IPrivateRoomScenes* PrivateRoomCreationManager::getScenes() { return g_scenes; }

void PrivateRoomCreationManager::resetForTests() {
    // Drops the pending answer and the held popup; the scenes pointer stays as set.
    m_roomAnswer.disconnect();
    m_requester.reset();
}

// Only asks for the room; the outcome comes in onRoomInfo. Coins are tested before the connection,
// so a player lacking both sees the coins popup. With a fee of 500 a balance of 500 passes and 499
// does not. The requester may be null.
PrivateRoomCreationManager::ERequestResult PrivateRoomCreationManager::inviteAndCreateRoom(long inviteeUserId,
                                                                                           Popup* requester) {
    const int64_t fee = configuredFee();
    if (coinBalance() < fee) {
        auto* popup = wzui::GenericTwoButtonPopupV2::show(
                translated(kNotEnoughCoinsTitle), "You need " + Utils::int64ToString(static_cast<long>(fee)) + " coins",
                "", "");
        if (popup) {
            popup->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
            popup->setCenterButtonText("OK");
        }
        return ERequestResult::NOT_ENOUGH_COINS;
    }
    if (!relayIsOpen()) {
        toast(kNetworkErrorText);
        return ERequestResult::NO_CONNECTION;
    }
    // Held by reference until the answer, so that the popup still exists when onRoomInfo closes
    // it.
    if (m_requester.get() != requester) m_requester = requester;
    ActivityIndicator* busy = ActivityIndicator::show(kCreatingText);
    std::vector<int64_t> invited;
    // An id below 1 means no invitee: the room is requested with an empty invitation list.
    if (inviteeUserId >= 1) invited.push_back(inviteeUserId);
    // Connected before the request goes out, so that the answer cannot arrive unheard.
    initSignalConnections();
    WebSocketHandler::getInstance()->createNewRoom(kGameId, kBuyInCurrencyType, static_cast<long>(fee),
                                                   static_cast<long>(fee), kMaxPlayers, invited);
    // The answer may come later still: it then opens the waiting room without the busy popup.
    if (busy) {
        busy->runAction(eng::Sequence::create(eng::DelayTime::create(kAnswerWaitSecs),
                                              eng::CallFunc::create([] { ActivityIndicator::hide(); })));
    }
    return ERequestResult::REQUESTED;
}

void PrivateRoomCreationManager::initSignalConnections() {
    m_roomAnswer = SignalManager::onRelayServerRoomInfoMsg.connect([this] { onRoomInfo(); });
}

void PrivateRoomCreationManager::onRoomInfo() {
    const auto& myRoom = WebSocketHandler::getInstance()->myRoom;
    if (!myRoom) return;  // only invitations so far: keep waiting
    // A copy, because closing the popup and opening a screen below may change the relay's myRoom
    // while the room is still needed.
    const RoomInfo room = *myRoom;
    // Cut once the player's own room has arrived, so later messages about it do not open a second
    // waiting room.
    m_roomAnswer.disconnect();
    if (m_requester) {
        // Taken into a local reference first: the member is already empty should close lead to
        // another request, and the popup lives until close returns.
        eng::RefPtr<Popup> requester = m_requester;
        m_requester.reset();
        requester->close(true);
    }
    if (g_scenes) {
        g_scenes->openWaitingRoom(room);
    } else {
        Log::device("PrivateRoomCreationManager: a room arrived but there are no scenes to open it on");
    }
    ActivityIndicator::hide();
}

// Looks the room up by id and sends the acceptance only when all tests pass. A balance equal to
// the fee is enough, and no coins are taken here. NOT_FOUND, BAD_FEE and NOT_ENOUGH_COINS show no
// message, so the caller learns of them only from the result; a full room and a failed send show a
// toast.
PrivateRoomCreationManager::EAcceptResult PrivateRoomCreationManager::acceptInvitation(long roomId) {
    RoomInfo room;
    if (!WebSocketHandler::getInstance()->getRoomInfoByRoomID(roomId, room)) return EAcceptResult::NOT_FOUND;
    if (isFeeRefused(room)) return EAcceptResult::BAD_FEE;
    if (static_cast<int>(room.inviteAcceptedUserIDs.size()) >= kMaxAcceptedPlayers) {
        toast(translated(kRoomFullText));
        return EAcceptResult::ROOM_FULL;
    }
    if (coinBalance() < room.minBuyIn) return EAcceptResult::NOT_ENOUGH_COINS;
    // A waiting room for an acceptance the relay never heard of would wait for ever.
    if (WebSocketHandler::getInstance()->sendRoomInviteResponse(static_cast<long>(room.roomID), true) !=
        ESendResult::QUEUED) {
        toast(kNetworkErrorText);
        return EAcceptResult::NO_CONNECTION;
    }
    if (g_scenes) g_scenes->openWaitingRoom(room);
    return EAcceptResult::ACCEPTED;
}

// The player number sent is one above the accepted count: 3 accepted give 4. An unreadable key
// would become -1, which joinRoom rules out by testing the key before it calls this.
std::shared_ptr<LudoUserGameChoices> PrivateRoomCreationManager::makeJoinRequest(const RoomInfo& room,
                                                                                 int acceptedCount) {
    auto choices = LudoUserGameChoices::create(4, 1, static_cast<signed char>(acceptedCount + 1), 4, -1,
                                               JOIN_AS_CREATE_PRIVATE_ROOM, kGameId, GAME_MODE_PRIVATE_ROOM, -1,
                                               static_cast<long>(room.minBuyIn), 1, false);
    choices->setTutorialStep(-1);
    choices->setPrivateRoomKey(roomKeyToRoomId(room.secretKey).value_or(-1));
    return choices;
}

// Takes plain digits with a value above 0: "0042" gives 42, while "", "0", "-5" and "12a" give
// nothing.
std::optional<int64_t> PrivateRoomCreationManager::roomKeyToRoomId(const std::string& key) {
    // The largest 18-digit value, 999999999999999999, is below the int64_t limit of about 9.22e18,
    // so the conversion cannot overflow; a 19-digit key could.
    if (key.empty() || key.size() > 18) return std::nullopt;
    for (const char c : key)
        if (c < '0' || c > '9') return std::nullopt;
    const int64_t id = Utils::stringToInt64(key);
    if (id <= 0) return std::nullopt;
    return id;
}

// The refusals come before the first effect: a bad count, key or fee neither starts a table nor
// touches the in-game currency.
PrivateRoomCreationManager::EJoinResult PrivateRoomCreationManager::joinRoom(const RoomInfo& room, int acceptedCount) {
    if (!isAcceptedCountValid(acceptedCount)) {
        Log::devicef("PrivateRoomCreationManager: a play trigger with %d accepted players starts no game",
                     acceptedCount);
        return EJoinResult::COUNT_OUT_OF_RANGE;
    }
    if (!roomKeyToRoomId(room.secretKey)) {
        // The key stays out of the log: it admits to the room.
        Log::device("PrivateRoomCreationManager: the room key is not a number; no game");
        return EJoinResult::BAD_ROOM_KEY;
    }
    if (isFeeRefused(room)) return EJoinResult::BAD_FEE;
    auto choices = makeJoinRequest(room, acceptedCount);
    auto preferences = ClientConnectionPrefrences::create(CONNECTION_MODE_REMOTE, kGameId);
    if (g_scenes) {
        g_scenes->startGameTable(preferences, choices);
    } else {
        Log::device("PrivateRoomCreationManager: no scenes to start the private game on");
    }
    UserCurrencyManager::getInstance()->initializeInGameCurrency(COIN, room.minBuyIn);
    return EJoinResult::JOINED;
}

// ---- the waiting room ----------------------------------------------------------------------------

PrivateWaitingRoom::PrivateWaitingRoom(const RoomInfo& room) : m_room(room) {
    // Both handlers capture this, so they must be cut before the object goes; leave does that, and
    // the destructor calls it.
    m_roomUpdates = SignalManager::onRelayServerRoomInfoMsg.connect([this] { onRoomInfo(); });
    m_playTrigger = SignalManager::onPlayTriggeredOnRoom.connect(
            [this](long roomId, int acceptedCount) { onPlayTriggered(roomId, acceptedCount); });
}

PrivateWaitingRoom::~PrivateWaitingRoom() { leave(); }

// Without user details the local id is -1, which matches no room with a real owner.
bool PrivateWaitingRoom::isHost() const { return m_room.ownerUserID == localUserId(); }

// Only sends the trigger; joining is left to onPlayTriggered. NOT_APPLICABLE means that nothing
// was sent.
ESendResult PrivateWaitingRoom::start() {
    if (!canStart()) return ESendResult::NOT_APPLICABLE;
    return WebSocketHandler::getInstance()->sendPlayTrigger(static_cast<long>(m_room.roomID));
}

// The signal names no room, so this one is looked up again by id. Not finding it counts as
// cancelled, and both connections are cut before the callback, so no later message or trigger
// reaches this object.
void PrivateWaitingRoom::onRoomInfo() {
    RoomInfo latest;
    if (WebSocketHandler::getInstance()->getRoomInfoByRoomID(static_cast<long>(m_room.roomID), latest)) {
        m_room = latest;
        if (onRoomChanged) onRoomChanged();
        return;
    }
    m_state = EState::CANCELLED;
    m_roomUpdates.disconnect();
    m_playTrigger.disconnect();
    if (onCancelled) onCancelled();
}

void PrivateWaitingRoom::onPlayTriggered(long roomId, int acceptedCount) {
    // Triggers for other rooms are ignored, and so are repeats after a join, which would start a
    // second table.
    if (roomId != m_room.roomID || m_state == EState::JOINED || m_state == EState::CANCELLED) return;
    joinRoom(acceptedCount);
}

PrivateRoomCreationManager::EJoinResult PrivateWaitingRoom::joinRoom(int acceptedCount) {
    // Comes first: a room message in which this room is missing would otherwise turn the state to
    // CANCELLED in the middle of the join.
    m_roomUpdates.disconnect();
    // The same three conditions that the manager's joinRoom tests, made here first so that the
    // state is settled before a table can open. The call inside this branch therefore starts no
    // game; it logs the reason and supplies the result to return.
    if (!PrivateRoomCreationManager::isAcceptedCountValid(acceptedCount) ||
        !PrivateRoomCreationManager::roomKeyToRoomId(m_room.secretKey) || m_room.minBuyIn < 0) {
        m_state = EState::JOIN_REFUSED;
        m_playTrigger.disconnect();
        const auto result = PrivateRoomCreationManager::joinRoom(m_room, acceptedCount);
        if (onJoinRefused) onJoinRefused();
        return result;
    }
    // State and connection are settled before the table starts, because no member may be touched
    // once that call has released this object.
    m_state = EState::JOINED;
    m_playTrigger.disconnect();
    // A copy: the change to the game table may release this waiting room with its screen.
    const RoomInfo room = m_room;
    return PrivateRoomCreationManager::joinRoom(room, acceptedCount);
}

void PrivateWaitingRoom::leave() {
    if (m_left) return;
    // Set before the work, so an explicit leave followed by the destructor asks for the room's
    // deletion only once.
    m_left = true;
    m_roomUpdates.disconnect();
    m_playTrigger.disconnect();
    WebSocketHandler::getInstance()->deleteRoomOwnedByMe();
}
