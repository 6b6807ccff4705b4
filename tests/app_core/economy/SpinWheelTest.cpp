// The wheel's prizes, where a spin stops for a random value, and the free gem on server time.
#include <map>
#include <stdexcept>

#include "EconomyTestSupport.h"

namespace {

// Checks the wheel's rules without a screen: how a random value becomes a stop point, a rotation
// and a slice, which prize each slice holds, and how the free gem's wait runs on server time. The
// wait is a stored start time, with -1 for none; creditFreeSpinAndStartTimer() and
// checkAndSetFreeSpinTimer() start it when the player has no gems, and pay one gem and clear it
// when 12 hours have passed. The tests move the clock by hand, restart the run and break it off in
// the middle of a claim to show that the wait is kept and the gem is paid once.
TEST(SpinWheelRules, TheStopPointKeepsClearOfSliceEdges) {
    const struct {
        int random;
        int offset;
        int slice;
    } rows[] = {{44, 34, 0},   {5, 15, 0},        {100, 100, 6}, {0, 10, 0},       {45, 55, 7},
                {359, 349, 1}, {360 + 80, 80, 7}, {170, 170, 5}, {1000000, 280, 2}};
    // A value too near an edge moves 10 degrees inwards and stays in its slice: 44 becomes 34, 45
    // becomes 55, while 80 and 100 stay. Slices count against the rotation: 100 lies in the third
    // sector of 45 degrees, index 2, and 8 - 2 gives slice 6. The 1080 added for the rotation is
    // three full turns.
    for (const auto& row : rows) {
        EXPECT_EQ(SpinWheelRules::stopOffsetForRandom(row.random), row.offset) << row.random;
        EXPECT_EQ(SpinWheelRules::spinRotationForRandom(row.random), row.offset + 1080) << row.random;
        EXPECT_EQ(SpinWheelRules::sliceIndexForRandom(row.random), row.slice) << row.random;
    }
    // Every slice is as likely as any other, and no stop point lies within 10 degrees of an edge.
    std::map<int, int> hits;
    for (int r = 0; r < 360; ++r) {
        const int offset = SpinWheelRules::stopOffsetForRandom(r);
        EXPECT_GE(offset % 45, 10);
        EXPECT_LE(offset % 45, 35);
        ++hits[SpinWheelRules::sliceIndexForRandom(r)];
    }
    // The map only holds slices that were hit, so its size is what reveals a slice that never
    // comes up; the loop below would miss it.
    ASSERT_EQ(hits.size(), 8u);
    for (const auto& [slice, count] : hits) EXPECT_EQ(count, 45) << slice;
}

TEST(SpinWheelRules, TheSliceUnderThePointerForARotation) {
    const struct {
        float rotation;
        int slice;
    } rows[] = {{1180.f, 6}, {20.f, 0}, {350.f, 1}, {1090.9f, 0}, {44.9f, 0}, {45.f, 7}, {1440.f + 315.f, 1}};
    // Full turns drop out: 1180 - 1080 leaves 100 degrees, slice 6. An edge belongs to the sector
    // that begins there, so 44.9 is still slice 0 and 45 is already slice 7.
    for (const auto& row : rows)
        EXPECT_EQ(SpinWheelRules::sliceIndexForRotation(row.rotation), row.slice) << row.rotation;
}

class SpinWheelTest : public EconomyTest {
protected:
    // Asks the manager at each use, so a test reads the current prizes after restart() and not an
    // object kept from before.
    static std::shared_ptr<SpinWheelPrizesResponse> wheel() {
        return SpinWheelPrizeManager::getInstance()->getPrizes();
    }
    Utils::ScopedTestClock m_clock;
};

TEST_F(SpinWheelTest, EightCoinPrizesAndTheSliceAScriptedSpinWins) {
    const int coins[] = {1000, 2000, 1000, 5000, 2000, 2000, 1000, 5000};
    for (int i = 0; i < 8; ++i) {
        const SpinWheelPrize prize = wheel()->getPrizeAtIndex(i);
        EXPECT_EQ(prize.type, 0);
        EXPECT_EQ(prize.currency, COIN);
        EXPECT_EQ(prize.amount, coins[i]) << i;
    }
    EXPECT_EQ(wheel()->freeSpinIntervalMs, 43200000);
    std::vector<int> script = {100, 5, 170};
    // Hands out one value per draw from the front, so the script needs a value for each draw the
    // loop makes.
    SpinWheelRules::setRandomSource([&script] {
        const int next = script.front();
        script.erase(script.begin());
        return next;
    });
    const int expected[] = {1000, 1000, 2000};  // slices 6, 0 and 5
    for (int amount : expected) {
        const int slice = SpinWheelRules::sliceIndexForRandom(SpinWheelRules::drawRandom());
        EXPECT_EQ(wheel()->getPrizeAtIndex(slice).amount, amount);
    }
}

TEST_F(SpinWheelTest, APlayerWithoutGemsGetsOneEveryTwelveHoursOfServerTime) {
    setBalances(500, 0, 0);
    const int64_t t = 1700000000000LL;
    setServerTimeMs(t);
    EXPECT_EQ(wheel()->getFreeSpinRemainingTimeMs(), -1);  // no wait yet
    // Without gems and without a wait, this call only starts the wait; the gem comes when the 12
    // hours are over.
    SpinWheelRules::creditFreeSpinAndStartTimer();
    EXPECT_EQ(wheel()->getFreeSpinTimeStartMillis(), t);
    m_clock.advance(1000);
    EXPECT_EQ(wheel()->getFreeSpinRemainingTimeMs(), 43199000);
    EXPECT_EQ(SpinWheelRules::checkAndSetFreeSpinTimer(), 43199000);

    // The wait survives a restart and ends exactly 12 hours after it began.
    restart();
    // Together with the second before the restart this leaves 1 ms to go, so the call below must
    // pay nothing.
    m_clock.advance(43199000 - 1);
    SpinWheelRules::creditFreeSpinAndStartTimer();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 0);
    m_clock.advance(1);
    // Reading the remaining time neither pays nor clears the wait; the check on the next line does
    // both and answers -1, as no wait is left.
    EXPECT_EQ(wheel()->getFreeSpinRemainingTimeMs(), 0);
    EXPECT_EQ(SpinWheelRules::checkAndSetFreeSpinTimer(), -1);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].source, FREE_SPIN_WHEEL);
    EXPECT_EQ(wheel()->getFreeSpinTimeStartMillis(), -1);

    // Spending the gem starts the next wait.
    wallet()->changeUserBalance(GEMS, -SpinWheelRules::kSpinCostGems, SPIN_WHEEL_TICKET);
    EXPECT_EQ(SpinWheelRules::checkAndSetFreeSpinTimer(), 43200000);
    // Gems from elsewhere clear a running wait.
    wallet()->changeUserBalance(GEMS, 4, RAGULAR_INAPP);
    EXPECT_EQ(SpinWheelRules::checkAndSetFreeSpinTimer(), -1);
    EXPECT_EQ(wheel()->getFreeSpinTimeStartMillis(), -1);
}

TEST_F(SpinWheelTest, WithoutServerTimeNoWaitStartsAndNoGemIsGiven) {
    setBalances(500, 0, 0);
    clearServerTime();
    SpinWheelRules::creditFreeSpinAndStartTimer();
    EXPECT_EQ(wheel()->getFreeSpinTimeStartMillis(), -1);
    EXPECT_EQ(SpinWheelRules::checkAndSetFreeSpinTimer(), -1);
    // A start this old would be long over, but without server time that can't be told, so no gem
    // is given and the remaining time reads -1.
    GameUserPreferences::getInstance()->setInt64ForKey(GameUserPreferencesKeys::FREE_SPIN_TIME_START, 5);
    SpinWheelRules::creditFreeSpinAndStartTimer();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 0);
    EXPECT_EQ(wheel()->getFreeSpinRemainingTimeMs(), -1);
    // A start in the future (the server's clock corrected backwards) counts down from above 12 hours.
    setServerTimeMs(1000);
    GameUserPreferences::getInstance()->setInt64ForKey(GameUserPreferencesKeys::FREE_SPIN_TIME_START, 61000);
    // 61000 + 43200000 - 1000: the full wait plus the 60 s by which the start lies ahead.
    EXPECT_EQ(wheel()->getFreeSpinRemainingTimeMs(), 43260000);
}

TEST_F(SpinWheelTest, ACrashBetweenTheFreeGemAndTheTimerNeverPaysTwice) {
    setBalances(500, 0, 0);
    setServerTimeMs(1700000000000LL);
    SpinWheelRules::creditFreeSpinAndStartTimer();
    m_clock.advance(43200000);
    {
        // The gem is stored, then the run ends before the timer is cleared.
        KillAtWrite crash(KillAtWrite::atTheEndOfAClaim());
        // The break is armed only within these braces, so the check after the restart can write
        // again.
        EXPECT_THROW(SpinWheelRules::creditFreeSpinAndStartTimer(), std::runtime_error);
    }
    restart();
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);
    EXPECT_NE(wheel()->getFreeSpinTimeStartMillis(), -1);
    // The stored wait is over, yet the player already holds the gem, so this check must clear the
    // wait without paying.
    EXPECT_EQ(SpinWheelRules::checkAndSetFreeSpinTimer(), -1);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 1);
    EXPECT_EQ(wheel()->getFreeSpinTimeStartMillis(), -1);
}

}  // namespace
