#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/Log.h"

using eng::FileUtils;
using eng::UserDefault;
using engtest::EngineTest;

class FilesTest : public EngineTest {};

TEST_F(FilesTest, SearchPathsAndWholeFiles) {
    auto* fu = FileUtils::getInstance();
    ASSERT_TRUE(fu->createDirectory(path("a/b/c")));
    ASSERT_TRUE(fu->createDirectory(path("second")));
    ASSERT_TRUE(fu->writeStringToFile("first", path("a/b/c/x.txt")));
    ASSERT_TRUE(fu->writeStringToFile("second", path("second/a/b/c/x.txt")));
    fu->setSearchPaths({path("nowhere"), m_dir.string(), path("second")});
    // The first search path holding the name wins.
    EXPECT_EQ(fu->fullPathForFilename("a/b/c/x.txt"), path("a/b/c/x.txt"));
    EXPECT_EQ(fu->getStringFromFile("a/b/c/x.txt"), "first");
    EXPECT_TRUE(fu->isFileExist("a/b/c/x.txt"));
    EXPECT_FALSE(fu->isFileExist("a/b/c"));
    EXPECT_TRUE(fu->isDirectoryExist(path("a/b/c")));
    EXPECT_EQ(fu->fullPathForFilename("missing.txt"), "");
    eng::Data missing = fu->getDataFromFile("missing.txt");
    EXPECT_TRUE(missing.isNull());
    // Binary content comes back byte for byte, zeros included.
    const unsigned char bytes[] = {0, 1, 2, 255, 0};
    ASSERT_TRUE(fu->writeDataToFile(bytes, sizeof bytes, path("bin.dat"), true));
    eng::Data d = fu->getDataFromFile(path("bin.dat"));
    ASSERT_FALSE(d.isNull());
    ASSERT_EQ(d.getSize(), sizeof bytes);
    EXPECT_EQ(std::memcmp(d.getBytes(), bytes, sizeof bytes), 0);
    // An empty file is not a missing one.
    ASSERT_TRUE(fu->writeStringToFile("", path("empty")));
    EXPECT_FALSE(fu->getDataFromFile(path("empty")).isNull());
    // No temporary is left beside the written files.
    for (const auto& f : fu->listFiles(m_dir.string())) EXPECT_EQ(f.find(".tmp"), std::string::npos) << f;
    EXPECT_EQ(fu->getWritablePath(), m_dir.string() + "/");
}

TEST_F(FilesTest, UserDefaultSurvivesRestart) {
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("missing", 7), 7);
    EXPECT_TRUE(ud->getBoolForKey("missing", true));
    EXPECT_EQ(ud->getStringForKey("missing", "dflt"), "dflt");
    ud->setBoolForKey("b", true);
    ud->setIntegerForKey("i", -42);
    ud->setInteger64ForKey("big", 9007199254740993LL);
    ud->setStringForKey("s", "h\xc3\xa9llo \"quoted\"\n");
    ud->setDoubleForKey("d", 0.1);
    EXPECT_TRUE(ud->flush());
    UserDefault::destroyInstance();  // a restart: the store is read back from its file
    ud = UserDefault::getInstance();
    EXPECT_TRUE(ud->getBoolForKey("b"));
    EXPECT_EQ(ud->getIntegerForKey("i"), -42);
    EXPECT_EQ(ud->getInteger64ForKey("big"), 9007199254740993LL);
    EXPECT_EQ(ud->getStringForKey("s"), "h\xc3\xa9llo \"quoted\"\n");
    EXPECT_DOUBLE_EQ(ud->getDoubleForKey("d"), 0.1);
    // A value of another type reads as the default, not as garbage.
    EXPECT_EQ(ud->getIntegerForKey("s", 5), 5);
    ud->deleteValueForKey("b");
    UserDefault::destroyInstance();
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("b"));
}

TEST_F(FilesTest, UserDefaultKeepsLastCompleteWriteWhenAWriteIsCutShort) {
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("coins", 100);
    ud->setStringForKey("name", "ann");
    std::string file = ud->getFilePath();
    // A writer killed half way leaves only its temporary file behind; the store itself was never touched.
    std::string full = FileUtils::getInstance()->getStringFromFile(file);
    {
        std::ofstream tmp(file + ".tmp.99999.0", std::ios::binary);
        tmp << full.substr(0, full.size() / 2);
    }
    UserDefault::destroyInstance();
    ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getIntegerForKey("coins"), 100);
    EXPECT_EQ(ud->getStringForKey("name"), "ann");
    // The dead writer's temporary is gone; nothing else was touched.
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp.99999.0"));
    EXPECT_EQ(ud->getIntegerForKey("coins"), 100);
}

namespace {
struct LogLines {
    std::vector<std::string> lines;
    LogLines() {
        eng::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogLines() { eng::setLogSink({}); }
    size_t count(const std::string& part) const {
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                                 [&](const std::string& l) { return l.find(part) != l.npos; }));
    }
};
}  // namespace

// A directory, or a file that cannot be opened, in a file's place is a failed read with the file's
// name in the log: no huge allocation, no abort.
TEST_F(FilesTest, ADirectoryOrAnUnopenableFileReadsAsNothingWithItsNameLogged) {
    auto* fu = FileUtils::getInstance();
    ASSERT_TRUE(fu->createDirectory(path("folder.png")));
    std::filesystem::create_symlink(path("loop.json"), path("loop.json"));  // ELOOP, even for root
    for (const std::string name : {"folder.png", "loop.json"}) {
        SCOPED_TRACE(name);
        LogLines log;
        EXPECT_TRUE(fu->getDataFromFile(path(name)).isNull());
        EXPECT_EQ(fu->getStringFromFile(path(name)), "");
        EXPECT_EQ(log.count("cannot read " + path(name)), 2u);
    }
}

// A store that is there but cannot be used is named once in the log, kept aside whole before the
// first write, and the app goes on with an empty store.
TEST_F(FilesTest, ADamagedStoreIsReportedAndKeptAsideBeforeAnyWrite) {
    const std::string good = "{\"coins\":\"100\",\"name\":\"ann\"}";
    const struct {
        const char* what;
        std::string content;  // ignored by the rows that make something else than a file
    } rows[] = {
            {"truncated", good.substr(0, good.size() / 2)},
            {"garbage",
             "\x7f"
             "ELF\x01\x02 not json"},
            {"empty", ""},
            {"not an object", "[1,2]"},
            {"a directory", ""},
            {"unreadable", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        UserDefault::destroyInstance();
        const std::string file = path(UserDefault::kFileName);
        for (const auto& e : std::filesystem::directory_iterator(m_dir)) std::filesystem::remove_all(e.path());
        const std::string what = row.what;
        if (what == "a directory") {
            ASSERT_TRUE(FileUtils::getInstance()->createDirectory(file + "/inside"));
        } else if (what == "unreadable") {
            std::filesystem::create_symlink(file, file);
        } else {
            std::ofstream(file, std::ios::binary) << row.content;
        }
        LogLines log;
        auto* ud = UserDefault::getInstance();
        EXPECT_EQ(ud->getIntegerForKey("coins", -1), -1);
        EXPECT_EQ(log.count("UserDefault: the preferences " + file), 1u);
        // What was there is kept as it was; the store writes a new file.
        const std::string aside = file + ".damaged";
        ASSERT_EQ(std::filesystem::symlink_status(aside).type() != std::filesystem::file_type::not_found, true);
        if (what == "a directory") {
            EXPECT_TRUE(std::filesystem::is_directory(aside + "/inside"));
        } else if (what != "unreadable") {
            EXPECT_EQ(FileUtils::getInstance()->getStringFromFile(aside), row.content);
        }
        ud->setIntegerForKey("coins", 5);
        UserDefault::destroyInstance();
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins", -1), 5);
    }
    // A second damaged store does not replace the first one kept.
    UserDefault::destroyInstance();
    const std::string file = path(UserDefault::kFileName);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "{";
    UserDefault::getInstance();
    EXPECT_TRUE(std::filesystem::exists(file + ".damaged.2"));
}

TEST_F(FilesTest, UserDefaultTakesWritesFromSeveralThreads) {
    auto* ud = UserDefault::getInstance();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([ud, t] {
            for (int i = 0; i < 25; ++i) {
                std::string key = "k" + std::to_string(t);
                ud->setIntegerForKey(key.c_str(), i);
                (void)ud->getIntegerForKey("k0");
            }
        });
    for (auto& th : threads) th.join();
    UserDefault::destroyInstance();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey(("k" + std::to_string(t)).c_str()), 24);
}
