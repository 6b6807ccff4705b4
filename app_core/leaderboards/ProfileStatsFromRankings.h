#pragma once
// The player profile's all-time statistics, taken from the rankings cache.
#include "app_core/social/SocialUserInfoPopup.h"

class ProfileStatsFromRankings : public IProfileStatsSource {
public:
    // The one instance, installed as the profile's statistics source by the rankings cache.
    static ProfileStatsFromRankings* getInstance();
    std::shared_ptr<UserPeriodicStats> getAllTimeStats(long userId) override;
    void invalidateAllTimeStats(long userId) override;
    void fetchAllTimeStats(long userId) override;
};
