/*
 * Runs the app's start-up as a chain of numbered steps driven by the per-frame update. Time fills
 * a step's share of the bar; when the share is nearly full, update calls takeActionOnStep, which
 * does the work and moves the step counter on, or returns false and is called again on the next
 * frame. Steps pass results to each other through member flags, so their order matters: the user
 * id is noted before a user can be created, and the update prompt is shown one step before the
 * step that waits for it. A blocking problem stops the chain for good, while the waits for server
 * answers give up after a time limit.
 */
#include "Classes/shell/LoadingLayer.h"

#include <algorithm>
#include <string>

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/InAppGameServer.h"
#include "Classes/shell/LocalNotificationManager.h"
#include "Classes/shell/PackagedFiles.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ShellHelpers.h"
#include "app_core/economy/CalendarDailyBonus.h"
#include "app_core/economy/DailyBonusData.h"
#include "app_core/economy/EconomyAppStart.h"
#include "app_core/economy/UserCollectableManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/AssetPathHelper.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/foundation/GameSoundManager.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/foundation/SessionStats.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/online/DownloadManager.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/online/ServerRestAPI.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastUtils.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/base/Log.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/LoadingBar.h"

namespace {

// Shared by every loading screen in the process. The time limit and the consent interval are read
// from here on each use, but the step duration is copied into the layer when it is set up.
LoadingPacing g_pacing;

// The packaged picture chosen for a new player.
constexpr int kFirstProfilePicId = 12;

const char* const kSoundEffects[] = {
        "sounds/bet_change.mp3",         "sounds/chat.mp3",
        "sounds/dice_roll.mp3",          "sounds/happy_level_up.mp3",
        "sounds/happy_token_reach.mp3",  "sounds/new_friend_request.mp3",
        "sounds/power_activation_5.mp3", "sounds/power_activation_6.mp3",
        "sounds/power_activation_7.mp3", "sounds/power_activation_8.mp3",
        "sounds/power_activation_9.mp3", "sounds/tap.mp3",
        "sounds/token_cancel.mp3",       "sounds/token_move_step.mp3",
        "sounds/token_reach_home.mp3",   "sounds/your_turn.mp3",
        "sounds/wheel_start.mp3",        "sounds/wheel_click.mp3",
        "sounds/positive2.mp3",          "sounds/positive4.mp3",
        "sounds/positive5.mp3",          "sounds/game_invite.mp3",
        "sounds/game_over_popup.mp3",
};

GameUserPreferences* prefs() { return GameSpecificUserPreferences::getInstance(); }

}  // namespace

// Scales the built-in defaults, not the pacing now in force, so repeated calls do not add up. A
// factor of 0.1 gives steps of 0.2 s and 0.03 s, a wait limit of 0.5 s and a consent check every
// 0.1 s. Zero or a negative factor returns the defaults unchanged.
LoadingPacing LoadingPacing::scaled(float factor) {
    LoadingPacing pacing;
    if (factor <= 0.f) return pacing;
    pacing.stepSeconds *= factor;
    pacing.stepSecondsConsentKnown *= factor;
    pacing.waitLimitSeconds *= factor;
    pacing.consentCheckSeconds *= factor;
    return pacing;
}

// Call this before the screen is created: a layer already running keeps its copied step duration
// until a consent check finds the status known.
void LoadingLayer::setPacing(const LoadingPacing& pacing) { g_pacing = pacing; }
const LoadingPacing& LoadingLayer::getPacing() { return g_pacing; }

LoadingLayer* LoadingLayer::create() { return eng::createHelper<LoadingLayer>(); }

bool LoadingLayer::init() {
    eng::log("LoadingLayer :: Before INIT");
    if (!WzLayer::init()) return false;
    initializeUI();
    setKeyboardEnabled(true);
    return true;
}

// Puts the step machine back to its start and only then schedules update, so the first frame finds
// the counters, the flags and the bar pointer ready.
void LoadingLayer::initializeUI() {
    m_currentStep = 0;
    m_stepCount = kStepCount;
    // Above the check interval, so the first check runs on the first frame.
    m_consentCheckTimer = 3.0f;
    m_elapsed = 0.f;
    m_stepTimer = 0.f;
    m_stepDuration = g_pacing.stepSeconds;
    m_startupDataRerequested = false;
    m_blocked = false;
    m_updatePromptShown = false;
    m_updatePromptDismissed = false;
    // Has to be read before step 0, which may create a user. Step 2 takes -1 here to mean that the
    // device had no user when this screen appeared.
    m_startUserId = UserDetailManager::currentUserId();
    populateFromCSBFile();
    scheduleUpdate();
    eng::log("LoadingLayer :: INIT COMPLETE");
}

void LoadingLayer::populateFromCSBFile() {
    eng::Node* root = wzui::loadLayoutOrPlaceholder(kLayoutFile);
    addChild(root);
    const eng::Size screen = wzui::visibleSize();
    m_background = root->findChildByName("bg");
    if (m_background != nullptr) {
        wzui::stretchOverScreen(m_background);
        m_background->setAnchorPoint(eng::Vec2(0.f, 0.f));
        m_background->setPosition(0.f, 0.f);
    }
    // The bar is looked for only inside the centre node. If either is missing the pointer stays
    // null, and update runs the same steps without drawing progress.
    m_centerNode = root->findChildByName("center_ui_node");
    if (m_centerNode != nullptr) {
        m_centerNode->setPosition(screen.width / 2, screen.height / 2);
        m_progressBar = m_centerNode->findChildByName<eng::ui::LoadingBar*>("progress_bar");
    }
    if (m_progressBar == nullptr) eng::log("LoadingLayer: %s has no progress_bar; loading without a bar", kLayoutFile);
}

// Integer division drops the fraction: with 9 steps, step 0 gives 11, step 4 gives 55 and step 8
// gives 100. Step 9, one past the count, gives 111.
int LoadingLayer::getTargetPercentage(int step) const { return (step + 1) * 100 / m_stepCount; }

// Advances three clocks: one for the consent check, one for the whole screen, which is never reset
// while loading and feeds the wait limits, and one for the current step. The step clock goes back
// to zero only when a step reports success, so a waiting step keeps its share full and is tried
// again each frame.
void LoadingLayer::update(float dt) {
    m_consentCheckTimer += dt;
    m_elapsed += dt;
    m_stepTimer += dt;
    if (m_consentCheckTimer > g_pacing.consentCheckSeconds) {
        GDPRHelper* consent = GDPRHelper::getInstance();
        consent->checkAndSetGDPRUserStatus();
        // Takes effect in the middle of a step. With 0.3 s on the step clock the share jumps from
        // 0.15 (0.3 / 2.0) to 1, so the current step becomes due on this very frame.
        if (consent->getGDPRUserStatus() != -1) m_stepDuration = g_pacing.stepSecondsConsentKnown;
        m_consentCheckTimer = 0.f;
    }
    const int per = 100 / m_stepCount;
    // A duration of zero counts as a full share, which avoids the division and makes each step due
    // at once. The cap at 1 keeps a waiting step from pushing the bar into the next step's range.
    const float share = m_stepDuration > 0.f ? std::min(m_stepTimer / m_stepDuration, 1.f) : 1.f;
    const float progress = static_cast<float>(per * m_currentStep) + static_cast<float>(per) * share;
    // The 2 makes up for the rounding of 100 / 9 to 11. Step 8 can reach at most 88 + 11 = 99, so
    // a target of 100 would never be met, but 98 is. Step 9 likewise reaches 110 against 109. Most
    // steps are due at 9/11 of their time, about 1.6 s of 2 s.
    const int target = getTargetPercentage(m_currentStep) - 2;
    if (progress >= static_cast<float>(target) && takeActionOnStep(m_currentStep)) m_stepTimer = 0.f;
    // The last step's arithmetic reaches 110; the bar stops at 100.
    if (m_progressBar != nullptr) m_progressBar->setPercent(std::min(progress, 100.f));
}

void LoadingLayer::logStepComplete(int step) const { eng::log("LoadingLayer :: STEP COMPLETE : %d", step); }

// Whatever stands before a "return false" runs again on the next frame, so a step that waits must
// test its condition before any work that may happen only once, or guard that work with a flag.
// Steps that finish leave the switch by break and share the log line and the counter increment at
// the end.
bool LoadingLayer::takeActionOnStep(int step) {
    // Once set, this flag ends the start-up: update still runs and draws the bar, but no step is
    // carried out any more.
    if (m_blocked) return false;
    ServerRestAPI* rest = ServerRestAPI::getInstance();
    switch (step) {
        case 0: {
            eng::log("LoadingLayer :: STARTING : %d", 0);
            if (AppConfig* config = AppConfig::Ins()) {
                config->leaderboardEnabled = true;
                config->popupDimOpacity = 200;
            }
            prefs()->incrementAppLaunch();
            const std::string databaseProblem = PackagedFiles::checkStaticDatabase();
            if (!databaseProblem.empty()) {
                // Blocking before the return keeps the next frame from counting another app launch
                // and reporting the same error again. No user is created and no request is sent in
                // this case.
                m_blocked = true;
                AppDelegate::reportFatalError(databaseProblem);
                return false;
            }
            eng::log("LoadingLayer :: STARTING2 : %d", 0);
            PlatformUtilities::checkAndReceiveLocation(false);
            // The default of -1 marks a missing setting, so a picture id stored on an earlier
            // launch is kept.
            if (prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, -1) == -1)
                prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_PROFILE_PIC_ID, kFirstProfilePicId);
            if (UserDetailManager* user = UserDetailManager::inst()) user->createNewUserOnGameStartIfNeeded();
            eng::log("LoadingLayer :: STARTING3 : %d", 0);
            initializeInAppItems();
            eng::log("LoadingLayer :: STARTING4 : %d", 0);
            // The reinstall amounts are set before the request goes out, so they are in place
            // whenever its answer is handled.
            rest->setCoinsToGiveOnOldUserReinstall(1000);
            rest->setGemsToGiveOnOldUserReinstall(0);
            rest->getDataFromServerOnAppStart(true);
            break;
        }
        case 1: {
            // Without a configuration object the time counts as unknown. Either way the wait ends
            // once the screen is more than 5 s old at the default pacing, and loading goes on
            // without the server time.
            AppConfig* config = AppConfig::Ins();
            const bool serverTimeKnown = config != nullptr && config->getCurrentServerTimeMs() > 0;
            if (!serverTimeKnown && m_elapsed <= g_pacing.waitLimitSeconds) return false;
            break;
        }
        case 2: {
            EconomyAppStart::seedFirstRunBalances();
            // No user at the start of this screen, yet the server knows one: this is how a
            // reinstall is told from a first install. It relies on the answer to step 0's request
            // having come in; step 1 gives it time but does not guarantee it.
            if (m_startUserId == -1 && rest->existingUser) {
                // A reinstall: today's bonus and the first secret gifts were had before.
                CalendarDailyBonus::CDBDataManager::getInstance()->onTodaysPrizeCollected();
                SecretGiftData::setLastGiftIndex(3);
            }
            const long userId = UserDetailManager::currentUserId();
            // These calls concern one user's data and are left out without a valid id; the step
            // does not wait for one.
            if (userId > 0) {
                ServerUserPreferencesManager::getInstance()->fetchAllPreferencesFromServer();
                UserCollectableManager::getInstance()->refreshCollectablesIfNeeded();
                UserCollectableManager::getInstance()->refreshUserCollectablesIfNeeded(userId);
            }
            // The forced update is tested first and ends the step, so the two popups cannot both
            // appear. It returns false and thus skips the common ending, which is why the step is
            // logged here by hand.
            if (AppVersionUpdateNotifier::getInstance()->forceUpdateRequired()) {
                m_blocked = true;
                showUpdatePopup(true);
                logStepComplete(step);
                return false;
            }
            if (AppVersionUpdateNotifier::getInstance()->updatePromptRequired()) {
                showUpdatePopup(false);
                m_updatePromptShown = true;
            }
            break;
        }
        case 3:
            // Concerns the optional prompt only, since a forced one has already blocked the chain.
            // Waiting in a step of its own lets step 2 finish, so its balance and server calls are
            // not repeated on each frame.
            if (m_updatePromptShown && !m_updatePromptDismissed) return false;
            break;
        case 4:
            DownloadManager::getinstance()->checkAndDoCleaup();
            LocalizationManager::getInstance()->loadInverseTranslations();
            LocalNotificationManager::getinstance()->cancelAll();
            EconomyAppStart::loadPowerInventoryAndXPPrizes();
            break;
        case 5:
            preloadSoundEffects();
            break;
        case 6:
            startServers();
            break;
        case 7:
            loadSpriteFrameCache();
            cacheTextures();
            break;
        // The token decides what is waited for. With it, only consent and a user id are still
        // needed; without it, the start-up data is asked for once more and the step waits for the
        // token or the limit. The limit counts from the screen's first frame: at 2 s a step this
        // step is first tried after about 15 s, so the 5 s are long over and it does not wait at
        // all.
        case 8: {
            const bool consentKnown = GDPRHelper::getInstance()->getGDPRUserStatus() != -1;
            const long userId = UserDetailManager::currentUserId();
            const bool timeUp = m_elapsed > g_pacing.waitLimitSeconds;
            if (!rest->jwtForWebsocketServer.empty()) {
                if (!(consentKnown && userId >= 1) && !timeUp) return false;
            } else {
                if (!m_startupDataRerequested && userId > 0) {
                    rest->getDataFromServerOnAppStart(true);
                    // Keeps the frames that follow from sending the request again while the answer
                    // is on its way.
                    m_startupDataRerequested = true;
                }
                if (!timeUp) return false;
            }
            break;
        }
        // Reached as step 9, one past kStepCount. It leaves by its own return, so it logs its
        // completion before the scene change.
        default: {
            SessionStats::getInstance()->sessionStarted();
            wzui::ToastUtils::setDefaultFontSize(50);
            const std::string facebookId = prefs()->getStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "");
            const long userId = UserDetailManager::currentUserId();
            NotificationTokenManager::getInstance()->checkAndSendToken();
            SceneManager* scenes = SceneManager::getInst();
            logStepComplete(step);
            // The login screen is skipped only with both a user id and a stored Facebook id; a
            // user without that id sees it on each launch.
            if (userId >= 1 && !facebookId.empty()) {
                // The choices are handed over before the scene change, so they are already there
                // when the menu scene is built.
                auto choices = LudoUserGameChoices::create(4, 1, 2, 4, -1, JOIN_AS_NORMAL, EGameId::LUDO,
                                                           GAME_MODE_DEFAULT, -1, 1000, 1, false);
                choices->setTutorialStep(-1);
                scenes->setUserGameChoices(choices);
                scenes->changeScene(SceneManager::SCENE_MAIN_MENU_2);
            } else {
                scenes->changeScene(SceneManager::SCENE_LOGIN);
            }
            // The scene change takes this screen away; the step stays where it is.
            return true;
        }
    }
    logStepComplete(step);
    ++m_currentStep;
    return true;
}

void LoadingLayer::initializeInAppItems() { EconomyAppStart::registerCatalogueAndStartStore(); }

void LoadingLayer::preloadSoundEffects() {
    for (const char* file : kSoundEffects) GameSoundManager::preloadEffect(file);
}

void LoadingLayer::startServers() {
    // Gives null when the running application is not an AppDelegate; the server is then started
    // with a null listener.
    auto* listener = dynamic_cast<AppDelegate*>(eng::Application::getInstance());
    const InAppGameServer::StartResult result = InAppGameServer::getInstance().start(listener);
    // Only a bad configuration is logged here. A server that is not yet listening keeps trying by
    // itself, and one that was built before needs nothing. No result holds up the loading.
    if (result == InAppGameServer::StartResult::CONFIG_MISSING ||
        result == InAppGameServer::StartResult::CONFIG_DAMAGED) {
        // Online play still works; the games on this device cannot start.
        eng::log("LoadingLayer: %s; games against the computer are unavailable",
                 InAppGameServer::getInstance().getError().c_str());
    }
}

void LoadingLayer::loadSpriteFrameCache() {
    // The dice sheet holds the frames the busy indicator spins, and an indicator can show on any
    // screen before the first table. The blast's fire and the menus draw from single pictures.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui/dice/game.plist");
}

void LoadingLayer::cacheTextures() {
    for (const std::string& file : AssetPathHelper::getFilesToCacheOnGameLoad())
        eng::TextureCache::getInstance()->addImage(file);
}

// The forced form has a single centre button and no way to dismiss it, to match the blocked chain.
// The optional form adds "Later", the button that releases step 3.
void LoadingLayer::showUpdatePopup(bool forced) {
    LocalizationManager* texts = LocalizationManager::getInstance();
    const std::string message = texts->getTranslationFor(
            "You are using an older version of the App. \n Please update it from google playstore.");
    wzui::GenericTwoButtonPopupV2* popup = nullptr;
    if (forced) {
        popup = wzui::GenericTwoButtonPopupV2::show(texts->getTranslationFor("Update Application"), message, "", "");
        if (popup != nullptr) {
            popup->setCenterButtonText(texts->getTranslationFor("Update"));
            popup->setPopupMode(wzui::GenericTwoButtonPopupV2::MODE_CENTER_BUTTON);
        }
    } else {
        popup = wzui::GenericTwoButtonPopupV2::show(texts->getTranslationFor("Update Recommended"), message,
                                                    texts->getTranslationFor("Update"),
                                                    texts->getTranslationFor("Later"));
    }
    if (popup == nullptr) return;
    // The popup must outlive a tap on "Update", which only opens the store page. If it closed, a
    // user coming back without the update would find a loading screen that stands still with
    // nothing to press.
    popup->setCloseOnButtonClick(false);
    popup->hideCloseButton();
    // Not the retaining form: this layer holds the popup, and the popup stack lets go of it at the
    // change of scene, before this layer goes.
    popup->setButtonCallback([this](eng::Ref* sender) { updateAPKCallback(sender); });
    m_updatePopup = popup;
}

// Tells the buttons apart by tag, so one handler serves both forms of the popup. A sender that is
// not a node is ignored.
void LoadingLayer::updateAPKCallback(eng::Ref* sender) {
    auto* button = dynamic_cast<eng::Node*>(sender);
    if (button == nullptr) return;
    switch (button->getTag()) {
        case wzui::GenericTwoButtonPopupV2::TAG_LEFT:
        case wzui::GenericTwoButtonPopupV2::TAG_CENTER:
            if (AppConfig* config = AppConfig::Ins()) ShellHelpers::openWebPage(config->google_playstore_url);
            break;
        case wzui::GenericTwoButtonPopupV2::TAG_RIGHT:
            // Step 3 reads this on the next frame and lets the loading go on; closing the popup
            // alone would not.
            m_updatePromptDismissed = true;
            if (m_updatePopup) m_updatePopup->close(true);
            break;
        default:
            break;
    }
}

void LoadingLayer::showQuitPopup() { ShellHelpers::showQuitPopup(); }

void LoadingLayer::onKeyReleased(eng::KeyCode key, eng::Event* event) {
    if (key == eng::KeyCode::KEY_BACK) {
        showQuitPopup();
        return;
    }
    WzLayer::onKeyReleased(key, event);
}

void LoadingLayer::onExit() {
    // Listeners are dropped before the base class's exit, while this layer is still whole.
    FacebookHelper::getInstance()->unregisterListeners();
    WzLayer::onExit();
}
