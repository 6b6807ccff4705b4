// The static database: copied from the packaged files at every start, opened read-only, level lookups.
#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "ClientFoundationSupport.h"
#include "app_core/foundation/StaticDatabase.h"

// The packaged files are a folder of the test's own, holding a database made from the committed SQL
// text the way the build makes it.
class StaticDatabaseTest : public ClientFoundationTest {
protected:
    // The packaged database must exist and be on the search path before the first start, which
    // copies it into the writable folder and opens it. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        ClientFoundationTest::SetUp();
        m_packaged = m_dir / "packaged";
        std::filesystem::create_directories(m_packaged);
        std::ifstream sqlFile(std::string(LUDO_SOURCE_ASSETS_DIR) + "/staticdb/static.sql");
        m_sql.assign(std::istreambuf_iterator<char>(sqlFile), std::istreambuf_iterator<char>());
        ASSERT_FALSE(m_sql.empty());
        makePackaged(m_sql);
        eng::FileUtils::getInstance()->setSearchPaths({m_packaged.string()});
        ASSERT_TRUE(DBConnectionManager::getInstance()->initStaticDBConnection());
    }

    // The old file is removed first, since the SQL text builds the tables and needs an empty
    // database. The connection closes at the end of the method, so the file is complete when the
    // next start copies it.
    void makePackaged(const std::string& text) {
        std::filesystem::remove(m_packaged / "STATIC.db");
        SQLite::Database db((m_packaged / "STATIC.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec(text);
    }

    std::string readPackaged() const {
        std::ifstream in(m_packaged / "STATIC.db", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::filesystem::path m_packaged;
    std::string m_sql;
};

// XP 100 to 299 is level 2 with both bounds included: 99 still gives 1 and 300 gives 3. A max of
// -1 stands for no upper bound. A negative balance or an invalid currency finds no row.
TEST_F(StaticDatabaseTest, LevelRowsMatchTheirBoundsAndOpenTopLevels) {
    struct Case {
        ECurrency currency;
        long balance;
        int level;
    };
    for (const Case& c : {Case{XP, 0, 1}, Case{XP, 99, 1}, Case{XP, 100, 2}, Case{XP, 299, 2}, Case{XP, 300, 3},
                          Case{XP, 1000000000L, 50}, Case{COIN, 123456789L, 1}}) {
        auto row = DbCurrencyLevel::getLevel(c.currency, c.balance);
        ASSERT_TRUE(row) << c.balance;
        EXPECT_EQ(row->getLevel(), c.level) << c.balance;
        EXPECT_LE(row->getMin(), c.balance);
        EXPECT_TRUE(row->getMax() == -1 || row->getMax() >= c.balance);
    }
    EXPECT_FALSE(DbCurrencyLevel::getLevel(XP, -5));
    EXPECT_FALSE(DbCurrencyLevel::getLevel(INVALID_CURRENCY, 5));
    auto currencies = DbCurrency::getAllSorted(GEMS);
    ASSERT_EQ(currencies.size(), 1u);
    EXPECT_EQ(currencies[0]->getName(), "GEMS");
}

TEST_F(StaticDatabaseTest, TheWritableCopyIsReplacedAtEveryStartAndIsReadOnly) {
    const auto copy = m_dir / "STATIC.db";
    { std::ofstream(copy, std::ios::trunc) << "not a database"; }
    ASSERT_TRUE(DBConnectionManager::getInstance()->initStaticDBConnection());
    ASSERT_TRUE(DbCurrencyLevel::getLevel(XP, 150));
    // A new packaged database replaces the copy at the next start.
    makePackaged(m_sql + "UPDATE currency_level SET level = 99 WHERE currency_id = 1 AND min = 100;");
    ASSERT_TRUE(DBConnectionManager::getInstance()->initStaticDBConnection());
    // The row with min 100 covers 150, so its changed level shows that the new package was copied.
    EXPECT_EQ(DbCurrencyLevel::getLevel(XP, 150)->getLevel(), 99);
    auto* db = DBConnectionManager::getInstance()->getConnection(STATIC);
    // SQLiteCpp throws when a statement fails, here because the connection is read-only.
    EXPECT_THROW(db->exec("DELETE FROM currency"), std::exception);
    EXPECT_EQ(DBConnectionManager::getInstance()->getConnection(USER), nullptr);

    // With the writable folder searched first, the packaged file is still the one copied.
    eng::FileUtils::getInstance()->setSearchPaths({m_dir.string(), m_packaged.string()});
    // 77 differs from the 99 in the existing copy, so taking the STATIC.db that is now found first
    // as the source would be noticed.
    makePackaged(m_sql + "UPDATE currency_level SET level = 77 WHERE currency_id = 1 AND min = 100;");
    ASSERT_TRUE(DBConnectionManager::getInstance()->initStaticDBConnection());
    EXPECT_EQ(DbCurrencyLevel::getLevel(XP, 150)->getLevel(), 77);
}

// The writable copy is only the package's bytes: whatever stands in its place or beside it (the
// rollback journal or write-ahead log of some other database, which SQLite would play into the fresh
// copy) is cleared, and the copy is made again and opens.
TEST_F(StaticDatabaseTest, WhateverStandsInTheWritableCopysPlaceTheCopyIsMadeAgain) {
    const auto copy = m_dir / "STATIC.db";
    // A fixed start value and wrapping unsigned arithmetic give the same bytes in each run, so a
    // failure can be repeated. The top byte of x becomes the next character.
    auto randomBytes = [](size_t n) {
        std::string bytes(n, '\0');
        unsigned x = 12345;
        for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        return bytes;
    };
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next start reads it.
    auto writeFile = [](const std::filesystem::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    };
    // The damage is done later, in the loop, after the copy and its side files have been cleared,
    // so a row does not depend on the rows before it.
    const struct {
        const char* what;
        std::function<void()> damage;
    } rows[] = {
            {"an empty directory", [&] { std::filesystem::create_directories(copy); }},
            {"a directory with a file inside",
             [&] {
                 std::filesystem::create_directories(copy);
                 writeFile(copy / "inside", "x");
             }},
            {"random bytes", [&] { writeFile(copy, randomBytes(16384)); }},
            {"a link to itself", [&] { std::filesystem::create_symlink("STATIC.db", copy); }},
            {"the copy cut short", [&] { writeFile(copy, readPackaged().substr(0, 5000)); }},
            {"a rollback journal of random bytes beside it",
             [&] { writeFile(m_dir / "STATIC.db-journal", randomBytes(16384)); }},
            {"a directory as its rollback journal",
             [&] { std::filesystem::create_directories(m_dir / "STATIC.db-journal/x"); }},
            {"a write-ahead log and its index of another database",
             [&] {
                 writeFile(m_dir / "STATIC.db-wal", randomBytes(8192));
                 writeFile(m_dir / "STATIC.db-shm", randomBytes(32768));
             }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        for (const char* name : {"STATIC.db", "STATIC.db-journal", "STATIC.db-wal", "STATIC.db-shm"})
            std::filesystem::remove_all(m_dir / name);
        row.damage();
        EXPECT_TRUE(DBConnectionManager::getInstance()->initStaticDBConnection());
        auto level = DbCurrencyLevel::getLevel(XP, 150);
        // 150 lies in 100 to 299, hence level 2. The 0 stands for a missing row and avoids reading
        // through an empty pointer.
        EXPECT_EQ(level ? level->getLevel() : 0, 2);
        // symlink_status looks at the entry itself. Following the link to itself would end in an
        // error, and a link to a regular file would pass as a copy.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(copy))) {
            std::ifstream in(copy, std::ios::binary);
            // Comparing inside EXPECT_TRUE keeps a failure from printing two binary files, as
            // EXPECT_EQ would.
            EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) ==
                        readPackaged());
        } else {
            ADD_FAILURE() << "the copy is not a file";
        }
        // The start must remove these, and reading through the read-only connection must not leave
        // new ones.
        for (const char* name : {"STATIC.db-journal", "STATIC.db-wal", "STATIC.db-shm"})
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(m_dir / name))) << name;
    }
}

TEST(DatabaseTypeNames, BothWays) {
    EXPECT_EQ(EDatabaseType_toString(STATIC), "STATIC");
    EXPECT_EQ(EDatabaseType_toString(USER), "USER");
    EXPECT_EQ(EDatabaseType_fromString("STATIC"), STATIC);
    EXPECT_EQ(EDatabaseType_fromString("USER"), USER);
    // Names are matched with their case, and this unknown one gives 0.
    EXPECT_EQ(EDatabaseType_fromString("static"), 0);
}

// The database from the build is compared with one made in memory from the SQL text, by the row
// count and three column sums of currency_level. The search path is narrowed to the generated
// folder so that the start copies the built file and not the fixture's own.
TEST_F(StaticDatabaseTest, TheBuiltDatabaseMatchesTheCommittedText) {
    const std::filesystem::path built = std::filesystem::path(LUDO_GENERATED_ASSETS_DIR) / "STATIC.db";
    if (!std::filesystem::exists(built)) GTEST_SKIP() << "the assets have not been built in this build folder";
    eng::FileUtils::getInstance()->setSearchPaths({LUDO_GENERATED_ASSETS_DIR});
    ASSERT_TRUE(DBConnectionManager::getInstance()->initStaticDBConnection());
    SQLite::Database fromText(":memory:", SQLite::OPEN_READWRITE);
    fromText.exec(m_sql);
    auto* db = DBConnectionManager::getInstance()->getConnection(STATIC);
    const char* count = "SELECT count(*), sum(min), sum(max), sum(level_prize) FROM currency_level";
    SQLite::Statement a(*db, count), b(fromText, count);
    ASSERT_TRUE(a.executeStep() && b.executeStep());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.getColumn(i).getInt64(), b.getColumn(i).getInt64());
}

// The self test needs static.db in the writable folder, a name that differs from the copied
// STATIC.db by case alone. It returns false until that file with its test table exists.
TEST_F(StaticDatabaseTest, SelfTestReadsItsTableOrReportsItsAbsence) {
    EXPECT_FALSE(SqliteTest::test());
    {
        // The block closes this connection before the self test opens the file.
        SQLite::Database db((m_dir / "static.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        db.exec("CREATE TABLE test (id INTEGER, value TEXT, number INTEGER); INSERT INTO test VALUES (2, 'a', 3);");
    }
    EXPECT_TRUE(SqliteTest::test());
}
