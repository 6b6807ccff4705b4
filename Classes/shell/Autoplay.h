#pragma once
// The app playing by itself, as a person would: every frame it looks at the scene on the screen and
// taps the buttons a player would tap, through the same touch path as a finger, so it goes through
// the screens, the game session and the in-app server, never around them. Each scene has a driver
// (the program installs them; the game table's comes with the board); a driver says when the run
// is over. Progress lines start with "autoplay: ".
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace eng {
class Node;
}

class Autoplay {
public:
    enum class Verdict {
        CONTINUE,
        FINISHED,  // the run is over and went as it should
        FAILED,
    };
    // Called every frame while its scene is up, with the seconds since the scene came up.
    using SceneDriver = std::function<Verdict(Autoplay& autoplay, float secondsInScene)>;

    static Autoplay& getInstance();

    void setSceneDriver(int sceneId, SceneDriver driver);
    // The drivers of the screens of the shell: the login screen plays as a guest; the second main
    // menu starts a game against the computer when it has its buttons, and otherwise ends the run
    // there; a table with no driver of its own ends the run once it is up. A table driver set
    // before or after this call is kept.
    void installShellDrivers();
    // Where the second main menu has no game buttons, the run goes to the table this way (once a
    // visit) instead of ending there.
    void setTableStart(std::function<void()> start) { m_tableStart = std::move(start); }
    // The game the second main menu's driver asks for: the number of players it picks in the pre-game
    // popup (2 to 4), and whether the menu is passed by and the table started the installed way at
    // once (for a game the menu's computer button does not give, such as the powers variant).
    void setMenuGame(int players, bool startTableDirectly) {
        m_menuPlayers = players;
        m_startTableDirectly = startTableDirectly;
    }
    int menuPlayers() const { return m_menuPlayers; }
    bool startsTableDirectly() const { return m_startTableDirectly; }
    // Starts the table the installed way; false when none is installed.
    bool startTable() {
        if (!m_tableStart) return false;
        m_tableStart();
        return true;
    }

    // Starts watching the frames; onEnd hears the exit code once (0 finished, 1 failed or out of
    // time). The time limit is in seconds of the app's clock; wall-clock times are counted from
    // launchedAt (the program's start).
    void start(std::function<void(int exitCode)> onEnd, float timeLimitSeconds,
               std::chrono::steady_clock::time_point launchedAt = std::chrono::steady_clock::now());
    void stop();
    bool isRunning() const { return m_running; }

    // The first visible node of that name in the running scene, or null.
    eng::Node* findVisible(const std::string& name) const;
    // A visible node that no action moves any more (itself or above it), or null.
    eng::Node* findSettled(const std::string& name) const;
    // Taps the middle of the node as a finger would; false when it is not there or still moving.
    bool tap(const std::string& name);
    // Taps the middle of that node; false when it is null, not shown in the running scene or still moving.
    bool tapNode(eng::Node* node);
    // One progress line.
    void report(const std::string& line) const;
    // Ends the run with a last line.
    void finish(Verdict verdict, const std::string& result);

    int getExitCode() const { return m_exitCode; }
    const std::string& getResult() const { return m_result; }
    // Wall-clock milliseconds from the program's start to the first frame of that scene; -1 when it
    // has not come up.
    double getMillisToScene(int sceneId) const;

private:
    Autoplay() = default;
    void onFrame(float dt);

    std::map<int, SceneDriver> m_drivers;
    std::function<void()> m_tableStart;
    int m_menuPlayers = 2;
    bool m_startTableDirectly = false;
    std::function<void(int)> m_onEnd;
    bool m_running = false;
    int m_sceneId = -1;
    float m_secondsInScene = 0.f;
    float m_seconds = 0.f;
    float m_timeLimit = 0.f;
    int m_exitCode = -1;
    std::string m_result;
    std::chrono::steady_clock::time_point m_started;
    std::map<int, double> m_millisToScene;
};
