/*
 * Builds the leaderboard, prize, user and statistics records from parsed JSON and answers lookups
 * on them. Each createFromJsonObject wraps its value in a JsonReader and picks a rule per member,
 * strict where the record makes no sense without it and lenient where the default will do. The
 * replies call the factories of the records they contain, and RankingResponse then indexes its
 * lists by user and by period. Records are held by shared pointer, so lists, maps and callers
 * refer to the same objects. The lookups report a missing entry by a null pointer, -1, 0 or an
 * empty value.
 */
#include "app_core/online/RestResponseModels.h"

#include <algorithm>
#include <cstdlib>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/JsonReader.h"

namespace {

using Rule = JsonReader::Rule;

// A list of 64-bit ids that is strict unless null, each element strict.
std::vector<int64_t> strictIdList(const JsonReader& reader, const char* key) {
    // When arrayMember yields nothing the result is an empty list, and the elements are not asked
    // for.
    if (!reader.arrayMember(key, JsonReader::STRICT_UNLESS_NULL)) return {};
    return reader.int64Array(key, true);
}

template <class Record>
std::vector<std::shared_ptr<Record>> strictRecordList(const JsonReader& reader, const char* key) {
    // Keeps the order of the JSON array. The records are shared so that RankingResponse can index
    // them without copying.
    std::vector<std::shared_ptr<Record>> out;
    if (const auto* values = reader.arrayMember(key, JsonReader::STRICT)) {
        for (const auto& element : values->GetArray()) out.push_back(Record::createFromJsonObject(element));
    }
    return out;
}

RankingResponse::RankingsMap readRankingsMap(const JsonReader& reader) {
    RankingResponse::RankingsMap out;
    if (const auto* rankings = reader.objectMember("rankingsMap", JsonReader::STRICT)) {
        for (auto it = rankings->MemberBegin(); it != rankings->MemberEnd(); ++it) {
            // The period comes from the member's name, not from the durationType inside the
            // rankings. A name that is not known maps to ALLTIME, and a later member with the same
            // period replaces an earlier one. Passing the length keeps the name whole even if it
            // contains a zero character.
            const auto period =
                    EScoreDurationType_fromString(std::string(it->name.GetString(), it->name.GetStringLength()));
            out[period] = Rankings::createFromJsonObject(it->value);
        }
    }
    return out;
}

// Uses find because indexing the map would insert an empty entry for a period that was not sent,
// and the map is const here.
std::shared_ptr<Rankings> rankingsFor(const RankingResponse::RankingsMap& map, EScoreDurationType period) {
    auto it = map.find(period);
    return it == map.end() ? nullptr : it->second;
}

}  // namespace

// ---- enumerations -------------------------------------------------------------------------------

std::string EScoreDurationType_toString(EScoreDurationType type) {
    switch (type) {
        case HOURLY:
            return "HOURLY";
        case DAILY:
            return "DAILY";
        case WEEKLY:
            return "WEEKLY";
        case MONTHLY:
            return "MONTHLY";
        // Covers ALLTIME as well as values outside the enumeration. These texts also form the
        // second half of the statistics key in RankingResponse, so they must match the type texts
        // in the reply.
        default:
            return "ALLTIME";
    }
}

// The comparison is exact and case-sensitive: "DAILY" gives DAILY, but "daily" or an empty text
// gives ALLTIME.
EScoreDurationType EScoreDurationType_fromString(const std::string& text) {
    if (text == "HOURLY") return HOURLY;
    if (text == "DAILY") return DAILY;
    if (text == "WEEKLY") return WEEKLY;
    if (text == "MONTHLY") return MONTHLY;
    return ALLTIME;
}

std::string EScoreType_toString(EScoreType type) { return type == COIN_SCORE ? "COIN" : "POINTS"; }

// Any text but "COIN" counts as points, so an unknown score type does not stop the reply from
// being read.
EScoreType EScoreType_fromString(const std::string& text) { return text == "COIN" ? COIN_SCORE : POINTS; }

std::string GenericRestResponse::EResponseStatus_toString(EResponseStatus status) {
    return status == OK ? "OK" : "ERROR";
}

GenericRestResponse::EResponseStatus GenericRestResponse::EResponseStatus_fromString(const std::string& text) {
    // Only the exact text "OK" is success; an unknown status counts as an error.
    return text == "OK" ? OK : ERROR;
}

// ---- records ------------------------------------------------------------------------------------

std::shared_ptr<GenericRestResponse> GenericRestResponse::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<GenericRestResponse>();
    std::string status;
    // Converts only a status that is really a string. Otherwise m_status keeps its initial value,
    // whereas converting an empty text would set it to ERROR.
    if (reader.member("status") && reader.member("status")->IsString()) {
        reader.string("status", status, Rule::LENIENT);
        out->m_status = EResponseStatus_fromString(status);
    }
    reader.string("errorDescription", out->m_errorDescription, Rule::LENIENT);
    return out;
}

RankRangePrize RankRangePrize::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    RankRangePrize out;
    reader.int32("rankStart", out.rankStart, Rule::LENIENT);
    reader.int32("rankEnd", out.rankEnd, Rule::LENIENT);
    if (const auto* prizes = reader.array("prizes")) {
        for (const auto& prize : prizes->GetArray()) out.prizes.push_back(GenericPrize::createFromJsonObject(prize));
    }
    std::string period;
    // Same guard as for the status above: without it a range lacking a period would be turned into
    // an ALLTIME range instead of keeping its default.
    if (reader.member("durationType") && reader.member("durationType")->IsString()) {
        reader.string("durationType", period, Rule::LENIENT);
        out.durationType = EScoreDurationType_fromString(period);
    }
    return out;
}

std::shared_ptr<LeaderboardPrizeSpecs> LeaderboardPrizeSpecs::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<LeaderboardPrizeSpecs>();
    if (const auto* ranges = reader.array("rangePrizes")) {
        for (const auto& range : ranges->GetArray())
            out->m_rangePrizes.push_back(RankRangePrize::createFromJsonObject(range));
    }
    return out;
}

std::vector<GenericPrize> LeaderboardPrizeSpecs::getPrizesForRank(EScoreDurationType period, int rank) const {
    // The first matching range decides, even if its prize list is empty, so the order in which the
    // ranges arrived matters when two of them overlap. The caller gets a copy of the list.
    for (const auto& range : m_rangePrizes)
        if (range.matches(period, rank)) return range.prizes;
    return {};
}

int LeaderboardPrizeSpecs::getMaxRankWithRewards(EScoreDurationType period) const {
    int best = 0;
    for (const auto& range : m_rangePrizes) {
        if (range.durationType != period) continue;
        // A range counts only if at least one prize has a positive amount. If ranks 1 to 10 earn
        // 500 and ranks 11 to 50 earn 0, the answer is 10. With no paying range for the period it
        // is 0.
        const bool gives = std::any_of(range.prizes.begin(), range.prizes.end(),
                                       [](const GenericPrize& prize) { return prize.amount > 0; });
        if (gives) best = std::max(best, static_cast<int>(range.rankEnd));
    }
    return best;
}

// Unlike getPrizesForRank, a matching range without the wanted currency does not end the search.
// If the first match holds only a collectable and a second match holds 200 of the currency, the
// result is 200. Amounts are not added up: the first fitting prize is returned, and 0 means there
// is none.
int64_t LeaderboardPrizeSpecs::getCurrencyForRank(EScoreDurationType period, int rank, ECurrency currency) const {
    for (const auto& range : m_rangePrizes) {
        if (!range.matches(period, rank)) continue;
        for (const auto& prize : range.prizes)
            if (prize.type == GenericPrize::CURRENCY && prize.prizeID == currency) return prize.amount;
    }
    return 0;
}

// Here the last fitting prize wins, because the loops run to the end and overwrite the result.
// With collectables "a" and then "b" for the same rank, "b" is returned; with none, the text is
// empty.
std::string LeaderboardPrizeSpecs::getCollectableIdForRank(EScoreDurationType period, int rank) const {
    std::string found;
    for (const auto& range : m_rangePrizes) {
        if (!range.matches(period, rank)) continue;
        for (const auto& prize : range.prizes)
            if (prize.type == GenericPrize::COLLECTABLE) found = prize.prizeIDString;
    }
    return found;
}

std::shared_ptr<Rankings> Rankings::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<Rankings>();
    std::string text;
    // The type may be absent, which leaves the default, but once present it is read strictly. The
    // same holds for the period below, which reuses the text variable.
    if (reader.member("scoreType")) {
        reader.string("scoreType", text, Rule::STRICT);
        out->m_scoreType = EScoreType_fromString(text);
    }
    if (reader.member("durationType")) {
        reader.string("durationType", text, Rule::STRICT);
        out->m_durationType = EScoreDurationType_fromString(text);
    }
    reader.int64("startTimeStamp", out->m_startTimeStamp, Rule::LENIENT);
    reader.int64("endTimeStamp", out->m_endTimeStamp, Rule::LENIENT);
    // The two lists run in parallel: entry i of the ranks belongs to entry i of the users. Their
    // lengths are not compared here; getRankForUserID copes with a shorter rank list.
    out->m_userIdList = strictIdList(reader, "userIdList");
    out->m_rankList = strictIdList(reader, "rankList");
    return out;
}

int64_t Rankings::getRankForUserID(int64_t userId) const {
    // Searches from the back, so the last entry wins if a user is listed twice. For users 7, 9, 7
    // and id 7 the reverse iterator stops at once, its distance to the end is 3, and the position
    // is 2. A user without an entry, or whose position lies beyond the rank list, gets -1.
    auto it = std::find(m_userIdList.rbegin(), m_userIdList.rend(), userId);
    if (it == m_userIdList.rend()) return -1;
    const size_t position = static_cast<size_t>(std::distance(it, m_userIdList.rend()) - 1);
    return position < m_rankList.size() ? m_rankList[position] : -1;
}

void Rankings::setTestData(EScoreDurationType period, int64_t start, int64_t end, std::vector<int64_t> users,
                           std::vector<int64_t> ranks) {
    // Sets everything except the score type. The lists are taken as given, so the caller must keep
    // users and ranks in matching order.
    m_durationType = period;
    m_startTimeStamp = start;
    m_endTimeStamp = end;
    m_userIdList = std::move(users);
    m_rankList = std::move(ranks);
}

std::shared_ptr<User> User::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<User>();
    // The user id and the picture id are required numbers, while the texts between them may be
    // null and then stay at their defaults.
    reader.int64("userId", out->m_userId, Rule::STRICT);
    reader.string("id1", out->m_id1, Rule::STRICT_UNLESS_NULL);
    reader.string("id2", out->m_id2, Rule::STRICT_UNLESS_NULL);
    reader.string("email", out->m_email, Rule::STRICT_UNLESS_NULL);
    reader.string("facebookId", out->m_facebookId, Rule::STRICT_UNLESS_NULL);
    reader.string("name", out->m_name, Rule::STRICT_UNLESS_NULL);
    reader.int64("profilePicId", out->m_profilePicId, Rule::STRICT);
    return out;
}

void User::setTestData(int64_t userId, std::string name, int64_t profilePicId) {
    m_userId = userId;
    m_name = std::move(name);
    m_profilePicId = profilePicId;
}

std::shared_ptr<UserPeriodicStats> UserPeriodicStats::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<UserPeriodicStats>();
    reader.int64("userId", out->m_userId, Rule::STRICT);
    reader.string("date", out->m_date, Rule::STRICT_UNLESS_NULL);
    // Required because the type is more than a description: createDerivedMaps builds the lookup
    // key from it, and getUserPeriodicStats compares it with the period's name.
    reader.string("type", out->m_type, Rule::STRICT);
    reader.int64("numMatches", out->m_numMatches, Rule::STRICT);
    reader.int64("numWins", out->m_numWins, Rule::STRICT);
    reader.int64("numLosses", out->m_numLosses, Rule::STRICT);
    reader.int64("points", out->m_points, Rule::STRICT);
    return out;
}

void UserPeriodicStats::setTestData(int64_t userId, std::string type, int64_t matches, int64_t wins, int64_t points) {
    m_userId = userId;
    m_type = std::move(type);
    m_numMatches = matches;
    m_numWins = wins;
    // Losses are derived, so 10 matches with 4 wins give 6. Wins must not exceed matches, or the
    // number turns negative.
    m_numLosses = matches - wins;
    m_points = points;
}

// ---- replies ------------------------------------------------------------------------------------

std::shared_ptr<RankingResponse> RankingResponse::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<RankingResponse>();
    out->m_rankingsMap = readRankingsMap(reader);
    out->m_userList = strictRecordList<User>(reader, "userList");
    out->m_userStatsList = strictRecordList<UserPeriodicStats>(reader, "userStatsList");
    // Must come after both lists are filled, since the lookups by user and by period read only the
    // maps.
    out->createDerivedMaps();
    return out;
}

// Clears before filling, so it can be run again after the lists change without keeping old
// entries. If an id or key occurs twice, the later record replaces the earlier one in the map,
// while the list keeps both.
void RankingResponse::createDerivedMaps() {
    m_usersById.clear();
    m_statsByKey.clear();
    for (const auto& user : m_userList) m_usersById[user->getUserId()] = user;
    for (const auto& stats : m_userStatsList)
        m_statsByKey[Utils::int64ToString(stats->getUserid()) + "_" + stats->getType()] = stats;
}

std::shared_ptr<Rankings> RankingResponse::getRankings(EScoreDurationType period) const {
    return rankingsFor(m_rankingsMap, period);
}

std::shared_ptr<User> RankingResponse::getUserDetails(int64_t userId) const {
    auto it = m_usersById.find(userId);
    return it == m_usersById.end() ? nullptr : it->second;
}

std::shared_ptr<UserPeriodicStats> RankingResponse::getUserPeriodicStats(int64_t userId,
                                                                         EScoreDurationType period) const {
    // Builds the key just as createDerivedMaps does: user 42 and DAILY give "42_DAILY". The two
    // places must change together, or no statistics are found.
    auto it = m_statsByKey.find(Utils::int64ToString(userId) + "_" + EScoreDurationType_toString(period));
    return it == m_statsByKey.end() ? nullptr : it->second;
}

// Makes up a reply with daily and weekly rankings of 55 places each, but statistics for DAILY
// only, so weekly statistics lookups return null.
std::shared_ptr<RankingResponse> RankingResponse::createTestData() {
    constexpr int kEntries = 55;
    auto out = std::make_shared<RankingResponse>();
    AppConfig* config = AppConfig::Ins();
    // Prefers the server's clock and falls back to the device's when there is no configuration or
    // no positive server time. The division applies to whichever was chosen and turns milliseconds
    // into seconds.
    const int64_t nowSecs = (config && config->getCurrentServerTimeMs() > 0 ? config->getCurrentServerTimeMs()
                                                                            : Utils::getTimeInMillis()) /
                            1000;
    const int64_t myId = UserDetailManager::inst() ? UserDetailManager::inst()->getUserId() : -1;
    for (EScoreDurationType period : {DAILY, WEEKLY}) {
        std::vector<int64_t> users, ranks;
        const int mine = std::rand() % kEntries;
        for (int i = 0; i < kEntries; ++i) {
            // The current user takes one random place and displaces the made-up user there. With
            // mine at 3, the list reads 1000, 1001, 1002, the own id, 1004 and so on, with ranks 1
            // to 55.
            users.push_back(i == mine ? myId : 1000 + i);
            ranks.push_back(i + 1);
        }
        auto rankings = std::make_shared<Rankings>();
        // The start is up to 19999 seconds back and the end up to 19999 ahead, so the period is
        // running at the moment of creation.
        rankings->setTestData(period, nowSecs - std::rand() % 20000, nowSecs + std::rand() % 20000, users, ranks);
        out->m_rankingsMap[period] = rankings;
    }
    for (int i = 0; i < kEntries; ++i) {
        auto user = std::make_shared<User>();
        // Records exist for ids 1000 to 1054 only. Unless the current user's id falls in that
        // range, looking it up in this data returns null.
        user->setTestData(1000 + i, "Player " + std::to_string(i + 1), i % 10);
        out->m_userList.push_back(user);
        auto stats = std::make_shared<UserPeriodicStats>();
        const int64_t matches = std::rand() % 100;
        // The test avoids a remainder by zero, which is undefined. With 5 matches the wins range
        // from 0 to 4, so a player with matches has at least one loss.
        stats->setTestData(1000 + i, "DAILY", matches, matches > 0 ? std::rand() % matches : 0, std::rand() % 5000);
        out->m_userStatsList.push_back(stats);
    }
    out->createDerivedMaps();
    return out;
}

std::shared_ptr<ShortRankingResponse> ShortRankingResponse::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<ShortRankingResponse>();
    // Carries rankings only, without users or statistics, so there are no maps to derive.
    out->m_rankingsMap = readRankingsMap(reader);
    return out;
}

std::shared_ptr<Rankings> ShortRankingResponse::getRankings(EScoreDurationType period) const {
    return rankingsFor(m_rankingsMap, period);
}

int64_t ShortRankingResponse::getRankForUserId(int64_t userId, EScoreDurationType period) const {
    auto rankings = getRankings(period);
    // Both a period that was not sent and a user who is not ranked give -1; a caller that needs to
    // tell them apart must check getRankings.
    return rankings ? rankings->getRankForUserID(userId) : -1;
}

std::shared_ptr<UserLeaderboardStatsResponse> UserLeaderboardStatsResponse::createFromJsonObject(
        const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<UserLeaderboardStatsResponse>();
    // The temporary vector lives until the loop ends. Going through addUserPeriodicStats keys the
    // records by user alone, so if a user appears twice, even with different types, the last entry
    // stays.
    for (const auto& stats : strictRecordList<UserPeriodicStats>(reader, "userStatsList"))
        out->addUserPeriodicStats(stats);
    if (reader.member("durationType") && reader.member("durationType")->IsString()) {
        std::string period;
        reader.string("durationType", period, Rule::LENIENT);
        out->m_durationType = EScoreDurationType_fromString(period);
    }
    return out;
}

std::shared_ptr<UserLeaderboardStatsResponse> UserLeaderboardStatsResponse::createTestData() {
    auto out = std::make_shared<UserLeaderboardStatsResponse>();
    // Fills ids 0 to 19 with daily figures and leaves the reply's own period at its default.
    for (int64_t userId = 0; userId < 20; ++userId) {
        auto stats = std::make_shared<UserPeriodicStats>();
        const int64_t matches = std::rand() % 100;
        stats->setTestData(userId, "DAILY", matches, matches > 0 ? std::rand() % matches : 0, std::rand() % 5000);
        out->addUserPeriodicStats(stats);
    }
    return out;
}

std::shared_ptr<UserPeriodicStats> UserLeaderboardStatsResponse::getStatsForUserID(int64_t userId) const {
    auto it = m_statsByUser.find(userId);
    return it == m_statsByUser.end() ? nullptr : it->second;
}

void UserLeaderboardStatsResponse::addUserPeriodicStats(const std::shared_ptr<UserPeriodicStats>& stats) {
    // A null pointer is ignored, so the map holds no empty entries and a null from
    // getStatsForUserID means the user is not there.
    if (stats) m_statsByUser[stats->getUserid()] = stats;
}

void UserLeaderboardStatsResponse::mergeDataFrom(const UserLeaderboardStatsResponse& other) {
    // The other reply wins where both have a user, and users found only here stay: {1: a, 2: b}
    // merged with {2: c, 3: d} gives {1: a, 2: c, 3: d}. The records are shared, not copied, and
    // this object's period does not change.
    for (const auto& [userId, stats] : other.m_statsByUser) m_statsByUser[userId] = stats;
}

std::shared_ptr<UserSocialStats> UserSocialStats::createFromJsonObject(const rapidjson::Value& value) {
    const JsonReader reader(value);
    auto out = std::make_shared<UserSocialStats>();
    // All three numbers are required, so a missing count is not passed off as a default.
    reader.int64("userId", out->m_userId, Rule::STRICT);
    reader.int64("numFriends", out->m_numFriends, Rule::STRICT);
    reader.int64("numGameLikes", out->m_numGameLikes, Rule::STRICT);
    return out;
}
