// The test programs' main. Every log line a test writes is kept, and shown (with the stream it was
// written to) only when the test fails, so a passing run prints nothing but the runner's own lines.
// Built twice: once as is, once with LUDO_TEST_ENGINE_LOG for the programs that link the engine,
// whose device log then goes the same way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "app_core/foundation/Log.h"
#include "support/LogCapture.h"

#ifdef LUDO_TEST_ENGINE_LOG
#include "engine/base/Log.h"
#endif

namespace {

class ShowLogOfFailedTests : public ::testing::EmptyTestEventListener {
public:
    explicit ShowLogOfFailedTests(std::shared_ptr<LogLineSink> sink) : m_sink(std::move(sink)) {}

    void OnTestStart(const ::testing::TestInfo&) override { m_sink->clear(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        const auto lines = m_sink->lines();
        m_sink->clear();
        if (!info.result()->Failed() || lines.empty()) return;
        static const char* const kStreams[] = {"out", "err", "device"};
        std::fprintf(stdout, "---- log of %s.%s ----\n", info.test_suite_name(), info.name());
        for (const auto& line : lines) {
            std::fprintf(stdout, "[%s] %s\n", kStreams[static_cast<int>(line.stream)], line.text.c_str());
        }
        std::fprintf(stdout, "---- end of log ----\n");
        std::fflush(stdout);
    }

private:
    std::shared_ptr<LogLineSink> m_sink;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    auto sink = std::make_shared<LogLineSink>();
    Log::setSink(sink);
#ifdef LUDO_TEST_ENGINE_LOG
    eng::setLogSink([](std::string_view line) { Log::device(line); });
#endif
    ::testing::UnitTest::GetInstance()->listeners().Append(new ShowLogOfFailedTests(sink));
    return RUN_ALL_TESTS();
}
