// The static database: copied from the packaged files at every start, opened read-only, level lookups.
#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>

#include "ClientFoundationSupport.h"
#include "app_core/foundation/StaticDatabase.h"

class StaticDatabaseTest : public ClientFoundationTest {
 protected:
  void SetUp() override {
    ClientFoundationTest::SetUp();
    eng::FileUtils::getInstance()->setSearchPaths({LUDO_GENERATED_ASSETS_DIR});
    ASSERT_TRUE(DBConnectionManager::getInstance()->initStaticDBConnection());
  }
};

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
  const auto copy = dir / "STATIC.db";
  { std::ofstream(copy, std::ios::trunc) << "not a database"; }
  ASSERT_TRUE(DBConnectionManager::getInstance()->initStaticDBConnection());
  ASSERT_TRUE(DbCurrencyLevel::getLevel(XP, 150));
  auto* db = DBConnectionManager::getInstance()->getConnection(STATIC);
  EXPECT_THROW(db->exec("DELETE FROM currency"), std::exception);
  EXPECT_EQ(DBConnectionManager::getInstance()->getConnection(USER), nullptr);
}

TEST(DatabaseTypeNames, BothWays) {
  EXPECT_EQ(EDatabaseType_toString(STATIC), "STATIC");
  EXPECT_EQ(EDatabaseType_toString(USER), "USER");
  EXPECT_EQ(EDatabaseType_fromString("STATIC"), STATIC);
  EXPECT_EQ(EDatabaseType_fromString("USER"), USER);
  EXPECT_EQ(EDatabaseType_fromString("static"), 0);
}
