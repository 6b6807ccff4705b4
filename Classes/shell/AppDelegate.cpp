/*
 * Starts the app, passes on its background, foreground and closing events, and takes its services
 * apart at the end. applicationDidFinishLaunching builds in order of need: log and files, the
 * configuration check, configuration, graphics, managers, screens, then the loading scene. The
 * Settings given at construction adjust the configuration, the loading pace and the in-app server.
 * The current delegate is reached through g_app, which reportFatalError uses to keep its message.
 */
#include "Classes/shell/AppDelegate.h"

#include <cstdlib>
#include <ctime>
#include <map>
#include <string_view>

#include "Classes/model/DiceResult.h"
#include "Classes/shell/DesignResolution.h"
#include "Classes/shell/InAppGameServer.h"
#include "Classes/shell/LoadingLayer.h"
#include "Classes/shell/LocalNotificationManager.h"
#include "Classes/shell/MenuScreens.h"
#include "Classes/shell/PackagedFiles.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/SocialScreens.h"
#include "Classes/shell/TableScreens.h"
#include "app_core/economy/AdsHelper.h"
#include "app_core/economy/CrossPromo.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/FoundationRestCalls.h"
#include "app_core/foundation/GDPRHelper.h"
#include "app_core/foundation/GameSpecificUserPreferences.h"
#include "app_core/foundation/LocalizationManager.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/EncryptionUtils.h"
#include "app_core/online/DownloadManager.h"
#include "app_core/online/FacebookHelper.h"
#include "app_core/online/ServerRestAPI.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/SlideInPopup.h"
#include "app_core/ui_core/ToastLayer.h"
#include "engine/2d/Label.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"

namespace {
// The delegate made last; null before the first and after that one is destroyed.
AppDelegate* g_app = nullptr;
}  // namespace

// Made at the first call and not destroyed, so the pointer stays valid to the end of the process.
AppSpecificSessionStats* AppSpecificSessionStats::getInstance() {
    static AppSpecificSessionStats* instance = new AppSpecificSessionStats();
    return instance;
}

AppDelegate::AppDelegate() : AppDelegate(Settings{}) {}

// Publishes itself at once, so getInstance works before launching begins. A later delegate takes
// the place of an earlier one.
AppDelegate::AppDelegate(Settings settings) : m_settings(std::move(settings)) { g_app = this; }

AppDelegate::~AppDelegate() {
    // The process ends: no thread of the in-app server may outlive what it reaches.
    InAppGameServer::getInstance().shutdown();
    TableScreens::uninstall();
    MenuScreens::uninstall();
    SocialScreens::uninstall();
    FoundationRestCalls::install(nullptr);
    // The picture source is a member of this object, so the pointer must not stay behind. It is
    // cleared only if it is still ours; a source set by someone else is kept.
    if (wzui::pictureSource() == &m_pictures) wzui::setPictureSource(nullptr);
    ToastLayer::setRoomInviteHooks({});
    // A newer delegate may have taken over; its pointer must survive the end of this one.
    if (g_app == this) g_app = nullptr;
}

AppDelegate* AppDelegate::getInstance() { return g_app; }

// Returns false only when the configuration check finds a problem; the message has then been
// recorded by reportFatalError.
bool AppDelegate::applicationDidFinishLaunching() {
    // The engine's device log joins the program's one log.
    eng::setLogSink([](std::string_view line) { Log::device(line); });
    PlatformUtilities::ensurePlatformInstalled();
    initFileSystem();
    const std::string configurationProblem = PackagedFiles::checkConfiguration();
    if (!configurationProblem.empty()) {
        reportFatalError(configurationProblem);
        // Stops before the configuration, graphics, managers and screens are set up.
        return false;
    }
    GameSpecificAppConfig::initInstance();
    // Applied after initInstance, so the values from the settings replace those set there.
    for (const auto& [key, value] : m_settings.configOverrides) AppConfig::Ins()->setValueForKey(key, value);
    // Zero or less leaves the configured window as it is. The product loses its fraction: 30
    // seconds times 2.5 gives 75, and 5 times 0.5 gives 2. The in-app server gets the same
    // multiplier below, so both ends are stretched alike.
    if (m_settings.connectionTimeMultiplier > 0.f) {
        const double window = static_cast<double>(AppConfig::Ins()->getConnectionSettings().reconnect_timeout_secs) *
                              static_cast<double>(m_settings.connectionTimeMultiplier);
        AppConfig::Ins()->setValueForKey("reconnect_timeout_secs", std::to_string(static_cast<int64_t>(window)));
    }
    initUserPrefs();
    GDPRHelper::getInstance()->forceShowConsentToAll(true);
    FacebookHelper::getInstance();
    AdsHelper::Ins()->setForceStopUnityGDPR(true);
    AdsHelper::Ins()->setForceStopAdmobGDPR(true);
    initGraphics();
    // Comes after initGraphics, which sets the design size from the frame.
    AppConfig::Ins()->setScreenSizeRelatedConfigs();
    // The foundation's managers reach the backend through the REST client.
    FoundationRestCalls::install(ServerRestAPI::getInstance());
    UserDetailManager::initSharedInstance(FacebookHelper::getInstance());
    // Asking for the scene manager here makes it (and starts the engine with its first scene).
    PopupManager::initSharedInstance(nullptr, SceneManager::getInst());
    eng::Device::setKeepScreenOn(true);

    // The pace and the server's settings are in place before changeScene below enters the loading
    // scene.
    LoadingLayer::setPacing(LoadingPacing::scaled(m_settings.loadingPace));
    InAppGameServer::getInstance().setPortOverride(m_settings.inAppServerPort);
    InAppGameServer::getInstance().setBotTurnTimeMultiplier(m_settings.botTurnTimeMultiplier);
    InAppGameServer::getInstance().setTurnTimeoutMultiplier(m_settings.turnTimeoutMultiplier);
    InAppGameServer::getInstance().setConnectionTimeMultiplier(m_settings.connectionTimeMultiplier);
    TableScreens::install();
    MenuScreens::install();
    // Hands out a pointer to a member, valid as long as this delegate; the destructor takes it
    // back.
    wzui::setPictureSource(&m_pictures);
    // Invitations need the scene on the screen; the social screens add their parts to these hooks.
    ToastLayer::RoomInviteHooks invites;
    // The lambda asks for the scene at each call, so an invitation is judged by the scene showing
    // then and not by the one at launch.
    invites.currentSceneId = [] { return SceneManager::getInst()->getCurrentSceneId(); };
    SocialScreens::install(invites);
    // Moved over last, once SocialScreens::install has had its chance to add to the hooks.
    ToastLayer::setRoomInviteHooks(std::move(invites));

    SceneManager::getInst()->changeScene(SceneManager::SCENE_LOADING);
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return true;
}

void AppDelegate::initFileSystem() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string writable = files->getWritablePath();
    eng::log("writable_path: %s", writable.c_str());
    // Makes files in the writable folder reachable by name through the engine's file search.
    files->addSearchPath(writable);
}

void AppDelegate::initUserPrefs() { GameSpecificUserPreferences::Inst(); }

void AppDelegate::initGraphics() {
    // The platform made the view before launching (the window, or the off-screen frame).
    eng::Director* director = eng::Director::getInstance();
    director->setDisplayStats(false);
    // The interval is in seconds: 1/60 is about 16.7 ms per frame.
    director->setAnimationInterval(1.0 / 60.0);
    const eng::Size frame = director->getFrameSize();
    // The design size and its fitting policy follow from the real frame, so the frame must exist
    // by now.
    const DesignResolution design = DesignResolution::forFrame(frame.width, frame.height);
    // A factor of zero or less means there is none to set, and the director keeps its own.
    if (design.contentScaleFactor > 0.f) director->setContentScaleFactor(design.contentScaleFactor);
    director->setDesignResolutionSize(design.width, design.height, design.policy);
    // The bars beside a design area shown whole take the night ground of the screens.
    if (director->getRenderer() != nullptr) director->getRenderer()->setClearColor(eng::Color4B(27, 35, 64, 255));
    // Texts in scripts the label's own font lacks are drawn with the first of these that has them.
    eng::Label::setFontFallbackChain({"csd_resources/fonts/NotoSans-Regular-hindi.ttf",
                                      "csd_resources/fonts/NotoSans-Regular-gujarati.ttf",
                                      "csd_resources/fonts/Roboto-Regular.ttf"});
}

void AppDelegate::applicationDidEnterBackground() {
    LocalNotificationManager::getinstance()->scheduleAll();
    SceneManager::getInst()->applicationDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    CrossPromoManager::getInstance()->checkAndShowPrizePopup();
    SceneManager::getInst()->applicationWillEnterForeground();
}

void AppDelegate::applicationWillTerminate() { SceneManager::getInst()->disconnectBeforeSceneChage(); }

// If the engine is already gone there is no scene to change. hasInstance is asked first because
// getInstance could make a new director.
void AppDelegate::onGameServerStopped() {
    // Called on one of the server's threads, which never touches the scene.
    if (!eng::Director::hasInstance()) return;
    // The change is queued for the engine's thread. The lambda captures nothing, so it does not
    // depend on this delegate still being there when it runs.
    eng::Director::getInstance()->getScheduler()->runOnEngineThread(
            [] { SceneManager::getInst()->changeScene(SceneManager::SCENE_MAIN_MENU_1); });
}

// Can be used without a delegate or a director: the message is logged in any case, and the rest is
// skipped for what is absent.
void AppDelegate::reportFatalError(const std::string& message) {
    Log::err("ludo: " + message);
    // The first message is kept, since later failures are often its consequences; those are only
    // logged.
    if (g_app != nullptr && g_app->m_fatalError.empty()) g_app->m_fatalError = message;
    // Asks the director to end only if there is one, so an early failure does not create the
    // engine just to close it.
    if (eng::Director::hasInstance()) eng::Director::getInstance()->end();
}

// Runs the dice and encryption checks and logs two version conversions. Nothing is compared here;
// the results are to be read in the log.
void AppDelegate::test() {
    DiceResult dice;
    dice.testRandomness();
    EncryptionUtils::runTests();
    const std::string version = eng::Application::getVersion();
    // The second text is no well-formed version: the log shows what the conversion makes of commas
    // and letters.
    eng::log("appversion = %s, %d, %d", version.c_str(), static_cast<int>(Utils::appVersionToInt(version)),
             static_cast<int>(Utils::appVersionToInt("2,22,sasfd.333")));
    [[maybe_unused]] const std::string deviceId = PlatformUtilities::getDeviceId1();
    [[maybe_unused]] const std::map<std::string, std::string> values = {{"banner_ads_enabled", "true"}};
}

// Lets the interface code fetch pictures through the download manager: it sees just the source set
// with wzui::setPictureSource.
void AppDelegate::DownloadedPictures::downloadFileTakeURLFromPath(const std::string& path) {
    DownloadManager::getinstance()->downloadFileTakeURLFromPath(path);
}
