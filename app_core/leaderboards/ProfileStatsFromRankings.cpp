/*
 * Forwards each request for a user's lifetime numbers to the shared leaderboard cache under the
 * ALLTIME period and keeps no data itself, so reading, dropping and fetching are separate calls
 * that all act on that one cache.
 */
#include "app_core/leaderboards/ProfileStatsFromRankings.h"

#include "app_core/leaderboards/ClientRankingsManager.h"

ProfileStatsFromRankings* ProfileStatsFromRankings::getInstance() {
    static ProfileStatsFromRankings instance;
    return &instance;
}

std::shared_ptr<UserPeriodicStats> ProfileStatsFromRankings::getAllTimeStats(long userId) {
    return ClientRankingsManager::getInstance()->getLBStatsForUserID(userId, ALLTIME);
}

void ProfileStatsFromRankings::invalidateAllTimeStats(long userId) {
    ClientRankingsManager::getInstance()->invalidateLBStatsForUserID(userId, ALLTIME);
}

void ProfileStatsFromRankings::fetchAllTimeStats(long userId) {
    // A single user's statistics leave the friends' freshness record alone.
    ClientRankingsManager::getInstance()->fetchFriendsLBStats({userId}, ALLTIME, false);
}
