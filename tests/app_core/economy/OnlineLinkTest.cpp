// The economy linked to the online client: balances the user reply restores land in the wallet (and
// are reported back), and a purchase made before the user has an id waits for one.
#include "EconomyTestSupport.h"
#include "app_core/economy/EconomyOnlineLink.h"
#include "app_core/economy/PurchaseHelper.h"
#include "app_core/online/ServerRestAPI.h"

class OnlineLinkTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        EconomyOnlineLink::install();
    }

    // Server time moves with this clock only, so a slow reply still lands on the second it was set to.
    Utils::ScopedTestClock m_clock;
};

TEST_F(OnlineLinkTest, RestoredCoinsReachTheWalletAndMarkTheDaysBonus) {
    setServerTimeMs(1700000000000LL);
    setBalances(200, 0, 0);
    m_backend.on("/user/createOrUpdateV2", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content(R"({"userId":42,"userCoinBalance":5000})", "application/json");
    });
    ServerRestAPI::getInstance()->setCoinsToGiveOnOldUserReinstall(1000);
    UserDetailManager::inst()->createOrUpdateUserInfoOnRestServer();
    const auto reports = reportsOf(COIN, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].param("balance"), "5000");
    EXPECT_EQ(reports[0].param("delta"), "4800");
    EXPECT_EQ(reports[0].param("source"), "RETRIEVED_FROM_SERVER_ON_CREATE");
    EXPECT_EQ(wallet()->getUserBalance(COIN), 5000);
    ASSERT_FALSE(m_seen.empty());
    EXPECT_EQ(m_seen.back().source, RETRIEVED_FROM_SERVER_ON_CREATE);
    EXPECT_EQ(GameUserPreferences::getInstance()->getInt64ForKey(GameUserPreferencesKeys::KEY_LAST_DAILY_BONUS_TIME, 0),
              1700000000);
}

// Through the link and through the default calls alike (the economy's tests run on the default).
TEST_F(OnlineLinkTest, APurchaseReportWaitsForTheUserId) {
    m_backend.on("/user/createOrUpdateV2", [](const RecordedRequest&, httplib::Response& res) {
        res.set_content(R"({"userId":42})", "application/json");
    });
    const struct {
        const char* calls;
        IEconomyRestCalls* installed;
    } rows[] = {{"the online link", EconomyOnlineLink::getInstance()}, {"the default calls", nullptr}};
    size_t sent = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.calls);
        setUserId(-1);
        EconomyRestCalls::install(row.installed);
        EconomyRestCalls::get()->sendPurchaseEventOnServer("receipt-7");
        ++sent;
        ASSERT_TRUE(pumpUntil([&] { return m_backend.requestsTo("/user/42/submitPurchaseDetails").size() == sent; }));
        EXPECT_EQ(m_backend.requestsTo("/user/42/submitPurchaseDetails").back().param("receipt"), "receipt-7");
    }
    for (const auto& r : m_backend.requests()) EXPECT_EQ(r.path.find("/-1/"), std::string::npos) << r.path;
}
