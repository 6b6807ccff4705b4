/*
 * Sorts a stake into one of seven bands held in an ascending table, and hands out a copy of that
 * table.
 */
#include "app_core/net/BuyInLimits.h"

#include <iterator>

const long BuyInLimitsManager::s_buyInLimits[7] = {0, 1000, 5000, 10000, 20000, 30000, 50000};

std::pair<long, long> BuyInLimitsManager::getBuyInLimitsForAmount(long amount) {
    if (amount < 0) return {0, 0};
    for (int i = 0; i < 6; ++i) {
        // The lower bound is inclusive, the upper exclusive: 999 gives {0, 1000}, 1000 gives
        // {1000, 5000}.
        if (amount < s_buyInLimits[i + 1]) return {s_buyInLimits[i], s_buyInLimits[i + 1]};
    }
    // From 50000 up both bounds are 50000.
    return {s_buyInLimits[6], s_buyInLimits[6]};
}

std::vector<long> BuyInLimitsManager::getAllLimits() {
    return std::vector<long>(std::begin(s_buyInLimits), std::end(s_buyInLimits));
}
