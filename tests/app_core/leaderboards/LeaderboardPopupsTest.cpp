// The leaderboards' smaller screens: the prize popup's texts and its one claim with the period's
// source, the help popup's configured points over its looping timeline, the previous-period
// results with their prize bands, and the rows' names and pictures.
#include "LeaderboardScreenSupport.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/UserCollectableManager.h"
#include "app_core/economy/XPLevelUpPopup.h"
#include "app_core/leaderboards/PreviousWeekRankingPopup.h"
#include "app_core/leaderboards/RankingHelpPopups.h"

using namespace lbtest;

namespace {

// Opens the real popups over a fake backend and checks what a player would read, tap and be paid.
// The prize tests pass prizes straight to the popup, then follow a claim through the wallet, the
// recorded balance changes and the server preference that marks a board as collected. That mark is
// the shared state which stops a second payment, whether the first came from a tap, the back key
// or the recovery journal. The previous-period tests instead feed a prize table and a finished
// board through the rankings cache, and both replies must have arrived before a reward can be
// worked out. Ranks are zero-based in the data and shown from one.
GenericPrize gems(long amount) { return GenericPrize(GenericPrize::CURRENCY, GEMS, amount); }
GenericPrize coins(long amount) { return GenericPrize(GenericPrize::CURRENCY, COIN, amount); }
// A collectable is identified by its string, so the numeric id stays 0 and the name goes into
// prizeIDString.
GenericPrize border(const char* name, long amount = 1) {
    GenericPrize prize(GenericPrize::COLLECTABLE, 0, amount);
    prize.prizeIDString = name;
    return prize;
}

// Adds received but empty server preferences to the stage. Until they are received,
// isLeaderboardRewardCollected answers true, so a test expecting an uncollected board would fail.
class PrizePopup : public LeaderboardScreenTest {
protected:
    void SetUp() override {
        LeaderboardScreenTest::SetUp();
        serverPrefsReceived();
    }
    // Loads the prize table (for the encouragement text's place count).
    void loadPrizeTable(const std::string& table) {
        // The reply has to be registered before the fetch that asks for it. The ASSERT below
        // leaves only this helper on failure, and the calling test carries on.
        reply(kPrizePath, table);
        rankings()->fetchLeaderboardPrizeSpecs();
        ASSERT_TRUE(waitFor([] { return rankings()->prizeSpecs != nullptr; }));
    }
    static std::vector<XPLevelUpPopupTile*> tiles(LeaderboardPrizePopup* popup) {
        std::vector<XPLevelUpPopupTile*> out;
        // A child that is not a tile becomes a null entry and still counts towards the size, so
        // the size checks cover the row's whole content.
        for (eng::Node* n : popup->getTileRow()->getChildren()) out.push_back(dynamic_cast<XPLevelUpPopupTile*>(n));
        return out;
    }
};

TEST_F(PrizePopup, TheTextsFollowThePeriodAndWhatWasWon) {
    loadPrizeTable(kPrizeTable);  // daily prizes down to rank 49, weekly to 9, monthly to 9
    // The place count comes from the last range that pays something. The daily table has a range
    // up to rank 99, but its amount is 0, so ranks 0 to 49 give "50"; the weekly and monthly
    // ranges end at rank 9 and give "10". Prizes of amount 0 get no tile and count as nothing won.
    // An unknown border still counts as a win with one tile, but has no expiry text.
    const struct {
        const char* label;
        EScoreDurationType period;
        int rank;
        std::vector<GenericPrize> prizes;
        const char* title;
        size_t tiles;
        bool won;
        const char* frameText;  // null: hidden
        const char* places;
    } cases[] = {
            {"daily gems and a border",
             DAILY,
             0,
             {gems(50), border("PROFILE_BORDER_DAILYLEADERBOARD_RANK_1")},
             "Daily Tournament Results",
             2,
             true,
             "Profile Frame expires in 24 hrs",
             "50"},
            {"weekly coins and a border",
             WEEKLY,
             1,
             {coins(500), border("PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2")},
             "Global Weekly Results",
             2,
             true,
             "Profile Frame expires in 7 days",
             "10"},
            {"monthly gems", MONTHLY, 4, {gems(500)}, "Global Monthly Results", 1, true, nullptr, "10"},
            {"nothing won", DAILY, 70, {}, "Daily Tournament Results", 0, false, nullptr, "50"},
            {"prizes of amount 0", WEEKLY, 60, {coins(0), gems(0)}, "Global Weekly Results", 0, false, nullptr, "10"},
            {"an unknown border",
             DAILY,
             2,
             {border("PROFILE_BORDER_NOT_A_REAL_ONE")},
             "Daily Tournament Results",
             1,
             true,
             nullptr,
             "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LeaderboardPrizePopup* popup = LeaderboardPrizePopup::show(c.period, c.rank, c.prizes, kServerNowS);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getBGLayer()->getOpacity(), 255);
        EXPECT_EQ(textOf(popup->getTitleLabel()), c.title);
        // The rank passed in is zero-based, so rank 70 reads "71".
        EXPECT_EQ(textOf(popup->getTopRankLabel()), std::to_string(c.rank + 1));
        EXPECT_EQ(tiles(popup).size(), c.tiles);
        EXPECT_EQ(popup->getCongrats()->isVisible(), c.won);
        EXPECT_EQ(popup->getYouWonBg()->isVisible(), c.won);
        EXPECT_EQ(popup->getBetterLuckNextTime()->isVisible(), !c.won);
        // The encouragement text is compared in the winning cases too, although its node is hidden
        // there; the text is filled in whatever the outcome.
        EXPECT_EQ(textOf(popup->getBetterLuckNextTime()->getChildByName("earn_a_place")),
                  std::string("Earn a place in top\n") + c.places + " rank to win\namazing rewards!");
        EXPECT_EQ(textOf(popup->getClaimButton()->getChildByName("text")), c.won ? "Collect" : "OK");
        EXPECT_EQ(popup->getProfileFrameText()->isVisible(), c.frameText != nullptr);
        // The guard keeps a null frameText out of the string comparison.
        if (c.frameText != nullptr) {
            EXPECT_EQ(textOf(popup->getProfileFrameText()), c.frameText);
        }
        // Each case puts its popup away and steps two frames, so the next one does not open on top
        // of it.
        popup->stash();
        step(2);
    }
}

TEST_F(PrizePopup, WithoutAPrizeTableTheEncouragementNamesTheTopTen) {
    // No table is loaded here, so the popup falls back to 10 places. With the table loaded, the
    // same daily period would say 50.
    LeaderboardPrizePopup* popup = LeaderboardPrizePopup::show(DAILY, 20, {}, kServerNowS);
    EXPECT_EQ(textOf(popup->getBetterLuckNextTime()->getChildByName("earn_a_place")),
              "Earn a place in top\n10 rank to win\namazing rewards!");
}

TEST_F(PrizePopup, TheTilesStampInAfterTheSlideAndTheClaimCreditsOnceWithThePeriodsSource) {
    const struct {
        EScoreDurationType period;
        ECurrencySource source;
        const char* sourceText;
    } cases[] = {{DAILY, LEADERBOARD_REWARD_DAILY, "LEADERBOARD_REWARD_DAILY"},
                 {WEEKLY, LEADERBOARD_REWARD_WEEKLY, "LEADERBOARD_REWARD_WEEKLY"},
                 {MONTHLY, LEADERBOARD_REWARD_MONTHLY, "LEADERBOARD_REWARD_MONTHLY"}};
    // The stage starts with 1000 coins and the balance carries over between the cases, so the
    // expected totals are 1700, 2400 and 3100.
    int64_t expectedCoins = 1000;
    size_t claims = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sourceText);
        // Forgets the balance changes of the case before, because the source loop further down
        // expects each recorded change to carry this period's source.
        m_seen.clear();
        // The zero gems prize goes along with the real ones. The end time is offset by the
        // period's enum value, and the marker checks after the loop expect exactly that sum.
        LeaderboardPrizePopup* popup = LeaderboardPrizePopup::show(
                c.period, 3, {coins(700), border("PROFILE_BORDER_DAILYLEADERBOARD_RANK_4"), gems(0)},
                kServerNowS + c.period);
        // Right after opening the tiles exist but are hidden. At 0.55 seconds they are visible and
        // still larger than full size, which catches them in the middle of the stamp. A change to
        // the popup's animation times needs this wait adjusted as well.
        for (auto* tile : tiles(popup)) EXPECT_FALSE(tile->isVisible());
        run(0.55f);
        for (auto* tile : tiles(popup)) {
            EXPECT_TRUE(tile->isVisible());
            EXPECT_GT(tile->getScale(), 1.f);
        }
        // Two taps and the back key each ask for the claim, since the back key collects as well.
        // Only the first may pay, so the balance rises by 700 and not by 1400 or 2100.
        tap(popup->getClaimButton());
        tap(popup->getClaimButton());
        backKey();
        expectedCoins += 700;
        EXPECT_EQ(wallet()->getUserBalance(COIN), expectedCoins);
        // Without this check the loop below would pass with nothing recorded.
        ASSERT_FALSE(changesOf(COIN).empty());
        for (const auto& change : m_seen) EXPECT_EQ(change.source, c.source);
        EXPECT_EQ(ECurrencySource_toString(c.source), c.sourceText);
        // The sound count runs on across the cases, so the expected number goes 1, 2, 3.
        EXPECT_EQ(soundCount(LeaderboardPrizePopup::kClaimSound), ++claims);
        EXPECT_TRUE(popup->hasCollected());
        run(0.6f);
        EXPECT_EQ(openPopups(), 0);
    }
    // Daily and weekly boards are marked with their end; a monthly one has no marker.
    EXPECT_EQ(serverPrefs()->getInt64ForKey(getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(DAILY), -1),
              kServerNowS + DAILY);
    EXPECT_EQ(serverPrefs()->getInt64ForKey(getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(WEEKLY), -1),
              kServerNowS + WEEKLY);
    EXPECT_EQ(getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(MONTHLY), "");
    EXPECT_EQ(getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(HOURLY), "");
}

TEST_F(PrizePopup, AClaimCutByTheAppEndingIsFinishedByTheNextRunWithItsMark) {
    // The popup is opened before the claim is written by hand, so it still holds the unpaid prize
    // when the recovery pays the same board.
    LeaderboardPrizePopup* popup = LeaderboardPrizePopup::show(WEEKLY, 0, {gems(100)}, kServerNowS);
    // The claim is written down, and the run ends before the credit.
    RewardClaimJournal::Claim claim;
    // This kind ties the claim to a server preference. The key is the board's end time and
    // markName is the weekly marker, so finishing the claim must also leave the board marked as
    // collected.
    claim.kind = RewardClaimJournal::EKind::SERVER_PREFERENCE_MARK;
    claim.key = popup->getBoardEndTimeStamp();
    claim.markName = getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(WEEKLY);
    RewardClaimJournal::addCurrency(claim, GEMS, 100, LEADERBOARD_REWARD_WEEKLY);
    RewardClaimJournal::writeDown(claim);
    // Plays the part of the next run's start: it finds the written claim, credits the 100 gems on
    // top of the stage's 5 and sets the mark.
    ASSERT_TRUE(RewardClaimJournal::recoverInterruptedClaim());
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5 + 100);
    EXPECT_TRUE(isLeaderboardRewardCollected(WEEKLY, kServerNowS));
    // The popup still open from before pays nothing now.
    popup->collectPrizes();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5 + 100);
}

TEST_F(PrizePopup, TheCloseButtonLeavesWithoutCollecting) {
    // Unlike the back key, the close button must not claim: no balance change is recorded and the
    // board stays uncollected, so it can be offered again.
    LeaderboardPrizePopup* popup = LeaderboardPrizePopup::show(DAILY, 0, {gems(50)}, kServerNowS);
    run(0.6f);
    tap(popup->getPanel()->getChildByName("close_button"));
    run(0.6f);
    EXPECT_EQ(openPopups(), 0);
    EXPECT_TRUE(m_seen.empty());
    EXPECT_FALSE(isLeaderboardRewardCollected(DAILY, kServerNowS));
}

// ---------------------------------------------------------------- help

TEST_F(LeaderboardScreenTest, TheHelpPopupShowsTheConfiguredPointsOverALoopingTimeline) {
    // The reach-home points come from app_specific_num2 in the configuration, which the second
    // half of this test changes.
    RankingHelpPopup* help = RankingHelpPopup::show();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(textOf(help->getCutPoints()), "+1");
    EXPECT_EQ(textOf(help->getReachHomePoints()), "+5");
    EXPECT_EQ(textOf(help->getWinBonusPoints()), "+5");
    ASSERT_NE(help->getTimeline(), nullptr);
    eng::Node* icon = help->getPanel()->getChildByName("icon_cut");
    std::set<int> scales;
    // Samples the icon's scale over 300 frames in whole hundredths. More than five different
    // values show that the timeline really moves the icon, while isDone staying false shows that
    // it repeats.
    for (int i = 0; i < 5 * 60; ++i) {
        step();
        scales.insert(static_cast<int>(icon->getScale() * 100));
    }
    EXPECT_FALSE(help->getTimeline()->isDone()) << "the timeline loops";
    EXPECT_GT(scales.size(), 5u);
    help->stash();
    step(2);

    // Changed while no help popup is open. The new value is expected in the next popup shown, not
    // in one already on screen.
    m_config->app_specific_num2 = 8;  // a remote configuration value
    help = RankingHelpPopup::show();
    EXPECT_EQ(textOf(help->getReachHomePoints()), "+8");
}

// ---------------------------------------------------------------- previous period

class PreviousPeriod : public LeaderboardScreenTest {};

TEST_F(PreviousPeriod, TheListShowsTheFinishedBoardWithGapsAndTheBandsTheirPlacesGems) {
    reply(kPrizePath, kPrizeTable);
    rankings()->fetchLeaderboardPrizeSpecs();
    ASSERT_TRUE(waitFor([] { return rankings()->prizeSpecs != nullptr; }));
    // Holds back the board's reply, so the spinner and the prize bands can be checked while the
    // list is still waiting.
    Gate gate;
    m_backend.on(kPreviousPath, [&](const RecordedRequest&, httplib::Response& res) {
        gate.wait();
        res.set_content(
                rankingsReply(
                        {{"DAILY",
                          kServerNowS,
                          {{11, "A", 0, 9}, {12, "B", 1, 8}, {13, "C", 2, 7}, {14, "D", 9, 6}, {15, "E", 10, 5}}}}),
                "application/json");
    });
    PreviousWeekRankingPopup* popup = PreviousWeekRankingPopup::show(DAILY);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->getList()->getSpinner()->isVisible());
    // The bands name places from one: 1st, 2nd, 3rd to 10th, 11th to 50th.
    const char* bands[4] = {"50", "30", "20", "0"};
    // The labels show gems only. Daily places 11 to 50 win 100 coins and no gems, so the last band
    // reads "0". The spinners are hidden because the prize table arrived before the popup opened.
    for (int n = 0; n < 4; ++n) {
        EXPECT_TRUE(popup->getPrizeLabel(n)->isVisible());
        EXPECT_EQ(textOf(popup->getPrizeLabel(n)), bands[n]);
        EXPECT_FALSE(popup->getSpinners()[n]->isVisible());
    }
    gate.open();
    ASSERT_TRUE(waitFor([] { return rankings()->previousLeaderboard != nullptr; }));
    step(3);
    // From rank 2 to rank 9 is a gap of 7, so a separator goes in with rank 8, one below the next
    // player, and user id -1. Two fillers with rank 100 and id -1 end the list.
    EXPECT_EQ(rowRanks(popup->getList()), (std::vector<long>{0, 1, 2, 8, 9, 10, 100, 100}));
    EXPECT_EQ(rowUserIds(popup->getList()), (std::vector<long>{11, 12, 13, -1, 14, 15, -1, -1}));
    SignalManager::onPreviousLeaderboardFromServer(false);  // leaves the list as it is
    EXPECT_EQ(rowRanks(popup->getList()).size(), 8u);
}

TEST_F(PreviousPeriod, TheOneTimeGrantPaysThePlaceOfTheBoardsOwnPeriodOnce) {
    // The place comes from the previous board and the amount from the prize table, so both replies
    // are awaited. The board is weekly and the local user has rank 2, which pays 40 gems; the
    // daily table would give 20 for the same rank.
    reply(kPrizePath, kPrizeTable);
    reply(kPreviousPath, rankingsReply({{"WEEKLY", kServerNowS, {{21, "A", 0, 9}, {kMe, "Me", 2, 8}}}}));
    rankings()->fetchLeaderboardPrizeSpecs();
    rankings()->fetchPreviousLeaderboard();
    ASSERT_TRUE(
            waitFor([] { return rankings()->prizeSpecs != nullptr && rankings()->previousLeaderboard != nullptr; }));
    // This function credits the wallet directly and then shows a message. The function of the same
    // name on RankingsPopup opens prize popups to be claimed instead.
    PreviousWeekRankingPopup::checkAndGivePreviousReward();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5 + 40);  // the weekly third place
    auto* message = topPopup<wzui::GenericTwoButtonPopupV2>();
    ASSERT_NE(message, nullptr);
    const std::string text = textOf(message->getMessageText());
    EXPECT_NE(text.find("Last Week Rank:3"), std::string::npos) << text;
    EXPECT_NE(text.find("Prize: 40 Gems!"), std::string::npos) << text;
    PreviousWeekRankingPopup::checkAndGivePreviousReward();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5 + 40);
}

// ---------------------------------------------------------------- rows

TEST(RankingRowsTest, BoardsBecomeRowsWithSeparatorsIdsAndFillers) {
    // The expected rows follow three rules. A jump of 4 or more between neighbouring ranks inserts
    // a separator ranked one below the next player, as 8 before 9. A rank without a matching id
    // gets -1. Two fillers ranked 100 close each board that has players, while an empty board gets
    // them only when fillersWhenEmpty is set.
    const struct {
        const char* label;
        std::vector<int64_t> ranks, ids;
        bool fillersWhenEmpty;
        std::vector<long> rowRanks, rowIds;
    } cases[] = {
            {"a gap of 4 or more gets a separator",
             {0, 1, 2, 9, 10},
             {1, 2, 3, 4, 5},
             false,
             {0, 1, 2, 8, 9, 10, 100, 100},
             {1, 2, 3, -1, 4, 5, -1, -1}},
            {"fewer ids than ranks", {0, 1, 2}, {7}, false, {0, 1, 2, 100, 100}, {7, -1, -1, -1, -1}},
            {"an empty world board has no rows", {}, {}, false, {}, {}},
            {"an empty previous board has its fillers", {}, {}, true, {100, 100}, {-1, -1}},
    };
    for (const auto& c : cases) {
        const RankingRows rows = buildRankingRows(c.ranks, c.ids, c.fillersWhenEmpty);
        EXPECT_EQ(rows.ranks, c.rowRanks) << c.label;
        EXPECT_EQ(rows.userIds, c.rowIds) << c.label;
    }
}

TEST_F(LeaderboardScreenTest, RowsNameAndPicturePlayersByTheirRecords) {
    auto named = std::make_shared<User>();
    named->setTestData(31, "Zoe", 4);
    auto nameless = std::make_shared<User>();
    nameless->setTestData(1234, "", 2);
    auto me = std::make_shared<User>();
    me->setTestData(kMe, "stale name on the server", 1);
    // A record's own name is used unless it belongs to the local user, whose locally stored name
    // wins over the server's. Without a name the guest name is built from the id, 1234 giving
    // "Guest234", so it stays the same from call to call. With no record at all, the id passed
    // separately serves the same purpose.
    EXPECT_EQ(RankingTile::getUserName(named), "Zoe");
    EXPECT_EQ(RankingTile::getUserName(me), "Me");
    EXPECT_EQ(RankingTile::getUserName(nameless), "Guest234");
    EXPECT_EQ(RankingTile::getUserName(nameless), RankingTile::getUserName(nameless));
    EXPECT_EQ(RankingTile::getUserName(nullptr, 5678), "Guest678");

    ProfilePicSprite* avatar = ProfilePicSprite::create("profile_pics/profile_pic3.jpg", 3, false, 0.98f);
    // The sprite is never added to a parent, so this reference holds it through the updates.
    eng::RefPtr<ProfilePicSprite> keep(avatar);
    RankingTile::updateProfilePic(avatar, named, 31, 0);
    EXPECT_EQ(avatar->currentPicturePath(), "profile_pics/profile_pic4.jpg");
    EXPECT_EQ(avatar->getChildByName(RankingTile::kWaveNodeName), nullptr);  // only the local user waves
    RankingTile::updateProfilePic(avatar, me, kMe, 2);
    EXPECT_NE(avatar->getChildByName(RankingTile::kWaveNodeName), nullptr);
    // The same sprite is reused for another player, so the wave added for the local user has to be
    // removed again.
    RankingTile::updateProfilePic(avatar, named, 31, 5);
    EXPECT_EQ(avatar->getChildByName(RankingTile::kWaveNodeName), nullptr);
}

}  // namespace
