// A prize read from the backend's JSON: known members of the right type, nothing else.
#include <stdexcept>

#include "app_core/foundation/GenericPrize.h"
#include "gtest/gtest.h"
#include "support/JsonText.h"

// Each row pairs a JSON text with the full prize expected from it, so members that are absent or
// unusable are checked for their defaults too: 0 for numbers, an empty string for the name.
TEST(GenericPrize, ReadsWhatItKnows) {
    struct Case {
        const char* json;
        GenericPrize::EType type;
        int prizeID;
        int64_t amount;
        const char* name;
    };
    // The type may be a name or a number: "Currency" and 0 mean the same, but "currency" gives
    // None because case matters. An amount of "5" or 2.5 is not an integer and leaves 0 without
    // rejecting the prize.
    const Case cases[] = {
            {R"({"type":"Currency","prizeID":2,"amount":5})", GenericPrize::Currency, 2, 5, ""},
            {R"({"type":0,"prizeID":0,"amount":1000})", GenericPrize::Currency, 0, 1000, ""},
            {R"({"type":"Collectable","prizeIDString":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1"})",
             GenericPrize::Collectable, 0, 0, "PROFILE_BORDER_DAILYLEADERBOARD_RANK_1"},
            {R"({"type":"currency","amount":"5"})", GenericPrize::None, 0, 0, ""},
            {R"({"type":0,"amount":2.5})", GenericPrize::Currency, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const GenericPrize prize = GenericPrize::createFromJsonObject(parseJson(c.json));
        EXPECT_EQ(prize.type, c.type) << c.json;
        EXPECT_EQ(prize.prizeID, c.prizeID) << c.json;
        EXPECT_EQ(prize.amount, c.amount) << c.json;
        EXPECT_EQ(prize.prizeIDString, c.name) << c.json;
    }
    // A root that is not an object throws, unlike a bad member, which is just ignored.
    EXPECT_THROW(GenericPrize::createFromJsonObject(parseJson("[]")), std::runtime_error);
    EXPECT_EQ(GenericPrize::EPrizeType_toString(GenericPrize::Collectable), "Collectable");
    EXPECT_EQ(GenericPrize::EPrizeType_toString(static_cast<GenericPrize::EType>(7)), "None");
}
