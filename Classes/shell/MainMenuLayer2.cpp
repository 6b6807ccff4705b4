/*
 * Runs the menu that launches games, driven by taps, frame timers and popup callbacks. Loading the
 * layout binds its buttons to one of two handlers: the play modes record a mode and a game id and
 * open a pre-game popup, the others open popups or call hooks. The popup's play button joins the
 * recorded mode with the chosen players and entry, leaves the result with the scene manager and
 * changes scene. Separate time counters give badges, consent, location and rankings their own
 * pace. The leaderboard spotlight is shared by timers, touches and clicks, and once removed it
 * stays away.
 */
#include "Classes/shell/MainMenuLayer2.h"

#include <cmath>
#include <cstdlib>

#include "Classes/shell/ConsentPopups.h"
#include "Classes/shell/MenuHooks.h"
#include "Classes/shell/PackagedFiles.h"
#include "Classes/shell/RateAppPopup.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/SettingsPopup.h"
#include "Classes/shell/ShellHelpers.h"
#include "Classes/shell/ShellServices.h"
#include "app_core/economy/CalendarDailyBonus.h"
#include "app_core/economy/CalendarDailyBonusPopup.h"
#include "app_core/economy/EconomyScreenParts.h"
#include "app_core/economy/PurchasePopup.h"
#include "app_core/economy/RewardedVideoOfferPopup.h"
#include "app_core/economy/SpinWheelPopup.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/economy/XPLevelUpPopup.h"
#include "app_core/economy/XPPrizes.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/foundation/GameSoundManager.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/ServerRestAPI.h"
#include "app_core/online/WebSocketHandler.h"
#include "app_core/ui_core/ScreenShapeCheck.h"
#include "app_core/ui_core/UiCore.h"
#include "app_core/ui_core/WzAnimationUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace {
int64_t balanceOf(ECurrency currency) { return UserCurrencyManager::getInstance()->getUserBalance(currency); }
// Accepts null, so callers can pass on the result of a lookup that found nothing in the layout.
void setShown(eng::Node* node, bool visible) {
    if (node != nullptr) node->setVisible(visible);
}
}  // namespace

MainMenuLayer2* MainMenuLayer2::create(EGameId id) { return eng::createHelper<MainMenuLayer2>(id); }

MainMenuLayer2::~MainMenuLayer2() = default;

bool MainMenuLayer2::initWithGameId(EGameId id) {
    eng::log("MainMenuLayer2 :: BEFORE INIT");
    SpinWheelPopup::creditFreeSpinAndStartTimer();
    // When the base init fails, nothing below runs: the visit is not counted and the relay link is
    // not checked.
    if (!BaseMainMenuLayer::init()) return false;
    eng::log("MainMenuLayer2 :: INIT COMPLETE");
    m_gameId = id;
    m_gameChoices.reset();
    m_selectedPlayMode = nullptr;
    m_openPreGamePopup.reset();
    m_spotlight = nullptr;
    // Once this flag is set, checkGDPR stops asking for level-up popups.
    m_levelUpPopupShown = false;
    m_highlightTimer = 0.f;
    m_shortRankingTimer = 2.f;
    // Stays true until the spotlight is first removed; removeHighlightOnLeaderboard then clears
    // it, and no further spotlight appears for this menu.
    m_highlightAllowed = true;
    GameUserPreferences::getInstance()->incrementNumberOfMainMenuVisits();
    ShellServices::relay().checkConnection();
    if (MenuHooks::get().refreshFriendRequests) MenuHooks::get().refreshFriendRequests();
    // Any touch on the menu takes the leaderboard's spotlight away; the touch goes on to the buttons.
    setTouchEnabled(true);
    setSwallowsTouches(false);
    return true;
}

// Claims the touch so that its end reaches onTouchEnded, which takes the spotlight away.
bool MainMenuLayer2::onTouchBegan(eng::Touch*, eng::Event*) { return true; }

void MainMenuLayer2::onTouchEnded(eng::Touch*, eng::Event*) { removeHighlightOnLeaderboard(); }

void MainMenuLayer2::initializeUI() {
    // The starting values decide when each first check comes. Consent and prizes start at their
    // limit of 3 seconds, so the first frame that adds time sets them off. Location and nearby
    // badges start at 15, well past their limit of 5. Friend requests start at 2 and pass 5 about
    // 3 seconds later.
    m_consentTimer = 3.f;
    m_xpPrizeTimer = 3.f;
    m_locationTimer = 15.f;
    m_nearbyBadgeTimer = 15.f;
    m_friendRequestTimer = 2.f;
    BaseMainMenuLayer::initializeUI();
    scheduleUpdate();
}

// Needs the play modes at their final position, because it measures the computer button as it
// stands on screen. With the bar's bottom at 1700 and the top of the modes at 1300, the title goes
// to height 1500; its horizontal position is kept.
void MainMenuLayer2::placeTitle(eng::Node* title) const {
    // The play modes follow the screen's height and the top bar its top edge, so the title, fixed
    // in the layout, would sink behind the modes on a tall screen: it goes midway between the two.
    if (title == nullptr || m_topBar == nullptr || m_computerButton == nullptr) return;
    eng::Node* bar = m_topBar->getChildByName("bar");
    // A top bar without a "bar" node is taken to end 200 units below the top of the screen.
    const float barBottom = bar != nullptr ? wzui::worldBox(bar).getMinY() : wzui::visibleSize().height - 200.f;
    const float modesTop = wzui::worldBox(m_computerButton).getMaxY();
    // The modes reach the bar or overlap it, so there is no gap to centre in and the title keeps
    // its layout position.
    if (barBottom <= modesTop) return;
    title->setPosition(title->getPositionX(), (barBottom + modesTop) / 2.f);
}

void MainMenuLayer2::populateFromCSBFile() {
    eng::Node* root = loadMenuLayout(kLayoutFile);
    const eng::Size screen = wzui::visibleSize();
    // Finds a button under the given parent and sends its touches to click. A missing button is
    // logged, and its stored pointer has to be tested before use, as the later code does.
    auto listen = [this](eng::Node* parent, const char* name, float zoom) {
        auto* button = parent != nullptr ? parent->getChildByName<eng::ui::Button*>(name) : nullptr;
        if (button == nullptr) eng::log("MainMenuLayer2: %s has no %s", kLayoutFile, name);
        return economy::listenToButton(button, zoom, [this](eng::Ref* s, eng::ui::TouchEventType t) { click(s, t); });
    };
    // Works like listen, but sends touches to clickOnPlayMode, which remembers the chosen mode,
    // and logs nothing when a button is missing.
    auto playMode = [this](eng::Node* parent, const char* name) {
        auto* button = parent != nullptr ? parent->getChildByName<eng::ui::Button*>(name) : nullptr;
        return economy::listenToButton(button, -0.2f,
                                       [this](eng::Ref* s, eng::ui::TouchEventType t) { clickOnPlayMode(s, t); });
    };
    m_snow = root->getChildByName("snow_particle");
    if (m_snow != nullptr) m_snow->setPosition(m_snow->getPosition().x, screen.height - 20.f);
    m_centreNode = root->getChildByName("center_button_node");
    if (m_centreNode == nullptr) {
        eng::log("MainMenuLayer2: %s has no center_button_node; the play modes are missing", kLayoutFile);
        // An empty node takes the place of the missing one, so the lines below can position it and
        // search it; the play-mode lookups then find nothing while the rest of the menu still
        // loads.
        m_centreNode = eng::Node::create();
        root->addChild(m_centreNode);
    }
    // Has to come before placeTitle, since moving this node moves the play modes that placeTitle
    // measures. On a screen of 1000 by 2000 the centre lands at 500, 1100.
    m_centreNode->setPosition(0.5f * screen.width, 0.55f * screen.height);
    setShown(root->getChildByName("anim_plants"), false);
    m_powersButton = playMode(m_centreNode, "kestrel");
    m_computerButton = playMode(m_centreNode, "vs_computer");
    m_localButton = playMode(m_centreNode, "local_multiplayer");
    m_onlineButton = playMode(m_centreNode, "online_multiplayer");
    m_withFriendsButton = playMode(m_centreNode, "with_friends");
    placeTitle(root->getChildByName("title_text"));
    bindTopBarLabels();
    m_settingsButton = listen(m_topBar, "settings_button", -0.2f);
    m_friendsButton = listen(m_topBar, "friends_button", -0.2f);
    m_wheelButton = listen(root, "wheel_button", -0.2f);
    m_shareButton = listen(root, "share_button", -0.05f);
    m_watchAdButton = listen(m_topBar, "watch_ad_button", -0.05f);
    if (m_watchAdButton != nullptr) {
        WzAnimationUtils::addBouncingCoinsMultiple(m_watchAdButton, -1);
        m_watchAdButton->setVisible(false);
    }
    m_purchaseButton = listen(m_topBar, "purchase_button", -0.2f);
    m_coinPlusButton = listen(m_topBar, "coin_plus_button", -0.2f);
    m_gemPlusButton = listen(m_topBar, "gem_plus_button", -0.2f);
    m_levelLabel = m_topBar->getChildByName<eng::ui::Text*>("xp_level_label");
    m_xpBar = m_topBar->getChildByName<eng::ui::LoadingBar*>("xp_progress");
    m_rateButton = listen(root, "rate_us", -0.05f);
    setShown(m_rateButton, false);
    m_dailyChallengeButton = listen(root, "dailychallenge_button", -0.2f);
    if (m_dailyChallengeButton != nullptr) {
        if (auto* stars = WzAnimationUtils::createStarEmitter("csd_resources/ui/particles/spade.png", 100)) {
            stars->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            m_dailyChallengeButton->addChild(stars);
        }
    }
    m_leaderboardButton = listen(root, "leaderboard_button", -0.2f);
    m_nearbyButton = listen(m_topBar, "nearby_button", -0.2f);
    m_nearbyBadge = m_topBar->getChildByName("nearby_notif_bg");
    m_nearbyCount = m_topBar->getChildByName<eng::ui::Text*>("nearby_notif_label");
    m_friendRequestBadge = m_topBar->getChildByName("friend_req_notif_bg");
    m_friendRequestLabel = m_topBar->getChildByName<eng::ui::Text*>("friend_req_notif_label");
    // Hidden until a check finds something to report, whatever the layout shows by default. The
    // casts give the list a single element type; without them the mix of node and text pointers
    // would not compile.
    for (eng::Node* node : {m_nearbyBadge, static_cast<eng::Node*>(m_nearbyCount), m_friendRequestBadge,
                            static_cast<eng::Node*>(m_friendRequestLabel)})
        setShown(node, false);
    if (m_withFriendsButton != nullptr) {
        m_roomInviteBadge = m_withFriendsButton->getChildByName("room_invite_notif_bg");
        m_roomInviteCount = m_withFriendsButton->getChildByName<eng::ui::Text*>("room_invite_notif_label");
        setShown(m_roomInviteBadge, false);
        setShown(m_roomInviteCount, false);
    }
    m_dailyBonusButton = listen(root, "daily_bonus_button", -0.2f);
    if (m_onlineButton != nullptr) {
        m_onlineCounter = m_onlineButton->getChildByName<eng::ui::Text*>("online_counter1");
        m_onlineCounter2 = m_onlineButton->getChildByName("online_counter2");
        m_onlineCounterBg = m_onlineButton->getChildByName("online_counter_bg");
    }
    // The powers variant is played only in the intro tutorial.
    setShown(m_powersButton, false);
}

// Also called when a popup closes and after a tap on the nearby button, so a changed balance or
// click count shows at once instead of waiting for a timer.
void MainMenuLayer2::updateUIElements() {
    BaseMainMenuLayer::updateUIElements();
    updateOnlineCounter();
    updateNearbyRelated();
    if (m_wheelButton != nullptr) {
        // The wheel's badge marks that there is at least one gem; it does not show how many.
        const bool gems = balanceOf(GEMS) > 0;
        setShown(m_wheelButton->getChildByName("notif_bg"), gems);
        setShown(m_wheelButton->getChildByName("notif_label"), gems);
    }
    refreshLeaderboardRankLabel();
}

// The hour is scaled by 100, so the curve peaks at hour 17 and 5 hours are one standard deviation;
// the long factor is the peak height of a normal curve with deviation 0.05. With a random part of
// 0 the result is 2593 at hour 17, 1651 at hour 12 and 207 at midnight. The 200 added at the end
// keeps the number above zero at night.
int MainMenuLayer2::onlineCounterFor(int hour, int randomPart) {
    // A bell over the day, highest in the late afternoon.
    const float x = (static_cast<float>(hour) / 100.f - 0.17f) / 0.05f;
    const auto g =
            static_cast<float>(std::exp(-0.5 * static_cast<double>(x) * static_cast<double>(x)) * 7.978845489134592);
    return static_cast<int>(g * 300.f + static_cast<float>(randomPart) + 200.f);
}

// The number is worked out from the clock, not counted from connected players. Without a server
// time (0 or less) the counter and its two companion nodes are hidden, as there is no hour to work
// from.
void MainMenuLayer2::updateOnlineCounter() {
    const int64_t now = AppConfig::Ins()->getCurrentServerTimeMs();
    for (eng::Node* node : {static_cast<eng::Node*>(m_onlineCounter), m_onlineCounter2, m_onlineCounterBg})
        setShown(node, now > 0);
    if (now < 1 || m_onlineCounter == nullptr) return;
    // The server time is in milliseconds and the conversion takes seconds.
    const std::tm local = Utils::epochSecondsToSTDTM(static_cast<long>(now / 1000));
    // A new random part is drawn on each call, so the number moves a little between refreshes
    // within the same hour.
    m_onlineCounter->setString(std::to_string(onlineCounterFor(local.tm_hour, std::rand() % 100)));
}

void MainMenuLayer2::setBadge(eng::Node* badge, eng::Node* label, bool visible) {
    setShown(badge, visible);
    setShown(label, visible);
}

// Handles two unrelated badges: nearby players, shown when their data is fresh, and room
// invitations, which are shown whatever the state of the nearby data.
void MainMenuLayer2::updateNearbyRelated() {
    if (m_nearbyButton != nullptr) {
        if (GameSpecificUserPreferences::getNumberOfNearbyClicks() > 0)
            WzAnimationUtils::stopWobbleOnNode(m_nearbyButton, 0.f);
        else if (m_nearbyButton->getNumberOfRunningActions() == 0)
            WzAnimationUtils::addWobbleAnimationOnNode(m_nearbyButton, 0.f, 0.1f);
    }
    RelayServer::WebSocketHandler* relay = RelayServer::WebSocketHandler::getInstance();
    const RestAPIDataState_& nearby = relay->nearbyUsersDataState;
    // Data counts as fresh when it has arrived at least once, is not being fetched again, did not
    // fail last time and has not been invalidated. In the other cases the badge is hidden rather
    // than showing an old count.
    const bool fresh =
            nearby.lastUpdatedMs > 0 && !nearby.isFetching && !nearby.lastFetchFailed && !nearby.isInvalidated;
    if (fresh) {
        setBadge(m_nearbyBadge, m_nearbyCount, !relay->nearbyUserIds.empty());
        if (m_nearbyCount != nullptr) m_nearbyCount->setString(std::to_string(relay->nearbyUserIds.size()));
    } else {
        setBadge(m_nearbyBadge, m_nearbyCount, false);
        if (m_nearbyCount != nullptr) m_nearbyCount->stopAllActions();
    }
    setBadge(m_roomInviteBadge, m_roomInviteCount, !relay->invitedRooms.empty());
    if (m_roomInviteCount != nullptr) m_roomInviteCount->setString(std::to_string(relay->invitedRooms.size()));
}

void MainMenuLayer2::checkAndRefreshFriendRequestsNotif(float dt) {
    m_friendRequestTimer += dt;
    if (m_friendRequestTimer <= 5.f) return;
    m_friendRequestTimer = 0.f;
    setBadge(m_friendRequestBadge, m_friendRequestLabel, MenuHooks::friendRequestCount() > 0);
}

// The rank counts from 0 and a negative one means there is none to show: 0 reads "Your Rank: 1",
// while -1 hides both the label and its background.
void MainMenuLayer2::refreshLeaderboardRankLabel() {
    if (m_leaderboardButton == nullptr) return;
    const int rank = MenuHooks::dailyRank();
    setShown(m_leaderboardButton->getChildByName("your_rank_bg"), rank >= 0);
    auto* label = m_leaderboardButton->getChildByName<eng::ui::Text*>("your_rank_lbl");
    setShown(label, rank >= 0);
    if (rank >= 0 && label != nullptr) label->setString("Your Rank: " + std::to_string(rank + 1));
}

// Besides consent, this runs the level-up, location with relay, and nearby-badge checks, each on
// its own counter. A counter goes back to 0 instead of being reduced by its limit, so a single
// frame of 12 seconds causes one location check, not two.
void MainMenuLayer2::checkGDPR(float dt) {
    m_consentTimer += dt;
    if (m_consentTimer > 3.f) {
        m_consentTimer = 0.f;
        GDPRHelper* consent = GDPRHelper::getInstance();
        consent->checkAndSetGDPRUserStatus();
        if (consent->shouldShowGDPRPopup1()) GDPRPopup1::show();
    }
    m_xpPrizeTimer += dt;
    if (m_xpPrizeTimer > 3.f) {
        m_xpPrizeTimer = 0.f;
        // The flag is tested first, so after one popup has opened the queue is no longer asked.
        // When no popup comes back the flag stays false and the next attempt follows about 3
        // seconds later.
        if (!m_levelUpPopupShown && XPLevelUpPopup::showForFirstQueuedLevel() != nullptr) m_levelUpPopupShown = true;
    }
    m_locationTimer += dt;
    if (m_locationTimer > 5.f) {
        m_locationTimer = 0.f;
        PlatformUtilities::checkAndReceiveLocation(false);
        ShellServices::relay().checkConnection();
    }
    m_nearbyBadgeTimer += dt;
    if (m_nearbyBadgeTimer > 5.f) {
        m_nearbyBadgeTimer = 0.f;
        updateNearbyRelated();
    }
}

// Counts down, unlike the other timers: the first refresh comes about 2 seconds after init and
// later ones about 10 seconds apart. A refresh hook, when set, replaces the default rankings
// service instead of adding to it.
void MainMenuLayer2::checkAndRefreshLeaderboardShortRanking(float dt) {
    m_shortRankingTimer -= dt;
    if (m_shortRankingTimer >= 0.f) return;
    if (MenuHooks::get().refreshShortRankings)
        MenuHooks::get().refreshShortRankings();
    else
        ShellServices::rankings().refreshShortRankingDataIfNeeded();
    m_shortRankingTimer = 10.f;
}

void MainMenuLayer2::refreshHighlightOnLeaderboard(float dt) {
    m_highlightTimer += dt;
    if (m_highlightTimer <= 1.5f) return;
    m_highlightTimer = 0.f;
    PopupManager* popups = PopupManager::getInstance();
    // Read afresh about every 1.5 seconds. The spotlight is meant for a signed-in player just back
    // from the table, with last game mode 2 and at least 60 XP, who has never opened the
    // leaderboard, and it waits until no popup is open.
    const bool wanted = SceneManager::getInst()->getPreviousSceneId() == SceneManager::SCENE_TABLE &&
                        SessionStats::getInstance()->getLastGameMode() == 2 &&
                        UserDetailManager::inst()->getUserId() >= 1 &&
                        (popups == nullptr || popups->getNumOfActivePopups() == 0) && balanceOf(XP) >= 60 &&
                        GameSpecificUserPreferences::getNumOfTimesLBClicked() == 0 && m_highlightAllowed;
    if (wanted && m_spotlight == nullptr && m_leaderboardButton != nullptr) {
        m_spotlight = WzAnimationUtils::getCsbNode("csd_resources/spotlight.csb");
        // The counter is already back at 0, so a spotlight that failed to load is tried again
        // about 1.5 seconds later.
        if (m_spotlight == nullptr) return;
        const eng::Size size = m_leaderboardButton->getContentSize();
        // The spotlight is a child of this layer, not of the button, so the button's centre is
        // first converted from its own coordinates to world coordinates.
        m_spotlight->setPosition(m_leaderboardButton->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
        m_spotlight->setScale(1.4f);
        addChild(m_spotlight, 10);
        WzAnimationUtils::addWobbleAnimationOnNode(m_leaderboardButton, 0.f, 0.1f);
    } else if (!wanted && m_spotlight != nullptr) {
        // A condition that stops holding, such as a popup opening, ends the spotlight for good and
        // does not just pause it, because the removal also clears m_highlightAllowed.
        removeHighlightOnLeaderboard();
    }
}

void MainMenuLayer2::removeHighlightOnLeaderboard() {
    // Returning here leaves m_highlightAllowed untouched, so touches made before the spotlight has
    // appeared do not cancel it.
    if (m_spotlight == nullptr) return;
    m_highlightAllowed = false;
    if (m_leaderboardButton != nullptr) WzAnimationUtils::stopWobbleOnNode(m_leaderboardButton, 0.f);
    m_spotlight->removeFromParent();
    m_spotlight = nullptr;
}

void MainMenuLayer2::update(float dt) {
    checkGDPR(dt);
    checkAndRefreshFriendRequestsNotif(dt);
    refreshHighlightOnLeaderboard(dt);
    BaseMainMenuLayer::update(dt);
    checkAndRefreshLeaderboardShortRanking(dt);
}

void MainMenuLayer2::onEnter() {
    if (RateAppPopup::shouldPromptUserToRate(RateAppPopup::MAIN_MENU)) RateAppPopup::show();
    NotificationTokenManager::getInstance()->checkAndSendToken();
    // Asked for on entering, so that the next timed refresh of the short rankings does not rely on
    // data from before, for example from before a game.
    if (MenuHooks::get().invalidateShortRankings) MenuHooks::get().invalidateShortRankings();
    BaseMainMenuLayer::onEnter();
}

void MainMenuLayer2::showQuitPopup() { ShellHelpers::showQuitPopup(); }

void MainMenuLayer2::click(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    GameSoundManager::playEffect("sounds/pop.mp3");
    // Runs on each finished tap, before the sender is looked at, so even a tap that matches no
    // button asks for the configuration.
    ServerRestAPI::getInstance()->checkAndFetchConfigData(true);
    if (sender == nullptr) return;
    MenuHooks& hooks = MenuHooks::get();
    if (sender == m_settingsButton) {
        SettingsPopup::show();
    } else if (sender == m_wheelButton) {
        SpinWheelPopup::show();
    } else if (sender == m_rateButton) {
        RateAppPopup::show();
    } else if (sender == m_watchAdButton) {
        RewardedVideoOfferPopup::show();
    } else if (sender == m_leaderboardButton) {
        if (AppConfig::Ins()->leaderboardEnabled && hooks.openRankings) {
            // Read before the increment, so that 0 means this is the first opening and the intro
            // follows the rankings. The count also keeps the spotlight from being wanted again. A
            // tap that ends in the coming-soon message is not counted.
            const int clicks = GameSpecificUserPreferences::getNumOfTimesLBClicked();
            GameSpecificUserPreferences::incrementNumOfTimesLBClicked();
            hooks.openRankings();
            if (clicks == 0 && hooks.openRankingIntro) hooks.openRankingIntro();
        } else {
            MenuHooks::showComingSoon();
        }
    } else if (sender == m_dailyBonusButton) {
        if (CalendarDailyBonus::CDBDataManager::getInstance()->canShowPopup())
            CalendarDailyBonusPopup::show();
        else
            SceneManager::getInst()->showToastMessage(
                    LocalizationManager::getInstance()->getTranslationFor(kDailyBonusOfflineText), 3.f, 0.f);
    } else if (sender == m_shareButton) {
        PlatformUtilities::shareTextWithShareIntent("Lets Play ludo: " + AppConfig::Ins()->google_playstore_url);
    } else if (sender == m_purchaseButton || sender == m_coinPlusButton) {
        // The general store button and the coin plus both open page 0; the gem plus opens page 1.
        PurchasePopup::show(0);
    } else if (sender == m_gemPlusButton) {
        PurchasePopup::show(1);
    }
    if (sender == m_nearbyButton) {
        const int clicks = GameSpecificUserPreferences::getNumberOfNearbyClicks();
        // With a known location the list is opened. Without one, the intro takes its place on two
        // taps in each fifty: at counts 5 and 49, then 55 and 99, which are the 6th, 50th, 56th
        // and 100th taps.
        if (GPSLocationManager::getInstance()->hasGeoLocation() || (clicks % 50 != 5 && clicks % 50 != 49)) {
            ShellServices::relay().checkConnection();
            MenuHooks::callOrComingSoon(hooks.openNearbyList);
        } else if (hooks.openNearbyIntro) {
            hooks.openNearbyIntro(true);
        } else {
            MenuHooks::showComingSoon();
        }
        // Counted after the choice above, which uses the number of earlier taps. The refresh that
        // follows sees a count above 0 and stops the button's wobble.
        GameSpecificUserPreferences::incrementNumOfNearbyClicks();
        updateUIElements();
    } else if (sender == m_friendsButton) {
        ShellServices::relay().checkConnection();
        MenuHooks::callOrComingSoon(hooks.openSocial);
    }
    // Reached after any tap that has a sender, whichever button it was.
    removeHighlightOnLeaderboard();
}

void MainMenuLayer2::clickOnPlayMode(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    GameSoundManager::playEffect("sounds/pop.mp3");
    const bool playMode =
            sender != nullptr && (sender == m_computerButton || sender == m_localButton || sender == m_onlineButton ||
                                  sender == m_withFriendsButton || sender == m_powersButton);
    // The cast relies on the test above: the sender is by now known to be one of the five stored
    // buttons. The pointer is kept because the popup's play button needs it later to tell the
    // modes apart.
    if (playMode) m_selectedPlayMode = static_cast<eng::ui::Button*>(sender);
    // Set on every finished tap, so a powers choice made earlier does not carry over into a
    // classic game.
    m_gameId = playMode && sender == m_powersButton ? EGameId::KESTREL : EGameId::LUDO;
    if (!playMode) return;
    NumberOfPlayerSelectionPopup* popup = nullptr;
    if (sender == m_computerButton)
        popup = NumberOfPlayerSelectionPopup::show(NumberOfPlayerSelectionPopup::VS_COMPUTER, false);
    else if (sender == m_localButton)
        popup = NumberOfPlayerSelectionPopup::show(NumberOfPlayerSelectionPopup::LOCAL_MULTIPLAYER, false);
    else if (sender == m_onlineButton)
        popup = NumberOfPlayerSelectionPopup::show(NumberOfPlayerSelectionPopup::ONLINE_MULTIPLAYER, true);
    else if (sender == m_powersButton)
        popup = NumberOfPlayerSelectionPopupWithPowers::show();
    if (sender == m_withFriendsButton) {
        // The create-or-join popup acts on its own buttons.
        MenuHooks::callOrComingSoon(MenuHooks::get().openPrivateRoom);
        return;
    }
    // Held for clickOnnumberOfPlayerPopup, which reads the player's choices from it. It may be
    // null when no popup was opened, and then no listener is attached.
    m_openPreGamePopup = popup;
    if (popup != nullptr)
        popup->addTouchEventListener(
                [this](eng::Ref* s, eng::ui::TouchEventType t) { clickOnnumberOfPlayerPopup(s, t); });
}

void MainMenuLayer2::clickOnnumberOfPlayerPopup(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED) return;
    GameSoundManager::playEffect("sounds/tap.mp3");
    // This local reference keeps the popup alive to the end of the method, even after the member
    // is reset below.
    eng::RefPtr<NumberOfPlayerSelectionPopup> popup = m_openPreGamePopup;
    if (!popup || sender == nullptr || sender != popup->getPlayButton()) return;
    // Too few coins leaves the popup open with its listener in place, so the player can pick
    // another entry or press play again after buying coins.
    if (!popup->isBalanceEnoughForSelectedBuyIn()) {
        LocalizationManager* texts = LocalizationManager::getInstance();
        auto* question = wzui::GenericTwoButtonPopupV2::show(
                texts->getTranslationFor("Not Enough Coins"),
                texts->getTranslationFor("You do not have enough coins\nto enter this game !"),
                texts->getTranslationFor("Buy"), texts->getTranslationFor("Cancel"));
        if (question != nullptr) question->setButtonCallback(this, &MainMenuLayer2::notEnoughCoinsCallback);
        return;
    }
    // Detached before the game starts, so a second tap while the popup slides out cannot start
    // another one.
    popup->removeTouchEventListener();
    const auto players = static_cast<signed char>(popup->getSelectedNumberOfPlayers());
    const long entry = static_cast<long>(popup->getBuyInAmount());
    // Online is the fallback: it covers the online button and also the powers button, whose game
    // differs by m_gameId and the powers read below.
    menus::EPlayMode mode = menus::EPlayMode::ONLINE;
    if (m_selectedPlayMode == m_computerButton)
        mode = menus::EPlayMode::VS_COMPUTER;
    else if (m_selectedPlayMode == m_localButton)
        mode = menus::EPlayMode::LOCAL;
    std::vector<EPiecePower> powers;
    // The cast succeeds just for the powers popup; for the plain one the list stays empty.
    if (auto* withPowers = dynamic_cast<NumberOfPlayerSelectionPopupWithPowers*>(popup.get()))
        powers = withPowers->getAllPowersSelected();
    startGame(mode, players, entry, JOIN_AS_NORMAL, powers);
    popup->slideOut();
    m_openPreGamePopup.reset();
    // The in-game coins are set up with the entry read from the popup earlier, not with the
    // player's whole balance.
    UserCurrencyManager::getInstance()->initializeInGameCurrency(COIN, entry);
}

// Relies on m_gameId, set by clickOnPlayMode when the mode was tapped. The connection preferences
// and game choices are both handed over before changeScene, so the table does not open with those
// of an earlier game. The menu keeps its own references, which the getters return.
void MainMenuLayer2::startGame(menus::EPlayMode mode, signed char players, long entry, EJoinAS joinMode,
                               const std::vector<EPiecePower>& powers) {
    m_gameChoices = menus::playModeChoices(mode, m_gameId, players, entry, joinMode, powers);
    m_connectionPrefs = menus::playModeConnection(mode, m_gameId);
    SceneManager* scenes = SceneManager::getInst();
    scenes->setConnectionPrefrences(m_connectionPrefs);
    scenes->setUserGameChoices(m_gameChoices);
    scenes->changeScene(SceneManager::SCENE_TABLE);
}

// The left button opens the same store page as the coin plus; any other answer does nothing here,
// and the pre-game popup is still there to return to.
void MainMenuLayer2::notEnoughCoinsCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button != nullptr && button->getTag() == wzui::GenericTwoButtonPopupV2::TAG_LEFT) PurchasePopup::show(0);
}
