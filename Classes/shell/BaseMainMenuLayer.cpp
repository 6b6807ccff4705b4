/*
 * Builds and refreshes what the main menus share: the top bar with name, picture, coins, gems and
 * XP. init clears the pointers and has the layout filled in, after which the avatar is added and
 * the values are written. From onEnter to onExit, signals about balances, name, picture and login
 * lead back to updateUIElements, which redraws everything except the coin number. That number
 * belongs to updateCoinBar, which follows the balance through update and lets a rise count up.
 */
#include "Classes/shell/BaseMainMenuLayer.h"

#include <stdexcept>

#include "Classes/shell/MenuHooks.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ShellHelpers.h"
#include "Classes/shell/ShellServices.h"
#include "app_core/economy/Currency.h"
#include "app_core/economy/ProfilePicBorderNode.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameSoundManager.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/StaticDatabase.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/ui_core/ProfilePicSprite.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {
GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }
int64_t balanceOf(ECurrency currency) { return UserCurrencyManager::getInstance()->getUserBalance(currency); }
}  // namespace

// Covers a layer destroyed without onExit: the connected handlers hold a bare pointer to it.
BaseMainMenuLayer::~BaseMainMenuLayer() { disconnectSignals(); }

bool BaseMainMenuLayer::init() {
    eng::log("BaseMainMenuLayer :: Before INIT");
    if (!WzLayer::init()) return false;
    m_countUpTimeLeft = 0.f;
    m_levelUpPopupShown = false;
    // Cleared before initializeUI, which fills them in; a label that the layout lacks stays null,
    // and the update methods skip it.
    m_coinLabel = m_gemsLabel = m_xpLabel = m_levelLabel = nullptr;
    m_topBar = m_centreNode = nullptr;
    // No real balance is -1, so the first updateCoinBar sees a difference and writes the label
    // even when the player has 0 coins.
    m_displayedCoins = -1;
    initializeUI();
    // Needed for onKeyReleased, where the back key opens the quit popup.
    setKeyboardEnabled(true);
    return true;
}

// The order matters: the layout step has to leave m_topBar set, because addProfileElements
// attaches the avatar to it, and updateUIElements then fills and places what the two steps before
// it created.
void BaseMainMenuLayer::initializeUI() {
    populateFromCSBFile();
    addProfileElements();
    updateUIElements();
    // The immediate flag shows the whole balance at once, so the menu does not open with a
    // count-up from nothing.
    updateCoinBar(1.0f, true);
    if (FacebookHelper::Ins()->isLoggedIn(this)) FacebookHelper::Ins()->fetchFriendList(this);
    eng::log("BaseMainMenuLayer :: INIT COMPLETE");
}

// Loads the layout, stretches its background and moves the top bar to the upper edge of the
// visible area, keeping its x. m_topBar is null afterwards if the layout has no such node;
// bindTopBarLabels deals with that.
eng::Node* BaseMainMenuLayer::loadMenuLayout(const char* file) {
    eng::Node* root = wzui::loadLayoutOrPlaceholder(file);
    addChild(root);
    const eng::Size screen = wzui::visibleSize();
    wzui::stretchOverScreen(root->getChildByName("bg_sprite"));
    m_topBar = root->getChildByName("top_hud_node");
    if (m_topBar != nullptr) m_topBar->setPosition(m_topBar->getPosition().x, screen.height);
    return root;
}

void BaseMainMenuLayer::bindTopBarLabels() {
    if (m_topBar == nullptr) {
        eng::log("BaseMainMenuLayer: the layout has no top_hud_node; the top bar is missing");
        // An empty node stands in for the missing bar: the lookups below then find nothing, and
        // the avatar still has a parent.
        m_topBar = eng::Node::create();
        addChild(m_topBar);
    }
    m_nameLabel = m_topBar->getChildByName<eng::ui::Text*>("name_label");
    if (eng::Node* placeholder = m_topBar->getChildByName("profile_pic_node"))
        m_avatarPosition = placeholder->getPosition();
    m_coinLabel = m_topBar->getChildByName<eng::ui::Text*>("coin_label");
    m_gemsLabel = m_topBar->getChildByName<eng::ui::Text*>("gems_label");
    m_xpLabel = m_topBar->getChildByName<eng::ui::Text*>("xp_label");
    auto slot = [this](eng::ui::Text* label, const char* icon, const char* plus, const char* next) {
        AmountSlot s;
        s.label = label;
        s.icon = m_topBar->getChildByName(icon);
        s.limit = m_topBar->getChildByName(plus);
        // Without a plus button the coin text may run up to the gem icon. The gems have no such
        // neighbour, so without their button the limit stays null and fitAmount leaves the label
        // alone.
        if (s.limit == nullptr && next != nullptr) s.limit = m_topBar->getChildByName(next);
        // The layout's scale is remembered here because fitAmount overwrites the label's own;
        // starting from the current one would shrink the text further with each update.
        if (label != nullptr) s.scale = label->getScaleX();
        return s;
    };
    m_coinSlot = slot(m_coinLabel, "coin_icon", "coin_plus_button", "gem_icon");
    m_gemsSlot = slot(m_gemsLabel, "gem_icon", "gem_plus_button", nullptr);
}

// Shrinks and centres an amount between its icon and whatever limits it on the right. With the
// icon ending at 100 and the button starting at 212, the room runs from 106 to 206; a text 125
// wide gets k = 0.8 and fills those 100 units. Text that fits keeps the layout's scale and is
// never enlarged.
void BaseMainMenuLayer::fitAmount(const AmountSlot& slot) {
    if (slot.label == nullptr || slot.icon == nullptr || slot.limit == nullptr) return;
    // A little air on either side of the text, in the top bar's units.
    constexpr float kMargin = 6.f;
    const float from = slot.icon->getBoundingBox().getMaxX() + kMargin;
    const float to = slot.limit->getBoundingBox().getMinX() - kMargin;
    // No room between the two nodes: the label stays as it is, and the code below can count on a
    // positive width.
    if (to <= from) return;
    const float width = slot.label->getAutoRenderSize().width * slot.scale;
    const float k = width > to - from ? (to - from) / width : 1.f;
    slot.label->setScale(slot.scale * k);
    // Centred in the room, whatever the label's anchor.
    const float anchor = slot.label->getAnchorPoint().x;
    // With the room from 106 to 206 and a drawn width of 100, a centred anchor gives x = 156 and a
    // left anchor 156 - 50 = 106. Icon, label and limit are all children of the top bar, so their
    // coordinates can be compared directly.
    slot.label->setPositionX(from + (to - from) / 2.f + (anchor - 0.5f) * width * k);
}

void BaseMainMenuLayer::addProfileElements() {
    const int picture = prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1);
    const bool gold = prefs()->getBoolForKey(GameUserPreferencesKeys::HAS_VIP_MEMBERSHIP, false);
    m_avatar = ProfilePicSprite::create("profile_pics/profile_pic3.jpg", picture, gold, 0.98f);
    // Without a picture the menu goes on; the other methods check m_avatar before using it.
    if (m_avatar == nullptr) return;
    if (eng::ui::Button* gift = m_avatar->getGiftButton()) gift->setVisible(false);
    m_avatar->addTouchEventListener(
            [this](eng::Ref* sender, eng::ui::TouchEventType type) { profilePicClicked(sender, type); });
    m_topBar->addChild(m_avatar);
}

// Reads everything afresh from the preferences and managers, so a handler can call it without
// saying what has changed. The coin label is left out because updateCoinBar may be in the middle
// of counting.
void BaseMainMenuLayer::updateUIElements() {
    updateXPLabel();
    updateGemsLabel();
    const std::string facebookId = prefs()->getStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "");
    const std::string name = UserDetailManager::inst()->getName();
    const int picture = prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1);
    if (m_nameLabel != nullptr) {
        // The name is cut to 10 characters first, and only then is the font size adjusted to the
        // 240 by 46 box.
        m_nameLabel->setString(Utils::truncateStringToMaxLength(name, 10, false));
        WzAnimationUtils::changeFontSizeToFitRecursive(m_nameLabel, eng::Size(240, 46));
    }
    if (m_avatar == nullptr) return;
    // An id shorter than 4 characters counts as no Facebook account, and the picture chosen in the
    // app is shown instead.
    if (facebookId.size() >= 4) {
        m_avatar->m_defaultPictureNumber = 1500;
        m_avatar->setFacebookProfilePicID(facebookId);
    } else {
        m_avatar->setFacebookProfilePicID("");
        m_avatar->setBundledProfilePicID(std::to_string(picture));
    }
    m_avatar->setMoneyInHandVisible(false);
    m_avatar->setNameVisible(false);
    m_avatar->setScale(0.65f);
    m_avatar->setMoneyInHand(balanceOf(COIN));
    m_avatar->setUserNameOrState(name);
    m_avatar->setPosition(m_avatarPosition);
    ProfilePicBorderNode::checkAndAddBorderOn(m_avatar, UserDetailManager::inst()->getUserId());
}

// Up to 9,999,999,999 the balance is written in full with commas; from 10,000,000,000 on it takes
// the short form, which keeps the text within the narrow top bar.
std::string BaseMainMenuLayer::balanceText(int64_t balance) {
    if (balance > 9'999'999'999LL) return Utils::getShortStringFromInt64(balance, 5, INTERNATIONAL);
    return Utils::int64ToCommaFormatted(balance);
}

void BaseMainMenuLayer::updateXPLabel() {
    if (m_xpLabel == nullptr) return;
    UserCurrencyManager* currencies = UserCurrencyManager::getInstance();
    // In 64 bits: a balance is kept up to the largest the game allows, far past 32 bits.
    const int64_t xp = currencies->getUserBalance(XP);
    const std::shared_ptr<DbCurrencyLevel> level = currencies->getUserLevel(XP);
    const int64_t minimum = level ? level->getMin() : 0;
    const int64_t maximum = level ? level->getMax() : 0;
    const int64_t inLevel = xp - minimum;
    // Both ends belong to the level, hence the + 1. For a level from 100 to 199 and a balance of
    // 150 XP the label reads "50/100" and the bar stands at 50 percent. Without a level both
    // bounds are 0 and the size is 1, so there is no division by zero.
    const int64_t size = maximum - minimum + 1;
    m_xpLabel->setString(std::to_string(inLevel) + "/" + std::to_string(size));
    if (m_levelLabel != nullptr)
        m_levelLabel->setString("Level: " + std::to_string(currencies->getUserLevelNumber(XP)));
    if (m_xpBar != nullptr) {
        int percent = size > 0 ? static_cast<int>(static_cast<float>(inLevel) / static_cast<float>(size) * 100.f) : 0;
        // Keeps a small piece of the bar visible even at the very start of a level.
        if (percent <= 5) percent = 5;
        m_xpBar->setPercent(static_cast<float>(percent));
    }
}

void BaseMainMenuLayer::updateGemsLabel() {
    if (m_gemsLabel == nullptr) return;
    m_gemsLabel->setString(balanceText(balanceOf(GEMS)));
    fitAmount(m_gemsSlot);
}

void BaseMainMenuLayer::updateCoinLabel() {
    if (m_coinLabel == nullptr) return;
    m_coinLabel->setString(balanceText(m_displayedCoins));
    fitAmount(m_coinSlot);
}

// Moves the shown number towards the balance. A fall is shown at once, a rise is spread over
// kCountUpSeconds. Each step adds the share dt / time left of what is missing: from 100 to 200
// with 1 s left and dt 0.25 it adds 25, then 75 * 0.25 / 0.75 = 25 again, so the pace stays even.
// If the balance rises again during the count, the new difference is spread over the time still
// left.
void BaseMainMenuLayer::updateCoinBar(float dt, bool immediate) {
    const int64_t balance = balanceOf(COIN);
    if (balance == m_displayedCoins) return;
    if (balance < m_displayedCoins) {
        m_displayedCoins = balance;
        updateCoinLabel();
        return;
    }
    // Zero means that no count-up is running, so a new one begins here.
    if (m_countUpTimeLeft == 0.f) m_countUpTimeLeft = kCountUpSeconds;
    if (m_countUpTimeLeft <= dt) {
        // The last step takes the balance itself, which makes up for the fractions cut off by the
        // integer steps.
        m_displayedCoins = balance;
        m_countUpTimeLeft = 0.f;
    } else {
        if (immediate)
            m_displayedCoins = balance;
        else
            m_displayedCoins +=
                    static_cast<int64_t>(static_cast<float>(balance - m_displayedCoins) * dt / m_countUpTimeLeft);
        m_countUpTimeLeft -= dt;
    }
    updateCoinLabel();
}

void BaseMainMenuLayer::update(float dt) { updateCoinBar(dt, false); }

void BaseMainMenuLayer::profilePicClicked(eng::Ref*, eng::ui::TouchEventType type) {
    // Only a finished tap counts; the other touch events are ignored.
    if (type != eng::ui::TouchEventType::ENDED) return;
    GameSoundManager::playEffect("sounds/tap.mp3");
    prefs()->setBoolForKey(GameUserPreferencesKeys::GUI_MAINMENU_PIC_CLIC, true);
    updateUIElements();
    MenuHooks::callOrComingSoon(MenuHooks::get().openOwnProfile);
    if (m_avatar != nullptr) {
        // An action may have left the picture scaled or turned, so it is stopped and the resting
        // pose restored. The scale is the same 0.65 that updateUIElements sets.
        m_avatar->stopAllActions();
        m_avatar->setScale(0.65f);
        m_avatar->setRotation(0.f);
    }
}

void BaseMainMenuLayer::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key == eng::KeyCode::KEY_BACK) {
        showQuitPopup();
        return;
    }
    WzLayer::onKeyReleased(key, event);
}

void BaseMainMenuLayer::handleFacebookLoginResponse(bool success, std::string) {
    // Only the failure is handled here; after a login the redraw and the friend list come through
    // the onFacebookLogin signal connected in onEnter.
    if (!success) MenuHooks::showDefaultToast(MenuHooks::kFacebookErrorText);
}

void BaseMainMenuLayer::onUserDataHttpResponse(const rapidjson::Document& document) {
    // The callback ignores its flag, so the labels are redrawn whether or not the reply could be
    // applied.
    ShellHelpers::applyUserDataReply(document, [this](bool) { updateUIElements(); });
}

void BaseMainMenuLayer::onEnter() {
    WzLayer::onEnter();
    // Rewards fly in from the lower middle of the screen.
    const eng::Vec2 from(wzui::visibleSize().width / 2.f, 150.f);
    // A node's position is relative to its parent, so the parent does the conversion; a node
    // without a parent is taken to be in world coordinates already.
    auto worldPosition = [](eng::Node* node) {
        return node->getParent() != nullptr ? node->getParent()->convertToWorldSpace(node->getPosition())
                                            : node->getPosition();
    };
    // The handlers capture this, so they must not outlive the layer; onExit disconnects them, and
    // a layer that enters again connects anew. Currencies other than coins, gems and XP change
    // nothing here.
    m_connections[0] = SignalManager::currencyBalanceChangedSignal.connect(
            [this, from, worldPosition](ECurrency currency, long, long, int, int, ECurrencySource source) {
                eng::log("MainMenuLayer::currencyBalanceChangedSignal for %s/ %d",
                         ECurrency_toString_ForSerialization(currency).c_str(), static_cast<int>(source));
                const bool bonus = source == DAILY_BONUS || source == CALENDAR_DAILYBONUS;
                if (currency == COIN) {
                    if (bonus && m_coinLabel != nullptr)
                        WzAnimationUtils::moveRewardCoinsTowardsProgressBar(this, from, worldPosition(m_coinLabel));
                    // The prize for a level-up has arrived, so the flag is cleared.
                    if (source == XP_LEVELUP_PRIZE) m_levelUpPopupShown = false;
                    // This does not change the coin number; the next update notices the new
                    // balance and starts counting up.
                    updateUIElements();
                } else if (currency == GEMS) {
                    updateUIElements();
                    if (bonus && m_gemsLabel != nullptr)
                        WzAnimationUtils::moveRewardCoinsTowardsProgressBar("csd_resources/ui/non_packed/gem.png", this,
                                                                            from, worldPosition(m_gemsLabel), 1.0f);
                } else if (currency == XP) {
                    updateUIElements();
                }
            });
    m_connections[1] = SignalManager::onProfilePicChanged.connect([this] { updateUIElements(); });
    m_connections[2] = SignalManager::onNameChanged.connect([this] {
        // The relay hears the new name on a new connection.
        ShellServices::relay().closeConnection();
        ShellServices::relay().checkConnection();
        updateUIElements();
    });
    m_connections[3] = SignalManager::onGalleryImagePathForProfilePic.connect([this](const std::string& path) {
        if (m_avatar != nullptr) m_avatar->setLocalPicPath(path);
    });
    m_connections[4] = SignalManager::onFacebookLogin.connect([this] {
        updateUIElements();
        // initializeUI asks for the friends only if the player is already logged in; this covers a
        // login made while the menu is open.
        FacebookHelper::Ins()->fetchFriendList(this);
    });
    m_connections[5] = SignalManager::onUserCollectablesFromServer.connect([this](long userId) {
        // The signal carries a user id, and data about other players does not concern this top
        // bar.
        if (userId == UserDetailManager::inst()->getUserId()) updateUIElements();
    });
    m_connections[6] = SignalManager::onShortRankingDataFromServer.connect([this](bool) { updateUIElements(); });
}

void BaseMainMenuLayer::disconnectSignals() {
    for (auto& connection : m_connections) connection.disconnect();
}

// The layer passed itself to the Facebook helper, so the helper's listeners are dropped together
// with the signals before the base class leaves the scene.
void BaseMainMenuLayer::onExit() {
    FacebookHelper::Ins()->unregisterListeners();
    disconnectSignals();
    WzLayer::onExit();
}
