#pragma once
// The calendar daily bonus: one prize per day of the month by a fixed table, the record of the days
// the player collected this month, and the file that keeps it. "Today" is the server time estimate in
// the device's time zone, never the device clock; the day index is the day of the month minus 1.
// The record starts afresh when the calendar month moves forward; while the time zone puts today
// in a month before the record's, today counts as collected. The record is also kept in the
// preference store beside the balances it paid, so a file removed or damaged between runs does not
// make the month's days payable again; a damaged file is kept aside as "<name>.damaged". A claim is
// paid only once its mark is on disk. Engine thread only.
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
    // Reads the file; one that is no JSON object is kept aside as "<name>.damaged" and reads nothing.
    void initFromWritablePath();
    // Takes in the record's copy from the preference store: the later month's record, or for the
    // same month the days of both.
    void mergeCopy(const CDBUserData& copy);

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
    // The day's mark could not be written to disk: nothing was credited, and today stays open.
    NOT_SAVED = 3,
};

class CDBDataManager {
public:
    static constexpr const char* kFileName = "calender_daily_bonus_userdata.json";
    // The preference holding the same record as the file.
    static constexpr const char* kRecordCopyKey = "CALENDAR_DAILY_BONUS_RECORD";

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
    // Writes the record to the file (synced) and to its copy in the preference store; false when
    // either could not be written.
    bool saveUserData();

    // The popup's claim of today's prize (source CALENDAR_DAILYBONUS), through the reward journal:
    // written down, then the day's mark saved, then the credit, so a crash in between neither loses
    // nor repeats the prize. A mark that cannot be saved pays nothing (NOT_SAVED).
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
