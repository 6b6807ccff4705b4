#pragma once
// Two timed coin rewards kept in the preference store, on server time in epoch seconds: the daily
// bonus, which climbs a five-step ladder when the player comes back every 12 to 48 hours, and the
// secret gift of 15000 coins, which refills after 2 minutes for the first gifts and hourly after.
// Engine thread only.
#include <cstdint>
#include <utility>

class DailyBonusData {
public:
    static constexpr int64_t kMinGapSecs = 43200;
    static constexpr int64_t kMaxGapSecs = 172800;

    static DailyBonusData* getIns();

    static int64_t getAmountForBonusIndex(int step);
    // (step, coins); (-1, 0) when no bonus is due yet.
    std::pair<int, int64_t> getTodaysBonus();
    // After the bonus was credited: restarts the clock and moves the ladder on by one.
    void afterGivingDailyBonus();

private:
    DailyBonusData() = default;
};

class SecretGiftData {
public:
    static constexpr int64_t kGiftCoins = 15000;

    // Seconds until the next gift, 0 when it is ready; -1 while no server time is known.
    static int64_t getRemainingTime();
    static int64_t getRefillTime(int index);
    static int getLastGiftIndex();
    static void setLastGiftIndex(int index);
    static bool isSecretGiftReadyToClaim();
    static bool isServerError();
    static int64_t getNextGift() { return kGiftCoins; }
    static void onGiftGiven();
};
