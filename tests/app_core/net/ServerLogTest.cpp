/*
 * Exercises the level filter, the escaping and the repeat limiter of the server log. Tests log
 * through ServerLog or RepeatedLogLine and read the result back from a LogCapture, except for one
 * that removes the sink and captures the real output streams. The log level is static state shared
 * by the whole process, so the fixture puts it back after each test. RepeatedLogLine gets its
 * times as plain millisecond numbers from the caller, so its intervals are tested without
 * sleeping.
 */
#include "app_core/net/ServerLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace {

// Logs one line at the given level and returns what of it was written to standard output (a socket
// an earlier test closed may still be logging its own line from its closing thread).
std::string printed(int level, const std::string& text) {
    // The capture has to exist before the call so that the line lands in it.
    LogCapture capture;
    ServerLog::log(static_cast<LOGLEVEL>(level), text);
    std::string out;
    // Matching lines are added up rather than merely detected: a line written twice would give
    // "five\nfive\n" and fail the comparison, and an empty result means the line was filtered out.
    for (const auto& line : capture.lines())
        if (line.stream == LogStream::Out && line.text == text) out += line.text + "\n";
    return out;
}

class ServerLogTest : public ::testing::Test {
protected:
    // The level outlives a test. Without this reset a test that ends at level 1 or 2 would filter
    // lines in whichever test runs next, and the test of the default level would depend on the
    // order of the run.
    void TearDown() override { ServerLog::setLogLevel(5); }
};

TEST_F(ServerLogTest, DefaultLevelPassesUpToFive) {
    EXPECT_EQ(ServerLog::getLogLevel(), 5);
    EXPECT_EQ(printed(5, "five"), "five\n");
    EXPECT_EQ(printed(6, "six"), "");
}

TEST_F(ServerLogTest, PrintsExactlyTheLinesAtOrBelowTheLevel) {
    // A line passes when its own level is not above the set one: at level 2, lines of level 1 and
    // 2 pass and 3 is dropped. Level 0 silences even level 1.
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
    // One call passes a C string and the next a std::string, so both argument types are covered.
    ServerLog::log(LOGLEVEL_DETAIL, "c-string");
    ServerLog::log(LOGLEVEL_ERROR, std::string("failure"));
    const auto lines = capture.lines();
    // Has to stop the test on failure, because the checks below index lines[0] and lines[1].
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
    // The sink is global too; it is kept here and put back before the checks, so that later tests
    // log where they did before.
    auto previous = Log::sink();
    Log::setSink(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ServerLog::log(LOGLEVEL_INFO, "to the terminal");
    Log::out("a text of its own line\n");
    // Fetching the text also ends the capture, so both streams are back to normal before the sink
    // is restored.
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    Log::setSink(previous);
    // Threads left by earlier tests may write lines of their own meanwhile.
    EXPECT_NE(out.find("to the terminal\n"), std::string::npos) << out;
    EXPECT_NE(out.find("a text of its own line\n"), std::string::npos) << out;
    // This text brings its own line break and must not get a second one, while the text given to
    // ServerLog::log above had none and is expected with one.
    EXPECT_EQ(out.find("a text of its own line\n\n"), std::string::npos) << out;
    EXPECT_EQ(err.find("to the terminal"), std::string::npos) << err;
}

}  // namespace

namespace {

// What the default sink writes for one call: the text and a line break.
std::string writtenAsLine(const std::string& text) {
    LogCapture capture;
    ServerLog::log(LOGLEVEL_ERROR, text);
    std::string out;
    // Joins every captured line, whatever its text. If a call were split at an inner break, the
    // result would hold a real line break where the table expects the two characters of an escape.
    for (const auto& line : capture.lines()) out += line.text + "\n";
    return out;
}

}  // namespace

TEST_F(ServerLogTest, EscapeWritesEveryControlCharacterAsAnEscape) {
    const struct {
        const char* what;
        // A std::string rather than a C string, since the zero byte case needs its length of 3
        // given; a plain literal would end at the zero.
        std::string text;
        std::string escaped;
    } cases[] = {
            {"plain text stays", "Asha 101", "Asha 101"},
            {"a line feed", "a\nb", "a\\nb"},
            {"a carriage return", "a\rb", "a\\rb"},
            {"a tab", "a\tb", "a\\tb"},
            {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
            {"an escape sequence", "a\x1b[2Jb", "a\\x1b[2Jb"},
            {"DEL", "a\x7f", "a\\x7f"},
            {"a C1 control (NEL)", "a\xC2\x85z", "a\\u0085z"},
            {"the Unicode line separator", "a\xE2\x80\xA8z", "a\\u2028z"},
            {"the Unicode paragraph separator", "a\xE2\x80\xA9z", "a\\u2029z"},
            {"other UTF-8 stays", "\xC3\xA9\xE2\x82\xAC", "\xC3\xA9\xE2\x82\xAC"},
            {"invalid UTF-8 stays", "a\xC2", "a\xC2"},
            {"a backslash stays: escaping twice changes nothing", "a\\nb", "a\\nb"},
    };
    for (const auto& c : cases) EXPECT_EQ(ServerLog::escape(c.text), c.escaped) << c.what;
}

// Whatever a caller puts into a line, one call is one line; the caller's own layout around the text
// stays.
TEST_F(ServerLogTest, OneCallWritesOneLine) {
    const struct {
        const char* what;
        // Only breaks between other text are escaped. Those at the very start or end stay, and a
        // text that already ends in a break does not get another.
        std::string text;
        std::string written;
    } cases[] = {
            {"a line break inside", "admin http: GET /x\nludo_server: FAKE line -> 404",
             "admin http: GET /x\\nludo_server: FAKE line -> 404\n"},
            {"a carriage return inside", "name =Eve\rludo_server: FAKE", "name =Eve\\rludo_server: FAKE\n"},
            {"a final line break is the caller's", "binding on port:0\n", "binding on port:0\n"},
            {"so are leading ones", "\n Thread created successfully\n", "\n Thread created successfully\n"},
            {"a zero byte inside a string", std::string("a\0b", 3), "a\\x00b\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(writtenAsLine(c.text), c.written) << c.what;
}

namespace {

// Keeps the texts alone, in order, so that a whole sequence of lines can be compared in one check.
std::vector<std::string> texts(const LogCapture& capture) {
    std::vector<std::string> out;
    for (const auto& line : capture.lines()) out.push_back(line.text);
    return out;
}

}  // namespace

// A reason that repeats writes its first line at once and then at most one line an interval, with
// the count of the ones held back.
TEST_F(ServerLogTest, ARepeatedLineIsWrittenOnceAnIntervalWithItsCount) {
    using Lines = std::vector<std::string>;
    const struct {
        const char* what;
        std::vector<int64_t> at;  // the times the reason repeats
        // The times at which flush is called, after all the repeats have been logged. A flush
        // before the interval is over, such as the one at 999, writes nothing.
        std::vector<int64_t> flushAt;
        Lines written;
    } cases[] = {
            {"once", {0}, {5000}, {"refused 0"}},
            {"many within a second: the first, then the count once the second is over",
             {0, 10, 20, 999},
             {999, 1000},
             {"refused 0", "refused: 3 more in the last 1.0 s"}},
            {"a flood over three seconds: a line a second",
             {0, 100, 900, 1100, 1500, 2100, 2200},
             {3100, 3200, 4200},
             {"refused 0", "refused: 2 more in the last 1.1 s", "refused: 2 more in the last 1.0 s",
              "refused: 2 more in the last 1.0 s"}},
            {"after a quiet interval the next one is written at once",
             {0, 1500, 1600},
             {2600, 3000},
             {"refused 0", "refused 1500", "refused: 1 more in the last 1.1 s"}},
    };
    ServerLog::setLogLevel(2);
    for (const auto& c : cases) {
        LogCapture capture;
        // A new object for each case, because it carries the held count and the time of its last
        // line.
        RepeatedLogLine line(LOGLEVEL_INFO, "refused");
        // In the flood case 0 is written and 100 and 900 are held. The call at 1100 finds the
        // second over, writes "2 more in the last 1.1 s" and is then held itself. It is counted
        // with 1500 when 2100 arrives, and 2100 and 2200 are written by the flush at 3100.
        for (int64_t t : c.at) line.log("refused " + std::to_string(t), t);
        for (int64_t t : c.flushAt) line.flush(t);
        EXPECT_EQ(texts(capture), c.written) << c.what;
        EXPECT_EQ(line.held(), 0) << c.what;
    }
}

TEST_F(ServerLogTest, ARepeatedLineFollowsTheLevelAndAShutdownWritesWhatIsHeld) {
    ServerLog::setLogLevel(1);
    {
        // The inner block ends this capture before the second one below is made.
        LogCapture capture;
        RepeatedLogLine info(LOGLEVEL_INFO, "refused");
        for (int64_t t = 0; t < 100; ++t) info.log("refused", t);
        // The flag forces a write, yet there is nothing to write: repeats that the level filters
        // out are not counted either.
        info.flush(5000, true);
        EXPECT_TRUE(capture.lines().empty()) << "below the level: nothing written, nothing counted";
        EXPECT_EQ(info.held(), 0);
    }
    ServerLog::setLogLevel(2);
    LogCapture capture;
    RepeatedLogLine info(LOGLEVEL_INFO, "refused");
    for (int64_t t = 0; t < 5; ++t) info.log("refused", t);
    info.flush(10);
    EXPECT_EQ(texts(capture).size(), 1u) << "the second is not over";
    // A forced flush does not wait for the interval. Five calls less the one written at once leave
    // 4, and 10 ms is printed as 0.0 s.
    info.flush(10, true);
    EXPECT_EQ(texts(capture), (std::vector<std::string>{"refused", "refused: 4 more in the last 0.0 s"}));
}
