#pragma once
// The currencies' names and the reasons a balance changes. The serialization name is the one used
// in preference keys, REST paths and JSON; the singular and plural forms are display words.
#include <cstdint>
#include <string>

#include "app_core/foundation/CurrencyText.h"
#include "app_core/foundation/ECurrency.h"

// Why a balance changed; its text is what the backend receives with the balance report.
enum ECurrencySource : int {
    UNKOWN = 0,
    SECRET_GIFT = 1,
    DAILY_BONUS = 2,
    INGAME_EARNING = 10,
    RAGULAR_INAPP = 11,
    SALE_INAPP = 12,
    VIDEO_ADD_REWARD = 13,
    CROSS_PROMO_PRIZE = 14,
    FACEBOOK_INVITE_PRIZE = 15,
    SPIN_WHEEL_TICKET = 16,
    SPIN_WHEEL = 17,
    RETRIEVED_FROM_SERVER_ON_CREATE = 18,
    FREE_SPIN_WHEEL = 19,
    CALENDAR_DAILYBONUS = 20,
    // Has no text of its own: the backend receives "ENUM_NONDEFINED" for level-up prizes.
    XP_LEVELUP_PRIZE = 21,
    LEADERBOARD_REWARD_DAILY = 22,
    LEADERBOARD_REWARD_WEEKLY = 23,
    LEADERBOARD_REWARD_MONTHLY = 24,
};

// "ENUM_NONDEFINED" for XP_LEVELUP_PRIZE and every value without a name.
std::string ECurrencySource_toString(ECurrencySource source);

std::string ECurrency_toString_ForSerialization(ECurrency currency);
std::string ECurrency_toString_singular(ECurrency currency);
// Empty for a value that is not a currency.
std::string ECurrency_toString_plural(ECurrency currency);
// Exact and case-sensitive; any text without a currency gives COIN.
ECurrency ECurrency_fromString_ForSerialization(const std::string& name);
