#pragma once
// The currencies a player holds.
enum ECurrency : int {
    INVALID_CURRENCY = -1,
    COIN = 0,
    XP = 1,
    GEMS = 2,
};
