#pragma once
// The largest balance the game keeps, and the checked sum every change of a balance goes through:
// a balance never wraps round, whatever was added to it or hand-edited into the store.
#include <algorithm>
#include <cstdint>

namespace BalanceLimit {

// Far above anything a player earns or buys, and far enough below the 64-bit limit that the
// reports and displays that work with a balance never overflow.
inline constexpr int64_t kMaxBalance = 999'999'999'999'999;

// balance + delta between 0 and kMaxBalance, without overflowing on the way.
inline int64_t checkedSum(int64_t balance, int64_t delta) {
    int64_t sum = 0;
    if (__builtin_add_overflow(balance, delta, &sum)) return delta > 0 ? kMaxBalance : 0;
    return std::clamp<int64_t>(sum, 0, kMaxBalance);
}

}  // namespace BalanceLimit
