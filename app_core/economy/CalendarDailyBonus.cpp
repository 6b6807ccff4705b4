#include "app_core/economy/CalendarDailyBonus.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "app_core/economy/EconomyContext.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/PreferenceWriteGroup.h"
#include "app_core/foundation/Utils.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace CalendarDailyBonus {

namespace {

using economy::serverTimeMs;

std::string userDataPath() {
    std::string folder = eng::FileUtils::getInstance()->getWritablePath();
    if (!folder.empty() && folder.back() != '/') folder.push_back('/');
    return folder + CDBDataManager::kFileName;
}

void appendIfMissing(std::vector<int64_t>& list, long index) {
    if (std::find(list.begin(), list.end(), index) == list.end()) list.push_back(index);
}

bool contains(const std::vector<int64_t>& list, long index) {
    return std::find(list.begin(), list.end(), index) != list.end();
}

void writeArray(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* key, const std::vector<int64_t>& list) {
    writer.Key(key);
    writer.StartArray();
    for (int64_t value : list) writer.Int64(value);
    writer.EndArray();
}

// One week of prizes, repeated over the month.
struct WeekRow {
    ECurrency currency;
    int64_t amount;
};
constexpr WeekRow kWeek[7] = {{COIN, 1000}, {COIN, 5000}, {GEMS, 1},   {COIN, 2000},
                              {GEMS, 3},    {COIN, 1000}, {COIN, 3000}};

}  // namespace

// ---- CDBStaticData ----------------------------------------------------------------------------------

void CDBStaticData::initTestInstance() {
    for (int day = 0; day < 31; ++day) {
        const WeekRow& row = kWeek[day % 7];
        dayPrizes.emplace_back(day, GenericPrize(GenericPrize::CURRENCY, row.currency, static_cast<long>(row.amount)));
    }
}

// ---- CDBUserData ------------------------------------------------------------------------------------

CDBUserData* CDBUserData::getInstance() {
    static CDBUserData* instance = new CDBUserData();
    return instance;
}

void CDBUserData::setDayPrizeCollected(long index) { appendIfMissing(daysCollected, index); }
bool CDBUserData::isDayPrizeCollected(long index) const { return contains(daysCollected, index); }
void CDBUserData::setGrandPrizeCollected(long index) { appendIfMissing(grandPrizesCollected, index); }
bool CDBUserData::isGrandPrizeCollected(long index) const { return contains(grandPrizesCollected, index); }

std::string CDBUserData::getJsonString() const {
    try {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        writer.StartObject();
        writeArray(writer, "daysCollected", daysCollected);
        writeArray(writer, "grandPrizesCollected", grandPrizesCollected);
        writer.Key("currentMonth");
        writer.Int64(currentMonth);
        writer.EndObject();
        return std::string(buffer.GetString(), buffer.GetSize());
    } catch (const std::exception&) {
        return std::string();
    }
}

void CDBUserData::initFromJsonString(const std::string& text) {
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsObject()) return;
    try {
        for (auto [key, list] :
             {std::pair{"daysCollected", &daysCollected}, std::pair{"grandPrizesCollected", &grandPrizesCollected}}) {
            auto member = document.FindMember(key);
            if (member == document.MemberEnd() || !member->value.IsArray()) continue;
            // A bad element raises the JSON error; what was read before it stays.
            for (const auto& element : member->value.GetArray()) list->push_back(element.GetInt64());
        }
        auto month = document.FindMember("currentMonth");
        if (month != document.MemberEnd() && month->value.IsInt64()) currentMonth = month->value.GetInt64();
    } catch (const std::exception&) {
        Log::out("\n error!!! while parsethread  ");
    }
}

void CDBUserData::initFromWritablePath() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = userDataPath();
    std::error_code ec;
    if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return;
    // Anything else that is no JSON object (empty, garbage, a directory, unreadable) is kept aside, so
    // that the next save can write the record again without losing what was there.
    const eng::Data data = files->getDataFromFile(path);
    rapidjson::Document document;
    if (!data.isNull() && data.getSize() > 0)
        document.Parse(reinterpret_cast<const char*>(data.getBytes()), data.getSize());
    if (data.isNull() || data.getSize() == 0 || document.HasParseError() || !document.IsObject()) {
        const std::string aside = files->keepDamagedAside(path);
        Log::device("calendar: " + path + " is empty, unreadable or damaged; kept as " +
                    (aside.empty() ? std::string("(could not be moved)") : aside));
        return;
    }
    initFromJsonString(std::string(reinterpret_cast<const char*>(data.getBytes()), data.getSize()));
}

void CDBUserData::mergeCopy(const CDBUserData& copy) {
    // The later month's record wins; records of one month hold the days of both.
    if (copy.currentMonth > currentMonth) {
        *this = copy;
        return;
    }
    if (copy.currentMonth < currentMonth) return;
    for (int64_t day : copy.daysCollected) appendIfMissing(daysCollected, static_cast<long>(day));
    for (int64_t day : copy.grandPrizesCollected) appendIfMissing(grandPrizesCollected, static_cast<long>(day));
}

// ---- Tile state -------------------------------------------------------------------------------------

ETileState tileStateFor(int tileDay, int todayIndex, bool collected) {
    if (tileDay < todayIndex) return collected ? ETileState::EARLIER_COLLECTED : ETileState::EARLIER_MISSED;
    if (tileDay == todayIndex) return collected ? ETileState::TODAY_COLLECTED : ETileState::TODAY_OPEN;
    return ETileState::LATER;
}

// ---- CDBDataManager ---------------------------------------------------------------------------------

CDBDataManager* CDBDataManager::getInstance() {
    static CDBDataManager* instance = new CDBDataManager();
    return instance;
}

CDBDataManager::CDBDataManager() { resetForTests(); }

void CDBDataManager::resetForTests() {
    initUserData();
    initStaticData();
}

void CDBDataManager::initUserData() {
    m_userData = std::make_unique<CDBUserData>();
    m_userData->initFromWritablePath();
    if (GameUserPreferences* prefs = GameUserPreferences::getInstance()) {
        const std::string text = prefs->getStringForKey(kRecordCopyKey, "");
        if (!text.empty()) {
            CDBUserData copy;
            copy.initFromJsonString(text);
            m_userData->mergeCopy(copy);
        }
    }
}

void CDBDataManager::initStaticData() {
    m_staticData = std::make_unique<CDBStaticData>();
    m_staticData->initTestInstance();
}

int64_t CDBDataManager::monthKeyOf(const std::tm& date) {
    return static_cast<int64_t>(date.tm_year + 1900) * 100 + date.tm_mon + 1;
}

std::tm CDBDataManager::getTimeNow() const {
    return Utils::epochSecondsToSTDTM(static_cast<long>(serverTimeMs() / 1000));
}

bool CDBDataManager::canShowPopup() const { return serverTimeMs() > 0; }

int CDBDataManager::todaysIndex() {
    if (serverTimeMs() < 0) return -1;
    const std::tm today = getTimeNow();
    const int64_t month = monthKeyOf(today);
    // A record of an unknown month (written before months were kept) is taken as this month's, so no
    // day it holds is paid again. Only a later month starts afresh: the zone can put "today" back
    // into the month before (a device switched from UTC+2 to UTC at midnight on the 1st), and a
    // record cleared then would pay that month's days a second time.
    if (m_userData->currentMonth == -1 || month > m_userData->currentMonth) {
        if (m_userData->currentMonth != -1) {
            m_userData->daysCollected.clear();
            m_userData->grandPrizesCollected.clear();
        }
        m_userData->currentMonth = month;
        saveUserData();
    }
    return today.tm_mday - 1;
}

bool CDBDataManager::isRecordAhead() const { return m_userData->currentMonth > monthKeyOf(getTimeNow()); }

bool CDBDataManager::isTodaysPrizeCollected() {
    const int today = todaysIndex();
    // A month the player has left is over: nothing of it is paid any more.
    return today < 0 || isRecordAhead() || m_userData->isDayPrizeCollected(today);
}

DayPrize CDBDataManager::getTodaysPrize() {
    const int today = todaysIndex();
    if (today < 0) return DayPrize(1, GenericPrize(GenericPrize::CURRENCY, COIN, 0));
    return m_staticData->getDayPrize(today);
}

void CDBDataManager::onTodaysPrizeCollected() {
    const int today = todaysIndex();
    if (today < 0 || isRecordAhead()) return;
    m_userData->setDayPrizeCollected(today);
    saveUserData();
}

bool CDBDataManager::saveUserData() {
    if (!m_userData) return false;
    const std::string text = m_userData->getJsonString();
    if (text.empty()) return false;
    // Synced: a claim's journal entry goes once its mark is saved, and a mark lost to a power cut
    // after that would leave the day to be claimed again.
    const bool fileSaved = eng::FileUtils::getInstance()->writeStringToFile(text, userDataPath(), true);
    if (!fileSaved) eng::log("fopen failed");
    bool copySaved = false;
    if (GameUserPreferences* prefs = GameUserPreferences::getInstance()) {
        PreferenceWriteGroup write;
        prefs->setStringForKey(kRecordCopyKey, text);
        copySaved = write.commit();
    }
    return fileSaved && copySaved;
}

EClaimResult CDBDataManager::claimTodaysPrize() {
    RewardClaimJournal::recoverInterruptedClaim();
    if (isTodaysPrizeCollected()) return EClaimResult::ALREADY_COLLECTED;
    const int today = todaysIndex();
    const DayPrize prize = m_staticData->getDayPrize(today);
    RewardClaimJournal::Claim claim;
    claim.kind = RewardClaimJournal::EKind::CALENDAR_DAY;
    claim.key = m_userData->currentMonth * 100 + today;
    const bool credits = prize.prize.type == GenericPrize::CURRENCY;
    if (credits) {
        RewardClaimJournal::addCurrency(claim, static_cast<ECurrency>(prize.prize.prizeID), prize.prize.amount,
                                        CALENDAR_DAILYBONUS);
    }
    // The mark before the credit: a prize paid whose mark is lost would be paid again at the next
    // start. A crash after the mark is finished, with the credit, by the journal.
    RewardClaimJournal::begin(claim, 0);
    m_userData->setDayPrizeCollected(today);
    if (!saveUserData()) {
        auto& days = m_userData->daysCollected;
        days.erase(std::remove(days.begin(), days.end(), static_cast<int64_t>(today)), days.end());
        saveUserData();  // takes the day out of whichever copy did take it
        RewardClaimJournal::discard(claim);
        Log::errf("calendar: the mark of day %d could not be saved; nothing credited", today);
        return EClaimResult::NOT_SAVED;
    }
    RewardClaimJournal::complete(claim, 0);
    return credits ? EClaimResult::CREDITED : EClaimResult::RECORDED_WITHOUT_CREDIT;
}

ETileState CDBDataManager::getTileState(int tileDay) {
    const int today = todaysIndex();
    if (today >= 0 && isRecordAhead()) return tileStateFor(tileDay, today, tileDay == today);
    return tileStateFor(tileDay, today, m_userData->isDayPrizeCollected(tileDay));
}

void CDBDataManager::markDayCollected(int64_t monthKey, int64_t dayIndex) {
    if (m_userData->currentMonth != monthKey) return;
    m_userData->setDayPrizeCollected(static_cast<long>(dayIndex));
    saveUserData();
}

}  // namespace CalendarDailyBonus
