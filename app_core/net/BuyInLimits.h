#pragma once
// The entry-fee bands: the game server seats a player with those whose stake falls in the same band,
// and the private room screens offer the bands' lower bounds.

#include <utility>
#include <vector>

class BuyInLimitsManager {
public:
    static const long s_buyInLimits[7];

    static std::pair<long, long> getBuyInLimitsForAmount(long amount);
    static std::vector<long> getAllLimits();
    static void testLimits() {}
};
