// XP level-up prizes: the table, the queue that hears level rises and survives restarts, and claims
// of one level at a time.
#include "EconomyTestSupport.h"
#include "app_core/economy/EconomyAppStart.h"

namespace {

TEST(XPPrizeTable, CoinsThenGemsPerLevel) {
    // The rows sit at the edges of the table's steps. From 10 to 11 only the gems rise, from 2 to
    // 3, and from 11 to 12 only the coins. Levels up to 1 and above 100 have no prize.
    const struct {
        int level;
        long coins;  // 0: no prize
        long gems;
    } rows[] = {{0, 0, 0},       {1, 0, 0},       {2, 1000, 1},    {3, 3000, 1},     {4, 3000, 1},   {5, 5000, 2},
                {8, 7000, 2},    {10, 10000, 2},  {11, 10000, 3},  {12, 12000, 3},   {14, 12000, 3}, {15, 15000, 5},
                {20, 18000, 5},  {21, 20000, 5},  {26, 25000, 5},  {31, 30000, 7},   {40, 35000, 7}, {41, 41000, 10},
                {45, 45000, 10}, {50, 50000, 11}, {99, 50000, 15}, {100, 50000, 16}, {101, 0, 0},    {-3, 0, 0}};
    XPDataProvider table;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.level);
        const XPLevelUpPrize prize = table.getPrizeForLevel(row.level);
        // The level is echoed even when it has no prize, so an empty prize list is what marks such
        // a level.
        EXPECT_EQ(prize.level, row.level);
        if (row.coins == 0) {
            EXPECT_TRUE(prize.prizes.empty());
            continue;
        }
        ASSERT_EQ(prize.prizes.size(), 2u);
        // The order is part of the contract: coins come first and gems second, and the popup's
        // tiles appear in that order.
        EXPECT_EQ(prize.prizes[0], GenericPrize(GenericPrize::CURRENCY, COIN, row.coins));
        EXPECT_EQ(prize.prizes[1], GenericPrize(GenericPrize::CURRENCY, GEMS, row.gems));
    }
    EXPECT_EQ(XPDataProvider::getXPForGameCompletion(), 10);
}

// A table whose level 3 gives powers too.
class PowerTable : public XPDataProvider {
public:
    // The base prize is kept and extended, so level 3 gives 3000 coins and 1 gem, then 2 powers,
    // then an entry of kind NONE whose amount of 99 must have no effect.
    XPLevelUpPrize getPrizeForLevel(int level) override {
        XPLevelUpPrize prize = XPDataProvider::getPrizeForLevel(level);
        if (level == 3) prize.prizes.emplace_back(GenericPrize::COLLECTABLE, EPiecePower_SEND_HOME, 2);
        if (level == 3) prize.prizes.emplace_back(GenericPrize::NONE, 0, 99);
        return prize;
    }
};

// The balances are set before the prize manager is loaded, so level rises are counted from 50 XP,
// which is level 1.
class XPPrizesTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        setBalances(1000, 0, 50);
        EconomyAppStart::loadPowerInventoryAndXPPrizes();
    }
    static XPPrizeManager* prizes() { return XPPrizeManager::getInstance(); }
    static std::vector<int> queuedLevels() {
        std::vector<int> levels;
        for (const auto& prize : prizes()->getToBeClaimedPrizes()) levels.push_back(prize.level);
        return levels;
    }
};

TEST_F(XPPrizesTest, OnlyXPLevelRisesQueueTheirLevelsInOrder) {
    // A jump over several levels queues each one reached: from 1 to 3 gives 2 and 3, without the
    // level already held.
    wallet()->setUserBalance(XP, 350, UNKOWN);  // level 1 to 3 in one change
    EXPECT_EQ(queuedLevels(), (std::vector<int>{2, 3}));
    wallet()->setUserBalance(XP, 120, UNKOWN);  // falls back to level 2
    wallet()->setUserBalance(XP, 299, UNKOWN);  // stays
    wallet()->changeUserBalance(COIN, 100000, UNKOWN);
    // Falling back, moving within level 2 and a large gain of coins must all leave the queue as it
    // was.
    EXPECT_EQ(queuedLevels(), (std::vector<int>{2, 3}));
    prizes()->clearToBeClaimedPrizes();
    // Reaching level 1 queues nothing because the table has no prize for it.
    prizes()->onXPLevelUP(0, 1);
    EXPECT_TRUE(queuedLevels().empty());
    // The rise passes 100 and 101, but 101 is beyond the table, so only 100 is queued.
    prizes()->onXPLevelUP(99, 101);
    EXPECT_EQ(queuedLevels(), std::vector<int>{100});

    // A second initialize listens once, not twice.
    prizes()->clearToBeClaimedPrizes();
    EconomyAppStart::loadPowerInventoryAndXPPrizes();
    wallet()->setUserBalance(XP, 450, UNKOWN);  // level 2 to 3
    // A listener registered twice would have queued the level twice and given 3, 3.
    EXPECT_EQ(queuedLevels(), std::vector<int>{3});
}

TEST_F(XPPrizesTest, ClaimsTakeOneLevelAtATimeAndTheQueueSurvivesRestarts) {
    setUserId(42);
    wallet()->setUserBalance(XP, 350, UNKOWN);
    // Nothing saves the queue explicitly before the restart, so it must have been stored when the
    // levels were added.
    restart();
    EconomyAppStart::loadPowerInventoryAndXPPrizes();
    EXPECT_EQ(queuedLevels(), (std::vector<int>{2, 3}));

    // Earlier changes are dropped so that the count below covers only what this claim credits.
    m_seen.clear();
    ASSERT_TRUE(prizes()->claimFirstPrize());
    // Only level 2 is paid, 1000 coins on top of 1000, although level 3 is waiting too.
    EXPECT_EQ(wallet()->getUserBalance(COIN), 2000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[0].source, XP_LEVELUP_PRIZE);
    EXPECT_EQ(m_seen[1].source, XP_LEVELUP_PRIZE);
    EXPECT_EQ(queuedLevels(), std::vector<int>{3});
    auto coins = reportsOf(COIN, 1);
    ASSERT_EQ(coins.size(), 1u);
    // The wallet's change carries XP_LEVELUP_PRIZE, while the report for the same coins has this
    // text as its source. Code that reads reports has to expect the second form.
    EXPECT_EQ(coins[0].param("source"), "ENUM_NONDEFINED");
    EXPECT_EQ(coins[0].param("delta"), "1000");

    restart();
    EconomyAppStart::loadPowerInventoryAndXPPrizes();
    // The paid level must be gone from the stored queue as well, or each restart would pay it
    // again.
    EXPECT_EQ(queuedLevels(), std::vector<int>{3});
    ASSERT_TRUE(prizes()->claimFirstPrize());
    EXPECT_EQ(wallet()->getUserBalance(COIN), 5000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 2);
    // A claim on an empty queue returns false and pays nothing.
    EXPECT_FALSE(prizes()->claimFirstPrize());
    restart();
    EconomyAppStart::loadPowerInventoryAndXPPrizes();
    EXPECT_TRUE(queuedLevels().empty());
}

TEST_F(XPPrizesTest, PowerPrizesGoToTheInventoryAndOtherKindsCreditNothing) {
    // Initializing again replaces the standard table with this one, whose ownership passes to the
    // manager.
    prizes()->initialize(std::make_unique<PowerTable>());
    prizes()->onXPLevelUP(2, 3);
    // The count is compared with its earlier value, so the test does not depend on how many powers
    // the inventory starts with.
    const int64_t before = UserCollectables::inst()->getPowerCount(EPiecePower_SEND_HOME);
    ASSERT_TRUE(prizes()->claimFirstPrize());
    EXPECT_EQ(UserCollectables::inst()->getPowerCount(EPiecePower_SEND_HOME), before + 2);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 4000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);
    // Only coins and gems pass through the wallet. The powers go to the inventory, and the NONE
    // entry causes no change at all.
    EXPECT_EQ(m_seen.size(), 2u);
}

}  // namespace
