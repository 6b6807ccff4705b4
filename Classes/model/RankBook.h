#pragma once
// A room-statistics record for games played in memory (self-play, tests): the ranks by the rules of
// the server's record, and the kills and pieces home it is told of.
#include <algorithm>
#include <map>

#include "Classes/model/IRoomStats.h"

class RankBook : public IRoomStats {
public:
    int getRankForSID(long sid) const override {
        const auto it = ranks.find(sid);
        return it == ranks.end() ? -1 : it->second;
    }
    void assignRankFromTop(long sid) override {
        if (getRankForSID(sid) > 0) return;
        int r = 1;
        while (std::any_of(ranks.begin(), ranks.end(), [r](const auto& e) { return e.second == r; })) ++r;
        ranks[sid] = r;
    }
    void assignRankFromBottom(long sid, int n) override {
        if (getRankForSID(sid) > 0) return;
        int r = n;
        for (const auto& e : ranks) r = std::min(r, e.second - 1);
        ranks[sid] = r;
    }
    void updateLudoKillAndHomeStats(long sid, bool killed, long home) override {
        if (killed) ++kills[sid];
        homes[sid] = home;
    }

    std::map<long, int> ranks;
    std::map<long, int> kills;   // killing moves per sid
    std::map<long, long> homes;  // pieces home per sid after its last move
};
