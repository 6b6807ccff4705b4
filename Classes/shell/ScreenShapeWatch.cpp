/*
 * Runs a check on each frame while a scene is running: it names the current screen, collects the
 * shape faults of the scene, logs the new ones and, when a folder was given, saves a picture once
 * the screen has settled. The name from currentScreenName ties it together, since a change of name
 * restarts the timer and decides whether a picture is still due. Two sets carry the memory between
 * frames, one of fault lines already reported and one of screens already pictured. The scheduler
 * holds a callback on this object, so stop() has to run before the object is destroyed.
 */
#include "Classes/shell/ScreenShapeWatch.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <typeinfo>

#include "Classes/shell/SceneManager.h"
#include "Classes/table/BoardShapeCheck.h"
#include "app_core/foundation/Log.h"
#include "app_core/ui_core/Popup.h"
#include "app_core/ui_core/PopupManager.h"
#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace {

// Takes the type of the actual object, not of the pointer, and drops the namespaces:
// "a::b::SettingsPopup" becomes "SettingsPopup". If demangling fails, the raw type name is used.
// The node must not be null.
std::string kindOf(const eng::Node* node) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status),
                                                 std::free);
    std::string kind = status == 0 && plain ? plain.get() : typeid(*node).name();
    const size_t colon = kind.rfind("::");
    return colon == std::string::npos ? kind : kind.substr(colon + 2);
}

const char* sceneName(int id) {
    switch (id) {
        case SceneManager::SCENE_LOADING:
            return "loading";
        case SceneManager::SCENE_LOGIN:
            return "login";
        case SceneManager::SCENE_TUTORIAL:
            return "tutorial";
        case SceneManager::SCENE_MAIN_MENU_1:
            return "main_menu_1";
        case SceneManager::SCENE_MAIN_MENU_2:
            return "main_menu_2";
        case SceneManager::SCENE_TABLE:
            return "table";
        default:
            return "no_scene";
    }
}

// The last entry of the open popups counts as the top one; null means that the bare scene is on
// show.
const eng::Node* topPopup() {
    PopupManager* popups = PopupManager::getInstance();
    if (popups == nullptr || popups->getOpenPopups().empty()) return nullptr;
    return popups->getOpenPopups().back();
}

// Nothing moves the node or anything it holds: it has come to rest.
bool atRest(const eng::Node* node) {
    // A hidden node's own actions do not count, but its children are still looked at.
    if (node->isVisible() && node->getNumberOfRunningActions() > 0) return false;
    for (const eng::Node* child : node->getChildren())
        if (!atRest(child)) return false;
    return true;
}

std::string frameName() {
    const eng::Size frame = eng::Director::getInstance()->getFrameSize();
    return std::to_string(static_cast<int>(frame.width)) + "x" + std::to_string(static_cast<int>(frame.height));
}

}  // namespace

std::string ScreenShapeWatch::currentScreenName() {
    std::string name = sceneName(SceneManager::getInst()->getCurrentSceneId());
    if (const eng::Node* popup = topPopup()) name += "+" + kindOf(popup);
    return name;
}

std::vector<wzui::ShapeFault> ScreenShapeWatch::checkRunningScene() {
    eng::Director* director = eng::Director::getInstance();
    eng::Scene* scene = director->getRunningScene();
    const eng::Size screen = director->getVisibleSize();
    wzui::ShapeCheckOptions options;
    options.skipMoving = true;
    // A popup marked to close is on its way out (it may have slid off the screen already) and goes
    // on the next frame: it is passed over like a moving node.
    std::vector<Popup*> leaving;
    if (PopupManager* popups = PopupManager::getInstance())
        for (Popup* popup : popups->getOpenPopups())
            if (popup->isVisible() && popup->markedToClose()) leaving.push_back(popup);
    // Only popups that were visible are in the list, so the loop after the check cannot reveal one
    // that was hidden for another reason.
    for (Popup* popup : leaving) popup->setVisible(false);
    std::vector<wzui::ShapeFault> faults = wzui::checkScreenShape(
            scene, screen, options, {[screen](eng::Node* root, std::vector<wzui::ShapeFault>& found) {
                BoardShapeCheck::check(root, screen, found);
            }});
    for (Popup* popup : leaving) popup->setVisible(true);
    return faults;
}

void ScreenShapeWatch::start(const std::string& pictureDir) {
    m_pictureDir = pictureDir;
    if (!m_pictureDir.empty()) {
        // With the error code nothing is thrown here; a folder that cannot be made shows up later
        // as a failed picture in the log.
        std::error_code ec;
        std::filesystem::create_directories(m_pictureDir, ec);
    }
    m_running = true;
    // Before the autoplay's taps of the same frame, so a screen is seen before a tap moves it on.
    eng::Director::getInstance()->getScheduler()->scheduleUpdate(this, -50, false, [this](float) { onFrame(); });
}

void ScreenShapeWatch::stop() {
    // Makes a second stop, or one without a start, do nothing.
    if (!m_running) return;
    m_running = false;
    if (eng::Director::hasInstance()) eng::Director::getInstance()->getScheduler()->unscheduleUpdate(this);
}

void ScreenShapeWatch::onFrame() {
    eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene() == nullptr) return;
    const std::string screen = currentScreenName();
    if (screen != m_screen) {
        m_screen = screen;
        m_secondsOnScreen = 0.f;
        // A screen that comes back is listed again in m_screens but not pictured again.
        m_pictured = m_picturedScreens.count(screen) > 0;
        m_screens.push_back(screen);
    } else {
        m_secondsOnScreen += director->getDeltaTime();
    }
    const std::string size = frameName();
    for (const wzui::ShapeFault& fault : checkRunningScene()) {
        const std::string line = size + " " + screen + ": " + fault.node + ": " + fault.what;
        // The line holds the frame size and the screen as well, so the same fault is reported
        // again at another size or under another popup, yet not on every frame.
        if (!m_seen.insert(line).second) continue;
        m_faults.push_back(line);
        Log::err("shape: " + line);
    }
    if (m_pictured || m_pictureDir.empty()) return;
    const eng::Node* top = topPopup();
    // With a popup open only the popup has to rest; the scene behind it may go on moving.
    if (top == nullptr) top = director->getRunningScene();
    // The first frame at rest, or a second on, whichever comes first (some screens never rest).
    if (!atRest(top) && m_secondsOnScreen < 1.f) return;
    // Marked before saving, so a failed write is logged once and not tried again on every frame.
    m_pictured = true;
    m_picturedScreens.insert(screen);
    // The screen is already in the set, so numbering starts at 1: the first picture, if taken
    // while loading, is "screen_1_loading.png".
    std::string file = "screen_" + std::to_string(m_picturedScreens.size()) + "_" + screen + ".png";
    const std::string path = (std::filesystem::path(m_pictureDir) / file).string();
    if (!director->saveScreenshot(path)) Log::err("shape: cannot write " + path);
}
