// A packaged file missing or damaged: named in one clear error, and the app exits or falls back,
// never crashes. Also the design size of each screen shape.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <thread>

#include "app_core/foundation/AssetPathHelper.h"

#include "Classes/shell/DesignResolution.h"
#include "Classes/shell/PackagedFiles.h"
#include "Classes/shell/ShellTestSupport.h"
#include "support/LogCapture.h"

namespace shelltest {
namespace {

struct DesignCase {
    float frameWidth, frameHeight;
    float height;  // the width is always 912
    bool wholeBetweenBars;
    float contentScale;
};

TEST(DesignResolutionTest, TheDesignAreaFollowsTheScreensShapeAndIsNeverStretchedOutOfIt) {
    for (const DesignCase& c : {
                 DesignCase{1080, 1920, 912.f / 0.5625f, false, 1.f},  // 0.5625: 912 x 1621.33
                 DesignCase{540, 960, 912.f / 0.5625f, false, 1.f},    // the same shape, fewer pixels
                 DesignCase{1080, 2340, 1976.f, false, 1.f},           // 0.4615
                 DesignCase{1080, 2400, 2026.67f, false, 1.f},         // 0.45
                 DesignCase{800, 1280, 1459.2f, false, 1.f},           // 0.625: wider, a shorter area
                 DesignCase{1536, 2048, 1560.f, true, 1.f},            // 0.75: kept whole, bars beside
                 DesignCase{768, 1024, 1560.f, true, 1.f},             // the same tablet shape
                 DesignCase{912, 1560, 1560.f, false, 1.f},            // the design's own ratio
                 DesignCase{920, 1560, 1560.f, false, 1.f},            // within 0.01 of it
                 DesignCase{400, 1000, 1560.f, true, 1.f},             // 0.4 itself: bars above and below
                 DesignCase{650, 1000, 1560.f, true, 1.f},             // 0.65 itself
                 DesignCase{240, 320, 1560.f, true, -1.f},             // a small frame keeps its scale
         }) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight));
        const DesignResolution design = DesignResolution::forFrame(c.frameWidth, c.frameHeight);
        EXPECT_FLOAT_EQ(design.width, 912.f);
        EXPECT_NEAR(design.height, c.height, 0.01f);
        EXPECT_EQ(design.policy == eng::ResolutionPolicy::SHOW_ALL, c.wholeBetweenBars);
        EXPECT_FLOAT_EQ(design.contentScaleFactor, c.contentScale);
    }
}

TEST(PackagedIniTest, EveryLineIsACommentASectionOrAKeyWithAValue) {
    struct Row {
        std::string text;
        std::string problem;  // empty: reads
    };
    const char binary[] =
            "app_id=5\n\x7f"
            "ELF\0\0\1";
    for (const Row& row : {
                 Row{"; comment\n# another\n\n[app]\napp_id=5\nenv : prod\n", ""},
                 Row{"[app\napp_id=5\n", "line 1 opens a section it does not close"},
                 Row{"[app]\napp_id=5\nthis line has no value\n", "line 3 is not a key and a value"},
                 Row{"=5\n", "line 1 is not a key and a value"},
                 Row{std::string(binary, sizeof binary - 1), "it holds binary data"},
         }) {
        std::map<std::string, std::string> values;
        EXPECT_EQ(PackagedFiles::checkIniText(row.text, values), row.problem) << row.text;
    }
    std::map<std::string, std::string> values;
    EXPECT_EQ(PackagedFiles::checkIniText("[a]\n key = some value \nenv:prod", values), "");
    EXPECT_EQ(values.at("key"), "some value");
    EXPECT_EQ(values.at("env"), "prod");
}

const std::vector<std::string> kConfigs = {"appconfig.base.ini", "appconfig.5.prod.ini"};
const std::string kDatabase = "STATIC.db";
const std::string kServerConfig = "serverconfig_ludo_local.conf";

std::string readPackagedDatabase() {
    std::ifstream in(std::filesystem::path(LUDO_GENERATED_ASSETS_DIR) / kDatabase, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string readPackaged(const std::string& file) {
    std::ifstream in(std::filesystem::path(LUDO_SOURCE_ASSETS_DIR) / file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

class BrokenPackage : public ShellTest {
protected:
    // One run over the packaged files with that one left out (empty content) or written over, then
    // a fresh start for the next.
    template <class Check>
    void runWithBroken(const std::string& file, const std::string& content, Check check) {
        SCOPED_TRACE(file + ": " + (content.empty() ? "missing" : content));
        const auto folder = packagedCopy(allBut(content.empty() ? file : ""));
        if (!content.empty()) write(folder / file, content);
        check();
        restart();
        std::filesystem::remove_all(folder);
    }

    std::vector<std::string> allBut(const std::string& left) const {
        std::vector<std::string> files = kConfigs;
        files.push_back(kDatabase);
        files.push_back(kServerConfig);
        files.push_back("csd_resources/LoadingLayer.csb");
        files.push_back("csd_resources/LoginLayer.csb");
        std::erase(files, left);
        return files;
    }
};

TEST_F(BrokenPackage, AMissingOrDamagedConfigurationIsNamedAndTheAppDoesNotStart) {
    struct Row {
        std::string file;
        std::string content;  // empty: left out
        std::string error;
    };
    for (const Row& row :
         {Row{"appconfig.base.ini", "", "the packaged configuration appconfig.base.ini is missing"},
          Row{"appconfig.5.prod.ini", "", "the packaged configuration appconfig.5.prod.ini is missing"},
          Row{"appconfig.base.ini", "[app]\napp_id=5\nenv=prod\nbroken line\n",
              "the packaged configuration appconfig.base.ini is damaged: line 4 is not a key and a "
              "value"},
          Row{"appconfig.base.ini", "[app]\n",
              "the packaged configuration appconfig.base.ini is damaged: it names no app_id and env"}}) {
        runWithBroken(row.file, row.content, [&] {
            EXPECT_FALSE(launch());
            EXPECT_EQ(m_app->getFatalError(), row.error);
            EXPECT_EQ(m_app->getExitCode(), 1);
        });
    }
}

TEST_F(BrokenPackage, AMissingOrDamagedStaticDatabaseIsNamedAndTheAppEnds) {
    for (const std::string& content : {std::string(), std::string("this is not a database")}) {
        runWithBroken(kDatabase, content, [&] {
            ASSERT_TRUE(launch());
            ASSERT_TRUE(runUntil([] { return director()->isEnding(); }, 2.f));
            EXPECT_EQ(m_app->getFatalError().rfind("the packaged static database STATIC.db is ", 0), 0u)
                    << m_app->getFatalError();
            EXPECT_EQ(m_app->getExitCode(), 1);
        });
    }
}

TEST_F(BrokenPackage, WithoutItsConfigurationTheInAppServerIsNamedMissingAndTheAppGoesOn) {
    for (const std::string& content : {std::string(), std::string("main_loop_fps=20\n")}) {
        runWithBroken(kServerConfig, content, [&] {
            ASSERT_TRUE(launch());
            ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
            EXPECT_EQ(InAppGameServer::getInstance().getPort(), 0);
            const std::string error = InAppGameServer::getInstance().getError();
            EXPECT_EQ(error.rfind("the packaged game-server configuration serverconfig_ludo_local.conf is ", 0), 0u)
                    << error;
            EXPECT_NE(error.find(content.empty() ? "missing" : "damaged: "), std::string::npos) << error;
            EXPECT_EQ(m_app->getExitCode(), 0);
        });
    }
}

// The local addresses (host byte order) that listening TCP sockets of this process's network
// namespace have on the port, from /proc/net/tcp and /proc/net/tcp6 ("*" for an IPv6 one).
std::vector<std::string> listeningAddresses(int port) {
    std::vector<std::string> out;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);  // the heading
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state;
            fields >> slot >> local >> remote >> state;
            const size_t colon = local.find(':');
            if (colon == std::string::npos || state != "0A") continue;  // 0A: listening
            if (std::stoi(local.substr(colon + 1), nullptr, 16) != port) continue;
            if (std::string(table).back() == '6') {
                out.push_back("*" + local.substr(0, colon));
            } else {
                const unsigned long a = std::stoul(local.substr(0, colon), nullptr, 16);  // little-endian
                out.push_back(std::to_string(a & 0xff) + "." + std::to_string((a >> 8) & 0xff) + "." +
                              std::to_string((a >> 16) & 0xff) + "." + std::to_string(a >> 24));
            }
        }
    }
    return out;
}

// The in-app game server serves this device only: a packaged configuration that asks to listen on
// every interface still gets a server on the loopback address alone.
TEST_F(BrokenPackage, TheInAppServerListensOnLoopbackWhateverItsFileSays) {
    for (const char* ask : {"listen_all_interfaces=true", "listen_all_interfaces=false"}) {
        runWithBroken(kServerConfig, readPackaged(kServerConfig) + "\n" + ask + "\n", [&] {
            ASSERT_TRUE(launch());
            ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
            const int port = InAppGameServer::getInstance().getPort();
            ASSERT_GT(port, 0) << InAppGameServer::getInstance().getError();
            EXPECT_EQ(listeningAddresses(port), std::vector<std::string>{"127.0.0.1"});
        });
    }
}

// Every file the app reads at start, damaged in each way (cut short, garbage, empty, a directory in
// its place, unreadable), packaged or in the writable folder: an error naming the file, then the app
// ends with that error or goes on without the file; never an abort. A store of the writable folder
// is kept aside whole, and a new one is written in its place. (The packaged rows start from the
// files the app needs to start; the others are missing, as in the tests above.)
TEST_F(BrokenPackage, EveryFileTheAppReadsAtStartDamagedIsNamedAndTheAppEndsOrGoesOn) {
    struct File {
        std::string name;
        bool packaged;  // else in the writable folder
        bool ends;      // a damaged one stops the app with an error; else it reaches the login screen
    };
    enum class Damage {
        CUT_SHORT,
        GARBAGE,
        EMPTY,
        DIRECTORY,
        UNREADABLE
    };
    const std::pair<Damage, const char*> damages[] = {{Damage::CUT_SHORT, "cut short"},
                                                      {Damage::GARBAGE, "garbage"},
                                                      {Damage::EMPTY, "empty"},
                                                      {Damage::DIRECTORY, "a directory"},
                                                      {Damage::UNREADABLE, "unreadable"}};
    const File files[] = {
            // First: the layout loader keeps what it read by full path for the whole process.
            {"csd_resources/LoginLayer.csb", true, false},
            {"appconfig.base.ini", true, true},
            {"appconfig.5.prod.ini", true, true},
            {kDatabase, true, true},
            {kServerConfig, true, false},
            {"csd_resources/ui/login_layer/loading_bg.png", true, false},
            // No sound: the audio engine keeps what it loaded for the whole process, so a sound that
            // another test of the program played first is never read again here.
            {"translations/english.json", true, false},
            {eng::UserDefault::kFileName, false, false},
            {"user_collectables.json", false, false},
    };
    auto packagedText = [](const std::string& name) {
        for (const char* root : {LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR}) {
            std::ifstream in(std::filesystem::path(root) / name, std::ios::binary);
            if (in) return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        return std::string();
    };
    for (const File& file : files) {
        for (const auto& [damage, how] : damages) {
            SCOPED_TRACE(file.name + ": " + how);
            m_searchPaths = {LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR};
            // A good store to cut short: what an earlier start wrote.
            const std::string good = file.packaged ? packagedText(file.name) : "{\"KEY_APP_LAUNCH_COUNT\":\"3\"}";
            const auto place = file.packaged ? packagedCopy(allBut(file.name)) / file.name : m_dir / file.name;
            std::filesystem::remove_all(place);
            std::filesystem::create_directories(place.parent_path());
            switch (damage) {
                case Damage::CUT_SHORT:
                    write(place, good.substr(0, good.size() / 3));
                    break;
                case Damage::GARBAGE: {
                    // Bytes of another kind of file, NULs and all.
                    static constexpr char kGarbage[] =
                            "\x7f"
                            "ELF\0\1\2 not what it should be \xff\xfe";
                    write(place, std::string(kGarbage, sizeof kGarbage - 1));
                    break;
                }
                case Damage::EMPTY:
                    write(place, "");
                    break;
                case Damage::DIRECTORY:
                    std::filesystem::create_directories(place / "inside");
                    break;
                case Damage::UNREADABLE:
                    std::filesystem::create_symlink(place.filename(), place);  // a loop: even root cannot open it
                    break;
            }
            LogCapture log;
            // An ini cut short may still hold whole lines and every key the check asks for: it reads
            // on, or ends the app naming itself.
            const bool ini = file.name.ends_with(".ini");
            const bool either = ini && damage == Damage::CUT_SHORT;
            if (launch()) {
                if (file.ends && !either) {
                    EXPECT_TRUE(runUntil([] { return director()->isEnding(); }, 3.f));
                } else if (!file.ends) {
                    EXPECT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
                    // Sounds load on the audio engine's own thread and time: its line may come later,
                    // by the real clock (frames pass the app's much faster).
                    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                    while (!log.contains(file.name) && std::chrono::steady_clock::now() < giveUp) {
                        step();
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                }
            }
            const bool ended = m_app->getExitCode() != 0;
            if (file.ends && (!either || ended)) {
                EXPECT_EQ(m_app->getExitCode(), 1);
                EXPECT_NE(m_app->getFatalError().find(std::filesystem::path(file.name).filename().string()),
                          std::string::npos)
                        << m_app->getFatalError();
            } else if (!file.ends) {
                EXPECT_EQ(m_app->getExitCode(), 0) << m_app->getFatalError();
            }
            if (!either || ended) {
                EXPECT_TRUE(log.contains(file.name)) << log.all();
            }
            if (!file.packaged) {
                const auto aside = m_dir / (file.name + ".damaged");
                EXPECT_NE(std::filesystem::symlink_status(aside).type(), std::filesystem::file_type::not_found);
                if (damage == Damage::DIRECTORY) {
                    EXPECT_TRUE(std::filesystem::is_directory(aside / "inside"));
                }
            }
            restart();
            std::filesystem::remove_all(m_dir / "packaged");
            std::filesystem::remove_all(m_dir / (file.name + ".damaged"));
            std::filesystem::remove_all(place);
        }
    }
}

// The writable copy of the static database is only a copy: whatever stands in its place at a start
// (a directory, garbage, the journal of some other database beside it), the loading screen's first
// step makes it again from the package and the app goes on. A start also clears what writers killed
// half way through an earlier run left: the temporaries of the copy and of the device id.
TEST_F(BrokenPackage, AStartMakesTheStaticDatabasesCopyAgainAndClearsWhatKilledWritesLeft) {
    namespace fs = std::filesystem;
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ::waitpid(ended, nullptr, 0);
    const std::string killed = ".tmp." + std::to_string(ended) + ".";
    auto garbage = [](size_t n) {
        std::string bytes(n, '\0');
        unsigned x = 7;
        for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        return bytes;
    };
    const struct {
        const char* what;
        std::function<void()> damage;
    } rows[] = {
            {"a directory in the copy's place", [&] { fs::create_directories(m_dir / kDatabase / "inside"); }},
            {"garbage in the copy's place", [&] { write(m_dir / kDatabase, garbage(16384)); }},
            {"the journal of another database beside the copy",
             [&] { write(m_dir / (kDatabase + "-journal"), garbage(16384)); }},
            {"the copy's and the device id's writes killed half way",
             [&] {
                 write(m_dir / (kDatabase + killed + "5"), readPackagedDatabase().substr(0, 8192));
                 write(m_dir / ("device_id" + killed + "13"), "0123456789abcdef0123456789abcdef\n");
             }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const std::string& name : {kDatabase, kDatabase + "-journal"}) fs::remove_all(m_dir / name);
        row.damage();
        // The folder as a new process first sees it (the fixture's run began before the damage).
        eng::FileUtils::getInstance()->setWritablePath(m_dir.string() + "/");
        ASSERT_TRUE(launch());
        EXPECT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
        EXPECT_EQ(m_app->getExitCode(), 0) << m_app->getFatalError();
        std::ifstream copy(m_dir / kDatabase, std::ios::binary);
        EXPECT_TRUE(fs::is_regular_file(m_dir / kDatabase) &&
                    std::string(std::istreambuf_iterator<char>(copy), std::istreambuf_iterator<char>()) ==
                            readPackagedDatabase());
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(killed), std::string::npos) << name;
            EXPECT_NE(name, kDatabase + "-journal");
        }
        restart();
    }
}

TEST_F(BrokenPackage, MissingLayoutsShowStandInsAndTheAppGoesOn) {
    packagedCopy({kConfigs[0], kConfigs[1], kDatabase, kServerConfig});
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    EXPECT_EQ(m_app->getExitCode(), 0);
    // The login stand-in has no buttons; the scene is there all the same.
    EXPECT_EQ(findVisible("as_guest"), nullptr);
    step(10);
}

// Every picture, sprite sheet, layout, font and sound that the code and the layouts name is in the
// package: as a file of the packaged folders (or of a folder the code joins the name to), or as a
// frame of a packaged sprite sheet.
TEST(PackagedNames, EveryFileTheCodeAndTheLayoutsNameIsPackaged) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(LUDO_SOURCE_ASSETS_DIR).parent_path();
    const std::vector<fs::path> packaged = {LUDO_GENERATED_ASSETS_DIR, LUDO_SOURCE_ASSETS_DIR};
    auto readAll = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::string sheets;  // every packaged sheet's text, to look frame names up in
    for (const fs::path& root : packaged) {
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (entry.path().extension() == ".plist") sheets += readAll(entry.path());
        }
    }
    // The folders the code joins a written-out name to (AssetPathHelper, the spin wheel's icons).
    const std::vector<std::string> joinedTo = {"", "csd_resources/ui/", "csd_resources/ui/non_packed/"};
    auto isPackaged = [&](const std::string& name) {
        for (const fs::path& root : packaged) {
            for (const std::string& folder : joinedTo) {
                if (fs::is_regular_file(root / (folder + name))) return true;
            }
        }
        return sheets.find("\"" + name + "\"") != std::string::npos;
    };

    // The names written out in the code and the layouts.
    const std::regex quoted(R"re("([A-Za-z0-9_][A-Za-z0-9_./-]*\.(png|jpg|plist|csb|ttf|mp3|wav))")re");
    std::map<std::string, std::string> named;  // name -> the first file naming it
    for (const char* folder : {"Classes", "app_core", "apps/ludo", "assets/layouts"}) {
        for (const auto& entry : fs::recursive_directory_iterator(source / folder)) {
            // The layouts of the layout loader's own tests name missing files on purpose.
            if (entry.path().parent_path() == source / "assets/layouts/test") continue;
            // The autoplay names the pictures it writes of the table, not files it reads.
            if (entry.path().filename() == "TableAutoplayDriver.cpp") continue;
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h" && ext != ".json") continue;
            const std::string text = readAll(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
                named.emplace((*it)[1].str(), fs::relative(entry.path(), source).string());
            }
        }
    }
    // The names the code puts together.
    for (const std::string& file : AssetPathHelper::getFilesToCacheOnGameLoad())
        named.emplace(file, "the preload list");
    for (signed char pocket = 0; pocket < 4; ++pocket) {
        named.emplace(AssetPathHelper::pathForPiece(pocket), "pathForPiece");
        // The pieces draw the packaged picture of a power when there is one, else the power's icon.
        for (int power = 1; power <= 9; ++power)
            named.emplace(AssetPathHelper::pathForPowerIcon(power), "pathForPowerIcon");
    }
    for (int rank = 0; rank < 4; ++rank) named.emplace(AssetPathHelper::getPathForRankBadgeOnBoard(rank), "rank badge");
    for (int v = 1; v <= 6; ++v) {
        named.emplace("dice" + std::to_string(v) + ".png", "the dice faces");
        named.emplace("diceroll" + std::to_string(v) + ".png", "the indicator's spin");
    }

    std::vector<std::string> missing;
    for (const auto& [name, where] : named) {
        if (!isPackaged(name)) missing.push_back(name + " (named in " + where + ")");
    }
    EXPECT_GT(named.size(), 200u);
    EXPECT_TRUE(missing.empty()) << [&] {
        std::string all;
        for (const std::string& m : missing) all += "\n  " + m;
        return all;
    }();
}

}  // namespace
}  // namespace shelltest
