#pragma once
// The items a player owns on the backend (every one of them a profile-picture border), as the
// catalogue lists them and as a user holds them.
#include <cstdint>
#include <memory>
#include <string>

#include "rapidjson/document.h"

enum ECollectable : int32_t {
    UNKNOWN_COLLECTABLE = -1,
    PROFILE_BORDER_DAILYLEADERBOARD_RANK_1 = 0,
    PROFILE_BORDER_DAILYLEADERBOARD_RANK_2 = 1,
    PROFILE_BORDER_DAILYLEADERBOARD_RANK_3 = 2,
    PROFILE_BORDER_DAILYLEADERBOARD_RANK_4 = 3,
    PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_1 = 4,
    PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_2 = 5,
    PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_3 = 6,
    PROFILE_BORDER_WEEKLYLEADERBOARD_RANK_4 = 7,
    PROFILE_BORDER_STORE_1 = 8,
    PROFILE_BORDER_STORE_2 = 9,
    PROFILE_BORDER_STORE_3 = 10,
    PROFILE_BORDER_STORE_4 = 11,
};

// The text is the collectable's id on the backend and in image paths; "UNKNOWN" outside the table.
std::string ECollectable_toString(ECollectable value);
// Exact, case-sensitive; UNKNOWN_COLLECTABLE (-1) for any other text, "UNKNOWN" included.
ECollectable ECollectable_fromString(const std::string& text);
bool ECollectable_isKnownByClient(const std::string& text);

enum class ECollectableType : int32_t {
    UNKNOWN = -1,
    ALL = 0,
    PROFILE_PIC_BORDER = 1,
};

std::string ECollectableType_toString(ECollectableType type);
ECollectableType ECollectableType_fromString(const std::string& text);
bool ECollectableType_isKnownByClient(const std::string& text);

// One catalogue entry. Only the id and the type are read by the app; the rest is kept as received.
struct Collectable {
    std::string collectableId;
    std::string type;
    std::string name;
    std::string description;
    int64_t defaultExpirySecs = -1;
    int64_t maxUserCanHold = 1;
    // A currency name; the catalogue sends the currency's number.
    std::string costCurrencyId = "COIN";
    int64_t costAmount = 100;
    int64_t storeListPriority = 1;

    // Null when the object has no string "collectableId"; a value that is not an object raises
    // "rapidjson exception".
    static std::shared_ptr<Collectable> createFromJsonObject(const rapidjson::Value& value);
};

// One owned item.
struct UserCollectable {
    UserCollectable() = default;
    UserCollectable(int64_t userCollectableId, int64_t userId, std::string collectableId, int64_t count,
                    int64_t expiresAtTimestampSecs)
        : userCollectableId(userCollectableId),
          userId(userId),
          collectableId(std::move(collectableId)),
          count(count),
          expiresAtTimestampSecs(expiresAtTimestampSecs) {}

    int64_t userCollectableId = -1;
    int64_t userId = -1;
    std::string collectableId;
    int64_t count = 0;
    int64_t expiresAtTimestampSecs = -1;

    // Null unless "userCollectableId" and "userId" are integers and "collectableId" a string; a value
    // that is not an object raises "rapidjson exception".
    static std::shared_ptr<UserCollectable> createFromJsonObject(const rapidjson::Value& value);
};
