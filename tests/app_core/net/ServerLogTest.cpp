#include "app_core/net/ServerLog.h"

#include <gtest/gtest.h>

namespace {

// Prints one line at the given level and returns what reached standard output.
std::string printed(int level, const std::string& text) {
    testing::internal::CaptureStdout();
    ServerLog::log(static_cast<LOGLEVEL>(level), text);
    return testing::internal::GetCapturedStdout();
}

class ServerLogTest : public ::testing::Test {
protected:
    void TearDown() override { ServerLog::setLogLevel(5); }
};

TEST_F(ServerLogTest, DefaultLevelPassesUpToFive) {
    EXPECT_EQ(ServerLog::getLogLevel(), 5);
    EXPECT_EQ(printed(5, "five"), "five\n");
    EXPECT_EQ(printed(6, "six"), "");
}

TEST_F(ServerLogTest, PrintsExactlyTheLinesAtOrBelowTheLevel) {
    const struct {
        int setLevel;
        int lineLevel;
        bool passes;
    } cases[] = {
            {2, 1, true}, {2, 2, true}, {2, 3, false}, {1, 1, true}, {1, 2, false}, {0, 1, false}, {3, 3, true},
    };
    for (const auto& c : cases) {
        ServerLog::setLogLevel(c.setLevel);
        EXPECT_EQ(printed(c.lineLevel, "line"), c.passes ? "line\n" : "")
                << "level " << c.setLevel << " line " << c.lineLevel;
    }
    ServerLog::setLogLevel(3);
    testing::internal::CaptureStdout();
    ServerLog::log(LOGLEVEL_DETAIL, "c-string");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "c-string\n");
}

}  // namespace
