// Rewards are credited before they are marked collected, and a crash between the two (a run that
// ends there, then a new run over the same files) neither loses a reward nor pays it twice.
#include <stdexcept>

#include "EconomyTestSupport.h"
#include "app_core/economy/EconomyAppStart.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"

namespace {

using namespace CalendarDailyBonus;


class RewardClaimTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        setTimeZone("UTC0");
        setBalances(1000, 0, 50);
        setServerTimeMs(localTimeMs(2024, 3, 4));  // the 4th: 2000 coins
        EconomyAppStart::loadPowerInventoryAndXPPrizes();
    }
    // The start of a new run up to the point where rewards can be claimed.
    void newRun() {
        restart();
        EconomyAppStart::registerCatalogueAndStartStore();
        EconomyAppStart::seedFirstRunBalances();
        EconomyAppStart::loadPowerInventoryAndXPPrizes();
    }
    static CDBDataManager* calendar() { return CDBDataManager::getInstance(); }
    static std::vector<int> queuedLevels() {
        std::vector<int> levels;
        for (const auto& prize : XPPrizeManager::getInstance()->getToBeClaimedPrizes()) levels.push_back(prize.level);
        return levels;
    }
    Utils::ScopedTestClock m_clock{localTimeMs(2024, 3, 4)};
};

TEST_F(RewardClaimTest, ACalendarPrizeCreditedJustBeforeACrashIsNotPaidAgain) {
    {
        CrashAfter crash(1);
        EXPECT_THROW(calendar()->claimTodaysPrize(), std::runtime_error);
    }
    EXPECT_EQ(wallet()->getUserBalance(COIN), 3000);
    EXPECT_TRUE(calendar()->getUserData().isDayPrizeCollected(3));  // the mark comes before the credit
    newRun();
    EXPECT_FALSE(RewardClaimJournal::pendingClaim());
    EXPECT_TRUE(calendar()->isTodaysPrizeCollected());
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::ALREADY_COLLECTED);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 3000);
}

TEST_F(RewardClaimTest, ACalendarPrizeWrittenDownButNotCreditedIsPaidOnceByTheNextRun) {
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::CALENDAR_DAY;
    claim.key = 202403LL * 100 + 3;
    calendar()->isTodaysPrizeCollected();  // the record is this month's
    RewardClaimJournal::addCurrency(claim, COIN, 2000, CALENDAR_DAILYBONUS);
    RewardClaimJournal::writeDown(claim);  // and the run ends before the credit
    newRun();
    EXPECT_EQ(wallet()->getUserBalance(COIN), 3000);
    ASSERT_FALSE(m_seen.empty());
    EXPECT_EQ(m_seen.back().source, CALENDAR_DAILYBONUS);
    EXPECT_TRUE(calendar()->isTodaysPrizeCollected());
    newRun();
    EXPECT_EQ(wallet()->getUserBalance(COIN), 3000);
}

TEST_F(RewardClaimTest, AnXPClaimCutBetweenItsTwoCreditsFinishesTheSecondOnly) {
    wallet()->setUserBalance(XP, 150, UNKOWN);  // level 2: 1000 coins and 1 gem
    ASSERT_EQ(queuedLevels(), std::vector<int>{2});
    {
        CrashAfter crash(1);  // after the coins, before the gem
        EXPECT_THROW(XPPrizeManager::getInstance()->claimFirstPrize(), std::runtime_error);
    }
    EXPECT_EQ(wallet()->getUserBalance(COIN), 2000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 0);
    newRun();
    EXPECT_EQ(wallet()->getUserBalance(COIN), 2000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);
    EXPECT_TRUE(queuedLevels().empty());
    EXPECT_FALSE(XPPrizeManager::getInstance()->claimFirstPrize());
}

TEST_F(RewardClaimTest, AnXPClaimCreditedInFullBeforeACrashOnlyLeavesTheQueue) {
    wallet()->setUserBalance(XP, 350, UNKOWN);  // levels 2 and 3
    {
        CrashAfter crash(2);
        EXPECT_THROW(XPPrizeManager::getInstance()->claimFirstPrize(), std::runtime_error);
    }
    newRun();
    EXPECT_EQ(wallet()->getUserBalance(COIN), 2000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);
    EXPECT_EQ(queuedLevels(), std::vector<int>{3});
    ASSERT_TRUE(XPPrizeManager::getInstance()->claimFirstPrize());
    EXPECT_EQ(wallet()->getUserBalance(COIN), 5000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 2);
}

TEST_F(RewardClaimTest, APowerPrizeCutBeforeItsCountWasWrittenIsAddedOnce) {
    const int64_t before = UserCollectables::inst()->getPowerCount(EPiecePower_FREEZE);
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::XP_LEVEL;
    claim.key = 7;
    RewardClaimJournal::addPower(claim, EPiecePower_FREEZE, 1);
    RewardClaimJournal::addPower(claim, EPiecePower_FREEZE, 2);  // one credit per target
    ASSERT_EQ(claim.credits.size(), 1u);
    RewardClaimJournal::writeDown(claim);
    // The next run finishes it even before the inventory is loaded.
    restart();
    EconomyAppStart::registerCatalogueAndStartStore();
    EconomyAppStart::loadPowerInventoryAndXPPrizes();
    EXPECT_EQ(UserCollectables::inst()->getPowerCount(EPiecePower_FREEZE), before + 3);
    EXPECT_EQ(UserCollectables::inst()->getPowerCount(EPiecePower_REROLL), 14);
    newRun();
    EXPECT_EQ(UserCollectables::inst()->getPowerCount(EPiecePower_FREEZE), before + 3);
}

TEST_F(RewardClaimTest, AClaimMarkedByAServerPreferenceIsPaidOnceAndMarkedByTheNextRun) {
    const char* mark = ServerUserPreferenceKeys::WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP;
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::SERVER_PREFERENCE_MARK;
    claim.key = 1710000000;
    claim.markName = mark;
    RewardClaimJournal::addCurrency(claim, GEMS, 40, LEADERBOARD_REWARD_WEEKLY);
    RewardClaimJournal::writeDown(claim);  // the run ends before the credit
    ASSERT_EQ(ServerUserPreferencesManager::getInstance()->getInt64ForKey(mark, -1), -1);
    newRun();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 40);
    EXPECT_EQ(ServerUserPreferencesManager::getInstance()->getInt64ForKey(mark, -1), 1710000000);
    newRun();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 40);
}

TEST_F(RewardClaimTest, AClaimKnowsWhetherItsCreditWasMadeWhateverElseMovedTheBalance) {
    // Another writer of the balance (the backend's restore, a user-data reply) between the claim's
    // writes and the crash.
    const struct {
        const char* label;
        bool creditMade;     // the run ends after the credit, or before it
        int64_t restoredTo;  // what the other writer set the coins to afterwards
        int64_t coinsAfter;  // after the next run's recovery
    } rows[] = {
            {"not made, balance restored lower", false, 400, 400 + 2000},
            {"not made, balance restored higher", false, 9000, 9000 + 2000},
            {"made, balance restored to what it was before the claim", true, 1000, 1000},
            {"made, balance restored higher", true, 9000, 9000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        setBalances(1000, 0, 50);
        RewardClaimJournal::Claim claim;
        claim.kind = RewardClaimJournal::EKind::SERVER_PREFERENCE_MARK;
        claim.key = 1710000000;
        RewardClaimJournal::addCurrency(claim, COIN, 2000, LEADERBOARD_REWARD_DAILY);
        if (row.creditMade) {
            RewardClaimJournal::begin(claim, 1);
        } else {
            RewardClaimJournal::writeDown(claim);
        }
        wallet()->setUserBalance(COIN, row.restoredTo, RETRIEVED_FROM_SERVER_ON_CREATE);
        newRun();
        EXPECT_FALSE(RewardClaimJournal::pendingClaim());
        EXPECT_EQ(wallet()->getUserBalance(COIN), row.coinsAfter);
    }
}

TEST_F(RewardClaimTest, AClaimOfAnEndedMonthIsNotMarkedInTheNewOne) {
    setServerTimeMs(localTimeMs(2024, 3, 31, 23));
    {
        CrashAfter crash(1);
        EXPECT_THROW(calendar()->claimTodaysPrize(), std::runtime_error);
    }
    m_clock.advance(2 * 3600 * 1000LL);  // the next run starts on the 1st of April
    newRun();
    EXPECT_FALSE(calendar()->isTodaysPrizeCollected());
    EXPECT_FALSE(calendar()->getUserData().isDayPrizeCollected(30));
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::CREDITED);
}

}  // namespace
