// The app: a window where a display exists, an off-screen frame otherwise.
//   ludo [--headless] [--size WxH] [--screenshot FILE --after SECONDS] [--autoplay] [--fast-start]
//        [--server-port N] [--assets DIR] [--players N] [--game 400|500] [--seed N]
//        [--screenshot-every N DIR] [--game-speed F] [--bot-pace F] [--mode computer|online]
//        [--check-shapes]
// It launches as on a phone of that screen size (the design size follows the frame's shape), shows
// the loading screen with its start-up steps (which start the in-app game server on loopback), and
// goes on to the login screen or the main menu. With --autoplay it plays on by itself: as a guest,
// a whole game against the computer on the in-app server, by taps on the dice and the pieces, to
// the game-over popup. Headless, the app's clock (and the in-app server's) then follows the frames,
// a sixtieth of a second each (F sixtieths with --game-speed F), so a game runs as fast as frames
// are made (Classes/shell/HeadlessClock.h). With --check-shapes every screen it shows is checked
// for faults of shape over its node tree (each named with the screen and the size; any fails the
// run), and with --screenshot-every each screen is also written as a picture when it comes to rest.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/shell/AppDelegate.h"
#include "Classes/shell/Autoplay.h"
#include "Classes/shell/HeadlessClock.h"
#include "Classes/shell/ScreenShapeWatch.h"
#include "Classes/shell/TableAutoplayDriver.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/Utils.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"

namespace {

// A phone's screen; the window is this, scaled down to fit the desktop.
constexpr int kPhoneWidth = 1080;
constexpr int kPhoneHeight = 1920;
// The autoplayed run ends after this long on the app's clock.
constexpr float kAutoplayTimeLimitSeconds = 3600.f;

struct Options {
    bool headless = false;
    int width = 0;  // 0: the default size
    int height = 0;
    std::string screenshot;
    double after = -1.0;
    bool autoplay = false;
    bool fastStart = false;
    int serverPort = -1;
    std::string assets;
    TableAutoplayOptions table;
    int gameSpeed = 1;
    double botPace = 0.0;
    bool checkShapes = false;
};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: ludo [--headless] [--size WxH] [--screenshot FILE --after SECONDS] [--autoplay]\n"
                 "            [--fast-start] [--server-port N] [--assets DIR] [--players N] [--game 400|500]\n"
                 "            [--seed N] [--screenshot-every N DIR] [--game-speed F]\n"
                 "            [--bot-pace F] [--mode computer|online] [--check-shapes]\n"
                 "  --headless          draw off-screen even when a display exists\n"
                 "  --size WxH          the screen in pixels (default %dx%d, scaled to fit the desktop)\n"
                 "  --screenshot FILE   after SECONDS of the app's clock, write the screen to FILE (PNG) and exit\n"
                 "  --after SECONDS     when to take the screenshot\n"
                 "  --autoplay          play by simulated taps, print progress and exit at the end (0: it went as\n"
                 "                      it should)\n"
                 "  --fast-start        the loading steps ten times faster (tests, measuring the start-up)\n"
                 "  --server-port N     the in-app game server's port instead of the packaged one (0: any free)\n"
                 "  --assets DIR        a folder searched for assets before the built-in ones\n"
                 "  --players N         autoplay: the players of the game against the computer, 2 to 4 (default 2)\n"
                 "  --game ID           autoplay: 400 the classic game (default), 500 the game with powers\n"
                 "  --seed N            autoplay: the seed of the taps' choices\n"
                 "  --screenshot-every N DIR\n"
                 "                      autoplay: a picture of the table every N frames into DIR, and one at the\n"
                 "                      game-over popup (a blank picture fails the run), and one of each screen\n"
                 "                      when it comes to rest\n"
                 "  --game-speed F      headless autoplay: each frame is F sixtieths of a second of the app's clock\n"
                 "                      (1 to 10, default 1; quick runs in tests)\n"
                 "  --bot-pace F        the computer players take F times their usual time over a turn (0.05 to 1)\n"
                 "  --mode M            autoplay: computer (default) plays against the computer on the in-app server;\n"
                 "                      online taps ONLINE, then PLAY, and plays at the configured game server\n"
                 "  --check-shapes      check every screen shown for nodes off the screen, texts wider than their\n"
                 "                      buttons, overlapping buttons and the board's shape; any fault fails the run\n",
                 kPhoneWidth, kPhoneHeight);
}

bool parseInt(const std::string& text, int low, int high, int& out) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || value < low || value > high) return false;
    out = static_cast<int>(value);
    return true;
}

// 0: go on; -1: stop with success (help); otherwise the exit code.
int parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return -1;
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--autoplay") {
            options.autoplay = true;
            continue;
        }
        if (arg == "--fast-start") {
            options.fastStart = true;
            continue;
        }
        if (arg == "--check-shapes") {
            options.checkShapes = true;
            continue;
        }
        if (arg == "--screenshot-every") {
            if (i + 2 >= argc || !parseInt(argv[i + 1], 1, 1000000, options.table.screenshotEvery) ||
                argv[i + 2][0] == '\0') {
                std::fprintf(stderr, "ludo: --screenshot-every needs a number of frames (1 or more) and a folder\n");
                return 2;
            }
            options.table.screenshotDir = argv[i + 2];
            i += 2;
            continue;
        }
        const bool takesValue = arg == "--size" || arg == "--screenshot" || arg == "--after" ||
                                arg == "--server-port" || arg == "--assets" || arg == "--players" || arg == "--game" ||
                                arg == "--seed" || arg == "--game-speed" || arg == "--bot-pace" || arg == "--mode";
        if (!takesValue) {
            std::fprintf(stderr, "ludo: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return 2;
        }
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "ludo: option '%s' needs a value\n", arg.c_str());
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--size") {
            const size_t x = value.find('x');
            if (x == std::string::npos || !parseInt(value.substr(0, x), 64, 8192, options.width) ||
                !parseInt(value.substr(x + 1), 64, 8192, options.height)) {
                std::fprintf(stderr, "ludo: --size needs WIDTHxHEIGHT in pixels (64 to 8192 each), not '%s'\n",
                             value.c_str());
                return 2;
            }
        } else if (arg == "--screenshot") {
            options.screenshot = value;
        } else if (arg == "--after") {
            char* end = nullptr;
            options.after = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(options.after >= 0.0) || options.after > 86400.0) {
                std::fprintf(stderr, "ludo: --after needs seconds from 0 to 86400, not '%s'\n", value.c_str());
                return 2;
            }
        } else if (arg == "--server-port") {
            if (!parseInt(value, 0, 65535, options.serverPort)) {
                std::fprintf(stderr, "ludo: --server-port needs a port from 0 to 65535, not '%s'\n", value.c_str());
                return 2;
            }
        } else if (arg == "--players") {
            if (!parseInt(value, 2, 4, options.table.players)) {
                std::fprintf(stderr, "ludo: --players needs 2, 3 or 4, not '%s'\n", value.c_str());
                return 2;
            }
        } else if (arg == "--game") {
            int game = 0;
            if (!parseInt(value, 400, 500, game) || (game != 400 && game != 500)) {
                std::fprintf(stderr, "ludo: --game needs 400 or 500, not '%s'\n", value.c_str());
                return 2;
            }
            options.table.gameId = static_cast<EGameId>(game);
        } else if (arg == "--game-speed") {
            if (!parseInt(value, 1, 10, options.gameSpeed)) {
                std::fprintf(stderr, "ludo: --game-speed needs a whole number from 1 to 10, not '%s'\n", value.c_str());
                return 2;
            }
        } else if (arg == "--mode") {
            if (value != "computer" && value != "online") {
                std::fprintf(stderr, "ludo: --mode needs computer or online, not '%s'\n", value.c_str());
                return 2;
            }
            options.table.online = value == "online";
        } else if (arg == "--bot-pace") {
            char* end = nullptr;
            options.botPace = std::strtod(value.c_str(), &end);
            if (end == value.c_str() || *end != '\0' || !(options.botPace >= 0.05) || options.botPace > 1.0) {
                std::fprintf(stderr, "ludo: --bot-pace needs a factor from 0.05 to 1, not '%s'\n", value.c_str());
                return 2;
            }
        } else if (arg == "--seed") {
            int seed = 0;
            if (!parseInt(value, 0, 2147483647, seed)) {
                std::fprintf(stderr, "ludo: --seed needs a number from 0, not '%s'\n", value.c_str());
                return 2;
            }
            options.table.seed = static_cast<uint32_t>(seed);
        } else {
            options.assets = value;
        }
    }
    if ((options.table.screenshotEvery > 0 || options.gameSpeed != 1) && !options.autoplay) {
        std::fprintf(stderr, "ludo: --screenshot-every and --game-speed go with --autoplay\n");
        return 2;
    }
    if (options.screenshot.empty() != (options.after < 0.0)) {
        std::fprintf(stderr, "ludo: --screenshot and --after go together\n");
        return 2;
    }
    return 0;
}

// The phone's size scaled down to fit the desktop's usable area, or the phone's size when there is
// no desktop to ask.
void defaultWindowSize(int& width, int& height) {
    width = kPhoneWidth;
    height = kPhoneHeight;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        const double scale = std::min({1.0, 0.92 * usable.w / kPhoneWidth, 0.92 * usable.h / kPhoneHeight});
        width = std::max(64, static_cast<int>(kPhoneWidth * scale));
        height = std::max(64, static_cast<int>(kPhoneHeight * scale));
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

int main(int argc, char** argv) {
    const auto launchedAt = std::chrono::steady_clock::now();
    Options options;
    if (const int code = parse(argc, argv, options); code != 0) return code < 0 ? 0 : code;

    eng::Application::Options run;
    run.title = "Ludo";
    run.headless = options.headless || !eng::Application::hasDisplay();
    if (run.headless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (!eng::Application::hasDisplay() || options.headless) setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    if (options.width > 0) {
        run.width = options.width;
        run.height = options.height;
    } else if (run.headless) {
        run.width = kPhoneWidth;
        run.height = kPhoneHeight;
    } else {
        defaultWindowSize(run.width, run.height);
    }

    std::vector<std::string> searchPaths;
    if (!options.assets.empty()) searchPaths.push_back(options.assets);
    searchPaths.push_back(LUDO_GENERATED_ASSETS_DIR);
    searchPaths.push_back(LUDO_SOURCE_ASSETS_DIR);
    eng::FileUtils::getInstance()->setSearchPaths(searchPaths);

    AppDelegate::Settings settings;
    if (options.fastStart) settings.loadingPace = 0.1f;
    settings.inAppServerPort = options.serverPort;
    settings.botTurnTimeMultiplier = static_cast<float>(options.botPace);
    // Headless autoplay: the clock follows the frames, from now on, and the game's deadlines keep
    // their length in real time.
    std::optional<HeadlessClock> frameClock;
    if (options.autoplay && run.headless) {
        frameClock.emplace(Utils::getTimeInMillis());
        HeadlessClock::adjustSettings(settings);
    }
    AppDelegate app(settings);

    int exitCode = 0;
    ScreenShapeWatch shapes;
    // Both hooks are armed on the first frame, once the launch has made the engine's services.
    bool armed = false;
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(&armed, 0, false, [&](float) {
        if (armed) return;
        armed = true;
        eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
        if (!options.screenshot.empty()) {
            scheduler->scheduleOnce(
                    [&](float) {
                        if (!eng::Director::getInstance()->saveScreenshot(options.screenshot)) {
                            Log::errf("ludo: cannot write the screenshot '%s'", options.screenshot.c_str());
                            exitCode = 1;
                        } else if (wzui::pictureLooksBlank(options.screenshot)) {
                            Log::errf("ludo: the screenshot %s came out blank", options.screenshot.c_str());
                            exitCode = 1;
                        } else {
                            Log::outf("ludo: wrote %s", options.screenshot.c_str());
                        }
                        eng::Director::getInstance()->end();
                    },
                    &armed, static_cast<float>(options.after), "screenshot");
        }
        if (frameClock) {
            eng::Director::getInstance()->setAnimationInterval(options.gameSpeed / 60.0);
            scheduler->scheduleUpdate(&frameClock, -100, false, [&frameClock](float dt) { frameClock->frame(dt); });
        }
        if (options.checkShapes) shapes.start(options.table.screenshotDir);
        if (options.autoplay) {
            Autoplay::getInstance().installShellDrivers();
            TableAutoplayDriver::install(Autoplay::getInstance(), options.table);
            Autoplay::getInstance().start(
                    [&](int code) {
                        exitCode = code;
                        eng::Director::getInstance()->end();
                    },
                    kAutoplayTimeLimitSeconds, launchedAt);
        }
        scheduler->unscheduleUpdate(&armed);
    });

    const int runCode = app.run(run);
    Autoplay::getInstance().stop();
    shapes.stop();
    if (options.checkShapes) {
        std::printf("shape: %zu screens looked at at %dx%d, %zu faults\n", shapes.getScreens().size(), run.width,
                    run.height, shapes.getFaults().size());
        if (!shapes.getFaults().empty() && exitCode == 0) exitCode = 1;
    }
    frameClock.reset();
    if (runCode != 0) return runCode;
    if (app.getExitCode() != 0) return app.getExitCode();
    return exitCode;
}
