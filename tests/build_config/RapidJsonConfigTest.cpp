// The build configures RapidJSON for every target: these pin the two behaviours the code relies on.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

TEST(RapidJsonConfig, WrongMemberTypeThrowsRapidjsonException) {
    rapidjson::Document d;
    d.Parse("{\"a\":1}");
    ASSERT_FALSE(d.HasParseError());
    try {
        (void)d["a"].GetString();
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ("rapidjson exception", e.what());
    }
}

TEST(RapidJsonConfig, ParsingStopsAfterFirstCompleteValue) {
    rapidjson::Document d;
    d.Parse("{\"a\":1} {\"b\":2} trailing");
    ASSERT_FALSE(d.HasParseError());
    EXPECT_TRUE(d.HasMember("a"));
    EXPECT_FALSE(d.HasMember("b"));
}
