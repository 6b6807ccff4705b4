#pragma once
// One prize: an amount of a currency or a collectable item. Prize tables built in code use the
// constructor; prizes sent by the backend (leaderboard prizes among them) are read from JSON. Plain
// data: crediting a prize is the holder's work.
#include <cstdint>
#include <string>

#include "rapidjson/document.h"

class GenericPrize {
public:
    enum EType : int32_t {
        None = -1,
        Currency = 0,
        Collectable = 1,
    };

    GenericPrize() = default;
    GenericPrize(EType type, int prizeID, long amount) : type(type), prizeID(prizeID), amount(amount) {}

    // "Currency", "Collectable", and "None" for any other value.
    static std::string EPrizeType_toString(EType type);
    // Exact texts; any other gives None.
    static EType EPrizeType_fromString(const std::string& text);
    // Members of another type are skipped; a value that is not an object throws "rapidjson exception".
    static GenericPrize createFromJsonObject(const rapidjson::Value& value);

    EType type = None;
    // For a currency prize the ECurrency number; for a level-up collectable the power number.
    int32_t prizeID = 0;
    // For a collectable prize from the backend, the collectable's name.
    std::string prizeIDString;
    int64_t amount = 0;
};
