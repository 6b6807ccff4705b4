#pragma once
// How an amount of a currency is written on screen (the avatar's coin label, the economy's screens).
#include <cstdint>
#include <string>

#include "app_core/foundation/ECurrency.h"

// "Rs " for coins when the app id is 9, else "$"; "XP", "GEMS"; "N/A" for anything else.
std::string Ecurrency_getSymbol(ECurrency currency);
// Coins: the symbol and the shortened amount; the other currencies give their symbol alone.
std::string Ecurrency_amountToShortString(int64_t amount, ECurrency currency);
