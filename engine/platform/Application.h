#pragma once
// The program's entry into the engine: opens the window (or an off-screen frame when there is no
// display), calls the launch callback, pumps input and runs the frame loop on the calling thread,
// which becomes the engine thread.
#include <string>

namespace eng {

class Application {
public:
    struct Options {
        std::string title = "Ludo";
        int width = 960;  // frame size in pixels
        int height = 640;
        bool headless = false;   // force the off-screen frame even when a display exists
        int maxFrames = 0;       // stop after this many frames (0: until Director::end() or the window closes)
        bool fixedStep = false;  // step by the animation interval instead of the clock (headless runs)
    };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    // The frame loop has ended and the engine is about to go: work of other threads that posts to
    // the engine thread must stop here.
    virtual void applicationWillTerminate() {}

    // Returns the process exit code.
    int run(const Options& options);
    int run() { return run(Options{}); }

    // Background and foreground as the platform reports them (also used by tests): the frame loop
    // pauses in the background and the program's callbacks are called.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return m_background; }

    // Whether a real display is available (not the offscreen or dummy video driver, a DISPLAY exists).
    static bool hasDisplay();

    // The app's version text; works without an Application.
    static std::string getVersion();
    static void setVersion(const std::string& version);
    // Opens a web page in the desktop's browser. False when it could not be handed over.
    static bool openURL(const std::string& url);

private:
    void pumpEvents();
    bool m_background = false;
    bool m_mouseDown = false;
    void* m_window = nullptr;
};

// Device services. On the desktop the screen-saver stands for keep-screen-on and vibration does nothing.
class Device {
public:
    static void setKeepScreenOn(bool on);
    static bool isKeepScreenOn();
    static void vibrate(float seconds);
};

}  // namespace eng
