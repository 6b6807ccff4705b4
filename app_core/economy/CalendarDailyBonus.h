#pragma once
// The calendar daily bonus: one prize per day of the month by a fixed table, the record of the days
// the player collected this month, and the file that keeps it. "Today" is the server time estimate in
// the device's time zone, never the device clock; the day index is the day of the month minus 1.
// The record starts afresh when the calendar month moves forward; while the time zone puts today
// in a month before the record's, today counts as collected. Engine thread only.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app_core/economy/GenericPrize.h"

namespace CalendarDailyBonus {

struct DayPrize {
    DayPrize(int day, GenericPrize prize) : day(day), prize(std::move(prize)) {}
    int32_t day;  // day index 0-30
    GenericPrize prize;
};

struct GrandPrize {
    GrandPrize(int day, std::vector<GenericPrize> prizes) : day(day), prizes(std::move(prizes)) {}
    int32_t day;
    std::vector<GenericPrize> prizes;
};

class CDBStaticData {
public:
    // The 31 day prizes: day index i gets row i mod 7 of a fixed week of coins and gems.
    void initTestInstance();
    // Callers pass an index within the table (0 to 30).
    DayPrize getDayPrize(int index) const { return dayPrizes.at(static_cast<size_t>(index)); }

    std::vector<DayPrize> dayPrizes;
    std::vector<GrandPrize> grandPrizes;
};

class CDBUserData {
public:
    static CDBUserData* getInstance();

    void setDayPrizeCollected(long index);
    bool isDayPrizeCollected(long index) const;
    void setGrandPrizeCollected(long index);
    bool isGrandPrizeCollected(long index) const;
    // {"daysCollected":[...],"grandPrizesCollected":[...],"currentMonth":n}, compact.
    std::string getJsonString() const;
    // A text that is not a JSON object reads nothing; a bad array element stops the reading there.
    void initFromJsonString(const std::string& text);
    void initFromWritablePath();

    std::vector<int64_t> daysCollected;
    std::vector<int64_t> grandPrizesCollected;
    // The month the lists belong to, as year * 100 + month (1-12); -1 until first known.
    int64_t currentMonth = -1;
};

// The tile of a day in the month grid.
enum class ETileState : int32_t {
    EARLIER_COLLECTED = 0,
    EARLIER_MISSED = 1,
    TODAY_OPEN = 2,
    TODAY_COLLECTED = 3,
    LATER = 4,
};
ETileState tileStateFor(int tileDay, int todayIndex, bool collected);

enum class EClaimResult : int32_t {
    // Today's prize was collected already, or the server time is not known.
    ALREADY_COLLECTED = 0,
    // The prize was credited and the day recorded.
    CREDITED = 1,
    // The day was recorded; its prize is not a currency and credits nothing.
    RECORDED_WITHOUT_CREDIT = 2,
};

class CDBDataManager {
public:
    static constexpr const char* kFileName = "calender_daily_bonus_userdata.json";

    static CDBDataManager* getInstance();

    void initUserData();
    void initStaticData();

    // Today in the device's time zone, from the server time (not checked for being known).
    std::tm getTimeNow() const;
    // The server time estimate is known and positive.
    bool canShowPopup() const;
    bool isTodaysPrizeCollected();
    DayPrize getTodaysPrize();
    // Records today as collected (credits nothing).
    void onTodaysPrizeCollected();
    bool saveUserData();

    // The popup's claim: credits today's prize (source CALENDAR_DAILYBONUS) and only then records the
    // day, through the reward journal, so a crash in between neither loses nor repeats the prize.
    EClaimResult claimTodaysPrize();
    // The state of a tile of the month grid today.
    ETileState getTileState(int tileDay);
    // Records a day of a month as collected when the record is still that month's (reward journal).
    void markDayCollected(int64_t monthKey, int64_t dayIndex);

    const CDBUserData& getUserData() const { return *m_userData; }
    const CDBStaticData& getStaticData() const { return *m_staticData; }

    static int64_t monthKeyOf(const std::tm& date);

    // Reads the file again and rebuilds the table, as a new run would; for tests.
    void resetForTests();

private:
    CDBDataManager();
    // Today's day index, after starting a new record when the month moved forward; -1 without
    // server time.
    int todaysIndex();
    // The record belongs to a later month than today's (the zone moved today back across a month's end).
    bool isRecordAhead() const;

    std::unique_ptr<CDBUserData> m_userData;
    std::unique_ptr<CDBStaticData> m_staticData;
};

}  // namespace CalendarDailyBonus
