/*
 * Decides when the daily bonus and the secret gift are due, from a last-given time and an index
 * that each keeps in the preferences. Asking and giving are separate steps: the caller queries,
 * credits the coins, and then calls afterGivingDailyBonus or onGiftGiven to restart the wait. The
 * queries can also write, since they start a clock that was never set. While the server time is
 * unknown, neither reward is due.
 */
#include "app_core/economy/DailyBonusData.h"

#include "app_core/economy/EconomyContext.h"
#include "app_core/foundation/GameUserPreferences.h"

namespace {

GameUserPreferences* prefs() { return GameUserPreferences::getInstance(); }

using economy::serverTimeMs;

// serverTimeMs gives -1 while the time is unknown, so anything below 1 counts as unknown.
bool serverTimeKnown() { return serverTimeMs() >= 1; }

int64_t serverNowSecs() { return serverTimeMs() / 1000; }

using Keys = GameUserPreferencesKeys;

}  // namespace

DailyBonusData* DailyBonusData::getIns() {
    static DailyBonusData* instance = new DailyBonusData();
    return instance;
}

int64_t DailyBonusData::getAmountForBonusIndex(int step) {
    // Step -1 is the "nothing due" value of getTodaysBonus. Steps from 4 up share the top amount,
    // so the stored index can keep growing.
    switch (step) {
        case -1:
            return 0;
        case 0:
            return 1000;
        case 1:
            return 10000;
        case 2:
            return 15000;
        default:
            return 20000;
    }
}

std::pair<int, int64_t> DailyBonusData::getTodaysBonus() {
    const int64_t last = prefs()->getInt64ForKey(Keys::KEY_LAST_DAILY_BONUS_TIME, 0);
    const int step = prefs()->getIntegerForKey(Keys::KEY_LAST_DAILY_BONUS_PRIZE_INDEX, 0);
    // With no time stored, this call only starts the clock; the first bonus falls due 12 hours
    // later.
    if (last < 1) {
        if (serverTimeKnown())
            prefs()->setInt64ForKey(Keys::KEY_LAST_DAILY_BONUS_TIME, static_cast<long>(serverNowSecs()));
        return {-1, 0};
    }
    if (!serverTimeKnown()) return {-1, 0};
    const int64_t gap = serverNowSecs() - last;
    if (gap < kMinGapSecs) return {-1, 0};
    if (gap == kMinGapSecs || gap == kMaxGapSecs) return {step, getAmountForBonusIndex(step)};
    // Example: with stored index 1 and a gap of 50000 seconds, the result is step 2 and 15000
    // coins. The index itself moves on in afterGivingDailyBonus.
    if (gap < kMaxGapSecs) return {step + 1, getAmountForBonusIndex(step + 1)};
    // Away for more than 48 hours: the ladder starts again.
    prefs()->setIntegerForKey(Keys::KEY_LAST_DAILY_BONUS_PRIZE_INDEX, 0);
    return {0, getAmountForBonusIndex(0)};
}

void DailyBonusData::afterGivingDailyBonus() {
    if (serverTimeKnown()) {
        prefs()->setInt64ForKey(Keys::KEY_LAST_DAILY_BONUS_TIME, static_cast<long>(serverNowSecs()));
        prefs()->setIntegerForKey(Keys::KEY_LAST_DAILY_BONUS_PRIZE_INDEX,
                                  prefs()->getIntegerForKey(Keys::KEY_LAST_DAILY_BONUS_PRIZE_INDEX, 0) + 1);
    } else {
        // Zero marks the clock as unset, so the next getTodaysBonus with a known time starts it
        // again. The index is left as it was.
        prefs()->setInt64ForKey(Keys::KEY_LAST_DAILY_BONUS_TIME, 0);
    }
}

// Index -1, before any gift, also takes the short wait, so the waits at -1, 0 and 1 last 120
// seconds and the hourly ones begin at index 2.
int64_t SecretGiftData::getRefillTime(int index) { return index < 2 ? 120 : 3600; }

int SecretGiftData::getLastGiftIndex() { return prefs()->getIntegerForKey(Keys::KEY_LAST_SECRET_GIFT_INDEX, -1); }

void SecretGiftData::setLastGiftIndex(int index) { prefs()->setIntegerForKey(Keys::KEY_LAST_SECRET_GIFT_INDEX, index); }

bool SecretGiftData::isServerError() { return !serverTimeKnown(); }

int64_t SecretGiftData::getRemainingTime() {
    if (!serverTimeKnown()) return -1;
    const int64_t now = serverNowSecs();
    int64_t last = prefs()->getInt64ForKey(Keys::KEY_LAST_SECRET_GIFT_TIME, 0);
    if (last == 0) {
        last = now;
        prefs()->setInt64ForKey(Keys::KEY_LAST_SECRET_GIFT_TIME, static_cast<long>(last));
    }
    // Example: last 1000, index 0 and now 1050 give 1000 + 120 - 1050 = 70 seconds. A wait that is
    // already over is negative and is returned as 0.
    const int64_t remaining = last + getRefillTime(getLastGiftIndex()) - now;
    return remaining < 0 ? 0 : remaining;
}

// An unknown server time gives -1, not 0, so no gift is ready then.
bool SecretGiftData::isSecretGiftReadyToClaim() { return getRemainingTime() == 0; }

void SecretGiftData::onGiftGiven() {
    // A stored 0 makes getRemainingTime start the full wait at its next call with a known time.
    prefs()->setInt64ForKey(Keys::KEY_LAST_SECRET_GIFT_TIME,
                            serverTimeKnown() ? static_cast<long>(serverNowSecs()) : 0);
    setLastGiftIndex(getLastGiftIndex() + 1);
}
