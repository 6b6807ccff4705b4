// The daily bonus ladder and the secret gift at the edges of their waits, on server time.
#include "EconomyTestSupport.h"
#include "app_core/economy/DailyBonusData.h"

namespace {

// Checks two timed rewards against a server time the tests set themselves. The daily bonus derives
// its step from the stored step and the seconds since the stored bonus time; the secret gift
// derives its wait from the last gift's index. Asking is not passive: getTodaysBonus may start the
// clock or set the ladder back, and getRemainingTime starts the gift's clock at the first look, so
// the order of calls matters.
constexpr int64_t kT = 1700000000;  // server time, seconds

class DailyBonusTest : public EconomyTest {
protected:
    void serverAt(int64_t secs) { setServerTimeMs(secs * 1000); }
    static GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }
    Utils::ScopedTestClock m_clock;
};

TEST(DailyBonusLadder, AmountsPerStep) {
    const struct {
        int step;
        // Only -1, no bonus due, pays 0; the other steps outside the ladder, below as well as
        // above, pay the top amount.
        int64_t coins;
    } rows[] = {{-1, 0}, {0, 1000}, {1, 10000}, {2, 15000}, {3, 20000}, {4, 20000}, {7, 20000}, {-5, 20000}};
    for (const auto& row : rows) EXPECT_EQ(DailyBonusData::getAmountForBonusIndex(row.step), row.coins) << row.step;
}

TEST_F(DailyBonusTest, TheLadderClimbsBetweenTwelveAndFortyEightHoursAndRestartsAfter) {
    const struct {
        const char* label;
        int64_t gap;
        int step;
        int64_t coins;
        // The stored step after asking. It stays 2 while step 3 is offered, since
        // afterGivingDailyBonus is what moves it on; a restart of the ladder stores 0 at once.
        int storedStep;
    } rows[] = {
            {"one second short of 12 hours", 43199, -1, 0, 2},
            {"exactly 12 hours: the same step", 43200, 2, 15000, 2},
            {"one second past 12 hours: the next step", 43201, 3, 20000, 2},
            {"inside the window", 50000, 3, 20000, 2},
            {"exactly 48 hours: the same step", 172800, 2, 15000, 2},
            {"one second short of 48 hours", 172799, 3, 20000, 2},
            {"away too long: the ladder restarts", 200000, 0, 1000, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        prefs()->setInt64ForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_TIME, kT);
        prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_PRIZE_INDEX, 2);
        serverAt(kT + row.gap);
        const auto bonus = DailyBonusData::getIns()->getTodaysBonus();
        EXPECT_EQ(bonus.first, row.step);
        EXPECT_EQ(bonus.second, row.coins);
        EXPECT_EQ(prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_PRIZE_INDEX, 0),
                  row.storedStep);
    }
    // A step beyond the ladder still pays its top.
    prefs()->setIntegerForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_PRIZE_INDEX, 7);
    serverAt(kT + 50000);
    EXPECT_EQ(DailyBonusData::getIns()->getTodaysBonus().second, 20000);
    DailyBonusData::getIns()->afterGivingDailyBonus();
    // Stored as 7 + 1 = 8, neither held at the ladder's top nor wrapped round, so the amount
    // lookup has to cope with such steps.
    EXPECT_EQ(prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_PRIZE_INDEX, 0), 8);
    EXPECT_EQ(prefs()->getInt64ForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_TIME, 0), kT + 50000);
}

TEST_F(DailyBonusTest, TheLadderClockStartsOnlyWithAServerTime) {
    clearServerTime();
    EXPECT_EQ(DailyBonusData::getIns()->getTodaysBonus().first, -1);
    EXPECT_EQ(prefs()->getStringForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_TIME, "0"), "0");
    DailyBonusData::getIns()->afterGivingDailyBonus();
    // With no server time the giving stores 0, not the device's time. The default of -1 shows that
    // the key really was written.
    EXPECT_EQ(prefs()->getInt64ForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_TIME, -1), 0);
    EXPECT_EQ(prefs()->getIntegerForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_PRIZE_INDEX, 0), 0);
    serverAt(kT);
    // The stored 0 means not started. Taken as a real time it would give a gap of 1700000000
    // seconds, far past 48 hours, and the answer would be step 0 instead of -1.
    EXPECT_EQ(DailyBonusData::getIns()->getTodaysBonus().first, -1);  // the clock starts now
    EXPECT_EQ(prefs()->getInt64ForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_TIME, 0), kT);
    m_clock.advance(43201 * 1000LL);
    EXPECT_EQ(DailyBonusData::getIns()->getTodaysBonus(), (std::pair<int, int64_t>{1, 10000}));
}

TEST_F(DailyBonusTest, TheSecretGiftRefillsAfterTwoMinutesAndLaterHourly) {
    clearServerTime();
    EXPECT_EQ(SecretGiftData::getRemainingTime(), -1);
    EXPECT_FALSE(SecretGiftData::isSecretGiftReadyToClaim());
    EXPECT_TRUE(SecretGiftData::isServerError());

    serverAt(kT);
    EXPECT_EQ(SecretGiftData::getLastGiftIndex(), -1);
    EXPECT_EQ(SecretGiftData::getRemainingTime(), 120);  // the clock starts at the first look
    m_clock.advance(119 * 1000);
    EXPECT_EQ(SecretGiftData::getRemainingTime(), 1);
    m_clock.advance(1000);
    EXPECT_TRUE(SecretGiftData::isSecretGiftReadyToClaim());
    EXPECT_EQ(SecretGiftData::getNextGift(), 15000);
    m_clock.advance(10 * 1000);
    SecretGiftData::onGiftGiven();  // at T + 130: gift 0
    EXPECT_EQ(SecretGiftData::getLastGiftIndex(), 0);
    m_clock.advance(119 * 1000);
    // 130 + 119 = 249, one second before 250: the new wait of 120 counts from the giving at T +
    // 130, not from T + 120, when the gift became ready.
    EXPECT_EQ(SecretGiftData::getRemainingTime(), 1);
    m_clock.advance(1000);  // T + 250
    EXPECT_EQ(SecretGiftData::getRemainingTime(), 0);
    m_clock.advance(1000 * 1000);
    EXPECT_EQ(SecretGiftData::getRemainingTime(), 0);  // never below zero

    // A returning user on a new install is on the hourly cadence at once.
    SecretGiftData::setLastGiftIndex(3);
    // Moves the index from 3 to 4 and starts a new wait at the present time, so the idle time
    // before it does not shorten the 3600.
    SecretGiftData::onGiftGiven();
    EXPECT_EQ(SecretGiftData::getLastGiftIndex(), 4);
    EXPECT_EQ(SecretGiftData::getRemainingTime(), 3600);
    EXPECT_EQ(SecretGiftData::getRefillTime(1), 120);
    EXPECT_EQ(SecretGiftData::getRefillTime(2), 3600);
}

}  // namespace
