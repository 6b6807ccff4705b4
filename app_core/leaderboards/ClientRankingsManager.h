#pragma once
// The client's cache of the leaderboards the REST backend computes: all rankings of the running
// periods, the local user's short ranking, the prize table, the previous period's leaderboard, and
// leaderboard statistics of chosen users, one cached reply per period (the friends' batch and single
// users' all-time statistics). For each dataset it decides when a request is due, keeps the reply and
// announces it: SignalManager::onRestServerDataChange at once with the dataset's record (told from
// other caches' records by RestAPIDataState_::isSameDataset), the dataset's own signal on a later
// engine turn. A failure keeps the last good data (but for all rankings, dropped at each request)
// and ends in the failed state with its signal. Ranks are counted from 0; -1 is no rank.
// One instance, created on first use; engine thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "app_core/online/OnlineReceivers.h"
#include "app_core/online/RestAPIDataState.h"
#include "app_core/online/RestResponseModels.h"
#include "rapidjson/document.h"

class ClientRankingsManager : public IRestRankingsReceiver {
public:
    static constexpr int64_t kAllRankingsRefreshIntervalMs = 10000;
    static constexpr int32_t kPrizeSpecsDataId = 1;
    static constexpr int64_t kPrizeSpecsRefreshIntervalMs = 36000000;
    static constexpr int32_t kFriendsLBStatsDataId = 8;
    static constexpr int64_t kFriendsLBStatsRefreshIntervalMs = 10000;
    static constexpr int32_t kPreviousLeaderboardDataId = 9;
    static constexpr int64_t kPreviousLeaderboardRefreshIntervalMs = 30000;
    static constexpr int32_t kShortRankingDataId = 12;
    static constexpr int64_t kShortRankingRefreshIntervalMs = 60000;

    // Creates the instance on first use; it receives the two rankings replies from then on.
    static ClientRankingsManager* getInstance();

    // ---- access ----
    // The local user's rank in the period; -1 without a user id, without a settled short ranking
    // (never received, fetching, failed or invalidated) or without a rank in it.
    long getMyRank(EScoreDurationType period) const;
    // The largest rank end of the period's rewarding ranges (0 when none); -1 without a prize table.
    int getMaxRankWithRewards(EScoreDurationType period) const;
    std::shared_ptr<UserLeaderboardStatsResponse> getFriendsLeaderboardStatsResponse(EScoreDurationType period) const;
    std::shared_ptr<UserPeriodicStats> getLBStatsForUserID(long userId, EScoreDurationType period) const;
    // Forgets the user's statistics of the period, so that the next lookup misses.
    void invalidateLBStatsForUserID(long userId, EScoreDurationType period);

    // ---- refresh and fetch ----
    void refreshDataIfNeeded();
    void refreshShortRankingDataIfNeeded();
    void invalidateShortRankings() { shortRankingDS.isInvalidated = true; }
    void refreshPrizeSpecsIfNeeded();
    void refreshPreviousLeaderboardIfNeeded();
    // The friends' statistics of the period, for the friends the social data holds now.
    void refreshFriendsLBStatsIfNeeded(EScoreDurationType period);
    void fetchLeaderboardPrizeSpecs();
    void fetchPreviousLeaderboard();
    // updateState: the friends' batch, which owns friendsLBStatsDS; false for single users.
    void fetchFriendsLBStats(const std::vector<long>& userIds, EScoreDurationType period, bool updateState);

    // ---- reply handlers (ok: the request succeeded); a reply of the wrong shape may throw ----
    void onResponseFromServer(rapidjson::Document& document, bool ok) override;
    // Catches a reply of the wrong shape itself.
    void onShortRankingResponseFromServer(rapidjson::Document& document, bool ok) override;
    void onLeaderboardPrizeSpecsFromServer(const rapidjson::Value& document, bool ok);
    void onPrevLeaderboardFromServer(const rapidjson::Value& document, bool ok);
    void onFriendLBStatsFromServer(const rapidjson::Value& document, bool ok, bool updateState);

    // Empties everything and puts the records back as at start-up; installs the receiver again.
    void resetForTests();

    int64_t allRankingsRefreshIntervalMs = kAllRankingsRefreshIntervalMs;
    int64_t allRankingsLastUpdatedMs = 0;
    bool isFetchingAllRankings = false;
    bool useTestData = false;
    std::shared_ptr<RankingResponse> rankingResponse;
    std::shared_ptr<RankingResponse> previousLeaderboard;
    std::shared_ptr<LeaderboardPrizeSpecs> prizeSpecs;
    std::map<EScoreDurationType, std::shared_ptr<UserLeaderboardStatsResponse>> friendsLBStats;
    std::shared_ptr<ShortRankingResponse> shortRankingResponse;
    RestAPIDataState_ prizeSpecsDS;
    RestAPIDataState_ friendsLBStatsDS;
    RestAPIDataState_ previousLeaderboardDS;
    RestAPIDataState_ shortRankingDS;

private:
    ClientRankingsManager();
    void installReceiver();
};
