/*
 * Picks an ad network for each interstitial or rewarded video, moves the game to its next scene
 * around the ad, and pays coins for watched videos. With Unity, or with no ad, the scene changes
 * at once; with AdMob it is left pending in the listener until the ad closes, fails, leaves the
 * app or times out. Listener callbacks post their changes to the engine thread, where they meet
 * the error record and the pending scene. Listeners must be registered before the networks can
 * report anything back.
 */
#include "app_core/economy/AdsHelper.h"

#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/BaseSceneManager.h"
#include "engine/2d/Scene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"

namespace {

// Falls back to a default-built configuration while none is installed, so callers can read
// switches without a null check.
const AppConfig& config() {
    static const AppConfig defaults;
    const AppConfig* installed = AppConfig::Ins();
    return installed != nullptr ? *installed : defaults;
}

plat::AdmobBridge& admob() { return plat::AdmobBridge::getInstance(); }
plat::UnityAdsBridge& unity() { return plat::UnityAdsBridge::getInstance(); }

}  // namespace

// ---------------------------------------------------------------- MyAdsListener

void MyAdsListener::setTimeoutSceneChange() {
    // The scene has to be set before this call: with nothing pending no timer is started.
    if (m_pendingScene == NO_SCENE_PENDING) return;
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) return;
    scene->runAction(eng::Sequence::create(eng::DelayTime::create(kSceneChangeTimeoutSecs),
                                           eng::CallFunc::create([this] { changeSceneOnAdClose(); })));
}

void MyAdsListener::changeSceneOnAdClose() {
    if (m_pendingScene == NO_SCENE_PENDING) return;
    const int scene = m_pendingScene;
    // Cleared before the change is posted, because several events can land here for one ad. With
    // scene 4 pending, will-dismiss takes 4 and leaves 6; did-dismiss and the timeout then return
    // at the check above.
    m_pendingScene = NO_SCENE_PENDING;
    // Asked for on the next turn of the engine thread: the ad's callback may still be on the stack.
    eng::Director::runOnEngineThread([scene] {
        if (BaseSceneManager* scenes = BaseSceneManager::getInst()) scenes->changeScene(scene);
    });
}

void MyAdsListener::adViewDidReceiveAd(const std::string& name) {
    eng::log("AdsHelper::adViewDidReceiveAd, name : %s", name.c_str());
    // The name is copied into the lambda, which may run after the caller's string is gone. A
    // received ad clears an earlier failure of the same unit.
    eng::Director::runOnEngineThread([this, name] { m_helper->setAdError(name, false); });
}

void MyAdsListener::adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) {
    eng::log("AdsHelper::adViewDidFailToReceiveAdWithError, name : %s, msg: %s", name.c_str(), message.c_str());
    eng::Director::runOnEngineThread([this, name] {
        m_helper->setAdError(name, true);
        // A failed ad releases the waiting scene at once instead of leaving the player to the
        // timeout.
        changeSceneOnAdClose();
    });
}

void MyAdsListener::adViewWillPresentScreen(const std::string&) { eng::log("AdsHelper::adViewWillPresentScreen"); }

void MyAdsListener::adViewDidDismissScreen(const std::string& name) {
    eng::log("AdsHelper::adViewDidDismissScreen");
    eng::Director::runOnEngineThread([this, name] {
        // Usually finds nothing pending, as will-dismiss has taken the scene; it covers the case
        // where that event did not come first.
        changeSceneOnAdClose();
        m_helper->cacheRequiredAds(name);
    });
}

void MyAdsListener::adViewWillDismissScreen(const std::string&) {
    eng::log("AdsHelper::adViewWillDismissScreen");
    eng::Director::runOnEngineThread([this] { changeSceneOnAdClose(); });
}

void MyAdsListener::adViewWillLeaveApplication(const std::string&) {
    eng::log("AdsHelper::adViewWillDismissScreen");
    eng::Director::runOnEngineThread([this] { changeSceneOnAdClose(); });
}

void MyAdsListener::reward(const std::string& name, const std::string& currency, double amount) {
    // Called without a hop to the engine thread: the helper touches none of its members there and
    // posts the payment itself.
    m_helper->giveRewardOnVideoComplete(name, currency, amount);
}

void MyAdsListener::unityAdsDidClick(const std::string& placement) {
    eng::log("AdsHelper::unityads click %s", placement.c_str());
}

void MyAdsListener::unityAdsPlacementStateChanged(const std::string& placement, int oldState, int newState) {
    // These three states count as a failure; a change to any other state erases the failure
    // recorded for the placement.
    const bool failed = newState == static_cast<int>(plat::EPlacementState::NOT_AVAILABLE) ||
                        newState == static_cast<int>(plat::EPlacementState::DISABLED) ||
                        newState == static_cast<int>(plat::EPlacementState::NO_FILL);
    eng::Director::runOnEngineThread([this, placement, failed] { m_helper->setAdError(placement, failed); });
    eng::log("AdsHelper::unityads state change %s %d->%d", placement.c_str(), oldState, newState);
}

void MyAdsListener::unityAdsReady(const std::string& placement) {
    eng::log("AdsHelper::unityads ready %s", placement.c_str());
}

void MyAdsListener::unityAdsDidError(int error, const std::string& message) {
    eng::log("AdsHelper::unityads error %d %s", error, message.c_str());
}

void MyAdsListener::unityAdsDidStart(const std::string& placement) {
    eng::log("AdsHelper::unityads start %s", placement.c_str());
}

void MyAdsListener::unityAdsDidFinish(const std::string& placement, int finishState) {
    eng::log("AdsHelper::unityads finish %d %s", finishState, placement.c_str());
    // Interstitials finish through this callback too, and they pay nothing.
    if (placement != AdsHelper::kUnityRewarded) return;
    // Only a video watched to its end pays: a skipped or failed one is not a watched video.
    if (finishState != static_cast<int>(plat::EFinishState::COMPLETED)) return;
    m_helper->giveRewardOnVideoComplete(placement, "COIN", static_cast<double>(config().rewarded_video_amount));
}

// ---------------------------------------------------------------- AdsHelper

AdsHelper* AdsHelper::Ins() {
    // Created on first use and never deleted, so the listener pointer held by the bridges and by
    // posted lambdas stays valid unless resetForTests replaces the listener.
    static AdsHelper* instance = new AdsHelper();
    return instance;
}

// Counting the gap from construction means the first interstitial also has to wait the full
// minimum gap.
AdsHelper::AdsHelper() : m_lastInterstitialAttemptSecs(Utils::getTimeInSecs()) {
    m_listener = std::make_unique<MyAdsListener>(this);
    eng::log("AdsHelper: _listener initialized");
}

void AdsHelper::resetForTests() {
    m_disabled = false;
    m_showCounter = 0;
    m_forceStopAdmob = false;
    m_forceStopUnity = false;
    // Cleared together with the new listener, so that the next checkAndInitListeners hands that
    // one to the bridges.
    m_listenersRegistered = false;
    m_lastInterstitialAttemptSecs = Utils::getTimeInSecs();
    m_listener = std::make_unique<MyAdsListener>(this);
    m_adErrors.clear();
}

int64_t AdsHelper::minimumInterstitialGapSecs() { return config().app_id == 9 ? 5 : 30; }

void AdsHelper::checkAndInitListeners() {
    if (m_listenersRegistered) return;
    // Registration happens once, with the force-stop flags as they are now. Set the flags before
    // the first call: a network stopped at this moment gets no listener later, even if its flag is
    // cleared.
    m_listenersRegistered = true;
    if (!m_forceStopAdmob) admob().setListener(m_listener.get());
    if (!m_forceStopUnity) unity().setListener(m_listener.get());
}

bool AdsHelper::admobRewardedReady() {
    // The bridge is asked last, so a stopped or switched-off network is not queried at all.
    return !m_forceStopAdmob && config().admob_rewarded_ad_enabled && admob().isAvailable(kAdmobRewarded);
}

bool AdsHelper::unityRewardedReady() {
    return !m_forceStopUnity && AppConfig::unityAdsEnabled() && config().unity_rewarded_ad_enabled &&
           unity().isReady(kUnityRewarded);
}

bool AdsHelper::isRewardedAdAvailable() { return admobRewardedReady() || unityRewardedReady(); }

// Looks at switches and stop flags only, not at whether a video is loaded, so the button can show
// while isRewardedAdAvailable is still false.
bool AdsHelper::shouldShowRewardVideoButton() {
    const AppConfig& c = config();
    return c.rewarded_videos_enabledv2 &&
           ((c.admob_rewarded_ad_enabled && !m_forceStopAdmob) || (c.unity_rewarded_ad_enabled && !m_forceStopUnity));
}

// True only when neither network is left to hope for. A switched-off network counts as failed,
// while a unit with no record yet does not: with Unity off, the answer turns true once the AdMob
// unit has a recorded failure.
bool AdsHelper::didRewardAdFail() {
    auto failed = [this](const char* unit) {
        auto it = m_adErrors.find(unit);
        return it != m_adErrors.end() && it->second;
    };
    const bool unityFailed = !config().unity_rewarded_ad_enabled || failed(kUnityRewarded);
    const bool admobFailed = !config().admob_rewarded_ad_enabled || failed(kAdmobRewarded);
    return unityFailed && admobFailed;
}

int64_t AdsHelper::getRewardAmountForVideoAd() { return config().rewarded_video_amount; }

void AdsHelper::showFullScreenAd(int scene) {
    eng::log("AdsHelper: showFullScreenAd()");
    const int64_t now = Utils::getTimeInSecs();
    GameUserPreferences* prefs = GameUserPreferences::getInstance();
    const int launches = prefs != nullptr ? prefs->getNumberOfAppLaunch() : 0;
    // With a 30 s gap and the last attempt at 100, a call at 129 skips the ad and one at 130 goes
    // on. The first launch, or missing preferences (0 launches), shows none either. A skipped call
    // leaves the counter and the attempt time alone.
    if (now - m_lastInterstitialAttemptSecs < minimumInterstitialGapSecs() || launches <= 1) {
        IAdsHelper::changeSceneNow(scene);
        return;
    }
    const AppConfig& c = config();
    const bool admobReady =
            !m_forceStopAdmob && c.admob_interstitial_enabled && admob().isAvailable(kAdmobInterstitial);
    const bool unityReady = !m_forceStopUnity && AppConfig::unityAdsEnabled() && c.unity_interstitial_enabled &&
                            unity().isReady(kUnityInterstitial);
    // When both are ready the counter's parity alternates them: 0 gives Unity, 1 gives AdMob. If
    // just one is ready it is used whatever the count. Rewarded ads raise the same counter and so
    // shift the turn.
    const bool useAdmob = admobReady && (!unityReady || m_showCounter % 2 == 1);
    if (useAdmob) {
        // Scene first, then timer, then ad: the timer needs a pending scene, and so do the ad's
        // callbacks.
        m_listener->setSceneToShowOnAdClose(scene);
        m_listener->setTimeoutSceneChange();
        admob().show(kAdmobInterstitial);
        eng::log("unityads is not ready");
    } else if (unityReady) {
        IAdsHelper::changeSceneNow(scene);
        unity().show(kUnityInterstitial);
    } else {
        IAdsHelper::changeSceneNow(scene);
    }
    ++m_showCounter;
    // Stored even when no network was ready, so the next attempt waits out the gap as well.
    m_lastInterstitialAttemptSecs = now;
}

void AdsHelper::showRewardedAd(int scene) {
    eng::log("AdsHelper: showRewardedAd()");
    const bool admobReady = admobRewardedReady();
    const bool unityReady = unityRewardedReady();
    // Unity wins whenever it is ready, with no alternation and no minimum gap; the attempt time
    // used for interstitials is not touched.
    if (unityReady) {
        IAdsHelper::changeSceneNow(scene);
        unity().show(kUnityRewarded);
    } else if (admobReady) {
        m_listener->setSceneToShowOnAdClose(scene);
        m_listener->setTimeoutSceneChange();
        admob().show(kAdmobRewarded);
        eng::log("unityads is not ready");
    } else {
        IAdsHelper::changeSceneNow(scene);
    }
    ++m_showCounter;
}

void AdsHelper::cacheRequiredAds(const std::string& name) {
    if (m_forceStopAdmob) return;
    const AppConfig& c = config();
    // A name, as passed after a dismissal, concerns that unit alone; an empty name asks for the
    // standard units below.
    if (!name.empty()) {
        if (c.rewarded_videos_enabledv2 && c.admob_rewarded_ad_enabled && name != kAdmobRewarded) admob().cache(name);
        return;
    }
    if (c.rewarded_videos_enabledv2) admob().cache(kAdmobRewarded);
    admob().cache(kAdmobInterstitial);
}

void AdsHelper::giveRewardOnVideoComplete(const std::string& name, const std::string& currency, double amount) {
    // Read once and captured by value, so the logged and the paid figure agree even if the
    // configuration changes before the engine thread runs. The reported currency is only logged:
    // payment is in COIN.
    const int64_t actual = config().rewarded_video_amount;
    eng::log(
            "AdsHelper::giveRewardOnVideoComplete(), name = %s, currency = %s, amount-from-admob = %f, "
            "actual-amount : %lld",
            name.c_str(), currency.c_str(), amount, static_cast<long long>(actual));
    // The configured amount is paid, never a figure the network reports.
    eng::Director::runOnEngineThread(
            [actual] { UserCurrencyManager::getInstance()->changeUserBalance(COIN, actual, VIDEO_ADD_REWARD); });
}

// Keeps only the latest outcome per unit or placement, which didRewardAdFail reads.
void AdsHelper::setAdError(const std::string& name, bool failed) { m_adErrors[name] = failed; }
