#pragma once
// What the rules need of a room's statistics record. The game server's room statistics implement
// it; the rules only ever receive a pointer, which is null when a client or the bot plays on a copy.

class IRoomStats {
public:
    virtual ~IRoomStats() = default;

    // The rank the sid holds; 0 or below while it has none.
    virtual int getRankForSID(long sid) const = 0;
    // Gives a sid without a rank the smallest free rank from 1 upwards.
    virtual void assignRankFromTop(long sid) = 0;
    // Gives a sid without a rank n, or one less than the lowest rank given when that is smaller.
    virtual void assignRankFromBottom(long sid, int n) = 0;
    // After a move of the sid: when it killed, one more killing move; and the sid's pieces now home.
    virtual void updateLudoKillAndHomeStats(long sid, bool killedThisMove, long piecesHome) = 0;
};
