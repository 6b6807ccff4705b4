/*
 * Turns currencies and balance-change sources into text, and serialized currency names back into
 * values. The sources go through a switch, while the three currency forms and the reverse lookup
 * share one table, so a new currency needs a single new row. Values that are not found give a
 * fallback instead of an error.
 */
#include "app_core/economy/Currency.h"

std::string ECurrencySource_toString(ECurrencySource source) {
    // There is no default label, so a compiler that checks enum switches can point out a source
    // added without a case. The strings are reported data: correcting the spelling of one changes
    // what the backend receives.
    switch (source) {
        case UNKOWN:
            return "UNKOWN";
        case SECRET_GIFT:
            return "SECRET_GIFT";
        case DAILY_BONUS:
            return "DAILY_BONUS";
        case INGAME_EARNING:
            return "INGAME_EARNING";
        case RAGULAR_INAPP:
            return "RAGULAR_INAPP";
        case SALE_INAPP:
            return "SALE_INAPP";
        case VIDEO_ADD_REWARD:
            return "VIDEO_ADD_REWARD";
        case CROSS_PROMO_PRIZE:
            return "CROSS_PROMO_PRIZE";
        case FACEBOOK_INVITE_PRIZE:
            return "FACEBOOK_INVITE_PRIZE";
        case SPIN_WHEEL_TICKET:
            return "SPIN_WHEEL_TICKET";
        case SPIN_WHEEL:
            return "SPIN_WHEEL";
        case RETRIEVED_FROM_SERVER_ON_CREATE:
            return "RETRIEVED_FROM_SERVER_ON_CREATE";
        case FREE_SPIN_WHEEL:
            return "FREE_SPIN_WHEEL";
        case CALENDAR_DAILYBONUS:
            return "CALENDAR_DAILYBONUS";
        case LEADERBOARD_REWARD_DAILY:
            return "LEADERBOARD_REWARD_DAILY";
        case LEADERBOARD_REWARD_WEEKLY:
            return "LEADERBOARD_REWARD_WEEKLY";
        case LEADERBOARD_REWARD_MONTHLY:
            return "LEADERBOARD_REWARD_MONTHLY";
        case XP_LEVELUP_PRIZE:
            // Leaves the switch to share the fallback below with values outside the enum.
            break;
    }
    return "ENUM_NONDEFINED";
}

namespace {

struct CurrencyNames {
    ECurrency currency;
    const char* serialized;
    const char* singular;
    const char* plural;
};
// The serialized and display forms differ for some rows: GEMS is stored as "GEMS" but shown as
// "GEM" in the singular. Only the display forms can be reworded without breaking stored keys and
// REST paths.
constexpr CurrencyNames kCurrencyNames[] = {{INVALID_CURRENCY, "INVALID", "INVALID", "INVALID"},
                                            {COIN, "COIN", "COIN", "COINS"},
                                            {XP, "XP", "XP", "XP"},
                                            {GEMS, "GEMS", "GEM", "GEMS"}};

// Matches on the currency field and not on the position, so the row order is free. The pointer
// refers to static data and stays valid; null means no row, which each caller must handle.
const CurrencyNames* namesOf(ECurrency currency) {
    for (const auto& names : kCurrencyNames)
        if (names.currency == currency) return &names;
    return nullptr;
}

}  // namespace

std::string ECurrency_toString_ForSerialization(ECurrency currency) {
    const CurrencyNames* names = namesOf(currency);
    return names ? names->serialized : "INVALID";
}

std::string ECurrency_toString_singular(ECurrency currency) {
    const CurrencyNames* names = namesOf(currency);
    return names ? names->singular : "INVALID";
}

std::string ECurrency_toString_plural(ECurrency currency) {
    const CurrencyNames* names = namesOf(currency);
    return names ? names->plural : "";
}

ECurrency ECurrency_fromString_ForSerialization(const std::string& name) {
    for (const auto& names : kCurrencyNames)
        if (name == names.serialized) return names.currency;
    return COIN;
}
