/*
 * Checks that RapidJSON here accepts trailing text and throws on type mismatches.
 */
#include <rapidjson/document.h>
#include <gtest/gtest.h>
TEST(Smoke, RapidJsonThrows) {
  rapidjson::Document d; d.Parse("{\"a\":1} trailing");
  ASSERT_FALSE(d.HasParseError());
  EXPECT_THROW(d["a"].GetString(), std::runtime_error);
}
