// The prize record read from the backend's JSON.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app_core/economy/GenericPrize.h"

namespace {

GenericPrize read(const char* json) {
    rapidjson::Document document;
    document.Parse(json);
    return GenericPrize::createFromJsonObject(document);
}

TEST(GenericPrizeJson, MembersAreReadOnlyWithTheirOwnTypes) {
    const struct {
        const char* label;
        const char* json;
        GenericPrize::EType type;
        int prizeID;
        const char* name;
        int64_t amount;
    } rows[] = {
            {"kind as text", R"({"type":"Currency","prizeID":2,"amount":5})", GenericPrize::CURRENCY, 2, "", 5},
            {"kind as number", R"({"type":0,"prizeID":0,"amount":1000})", GenericPrize::CURRENCY, 0, "", 1000},
            {"a border", R"({"type":"Collectable","prizeIDString":"PROFILE_BORDER_DAILYLEADERBOARD_RANK_1"})",
             GenericPrize::COLLECTABLE, 0, "PROFILE_BORDER_DAILYLEADERBOARD_RANK_1", 0},
            {"kind in another case", R"({"type":"currency","prizeID":1,"amount":3})", GenericPrize::NONE, 1, "", 3},
            {"amount as text", R"({"type":0,"amount":"5"})", GenericPrize::CURRENCY, 0, "", 0},
            {"amount with a fraction", R"({"type":0,"amount":2.5})", GenericPrize::CURRENCY, 0, "", 0},
            {"an amount beyond 32 bits", R"({"type":0,"amount":5000000000})", GenericPrize::CURRENCY, 0, "",
             5000000000LL},
            {"a prize id beyond 32 bits", R"({"prizeID":5000000000,"prizeIDString":7})", GenericPrize::NONE, 0, "", 0},
            {"nothing", "{}", GenericPrize::NONE, 0, "", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        const GenericPrize prize = read(row.json);
        EXPECT_EQ(prize.type, row.type);
        EXPECT_EQ(prize.prizeID, row.prizeID);
        EXPECT_EQ(prize.prizeIDString, row.name);
        EXPECT_EQ(prize.amount, row.amount);
    }
    for (const char* notAnObject : {"[1]", "\"prize\"", "3"}) {
        EXPECT_THROW(read(notAnObject), std::runtime_error) << notAnObject;
    }
}

TEST(GenericPrizeJson, KindNamesBothWays) {
    EXPECT_EQ(GenericPrize::EPrizeType_toString(GenericPrize::CURRENCY), "Currency");
    EXPECT_EQ(GenericPrize::EPrizeType_toString(GenericPrize::COLLECTABLE), "Collectable");
    EXPECT_EQ(GenericPrize::EPrizeType_toString(static_cast<GenericPrize::EType>(9)), "None");
    EXPECT_EQ(GenericPrize::EPrizeType_fromString("None"), GenericPrize::NONE);
    EXPECT_EQ(GenericPrize::EPrizeType_fromString("Collectable"), GenericPrize::COLLECTABLE);
    EXPECT_EQ(GenericPrize::EPrizeType_fromString("COLLECTABLE"), GenericPrize::NONE);
}

}  // namespace
