#include "app_core/economy/SpinWheel.h"

#include <cstdlib>

#include "app_core/economy/EconomyContext.h"
#include "app_core/economy/RewardClaimJournal.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/GameUserPreferences.h"

namespace {

constexpr int kSliceCoins[SpinWheelRules::kSliceCount] = {1000, 2000, 1000, 5000, 2000, 2000, 1000, 5000};

GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }

SpinWheelRules::RandomSource& randomSource() {
    static SpinWheelRules::RandomSource source;
    return source;
}

int64_t gems() { return UserCurrencyManager::getInstance()->getUserBalance(GEMS); }

}  // namespace

SpinWheelPrizesResponse::SpinWheelPrizesResponse() {
    for (int coins : kSliceCoins) prizes.push_back(SpinWheelPrize{0, COIN, coins});
}

int64_t SpinWheelPrizesResponse::getServerTimeNowInMillis() { return economy::serverTimeMs(); }

void SpinWheelPrizesResponse::startFreeSpinTimer() {
    prefs()->setInt64ForKey(GameUserPreferencesKeys::FREE_SPIN_TIME_START,
                            static_cast<long>(getServerTimeNowInMillis()));
}

void SpinWheelPrizesResponse::resetTimerOnFreeSpinClaimed() {
    prefs()->setInt64ForKey(GameUserPreferencesKeys::FREE_SPIN_TIME_START, -1);
}

int64_t SpinWheelPrizesResponse::getFreeSpinTimeStartMillis() const {
    return prefs()->getInt64ForKey(GameUserPreferencesKeys::FREE_SPIN_TIME_START, -1);
}

int64_t SpinWheelPrizesResponse::getFreeSpinRemainingTimeMs() const {
    const int64_t start = getFreeSpinTimeStartMillis();
    const int64_t now = getServerTimeNowInMillis();
    if (start < 0 || now <= 0) return -1;
    return start + freeSpinIntervalMs - now;
}

SpinWheelPrizeManager* SpinWheelPrizeManager::getInstance() {
    static SpinWheelPrizeManager* instance = new SpinWheelPrizeManager();
    return instance;
}

namespace SpinWheelRules {

void setRandomSource(RandomSource source) { randomSource() = std::move(source); }

int drawRandom() { return randomSource() ? randomSource()() : std::rand(); }

int stopOffsetForRandom(int randomValue) {
    int b = randomValue % 360;
    if (b < 0) b += 360;
    if (b % 45 < 10) b += 10;
    if (b % 45 > 35) b -= 10;
    return b;
}

int spinRotationForRandom(int randomValue) { return stopOffsetForRandom(randomValue) + kExtraTurnsDegrees; }

int sliceIndexForRotation(float rotationDegrees) {
    const int r = static_cast<int>(rotationDegrees);
    const int m = r % 360;  // keeps the sign of r
    const int k = m / (360 / kSliceCount);
    return k == 0 ? 0 : kSliceCount - k;
}

int sliceIndexForRandom(int randomValue) {
    return sliceIndexForRotation(static_cast<float>(spinRotationForRandom(randomValue)));
}

void creditFreeSpinAndStartTimer() {
    if (gems() >= 1) return;
    auto wheel = SpinWheelPrizeManager::getInstance()->getPrizes();
    const int64_t start = wheel->getFreeSpinTimeStartMillis();
    if (start == -1) {
        wheel->startFreeSpinTimer();
        return;
    }
    if (start + wheel->freeSpinIntervalMs - SpinWheelPrizesResponse::getServerTimeNowInMillis() < 1) {
        // While a claim is written down (a spin turning, or one a kill cut short that the start-up
        // finishes) the balance is not yet what it will be: the gem waits for the next check.
        if (RewardClaimJournal::pendingClaim()) return;
        // The gem and the end of its wait are one claim: a kill between them finishes the claim at the
        // next start (the gem counted as paid, the wait cleared), so the wait cannot pay a second gem.
        RewardClaimJournal::Claim claim;
        claim.kind = RewardClaimJournal::EKind::FREE_SPIN_GEM;
        claim.key = start;
        RewardClaimJournal::addCurrency(claim, GEMS, 1, FREE_SPIN_WHEEL);
        RewardClaimJournal::run(claim);
    }
}

int64_t checkAndSetFreeSpinTimer() {
    creditFreeSpinAndStartTimer();
    auto wheel = SpinWheelPrizeManager::getInstance()->getPrizes();
    if (gems() >= kSpinCostGems) {
        if (wheel->getFreeSpinTimeStartMillis() != -1) wheel->resetTimerOnFreeSpinClaimed();
        return -1;
    }
    const int64_t start = wheel->getFreeSpinTimeStartMillis();
    const int64_t now = SpinWheelPrizesResponse::getServerTimeNowInMillis();
    if (start < 0 || now <= 0) return -1;
    const int64_t remaining = start + wheel->freeSpinIntervalMs - now;
    if (remaining >= 1) return remaining;
    // The wait is over: the next check grants the gem, unless a claim written down holds it back
    // for now.
    if (RewardClaimJournal::pendingClaim()) return 0;
    return checkAndSetFreeSpinTimer();
}

}  // namespace SpinWheelRules
