// The rankings popup against the REST fake: the daily and weekly boards with the top three above
// the list, separators, fillers, badges and the local user's floating row; the prize tiles from the
// prize table; the reset timer; the prizes of finished periods offered until collected; and the
// records of other caches that share a data id.
#include "LeaderboardScreenSupport.h"
#include "app_core/leaderboards/RankingHelpPopups.h"
#include "app_core/social/ClientSocialDataManager.h"

using namespace lbtest;

namespace {

// Opens the rankings popup on canned replies and checks what it builds from three caches: all
// rankings, the prize table and the previous periods' boards. Opening the popup starts the
// fetches, and their results rebuild the rows and prize tiles and may stack prize popups on top.
// Refetching depends on the test clock, so tests that need fresh data first move it past the
// refresh interval. Whether a finished board is offered depends on the server preferences, where a
// claim stores the board's end time. Rows are often compared by address, since a rebuild creates
// new ones.
const int64_t kDailyEnd = kServerNowS + 3 * 3600 + 25 * 60 + 7;  // 03:25:07 left
const int64_t kWeeklyEnd = kServerNowS + 2 * 86400 + 5 * 3600;   // 2 days and 5 hours left

// Registers the replies before any test opens the popup. The previous-period reply holds no
// boards, so no prize popup covers the rankings in tests that are not about prizes.
class RankingsScreen : public LeaderboardScreenTest {
protected:
    void SetUp() override {
        LeaderboardScreenTest::SetUp();
        reply(kAllPath, rankingsReply({dailyBoard(kDailyEnd), weeklyBoard(kWeeklyEnd)}));
        reply(kPrizePath, kPrizeTable);
        reply(kPreviousPath, rankingsReply({}));
    }
};

TEST_F(RankingsScreen, TheDailyTabShowsTheTopThreeAboveAListFromTheFourthPlaceWithSeparatorsAndFillers) {
    RankingsPopup* popup = openRankings();
    ASSERT_NE(popup, nullptr);
    // Tabs and lists are numbered from one, 1 for daily and 2 for weekly, while the tab buttons
    // are indexed from zero.
    EXPECT_EQ(popup->getCurrentTab(), 1);
    EXPECT_EQ(popup->getCurrentDurationType(), DAILY);
    EXPECT_TRUE(popup->getTabButtons()[0]->isSelected());
    EXPECT_FALSE(popup->getTabButtons()[1]->isSelected());
    EXPECT_FALSE(popup->getLastWeekResultsButton()->isVisible());

    const std::vector<long> topIds = {11, 12, 13};
    for (int n = 0; n < 3; ++n) {
        RankingTile* top = popup->getTopRankTile(n);
        ASSERT_NE(top, nullptr) << n;
        EXPECT_EQ(top->getUserid(), topIds[n]);
        EXPECT_EQ(top->getRank(), n);
        EXPECT_TRUE(top->getBadge(n)->isVisible());
        // Badges are indexed by rank, so a top row shows the badge of its own place and not the
        // fourth one.
        EXPECT_FALSE(top->getBadge(3)->isVisible());
        EXPECT_TRUE(top->getRankLabel()->isVisible());  // the top rows show their number too
        EXPECT_FLOAT_EQ(top->getProfilePicScale(), 0.75f);
        EXPECT_FLOAT_EQ(top->getScale(), n == 0 ? 1.f : 0.9f);
    }
    EXPECT_EQ(textOf(popup->getTopRankTile(0)->getNameLabel()), "Asha");
    EXPECT_EQ(textOf(popup->getTopRankTile(0)->getPointsLabel()), "420");
    // The second place stands 250 to the left of the first and the third place 250 to the right.
    EXPECT_NEAR(popup->getTopRankTile(1)->getPositionX() - popup->getTopRankTile(0)->getPositionX(), -250.f, 0.01f);
    EXPECT_NEAR(popup->getTopRankTile(2)->getPositionX() - popup->getTopRankTile(0)->getPositionX(), 250.f, 0.01f);

    RankingScrollView* list = popup->getList(1);
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(popup->getList(2)->isVisible());
    // The list begins with rank 3, because ranks 0 to 2 are in the top rows. From rank 4 to rank 8
    // is a gap of 4, just enough for a separator, which takes rank 7 and id -1. The last two rows
    // are fillers with rank 100.
    EXPECT_EQ(rowUserIds(list), (std::vector<long>{kMe, 15, -1, 16, 17, 18, 19, 20, -1, -1}));
    EXPECT_EQ(rowRanks(list), (std::vector<long>{3, 4, 7, 8, 9, 10, 11, 12, 100, 100}));

    RankingTile* mine = list->getRow(0);
    EXPECT_TRUE(mine->getSelfOverlay()->isVisible());
    // The floating entry is the index of the local user's row within this list, here 0, not the
    // rank.
    EXPECT_EQ(list->floatingTiles(), std::vector<int32_t>{0});
    EXPECT_EQ(textOf(mine->getRankLabel()), "4");
    EXPECT_TRUE(mine->getBadge(3)->isVisible());
    EXPECT_FLOAT_EQ(mine->getRankLabel()->getScale(), 1.f);
    EXPECT_EQ(textOf(mine->getPointsLabel()), "300");
    // The canned statistics are derived from the points: 300 / 10 gives 30 wins, and 300 / 5 + 3
    // gives 63 matches.
    EXPECT_EQ(textOf(mine->getWinsLabel()), "30");
    EXPECT_EQ(textOf(mine->getMatchesLabel()), "63");
    EXPECT_FALSE(list->getRow(1)->getSelfOverlay()->isVisible());

    // A separator is an ordinary row dimmed to opacity 50 with its player details hidden. The next
    // row must be back at 255.
    RankingTile* separator = list->getRow(2);
    EXPECT_EQ(separator->getRowTemplate()->getOpacity(), 50);
    for (eng::Node* hidden :
         {static_cast<eng::Node*>(separator->getNameLabel()), static_cast<eng::Node*>(separator->getProfilePic()),
          separator->getBadge(3), static_cast<eng::Node*>(separator->getPointsLabel())})
        EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(list->getRow(3)->getRowTemplate()->getOpacity(), 255);
    EXPECT_EQ(textOf(list->getRow(5)->getRankLabel()), "11");
    // A two-digit rank is drawn at 0.85 to fit, while the single digit in the first row keeps its
    // full size.
    EXPECT_FLOAT_EQ(list->getRow(5)->getRankLabel()->getScale(), 0.85f);
    // Long names are cut to their first 15 characters, followed by three dots.
    EXPECT_EQ(textOf(list->getRow(6)->getNameLabel()), "a very long pla...");
    // A player without a name keeps one guest name from one rebuild to the next.
    const std::string guest = textOf(list->getRow(7)->getNameLabel());
    EXPECT_EQ(guest.rfind("Guest", 0), 0u) << guest;
    // The refresh rebuilds the list, so the row is looked up again below and not kept from before.
    popup->refreshUIOnTabChange();
    EXPECT_EQ(textOf(popup->getList(1)->getRow(7)->getNameLabel()), guest);
}

TEST_F(RankingsScreen, TheWeeklyTabShowsItsOwnBoardAndOnlyAChangeOfTabSounds) {
    RankingsPopup* popup = openRankings();
    eng::ui::CheckBox* weekly = popup->getTabButtons()[1];
    tap(weekly);
    EXPECT_EQ(popup->getCurrentTab(), 2);
    EXPECT_EQ(popup->getCurrentDurationType(), WEEKLY);
    EXPECT_EQ(soundCount(RankingsPopup::kTabSound), 1u);
    EXPECT_TRUE(weekly->isSelected());
    EXPECT_FALSE(popup->getTabButtons()[0]->isSelected());
    // The selected tab is drawn taller than the other one, 78 against 61.75.
    EXPECT_FLOAT_EQ(weekly->getContentSize().height, 78.f);
    EXPECT_FLOAT_EQ(popup->getTabButtons()[0]->getContentSize().height, 61.75f);
    EXPECT_FALSE(popup->getList(1)->isVisible());
    RankingScrollView* list = popup->getList(2);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(popup->getTopRankTile(1)->getUserid(), kMe);
    // Ranks 3 and 4 follow on directly from the top three, so there is no separator, only the two
    // fillers.
    EXPECT_EQ(rowUserIds(list), (std::vector<long>{24, 25, -1, -1}));
    EXPECT_TRUE(list->floatingTiles().empty());  // the local user is in the top rows, not the list
    EXPECT_EQ(textOf(popup->getGemAmountLabel(0)), "100");
    EXPECT_EQ(popup->getPrizeBorderNode(1)->getCollectableId(), "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2");

    tap(weekly);  // the selected tab again: refreshed, no sound, still selected
    EXPECT_EQ(soundCount(RankingsPopup::kTabSound), 1u);
    EXPECT_TRUE(weekly->isSelected());
    EXPECT_EQ(popup->getCurrentTab(), 2);
}

// The top rows take the first three rows of the board, fillers included, and the list takes what
// is left. Two players and two fillers make four rows: 11, 12 and a dimmed place on top, and one
// filler in the list. One player makes exactly three rows, and the list then shows those same
// three. An empty board has neither rows nor top tiles and shows the no-ranks text. The two gap
// cases sit on either side of the separator limit of 4.
TEST_F(RankingsScreen, SmallBoardsKeepTheirRowsAndDimTheEmptyTopPlaces) {
    const struct {
        const char* label;
        std::vector<Player> players;
        std::vector<long> topIds;  // -1: a dimmed empty top row
        std::vector<long> listIds;
        bool noRanksText;
    } cases[] = {
            {"three players", {{11, "A", 0, 9}, {12, "B", 1, 8}, {13, "C", 2, 7}}, {11, 12, 13}, {-1, -1}, false},
            {"two players", {{11, "A", 0, 9}, {12, "B", 1, 8}}, {11, 12, -1}, {-1}, false},
            {"one player", {{11, "A", 0, 9}}, {11, -1, -1}, {11, -1, -1}, false},
            {"nobody", {}, {}, {}, true},
            {"a gap of exactly 4",
             {{11, "A", 0, 9}, {12, "B", 1, 8}, {13, "C", 2, 7}, {14, "D", 3, 6}, {15, "E", 7, 5}},
             {11, 12, 13},
             {14, -1, 15, -1, -1},
             false},
            {"a gap of 3",
             {{11, "A", 0, 9}, {12, "B", 1, 8}, {13, "C", 2, 7}, {14, "D", 3, 6}, {15, "E", 6, 5}},
             {11, 12, 13},
             {14, 15, -1, -1},
             false},
    };
    // One popup serves all the cases, so each also checks that the rows of the case before are
    // replaced.
    RankingsPopup* popup = openRankings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        reply(kAllPath, rankingsReply({{"DAILY", kDailyEnd, c.players}}));
        // Just over ten seconds later the cached rankings count as old, so the refresh below
        // fetches the new reply and does not redraw the old one.
        m_clock.advance(10001);
        popup->refreshUIOnTabChange();
        ASSERT_TRUE(waitFor([] { return !rankings()->isFetchingAllRankings; }));
        step(2);
        for (int n = 0; n < 3; ++n) {
            RankingTile* top = popup->getTopRankTile(n);
            // The board without players has no top tiles at all, which differs from the dimmed
            // empty places of a small board.
            if (static_cast<size_t>(n) >= c.topIds.size()) {
                EXPECT_EQ(top, nullptr) << n;
                continue;
            }
            ASSERT_NE(top, nullptr) << n;
            EXPECT_EQ(top->getUserid(), c.topIds[n]) << n;
            EXPECT_EQ(top->getRowTemplate()->getOpacity(), c.topIds[n] == -1 ? 50 : 255) << n;
        }
        EXPECT_EQ(rowUserIds(popup->getList(1)), c.listIds);
        // The text and its visibility are checked together, because a hidden label may still hold
        // a text.
        const bool errorShown = textOf(popup->getList(1)->getSpinnerText()) == RankingsPopup::kNoRanksText &&
                                popup->getList(1)->getSpinnerText()->isVisible();
        EXPECT_EQ(errorShown, c.noRanksText);
    }
}

TEST_F(RankingsScreen, ThePrizeTilesShowTheTablesGemsAndBordersAndSpinWithoutIt) {
    // Holds back only the prize table, so the rankings can arrive and be drawn first.
    Gate gate;
    m_backend.on(kPrizePath, [&](const RecordedRequest&, httplib::Response& res) {
        gate.wait();
        res.set_content(kPrizeTable, "application/json");
    });
    // The popup is shown directly here, because openRankings would wait for the prize reply that
    // the gate is holding.
    RankingsPopup* popup = RankingsPopup::show();
    ASSERT_TRUE(waitFor([] { return rankings()->rankingResponse != nullptr; }));
    for (int n = 0; n < 4; ++n) {
        EXPECT_FALSE(popup->getGemAmountLabel(n)->isVisible());
        EXPECT_TRUE(popup->getPrizeSpinners()[n]->isVisible());
    }
    // Comparing two angles half a second apart shows that the spinner is turning and not merely
    // visible.
    const float turned = popup->getPrizeSpinners()[0]->getRotation();
    run(0.5f);
    EXPECT_NE(popup->getPrizeSpinners()[0]->getRotation(), turned);
    // Until the table arrives the tiles carry a placeholder border, the same one on the first and
    // the fourth tile.
    EXPECT_EQ(popup->getPrizeBorderNode(0)->getCollectableId(), "PROFILE_BORDER_LEADERBOARD_RANK_1");
    EXPECT_EQ(popup->getPrizeBorderNode(3)->getCollectableId(), "PROFILE_BORDER_LEADERBOARD_RANK_1");
    // Kept only to be compared by address after the table arrives, when the rebuild may already
    // have removed the row.
    RankingTile* rowBefore = popup->getList(1)->getRow(0);

    gate.open();
    ASSERT_TRUE(waitFor([] { return rankings()->prizeSpecs != nullptr; }));
    step(2);
    // The fourth tile stands for places 4 to 10, which share one prize of 10 gems and one border.
    const char* gems[4] = {"50", "30", "20", "10"};
    const char* borders[4] = {"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1", "PROFILE_BORDER_DAILYLEADERBOARD_RANK_2",
                              "PROFILE_BORDER_DAILYLEADERBOARD_RANK_3", "PROFILE_BORDER_DAILYLEADERBOARD_RANK_4"};
    for (int n = 0; n < 4; ++n) {
        EXPECT_TRUE(popup->getGemAmountLabel(n)->isVisible());
        EXPECT_FALSE(popup->getPrizeSpinners()[n]->isVisible());
        EXPECT_EQ(textOf(popup->getGemAmountLabel(n)), gems[n]);
        EXPECT_EQ(popup->getPrizeBorderNode(n)->getCollectableId(), borders[n]);
        EXPECT_NE(popup->getPrizeBorderNode(n)->getBorderSprite(), nullptr) << "the packaged border picture";
    }
    // The prize table's record also rebuilds the current list.
    EXPECT_NE(popup->getList(1)->getRow(0), rowBefore);
}

TEST_F(RankingsScreen, AnotherCachesRecordOfTheSameIdRebuildsNothing) {
    RankingsPopup* popup = openRankings();
    RankingTile* row = popup->getList(1)->getRow(0);
    RestAPIDataState_ friends = ClientSocialDataManager::getInstance()->friendListDS;
    // The premise of the test: both caches use the same data id, so the id alone cannot tell the
    // popup whose record has changed.
    ASSERT_EQ(friends.dataId, rankings()->prizeSpecsDS.dataId);
    // A fresh update time makes the friends' record look like news, so an unchanged timestamp
    // cannot be the reason that nothing is rebuilt.
    friends.lastUpdatedMs = Utils::getTimeInMillis();
    SignalManager::onRestServerDataChange(friends);
    EXPECT_EQ(popup->getList(1)->getRow(0), row);
    // The prize table's own record passes through the same signal and does rebuild the rows, which
    // shows that the signal reaches the popup.
    SignalManager::onRestServerDataChange(rankings()->prizeSpecsDS);
    EXPECT_NE(popup->getList(1)->getRow(0), row);
}

TEST_F(RankingsScreen, TheResetTimerCountsDownToTheBoardsEndAndWaitsForTheServerTime) {
    RankingsPopup* popup = openRankings();
    // The server time estimate moves with the device's steady clock: each check sets it afresh.
    auto at = [this](int64_t serverSeconds) {
        // Converts seconds to the milliseconds that the server clock expects.
        setServerTimeMs(serverSeconds * 1000);
        step(40);  // the label follows about every half second
    };
    at(kServerNowS);
    EXPECT_EQ(textOf(popup->getTimerLabel()), "Resets In:03:25:07");
    at(kServerNowS + 1);
    EXPECT_EQ(textOf(popup->getTimerLabel()), "Resets In:03:25:06");
    tap(popup->getTabButtons()[1]);
    at(kServerNowS + 1);
    // One second off 2 days and 5 hours leaves 2 days, 4 hours, 59 minutes and 59 seconds. The
    // daily countdown above has no day part.
    EXPECT_EQ(textOf(popup->getTimerLabel()), "Resets In:02d, 04:59:59");
    tap(popup->getTabButtons()[0]);
    // A hundred seconds past the end, the countdown stays at zero and does not turn negative.
    at(kDailyEnd + 100);
    EXPECT_EQ(textOf(popup->getTimerLabel()), "Resets In:00:00:00");
    // Without a server time there is nothing to count from, so the label is emptied and does not
    // fall back on the device's clock.
    clearServerTime();
    step(40);
    EXPECT_EQ(textOf(popup->getTimerLabel()), "");
}

TEST_F(RankingsScreen, WithoutRankingsTheListWaitsThenShowsTheErrorAndKeepsTheTopRows) {
    RankingsPopup* popup = openRankings();
    ASSERT_NE(popup->getTopRankTile(0), nullptr);
    reply(kAllPath, "{}", 500);
    // The popup already holds good rankings; moving the clock on makes the refresh ask again and
    // meet the error reply.
    m_clock.advance(10001);
    popup->refreshUIOnTabChange();
    // The fetch and the spinner start within the refresh call itself, so both are checked before
    // any frame is stepped.
    EXPECT_TRUE(rankings()->isFetchingAllRankings);
    EXPECT_TRUE(popup->getList(1)->getSpinner()->isVisible());
    ASSERT_TRUE(waitFor([] { return !rankings()->isFetchingAllRankings; }));
    step(2);
    EXPECT_FALSE(popup->getList(1)->getSpinner()->isVisible());
    // A failed request shows the general error text, not the no-ranks text of a board that arrived
    // empty. The top rows from the last good reply stay in place.
    EXPECT_EQ(textOf(popup->getList(1)->getSpinnerText()), BaseScrollViewWithSpinner::kDefaultErrorText);
    EXPECT_NE(popup->getTopRankTile(0), nullptr);
}

TEST_F(RankingsScreen, TheHelpButtonOpensTheHelpAndTheCloseButtonCloses) {
    RankingsPopup* popup = openRankings();
    tap(popup->getHelpButton());
    step(2);
    EXPECT_EQ(openCount<RankingHelpPopup>(), 1u);
    // The help is closed first, so that the next tap reaches the rankings popup beneath it.
    topPopup<RankingHelpPopup>()->close(false);
    step(2);
    tap(popup->getPanel()->getChildByName("close_button"));
    step(3);
    EXPECT_EQ(openPopups(), 0);
}

TEST_F(RankingsScreen, TheMenuButtonShowsTheIntroOverTheRankingsTheFirstTimeOnly) {
    // The first call opens the rankings and then the intro on top, so the intro is the top popup.
    ASSERT_NE(RankingsPopup::showFromMenu(), nullptr);
    EXPECT_EQ(openCount<RankingsPopup>(), 1u);
    EXPECT_NE(topPopup<RankingIntroPopup>(), nullptr);
    EXPECT_EQ(topPopup<RankingIntroPopup>()->getBGLayer()->getOpacity(), 245);
    // Removes both popups but not the record that the intro has been seen, so the second call
    // opens the rankings alone.
    PopupManager::getInstance()->removeAll();
    step(2);
    ASSERT_NE(RankingsPopup::showFromMenu(), nullptr);
    EXPECT_EQ(openCount<RankingIntroPopup>(), 0u);
    EXPECT_NE(topPopup<RankingsPopup>(), nullptr);
}

// ---------------------------------------------------------------- prizes of finished periods

class FinishedPeriods : public RankingsScreen {
protected:
    // Both end times lie before the server's present, 12 hours and 2 days ago, so these boards
    // count as finished.
    static constexpr int64_t kLastDay = kServerNowS - 12 * 3600;
    static constexpr int64_t kLastWeek = kServerNowS - 2 * 86400;
    void SetUp() override {
        RankingsScreen::SetUp();
        serverPrefsReceived();
        // Comes after the base SetUp because it replaces the empty reply registered there. The
        // local user is fourth in the daily board, second in the weekly and first in the monthly.
        reply(kPreviousPath,
              rankingsReply(
                      {dailyBoard(kLastDay), weeklyBoard(kLastWeek), {"MONTHLY", kLastWeek, {{kMe, "Me", 0, 5000}}}}));
    }
    // Returns -1 when no collected board is stored for the period, and otherwise the end time of
    // the last one collected.
    static long marker(EScoreDurationType period) {
        return serverPrefs()->getInt64ForKey(getPrefKeyForLastLeaderBoardPrizeCollectedTimeStamp(period), -1);
    }
    // Lists the prize popups in the order they were opened, so the last one lies on top. The
    // result is a separate list, which stays usable while popups are being closed.
    std::vector<LeaderboardPrizePopup*> prizePopups() const {
        std::vector<LeaderboardPrizePopup*> out;
        for (Popup* p : popups()->getOpenPopups())
            if (auto* prize = dynamic_cast<LeaderboardPrizePopup*>(p)) out.push_back(prize);
        return out;
    }
};

TEST_F(FinishedPeriods, EachFinishedDailyAndWeeklyBoardIsOfferedAndMarkedOnlyWhenCollected) {
    openRankings();
    // Daily rank 3 falls in the range 3 to 9, which pays 10 gems and a border, hence two prizes.
    // Weekly rank 1 pays 60 gems and a border.
    auto offered = prizePopups();
    ASSERT_EQ(offered.size(), 2u);  // the monthly board has no prize to collect here
    EXPECT_EQ(offered[0]->getPeriod(), DAILY);
    EXPECT_EQ(offered[0]->getRank(), 3);
    EXPECT_EQ(offered[0]->getBoardEndTimeStamp(), kLastDay);
    EXPECT_EQ(offered[0]->getPrizes().size(), 2u);
    EXPECT_EQ(offered[1]->getPeriod(), WEEKLY);
    EXPECT_EQ(offered[1]->getRank(), 1);
    EXPECT_EQ(marker(DAILY), -1) << "nothing is marked before the claim";
    EXPECT_EQ(marker(WEEKLY), -1);

    // The weekly one (on top) is closed without claiming; the daily one is claimed.
    run(0.6f);
    // The weekly popup lies over the daily one, so it has to go before the daily claim button can
    // be tapped.
    tap(offered[1]->getPanel()->getChildByName("close_button"));
    run(0.6f);
    ASSERT_EQ(prizePopups().size(), 1u);
    tap(offered[0]->getClaimButton());
    step(3);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5 + 10);
    ASSERT_FALSE(changesOf(GEMS).empty());
    EXPECT_EQ(changesOf(GEMS).back().source, LEADERBOARD_REWARD_DAILY);
    EXPECT_EQ(marker(DAILY), kLastDay);
    EXPECT_EQ(marker(WEEKLY), -1);

    // The next previous-period reply offers the weekly prize again, and only that one.
    m_clock.advance(30001);
    // The clock has moved just over thirty seconds, enough for the previous boards to be fetched
    // again. The daily marker now equals that board's end time, so only the weekly board is left
    // to offer.
    rankings()->refreshPreviousLeaderboardIfNeeded();
    ASSERT_TRUE(waitFor([] { return !rankings()->previousLeaderboardDS.isFetching; }));
    step(3);
    offered = prizePopups();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0]->getPeriod(), WEEKLY);
    backKey();  // the back key claims too
    run(0.6f);
    // The total is the starting 5 gems, 10 from the daily claim and 60 from the weekly one.
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5 + 10 + 60);
    EXPECT_EQ(marker(WEEKLY), kLastWeek);
    bool owned = false;
    // The border does not show in the wallet, so it is looked up among the user's collectables,
    // which may be null.
    if (auto mine = UserCollectableManager::getInstance()->getUserCollectables(kMe))
        for (const auto& record : *mine)
            owned = owned || record->collectableId == "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2";
    EXPECT_TRUE(owned);
}

TEST_F(FinishedPeriods, ABoardOnOfferIsNotOfferedTwiceAndNeverPaidTwice) {
    openRankings();
    ASSERT_EQ(prizePopups().size(), 2u);
    // Asks again while both popups are still open. Neither board is marked yet, so the open offers
    // themselves have to prevent a second pair.
    RankingsPopup::checkAndGivePreviousReward();
    ASSERT_EQ(prizePopups().size(), 2u);
    // A second popup of the same board (an older offer left open) pays nothing once the first paid.
    LeaderboardPrizePopup* first = prizePopups()[0];
    // Uses create and not show, so the copy exists without joining the open popups, and the
    // reference below keeps it alive. It has the same period and end time as the first, so the
    // marker set by the first claim applies to it too.
    LeaderboardPrizePopup* copy = LeaderboardPrizePopup::create(DAILY, 3, first->getPrizes(), kLastDay);
    eng::RefPtr<LeaderboardPrizePopup> keep(copy);
    first->collectPrizes();
    copy->collectPrizes();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5 + 10);
}

TEST_F(FinishedPeriods, NothingIsOfferedBeforeTheServerPreferencesAreKnown) {
    // Undoes the fixture's received preferences. While they are unknown a board counts as
    // collected, so a prize that may already have been paid is not offered.
    serverPrefs()->resetForTests();
    openRankings();
    EXPECT_TRUE(prizePopups().empty());
    EXPECT_TRUE(isLeaderboardRewardCollected(DAILY, kLastDay));
}

TEST_F(FinishedPeriods, AScreenChangeBeforeTheClaimLeavesThePrizeToBeOfferedAgain) {
    openRankings();
    ASSERT_EQ(prizePopups().size(), 2u);
    // Removing the popups is not a claim: no gems are paid and no marker is written, so the boards
    // can come back.
    PopupManager::getInstance()->removeAll();
    step(2);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5);
    EXPECT_FALSE(isLeaderboardRewardCollected(DAILY, kLastDay));
    // Lets the previous-period data grow old enough for the reopened popup to fetch it and offer
    // both prizes again.
    m_clock.advance(30001);
    openRankings();
    EXPECT_EQ(prizePopups().size(), 2u);
}

// ---------------------------------------------------------------- screenshots

TEST_F(FinishedPeriods, Screenshots) {
    RankingsPopup* popup = openRankings();
    // The prize popups would cover the rankings in the pictures, so they are put away first.
    for (LeaderboardPrizePopup* prize : prizePopups()) prize->stash();
    step(2);
    run(0.6f);
    shoot("rankings_daily");
    tap(popup->getTabButtons()[1]);
    shoot("rankings_weekly");
    // Takes the prizes from the loaded table, which is there because openRankings waited for its
    // reply.
    LeaderboardPrizePopup::show(WEEKLY, 1, rankings()->prizeSpecs->getPrizesForRank(WEEKLY, 1), kLastWeek);
    // Long enough for the slide and the tile stamps to finish before the picture is taken.
    run(1.2f);
    shoot("leaderboard_prize");
    PopupManager::getInstance()->removeAll();
    step(2);
    RankingHelpPopup::show();
    run(1.2f);
    shoot("ranking_help");
}

}  // namespace
