#pragma once
// What the rest of the program asks of the ads glue: the popup stack asks after every change whether
// a full-screen ad is due; screens ask about rewarded videos; scene changes may wait for an
// interstitial to close. The defaults answer as an app without ads: nothing is shown, no video is
// ever available, and a scene change asked for happens at once.
#include <cstdint>
#include <string>

class IAdsHelper {
public:
    // The scene changes the ads may hold back (the scene manager's ids) and "none".
    static constexpr int kNoScene = 6;

    virtual ~IAdsHelper() = default;

    virtual bool get_disabled() { return false; }
    virtual void set_disabled(bool disabled) { (void)disabled; }
    virtual void checkAndShowAds() = 0;
    virtual void cacheInterstitialAds() {}
    virtual bool canAdsBeShown() { return false; }
    // Shows an interstitial if one is due and makes sure the change to `scene` happens.
    virtual void showFullScreenAd(int scene) { changeSceneNow(scene); }
    virtual bool shouldShowRewardVideoButton() { return false; }
    virtual bool isRewardedAdAvailable() { return false; }
    virtual bool didRewardAdFail() { return true; }
    // Shows a rewarded video and makes sure the change to `scene` happens (kNoScene: stay).
    virtual void showRewardedAd(int scene) { changeSceneNow(scene); }
    virtual int64_t getRewardAmountForVideoAd() { return 0; }
    virtual void cacheRequiredAds(const std::string& name) { (void)name; }
    virtual void giveRewardOnVideoComplete(const std::string& name, const std::string& currency, double amount) {
        (void)name;
        (void)currency;
        (void)amount;
    }
    virtual void setAdError(const std::string& name, bool failed) {
        (void)name;
        (void)failed;
    }
    virtual void checkAndInitListeners() {}
    virtual void setForceStopAdmobGDPR(bool stop) { (void)stop; }
    virtual void setForceStopUnityGDPR(bool stop) { (void)stop; }

protected:
    // Asks the scene manager for the scene; kNoScene and unknown ids change nothing.
    static void changeSceneNow(int scene);
};
