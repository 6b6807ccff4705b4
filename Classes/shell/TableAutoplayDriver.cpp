#include "Classes/shell/TableAutoplayDriver.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include "Classes/hud/LudoGameOverPopup.h"
#include "Classes/shell/Autoplay.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/table/LudoCardLayerWithDices.h"
#include "Classes/table/TableAutoplay.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/net/BoardGameRecords.h"
#include "app_core/net/ClientConnectionPrefrences.h"
#include "app_core/net/LudoUserGameChoices.h"
#include "app_core/ui_core/PopupManager.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/base/Director.h"

namespace {

// The pre-game popup's entry for a game against the computer.
constexpr int64_t kEntry = 1000;
// Once the game-over popup is up, the run waits this long (its tiles and sparks come in) before
// the last picture and the end.
constexpr float kGameOverHoldSeconds = 2.f;
// A table that shows no playable board this long after it came up ends the run.
constexpr float kNoBoardSeconds = 10.f;

bool gameOverPopupIsUp() {
    PopupManager* popups = PopupManager::getInstance();
    if (popups == nullptr) return false;
    for (Popup* popup : popups->getOpenPopups()) {
        if (dynamic_cast<LudoGameOverPopup*>(popup) != nullptr) return true;
    }
    return false;
}

// The processor time of the calling thread, in milliseconds.
double engineThreadCpuMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[index];
}

// One run's state at the table.
struct TableRun {
    TableAutoplayOptions options;
    std::unique_ptr<TableAutoplay> player;
    eng::Node* boardNode = nullptr;  // which board the player plays (the scene holds it)
    float lastSeconds = 0.f;
    float gameOverAt = -1.f;
    long frames = 0;
    int pictures = 0;
    int blankPictures = 0;
    bool pictureLastFrame = false;
    double lastCpuMillis = 0.0;
    std::vector<double> frameMillis;

    void picture(const std::string& name) {
        std::error_code ec;
        std::filesystem::create_directories(options.screenshotDir, ec);
        const std::string file = (std::filesystem::path(options.screenshotDir) / name).string();
        if (!eng::Director::getInstance()->saveScreenshot(file) || wzui::pictureLooksBlank(file)) ++blankPictures;
        ++pictures;
        pictureLastFrame = true;
    }

    Autoplay::Verdict frame(Autoplay& autoplay, float seconds) {
        const double cpuMillis = engineThreadCpuMillis();
        if (seconds == 0.f || seconds < lastSeconds) {
            // A new visit of the table: its board is new.
            player.reset();
            boardNode = nullptr;
            gameOverAt = -1.f;
            frames = 0;
            frameMillis.clear();
        } else if (!pictureLastFrame) {
            // The engine thread's time from one frame to the next is what a frame costs (the
            // in-app server's threads and any wait between frames are not in it).
            frameMillis.push_back(cpuMillis - lastCpuMillis);
        }
        pictureLastFrame = false;
        const float dt = seconds - lastSeconds;
        lastSeconds = seconds;
        lastCpuMillis = cpuMillis;
        ++frames;

        eng::Node* board = SceneManager::getInst()->getBoardLayer();
        if (board != boardNode) {
            boardNode = board;
            player.reset();
            if (auto* dices = dynamic_cast<LudoCardLayerWithDices*>(board)) {
                TableAutoplay::Options play;
                play.seed = options.seed;
                player = std::make_unique<TableAutoplay>(dices, play);
            }
        }
        if (!player) {
            if (seconds < kNoBoardSeconds) return Autoplay::Verdict::CONTINUE;
            autoplay.finish(Autoplay::Verdict::FAILED, "the table shows no board to play");
            return Autoplay::Verdict::FAILED;
        }
        if (gameOverAt < 0.f) player->update(dt);
        if (options.screenshotEvery > 0 && frames % options.screenshotEvery == 0) {
            char name[48];
            std::snprintf(name, sizeof name, "table_%06ld.png", frames);
            picture(name);
        }
        if (gameOverAt < 0.f && gameOverPopupIsUp()) {
            gameOverAt = seconds;
            autoplay.report("the game-over popup is up");
        }
        if (gameOverAt < 0.f || seconds - gameOverAt < kGameOverHoldSeconds) return Autoplay::Verdict::CONTINUE;
        return end(autoplay, seconds);
    }

    Autoplay::Verdict end(Autoplay& autoplay, float seconds) {
        if (options.screenshotEvery > 0) picture("table_game_over.png");
        const TableAutoplay::Counts& c = player->counts();
        char line[256];
        std::snprintf(line, sizeof line,
                      "the game took %.0f s of the app's clock, %ld frames; taps: %d dice, %d pieces, %d selections, "
                      "%d powers, %d skips, %d answers",
                      static_cast<double>(seconds), frames, c.dice, c.pieces, c.selections, c.powers, c.skips,
                      c.answers);
        autoplay.report(line);
        const eng::Size frameSize = eng::Director::getInstance()->getFrameSize();
        std::snprintf(line, sizeof line, "frame cost at %.0fx%.0f over %zu frames: p50 %.2f ms, p99 %.2f ms",
                      static_cast<double>(frameSize.width), static_cast<double>(frameSize.height), frameMillis.size(),
                      percentile(frameMillis, 0.5), percentile(frameMillis, 0.99));
        autoplay.report(line);
        if (options.screenshotEvery > 0) {
            std::snprintf(line, sizeof line, "%d pictures in %s, %d blank", pictures, options.screenshotDir.c_str(),
                          blankPictures);
            autoplay.report(line);
        }
        if (!player->isGameOver()) {
            autoplay.finish(Autoplay::Verdict::FAILED, "the game-over popup came up before the board's game ended");
            return Autoplay::Verdict::FAILED;
        }
        if (blankPictures > 0) {
            autoplay.finish(Autoplay::Verdict::FAILED, "a picture of the table came out blank");
            return Autoplay::Verdict::FAILED;
        }
        autoplay.finish(Autoplay::Verdict::FINISHED, "a whole game against the computer ended at the game-over popup");
        return Autoplay::Verdict::FINISHED;
    }
};

}  // namespace

void TableAutoplayDriver::install(Autoplay& autoplay, const TableAutoplayOptions& options) {
    auto run = std::make_shared<TableRun>();
    run->options = options;
    autoplay.setSceneDriver(SceneManager::SCENE_TABLE,
                            [run](Autoplay& playing, float seconds) { return run->frame(playing, seconds); });
    const int players = options.players;
    const EGameId gameId = options.gameId;
    autoplay.setTableStart([players, gameId] { startComputerGame(players, gameId); });
    // The menu's computer button plays the classic game; the powers variant starts directly.
    autoplay.setMenuGame(players, gameId != EGameId::LUDO);
}

void TableAutoplayDriver::startComputerGame(int players, EGameId gameId) {
    auto choices = LudoUserGameChoices::create(4, 1, static_cast<signed char>(players), 4, -1, JOIN_AS_NORMAL, gameId,
                                               static_cast<EGameMode>(0), -1, kEntry, 1, true);
    choices->setTutorialStep(-1);
    choices->setPrivateRoomKey(-1);
    if (gameId == EGameId::KESTREL) {
        // The powers the pre-game popup of the powers game offers, one of each.
        std::vector<Power> powers;
        for (EPiecePower power : {EPiecePower_REROLL, EPiecePower_SEND_HOME, EPiecePower_FREEZE, EPiecePower_KEEP_DIE})
            powers.emplace_back(static_cast<signed char>(-1), power, 1);
        choices->setPowers(std::move(powers));
    }
    SceneManager* scenes = SceneManager::getInst();
    scenes->setConnectionPrefrences(ClientConnectionPrefrences::create(CONNECTION_MODE_LOCAL, gameId));
    scenes->setUserGameChoices(choices);
    scenes->changeScene(SceneManager::SCENE_TABLE);
    UserCurrencyManager::getInstance()->initializeInGameCurrency(COIN, kEntry);
}
