// The rewarded-video offer polling the ads helper and starting the video, and cross promotion from
// the store link to the install prize paid once.
#include "ScreenTestSupport.h"
#include "app_core/economy/RewardedVideoOfferPopup.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "platform/DesktopPlatformUtilities.h"

namespace {

using plat::AdOutcome;
using plat::EPlacementState;

// Tests start with 500 coins and the ads listeners set up, but with the second network's flags
// left alone. A test that needs a video source turns it on itself.
class VideoOffer : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setBalances(500, 0, 0);
        AdsHelper::Ins()->checkAndInitListeners();
    }
    // Both flags are set before the popup is shown. Without them the first poll gives up with the
    // no-video text instead of going on loading.
    void secondNetworkOn() {
        m_config->rewarded_videos_enabledv2 = true;
        m_config->unity_rewarded_ad_enabled = true;
    }
    // Changes the placement in the bridge and does not touch the popup, so an open popup learns of
    // the video only through its own polling.
    static void videoReady() {
        plat::UnityAdsBridge::getInstance().setPlacementState(AdsHelper::kUnityRewarded, EPlacementState::READY);
    }
    // Touch state, opacity and tint are checked together. The disabled look wants 200 and gray, so
    // a button that was only half updated fails both helpers.
    static bool looksEnabled(eng::ui::Button* b) {
        return b->isEnabled() && b->getOpacity() == 255 && b->getColor() == eng::Color3B::WHITE;
    }
    static bool looksDisabled(eng::ui::Button* b) {
        return !b->isEnabled() && b->getOpacity() == 200 && b->getColor() == eng::Color3B::GRAY;
    }
};

TEST_F(VideoOffer, WithNoVideoSourceTheFirstPollSaysThereIsNoVideo) {
    RewardedVideoOfferPopup* offer = RewardedVideoOfferPopup::show();
    ASSERT_NE(offer, nullptr);
    // The loading text is there before any poll has run. One step is then enough for the first
    // poll to replace it, since no source is enabled.
    EXPECT_EQ(offer->getMessageText()->getString(), RewardedVideoOfferPopup::kLoadingText);
    step();
    EXPECT_EQ(offer->getMessageText()->getString(), "No videos to show right now\n Please come back later");
    EXPECT_TRUE(looksDisabled(offer->getWatchButton()));
}

TEST_F(VideoOffer, ItSaysLoadingUntilAVideoIsReadyThenOffersItsCoinsWithinHalfASecond) {
    secondNetworkOn();
    RewardedVideoOfferPopup* offer = RewardedVideoOfferPopup::show();
    // A whole second covers more than one poll, so the loading text must survive polls that find
    // the source enabled but nothing ready.
    run(1.f);
    EXPECT_EQ(offer->getMessageText()->getString(), "Video is loading...");
    EXPECT_TRUE(looksDisabled(offer->getWatchButton()));
    videoReady();
    // The wait is one half-second poll interval plus 0.05 s, so a poll falls inside it wherever in
    // the cycle the video became ready.
    run(0.55f);
    EXPECT_EQ(offer->getMessageText()->getString(), "You will earn 1000 chips!");
    EXPECT_TRUE(looksEnabled(offer->getWatchButton()));
}

TEST_F(VideoOffer, WatchingStartsTheVideoOnceAndOnlyAFinishedVideoPays) {
    // A skipped video is started just like a finished one but pays 0, which is why the number of
    // shows and the balance are checked separately.
    const struct {
        AdOutcome outcome;
        int64_t paid;
    } rows[] = {{AdOutcome::FINISHED, 1000}, {AdOutcome::SKIPPED, 0}};
    secondNetworkOn();
    for (const auto& row : rows) {
        // The placement is made ready and the outcome scripted before the popup opens, so its
        // polling finds a video and the show it starts ends as the row says.
        videoReady();
        plat::UnityAdsBridge::getInstance().scriptNextShow(row.outcome);
        // The rows share one bridge and one wallet, so results are taken as differences. The
        // second row begins with one show already asked for and 1500 coins.
        const size_t showsBefore = plat::UnityAdsBridge::getInstance().showsAsked().size();
        const int64_t before = wallet()->getUserBalance(COIN);
        RewardedVideoOfferPopup* offer = RewardedVideoOfferPopup::show();
        run(0.6f);
        tap(offer->getWatchButton());
        tap(offer->getWatchButton());  // the second tap comes while it closes
        // The popup still exists here but is marked to close, and in that state the second tap
        // must not ask for another show.
        EXPECT_TRUE(offer->markedToClose());
        step(3);
        EXPECT_EQ(openPopups(), 0);
        EXPECT_EQ(plat::UnityAdsBridge::getInstance().showsAsked().size(), showsBefore + 1);
        EXPECT_EQ(wallet()->getUserBalance(COIN) - before, row.paid);
    }
}

TEST_F(VideoOffer, TheCloseButtonClosesWithoutAVideo) {
    secondNetworkOn();
    videoReady();
    RewardedVideoOfferPopup* offer = RewardedVideoOfferPopup::show();
    // Waiting past a poll puts a ready video on offer, so an empty list of shows means that
    // closing did not start it.
    run(0.6f);
    tap(offer->getPanel()->getChildByName("close_button"));
    step(2);
    EXPECT_EQ(openPopups(), 0);
    EXPECT_TRUE(plat::UnityAdsBridge::getInstance().showsAsked().empty());
}

// Installed apps are faked through a platform setting and store links end up in m_opened, so the
// whole path from link to prize runs without a store.
class CrossPromo : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        setBalances(500, 0, 0);
        PlatformUtilities::ensurePlatformInstalled();
        plat::DesktopPlatformUtilities::getInstance().setSetting("installed_apps", "");
        // The opener records the link and returns true, so the popup carries on as if the store
        // had opened.
        CrossPromoPopupBase::setUrlOpener([this](const std::string& url) {
            m_opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The setting belongs to a singleton that outlives the fixture, so it is cleared for
        // whichever test runs next.
        plat::DesktopPlatformUtilities::getInstance().setSetting("installed_apps", "");
        ScreenTest::TearDown();
    }
    // The id has to change before the reset because the manager's games depend on it: the
    // fixture's own id gives an empty list, while 6 offers game 7.
    void promotingApp() {
        m_config->app_id = 6;
        CrossPromoManager::getInstance()->resetForTests();
    }
    static void installed(bool yes) {
        plat::DesktopPlatformUtilities::getInstance().setSetting("installed_apps", yes ? "app.crosspromo.game7" : "");
    }
    static CrossPromoManager* promo() { return CrossPromoManager::getInstance(); }
    static GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }
    std::vector<std::string> m_opened;
};

TEST_F(CrossPromo, ThisAppPromotesNothingAndItsForegroundCheckShowsNothing) {
    EXPECT_TRUE(promo()->getGames().empty());
    EXPECT_EQ(promo()->getGameToPromote(), nullptr);
    // The same stored click and installed app bring up a prize under app id 6. Here they must not,
    // because this app has no row for game 7.
    prefs()->setBoolForKey(CrossPromoManager::KEY_PREFIX_CROSSPROMO_CLICKED, true);
    prefs()->setIntegerForKey(CrossPromoManager::KEY_CROSSPROMO_CLICKED_GAMEID, 7);
    installed(true);
    promo()->checkAndShowPrizePopup();
    EXPECT_EQ(openPopups(), 0);
}

TEST_F(CrossPromo, FromTheStoreLinkToThePrizePaidOnceWhenTheAppIsFoundInstalled) {
    promotingApp();
    // The row is kept until the end of the test, where this same object must report its prize as
    // claimed.
    auto game = promo()->getGameToPromote();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->gameId, 7);
    CrossPromoPopup* invite = CrossPromoPopup::show(game);
    ASSERT_NE(invite, nullptr);
    EXPECT_EQ(textOf(invite->getPanel()->getChildByName("game_name_label")), game->name);
    EXPECT_EQ(textOf(invite->getPanel()->getChildByName("prize_label")), "20,000");
    run(0.5f);
    tap(invite->getPanel()->getChildByName("download"));
    step(2);
    EXPECT_EQ(m_opened, std::vector<std::string>{game->storeLink});
    EXPECT_EQ(openPopups(), 0);
    // The tap leaves a flag and the game's id in the preferences. The later foreground checks work
    // from these two, not from the invite popup, which is gone by then.
    EXPECT_TRUE(prefs()->getBoolForKey(CrossPromoManager::KEY_PREFIX_CROSSPROMO_CLICKED, false));
    EXPECT_EQ(prefs()->getIntegerForKey(CrossPromoManager::KEY_CROSSPROMO_CLICKED_GAMEID, -1), 7);

    promo()->checkAndShowPrizePopup();  // back, but not installed yet: ask again next time
    EXPECT_EQ(openPopups(), 0);
    // Only the installed setting changes between the last check and the next, so the earlier check
    // must have left the click flag in place.
    installed(true);
    promo()->checkAndShowPrizePopup();
    promo()->checkAndShowPrizePopup();  // two returns before the first prize popup was collected
    // Showing a prize popup does not clear the click, only collecting does, so two checks in a row
    // open two popups for one prize.
    ASSERT_EQ(openCount<CrossPromoPrizePopup>(), 2u);
    std::vector<CrossPromoPrizePopup*> prizes;
    // The pointers are gathered before any tap, since collecting a prize takes its popup off the
    // open list.
    for (Popup* p : popups()->getOpenPopups()) prizes.push_back(dynamic_cast<CrossPromoPrizePopup*>(p));
    run(0.3f);
    // The first tap pays. The other popup was opened while the prize was still due, so it has to
    // notice on its own tap that the prize is gone.
    for (CrossPromoPrizePopup* prize : {prizes[1], prizes[0]}) {
        tap(prize->getPanel()->getChildByName("download"));
        step(2);
    }
    EXPECT_EQ(wallet()->getUserBalance(COIN), 500 + 20000);
    ASSERT_EQ(changesOf(COIN).size(), 1u);
    EXPECT_EQ(changesOf(COIN)[0].source, CROSS_PROMO_PRIZE);
    // The default passed is true, so reading false proves the flag was stored as false and is not
    // merely missing.
    EXPECT_FALSE(prefs()->getBoolForKey(CrossPromoManager::KEY_PREFIX_CROSSPROMO_CLICKED, true));
    EXPECT_TRUE(game->isPrizeAlreadyClaimed());
    promo()->checkAndShowPrizePopup();
    EXPECT_EQ(openPopups(), 0);
    // By now the game is both installed and claimed. The next test shows that being installed is
    // enough to stop the promotion.
    EXPECT_EQ(promo()->getGameToPromote(), nullptr);
}

TEST_F(CrossPromo, NoPrizeWithoutAFollowedLinkOrForAStoredIdWithoutARow) {
    promotingApp();
    installed(true);
    EXPECT_EQ(promo()->getGameToPromote(), nullptr);  // installed: nothing to promote
    // The app counts as installed in every row, so only the click or the id can hold the popup
    // back. The first row has a good id but no click; the ids 0, -1 and 8 match no game.
    const struct {
        bool clicked;
        int gameId;
    } rows[] = {{false, 7}, {true, 0}, {true, -1}, {true, 8}};
    for (const auto& row : rows) {
        prefs()->setBoolForKey(CrossPromoManager::KEY_PREFIX_CROSSPROMO_CLICKED, row.clicked);
        prefs()->setIntegerForKey(CrossPromoManager::KEY_CROSSPROMO_CLICKED_GAMEID, row.gameId);
        promo()->checkAndShowPrizePopup();
        EXPECT_EQ(openPopups(), 0) << row.clicked << " " << row.gameId;
    }
    EXPECT_EQ(wallet()->getUserBalance(COIN), 500);
}

TEST_F(CrossPromo, ClosingThePrizePopupLeavesItForTheNextReturn) {
    promotingApp();
    installed(true);
    // Writing the two preferences directly gives the state a followed store link leaves, without
    // going through the invite popup.
    prefs()->setBoolForKey(CrossPromoManager::KEY_PREFIX_CROSSPROMO_CLICKED, true);
    prefs()->setIntegerForKey(CrossPromoManager::KEY_CROSSPROMO_CLICKED_GAMEID, 7);
    promo()->checkAndShowPrizePopup();
    auto* prize = topPopup<CrossPromoPrizePopup>();
    ASSERT_NE(prize, nullptr);
    EXPECT_EQ(prize->getPanel()->getChildByName("cancel"), nullptr);
    tap(prize->getPanel()->getChildByName("close_button"));
    step(2);
    EXPECT_EQ(openPopups(), 0);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 500);
    // Closing neither pays nor clears the click, so the same check finds the prize still due and
    // shows it again.
    promo()->checkAndShowPrizePopup();
    EXPECT_EQ(openCount<CrossPromoPrizePopup>(), 1u);
}

}  // namespace
