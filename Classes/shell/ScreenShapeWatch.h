#pragma once
// Watches every screen the app shows for faults of shape (app_core/ui_core/ScreenShapeCheck.h, with
// the board's own rule) while the app runs, frame by frame: a node is checked once nothing moves it
// or anything above it, so a popup sliding in or a toast rising is looked at where it comes to rest.
// Each fault is reported once, naming the node, the screen (the scene and the popup on top) and the
// frame's size. With a folder it also writes one picture of each screen as it comes to rest, for
// people to look at.
#include <set>
#include <string>
#include <vector>

#include "app_core/ui_core/ScreenShapeCheck.h"

namespace eng {
class Node;
}

class ScreenShapeWatch {
public:
    // Starts watching on the engine's scheduler; pictureDir empty: no pictures.
    void start(const std::string& pictureDir);
    void stop();
    // Faults met so far, each once ("<size> <screen>: <node>: <what>").
    const std::vector<std::string>& getFaults() const { return m_faults; }
    // The screens looked at, in the order they came up.
    const std::vector<std::string>& getScreens() const { return m_screens; }

    // The screen on show: the scene's name and the kind of the popup on top, if any.
    static std::string currentScreenName();
    // The faults of the running scene as it stands (settled nodes only).
    static std::vector<wzui::ShapeFault> checkRunningScene();

private:
    void onFrame();

    bool m_running = false;
    std::string m_pictureDir;
    std::string m_screen;
    float m_secondsOnScreen = 0.f;
    bool m_pictured = false;
    std::set<std::string> m_seen;
    std::set<std::string> m_picturedScreens;
    std::vector<std::string> m_faults;
    std::vector<std::string> m_screens;
};
