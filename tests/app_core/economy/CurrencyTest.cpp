// Balances: caps, clamps, the never-set -1, levels from the static database, first-run seeding, the
// table fee, and the backend report of every change.
#include <algorithm>
#include <limits>

#include "EconomyTestSupport.h"
#include "app_core/economy/BalanceLimit.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "support/LogCapture.h"

namespace {

// Puts the wallet through single changes and compares what each leaves behind: the balance read
// back, the change events the fixture collects in m_seen, the preference store, and the requests
// the test backend records. The table-driven wallet tests set a known state with setBalances and
// clear m_seen just before the step they check, so that its events can be counted alone. Requests
// arrive later than the change, so tests wait for an expected number or give a stray one time to
// arrive. Tests that call restart() carry on from the stored balances.
TEST(CurrencyNames, SourcesAndCurrenciesBothWays) {
    const struct {
        ECurrencySource source;
        const char* text;
    } sources[] = {{UNKOWN, "UNKOWN"},
                   {SECRET_GIFT, "SECRET_GIFT"},
                   {DAILY_BONUS, "DAILY_BONUS"},
                   {INGAME_EARNING, "INGAME_EARNING"},
                   {RAGULAR_INAPP, "RAGULAR_INAPP"},
                   {SALE_INAPP, "SALE_INAPP"},
                   {VIDEO_ADD_REWARD, "VIDEO_ADD_REWARD"},
                   {CROSS_PROMO_PRIZE, "CROSS_PROMO_PRIZE"},
                   {FACEBOOK_INVITE_PRIZE, "FACEBOOK_INVITE_PRIZE"},
                   {SPIN_WHEEL_TICKET, "SPIN_WHEEL_TICKET"},
                   {SPIN_WHEEL, "SPIN_WHEEL"},
                   {RETRIEVED_FROM_SERVER_ON_CREATE, "RETRIEVED_FROM_SERVER_ON_CREATE"},
                   {FREE_SPIN_WHEEL, "FREE_SPIN_WHEEL"},
                   {CALENDAR_DAILYBONUS, "CALENDAR_DAILYBONUS"},
                   {XP_LEVELUP_PRIZE, "ENUM_NONDEFINED"},  // the backend has always received this for it
                   {LEADERBOARD_REWARD_DAILY, "LEADERBOARD_REWARD_DAILY"},
                   {LEADERBOARD_REWARD_WEEKLY, "LEADERBOARD_REWARD_WEEKLY"},
                   {LEADERBOARD_REWARD_MONTHLY, "LEADERBOARD_REWARD_MONTHLY"},
                   {static_cast<ECurrencySource>(3), "ENUM_NONDEFINED"}};
    for (const auto& row : sources) EXPECT_EQ(ECurrencySource_toString(row.source), row.text) << row.source;

    const struct {
        ECurrency currency;
        const char* serialized;
        const char* singular;
        const char* plural;
    } currencies[] = {{INVALID_CURRENCY, "INVALID", "INVALID", "INVALID"},
                      {COIN, "COIN", "COIN", "COINS"},
                      {XP, "XP", "XP", "XP"},
                      {GEMS, "GEMS", "GEM", "GEMS"}};
    for (const auto& row : currencies) {
        EXPECT_EQ(ECurrency_toString_ForSerialization(row.currency), row.serialized);
        EXPECT_EQ(ECurrency_toString_singular(row.currency), row.singular);
        EXPECT_EQ(ECurrency_toString_plural(row.currency), row.plural);
        // Only the serialized form is read back, and it matches neither display form throughout:
        // one gem shows as GEM but is stored as GEMS, many coins show as COINS but are stored as
        // COIN.
        EXPECT_EQ(ECurrency_fromString_ForSerialization(row.serialized), row.currency);
    }
    EXPECT_EQ(ECurrency_toString_plural(static_cast<ECurrency>(7)), "");
    EXPECT_EQ(ECurrency_fromString_ForSerialization("gems"), COIN);  // case-sensitive: unknown text is coins
    EXPECT_EQ(ECurrency_fromString_ForSerialization(""), COIN);
}

TEST(CurrencyNames, SymbolsAndShortAmounts) {
    AppConfig config;
    // The global instance points at this local object, so it must be taken out again at the end of
    // the test, before config goes out of scope.
    AppConfig::setInstance(&config);
    EXPECT_EQ(Ecurrency_amountToShortString(1500, COIN), "$1,500");
    // 123456 / 1000 is 123.456, shown rounded to one decimal. 1500 is still written out in full,
    // so the short form starts somewhere between the two.
    EXPECT_EQ(Ecurrency_amountToShortString(123456, COIN), "$123.5K");
    EXPECT_EQ(Ecurrency_amountToShortString(1500, GEMS), "GEMS");
    EXPECT_EQ(Ecurrency_amountToShortString(1500, XP), "XP");
    EXPECT_EQ(Ecurrency_getSymbol(INVALID_CURRENCY), "N/A");
    // Changed on the installed object, without a second setInstance: the symbol is looked up at
    // the call, not kept from the first use. The space belongs to the symbol.
    config.app_id = 9;
    EXPECT_EQ(Ecurrency_amountToShortString(1500, COIN), "Rs 1,500");
    EXPECT_EQ(Ecurrency_getSymbol(COIN), "Rs ");
    AppConfig::setInstance(nullptr);
}

class BalanceTest : public EconomyTest {
protected:
    // What loading step 2 does.
    static void seedFirstRun() {
        wallet()->initUserBalanceForFirstTimeIfNeeded(UserCurrencyManager::kFirstRunCoins,
                                                      UserCurrencyManager::kFirstRunGems);
    }
};

TEST_F(BalanceTest, EveryChangeIsCappedClampedAnnouncedAndReportedWithItsSource) {
    // Balances are reported only for a known user, so without this the waits for reports below
    // would find none.
    setUserId(42);
    const struct {
        const char* label;
        int64_t startCoins;
        int64_t startGems;
        ECurrency currency;
        int64_t delta;
        ECurrencySource source;
        int64_t expected;
        // What was really applied, which is expected minus the starting balance, not what was
        // asked for: 300 - 1000 is stored as 0, so -300 is reported. A never-set balance counts
        // from -1, so 999 - (-1) = 1000.
        int64_t reportedDelta;
    } rows[] = {
            {"daily bonus coins are capped at 40000", 1000, 5, COIN, 50000, DAILY_BONUS, 41000, 40000},
            {"secret gift coins are capped at 40000", 1000, 5, COIN, 50000, SECRET_GIFT, 41000, 40000},
            {"the calendar bonus is not capped", 1000, 5, COIN, 50000, CALENDAR_DAILYBONUS, 51000, 50000},
            {"gems from the daily bonus are not capped", 1000, 5, GEMS, 50000, DAILY_BONUS, 50005, 50000},
            {"a negative delta is never capped", 60000, 5, COIN, -50000, SECRET_GIFT, 10000, -50000},
            {"a debit below zero stores zero", 300, 5, COIN, -1000, SPIN_WHEEL_TICKET, 0, -300},
            {"a change of zero is still reported", 700, 5, COIN, 0, VIDEO_ADD_REWARD, 700, 0},
            {"a never-set balance starts from -1", -1, 5, COIN, 1000, RAGULAR_INAPP, 999, 1000},
            {"a never-set gem balance too", 10, -1, GEMS, 3, SPIN_WHEEL, 2, 3},
    };
    // Running totals for the table, because the backend keeps the reports of earlier rows: the
    // third coin row must find three coin reports, and the last of them is its own.
    size_t coinReports = 0;
    size_t gemReports = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        setBalances(row.startCoins, row.startGems, 0);
        m_seen.clear();
        const int64_t before = row.currency == COIN ? row.startCoins : row.startGems;
        wallet()->changeUserBalance(row.currency, row.delta, row.source);
        EXPECT_EQ(wallet()->getUserBalance(row.currency), row.expected);
        ASSERT_EQ(m_seen.size(), 1u);
        EXPECT_EQ(m_seen[0].currency, row.currency);
        EXPECT_EQ(m_seen[0].oldBalance, before);
        EXPECT_EQ(m_seen[0].newBalance, row.expected);
        EXPECT_EQ(m_seen[0].source, row.source);
        // Never set is below level 1, where a balance of 0 already stands, so a listener can tell
        // a first write from an ordinary change.
        if (before < 0) {
            EXPECT_EQ(m_seen[0].oldLevel, 0);
        }

        const size_t count = row.currency == COIN ? ++coinReports : ++gemReports;
        auto reports = reportsOf(row.currency, count);
        ASSERT_EQ(reports.size(), count);
        const RecordedRequest& report = reports.back();
        EXPECT_EQ(report.method, "POST");
        EXPECT_EQ(report.param("balance"), std::to_string(row.expected));
        EXPECT_EQ(report.param("delta"), std::to_string(row.reportedDelta));
        EXPECT_EQ(report.param("source"), ECurrencySource_toString(row.source));
        // The running version in the URL, then the frame's common parameters.
        EXPECT_EQ(report.param("appVersion"),
                  Utils::intToString(Utils::appVersionToInt(AppConfig::getRunningAppVersionText())));
        EXPECT_EQ(report.paramCount("appVersion"), 2u);
        EXPECT_EQ(report.param("userId"), "42");
        EXPECT_EQ(report.param("gameID"), "LUDO");
        EXPECT_EQ(report.param("appID"), "5");
    }
}

TEST_F(BalanceTest, AWriteStampsItsTimeAndTheLifetimeMaximumAndNeedsAUserToBeReported) {
    Utils::ScopedTestClock clock(1700000000000LL);
    setBalances(5000, 5, 0);
    // High first, then low: the balance must end at 10 while the lifetime maximum stays at 90000.
    // In the other order a maximum that merely follows the last write would pass too.
    wallet()->setUserBalance(COIN, 90000, UNKOWN);
    wallet()->setUserBalance(COIN, 10, UNKOWN);
    auto* prefs = GameUserPreferences::getInstance();
    EXPECT_EQ(prefs->getInt64ForKey("PREF_USER_CURRENCY_TIMESTAMPCOIN", 0), 1700000000);
    // Gems got their 5 from setBalances, which leaves no stamp, so the 0 shows that a coin write
    // touches only the coin's key.
    EXPECT_EQ(prefs->getInt64ForKey("PREF_USER_CURRENCY_TIMESTAMPGEMS", 0), 0);
    EXPECT_EQ(prefs->getLifeTimeMaxCoinBalance(), 90000);
    EXPECT_EQ(prefs->getStringForKey("KEY_PREFIX_USERCURRENCYBALANCECOIN", ""), "10");

    // No user id yet, and a value that is not a currency: nothing reaches the backend.
    wallet()->setUserBalance(INVALID_CURRENCY, 3, UNKOWN);
    EXPECT_EQ(prefs->getInt64ForKey("PREF_USER_CURRENCY_TIMESTAMPINVALID", 0), 0);
    // Reports leave asynchronously; without this wait the count could be 0 while one was still
    // queued.
    pumpFor(100);
    EXPECT_EQ(m_backend.count(), 0u);
}

TEST_F(BalanceTest, LevelsFollowTheStaticTableAtItsBounds) {
    // The rows pin both ends of a level as inclusive: 0 to 99 is level 1, 100 to 299 is level 2,
    // and 350 lies in level 3.
    const struct {
        const char* label;
        int64_t from;
        int64_t to;
        int oldLevel;
        int newLevel;
    } rows[] = {
            {"inside level 1", 0, 99, 1, 1},
            {"the first XP of level 2", 99, 100, 1, 2},
            {"the last XP of level 2", 100, 299, 2, 2},
            {"two levels in one change", 50, 350, 1, 3},
            {"down again", 350, 99, 3, 1},
            {"the open top level", 0, 1000000000, 1, 50},
            {"a first write", -1, 100, 0, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        setBalances(20000, 5, row.from);
        m_seen.clear();
        wallet()->setUserBalance(XP, row.to, UNKOWN);
        // One event carries the old and the new level even when levels are skipped: 50 to 350 goes
        // from 1 to 3 with no separate event for level 2.
        ASSERT_EQ(m_seen.size(), 1u);
        EXPECT_EQ(m_seen[0].oldLevel, row.oldLevel);
        EXPECT_EQ(m_seen[0].newLevel, row.newLevel);
        EXPECT_EQ(wallet()->getUserLevelNumber(XP), row.newLevel);
        ASSERT_TRUE(wallet()->getUserLevel(XP));
        EXPECT_EQ(wallet()->getUserLevel(XP)->getLevel(), row.newLevel);
    }
    // Coins and gems have one open level.
    EXPECT_EQ(wallet()->getUserLevelNumber(COIN), 1);
    EXPECT_EQ(wallet()->getUserLevelNumber(GEMS), 1);
}

TEST_F(BalanceTest, FirstRunSeedsOnlyNeverSetBalancesAndTakesTheLegacyCoins) {
    setUserId(42);
    GameUserPreferences::getInstance()->setStringForKey(GameUserPreferencesKeys::KEY_USER_SILVER_AMOUNT, "12345");
    seedFirstRun();
    EXPECT_EQ(wallet()->getUserBalance(COIN), 12345);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5);
    EXPECT_EQ(wallet()->getUserBalance(XP), 0);
    for (ECurrency currency : {COIN, GEMS, XP}) {
        auto reports = reportsOf(currency, 1);
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].param("source"), "UNKOWN");
    }
    EXPECT_EQ(reportsOf(GEMS, 1)[0].param("delta"), "6");  // from never set (-1) to 5

    // A later start changes nothing that is set.
    m_seen.clear();
    // Spends the gems down to 0, which still counts as set. If seeding treated 0 like -1, a player
    // could refill his gems by starting the app again.
    wallet()->changeUserBalance(GEMS, -5, SPIN_WHEEL_TICKET);
    m_seen.clear();
    seedFirstRun();
    EXPECT_TRUE(m_seen.empty());
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 0);

    // Without a legacy amount a new install gets 20000 coins.
    restart();
    // The stored balances outlive the restart; put back to -1, they count as never set again and
    // seeding has work to do.
    setBalances(-1, -1, -1);
    GameUserPreferences::getInstance()->setStringForKey(GameUserPreferencesKeys::KEY_USER_SILVER_AMOUNT, "");
    seedFirstRun();
    EXPECT_EQ(wallet()->getUserBalance(COIN), 20000);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 5);
}

TEST_F(BalanceTest, TheEntryFeeLeavesTheBalanceOnceWhenTheGameStarts) {
    setBalances(5000, 5, 0);
    // Puts 1000 of the 5000 on the table, which leaves 4000 outside. The balance itself is written
    // by the first saveOnInGameAmountChange.
    wallet()->initializeInGameCurrency(COIN, 1000);
    EXPECT_EQ(wallet()->getInGameCurrency(COIN), 1000);
    EXPECT_EQ(wallet()->getOutsideGameCurrency(COIN), 4000);
    // The second argument is the new in-game amount, not a difference: going from 1000 to 0 takes
    // 1000 off the 5000.
    wallet()->saveOnInGameAmountChange(COIN, 0);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 4000);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].source, INGAME_EARNING);
    wallet()->saveOnInGameAmountChange(COIN, 0);  // the second roll of the game
    EXPECT_EQ(wallet()->getUserBalance(COIN), 4000);
    // An unchanged in-game amount makes no event, unlike changeUserBalance, which announces even a
    // change of zero.
    EXPECT_EQ(m_seen.size(), 1u);

    // A table without a fee, and a currency without a table amount.
    wallet()->initializeInGameCurrency(COIN, 0);
    wallet()->saveOnInGameAmountChange(COIN, 0);
    wallet()->saveOnInGameAmountChange(GEMS, 0);
    EXPECT_EQ(m_seen.size(), 1u);
    // From 0 to 2 in-game gems adds 2 to the balance, 5 + 2 = 7. The buy-in below then adds its 3
    // to those 2, which gives 5.
    wallet()->saveOnInGameAmountChange(GEMS, 2);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 7);
    wallet()->onBuyIn(GEMS, 3);
    EXPECT_EQ(wallet()->getInGameCurrency(GEMS), 5);
}

// Balances near the 64-bit limit, as a hand-edited store or an outside figure brings them: no sum
// wraps round (a wrapped balance reads as a debt, then as 0), an out-of-range stored balance reads as
// the largest the game keeps, with an error line, and every change stays between 0 and that.
TEST_F(BalanceTest, ABalanceNearThe64BitLimitNeverWrapsRound) {
    constexpr int64_t kMax = BalanceLimit::kMaxBalance;
    constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
    constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
    const struct {
        const char* label;
        // Text, because two of the rows do not fit an int64_t and could not be written through a
        // numeric setter.
        const char* stored;  // the stored XP text
        int64_t delta;
        // Of the negative texts only -1 is kept, since it means never set; the others read as 0.
        int64_t read;      // what the stored text reads as
        int64_t expected;  // after the change
        bool errorLine;    // the read is reported
    } rows[] = {
            {"a hand-edited XP near the limit, then a game's XP", "9223372036854775800", 10, kMax, kMax, true},
            {"a stored XP past the 64-bit range", "99999999999999999999", 10, kMax, kMax, true},
            {"the largest balance, then a prize", "999999999999999", 1000, kMax, kMax, false},
            {"a prize as large as 64 bits go", "5000", kInt64Max, 5000, kMax, false},
            {"a debit as large as 64 bits go", "5000", kInt64Min, 5000, 0, false},
            {"a never-set balance and the largest debit", "-1", kInt64Min, -1, 0, false},
            {"a hand-edited debt", "-5", 10, 0, 10, true},
            {"a stored debt past the 64-bit range", "-99999999999999999999", 10, 0, 10, true},
            {"an ordinary balance and prize", "120", 10, 120, 130, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        setBalances(5000, 5, 0);
        GameUserPreferences::getInstance()->setStringForKey(
                UserCurrencyManager::getPrefKeyForCurrencyBalance(XP).c_str(), row.stored);
        LogCapture log;
        EXPECT_EQ(wallet()->getUserBalance(XP), row.read);
        // The second read gives a repeated error line its chance to show up in the count further
        // down.
        EXPECT_EQ(wallet()->getUserBalance(XP), row.read);
        EXPECT_EQ(log.contains("out of range"), row.errorLine) << log.all();
        m_seen.clear();
        // The first row shows why the read is limited before adding: 9223372036854775800 + 10 is 3
        // past the largest int64_t, while kMax + 10 fits and is brought back to kMax. That alone
        // is not enough for the largest deltas, as 5000 + kInt64Max overflows too, so the sum
        // itself needs a guard.
        wallet()->changeUserBalance(XP, row.delta, UNKOWN);
        EXPECT_EQ(wallet()->getUserBalance(XP), row.expected);
        ASSERT_EQ(m_seen.size(), 1u);
        EXPECT_EQ(m_seen[0].oldBalance, row.read);
        EXPECT_EQ(m_seen[0].newBalance, row.expected);
        if (row.errorLine) {
            const auto lines = log.lines();
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const LogLine& line) {
                                        return line.level == LOGLEVEL_ERROR &&
                                               line.text.find("out of range") != std::string::npos;
                                    }),
                      1)
                    << "once a run, not at every read";
        }
    }

    // A balance set from outside (the backend's user record) above the largest is kept at it.
    wallet()->setUserBalance(COIN, kInt64Max, RETRIEVED_FROM_SERVER_ON_CREATE);
    EXPECT_EQ(wallet()->getUserBalance(COIN), kMax);
    // The fee step with a table amount as large as 64 bits go takes the coins down to 0, no further.
    wallet()->initializeInGameCurrency(COIN, kInt64Max);
    wallet()->saveOnInGameAmountChange(COIN, 0);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 0);
    wallet()->saveOnInGameAmountChange(COIN, kInt64Max);
    EXPECT_EQ(wallet()->getUserBalance(COIN), kMax);
    // From kInt64Max to kInt64Min is a step of 2^64 - 1, which no int64_t holds; subtracting one
    // amount from the other directly would overflow.
    wallet()->saveOnInGameAmountChange(COIN, kInt64Min);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 0);
}

// A table fee below zero, from whatever source, is refused: the game's start takes nothing and pays
// nothing.
TEST_F(BalanceTest, ATableFeeBelowZeroIsRefused) {
    setBalances(20000, 5, 0);
    LogCapture log;
    wallet()->initializeInGameCurrency(COIN, -1000000);
    // A refused fee leaves 0 on the table. Were -1000000 kept, the step to 0 below would count as
    // a gain of a million and raise the coins to 1020000.
    EXPECT_EQ(wallet()->getInGameCurrency(COIN), 0);
    EXPECT_TRUE(log.contains("below zero")) << log.all();
    wallet()->saveOnInGameAmountChange(COIN, 0);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 20000);
}

// The journal's recovery of a game's prizes (a kill after the claim was written down) with an XP
// near the 64-bit limit: it pays the coins and keeps the XP at the largest, once, instead of stopping
// at every start with the coins unpaid.
TEST_F(BalanceTest, AClaimRecoveredOverAnXPNearTheLimitPaysTheRest) {
    setBalances(1000, 5, 0);
    GameUserPreferences::getInstance()->setStringForKey(UserCurrencyManager::getPrefKeyForCurrencyBalance(XP).c_str(),
                                                        "9223372036854775800");
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::GAME_OVER;
    claim.key = 1;
    RewardClaimJournal::addCurrency(claim, XP, 10, UNKOWN);
    RewardClaimJournal::addCurrency(claim, COIN, 2000, UNKOWN);
    // Only records the claim and pays nothing, which leaves the store as a kill right after this
    // step would.
    RewardClaimJournal::writeDown(claim);
    restart();
    EXPECT_TRUE(RewardClaimJournal::recoverInterruptedClaim());
    EXPECT_EQ(wallet()->getUserBalance(COIN), 3000);
    EXPECT_EQ(wallet()->getUserBalance(XP), BalanceLimit::kMaxBalance);
    // A paid claim must be gone from the journal, or the next start would pay the 2000 coins
    // again. The second recovery therefore returns false and the coins stay at 3000.
    EXPECT_FALSE(RewardClaimJournal::pendingClaim());
    restart();
    EXPECT_FALSE(RewardClaimJournal::recoverInterruptedClaim());
    EXPECT_EQ(wallet()->getUserBalance(COIN), 3000);
}

}  // namespace
