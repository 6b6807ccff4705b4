/*
 * Runs the game from launch to shutdown: it sets up a window or an off-screen renderer, steps the
 * Director frame by frame, turns SDL events into engine input and takes everything down again. run
 * drives the application's hooks in order, first launching, then the frames, then termination
 * while the Director still exists. With a window, pumpEvents empties the event queue before each
 * frame, and its background and foreground events pause and resume the Director and the audio. The
 * version text and the screen-saver choice are kept at file level, apart from any Application
 * object.
 */
#include "engine/platform/Application.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/TextInputDispatcher.h"

namespace eng {

namespace {
// The Application constructed last, or null once that one is destroyed.
Application* g_app = nullptr;
std::mutex g_versionMutex;
// Starts as the build's version and may be replaced by setVersion; getBuildVersion keeps returning
// the built-in one.
std::string g_version = LUDO_APP_VERSION;
// Remembers a choice made before video is running, which run applies once it has a window.
std::atomic<bool> g_keepScreenOn{false};
}  // namespace

Application::Application() { g_app = this; }

Application::~Application() {
    // An older instance that goes away must not clear the pointer to a newer one.
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

std::string Application::getBuildVersion() { return LUDO_APP_VERSION; }

std::string Application::getVersion() {
    std::lock_guard lock(g_versionMutex);
    // Returns a copy made under the lock, so no caller holds a reference to text that setVersion
    // may replace.
    return g_version;
}

void Application::setVersion(const std::string& version) {
    std::lock_guard lock(g_versionMutex);
    g_version = version;
}

bool Application::openURL(const std::string& url) {
    if (url.empty()) return false;
    // SDL hands the address to the desktop's opener as one argument, never through a shell.
    if (SDL_OpenURL(url.c_str()) != 0) {
        log("Application: cannot open %s: %s", url.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

bool Application::hasDisplay() {
    // The driver setting wins: "dummy" means no display even when DISPLAY is ":0". An empty
    // DISPLAY or WAYLAND_DISPLAY counts as unset.
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

void Application::enterBackground() {
    // Makes a repeated event harmless, for instance when a minimised window and a system notice
    // both report the change. The hook runs once the engine is paused.
    if (m_background) return;
    m_background = true;
    Director::getInstance()->pause();
    AudioEngine::getInstance()->pauseAll();
    applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!m_background) return;
    m_background = false;
    // Mirrors enterBackground in reverse: the hook runs while the engine is still paused, then
    // audio and Director resume.
    applicationWillEnterForeground();
    AudioEngine::getInstance()->resumeAll();
    Director::getInstance()->resume();
}

int Application::run(const Options& options) {
    Director* director = Director::getInstance();
    // Failing to start video or to open the window is not fatal; both fall back to drawing
    // off-screen. The result is 1 only when there is no renderer or the launch hook returns false.
    bool windowed = !options.headless && hasDisplay();
    SDL_Window* window = nullptr;
    if (windowed) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log("Application: no video (%s); drawing off-screen", SDL_GetError());
            windowed = false;
        } else {
            window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (!window) {
                log("Application: cannot open a window (%s); drawing off-screen", SDL_GetError());
                windowed = false;
            }
        }
    }
    m_window = window;
    if (window && g_keepScreenOn) SDL_DisableScreenSaver();
    std::unique_ptr<Renderer> renderer =
            window ? Renderer::createForWindow(window, true) : Renderer::createOffscreen(options.width, options.height);
    if (!renderer) {
        log("Application: no renderer: %s", SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        return 1;
    }
    director->setRenderer(std::move(renderer));
    if (!applicationDidFinishLaunching()) {
        // The renderer was moved into the Director, so the Director goes first and the window it
        // was made for afterwards.
        Director::destroyInstance();
        if (window) SDL_DestroyWindow(window);
        return 1;
    }
    int frames = 0;
    while (!director->isEnding()) {
        Uint64 start = SDL_GetPerformanceCounter();
        if (window) pumpEvents();
        // The events just handled may have ended the game, in which case no further frame is run.
        if (director->isEnding()) break;
        // Here each frame advances by exactly the animation interval, whatever the clock says.
        if (options.fixedStep || !window)
            director->step(static_cast<float>(director->getAnimationInterval()));
        else
            director->mainLoop();
        ++frames;
        // Zero or less means no limit; with 3, the loop ends after the third frame.
        if (options.maxFrames > 0 && frames >= options.maxFrames) break;
        if (window) {
            double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
            // At an interval of 1/60 s with 5 ms spent, about 11.67 ms are left and the delay is
            // 11 ms, rounded down so as not to overshoot. Off-screen runs do not wait at all.
            double left = director->getAnimationInterval() - spent;
            if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
        }
    }
    applicationWillTerminate();
    // After the frame limit nothing has asked the Director to end yet, so it is asked here, and
    // the step that follows carries it out.
    director->end();
    director->step(0.f);  // ends the scenes
    Director::destroyInstance();
    if (window) SDL_DestroyWindow(window);
    m_window = nullptr;
    return 0;
}

void Application::pumpEvents() {
    // Called only when there is a window, which toDesign needs for its size.
    Director* d = Director::getInstance();
    EventDispatcher* input = d->getEventDispatcher();
    auto toDesign = [&](int x, int y) {
        // Window points to frame pixels (they differ on high-density screens), then to design space.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(static_cast<SDL_Window*>(m_window), &ww, &wh);
        Size frame = d->getFrameSize();
        // In a window 800 points wide with a frame of 1600 pixels, x = 100 becomes 200. The lower
        // bound of 1 prevents a division by zero.
        Vec2 px(static_cast<float>(x) * frame.width / static_cast<float>(std::max(ww, 1)),
                static_cast<float>(y) * frame.height / static_cast<float>(std::max(wh, 1)));
        return d->convertToGL(px);
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                d->end();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT) {
                    m_mouseDown = true;
                    input->dispatchTouchBegan(0, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // The left button acts as a single touch with id 0, so movement counts only while
                // it is held, and a release only after a press seen here.
                if (m_mouseDown) input->dispatchTouchMoved(0, toDesign(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
                    m_mouseDown = false;
                    input->dispatchTouchEnded(0, toDesign(e.button.x, e.button.y));
                }
                break;
            case SDL_TEXTINPUT:
                ui::TextInputDispatcher::instance().insertText(e.text.text);
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        // A held key gives one press here, while Backspace and Enter below let
                        // repeats through, so holding Backspace goes on deleting.
                        if (!e.key.repeat) input->dispatchKeyPressed(KeyCode::KEY_BACK);
                        break;
                    case SDLK_BACKSPACE:
                        ui::TextInputDispatcher::instance().deleteBackward();
                        input->dispatchKeyPressed(KeyCode::KEY_BACKSPACE);
                        break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        ui::TextInputDispatcher::instance().returnPressed();
                        input->dispatchKeyPressed(KeyCode::KEY_ENTER);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYUP:
                // Only the back key reports its release; the other two are sent as presses alone.
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    input->dispatchKeyReleased(KeyCode::KEY_BACK);
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                enterBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                enterForeground();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    enterBackground();
                } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
                    enterForeground();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                    d->getRenderer()->invalidate();  // the window lost what it showed
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    // Uses the renderer's output size, not the event's own numbers, which are in
                    // window points; toDesign scales by this frame size.
                    Size out = d->getRenderer()->getOutputSize();
                    d->setFrameSize(out.width, out.height);
                }
                break;
            default:
                break;
        }
    }
}

void Device::setKeepScreenOn(bool on) {
    // Stored even when video is not running yet; SDL is told at once only if it is.
    g_keepScreenOn = on;
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        if (on)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }
}

bool Device::isKeepScreenOn() { return g_keepScreenOn; }

// The desktop has no motor. A game asks for a vibration on every turn of its player, so nothing
// is printed for it either.
void Device::vibrate(float /*seconds*/) {}

}  // namespace eng
