#pragma once
// The app's single entry to advertising: an interstitial on the way to a new scene and rewarded
// videos that pay coins, choosing between the two ad networks of platform/AdBridges.h. Everything is
// gated by configuration switches and by two force-stop flags, which the launch sets, so that no ad
// is ever requested or shown in a run unless a caller clears them.
//
// The networks may call back on threads of their own; MyAdsListener hands everything it changes
// (scene changes, the reward, the error record, the pending scene) to the engine thread. The helper
// itself is read and written on the engine thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app_core/ui_core/IAdsHelper.h"
#include "platform/AdBridges.h"

// The scene to show after an ad: the scene manager's ids, and 6 for none pending.
enum SceneEnum : int32_t {
    LOADING_SCENE = 0,
    LOGIN_SCENE = 1,
    INTRO_TUTORIAL_SCENE = 2,
    FIRST_MAIN_MENU_SCENE = 3,
    SECOND_MAIN_MENU_SCENE = 4,
    GAME_TABLE_SCENE = 5,
    NO_SCENE_PENDING = 6,
};

class AdsHelper;

class MyAdsListener : public plat::AdmobListener, public plat::UnityAdsListener {
public:
    static constexpr float kSceneChangeTimeoutSecs = 5.f;

    explicit MyAdsListener(AdsHelper* helper) : m_helper(helper) {}

    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& message) override;
    void adViewWillPresentScreen(const std::string& name) override;
    void adViewDidDismissScreen(const std::string& name) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;
    void reward(const std::string& name, const std::string& currency, double amount) override;

    void unityAdsDidClick(const std::string& placement) override;
    void unityAdsPlacementStateChanged(const std::string& placement, int oldState, int newState) override;
    void unityAdsReady(const std::string& placement) override;
    void unityAdsDidError(int error, const std::string& message) override;
    void unityAdsDidStart(const std::string& placement) override;
    void unityAdsDidFinish(const std::string& placement, int finishState) override;

    // Engine thread.
    void setSceneToShowOnAdClose(int scene) { m_pendingScene = static_cast<SceneEnum>(scene); }
    SceneEnum getSceneToShowOnAdClose() const { return m_pendingScene; }
    // Changes to the pending scene after 5 s unless the ad has closed (or failed) first.
    void setTimeoutSceneChange();
    // Takes the pending scene and asks for the change; nothing when none is pending.
    void changeSceneOnAdClose();

private:
    AdsHelper* m_helper;
    SceneEnum m_pendingScene = NO_SCENE_PENDING;
};

class AdsHelper : public IAdsHelper {
public:
    // Ad units of the first network, and placements of the second.
    static constexpr const char* kAdmobInterstitial = "gameover";
    static constexpr const char* kAdmobRewarded = "rewarded_ad_video";
    static constexpr const char* kUnityInterstitial = "video";
    static constexpr const char* kUnityRewarded = "rewardedVideo";

    static AdsHelper* Ins();

    bool get_disabled() override { return m_disabled; }
    void set_disabled(bool disabled) override { m_disabled = disabled; }
    void checkAndShowAds() override {}
    void cacheInterstitialAds() override {}
    bool canAdsBeShown() override { return false; }
    void showFullScreenAd(int scene) override;
    bool shouldShowRewardVideoButton() override;
    bool isRewardedAdAvailable() override;
    bool didRewardAdFail() override;
    void showRewardedAd(int scene) override;
    int64_t getRewardAmountForVideoAd() override;
    void cacheRequiredAds(const std::string& name) override;
    void giveRewardOnVideoComplete(const std::string& name, const std::string& currency, double amount) override;
    void setAdError(const std::string& name, bool failed) override;
    MyAdsListener* getListener() { return m_listener.get(); }
    void checkAndInitListeners() override;
    void setForceStopAdmobGDPR(bool stop) override { m_forceStopAdmob = stop; }
    void setForceStopUnityGDPR(bool stop) override { m_forceStopUnity = stop; }

    bool isForceStopAdmob() const { return m_forceStopAdmob; }
    bool isForceStopUnity() const { return m_forceStopUnity; }
    int32_t getShowCounter() const { return m_showCounter; }
    // The minimum gap between two interstitial attempts: 30 s, 5 s for app id 9.
    static int64_t minimumInterstitialGapSecs();

    // A helper as the launch makes it (flags clear, counter 0, last attempt now), the bridges' own
    // state untouched; for tests.
    void resetForTests();

private:
    AdsHelper();
    bool admobRewardedReady();
    bool unityRewardedReady();

    bool m_disabled = false;
    int32_t m_showCounter = 0;
    bool m_forceStopAdmob = false;
    bool m_forceStopUnity = false;
    bool m_listenersRegistered = false;
    int64_t m_lastInterstitialAttemptSecs = 0;
    std::unique_ptr<MyAdsListener> m_listener;
    std::map<std::string, bool> m_adErrors;
};
