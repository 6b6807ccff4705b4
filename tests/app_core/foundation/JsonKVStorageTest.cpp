// JSON key-value files: file order, whole atomic rewrites, reload after a restart.
#include <fstream>

#include "ClientFoundationSupport.h"
#include "app_core/foundation/JsonKVStorage.h"
#include "support/LogCapture.h"

namespace {
void writeFile(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }
}  // namespace

TEST_F(ClientFoundationTest, KVFileHoldsBooleansThenIntegersThenStrings) {
    JsonKVStorage kv("user_collectables.json");
    kv.setStringForKey("b", "x");
    kv.setIntegerForKey("a", 7);
    kv.setBoolForKey("c", true);
    EXPECT_EQ(kv.getJsonString(), R"({"c":true,"a":7,"b":"x"})");
    EXPECT_TRUE(kv.isFileExist());
    EXPECT_EQ(kv.getFileContent(), R"({"c":true,"a":7,"b":"x"})");
    // Written through a temporary file and a rename: nothing else is left in the folder.
    size_t files = 0;
    for (auto& e : std::filesystem::directory_iterator(m_dir))
        if (e.path().filename() != "UserDefault.json") ++files;
    EXPECT_EQ(files, 1u);
}

TEST_F(ClientFoundationTest, KVValuesSurviveARestartAndKindsStaySeparate) {
    {
        JsonKVStorage kv("user_collectables.json");
        kv.setInt64ForKey("power_count_3", 4294967297L);
        kv.setStringForKey("name", "n");
    }
    JsonKVStorage kv("user_collectables.json");
    EXPECT_EQ(kv.getInt64ForKey("power_count_3", 0), 0);  // not read until loaded
    kv.loadFromFile();
    EXPECT_EQ(kv.getInt64ForKey("power_count_3", 0), 4294967297L);
    EXPECT_EQ(kv.getIntegerForKey("power_count_3", 0), 1);  // low 32 bits
    EXPECT_EQ(kv.getBoolForKey("name", false), false);      // a string is not a boolean
    EXPECT_EQ(kv.getStringForKey("name", ""), "n");
}

TEST_F(ClientFoundationTest, KVLoadSkipsMembersOfOtherKindsAndBadFiles) {
    writeFile(m_dir / "odd.json", R"({"f":1.5,"n":null,"a":[1],"big":18446744073709551615,"ok":3})");
    JsonKVStorage kv("odd.json");
    kv.loadFromFile();
    EXPECT_EQ(kv.getJsonString(), R"({"ok":3})");
    // Entries the file does not hold stay in memory on a second load.
    writeFile(m_dir / "odd.json", R"({"t":true})");
    kv.loadFromFile();
    EXPECT_EQ(kv.getJsonString(), R"({"t":true,"ok":3})");

    writeFile(m_dir / "broken.json", "{\"x\":");
    JsonKVStorage broken("broken.json");
    EXPECT_EQ(broken.loadFromFile(), JsonKVStorage::ELoad::DAMAGED);
    EXPECT_EQ(broken.getJsonString(), "{}");
    EXPECT_TRUE(std::filesystem::exists(m_dir / "broken.json.damaged"));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "broken.json"));
    EXPECT_EQ(JsonKVStorage("none.json").loadFromFile(), JsonKVStorage::ELoad::MISSING);
}

TEST_F(ClientFoundationTest, KVUnwritableFileKeepsTheValueInMemory) {
    std::filesystem::create_directories(m_dir / "sub");
    JsonKVStorage kv("sub");  // a folder stands where the file should be
    LogCapture capture;
    kv.setIntegerForKey("a", 1);
    EXPECT_TRUE(capture.contains("fopen failed"));
    EXPECT_EQ(kv.getIntegerForKey("a", 0), 1);
}
