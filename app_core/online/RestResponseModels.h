#pragma once
// The backend's JSON replies about rankings, leaderboard prizes, users, periodic statistics and social
// counters, read into small records. Reading follows the rules of JsonReader per member; a reply that
// is not an object, or a strict member of the wrong type, throws the "rapidjson exception" error and
// builds nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_core/foundation/ECurrency.h"
#include "app_core/foundation/GenericPrize.h"
#include "rapidjson/document.h"

enum EScoreDurationType : int32_t {
    HOURLY = 0,
    DAILY = 1,
    WEEKLY = 2,
    MONTHLY = 3,
    ALLTIME = 4,
};
std::string EScoreDurationType_toString(EScoreDurationType type);
// Exact texts; any other text (the lower-case ones included) reads as ALLTIME.
EScoreDurationType EScoreDurationType_fromString(const std::string& text);

enum EScoreType : int32_t {
    POINTS = 0,
    COIN_SCORE = 1,
};
std::string EScoreType_toString(EScoreType type);
// "COIN" reads as the coin score; any other text as POINTS.
EScoreType EScoreType_fromString(const std::string& text);

class GenericRestResponse {
public:
    enum EResponseStatus : int32_t {
        OK = 0,
        ERROR = 1,
    };
    static std::string EResponseStatus_toString(EResponseStatus status);
    // Only "OK" is success: every other status text, "FAILED" included, is an error.
    static EResponseStatus EResponseStatus_fromString(const std::string& text);

    static std::shared_ptr<GenericRestResponse> createFromJsonObject(const rapidjson::Value& value);

    EResponseStatus getResponseStatus() const { return m_status; }
    const std::string& getErrorDescription() const { return m_errorDescription; }

private:
    // A reply without a status reads as OK.
    EResponseStatus m_status = OK;
    std::string m_errorDescription;
};

class RankRangePrize {
public:
    static RankRangePrize createFromJsonObject(const rapidjson::Value& value);

    int32_t rankStart = 0;
    int32_t rankEnd = 0;
    std::vector<GenericPrize> prizes;
    EScoreDurationType durationType = HOURLY;

    bool matches(EScoreDurationType period, int rank) const {
        return durationType == period && rankStart <= rank && rank <= rankEnd;
    }
};

class LeaderboardPrizeSpecs {
public:
    static std::shared_ptr<LeaderboardPrizeSpecs> createFromJsonObject(const rapidjson::Value& value);

    // The prizes of the first range that holds the rank; none when no range does.
    std::vector<GenericPrize> getPrizesForRank(EScoreDurationType period, int rank) const;
    // The largest rank end of the period's ranges that give something; 0 when none does.
    int getMaxRankWithRewards(EScoreDurationType period) const;
    // The amount of the first prize of that currency among the ranges that hold the rank; 0 when none.
    int64_t getCurrencyForRank(EScoreDurationType period, int rank, ECurrency currency) const;
    // The name of the last collectable among the ranges that hold the rank; empty when none.
    std::string getCollectableIdForRank(EScoreDurationType period, int rank) const;

    const std::vector<RankRangePrize>& getRangePrizes() const { return m_rangePrizes; }

private:
    std::vector<RankRangePrize> m_rangePrizes;
};

// One leaderboard: its kind, period and window, and the users in the server's order with their ranks.
class Rankings {
public:
    static std::shared_ptr<Rankings> createFromJsonObject(const rapidjson::Value& value);

    EScoreType getScoretype() const { return m_scoreType; }
    EScoreDurationType getDurationtype() const { return m_durationType; }
    int64_t getStartTimeStamp() const { return m_startTimeStamp; }
    int64_t getEndTimeStamp() const { return m_endTimeStamp; }
    const std::vector<int64_t>& getUseridlist() const { return m_userIdList; }
    const std::vector<int64_t>& getRanklist() const { return m_rankList; }
    // The rank at the last position of the user; -1 when absent or past the end of the rank list.
    int64_t getRankForUserID(int64_t userId) const;

    void setTestData(EScoreDurationType period, int64_t start, int64_t end, std::vector<int64_t> users,
                     std::vector<int64_t> ranks);

private:
    EScoreType m_scoreType = POINTS;
    EScoreDurationType m_durationType = HOURLY;
    int64_t m_startTimeStamp = 0;
    int64_t m_endTimeStamp = 0;
    std::vector<int64_t> m_userIdList;
    std::vector<int64_t> m_rankList;
};

class User {
public:
    static std::shared_ptr<User> createFromJsonObject(const rapidjson::Value& value);

    int64_t getUserId() const { return m_userId; }
    const std::string& getId1() const { return m_id1; }
    const std::string& getId2() const { return m_id2; }
    const std::string& getEmail() const { return m_email; }
    const std::string& getFacebookId() const { return m_facebookId; }
    const std::string& getName() const { return m_name; }
    int64_t getProfilePicId() const { return m_profilePicId; }

    void setTestData(int64_t userId, std::string name, int64_t profilePicId);

private:
    int64_t m_userId = 0;
    std::string m_id1, m_id2, m_email, m_facebookId, m_name;
    int64_t m_profilePicId = 0;
};

// One user's results in one period.
class UserPeriodicStats {
public:
    static std::shared_ptr<UserPeriodicStats> createFromJsonObject(const rapidjson::Value& value);

    int64_t getUserid() const { return m_userId; }
    const std::string& getDate() const { return m_date; }
    const std::string& getType() const { return m_type; }
    int64_t getNummatches() const { return m_numMatches; }
    int64_t getNumwins() const { return m_numWins; }
    int64_t getNumlosses() const { return m_numLosses; }
    int64_t getPoints() const { return m_points; }

    void setTestData(int64_t userId, std::string type, int64_t matches, int64_t wins, int64_t points);

private:
    int64_t m_userId = 0;
    std::string m_date;
    std::string m_type;
    int64_t m_numMatches = 0, m_numWins = 0, m_numLosses = 0, m_points = 0;
};

class RankingResponse {
public:
    using RankingsMap = std::map<EScoreDurationType, std::shared_ptr<Rankings>>;

    static std::shared_ptr<RankingResponse> createFromJsonObject(const rapidjson::Value& value);
    // Made-up rankings around the local user, for development without the server.
    static std::shared_ptr<RankingResponse> createTestData();

    const RankingsMap& getRankingsMap() const { return m_rankingsMap; }
    const std::vector<std::shared_ptr<User>>& getUserlist() const { return m_userList; }
    const std::vector<std::shared_ptr<UserPeriodicStats>>& getUserstatslist() const { return m_userStatsList; }
    std::shared_ptr<Rankings> getRankings(EScoreDurationType period) const;
    std::shared_ptr<User> getUserDetails(int64_t userId) const;
    std::shared_ptr<UserPeriodicStats> getUserPeriodicStats(int64_t userId, EScoreDurationType period) const;

    void createDerivedMaps();

private:
    RankingsMap m_rankingsMap;
    std::vector<std::shared_ptr<User>> m_userList;
    std::vector<std::shared_ptr<UserPeriodicStats>> m_userStatsList;
    std::map<int64_t, std::shared_ptr<User>> m_usersById;
    std::map<std::string, std::shared_ptr<UserPeriodicStats>> m_statsByKey;
};

// The local user's own ranks.
class ShortRankingResponse {
public:
    static std::shared_ptr<ShortRankingResponse> createFromJsonObject(const rapidjson::Value& value);

    const RankingResponse::RankingsMap& getRankingsMap() const { return m_rankingsMap; }
    std::shared_ptr<Rankings> getRankings(EScoreDurationType period) const;
    // -1 when the period is absent.
    int64_t getRankForUserId(int64_t userId, EScoreDurationType period) const;

private:
    RankingResponse::RankingsMap m_rankingsMap;
};

class UserLeaderboardStatsResponse {
public:
    UserLeaderboardStatsResponse() = default;
    static std::shared_ptr<UserLeaderboardStatsResponse> createFromJsonObject(const rapidjson::Value& value);
    static std::shared_ptr<UserLeaderboardStatsResponse> createTestData();

    std::shared_ptr<UserPeriodicStats> getStatsForUserID(int64_t userId) const;
    std::map<int64_t, std::shared_ptr<UserPeriodicStats>> getUserPeriodicStats() const { return m_statsByUser; }
    void addUserPeriodicStats(const std::shared_ptr<UserPeriodicStats>& stats);
    void removePerioodicStatsForUser(int64_t userId) { m_statsByUser.erase(userId); }
    // Every user of the other reply is taken from it; users it lacks stay.
    void mergeDataFrom(const UserLeaderboardStatsResponse& other);
    EScoreDurationType getDurationType() const { return m_durationType; }

private:
    std::map<int64_t, std::shared_ptr<UserPeriodicStats>> m_statsByUser;
    EScoreDurationType m_durationType = HOURLY;
};

class UserSocialStats {
public:
    static std::shared_ptr<UserSocialStats> createFromJsonObject(const rapidjson::Value& value);

    int64_t getUserId() const { return m_userId; }
    int64_t getNumberOfriends() const { return m_numFriends; }
    int64_t getNumberOfGameLikes() const { return m_numGameLikes; }
    // After the local user has liked a game with this user.
    void incrementGameLikes() { ++m_numGameLikes; }
    // The social data keeps the local user's own count in step with the friend list it received.
    void setNumberOfFriends(int64_t count) { m_numFriends = count; }

private:
    int64_t m_userId = 0;
    int64_t m_numFriends = 0;
    int64_t m_numGameLikes = 0;
};
