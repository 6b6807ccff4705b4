/*
 * Works from one scheduler callback per frame. onFrame adds up the time, notices when the scene
 * manager's scene is really running under a new id, logs that, and calls the driver registered for
 * the id with the seconds since the scene came up. A driver looks for buttons by node name and
 * taps them, and ends the run by calling finish or by returning a verdict. Drivers belong to the
 * singleton and not to a run: start resets the clocks, the result and the scene times but leaves
 * the drivers in place.
 */
#include "Classes/shell/Autoplay.h"

#include <cstdio>
#include <memory>

#include "Classes/shell/SceneManager.h"
#include "app_core/foundation/Log.h"
#include "app_core/ui_core/WzLayer.h"
#include "engine/2d/Node.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/input/EventDispatcher.h"

namespace {

// An id without a name, such as the -1 that start sets, reads "no scene", so the time-out message
// also works before a scene has come up.
const char* sceneName(int id) {
    switch (id) {
        case SceneManager::SCENE_LOADING:
            return "the loading screen";
        case SceneManager::SCENE_LOGIN:
            return "the login screen";
        case SceneManager::SCENE_TUTORIAL:
            return "the intro tutorial";
        case SceneManager::SCENE_MAIN_MENU_1:
            return "the first main menu";
        case SceneManager::SCENE_MAIN_MENU_2:
            return "the second main menu";
        case SceneManager::SCENE_TABLE:
            return "the game table";
        default:
            return "no scene";
    }
}

// Depth first: a child is compared before its own descendants, and a hidden node cuts off its
// whole subtree. The starting node's own name is never compared, and a null start gives null.
eng::Node* findVisibleIn(eng::Node* node, const std::string& name) {
    if (node == nullptr || !node->isVisible()) return nullptr;
    for (eng::Node* child : node->getChildren()) {
        if (child->getName() == name && child->isVisible()) return child;
        if (eng::Node* found = findVisibleIn(child, name)) return found;
    }
    return nullptr;
}

// The node and everything above it visible, up to the running scene.
bool isShown(const eng::Node* node) {
    const eng::Node* scene = eng::Director::getInstance()->getRunningScene();
    for (; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (node == scene) return true;
    }
    // The top was reached without meeting the running scene, so the node hangs in a tree that is
    // not on the screen.
    return false;
}

// Looks at the ancestors too, because a popup that slides in carries its buttons along although
// they have no action of their own. An endless action above a button therefore keeps it from ever
// being tapped.
bool isMoving(const eng::Node* node) {
    for (; node != nullptr; node = node->getParent())
        if (node->getNumberOfRunningActions() > 0) return true;
    return false;
}

// The driver of the second main menu: a game against the computer through the menu's own buttons
// (the mode, then the pre-game popup's play button), or the end of the run where the menu has none.
Autoplay::SceneDriver secondMainMenu() {
    // The flags are shared pointers because the driver is stored in a std::function: its copies
    // then work on the same flags.
    auto playTapped = std::make_shared<bool>(false);
    auto playersPicked = std::make_shared<bool>(false);
    return [playTapped, playersPicked](Autoplay& autoplay, float seconds) {
        if (seconds == 0.f) *playTapped = *playersPicked = false;  // a new visit of the menu
        // Once play is under way the driver only waits for the scene to change; if it never does,
        // the run's time limit ends it.
        if (*playTapped) return Autoplay::Verdict::CONTINUE;
        if (autoplay.startsTableDirectly()) {
            // The menu's own buttons give another game: none of them is tapped, however quickly the
            // menu settles.
            if (seconds > 0.5f) {
                if (!autoplay.startTable()) {
                    // finish stops the run, and the FAILED returned after it has no further effect
                    // because onFrame checks m_running.
                    autoplay.finish(Autoplay::Verdict::FAILED, "the game asked for has no way to the table");
                    return Autoplay::Verdict::FAILED;
                }
                autoplay.report("the second main menu: the game against the computer starts directly");
                *playTapped = true;
            }
            return Autoplay::Verdict::CONTINUE;
        }
        const std::string players = std::to_string(autoplay.menuPlayers()) + "player_checkbox";
        // For 4 players the box is "4player_checkbox". The flag is set only after a successful
        // tap, so a box that is still moving is tried again next frame, and play is not reached
        // before the choice is made. With 2 players no box is tapped.
        if (autoplay.menuPlayers() != 2 && autoplay.findVisible("play_button") != nullptr && !*playersPicked) {
            if (autoplay.tap(players)) {
                autoplay.report("the pre-game popup: " + std::to_string(autoplay.menuPlayers()) + " players");
                *playersPicked = true;
            }
            return Autoplay::Verdict::CONTINUE;
        }
        // Tried before the menu's own button, so an open pre-game popup is played and not opened
        // again.
        if (autoplay.tap("play_button")) {
            autoplay.report("the second main menu: play");
            *playTapped = true;
            return Autoplay::Verdict::CONTINUE;
        }
        if (autoplay.findVisible("vs_computer") != nullptr) {
            // The popup's play button can be visible but still moving, in which case the tap above
            // fails; checking for it here prevents a second tap on the menu button behind the
            // popup.
            if (autoplay.findVisible("play_button") == nullptr && autoplay.tap("vs_computer"))
                autoplay.report("the second main menu: vs computer");
            return Autoplay::Verdict::CONTINUE;
        }
        // Reached only while neither button set is visible; the second of patience gives the menu
        // time to show its buttons.
        if (seconds > 1.f) {
            if (autoplay.startTable()) {
                autoplay.report("the second main menu has no game buttons: the game against the computer starts");
                *playTapped = true;
                return Autoplay::Verdict::CONTINUE;
            }
            autoplay.finish(Autoplay::Verdict::FINISHED,
                            "the second main menu is up; it has no game buttons yet, so the run ends there");
            return Autoplay::Verdict::FINISHED;
        }
        return Autoplay::Verdict::CONTINUE;
    };
}

}  // namespace

Autoplay& Autoplay::getInstance() {
    // Created on first use and never deleted, so no destructor runs at program exit.
    static Autoplay* instance = new Autoplay();
    return *instance;
}

// Replaces whatever driver the scene had.
void Autoplay::setSceneDriver(int sceneId, SceneDriver driver) { m_drivers[sceneId] = std::move(driver); }

void Autoplay::installShellDrivers() {
    setSceneDriver(SceneManager::SCENE_LOGIN, [](Autoplay& autoplay, float seconds) {
        // A first start asks the personalised-ads question over the login screen.
        if (autoplay.tap("button_no")) {
            autoplay.report("the login screen: no personalised ads");
            return Verdict::CONTINUE;
        }
        // A question that is still sliding in cannot be tapped yet, but it is visible, so the
        // guest button behind it is left alone until it has gone.
        if (autoplay.findVisible("button_no") == nullptr && autoplay.tap("as_guest")) {
            autoplay.report("the login screen: play as a guest");
            return Verdict::CONTINUE;
        }
        if (seconds > 10.f) {
            autoplay.finish(Verdict::FAILED, "the login screen shows no guest button");
            return Verdict::FAILED;
        }
        return Verdict::CONTINUE;
    });
    setSceneDriver(SceneManager::SCENE_MAIN_MENU_2, secondMainMenu());
    // Until the table brings its own driver (which replaces this one whenever it is installed), a
    // run that reaches the table ends there once the table is up.
    m_drivers.emplace(SceneManager::SCENE_TABLE, [](Autoplay& autoplay, float seconds) {
        if (seconds < 1.f) return Verdict::CONTINUE;
        // The session lets go of its connections before the program ends.
        SceneManager::getInst()->disconnectBeforeSceneChage();
        autoplay.finish(Verdict::FINISHED, "the game table is up; nothing drives it, so the run ends there");
        return Verdict::FINISHED;
    });
}

// Setting the scene id to -1 makes the first scene that comes up count as a change, so its time is
// recorded and reported.
void Autoplay::start(std::function<void(int)> onEnd, float timeLimitSeconds,
                     std::chrono::steady_clock::time_point launchedAt) {
    m_onEnd = std::move(onEnd);
    m_timeLimit = timeLimitSeconds;
    m_running = true;
    m_sceneId = -1;
    m_seconds = 0.f;
    m_secondsInScene = 0.f;
    m_exitCode = -1;
    m_result.clear();
    m_millisToScene.clear();
    m_started = launchedAt;
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(this, 0, false, [this](float dt) { onFrame(dt); });
}

// Ends the watching without calling onEnd. The hasInstance check lets it be called when there is
// no director any more.
void Autoplay::stop() {
    if (!m_running) return;
    m_running = false;
    if (eng::Director::hasInstance()) eng::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

double Autoplay::getMillisToScene(int sceneId) const {
    const auto it = m_millisToScene.find(sceneId);
    return it == m_millisToScene.end() ? -1.0 : it->second;
}

void Autoplay::report(const std::string& line) const { Log::out("autoplay: " + line); }

// A call while no run is active is ignored, so onEnd is called once even if a driver both calls
// finish and returns a verdict. The run is stopped before the callback, which therefore already
// sees isRunning() false.
void Autoplay::finish(Verdict verdict, const std::string& result) {
    if (!m_running) return;
    m_result = result;
    m_exitCode = verdict == Verdict::FINISHED ? 0 : 1;
    report((verdict == Verdict::FINISHED ? "done: " : "failed: ") + result);
    stop();
    if (m_onEnd) m_onEnd(m_exitCode);
}

eng::Node* Autoplay::findVisible(const std::string& name) const {
    return findVisibleIn(eng::Director::getInstance()->getRunningScene(), name);
}

// Only the first visible match counts: if that one is moving the answer is null, even if a later
// node of the same name stands still.
eng::Node* Autoplay::findSettled(const std::string& name) const {
    eng::Node* node = findVisible(name);
    return node != nullptr && !isMoving(node) ? node : nullptr;
}

bool Autoplay::tap(const std::string& name) { return tapNode(findSettled(name)); }

bool Autoplay::tapNode(eng::Node* node) {
    if (node == nullptr || !isShown(node) || isMoving(node)) return false;
    const eng::Size size = node->getContentSize();
    // The point is in the node's own coordinates, so it is the middle whatever the anchor: a 200
    // by 80 button gives (100, 40), which is then converted to world coordinates. The true
    // returned below means the tap was sent, not that something reacted to it.
    const eng::Vec2 middle = node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    eng::Director::getInstance()->getEventDispatcher()->dispatchTap(middle);
    return true;
}

void Autoplay::onFrame(float dt) {
    if (!m_running) return;
    m_seconds += dt;
    SceneManager* scenes = SceneManager::getInst();
    // A scene counts as up once the engine runs the manager's new root scene.
    const bool shown = eng::Director::getInstance()->getRunningScene() == scenes->getCurrentScene();
    // While a change of scene is still in progress the old id stays, so the old scene's driver and
    // its clock go on.
    const int sceneId = shown ? scenes->getCurrentSceneId() : m_sceneId;
    if (sceneId != m_sceneId) {
        m_sceneId = sceneId;
        // Exactly 0 on the first frame of a scene; the second main menu's driver recognises a new
        // visit by it.
        m_secondsInScene = 0.f;
        const double millis =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_started).count();
        // emplace keeps the first time, so coming back to a scene does not overwrite it.
        m_millisToScene.emplace(sceneId, millis);
        char line[160];
        std::snprintf(line, sizeof line, "%s after %.2f s of the app's clock, %.0f ms after the program started",
                      sceneName(sceneId), static_cast<double>(m_seconds), millis);
        report(line);
    } else {
        m_secondsInScene += dt;
    }
    // Checked before the driver is called, so a run that is out of time takes no further step.
    if (m_seconds > m_timeLimit) {
        finish(Verdict::FAILED, "out of time in " + std::string(sceneName(m_sceneId)));
        return;
    }
    const auto driver = m_drivers.find(m_sceneId);
    if (driver == m_drivers.end()) return;
    const Verdict verdict = driver->second(*this, m_secondsInScene);
    if (verdict != Verdict::CONTINUE && m_running)
        finish(verdict, "the driver of " + std::string(sceneName(m_sceneId)) + " ended the run");
}
