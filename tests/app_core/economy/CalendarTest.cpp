// The calendar daily bonus: the day-to-prize table, the user file, server time and its zone, the
// claim, the tile states and the reset with each calendar month.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "EconomyTestSupport.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "support/LogCapture.h"

namespace {

using namespace CalendarDailyBonus;

// These tests check the calendar manager without its screen: which prize a date gives, how a claim
// marks the day and pays, and how the record survives restarts, damage and month changes. Server
// time in the device's zone decides the day and month. A claim needs the day's mark saved before
// the wallet is credited, so a failure costs the player a retry and never pays twice. The file is
// compared as exact text, which makes the order of its members part of what is tested. Days are
// counted from zero in the record and from one in the dates.
class CalendarTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        setTimeZone("UTC0");
        setBalances(1000, 0, 0);
    }
    // Noon of a day, server time; the manager is built afresh as at the start of a run.
    void at(int year, int month, int day, int hour = 12) { setServerTimeMs(localTimeMs(year, month, day, hour)); }
    static CDBDataManager* calendar() { return CDBDataManager::getInstance(); }
    // A missing file reads as empty text, because the stream that failed to open has nothing to
    // give.
    std::string fileText() const {
        std::ifstream in(m_dir / CDBDataManager::kFileName);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // next step reads it.
    void writeFile(const std::string& text) const {
        std::ofstream(m_dir / CDBDataManager::kFileName, std::ios::trunc) << text;
    }
    Utils::ScopedTestClock m_clock;
};

TEST_F(CalendarTest, EachDayOfTheMonthHasItsPrize) {
    // The rows take dates from one, while the manager answers with an index from zero: 5 March
    // gives index 4 and 3 gems.
    const struct {
        int day;
        ECurrency currency;
        int64_t amount;
    } rows[] = {{1, COIN, 1000}, {2, COIN, 5000},  {3, GEMS, 1},     {4, COIN, 2000}, {5, GEMS, 3},
                {6, COIN, 1000}, {7, COIN, 3000},  {8, COIN, 1000},  {10, GEMS, 1},   {12, GEMS, 3},
                {26, GEMS, 3},   {29, COIN, 1000}, {30, COIN, 5000}, {31, GEMS, 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.day);
        at(2024, 3, row.day);
        const DayPrize prize = calendar()->getTodaysPrize();
        EXPECT_EQ(prize.day, row.day - 1);
        EXPECT_EQ(prize.prize.type, GenericPrize::CURRENCY);
        EXPECT_EQ(prize.prize.prizeID, row.currency);
        EXPECT_EQ(prize.prize.amount, row.amount);
    }
    // The table has 31 prizes whatever the length of the month.
    EXPECT_EQ(calendar()->getStaticData().dayPrizes.size(), 31u);
    EXPECT_TRUE(calendar()->getStaticData().grandPrizes.empty());
}

TEST_F(CalendarTest, WithoutServerTimeNothingIsGrantedAndTimeZeroCountsAsKnown) {
    clearServerTime();
    EXPECT_FALSE(calendar()->canShowPopup());
    // Without a known time the manager answers "collected", so a caller that checks this first
    // will not offer a prize.
    EXPECT_TRUE(calendar()->isTodaysPrizeCollected());
    const DayPrize none = calendar()->getTodaysPrize();
    // A placeholder with index 1 and amount 0, not the prize of the 2nd, which would be 5000
    // coins.
    EXPECT_EQ(none.day, 1);
    EXPECT_EQ(none.prize.amount, 0);
    // Neither way of claiming may pay here, nor write a record for a day nobody knows.
    calendar()->onTodaysPrizeCollected();
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::ALREADY_COLLECTED);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000);
    EXPECT_FALSE(std::filesystem::exists(m_dir / CDBDataManager::kFileName));

    // Zero is a real time here, distinct from having none: the prize of the 1st is open and worth
    // 1000 coins. The popup asks for a time above zero, so one millisecond more is enough to open
    // it.
    setServerTimeMs(0);  // 1 January 1970: known, but the popup does not open
    EXPECT_FALSE(calendar()->canShowPopup());
    EXPECT_FALSE(calendar()->isTodaysPrizeCollected());
    EXPECT_EQ(calendar()->getTodaysPrize().prize.amount, 1000);
    setServerTimeMs(1);
    EXPECT_TRUE(calendar()->canShowPopup());
}

TEST_F(CalendarTest, TodayFollowsTheDevicesTimeZoneOnServerTime) {
    // The instant is worked out once, under the UTC zone from SetUp. The loop then changes the
    // zone and leaves the instant alone.
    setServerTimeMs(localTimeMs(2024, 3, 10, 20));  // 20:00 on the 10th in UTC
    // In these zone texts a minus sign lies east of UTC. 20:00 on the 10th is 01:30 on the 11th at
    // IST-5:30 and 08:00 on the 11th at NZST-12, so the index is 10. At EST5 it is 15:00 and at
    // HST10 it is 10:00, both still on the 10th, index 9.
    const struct {
        const char* zone;
        int dayIndex;
    } rows[] = {{"UTC0", 9}, {"IST-5:30", 10}, {"EST5", 9}, {"HST10", 9}, {"NZST-12", 10}};
    for (const auto& row : rows) {
        setTimeZone(row.zone);
        EXPECT_EQ(calendar()->getTodaysPrize().day, row.dayIndex) << row.zone;
    }
}

TEST_F(CalendarTest, AClaimCreditsOnceRecordsTheDayAndTheFileRoundTrips) {
    at(2024, 3, 4);
    EXPECT_EQ(calendar()->getTileState(3), ETileState::TODAY_OPEN);
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::CREDITED);
    // 4 March pays 2000 coins on top of the starting 1000.
    EXPECT_EQ(wallet()->getUserBalance(COIN), 3000);
    ASSERT_EQ(m_seen.size(), 1u);
    EXPECT_EQ(m_seen[0].source, CALENDAR_DAILYBONUS);
    // The mark made by the first claim stops the second, and the balance below stays at 3000.
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::ALREADY_COLLECTED);
    calendar()->onTodaysPrizeCollected();  // a returning user on a new install: no repeat
    EXPECT_EQ(wallet()->getUserBalance(COIN), 3000);
    EXPECT_EQ(fileText(), R"({"daysCollected":[3],"grandPrizesCollected":[],"currentMonth":202403})");

    at(2024, 3, 5);
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::CREDITED);
    EXPECT_EQ(wallet()->getUserBalance(GEMS), 3);
    at(2024, 3, 7);
    // Seen from the 7th, indexes 3 and 4 were claimed on the 4th and 5th, and index 0 passed
    // without a claim.
    const struct {
        int day;
        ETileState state;
    } tiles[] = {{0, ETileState::EARLIER_MISSED},
                 {3, ETileState::EARLIER_COLLECTED},
                 {4, ETileState::EARLIER_COLLECTED},
                 {6, ETileState::TODAY_OPEN},
                 {7, ETileState::LATER},
                 {30, ETileState::LATER}};
    for (const auto& tile : tiles) EXPECT_EQ(calendar()->getTileState(tile.day), tile.state) << tile.day;

    // A new run reads the same record back.
    restart();
    // Both days come back from disk, since the manager was restarted.
    EXPECT_TRUE(calendar()->getUserData().isDayPrizeCollected(3));
    EXPECT_TRUE(calendar()->getUserData().isDayPrizeCollected(4));
    EXPECT_EQ(calendar()->getUserData().currentMonth, 202403);
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::CREDITED);
    EXPECT_EQ(calendar()->getTileState(6), ETileState::TODAY_COLLECTED);
    // The day claimed after the restart is added to the days read back; the earlier ones are not
    // overwritten.
    EXPECT_EQ(fileText(), R"({"daysCollected":[3,4,6],"grandPrizesCollected":[],"currentMonth":202403})");
}

TEST_F(CalendarTest, DamagedOrForeignFilesLoadAsFarAsTheyAreSound) {
    // A month of -1 means none was read. Reading goes through the members in order, so the bad
    // element "x" loses the 3 after it and the month as well, while a member of the wrong type is
    // passed over. 18446744073709551615 does not fit a signed 64-bit number and is not kept.
    const struct {
        const char* label;
        const char* text;
        std::vector<int64_t> days;
        int64_t month;
    } rows[] = {
            {"repeats are kept", R"({"daysCollected":[2,2]})", {2, 2}, -1},
            {"a bad element stops the reading", R"({"daysCollected":[1,"x",3],"currentMonth":5})", {1}, -1},
            {"members of another type are skipped", R"({"daysCollected":{"a":1},"currentMonth":"may"})", {}, -1},
            {"a list at the top", "[0,1,2]", {}, -1},
            {"an empty file", "", {}, -1},
            {"not JSON", "daysCollected=1", {}, -1},
            {"a number beyond 64 bits", R"({"daysCollected":[18446744073709551615]})", {}, -1},
            {"a full record",
             R"({"daysCollected":[0,3],"grandPrizesCollected":[9],"currentMonth":202402})",
             {0, 3},
             202402},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        writeFile(row.text);
        LogCapture capture;
        // Loading replaces the record in memory. The days of an earlier row must not turn up in a
        // later one.
        calendar()->initUserData();
        const std::string out = capture.out();
        EXPECT_EQ(calendar()->getUserData().daysCollected, row.days);
        EXPECT_EQ(calendar()->getUserData().currentMonth, row.month);
        if (std::string(row.label) == "a bad element stops the reading") {
            EXPECT_NE(out.find("error!!! while parsethread"), std::string::npos);
        }
    }
    // The last row's record is still loaded, which is why its grand prize 9 can be checked after
    // the loop.
    EXPECT_TRUE(calendar()->getUserData().isGrandPrizeCollected(9));
    // Marking a day twice stores it once, unlike repeats that come in from a file, which are kept
    // as they are.
    CDBUserData record;
    record.setDayPrizeCollected(4);
    record.setDayPrizeCollected(4);
    record.setGrandPrizeCollected(2);
    record.currentMonth = 202405;
    CDBUserData again;
    again.initFromJsonString(record.getJsonString());
    EXPECT_EQ(again.daysCollected, std::vector<int64_t>{4});
    EXPECT_EQ(again.grandPrizesCollected, std::vector<int64_t>{2});
    EXPECT_EQ(again.currentMonth, 202405);
}

TEST_F(CalendarTest, AFileDamagedOrRemovedBetweenRunsIsKeptAsideAndTheDaysStayCollected) {
    at(2024, 3, 4);
    ASSERT_EQ(calendar()->claimTodaysPrize(), EClaimResult::CREDITED);
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + CDBDataManager::kFileName;
    // The last column tells whether something is left to set aside under the ".damaged" name. A
    // removed file leaves nothing; a cut, empty or replaced one does.
    const struct {
        const char* label;
        std::function<void()> damage;
        bool keptAside;
    } rows[] = {
            {"removed", [&path] { std::filesystem::remove(path); }, false},
            {"cut short", [&path] { std::ofstream(path, std::ios::trunc) << R"({"daysCollected":[3)"; }, true},
            {"emptied", [&path] { std::ofstream(path, std::ios::trunc); }, true},
            {"a directory",
             [&path] {
                 // The file has to go first, because a directory cannot be made where a file
                 // stands.
                 std::filesystem::remove(path);
                 std::filesystem::create_directories(path);
             },
             true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        // Clears what the previous row set aside, so the check below sees only this row's result.
        std::filesystem::remove_all(path + ".damaged");
        row.damage();
        calendar()->initUserData();
        // The mark survives the lost file because a copy of the record is kept among the
        // preferences.
        EXPECT_TRUE(calendar()->isTodaysPrizeCollected());
        EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::ALREADY_COLLECTED);
        EXPECT_EQ(std::filesystem::exists(path + ".damaged"), row.keptAside);
        // Whatever stands at the path is removed, file or directory, and a sound record is written
        // so that the next row starts from a good file.
        std::filesystem::remove_all(path);
        ASSERT_TRUE(calendar()->saveUserData());
    }
    // One payment of 2000 over all the rows: no kind of damage opened the day again.
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000 + 2000);
}

TEST_F(CalendarTest, AMarkThatCannotBeWrittenPaysNothing) {
    at(2024, 3, 4);
    // Asks for the record before its place is blocked, so that the later failure is one of writing
    // and not of loading.
    calendar()->isTodaysPrizeCollected();
    const std::string path = eng::FileUtils::getInstance()->getWritablePath() + CDBDataManager::kFileName;
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::NOT_SAVED);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000);
    // The mark is taken back in memory when the save fails. If it stayed, the retry below would be
    // refused as already collected.
    EXPECT_FALSE(calendar()->getUserData().isDayPrizeCollected(3));
    // No claim may stay pending in the journal either, as the player was told that nothing was
    // paid.
    EXPECT_FALSE(RewardClaimJournal::pendingClaim());
    std::filesystem::remove_all(path);
    // With the directory gone the same claim goes through and pays the 2000 coins once.
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::CREDITED);
    EXPECT_EQ(wallet()->getUserBalance(COIN), 1000 + 2000);
}

TEST_F(CalendarTest, TheRecordStartsAfreshWithEachCalendarMonth) {
    // The 31st of January and the 1st of February are a day apart and two months.
    at(2024, 1, 31);
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::CREDITED);
    at(2024, 2, 1);
    // Asking about today is enough to move the record to the new month; no claim is needed for the
    // old days to be dropped.
    EXPECT_FALSE(calendar()->isTodaysPrizeCollected());
    EXPECT_TRUE(calendar()->getUserData().daysCollected.empty());
    // The month is stored as year times 100 plus month, so February 2024 is 202402.
    EXPECT_EQ(calendar()->getUserData().currentMonth, 202402);
    // On the 1st no tile can be an earlier day, so a leftover mark from January would show up
    // here.
    for (int day = 0; day < 31; ++day) {
        EXPECT_NE(calendar()->getTileState(day), ETileState::EARLIER_COLLECTED);
        EXPECT_NE(calendar()->getTileState(day), ETileState::EARLIER_MISSED);
    }
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::CREDITED);

    // The 1st and the 29th of February are 28 days apart and one month: the 1st stays collected.
    at(2024, 2, 29);
    EXPECT_EQ(calendar()->getTileState(0), ETileState::EARLIER_COLLECTED);
    EXPECT_EQ(calendar()->getUserData().currentMonth, 202402);

    // The same month a year later is another month.
    at(2025, 2, 1);
    // The year is part of the stored month: 202502 is not 202402, so the mark on the 1st no longer
    // counts.
    EXPECT_FALSE(calendar()->isTodaysPrizeCollected());

    // A record written before months were kept is taken as this month's: its days are not paid again.
    // (Such an install has no copy of the record among its preferences.)
    GameUserPreferences::getInstance()->setStringForKey(CDBDataManager::kRecordCopyKey, "");
    writeFile(R"({"daysCollected":[0,9],"grandPrizesCollected":[],"currentMonth":-1})");
    // Reads the prepared file in place of the record in memory, now that the copy is emptied.
    calendar()->initUserData();
    at(2025, 3, 10);
    // Index 9 in the old record is the 10th, so today counts as paid.
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::ALREADY_COLLECTED);
    // The month is filled in and saved even though the claim was refused. From here on the record
    // can expire like any other.
    EXPECT_EQ(fileText(), R"({"daysCollected":[0,9],"grandPrizesCollected":[],"currentMonth":202503})");
    at(2025, 4, 10);
    // 202504 differs from the 202503 just stored, so the adopted days are dropped and the 10th
    // pays again.
    EXPECT_EQ(calendar()->claimTodaysPrize(), EClaimResult::CREDITED);
}

}  // namespace
