// The connection-status record: what each member may hold when read, and the JSON written back.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app_core/social/UserConnectionStatus.h"

namespace {

// Parses the text and builds a record from the whole document. Parse errors are not checked here,
// so each text has to be well-formed JSON; the failures tested below come from the shape or type
// of its values. The document dies on return while the record lives on, so later string
// comparisons also rely on the record not pointing into it.
std::shared_ptr<UserConnectionStatus> read(const char* text) {
    rapidjson::Document document;
    document.Parse(text);
    return UserConnectionStatus::createFromJsonObject(document);
}

}  // namespace

TEST(ConnectionStatus, AMissingMemberKeepsItsDefault) {
    auto status = read(R"({"userId": 12})");
    EXPECT_EQ(*status, UserConnectionStatus(12, -1, 0, 0, false, "", 0, "", EGameVariation::NONE));
    // The constructor takes the two buy-in limits before the connected flag, while the JSON has
    // the flag first, so swapped arguments would show up here. The member "other" is unknown to
    // the record and must be skipped without an error.
    auto full = read(R"({"userId": 3, "roomId": 8, "connected": true, "roomMinBuyIn": 100, "roomMaxBuyIn": 900,
                        "tcpServerIP": "10.0.0.2", "tcpServerPort": 65535, "gameId": "LUDO",
                        "gameVariation": "NONE", "other": [1]})");
    EXPECT_EQ(*full, UserConnectionStatus(3, 8, 100, 900, true, "10.0.0.2", 65535, "LUDO", EGameVariation::NONE));
}

TEST(ConnectionStatus, MembersOfTheWrongTypeRaiseTheJsonError) {
    struct Case {
        const char* label;
        const char* text;
        bool raises;
    };
    // A null counts as a missing member and passes, while a value of another type raises. The
    // numbers sit just outside their ranges: 18446744073709551615 is 2^64 - 1, beyond a signed
    // 64-bit id, and 4294967296 is 2^32, one more than 32 unsigned bits hold.
    const Case cases[] = {
            {"not an object", "[1]", true},
            {"user id as text", R"({"userId": "12"})", true},
            {"user id too large", R"({"userId": 18446744073709551615})", true},
            {"room id null", R"({"userId": 1, "roomId": null})", false},
            {"room id as text", R"({"userId": 1, "roomId": "4"})", true},
            {"connected as a number", R"({"connected": 1})", true},
            {"buy-in as text", R"({"roomMaxBuyIn": "5"})", true},
            {"address as a number", R"({"tcpServerIP": 5})", true},
            {"port -1", R"({"tcpServerPort": -1})", true},
            {"port beyond 32 bits", R"({"tcpServerPort": 4294967296})", true},
            {"game id as a number", R"({"gameId": 400})", true},
            {"variation as a number", R"({"gameVariation": 0})", true},
            {"variation null", R"({"gameVariation": null})", false},
    };
    for (const auto& c : cases) {
        if (c.raises) {
            EXPECT_THROW(read(c.text), std::runtime_error) << c.label;
        } else {
            EXPECT_NO_THROW(read(c.text)) << c.label;
        }
    }
    // Caught by hand because the message matters as well as the type. FAIL() ends the test if the
    // read returns normally.
    try {
        read(R"({"userId": true})");
        FAIL();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "rapidjson exception");
    }
    // A null room id does more than pass: it leaves the default of -1.
    EXPECT_EQ(read(R"({"roomId": null})")->roomId, -1);
}

TEST(ConnectionStatus, TheVariationIsReadByItsName) {
    EXPECT_EQ(read(R"({"gameVariation": "NONE"})")->gameVariation, EGameVariation::NONE);
    // A name that is not known does not raise; it gives a marker value, compared here as a plain
    // integer.
    EXPECT_EQ(static_cast<int32_t>(read(R"({"gameVariation": "SOMETHING"})")->gameVariation), kUnknownGameVariation);
    EXPECT_EQ(read(R"({"gameVariation": null})")->gameVariation, EGameVariation::NONE);
    EXPECT_EQ(read("{}")->gameVariation, EGameVariation::NONE);
}

TEST(ConnectionStatus, WrittenRecordsReadBackTheSame) {
    const UserConnectionStatus record(41, 7, 250, 5000, true, "192.168.1.9", 9001, "LUDO", EGameVariation::NONE);
    // The text is compared byte for byte, so member order and the absence of spaces are part of
    // what is fixed here.
    EXPECT_EQ(record.getJsonString(),
              R"({"userId":41,"roomId":7,"connected":true,"roomMinBuyIn":250,"roomMaxBuyIn":5000,)"
              R"("tcpServerIP":"192.168.1.9","tcpServerPort":9001,"gameId":"LUDO","gameVariation":"NONE"})");
    rapidjson::Document document;
    document.Parse(record.getJsonString().c_str());
    EXPECT_EQ(*UserConnectionStatus::createFromJsonObject(document), record);
    UserConnectionStatus copy(record);
    EXPECT_EQ(copy, record);

    // No records still give a valid JSON array, not an empty text.
    EXPECT_EQ(UserConnectionStatus::getJsonStringForVector({}), "[]");
    auto a = std::make_shared<UserConnectionStatus>(record);
    auto b = std::make_shared<UserConnectionStatus>();
    const std::string list = UserConnectionStatus::getJsonStringForVector({a, b});
    rapidjson::Document parsed;
    parsed.Parse(list.c_str());
    ASSERT_TRUE(parsed.IsArray());
    ASSERT_EQ(parsed.Size(), 2u);
    // Order in the list is kept, and a record holding nothing but defaults survives the round trip
    // too.
    EXPECT_EQ(*UserConnectionStatus::createFromJsonObject(parsed[0]), record);
    EXPECT_EQ(*UserConnectionStatus::createFromJsonObject(parsed[1]), UserConnectionStatus());
}
