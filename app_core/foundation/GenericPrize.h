#pragma once
// What a reward gives: an amount of a currency, or a collectable item. Plain data; the feature that
// holds a prize credits it. A shared record: the economy's rewards and the leaderboard prizes the
// online client reads from the backend both hold it.
#include <cstdint>
#include <string>

#include "rapidjson/document.h"

class GenericPrize {
public:
    enum EType : int32_t {
        NONE = -1,
        CURRENCY = 0,
        COLLECTABLE = 1,
    };

    GenericPrize() = default;
    GenericPrize(EType type, int prizeID, long amount) : type(type), prizeID(prizeID), amount(amount) {}

    static std::string EPrizeType_toString(EType type);
    // Exact, case-sensitive; NONE for any other text.
    static EType EPrizeType_fromString(const std::string& text);
    // Members of the wrong JSON type are ignored; a value that is not an object raises
    // "rapidjson exception".
    static GenericPrize createFromJsonObject(const rapidjson::Value& value);

    bool operator==(const GenericPrize&) const = default;

    EType type = NONE;
    // For a currency prize the ECurrency number; for a level-up collectable the power number.
    int32_t prizeID = 0;
    // For a collectable prize from the backend, the collectable's name.
    std::string prizeIDString;
    int64_t amount = 0;
};
