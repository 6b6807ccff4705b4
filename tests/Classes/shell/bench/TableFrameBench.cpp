// The app's table frame: whole games against the computer, played by the app's own autoplay as
// the program plays them (launch, login as a guest, the second main menu's computer game, the
// in-app server, the board with its HUD, taps on the dice and the pieces, the social steps), off
// the screen at 1080x1920 and at the default pace: each frame is a sixtieth of a second of the
// app's clock, which runs at most fifteen times faster than real time, as in the app's headless
// autoplay. The app is launched once; the games follow each other through the game-over popup's
// home button.
//
// Each iteration is one whole game, from the table coming up to the end of the game-over popup's
// hold. Its time is the engine thread's processor time a frame at the table (the scheduler's
// update, the session, the board's and the HUD's work, and the draw), the mean over the game; the
// game's p50 and p99, its frames, the share of frames drawn and the draw calls a frame are counters.
// BM_TableFrame draws each frame where it changed (the app's default); BM_TableFrameDrawnWhole draws
// every frame whole.
#include <benchmark/benchmark.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/hud/LudoGameOverPopup.h"
#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/Autoplay.h"
#include "Classes/shell/FrameCost.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/TableAutoplayDriver.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/PopupManager.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"

namespace {

constexpr int kFrameWidth = 1080;
constexpr int kFrameHeight = 1920;
constexpr float kFrameSeconds = 1.f / 60.f;
// The app's clock runs at most this many times faster than real time (the connections' own
// threads keep real time), as in the app's headless autoplay.
constexpr double kMaxClockRatio = 15.0;
// A game's time limit on the app's clock, as the app's autoplay has it.
constexpr float kGameLimitSeconds = 3600.f;

using framecost::percentile;
using framecost::threadCpuMillis;

LudoGameOverPopup* gameOverPopup() {
    PopupManager* popups = PopupManager::getInstance();
    if (popups == nullptr) return nullptr;
    for (Popup* popup : popups->getOpenPopups())
        if (auto* over = dynamic_cast<LudoGameOverPopup*>(popup); over != nullptr && !over->markedToClose())
            return over;
    return nullptr;
}

// One game at the table as the engine thread did it.
struct PlayedGame {
    std::vector<double> frameMillis;
    long drawnFrames = 0;
    double drawCalls = 0.0;
    std::string failure;  // empty: the autoplay ended the game as it should
};

// The app, launched once for the program in a writable folder of its own.
class App {
public:
    static App& get() {
        static App app;
        return app;
    }

    PlayedGame play(int players, bool drawnWhereChanged) {
        PlayedGame game;
        if (!m_launched && !launch()) {
            game.failure = "the app did not launch";
            return game;
        }
        eng::Director* director = eng::Director::getInstance();
        eng::Renderer* renderer = director->getRenderer();
        renderer->setDamageTracking(drawnWhereChanged);
        renderer->invalidate();

        Autoplay& autoplay = Autoplay::getInstance();
        TableAutoplayOptions options;
        options.players = players;
        options.seed = static_cast<uint32_t>(++m_games);
        TableAutoplayDriver::install(autoplay, options);
        // After the first game the table still shows the last one's game-over popup: home, as a
        // player goes, and the second main menu starts the next game.
        if (LudoGameOverPopup* over = gameOverPopup()) {
            if (!autoplay.tapNode(over->getHomeButton())) {
                game.failure = "the game-over popup's home button could not be tapped";
                return game;
            }
        }
        bool ended = false;
        int exitCode = -1;
        autoplay.start(
                [&](int code) {
                    ended = true;
                    exitCode = code;
                },
                kGameLimitSeconds);
        SceneManager* scenes = SceneManager::getInst();
        while (!ended) {
            const bool atTable = scenes->getCurrentSceneId() == SceneManager::SCENE_TABLE &&
                                 director->getRunningScene() == scenes->getCurrentScene();
            const double before = threadCpuMillis();
            step();
            const double spent = threadCpuMillis() - before;
            if (!atTable) continue;
            game.frameMillis.push_back(spent);
            if (!drawnWhereChanged || !renderer->getDamage().empty()) {
                ++game.drawnFrames;
                game.drawCalls += renderer->getDrawCalls();
            }
        }
        autoplay.stop();
        if (exitCode != 0) game.failure = "the autoplay failed: " + autoplay.getResult();
        return game;
    }

    void shutdown() {
        if (!m_launched) return;
        m_launched = false;
        Autoplay::getInstance().stop();
        m_app->applicationWillTerminate();
        eng::Director* director = eng::Director::getInstance();
        director->end();
        director->step(0.f);
        eng::Director::destroyInstance();
        m_app.reset();
        m_clock.reset();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }

private:
    bool launch() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        m_dir = std::filesystem::temp_directory_path() / ("ludo_table_frame_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        eng::FileUtils::getInstance()->setWritablePath(m_dir.string() + "/");
        eng::FileUtils::getInstance()->setSearchPaths({LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR});
        // The clock follows the frames from the launch on, as in the app's headless autoplay.
        m_clock.emplace(Utils::getTimeInMillis());
        AppDelegate::Settings settings;
        settings.loadingPace = 0.1f;  // the loading screen is not what is measured
        settings.inAppServerPort = 0;
        m_app = std::make_unique<AppDelegate>(settings);
        eng::Director::getInstance()->setRenderer(eng::Renderer::createOffscreen(kFrameWidth, kFrameHeight));
        if (!m_app->applicationDidFinishLaunching()) return false;
        m_launched = true;
        m_paceStart = std::chrono::steady_clock::now();
        step();  // the launch's own first frame makes the engine's services the autoplay taps through
        Autoplay::getInstance().installShellDrivers();
        return true;
    }

    // One frame: the app's clock moves on by the frame's time, then the engine steps it; a frame
    // ahead of the clock's pace waits afterwards, outside what it is timed for.
    void step() {
        m_carriedMillis += static_cast<double>(kFrameSeconds) * 1000.0;
        const auto whole = static_cast<int64_t>(m_carriedMillis);
        m_carriedMillis -= static_cast<double>(whole);
        m_movedOnMillis += static_cast<double>(whole);
        m_clock->advance(whole);
        eng::Director::getInstance()->step(kFrameSeconds);
        const double realMillis =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_paceStart).count();
        const double ahead = m_movedOnMillis / kMaxClockRatio - realMillis;
        if (ahead > 1.0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ahead));
    }

    std::filesystem::path m_dir;
    std::optional<Utils::ScopedTestClock> m_clock;
    std::unique_ptr<AppDelegate> m_app;
    bool m_launched = false;
    int m_games = 0;
    double m_carriedMillis = 0.0;
    double m_movedOnMillis = 0.0;
    std::chrono::steady_clock::time_point m_paceStart;
};

void playGames(benchmark::State& state, bool drawnWhereChanged) {
    const int players = static_cast<int>(state.range(0));
    PlayedGame game;
    for (auto _ : state) {
        game = App::get().play(players, drawnWhereChanged);
        if (!game.failure.empty() || game.frameMillis.empty()) break;
        const double total = std::accumulate(game.frameMillis.begin(), game.frameMillis.end(), 0.0);
        state.SetIterationTime(total / static_cast<double>(game.frameMillis.size()) / 1000.0);
    }
    if (!game.failure.empty() || game.frameMillis.empty()) {
        state.SkipWithError(game.failure.empty() ? "no frame at the table" : game.failure.c_str());
        return;
    }
    const auto frames = static_cast<double>(game.frameMillis.size());
    state.counters["p50_ms"] = percentile(game.frameMillis, 0.5);
    state.counters["p99_ms"] = percentile(game.frameMillis, 0.99);
    state.counters["frames"] = frames;
    state.counters["drawn"] = static_cast<double>(game.drawnFrames) / frames;
    state.counters["draw_calls"] = game.drawCalls / frames;
}

void BM_TableFrame(benchmark::State& state) { playGames(state, true); }
BENCHMARK(BM_TableFrame)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TableFrameDrawnWhole(benchmark::State& state) { playGames(state, false); }
BENCHMARK(BM_TableFrameDrawnWhole)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The app's own lines go to the error output; the standard output is the benchmark's.
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    sink->set_pattern("%v");
    Log::setSink(sink);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    App::get().shutdown();
    benchmark::Shutdown();
    Log::setSink(nullptr);
    return 0;
}
