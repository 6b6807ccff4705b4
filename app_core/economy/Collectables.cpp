/*
 * Translates collectables between the backend's texts and JSON and the app's enums and records.
 * Enum values and their texts are tied by position in one table, which serves both directions. The
 * two record readers grade bad input alike: a value that is no object throws, a missing required
 * field gives null, and a missing or mistyped optional field leaves the struct's default.
 */
#include "app_core/economy/Collectables.h"

#include <array>
#include <stdexcept>

#include "app_core/economy/Currency.h"

namespace {

// The position is the ECollectable value, so the order must match the enum. The size and the list
// have to grow together: a slot left unfilled would be a null pointer, which
// ECollectable_fromString would compare with.
constexpr std::array<const char*, 12> kCollectableNames = {
        "PROFILE_BORDER_DAILYLEADERBOARD_RANK_1",
        "PROFILE_BORDER_DAILYLEADERBOARD_RANK_2",
        "PROFILE_BORDER_DAILYLEADERBOARD_RANK_3",
        "PROFILE_BORDER_DAILYLEADERBOARD_RANK_4",
        "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1",
        "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2",
        "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_3",
        "PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_4",
        "PROFILE_BORDER_STORE_1",
        "PROFILE_BORDER_STORE_2",
        "PROFILE_BORDER_STORE_3",
        "PROFILE_BORDER_STORE_4",
};

// Leaves out untouched when the member is absent or no string, which is how defaults survive. The
// object must have been checked with IsObject before.
void readString(const rapidjson::Value& object, const char* key, std::string& out) {
    auto it = object.FindMember(key);
    if (it != object.MemberEnd() && it->value.IsString())
        out.assign(it->value.GetString(), it->value.GetStringLength());
}

// A number written with a fraction, such as 5.0, is not an Int64 to rapidjson and counts as
// absent, leaving out unchanged.
bool readInt64(const rapidjson::Value& object, const char* key, int64_t& out) {
    auto it = object.FindMember(key);
    if (it == object.MemberEnd() || !it->value.IsInt64()) return false;
    out = it->value.GetInt64();
    return true;
}

}  // namespace

std::string ECollectable_toString(ECollectable value) {
    const int index = static_cast<int>(value);
    // The range test also catches UNKNOWN_COLLECTABLE, whose -1 would otherwise become a huge
    // index. Value 8 gives "PROFILE_BORDER_STORE_1".
    if (index < 0 || index >= static_cast<int>(kCollectableNames.size())) return "UNKNOWN";
    return kCollectableNames[static_cast<size_t>(index)];
}

ECollectable ECollectable_fromString(const std::string& text) {
    for (size_t i = 0; i < kCollectableNames.size(); ++i) {
        if (text == kCollectableNames[i]) return static_cast<ECollectable>(i);
    }
    return UNKNOWN_COLLECTABLE;
}

bool ECollectable_isKnownByClient(const std::string& text) {
    return ECollectable_fromString(text) != UNKNOWN_COLLECTABLE;
}

std::string ECollectableType_toString(ECollectableType type) {
    switch (type) {
        case ECollectableType::ALL:
            return "ALL";
        case ECollectableType::PROFILE_PIC_BORDER:
            return "PROFILE_PIC_BORDER";
        default:
            return "UNKNOWN";
    }
}

ECollectableType ECollectableType_fromString(const std::string& text) {
    if (text == "ALL") return ECollectableType::ALL;
    if (text == "PROFILE_PIC_BORDER") return ECollectableType::PROFILE_PIC_BORDER;
    return ECollectableType::UNKNOWN;
}

// "ALL" counts as known here, although it names no single kind of item.
bool ECollectableType_isKnownByClient(const std::string& text) {
    return ECollectableType_fromString(text) != ECollectableType::UNKNOWN;
}

std::shared_ptr<Collectable> Collectable::createFromJsonObject(const rapidjson::Value& value) {
    if (!value.IsObject()) throw std::runtime_error("rapidjson exception");
    auto id = value.FindMember("collectableId");
    // Only the presence and type of the id are tested, so an empty string still makes a record.
    if (id == value.MemberEnd() || !id->value.IsString()) return nullptr;
    auto record = std::make_shared<Collectable>();
    readString(value, "collectableId", record->collectableId);
    readString(value, "type", record->type);
    readString(value, "name", record->name);
    readString(value, "description", record->description);
    readInt64(value, "defaultExpirySecs", record->defaultExpirySecs);
    readInt64(value, "maxUserCanHold", record->maxUserCanHold);
    // The catalogue names the cost currency by its number; a name is taken as it stands.
    int64_t currencyNumber = 0;
    if (readInt64(value, "costCurrencyId", currencyNumber)) {
        // The range is tested on the 64-bit number before the cast, so an oversized one cannot be
        // narrowed into a valid currency. A number outside COIN to GEMS is stored as the name of
        // INVALID_CURRENCY, not as the default "COIN".
        const bool known = currencyNumber >= COIN && currencyNumber <= GEMS;
        record->costCurrencyId =
                ECurrency_toString_ForSerialization(known ? static_cast<ECurrency>(currencyNumber) : INVALID_CURRENCY);
    } else {
        // A text is stored without being checked against the known currencies; with neither number
        // nor text, "COIN" stays.
        readString(value, "costCurrencyId", record->costCurrencyId);
    }
    readInt64(value, "costAmount", record->costAmount);
    readInt64(value, "storeListPriority", record->storeListPriority);
    return record;
}

std::shared_ptr<UserCollectable> UserCollectable::createFromJsonObject(const rapidjson::Value& value) {
    if (!value.IsObject()) throw std::runtime_error("rapidjson exception");
    auto record = std::make_shared<UserCollectable>();
    // All three ids are required, and the half-filled record is dropped when one fails.
    if (!readInt64(value, "userCollectableId", record->userCollectableId)) return nullptr;
    if (!readInt64(value, "userId", record->userId)) return nullptr;
    auto id = value.FindMember("collectableId");
    if (id == value.MemberEnd() || !id->value.IsString()) return nullptr;
    record->collectableId.assign(id->value.GetString(), id->value.GetStringLength());
    // Both are optional: an item sent without a count is held with count 0, and one without an
    // expiry keeps -1.
    readInt64(value, "count", record->count);
    readInt64(value, "expiresAtTimestampSecs", record->expiresAtTimestampSecs);
    return record;
}
