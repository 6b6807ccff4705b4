#pragma once
// The application object: the engine calls it once when launching has finished and each time the
// app goes to the background or comes back, always on the engine thread. It also hears the in-app
// game server stop and then shows the first main menu. Everything the player sees after launch is
// driven by the scene manager, which the launch creates and tells to show the loading screen.
#include <string>
#include <utility>
#include <vector>

#include "Classes/table/TableServices.h"
#include "app_core/server/BaseGameServer.h"
#include "app_core/ui_core/UiCore.h"
#include "engine/platform/Application.h"

// One flag of the current session: whether the player won the last Ludo game (the game-over popup
// writes it, the rate-the-app prompt reads it). Not kept across runs.
class AppSpecificSessionStats {
public:
    static AppSpecificSessionStats* getInstance();
    void setDidWinLastLudoGame(bool won) { m_didWinLastLudoGame = won; }
    bool getDidWinLastLudoGame() const { return m_didWinLastLudoGame; }

private:
    AppSpecificSessionStats() = default;
    bool m_didWinLastLudoGame = false;
};

class AppDelegate : public eng::Application, public IGameServerEventListener {
public:
    // How this run differs from a phone's; the defaults are the app as shipped.
    struct Settings {
        // The loading steps' pacing times this factor (below 1 shortens it, for tests and measuring).
        float loadingPace = 1.f;
        // The in-app server's port instead of the packaged one (0: any free port); -1 keeps it.
        int inAppServerPort = -1;
        // The in-app server's computer players take this part of their packaged turn time (0: all).
        float botTurnTimeMultiplier = 0.f;
        // The in-app server's turn time-out times this factor (0: the packaged one).
        float turnTimeoutMultiplier = 0.f;
        // The connections' deadlines kept on the app's clock (the in-app server's ping time-out and
        // the seat it then holds, the app's reconnect window) times this factor (0: the packaged
        // ones), so that they agree with the dead-link time the system keeps on the real clock.
        float connectionTimeMultiplier = 0.f;
        // Configuration values applied over the packaged files (test fixtures).
        std::vector<std::pair<std::string, std::string>> configOverrides;
    };

    AppDelegate();
    explicit AppDelegate(Settings settings);
    ~AppDelegate() override;
    // The running application object, or null.
    static AppDelegate* getInstance();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    // The table's session stops: its connections' threads must not post to an engine that is gone.
    void applicationWillTerminate() override;
    // Any thread: the first main menu is shown on the engine thread.
    void onGameServerStopped() override;

    void initFileSystem();
    void initGraphics();
    // Installs the game's preference store (as the launch does); nothing calls it.
    void initUserPrefs();
    // The developer self-test of the application object; nothing calls it.
    void test();

    // A packaged file the app cannot do without is missing or damaged: one line on the error
    // output naming it, and the frame loop ends (the program exits with code 1).
    static void reportFatalError(const std::string& message);
    const std::string& getFatalError() const { return m_fatalError; }
    int getExitCode() const { return m_fatalError.empty() ? 0 : 1; }

private:
    // Pictures the screens miss are fetched by the download manager.
    class DownloadedPictures : public wzui::IPictureSource {
    public:
        void downloadFileTakeURLFromPath(const std::string& path) override;
    };

    Settings m_settings;
    DownloadedPictures m_pictures;
    std::string m_fatalError;
};
