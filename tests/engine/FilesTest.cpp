#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"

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
    // A store file damaged by something else is read as empty rather than crashing.
    UserDefault::destroyInstance();
    {
        std::ofstream bad(file, std::ios::binary | std::ios::trunc);
        bad << "{\"coins\":\"1";
    }
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("coins", -1), -1);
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
