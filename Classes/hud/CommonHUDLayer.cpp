/*
 * Runs the controls laid over a game table: home, settings, chat and emoji buttons, the sign for a
 * lost connection, the way out of a game, and notices about friend requests. init builds the
 * buttons and connects the signals, and onExit disconnects them. Game states are only stored under
 * a lock when they arrive, and update acts on them in the next frame; friend notices are posted to
 * the engine thread instead. Leaving goes through showQuitGame, which may refuse, and then
 * popupCallback, which records an early exit and changes the scene.
 */
#include "Classes/hud/CommonHUDLayer.h"

#include <cstdlib>
#include <ctime>

#include "Classes/hud/ChatListPopup.h"
#include "Classes/hud/ChatListPopupWithEmojis.h"
#include "Classes/hud/HudServices.h"
#include "Classes/hud/HudText.h"
#include "Classes/table/EngineThread.h"
#include "Classes/table/GameManager.h"
#include "app_core/foundation/AppSettings.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ClientInfo.h"
#include "app_core/social/SpamEventManager.h"
#include "app_core/ui_core/ActivityIndicator.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "app_core/ui_core/ToastUtils.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzUI.h"
#include "engine/2d/Scale9Sprite.h"

namespace {

bool onlineTable() {
    BaseSceneManager* scenes = BaseSceneManager::getInst();
    // Without a scene manager the table counts as offline, so early exits are neither held back
    // nor recorded.
    return scenes != nullptr && scenes->getCurrentConnectionMode() == CONNECTION_MODE_REMOTE;
}

void addToastToSceneToastLayer(const wzui::_toastConfig& config) {
    BaseSceneManager* scenes = BaseSceneManager::getInst();
    // With no toast layer to show it on, the message is dropped.
    if (scenes != nullptr && scenes->getToastLayer() != nullptr) {
        wzui::ToastUtils::addToastToLayer(scenes->getToastLayer(), config);
    }
}

// A row of buttons centred where the layer puts it.
WzContainer* buttonRow(std::initializer_list<eng::Node*> buttons) {
    WzContainer* row = WzContainer::create();
    for (eng::Node* b : buttons) row->addChild(b);
    row->alignItemsHorizontallyWithPadding(0);
    return row;
}

}  // namespace

CommonHUDLayer* CommonHUDLayer::create() { return eng::createHelper<CommonHUDLayer>(); }

bool CommonHUDLayer::init() {
    if (!BaseHUDLayer::init()) return false;
    {
        // The lock is needed even here, as these two fields are shared with gameStateFromServer.
        std::lock_guard<std::mutex> guard(m_stateLock);
        m_statePending = false;
        m_storedState.reset();
    }
    m_waitLabelPending = true;
    m_waitLabel = nullptr;
    // The early-quit period is counted from this moment, not from the first game state.
    m_enterTime = Utils::getTimeInSecs();
    setKeyboardEnabled(true);
    addTopButtons();
    initSignalConnections();
    return true;
}

namespace {
// The least room between the reconnecting sign and the buttons beside it, in design units.
constexpr float kSignGap = 12.f;
}  // namespace

void CommonHUDLayer::addTopButtons() {
    const eng::Size screen = wzui::visibleSize();
    auto button = [this](const std::string& icon, float scale) {
        eng::ui::Button* b = WzUI::getButton(icon);
        b->setScale(scale);
        // The four buttons share one handler, and click tells them apart by comparing the sender
        // with the stored pointers.
        b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
        return b;
    };
    m_homeButton = button(AssetPathHelper::pathForHUDIconHome(), 1.3f);
    m_settingsButton = button(AssetPathHelper::pathForHUDIconSettings(), 1.3f);
    WzContainer* top = buttonRow({m_homeButton, m_settingsButton});
    const eng::Size t = top->getContentSize();
    // The position is the row's centre, so half its size is taken off to leave 10 free at the
    // right and 15 at the top.
    top->setPosition(screen.width - t.width / 2 - 10.f, screen.height - t.height / 2 - 15.f);
    addChild(top);

    m_chatButton = button(AssetPathHelper::pathForHUDIconChat2(), 1.f);
    m_chatButton->setName(kChatButtonName);
    m_emojiButton = button(AssetPathHelper::pathForHUDIconEmoji(), 1.f);
    m_emojiButton->setName(kEmojiButtonName);
    WzContainer* bottom = buttonRow({m_chatButton, m_emojiButton});
    const eng::Size b = bottom->getContentSize();
    bottom->setPosition(screen.width - b.width / 2 - 50.f, b.height / 2 + 20.f);
    addChild(bottom);

    m_reconnectingSign = WzContainer::create();
    eng::Sprite* icon = wzui::spriteOrPlaceholder("ui/offline_sign.png");
    icon->setScale(2.f);
    m_reconnectingSign->addChild(icon);
    // A fixed English text: the sign must read the same before any translation is loaded.
    m_reconnectingSign->addChild(
            wzui::makeTTFLabel("Network Lost, Reconnecting...", "csd_resources/fonts/Roboto-Regular.ttf", 35.f));
    m_reconnectingSign->alignItemsHorizontallyWithPadding(10.f);
    const eng::Size s = m_reconnectingSign->getContentSize();
    // Added after the row is aligned, so it takes no place in the row, and at order -1, so it lies
    // behind the icon and text. It reaches 50 beyond them at each side and 15 above and below.
    if (auto* ground = eng::Scale9Sprite::create("csd_resources/ui/common/line.png", eng::Rect(1, 1, 88, 9))) {
        ground->setColor(eng::Color3B::BLACK);
        ground->setOpacity(150);
        ground->setContentSize(eng::Size(s.width + 100.f, s.height + 30.f));
        ground->setPosition(s.width / 2, s.height / 2);
        m_reconnectingSign->addChild(ground, -1);
    }
    // Level with the home and settings buttons, between them and the corner across, so that every
    // button stays free to tap while the connection comes back: drawn smaller where it is too wide.
    const float ground = s.width + 100.f;
    // The sign is centred, so its room is twice the distance from the screen's middle to the gap
    // beside the buttons. With a screen 1280 wide and a button row of 200, that is 2 * (1280 - 200
    // - 10 - 12 - 640) = 836; a ground 1000 wide is then scaled to 0.836. The check for positive
    // room prevents a zero or negative scale.
    const float room = 2.f * (screen.width - t.width - 10.f - kSignGap - screen.width / 2);
    if (ground > room && room > 0.f) m_reconnectingSign->setScale(room / ground);
    m_reconnectingSign->setPosition(screen.width / 2, screen.height - t.height / 2 - 15.f);
    m_reconnectingSign->setVisible(false);
    addChild(m_reconnectingSign);
}

namespace {

// Plain functions rather than capture-less lambdas: GCC reads the empty lambda's unset bytes when
// boost::function copies it, and warns at -O2 and above.
void tellTableFriendRequestSent(long userId, bool ok) {
    // Only a request the server accepted is passed on to the table, and only while there is a
    // session.
    if (!ok) return;
    if (auto session = HudServices::get()->getGameManager()) session->sendFriendRequestNotification(userId);
}

void tellTableFriendRequestAccepted(long userId, bool ok) {
    if (!ok) return;
    if (auto session = HudServices::get()->getGameManager()) session->sendFriendRequestAcceptNotification(userId);
}

}  // namespace

void CommonHUDLayer::initSignalConnections() {
    // The connections are kept so that onExit can end them. Otherwise the handlers would go on
    // firing after the layer has left, and a second layer would make each notice go out twice.
    m_friendRequestConnection =
            SignalManager::onFriendRequestSubmittedToRestServer.connect(&tellTableFriendRequestSent);
    m_friendAcceptConnection =
            SignalManager::onFriendRequestAcceptSubmittedToRestServer.connect(&tellTableFriendRequestAccepted);
}

void CommonHUDLayer::onEnter() {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    ActivityIndicator::show(
            hudtext::trFill("Connecting.. Expected time %d seconds", std::to_string(std::rand() % 10 + 15)));
    WzLayer::onEnter();
}

void CommonHUDLayer::onExit() {
    m_friendRequestConnection.disconnect();
    m_friendAcceptConnection.disconnect();
    BaseHUDLayer::onExit();
}

void CommonHUDLayer::update(float dt) {
    bool pending = false;
    {
        std::lock_guard<std::mutex> guard(m_stateLock);
        // Reading and clearing the flag is one step under the lock, so a state arriving just
        // afterwards sets it again for the next frame. Several states between two frames lead to a
        // single call, which is made after the lock is released so that the sender does not wait
        // on interface work.
        std::swap(pending, m_statePending);
    }
    if (pending) updateWaitLabel();
    BaseHUDLayer::update(dt);
}

void CommonHUDLayer::gameStateFromServer(std::shared_ptr<RFBGameStateClass> state) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    // Only the newest state is kept. No node is touched here, which lets the call come from
    // another thread than the one drawing.
    m_storedState = std::move(state);
    m_statePending = true;
}

void CommonHUDLayer::updateWaitLabel() {
    m_waitLabelPending = false;
    if (m_waitLabel != nullptr) {
        m_waitLabel->removeFromParent();
        // Cleared because removal can free the label; a second call then finds nothing to remove.
        m_waitLabel = nullptr;
    }
}

void CommonHUDLayer::onKeyReleased(eng::KeyCode key, eng::Event*) {
    // The back key takes the same path as the home button, with the same early-exit check.
    if (key == eng::KeyCode::KEY_BACK) showQuitGame();
}

void CommonHUDLayer::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Acting only on the end of a touch keeps one tap from opening a popup more than once. The
    // base class still receives the other touch events.
    if (type == eng::ui::TouchEventType::ENDED) {
        if (sender == m_homeButton) {
            showQuitGame();
        } else if (sender == m_chatButton) {
            if (ChatListPopup* popup = ChatListPopup::create()) PopupManager::getInstance()->addPopup(popup);
        } else if (sender == m_emojiButton) {
            ChatListPopupWithEmojis::show();
        } else if (sender == m_settingsButton) {
            HudServices::get()->showSettingsPopup();
        }
    }
    WzLayer::click(sender, type);
}

bool CommonHUDLayer::isEarlyQuit() const { return Utils::getTimeInSecs() - m_enterTime < kEarlyQuitSeconds; }

void CommonHUDLayer::showQuitGame() {
    // All three conditions must hold for a refusal: an online table, a quit within the early
    // period, and enough early exits already recorded in the window. The player then gets the
    // warning and no quit popup, and can ask again once the early period has passed. The count is
    // taken under the same -1 that popupCallback records with, so change the two together.
    if (onlineTable() && isEarlyQuit() &&
        SpamEventManager::getInstance()->getNumEventsInLastSeconds(
                -1, ESpamEvent::LEFT_GAME_EARLY, kEarlyExitWindowSeconds) >= kEarlyExitsBeforeWarning) {
        addToastToSceneToastLayer(wzui::ToastUtils::getDefaultToastConfig(
                hudtext::tr("Warning! Too many exits detected. \n Please complete the game.")));
        return;
    }
    auto* popup = wzui::GenericTwoButtonPopupV2::show(
            hudtext::tr("Quit Game"), hudtext::tr("Are you sure you want to quit? \nYou'll lose the game and coins."),
            hudtext::tr("YES"), hudtext::tr("NO"));
    popup->setButtonCallback(this, &CommonHUDLayer::popupCallback);
}

void CommonHUDLayer::popupCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    // Any button but the left one leaves the game running.
    if (button == nullptr || button->getTag() != wzui::GenericTwoButtonPopupV2::TAG_LEFT) return;
    // Checked afresh at the moment of the answer: a player who opens the popup early but confirms
    // after the period has ended is not recorded. Recording comes before the disconnect and the
    // scene change, while the table's connection mode is still the current one.
    if (isEarlyQuit() && onlineTable()) {
        SpamEventManager::getInstance()->onEvent(-1, ESpamEvent::LEFT_GAME_EARLY);
    }
    IHudServices* services = HudServices::get();
    services->disconnectBeforeSceneChange();
    services->changeScene(HudServices::kMainMenuScene);
}

void CommonHUDLayer::onFriendRequestNotification(std::shared_ptr<ClientInfo> sender) {
    // The task captures the shared pointer by value, which keeps the sender's data alive until it
    // runs. It does not capture this, so it does not matter if the layer is gone by then.
    EngineThread::post([sender] {
        if (!sender) return;
        wzui::playEffect("sounds/new_friend_request.mp3");
        wzui::_toastConfig config = wzui::ToastUtils::getDefaultToastConfig(
                hudtext::tr("You received a friend request from ") + sender->name);
        config.showDuration = 2.f;
        const eng::Size screen = wzui::visibleSize();
        // Heights count from the bottom, so on a screen 720 high the toast sits at 576, in the
        // upper part.
        config.position = eng::Vec2(screen.width / 2, 0.8f * screen.height);
        addToastToSceneToastLayer(config);
    });
}

void CommonHUDLayer::onFriendRequestAcceptNotification() {
    EngineThread::post([] {
        // The scene manager is looked up when the task runs, not when it is posted, so the toast
        // goes to the scene current at that time.
        if (BaseSceneManager* scenes = BaseSceneManager::getInst()) {
            scenes->showToastMessage(hudtext::tr("Friend request accepted!!"), 2.f, 0.f, TOAST_STYLE_TOP_BANNER);
        }
    });
}

void CommonHUDLayer::onSoundClick(eng::Ref*, eng::ui::CheckBox::EventType type) {
    // The box works in reverse: ticking it turns the game sound off.
    AppSettings::getInstance()->setGameSoundOn(type != eng::ui::CheckBox::EventType::SELECTED);
}

void CommonHUDLayer::showReconnectingSign() {
    // The sign is built once, hidden, in addTopButtons; showing and hiding only switch its
    // visibility, so repeated calls change nothing.
    if (m_reconnectingSign) m_reconnectingSign->setVisible(true);
}

void CommonHUDLayer::hideReconnectingSign() {
    if (m_reconnectingSign) m_reconnectingSign->setVisible(false);
}
