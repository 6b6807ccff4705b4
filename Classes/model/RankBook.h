#pragma once
// A room-statistics record for games played in memory (self-play, tests): the ranks by the rules of
// the server's record, and the kills and pieces home it is told of. Told of every move, so the few
// seats are kept in a flat list.
#include <algorithm>
#include <vector>

#include "Classes/model/IRoomStats.h"

class RankBook : public IRoomStats {
public:
    int getRankForSID(long sid) const override {
        const Seat* s = find(sid);
        return s == nullptr ? -1 : s->rank;
    }
    void assignRankFromTop(long sid) override {
        if (getRankForSID(sid) > 0) return;
        int r = 1;
        while (std::any_of(m_seats.begin(), m_seats.end(), [r](const Seat& s) { return s.rank == r; })) ++r;
        give(sid, r);
    }
    void assignRankFromBottom(long sid, int n) override {
        if (getRankForSID(sid) > 0) return;
        int r = n;
        for (const Seat& s : m_seats) {
            if (s.hasRank) r = std::min(r, s.rank - 1);
        }
        give(sid, r);
    }
    void updateLudoKillAndHomeStats(long sid, bool killed, long home) override {
        Seat& s = seat(sid);
        if (killed) ++s.kills;
        s.home = home;
    }

    // Killing moves of the sid; its pieces home after its last move (0 before any).
    int killsOf(long sid) const {
        const Seat* s = find(sid);
        return s == nullptr ? 0 : s->kills;
    }
    long homeOf(long sid) const {
        const Seat* s = find(sid);
        return s == nullptr ? 0 : s->home;
    }

private:
    struct Seat {
        long sid;
        int rank = -1;  // -1 until one is given; one given from the bottom may be 0 or below
        bool hasRank = false;
        int kills = 0;
        long home = 0;
    };

    void give(long sid, int rank) {
        Seat& s = seat(sid);
        s.rank = rank;
        s.hasRank = true;
    }

    const Seat* find(long sid) const {
        for (const Seat& s : m_seats) {
            if (s.sid == sid) return &s;
        }
        return nullptr;
    }
    Seat& seat(long sid) {
        for (Seat& s : m_seats) {
            if (s.sid == sid) return s;
        }
        return addSeat(sid);
    }
    // Once a seat, against every move's lookup: kept out of line so the lookup stays a short loop.
    [[gnu::noinline]] Seat& addSeat(long sid) { return m_seats.emplace_back(Seat{sid}); }

    std::vector<Seat> m_seats;
};
