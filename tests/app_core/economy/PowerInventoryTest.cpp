// The power inventory: the first-run gift, counts that never go below zero, and the file across runs.
#include <fstream>
#include <iterator>
#include <limits>

#include "EconomyTestSupport.h"
#include "support/LogCapture.h"

namespace {

class PowerInventoryTest : public EconomyTest {
protected:
    static UserCollectables* powers() { return UserCollectables::inst(); }
    std::string fileText() const {
        std::ifstream in(m_dir / UserCollectables::kFileName);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(PowerInventoryTest, ANewInstallGetsTheGiftAndChangesSurviveARestart) {
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_SEND_HOME), -1);  // nothing before initialize
    powers()->initialize();
    const struct {
        EPiecePower power;
        int64_t count;
    } gift[] = {{EPiecePower_SUPER_SIX, 0}, {EPiecePower_REROLL, 14}, {EPiecePower_SEND_HOME, 2},
                {EPiecePower_KEEP_DIE, 3},  {EPiecePower_FREEZE, 0},  {EPiecePower_CANNOT_BE_KILLED, -1}};
    for (const auto& row : gift) EXPECT_EQ(powers()->getPowerCount(row.power), row.count) << row.power;
    EXPECT_EQ(fileText(),
              R"({"power_count_5":0,"power_count_6":14,"power_count_7":2,"power_count_8":3,"power_count_9":0})");

    powers()->incrementPowerCount(EPiecePower_FREEZE, 2);
    powers()->decrementPowerCount(EPiecePower_SEND_HOME, 1);
    restart();
    powers()->initialize();  // the file is there: no gift again
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_FREEZE), 2);
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_SEND_HOME), 1);
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_REROLL), 14);
    powers()->initialize();
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_FREEZE), 2);

    // A data wipe brings the gift back.
    std::filesystem::remove(m_dir / UserCollectables::kFileName);
    restart();
    powers()->initialize();
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_FREEZE), 0);
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_SEND_HOME), 2);
}

// A damaged inventory is named in the log and kept aside whole; the counts start as on a new install
// instead of being read as nothing and written back as zeros. Temporaries of a killed write go.
TEST_F(PowerInventoryTest, ADamagedInventoryIsKeptAsideAndTheGiftStandsInForIt) {
    const std::string good = R"({"power_count_5":4,"power_count_6":9,"power_count_7":1})";
    const struct {
        const char* what;
        std::string content;
    } rows[] = {{"truncated", good.substr(0, 20)},
                {"garbage", std::string("\0\1\2garbage", 10)},
                {"empty", ""},
                {"a directory", ""},
                {"unreadable", ""}};
    const auto file = m_dir / UserCollectables::kFileName;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::remove_all(file);
        std::filesystem::remove_all(file.string() + ".damaged");
        const std::string what = row.what;
        if (what == "a directory") {
            std::filesystem::create_directories(file / "x");
        } else if (what == "unreadable") {
            std::filesystem::create_symlink(file, file);
        } else {
            std::ofstream(file, std::ios::binary) << row.content;
        }
        std::ofstream(file.string() + ".tmp.99999.3") << "{\"power_count_5\":";
        // A new process: its first look at the writable folder clears what killed writes left.
        eng::FileUtils::getInstance()->setWritablePath(m_dir.string() + "/");
        restart();
        LogCapture log;
        powers()->initialize();
        EXPECT_TRUE(
                log.contains(file.string() + " is empty, unreadable or damaged; kept as " + file.string() + ".damaged"))
                << log.all();
        EXPECT_EQ(powers()->getPowerCount(EPiecePower_REROLL), 14);
        EXPECT_EQ(powers()->getPowerCount(EPiecePower_SEND_HOME), 2);
        if (what != "a directory" && what != "unreadable") {
            std::ifstream in(file.string() + ".damaged", std::ios::binary);
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), row.content);
        }
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp.99999.3"));
        powers()->decrementPowerCount(EPiecePower_REROLL, 1);
        restart();
        powers()->initialize();
        EXPECT_EQ(powers()->getPowerCount(EPiecePower_REROLL), 13);
    }
}

TEST_F(PowerInventoryTest, ADecrementNeverGoesBelowZero) {
    powers()->initialize();
    const struct {
        const char* label;
        int64_t count;
        int64_t amount;
        int64_t left;
    } rows[] = {{"two less one", 2, 1, 1},
                {"one less one", 1, 1, 0},
                {"none less one", 0, 1, 0},
                {"three less five", 3, 5, 0}};
    for (const auto& row : rows) {
        powers()->setPowerCount(EPiecePower_SEND_HOME, row.count);
        powers()->decrementPowerCount(EPiecePower_SEND_HOME, row.amount);
        EXPECT_EQ(powers()->getPowerCount(EPiecePower_SEND_HOME), row.left) << row.label;
    }
    // A power without a count starts from -1 when raised, and from nothing when lowered.
    powers()->decrementPowerCount(EPiecePower_BOMBER, 1);
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_BOMBER), 0);
    powers()->incrementPowerCount(EPiecePower_DOUBLE_MOVE, 3);
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_DOUBLE_MOVE), 2);
}

TEST_F(PowerInventoryTest, AWriteBeforeTheFileIsLoadedKeepsTheOtherCounts) {
    powers()->initialize();
    powers()->setPowerCount(EPiecePower_KEEP_DIE, 9);
    restart();
    powers()->incrementPowerCount(EPiecePower_FREEZE, 1);  // a level-up prize claimed before step 4
    restart();
    powers()->initialize();
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_KEEP_DIE), 9);
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_REROLL), 14);
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_FREEZE), 1);
}

// A count hand-edited near the 64-bit limit, then a prize of powers: the count stops at the limit
// instead of wrapping round to a debt.
TEST_F(PowerInventoryTest, ACountNearThe64BitLimitNeverWrapsRound) {
    std::ofstream(m_dir / UserCollectables::kFileName)
            << R"({"power_count_5":9223372036854775800,"power_count_6":14,"power_count_7":2,"power_count_8":3,)"
               R"("power_count_9":0})";
    powers()->initialize();
    powers()->incrementPowerCount(EPiecePower_SUPER_SIX, 10);
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_SUPER_SIX), std::numeric_limits<int64_t>::max());
    powers()->decrementPowerCount(EPiecePower_SUPER_SIX, 1);
    EXPECT_EQ(powers()->getPowerCount(EPiecePower_SUPER_SIX), std::numeric_limits<int64_t>::max() - 1);
}

}  // namespace
