#pragma once
// The spin wheel's prizes and rules: eight coin prizes, one per slice; where a spin stops for a random
// value; which slice stands under the pointer; and the free-spin timer that gives a player without
// gems one gem every 12 hours of server time. Engine thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "app_core/foundation/ECurrency.h"

struct SpinWheelPrize {
    int32_t type = 0;  // 0: a currency prize, the only kind
    ECurrency currency = COIN;
    int32_t amount = 0;
};

class SpinWheelPrizesResponse {
public:
    static constexpr int64_t kFreeSpinIntervalMs = 12LL * 3600 * 1000;

    SpinWheelPrizesResponse();
    // Callers pass a slice index 0 to 7.
    SpinWheelPrize getPrizeAtIndex(int index) const { return prizes.at(static_cast<size_t>(index)); }
    // -1 while no server time has been received.
    static int64_t getServerTimeNowInMillis();
    // Starts the wait at the server time now (without a server time the timer stays idle).
    void startFreeSpinTimer();
    void resetTimerOnFreeSpinClaimed();
    int64_t getFreeSpinTimeStartMillis() const;
    // -1 when no wait runs or the server time is unknown; 0 or less once the wait is over.
    int64_t getFreeSpinRemainingTimeMs() const;

    std::vector<SpinWheelPrize> prizes;
    int64_t freeSpinIntervalMs = kFreeSpinIntervalMs;
};

class SpinWheelPrizeManager {
public:
    static SpinWheelPrizeManager* getInstance();
    std::shared_ptr<SpinWheelPrizesResponse> getPrizes() const { return m_prizes; }

private:
    SpinWheelPrizeManager() : m_prizes(std::make_shared<SpinWheelPrizesResponse>()) {}
    std::shared_ptr<SpinWheelPrizesResponse> m_prizes;
};

// What the wheel popup decides. Spins draw from a random source that tests can replace.
namespace SpinWheelRules {

constexpr int kSliceCount = 8;
constexpr int kSpinCostGems = 1;
constexpr int kExtraTurnsDegrees = 1080;

using RandomSource = std::function<int()>;
// The C library's rand() unless replaced; null puts it back.
void setRandomSource(RandomSource source);
int drawRandom();

// The stop point for a random value, 0 to 359 degrees, always 10 to 35 degrees into a 45-degree slice.
int stopOffsetForRandom(int randomValue);
// The rotation of a spin: the stop point plus three full turns.
int spinRotationForRandom(int randomValue);
// The slice under the pointer for the wheel's total rotation in degrees.
int sliceIndexForRotation(float rotationDegrees);
// A spin from rest: the slice its random value stops on.
int sliceIndexForRandom(int randomValue);

// Gives a player who has no gem left one gem (FREE_SPIN_WHEEL) once the 12-hour wait is over, and
// starts the wait when none runs. The gem and the clearing of its wait are one reward-journal claim.
void creditFreeSpinAndStartTimer();
// The countdown's check: the free gem when due; a player who can pay a spin has any wait cleared.
// The time left in milliseconds, or -1 when no wait runs (or no server time is known).
int64_t checkAndSetFreeSpinTimer();

}  // namespace SpinWheelRules
