// A packaged file missing or damaged: named in one clear error, and the app exits or falls back,
// never crashes. Also the design size of each screen shape.
#include <fstream>

#include "Classes/shell/DesignResolution.h"
#include "Classes/shell/PackagedFiles.h"
#include "Classes/shell/ShellTestSupport.h"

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

TEST_F(BrokenPackage, MissingLayoutsShowStandInsAndTheAppGoesOn) {
    packagedCopy({kConfigs[0], kConfigs[1], kDatabase, kServerConfig});
    ASSERT_TRUE(launch());
    ASSERT_TRUE(runUntilScene(SceneManager::SCENE_LOGIN));
    EXPECT_EQ(m_app->getExitCode(), 0);
    // The login stand-in has no buttons; the scene is there all the same.
    EXPECT_EQ(findVisible("as_guest"), nullptr);
    step(10);
}

}  // namespace
}  // namespace shelltest
