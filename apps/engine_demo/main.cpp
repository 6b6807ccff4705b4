// The engine demo: the sample layout with a few widgets and its looping animation. With
// --screenshot FILE it renders off-screen, writes one frame as PNG and exits; otherwise it opens a
// window (Escape or closing it ends the demo).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"

namespace {

constexpr const char* kDefaultLayout = "demo/sample.csb";
constexpr float kWidth = 640.f, kHeight = 480.f;

// An empty screenshot name selects the window mode, and an empty assets folder leaves just the
// built-in ones.
struct Options {
    std::string screenshot;
    std::string layout = kDefaultLayout;
    std::string assets;
    int frames = 45;  // frames stepped before the screenshot, so the animation has moved
};

void usage(std::FILE* out) {
    std::fprintf(out,
                 "usage: engine_demo [--screenshot FILE] [--layout FILE.csb] [--assets DIR] [--frames N]\n"
                 "  --screenshot FILE  render off-screen and write one frame to FILE (PNG), then exit\n"
                 "  --layout FILE      the layout to show (default %s)\n"
                 "  --assets DIR       a folder searched for assets before the built-in ones\n"
                 "  --frames N         frames to run before the screenshot (default 45)\n",
                 kDefaultLayout);
}

// 0: go on; otherwise the exit code.
int parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            // Help is a success but must still stop the program, so it returns a negative code
            // that main turns into exit code 0.
            return -1;
        }
        // Each option listed here takes a value, and the last branch below handles --frames
        // without naming it. A new option needs both an entry here and a branch of its own before
        // that one.
        const bool takesValue = arg == "--screenshot" || arg == "--layout" || arg == "--assets" || arg == "--frames";
        if (!takesValue) {
            std::fprintf(stderr, "engine_demo: unknown option '%s'\n", arg.c_str());
            usage(stderr);
            return 2;
        }
        // An empty value counts as missing. That lets main read an empty field in the options as
        // "not given".
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "engine_demo: option '%s' needs a value\n", arg.c_str());
            return 2;
        }
        const std::string value = argv[++i];
        if (arg == "--screenshot") {
            options.screenshot = value;
        } else if (arg == "--layout") {
            options.layout = value;
        } else if (arg == "--assets") {
            options.assets = value;
        } else {
            char* end = nullptr;
            const long n = std::strtol(value.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "12x" leaves end at the x and
            // is refused. A number too large for long comes back as the largest long and fails the
            // upper limit, which also keeps the cast to int in range.
            if (end == value.c_str() || *end != '\0' || n < 0 || n > 100000) {
                std::fprintf(stderr, "engine_demo: --frames needs a whole number from 0 to 100000, not '%s'\n",
                             value.c_str());
                return 2;
            }
            options.frames = static_cast<int>(n);
        }
    }
    return 0;
}

// Makes the widgets of the sample do something visible.
void wire(eng::Node* root) {
    using namespace eng::ui;
    // The listeners below keep these plain pointers, which stay good as long as the widgets live
    // in the same tree. A layout may lack some of the widgets: a missing sender gets no listener,
    // and a missing target is checked for inside the listener.
    auto* bar = root->findChildByName<LoadingBar*>("progress_bar");
    auto* title = root->findChildByName<Text*>("title");
    if (auto* play = root->findChildByName<Button*>("play_button")) {
        play->addClickEventListener([bar](eng::Ref*) {
            // Each click adds 10, and a click on a full bar starts again: 90 goes to 100, then to
            // 0.
            if (bar != nullptr) bar->setPercent(bar->getPercent() >= 100.f ? 0.f : bar->getPercent() + 10.f);
        });
    }
    if (auto* slider = root->findChildByName<Slider*>("volume_slider")) {
        slider->addEventListener([bar](eng::Ref* sender, Slider::EventType type) {
            if (type == Slider::EventType::ON_PERCENTAGE_CHANGED && bar != nullptr)
                bar->setPercent(static_cast<float>(static_cast<Slider*>(sender)->getPercent()));
        });
    }
    if (auto* box = root->findChildByName<CheckBox*>("sound_checkbox")) {
        box->addEventListener([title](eng::Ref*, CheckBox::EventType type) {
            if (title != nullptr)
                title->setString(type == CheckBox::EventType::SELECTED ? "Widgets" : "Widgets (muted)");
        });
    }
}

// Loads the layout into a new scene and runs it. False (with the reason) for a bad layout.
bool startScene(const std::string& layout, std::string& error) {
    // The layout is loaded before the scene is made, so a failure leaves the director's running
    // scene untouched. Both the window mode and the screenshot mode come through here.
    eng::Node* root = eng::LayoutLoader::createNode(layout, &error);
    if (root == nullptr) return false;
    auto* scene = eng::Scene::create();
    scene->addChild(root);
    wire(root);
    // The timeline is optional: a layout without one is still shown, just without movement.
    if (eng::Timeline* timeline = eng::LayoutLoader::createTimeline(layout)) {
        root->runAction(timeline);
        timeline->play("anim0", true);
    }
    eng::Director::getInstance()->runWithScene(scene);
    return true;
}

// Serves the window mode only. The scene is built in the launch hook, after the design size is
// set, and a layout that fails there is reported as a failed launch. The screenshot mode does
// without this class and drives the director itself.
class DemoApp : public eng::Application {
public:
    explicit DemoApp(std::string layout) : m_layout(std::move(layout)) {}
    bool applicationDidFinishLaunching() override {
        auto* director = eng::Director::getInstance();
        director->setDesignResolutionSize(kWidth, kHeight);
        std::string error;
        if (!startScene(m_layout, error)) {
            std::fprintf(stderr, "engine_demo: cannot load layout '%s': %s\n", m_layout.c_str(), error.c_str());
            return false;
        }
        // Escape (the back key) ends the demo.
        auto* keys = eng::EventListenerKeyboard::create();
        keys->onKeyPressed = [](eng::KeyCode key, eng::Event* event) {
            // Other keys pass on to further listeners; the back key is kept from them, because it
            // ends the demo here.
            if (key != eng::KeyCode::KEY_BACK) return;
            event->stopPropagation();
            eng::Director::getInstance()->end();
        };
        director->getEventDispatcher()->addEventListenerWithFixedPriority(keys, 1);
        return true;
    }

private:
    std::string m_layout;
};

}  // namespace

// The order matters: options first, then the video driver, then the search paths, because every
// layout load after that depends on them. Exit code 2 means a bad command line, 1 a missing
// folder, display or layout or an unwritten picture, and 0 success.
int main(int argc, char** argv) {
    Options options;
    if (int code = parse(argc, argv, options); code != 0) return code < 0 ? 0 : code;

    // The variable has to be in place before SDL starts its video part. The last argument 0 keeps
    // a driver that the user has already chosen in the environment.
    const bool headless = !options.screenshot.empty();
    // Without a display (or for a screenshot) SDL draws into memory.
    if (headless) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    auto* files = eng::FileUtils::getInstance();
    std::vector<std::string> paths;
    if (!options.assets.empty()) {
        if (!files->isDirectoryExist(options.assets)) {
            std::fprintf(stderr, "engine_demo: no such asset folder '%s'\n", options.assets.c_str());
            return 1;
        }
        // The user's folder goes in first because the order of this list is the search order, so
        // its files win over built-in ones of the same name.
        paths.push_back(options.assets);
    }
    paths.emplace_back(LUDO_GENERATED_ASSETS_DIR);
    paths.emplace_back(LUDO_SOURCE_ASSETS_DIR);
    files->setSearchPaths(paths);

    if (!headless) {
        if (!eng::Application::hasDisplay()) {
            std::fprintf(stderr, "engine_demo: no display here; use --screenshot FILE to render off-screen\n");
            return 1;
        }
        // The layout is checked before a window opens, so a bad path fails plainly.
        std::string error;
        // The node made here is just a test and is not shown; DemoApp loads the layout a second
        // time for its own scene.
        if (eng::LayoutLoader::createNode(options.layout, &error) == nullptr) {
            std::fprintf(stderr, "engine_demo: cannot load layout '%s': %s\n", options.layout.c_str(), error.c_str());
            return 1;
        }
        DemoApp app(options.layout);
        eng::Application::Options appOptions;
        appOptions.title = "Engine demo";
        appOptions.width = static_cast<int>(kWidth);
        appOptions.height = static_cast<int>(kHeight);
        return app.run(appOptions);
    }

    // No application loop runs in this mode, so the sizes that the window mode passes to it are
    // set by hand. The frame is as large as the design size. From here on each way out destroys
    // the director first.
    auto* director = eng::Director::getInstance();
    director->setDesignResolutionSize(kWidth, kHeight);
    director->setFrameSize(kWidth, kHeight);
    std::string error;
    if (!startScene(options.layout, error)) {
        std::fprintf(stderr, "engine_demo: cannot load layout '%s': %s\n", options.layout.c_str(), error.c_str());
        eng::Director::destroyInstance();
        return 1;
    }
    // The loop runs one step more than asked, so --frames 0 still steps the scene once before the
    // picture is taken. The default of 45 gives 46 steps, about 0.77 seconds of animation. The
    // fixed step makes the result independent of how fast the machine is.
    for (int i = 0; i <= options.frames; ++i) director->step(1.f / 60.f);
    if (!director->saveScreenshot(options.screenshot)) {
        std::fprintf(stderr, "engine_demo: cannot write '%s'\n", options.screenshot.c_str());
        eng::Director::destroyInstance();
        return 1;
    }
    std::printf("engine_demo: wrote %s\n", options.screenshot.c_str());
    eng::Director::destroyInstance();
    return 0;
}
