#include "app_core/net/ServerLog.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

// Logs one line at the given level and returns what of it was written to standard output (a socket
// an earlier test closed may still be logging its own line from its closing thread).
std::string printed(int level, const std::string& text) {
    LogCapture capture;
    ServerLog::log(static_cast<LOGLEVEL>(level), text);
    std::string out;
    for (const auto& line : capture.lines())
        if (line.stream == LogStream::Out && line.text == text) out += line.text + "\n";
    return out;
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
}

TEST_F(ServerLogTest, APassingLineIsWrittenOnceToStandardOutputWithItsLevel) {
    ServerLog::setLogLevel(3);
    LogCapture capture;
    ServerLog::log(LOGLEVEL_DETAIL, "c-string");
    ServerLog::log(LOGLEVEL_ERROR, std::string("failure"));
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u) << capture.all();
    EXPECT_EQ(lines[0].stream, LogStream::Out);
    EXPECT_EQ(lines[0].text, "c-string");
    EXPECT_EQ(lines[0].level, LOGLEVEL_DETAIL);
    EXPECT_EQ(lines[1].stream, LogStream::Out);
    EXPECT_EQ(lines[1].text, "failure");
    EXPECT_EQ(lines[1].level, LOGLEVEL_ERROR);
}

// With the default sink (the game server's), the lines reach the real standard streams: each text
// once, on standard output, and nothing on standard error.
TEST_F(ServerLogTest, TheDefaultSinkWritesStandardOutput) {
    auto previous = Log::sink();
    Log::setSink(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ServerLog::log(LOGLEVEL_INFO, "to the terminal");
    Log::out("a text of its own line\n");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    Log::setSink(previous);
    // Threads left by earlier tests may write lines of their own meanwhile.
    EXPECT_NE(out.find("to the terminal\n"), std::string::npos) << out;
    EXPECT_NE(out.find("a text of its own line\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("a text of its own line\n\n"), std::string::npos) << out;
    EXPECT_EQ(err.find("to the terminal"), std::string::npos) << err;
}

}  // namespace
