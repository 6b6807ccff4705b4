#pragma once
// The store's catalogue: coin and gem packs with their product ids, price texts and amounts, the
// registry that holds them, and the timed sales that replace a regular pack for a while. A sale runs
// per player: the backend gives a server window and a validity; the player's own window starts the
// first time the app looks at the offer inside the server window (not on the first launch) and is
// remembered across restarts. Sale times are device-clock seconds. Engine thread only; no lock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app_core/economy/Currency.h"
#include "rapidjson/document.h"

enum EInAppType : int32_t {
    UNKNOWN_INAPP_TYPE = 0,
    RAGULAR = 1,
    TIMED = 2,
    ONCE_BETWEEN_TIME = 3,
    // Only in the reference catalogue; its name is never read or written.
    BANKRUPTCY_SALE = 4,
};

std::string EInAppType_toString(EInAppType type);
// Exact, case-sensitive; UNKNOWN_INAPP_TYPE for any other text (BANKRUPTCY_SALE is never read).
EInAppType EInAppType_fromString(const std::string& text);

// One store item. The sale operations apply to every item (only ONCE_BETWEEN_TIME items take part in
// the timing rules); SaleInAppItem names the same record when it is read as a sale.
class InAppItem {
public:
    InAppItem(std::string productId, std::string priceText, int64_t amount, bool isActive, EInAppType type,
              ECurrency currency = COIN);

    // ---- Sale operations
    // Seconds left in the player's window (may be 0 or negative); -1 when it never started.
    int64_t getRemainingTimeInSeconds() const;
    std::string getPrefereceKeyForStartTime() const;
    // Starts the player's window when due (see the class comment).
    void checkAndInitializeTimings();
    // Reads one sale object of the active-sales reply; a member of the wrong type raises
    // "rapidjson exception", leaving the members read before it applied.
    void populateFromJson(const rapidjson::Value& object);
    // The price text of the reference row this sale replaces; "$ 19.99" when there is none.
    std::string getOriginalPriceString() const;
    // Credits the item's amount (RAGULAR_INAPP for regular packs, SALE_INAPP otherwise).
    void onPurchaseSuccess() const;

    // ---- The built-in reference catalogue (older chip packs, two sales and a bankruptcy sale)
    static std::vector<InAppItem*> getAllItems();
    static std::vector<InAppItem*> getAllItems(EInAppType type);
    static InAppItem* getItemWithId(const std::string& productId);
    static std::vector<InAppItem*> getItemsToShowInPurchasePopup();
    // Applies the active-sales reply to the reference catalogue.
    static void onItemListFromServer(const rapidjson::Value& document);
    // The running sale of the reference catalogue, or null.
    static InAppItem* getActiveSale();
    // Builds the reference catalogue afresh; for tests.
    static void resetAllItemsForTests();

    EInAppType type;
    std::string productId;
    std::string priceText;
    int64_t amount;
    bool isActive;
    ECurrency currency;
    std::string saleAgainstProductId;
    int64_t _saleStartTime = -1;
    int64_t _saleEndTime = -1;
    int64_t validityDuration = 0;
    bool _validatedByServer = false;
    bool _validatedByAppStore = false;
};

using SaleInAppItem = InAppItem;

// The live catalogue the store shows, in registration order; a lookup returns the first match.
class InAppItemsManager {
public:
    static InAppItemsManager* getInstance();

    // The ten regular packs and three sale offers of loading step 0, in store order.
    void registerLiveCatalogue();
    void addInAppItem(const InAppItem& item);
    InAppItem* getItemWithId(const std::string& productId) const;
    std::vector<InAppItem*> getAllItems() const;
    std::vector<InAppItem*> getAllItems(EInAppType type) const;
    std::vector<InAppItem*> getAllItems(EInAppType type, ECurrency currency) const;
    // The sales running now for this player: a running bankruptcy sale alone, else every validated
    // timed sale inside its server window with time left, in list order.
    std::vector<InAppItem*> getActiveSaleItems() const;
    InAppItem* getActiveSaleAgainst(const std::string& productId) const;
    // Applies the active-sales reply to the live catalogue.
    void onItemListFromServer(const rapidjson::Value& document);

    // Empties the registry; for tests.
    void resetForTests() { m_items.clear(); }

private:
    InAppItemsManager() = default;
    std::vector<std::unique_ptr<InAppItem>> m_items;
};

// The reply of GET "/appconfig/getactivesales": the reference catalogue first, then the live one;
// an error raised by either ends the handling and is logged.
void applyActiveSalesReply(const rapidjson::Value& document);

enum ESaleTriggerEvent : int32_t {
    ESaleTriggerEvent_NONE = 0,
    // The coin balance may have run low.
    ESaleTriggerEvent_LOW_BALANCE = 1,
};

class SaleManager {
public:
    static SaleManager* getInstance();
    static constexpr int64_t kBankruptcyBalance = 10000;
    static constexpr int64_t kBankruptcyRestartSecs = 43200;
    // On a low balance, starts the reference catalogue's bankruptcy window (at most every 12 hours).
    void checkAndTriggerSales(ESaleTriggerEvent event);

private:
    SaleManager() = default;
};
