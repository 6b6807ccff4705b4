// The store catalogue and its timed sales across launches, restarts, server-window moves and expiry.
#include "EconomyTestSupport.h"
#include "support/LogCapture.h"

namespace {

constexpr int64_t kNow = 1700000000;  // device clock, seconds

class SalesTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        launch();
    }
    // One start of the app: the launch counter goes up and step 0 registers the catalogue.
    void launch() {
        GameUserPreferences::getInstance()->incrementAppLaunch();
        InAppItemsManager::getInstance()->resetForTests();
        InAppItemsManager::getInstance()->registerLiveCatalogue();
    }
    void relaunch() {
        restart();
        launch();
    }
    static void reply(const std::string& json) {
        rapidjson::Document document;
        document.Parse(json.c_str());
        applyActiveSalesReply(document);
    }
    static std::string saleReply(const char* id, int64_t start, int64_t end, int64_t validity) {
        return "[{\"productId\":\"" + std::string(id) + "\",\"type\":\"ONCE_BETWEEN_TIME\",\"isActive\":true" +
               ",\"saleStartTime\":" + std::to_string(start) + ",\"saleEndTime\":" + std::to_string(end) +
               ",\"validityDuration\":" + std::to_string(validity) + "}]";
    }
    static InAppItemsManager* store() { return InAppItemsManager::getInstance(); }
    static const InAppItem* saleAgainst(const char* pack) { return store()->getActiveSaleAgainst(pack); }
    Utils::ScopedTestClock m_clock{kNow * 1000};
};

TEST(InAppTypeNames, BothWays) {
    EXPECT_EQ(EInAppType_toString(RAGULAR), "RAGULAR");
    EXPECT_EQ(EInAppType_toString(TIMED), "TIMED");
    EXPECT_EQ(EInAppType_toString(ONCE_BETWEEN_TIME), "ONCE_BETWEEN_TIME");
    EXPECT_EQ(EInAppType_toString(BANKRUPTCY_SALE), "UNKNOWN");
    EXPECT_EQ(EInAppType_fromString("timed"), UNKNOWN_INAPP_TYPE);
    EXPECT_EQ(EInAppType_fromString("BANKRUPTCY_SALE"), UNKNOWN_INAPP_TYPE);
}

TEST_F(SalesTest, TheLiveCatalogueHoldsFivePacksOfEachCurrencyAndThreeOffers) {
    const struct {
        const char* id;
        const char* price;
        int64_t amount;
        ECurrency currency;
        EInAppType type;
        const char* against;
    } rows[] = {{"coin_prdctid_1", "$ 0.99", 2000, COIN, RAGULAR, ""},
                {"coin_prdctid_2", "$ 4.99", 12000, COIN, RAGULAR, ""},
                {"coin_prdctid_3", "$ 24.99", 65000, COIN, RAGULAR, ""},
                {"coin_prdctid_4", "$ 49.99", 140000, COIN, RAGULAR, ""},
                {"coin_prdctid_5", "$ 99.99", 300000, COIN, RAGULAR, ""},
                {"coin_sale_1", "$ 0.99", 300000, COIN, ONCE_BETWEEN_TIME, "coin_prdctid_2"},
                {"coin_sale_2", "$ 1.99", 10000, COIN, ONCE_BETWEEN_TIME, "coin_prdctid_3"},
                {"gem_prdctid_1", "$ 4.99", 4, GEMS, RAGULAR, ""},
                {"gem_prdctid_2", "$ 24.99", 22, GEMS, RAGULAR, ""},
                {"gem_prdctid_3", "$ 49.99", 47, GEMS, RAGULAR, ""},
                {"gem_prdctid_4", "$ 99.99", 100, GEMS, RAGULAR, ""},
                {"gem_prdctid_5", "$ 499.99", 600, GEMS, RAGULAR, ""},
                {"gem_sale_1", "$ 0.99", 13, GEMS, ONCE_BETWEEN_TIME, "gem_prdctid_2"}};
    auto all = store()->getAllItems();
    ASSERT_EQ(all.size(), std::size(rows));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        EXPECT_EQ(all[i]->productId, rows[i].id);
        EXPECT_EQ(all[i]->priceText, rows[i].price);
        EXPECT_EQ(all[i]->amount, rows[i].amount);
        EXPECT_EQ(all[i]->currency, rows[i].currency);
        EXPECT_EQ(all[i]->type, rows[i].type);
        EXPECT_EQ(all[i]->saleAgainstProductId, rows[i].against);
        EXPECT_EQ(all[i]->isActive, rows[i].type == RAGULAR);
        EXPECT_FALSE(all[i]->_validatedByServer);
        if (rows[i].type == ONCE_BETWEEN_TIME) {
            EXPECT_EQ(all[i]->_saleStartTime, kNow - 1);
            EXPECT_EQ(all[i]->_saleEndTime, kNow + 1000);
        }
    }
    EXPECT_EQ(store()->getAllItems(RAGULAR, COIN).size(), 5u);
    EXPECT_EQ(store()->getAllItems(RAGULAR, GEMS).size(), 5u);
    EXPECT_EQ(store()->getAllItems(ONCE_BETWEEN_TIME).size(), 3u);
    EXPECT_EQ(store()->getItemWithId("coin_prdctid_9"), nullptr);
    // Placeholder windows show nothing until the sales reply validates an offer.
    GameUserPreferences::getInstance()->incrementAppLaunch();
    EXPECT_TRUE(store()->getActiveSaleItems().empty());
}

TEST_F(SalesTest, ASaleRunsFromTheSecondLaunchForItsValidityAcrossRestarts) {
    // First launch: the reply validates the offer, but no window starts.
    reply(saleReply("coin_sale_1", kNow - 100, kNow + 86400, 3600));
    EXPECT_TRUE(store()->getItemWithId("coin_sale_1")->_validatedByServer);
    EXPECT_EQ(store()->getItemWithId("coin_sale_1")->getRemainingTimeInSeconds(), -1);
    EXPECT_EQ(saleAgainst("coin_prdctid_2"), nullptr);

    relaunch();
    EXPECT_EQ(saleAgainst("coin_prdctid_2"), nullptr);  // not before this run's reply
    reply(saleReply("coin_sale_1", kNow - 100, kNow + 86400, 3600));
    const InAppItem* sale = saleAgainst("coin_prdctid_2");
    ASSERT_TRUE(sale);
    EXPECT_EQ(sale->productId, "coin_sale_1");
    EXPECT_EQ(sale->amount, 300000);
    EXPECT_EQ(sale->getRemainingTimeInSeconds(), 3600);
    EXPECT_EQ(saleAgainst("coin_prdctid_3"), nullptr);

    m_clock.advance(3000 * 1000LL);
    relaunch();
    reply(saleReply("coin_sale_1", kNow - 100, kNow + 86400, 3600));
    ASSERT_TRUE(saleAgainst("coin_prdctid_2"));
    EXPECT_EQ(saleAgainst("coin_prdctid_2")->getRemainingTimeInSeconds(), 600);  // the same window goes on

    m_clock.advance(600 * 1000LL);
    EXPECT_EQ(saleAgainst("coin_prdctid_2"), nullptr);  // over: the pack shows again
    relaunch();
    reply(saleReply("coin_sale_1", kNow - 100, kNow + 86400, 3600));
    EXPECT_EQ(saleAgainst("coin_prdctid_2"), nullptr);
}

TEST_F(SalesTest, AServerWindowThatMovesPastTheStoredStartRestartsThePlayersWindow) {
    GameUserPreferences::getInstance()->incrementAppLaunch();
    reply(saleReply("gem_sale_1", kNow - 100, kNow + 86400, 3600));
    const std::string key = store()->getItemWithId("gem_sale_1")->getPrefereceKeyForStartTime();
    EXPECT_EQ(key, "KEY_PREFIX_SALE_START_TIMEgem_sale_1");
    EXPECT_EQ(GameUserPreferences::getInstance()->getInt64ForKey(key.c_str(), -1), kNow);

    // A day later a window that began before the stored start leaves it; the sale is long over.
    m_clock.advance(86400 * 1000LL);
    reply(saleReply("gem_sale_1", kNow - 100, kNow + 2 * 86400, 3600));
    EXPECT_EQ(GameUserPreferences::getInstance()->getInt64ForKey(key.c_str(), -1), kNow);
    EXPECT_EQ(saleAgainst("gem_prdctid_2"), nullptr);

    // A new window that begins after it starts the player's window again.
    reply(saleReply("gem_sale_1", kNow + 86000, kNow + 2 * 86400, 3600));
    EXPECT_EQ(GameUserPreferences::getInstance()->getInt64ForKey(key.c_str(), -1), kNow + 86400);
    ASSERT_TRUE(saleAgainst("gem_prdctid_2"));
    EXPECT_EQ(saleAgainst("gem_prdctid_2")->amount, 13);

    // The server window ends before the player's does: no sale, whatever time is left.
    reply(saleReply("gem_sale_1", kNow + 86000, kNow + 86500, 3600));
    m_clock.advance(200 * 1000LL);
    EXPECT_GT(store()->getItemWithId("gem_sale_1")->getRemainingTimeInSeconds(), 0);
    EXPECT_EQ(saleAgainst("gem_prdctid_2"), nullptr);
}

TEST_F(SalesTest, MalformedRepliesRaiseAndPartialObjectsApplyWhatCameFirst) {
    GameUserPreferences::getInstance()->incrementAppLaunch();
    // Elements without a product id and unknown products are skipped; an amount of the wrong type
    // stops that object after the members read before it, and the reply there.
    reply(R"([{"type":"ONCE_BETWEEN_TIME"},{"productId":"unknown_pack","numOfChips":1},
              {"productId":"coin_sale_2","numOfChips":"lots","type":"TIMED","saleStartTime":1},
              {"productId":"coin_sale_1","numOfChips":5}])");
    const InAppItem* second = store()->getItemWithId("coin_sale_2");
    EXPECT_EQ(second->type, TIMED);  // read before the amount, wherever it stands in the object
    EXPECT_EQ(second->amount, 10000);
    EXPECT_EQ(second->_saleStartTime, kNow - 1);
    EXPECT_FALSE(second->_validatedByServer);
    EXPECT_EQ(store()->getItemWithId("coin_sale_1")->amount, 300000);  // after the error: not reached

    // An element that is not an object raises in the reference catalogue, before the live one.
    reply(R"([{"productId":"sale_001","numOfChips":5},7,{"productId":"coin_sale_1","numOfChips":5}])");
    EXPECT_EQ(InAppItem::getItemWithId("sale_001")->amount, 5);
    EXPECT_EQ(store()->getItemWithId("coin_sale_1")->amount, 300000);

    // An offer without "saleAgainstProductId" keeps the pack it was registered against; the
    // reference catalogue takes the same reply.
    reply(R"([{"productId":"coin_sale_1","numOfChips":250000,"saleStartTime":1,"saleEndTime":1800000000,
               "validityDuration":60},{"productId":"sale_001","saleAgainstProductId":"prdctid_2"}])");
    ASSERT_TRUE(saleAgainst("coin_prdctid_2"));
    EXPECT_EQ(saleAgainst("coin_prdctid_2")->amount, 250000);
    EXPECT_TRUE(InAppItem::getItemWithId("sale_001")->_validatedByServer);
    EXPECT_EQ(InAppItem::getItemWithId("sale_001")->getOriginalPriceString(), "$ 1.99");
    EXPECT_EQ(InAppItem::getItemWithId("sale_002")->getOriginalPriceString(), "$ 19.99");
    reply(R"({"productId":"coin_sale_2"})");  // not a list: nothing
    EXPECT_FALSE(store()->getItemWithId("coin_sale_2")->_validatedByServer);
}

// What a support engineer reads in a player's log about a sale: whether the reply named the pack it
// replaces, and the windows and the clock behind each offer's remaining time.
TEST_F(SalesTest, TheLogSaysWhichPackAnOfferReplacesAndTheWindowsBehindItsRemainingTime) {
    GameUserPreferences::getInstance()->incrementAppLaunch();
    const struct {
        const char* name;
        const char* reply;
        const char* line;
    } cases[] = {
            {"an offer that names the pack it replaces",
             R"([{"productId":"coin_sale_2","saleAgainstProductId":"coin_prdctid_4"}])",
             "saleAgainstProductId: coin_prdctid_4"},
            {"an offer without the pack", R"([{"productId":"coin_sale_1","numOfChips":5}])",
             "NO member saleAgainstProductId"},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        reply(c.reply);
        EXPECT_TRUE(capture.contains(c.line)) << c.name << "\n" << capture.all();
    }

    reply(saleReply("coin_sale_1", kNow - 100, kNow + 86400, 3600));
    LogCapture capture;
    ASSERT_TRUE(saleAgainst("coin_prdctid_2"));
    const std::string windows = "InAppItem: coin_sale_1  : _saleStartTime= " + std::to_string(kNow - 100) +
                                ", _saleEndTime= " + std::to_string(kNow + 86400) +
                                ", Utils::getTimeInSecs(): " + std::to_string(kNow);
    EXPECT_TRUE(capture.contains(windows)) << capture.all();
    EXPECT_TRUE(capture.contains("InAppItem: coin_sale_1  : isValid= true , remainingTime: 3600")) << capture.all();
    // An offer the reply never named is logged with its placeholder window.
    EXPECT_TRUE(capture.contains("InAppItem: gem_sale_1  : _saleStartTime= " + std::to_string(kNow - 1) +
                                 ", _saleEndTime= " + std::to_string(kNow + 1000)))
            << capture.all();
}

TEST_F(SalesTest, ALowBalanceStartsTheBankruptcySaleAtMostTwiceADay) {
    auto* bankruptcy = InAppItem::getItemWithId("bankruptcysale_001");
    const std::string key = bankruptcy->getPrefereceKeyForStartTime();
    auto stored = [&key] { return GameUserPreferences::getInstance()->getInt64ForKey(key.c_str(), -1); };
    setBalances(10001, 5, 0);
    SaleManager::getInstance()->checkAndTriggerSales(ESaleTriggerEvent_LOW_BALANCE);
    EXPECT_EQ(stored(), -1);
    setBalances(10000, 5, 0);
    SaleManager::getInstance()->checkAndTriggerSales(ESaleTriggerEvent_NONE);
    EXPECT_EQ(stored(), -1);
    SaleManager::getInstance()->checkAndTriggerSales(ESaleTriggerEvent_LOW_BALANCE);
    EXPECT_EQ(stored(), kNow);
    EXPECT_EQ(InAppItem::getActiveSale(), bankruptcy);
    EXPECT_EQ(bankruptcy->getRemainingTimeInSeconds(), 7200);
    EXPECT_EQ(bankruptcy->getOriginalPriceString(), "$ 3.99");

    m_clock.advance(43200 * 1000LL);
    SaleManager::getInstance()->checkAndTriggerSales(ESaleTriggerEvent_LOW_BALANCE);
    EXPECT_EQ(stored(), kNow);  // not more than 12 hours yet
    EXPECT_EQ(InAppItem::getActiveSale(), nullptr);
    m_clock.advance(1000);
    SaleManager::getInstance()->checkAndTriggerSales(ESaleTriggerEvent_LOW_BALANCE);
    EXPECT_EQ(stored(), kNow + 43201);
    EXPECT_EQ(InAppItem::getItemsToShowInPurchasePopup().size(), 6u);
}

}  // namespace
