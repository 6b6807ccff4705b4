// Ads over the scripted network bridges: the launch's force stop, the interstitial's gap, launch
// count and alternation, the scene change that waits for an ad (and its time-out), and rewards that
// are paid only for a video watched to its end.
#include <thread>

#include "ScreenTestSupport.h"
#include "app_core/economy/EconomyAppStart.h"

namespace {

using plat::AdOutcome;
using plat::EPlacementState;

// Each test starts with 500 coins and three recorded launches, so the first-launch rule holds no
// interstitial back unless a test lowers the count.
class AdsTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setBalances(500, 0, 0);
        launches(3);
    }
    static AdsHelper* ads() { return AdsHelper::Ins(); }
    static plat::AdmobBridge& admob() { return plat::AdmobBridge::getInstance(); }
    static plat::UnityAdsBridge& unity() { return plat::UnityAdsBridge::getInstance(); }
    static void launches(int count) {
        GameUserPreferences::getInstance()->setIntegerForKey("NUM_TIMES_APP_LAUNCH", count);
    }
    // Every switch on, both networks' listeners in place, every unit ready.
    void everythingOn() {
        m_config->rewarded_videos_enabledv2 = true;
        m_config->admob_interstitial_enabled = true;
        m_config->unity_interstitial_enabled = true;
        m_config->admob_rewarded_ad_enabled = true;
        m_config->unity_rewarded_ad_enabled = true;
        // The listeners are attached before the units become ready, so any readiness event finds
        // them in place.
        ads()->checkAndInitListeners();
        readyAll();
    }
    // Tests call this again before an attempt, so that a state left by an earlier one does not
    // decide which network can show.
    static void readyAll() {
        admob().setAvailable(AdsHelper::kAdmobInterstitial, true);
        admob().setAvailable(AdsHelper::kAdmobRewarded, true);
        unity().setPlacementState(AdsHelper::kUnityInterstitial, EPlacementState::READY);
        unity().setPlacementState(AdsHelper::kUnityRewarded, EPlacementState::READY);
    }
    int scene() const { return m_scenes->getCurrentSceneId(); }
    // The networks' shows, in order, each named by its network.
    static std::vector<std::string> shows() {
        // Admob's shows are listed before Unity's, so order is kept within a network but not
        // between the two. The alternation test therefore compares each network's count instead.
        std::vector<std::string> all;
        for (const auto& s : admob().showsAsked()) all.push_back("admob:" + s);
        for (const auto& s : unity().showsAsked()) all.push_back("unity:" + s);
        return all;
    }
};

TEST_F(AdsTest, ForceStoppedAtLaunchNothingIsAskedOrShownAndSceneChangesHappenAtOnce) {
    // Must come before checkAndInitListeners: the switches and ready units below would otherwise
    // allow ads.
    EconomyAppStart::stopAdsForThisRun();  // what the launch does, before anything else asks
    m_config->rewarded_videos_enabledv2 = true;
    m_config->admob_interstitial_enabled = m_config->unity_interstitial_enabled = true;
    m_config->admob_rewarded_ad_enabled = m_config->unity_rewarded_ad_enabled = true;
    ads()->checkAndInitListeners();
    readyAll();
    // A full minute rules out the 30 s gap as the reason why no interstitial appears.
    m_clock.advance(60000);

    EXPECT_FALSE(admob().listenerSet());
    EXPECT_FALSE(unity().listenerSet());
    EXPECT_FALSE(ads()->isRewardedAdAvailable());
    EXPECT_FALSE(ads()->shouldShowRewardVideoButton());
    ads()->showRewardedAd(SECOND_MAIN_MENU_SCENE);
    // No step is taken first, so the scene has to change within the call itself rather than in
    // later engine work.
    EXPECT_EQ(scene(), 4);
    ads()->showFullScreenAd(GAME_TABLE_SCENE);
    EXPECT_EQ(scene(), 5);
    ads()->cacheRequiredAds("");
    EXPECT_TRUE(admob().cacheRequests().empty());
    EXPECT_TRUE(shows().empty());
}

TEST_F(AdsTest, InterstitialsWaitForTheSecondLaunchAndKeepTheirGap) {
    everythingOn();
    // The rows build on each other, as clock and ad state carry over. Row three is refused 29 s
    // after row two's show; row four waits 1 s more and passes at 30 s, so a refused attempt does
    // not restart the gap.
    const struct {
        const char* why;
        int launchCount;
        int appId;
        int64_t waitMs;
        bool shown;
    } rows[] = {{"the first launch never shows one", 1, 5, 31000, false},
                {"after the gap on a later launch", 2, 5, 31000, true},
                {"within 30 s of the previous attempt", 2, 5, 29000, false},
                {"30 s after the previous attempt", 2, 5, 1000, true},
                {"app id 9 waits only 5 s", 2, 9, 5000, true}};
    size_t before = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        launches(row.launchCount);
        m_config->app_id = row.appId;
        m_clock.advance(row.waitMs);
        readyAll();
        ads()->showFullScreenAd(FIRST_MAIN_MENU_SCENE);
        step(2);
        // Compares the growth since the previous row. `before` is then set to the real count, so
        // one failing row does not make the following ones fail too.
        EXPECT_EQ(shows().size(), before + (row.shown ? 1 : 0));
        before = shows().size();
    }
}

TEST_F(AdsTest, InterstitialsAlternateStartingWithTheSecondNetworkAndARewardedVideoShiftsThem) {
    everythingOn();
    std::vector<std::string> order;
    // One interstitial attempt after the gap; notes which network showed it.
    auto attempt = [&] {
        m_clock.advance(31000);
        readyAll();
        // Counts are taken before the attempt, so whichever grows names the network; if neither
        // does, the attempt is noted as none.
        const size_t first = admob().showsAsked().size(), second = unity().showsAsked().size();
        ads()->showFullScreenAd(FIRST_MAIN_MENU_SCENE);
        step(2);
        order.push_back(admob().showsAsked().size() > first    ? "admob"
                        : unity().showsAsked().size() > second ? "unity"
                                                               : "none");
    };
    attempt();
    attempt();
    attempt();
    // The show counter runs through 0, 1 and 2 here: an even value picks Unity, an odd one Admob.
    EXPECT_EQ(order, (std::vector<std::string>{"unity", "admob", "unity"}));
    // Both rewarded videos ready: the second network's plays, and the counter moves on.
    ads()->showRewardedAd(NO_SCENE_PENDING);
    EXPECT_EQ(unity().showsAsked().back(), AdsHelper::kUnityRewarded);
    step(2);
    attempt();  // the counter is even again: without the video this one would have been the first network's
    EXPECT_EQ(order.back(), "unity");
    // Four interstitials and one rewarded video each moved the counter by one.
    EXPECT_EQ(ads()->getShowCounter(), 5);
}

TEST_F(AdsTest, ASceneWaitingForAnInterstitialChangesOnceWhenItClosesOrAfterFiveSeconds) {
    everythingOn();
    unity().setPlacementState(AdsHelper::kUnityInterstitial, EPlacementState::NOT_AVAILABLE);  // the first network only
    m_clock.advance(31000);
    ads()->showFullScreenAd(FIRST_MAIN_MENU_SCENE);  // closes at once (finished)
    // The ad has already closed, but the scene change is left to the engine thread and needs the
    // step below.
    EXPECT_EQ(scene(), 0);
    step(2);
    EXPECT_EQ(scene(), 3);
    EXPECT_EQ(ads()->getListener()->getSceneToShowOnAdClose(), NO_SCENE_PENDING);
    run(5.5f);  // the time-out finds nothing pending
    EXPECT_EQ(scene(), 3);

    // An ad that stays up: the time-out makes the change, and its late close changes nothing more.
    m_clock.advance(31000);
    readyAll();
    unity().setPlacementState(AdsHelper::kUnityInterstitial, EPlacementState::NOT_AVAILABLE);
    admob().scriptNextShow(AdOutcome::STAYS_OPEN);
    ads()->showFullScreenAd(GAME_TABLE_SCENE);
    run(4.5f);
    // 4.5 s have passed and the ad is still open, so the scene waits; 0.7 s more makes 5.2 s, past
    // the five-second limit.
    EXPECT_EQ(scene(), 3);
    run(0.7f);
    EXPECT_EQ(scene(), 5);
    // Moves away from the scene the time-out chose, so that a late close applying the same change
    // again would show as 5 instead of 4.
    m_scenes->changeScene(SECOND_MAIN_MENU_SCENE);
    admob().closeOpenAd(AdOutcome::FINISHED);
    step(3);
    EXPECT_EQ(scene(), 4);
}

TEST_F(AdsTest, ARewardIsPaidOnlyForAVideoWatchedToItsEnd) {
    everythingOn();
    const struct {
        const char* why;
        bool secondNetwork;
        AdOutcome outcome;
        int64_t paid;
    } rows[] = {{"second network, finished", true, AdOutcome::FINISHED, 1000},
                {"second network, skipped", true, AdOutcome::SKIPPED, 0},
                {"second network, failed", true, AdOutcome::FAILED, 0},
                {"first network, finished", false, AdOutcome::FINISHED, 1000},
                {"first network, skipped", false, AdOutcome::SKIPPED, 0},
                {"first network, failed", false, AdOutcome::FAILED, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        readyAll();
        // With both videos ready the second network is preferred, so its unit is put in a waiting
        // state to leave the first network as the only choice.
        if (!row.secondNetwork) unity().setPlacementState(AdsHelper::kUnityRewarded, EPlacementState::WAITING);
        ASSERT_TRUE(ads()->isRewardedAdAvailable());
        // Earlier rows may have paid already, so each row is judged by the difference and not by
        // the total.
        const int64_t before = wallet()->getUserBalance(COIN);
        (row.secondNetwork ? unity().scriptNextShow(row.outcome) : admob().scriptNextShow(row.outcome));
        ads()->showRewardedAd(NO_SCENE_PENDING);
        step(3);
        EXPECT_EQ(wallet()->getUserBalance(COIN) - before, row.paid);
    }
    for (const auto& change : changesOf(COIN)) EXPECT_EQ(change.source, VIDEO_ADD_REWARD);
    // Two of the six rows finish their video, so exactly two changes are expected; even a
    // zero-coin entry for a skipped or failed video would break the count.
    EXPECT_EQ(changesOf(COIN).size(), 2u);
}

TEST_F(AdsTest, TheRewardIsTheConfiguredAmountAndIsCreditedOnTheEngineThread) {
    m_config->rewarded_video_amount = 2500;
    everythingOn();
    // Calls the listener from a second thread, as a network's callbacks may arrive.
    std::thread network([] {
        AdsHelper::Ins()->getListener()->unityAdsDidFinish(AdsHelper::kUnityRewarded,
                                                           static_cast<int>(plat::EFinishState::COMPLETED));
        // The network's own reward, 99 of "gold", has to be ignored in favour of the configured
        // 2500 coins.
        AdsHelper::Ins()->getListener()->reward(AdsHelper::kAdmobRewarded, "gold", 99.0);
    });
    network.join();
    // Both callbacks have returned after the join, so an unchanged balance shows that neither
    // credited coins on its own thread. The step then pays both: 500 + 2 * 2500 = 5500.
    EXPECT_EQ(wallet()->getUserBalance(COIN), 500);
    step(2);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 500 + 2 * 2500);
}

TEST_F(AdsTest, LoadFailuresAndPlacementStatesDecideWhetherEveryVideoSourceFailed) {
    ads()->checkAndInitListeners();
    EXPECT_TRUE(ads()->didRewardAdFail());  // both rewarded switches off
    m_config->unity_rewarded_ad_enabled = true;
    m_config->admob_rewarded_ad_enabled = true;
    EXPECT_FALSE(ads()->didRewardAdFail());  // no unit has failed yet
    const struct {
        EPlacementState state;
        bool failed;
    } states[] = {{EPlacementState::NO_FILL, true},
                  {EPlacementState::WAITING, false},
                  {EPlacementState::DISABLED, true},
                  {EPlacementState::READY, false},
                  {EPlacementState::NOT_AVAILABLE, true}};
    // A failed load keeps the first network out for the whole loop, so the result there depends on
    // the Unity placement alone.
    admob().setFills(AdsHelper::kAdmobRewarded, false);
    admob().cache(AdsHelper::kAdmobRewarded);  // the first network has nothing to show
    for (const auto& row : states) {
        unity().setPlacementState(AdsHelper::kUnityRewarded, row.state);
        // Lets work posted to the engine thread by the state change run before the result is read.
        step();
        EXPECT_EQ(ads()->didRewardAdFail(), row.failed) << static_cast<int>(row.state);
    }
    admob().setFills(AdsHelper::kAdmobRewarded, true);
    admob().cache(AdsHelper::kAdmobRewarded);
    step();
    // The loop left Unity at NOT_AVAILABLE, which counts as failed, so this answer rests on the
    // first network's successful reload alone.
    EXPECT_FALSE(ads()->didRewardAdFail());
    EXPECT_TRUE(admob().isAvailable(AdsHelper::kAdmobRewarded));
}

TEST_F(AdsTest, AClosedInterstitialIsLoadedAgainButAClosedRewardedUnitIsNot) {
    everythingOn();
    ads()->cacheRequiredAds("");
    EXPECT_EQ(admob().cacheRequests(), (std::vector<std::string>{"rewarded_ad_video", "gameover"}));
    // With both Unity units unavailable, the two shows below must go to Admob, whose cache
    // requests are being checked.
    unity().setPlacementState(AdsHelper::kUnityInterstitial, EPlacementState::NOT_AVAILABLE);
    unity().setPlacementState(AdsHelper::kUnityRewarded, EPlacementState::NOT_AVAILABLE);
    m_clock.advance(31000);
    ads()->showFullScreenAd(FIRST_MAIN_MENU_SCENE);
    ads()->showRewardedAd(NO_SCENE_PENDING);
    step(3);
    // One more "gameover" and no second "rewarded_ad_video": of the two closed ads, only the
    // interstitial asked for a new load.
    EXPECT_EQ(admob().cacheRequests(), (std::vector<std::string>{"rewarded_ad_video", "gameover", "gameover"}));
}

}  // namespace
