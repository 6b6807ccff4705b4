/*
 * Holds two item catalogues, a fixed reference one and a registered live one, and decides which
 * sales run for this player. A sales reply updates the reference rows, then the live ones: it sets
 * windows and validity, marks items validated and may start the player's own window. That start is
 * stored in the preferences under a key made from the product id, not in the item, so a sale query
 * combines item fields, stored start and clock. Bankruptcy sales differ: a low coin balance writes
 * their start, and no server validation is needed.
 */
#include "app_core/economy/InAppItem.h"

#include <exception>
#include <stdexcept>

#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Utils.h"
#include "engine/base/Log.h"

namespace {

[[noreturn]] void jsonError() { throw std::runtime_error("rapidjson exception"); }

const char* boolText(bool value) { return value ? "true" : "false"; }

int64_t nowSecs() { return Utils::getTimeInSecs(); }

std::vector<std::unique_ptr<InAppItem>> makeReferenceCatalogue() {
    std::vector<std::unique_ptr<InAppItem>> rows;
    auto add = [&rows](const char* id, const char* price, int64_t amount, bool active, EInAppType type) {
        rows.push_back(std::make_unique<InAppItem>(id, price, amount, active, type));
        return rows.back().get();
    };
    add("prdctid_1", "$ 0.99", 100000, true, RAGULAR);
    add("prdctid_2", "$ 1.99", 500000, true, RAGULAR);
    add("prdctid_3", "$ 2.99", 2000000, true, RAGULAR);
    add("prdctid_4", "$ 3.99", 10000000, true, RAGULAR);
    add("prdctid_5", "$ 9.99", 50000000, true, RAGULAR);
    add("prdctid_6", "$ 49.99", 1000000000, true, RAGULAR);
    add("sale_001", "$ 0.99", 10000000, false, ONCE_BETWEEN_TIME);
    add("sale_002", "$ 2.99", 50000000, false, ONCE_BETWEEN_TIME);
    InAppItem* bankruptcy = add("bankruptcysale_001", "$ 2.99", 10000000, false, BANKRUPTCY_SALE);
    bankruptcy->saleAgainstProductId = "prdctid_4";
    bankruptcy->validityDuration = 7200;
    return rows;
}

std::vector<std::unique_ptr<InAppItem>>& referenceCatalogue() {
    static std::vector<std::unique_ptr<InAppItem>> rows = makeReferenceCatalogue();
    return rows;
}

// The returned pointers are borrowed: the catalogue keeps ownership, and they die with its rows.
template <typename Rows>
std::vector<InAppItem*> pointersOf(const Rows& rows) {
    std::vector<InAppItem*> out;
    for (const auto& row : rows) out.push_back(row.get());
    return out;
}

template <typename Rows, typename Keep>
std::vector<InAppItem*> filtered(const Rows& rows, Keep keep) {
    std::vector<InAppItem*> out;
    for (const auto& row : rows)
        if (keep(*row)) out.push_back(row.get());
    return out;
}

// Both ends are exclusive: a window from 100 to 200 holds 101 to 199. The default window of -1 to
// -1 holds no time, so an item without server times is never inside.
bool insideServerWindow(const InAppItem& item, int64_t now) {
    return item._saleStartTime < now && now < item._saleEndTime;
}

// Each element of the reply updates the item of its product id in one catalogue.
template <typename Lookup>
void applySalesReply(const rapidjson::Value& document, Lookup lookup) {
    if (!document.IsArray()) return;
    for (const auto& element : document.GetArray()) {
        if (!element.IsObject()) jsonError();
        auto id = element.FindMember("productId");
        // An entry without an id is skipped, while a wrong type ends the whole reply by exception;
        // entries already applied keep their new values.
        if (id == element.MemberEnd()) continue;
        if (!id->value.IsString()) jsonError();
        InAppItem* item = lookup(std::string(id->value.GetString(), id->value.GetStringLength()));
        if (item) item->populateFromJson(element);
    }
}

}  // namespace

std::string EInAppType_toString(EInAppType type) {
    switch (type) {
        case RAGULAR:
            return "RAGULAR";
        case TIMED:
            return "TIMED";
        case ONCE_BETWEEN_TIME:
            return "ONCE_BETWEEN_TIME";
        default:
            return "UNKNOWN";
    }
}

EInAppType EInAppType_fromString(const std::string& text) {
    if (text == "RAGULAR") return RAGULAR;
    if (text == "TIMED") return TIMED;
    if (text == "ONCE_BETWEEN_TIME") return ONCE_BETWEEN_TIME;
    return UNKNOWN_INAPP_TYPE;
}

InAppItem::InAppItem(std::string productId, std::string priceText, int64_t amount, bool isActive, EInAppType type,
                     ECurrency currency)
    : type(type),
      productId(std::move(productId)),
      priceText(std::move(priceText)),
      amount(amount),
      isActive(isActive),
      currency(currency) {}

// Built from the product id alone, so items with equal ids share one stored start, even across the
// two catalogues.
std::string InAppItem::getPrefereceKeyForStartTime() const {
    return std::string(GameUserPreferencesKeys::KEY_PREFIX_SALE_START_TIME) + productId;
}

int64_t InAppItem::getRemainingTimeInSeconds() const {
    const int64_t now = nowSecs();
    eng::log("InAppItem: %s  : _saleStartTime= %lld, _saleEndTime= %lld, Utils::getTimeInSecs(): %lld",
             productId.c_str(), static_cast<long long>(_saleStartTime), static_cast<long long>(_saleEndTime),
             static_cast<long long>(now));
    const int64_t start = GameUserPreferences::getInstance()->getInt64ForKey(getPrefereceKeyForStartTime().c_str(), -1);
    if (start == -1) return -1;
    // With a start of 1000, a validity of 7200 and the clock at 3000 this gives 5200. One second
    // past the end it also gives -1, the not-started value; the sale queries here ask for a
    // positive result, which treats both as not running.
    return start + validityDuration - now;
}

void InAppItem::checkAndInitializeTimings() {
    if (type != ONCE_BETWEEN_TIME) return;
    GameUserPreferences* prefs = GameUserPreferences::getInstance();
    // No sale starts on the first launch.
    if (prefs->getNumberOfAppLaunch() < 2) return;
    const int64_t now = nowSecs();
    if (!insideServerWindow(*this, now)) return;
    const std::string key = getPrefereceKeyForStartTime();
    // For a server window that opened at 5000, a stored start of 2000 is replaced by the current
    // time, while 5500 is kept, so repeated replies do not restart the player's window.
    const int64_t stored = prefs->getInt64ForKey(key.c_str(), -1);
    // A start left over from an earlier server window gives way to a new one.
    if (stored == -1 || stored < _saleStartTime) prefs->setInt64ForKey(key.c_str(), static_cast<long>(now));
}

// Members absent from the object leave their fields as they were, so a reply may carry only what
// changes.
void InAppItem::populateFromJson(const rapidjson::Value& object) {
    if (!object.IsObject()) return;
    auto member = [&object](const char* name) -> const rapidjson::Value* {
        auto it = object.FindMember(name);
        return it == object.MemberEnd() ? nullptr : &it->value;
    };
    auto readInt64 = [&member](const char* name, int64_t& field) {
        if (const rapidjson::Value* v = member(name)) {
            if (!v->IsInt64()) jsonError();
            field = v->GetInt64();
        }
    };
    if (const rapidjson::Value* v = member("type")) {
        if (!v->IsString()) jsonError();
        // Text that is not one of the three known names turns the item into UNKNOWN_INAPP_TYPE,
        // and it then drops out of the sale queries.
        type = EInAppType_fromString(std::string(v->GetString(), v->GetStringLength()));
    }
    readInt64("numOfChips", amount);
    if (const rapidjson::Value* v = member("isActive")) {
        if (!v->IsBool()) jsonError();
        isActive = v->GetBool();
    }
    readInt64("saleStartTime", _saleStartTime);
    readInt64("saleEndTime", _saleEndTime);
    readInt64("validityDuration", validityDuration);
    if (const rapidjson::Value* v = member("saleAgainstProductId")) {
        if (!v->IsString()) jsonError();
        saleAgainstProductId.assign(v->GetString(), v->GetStringLength());
        eng::log("saleAgainstProductId: %s", saleAgainstProductId.c_str());
    } else {
        eng::log("NO member saleAgainstProductId");
    }
    // Reached only when each member read above had the right type; an exception leaves the flag as
    // it was. The timing check comes last because it needs the new type and window.
    _validatedByServer = true;
    checkAndInitializeTimings();
}

std::string InAppItem::getOriginalPriceString() const {
    if (!saleAgainstProductId.empty()) {
        // The bankruptcy row points at prdctid_4 and so yields "$ 3.99".
        if (InAppItem* original = getItemWithId(saleAgainstProductId)) return original->priceText;
    }
    return "$ 19.99";
}

void InAppItem::onPurchaseSuccess() const {
    UserCurrencyManager::getInstance()->changeUserBalance(currency, amount,
                                                          type == RAGULAR ? RAGULAR_INAPP : SALE_INAPP);
}

std::vector<InAppItem*> InAppItem::getAllItems() { return pointersOf(referenceCatalogue()); }

std::vector<InAppItem*> InAppItem::getAllItems(EInAppType type) {
    return filtered(referenceCatalogue(), [type](const InAppItem& item) { return item.type == type; });
}

InAppItem* InAppItem::getItemWithId(const std::string& productId) {
    for (const auto& row : referenceCatalogue())
        if (row->productId == productId) return row.get();
    return nullptr;
}

std::vector<InAppItem*> InAppItem::getItemsToShowInPurchasePopup() {
    return filtered(referenceCatalogue(),
                    [](const InAppItem& item) { return Utils::stringStartsWith(item.productId, "prdctid_"); });
}

void InAppItem::onItemListFromServer(const rapidjson::Value& document) {
    applySalesReply(document, [](const std::string& id) { return getItemWithId(id); });
}

InAppItem* InAppItem::getActiveSale() {
    // A running bankruptcy sale goes before timed sales. Its window is started on the device by
    // SaleManager, so neither server window nor validation is tested.
    for (const auto& row : referenceCatalogue())
        if (row->type == BANKRUPTCY_SALE && row->getRemainingTimeInSeconds() > 0) return row.get();
    const int64_t now = nowSecs();
    for (const auto& row : referenceCatalogue()) {
        // Three conditions must hold together: validation by a reply, the server's window, and
        // time left in the player's own. A player who starts at 5000 with a validity of 600 loses
        // the offer at 5600 even if the server window ends at 9000.
        if (row->type == ONCE_BETWEEN_TIME && row->_validatedByServer && insideServerWindow(*row, now) &&
            row->getRemainingTimeInSeconds() > 0) {
            return row.get();
        }
    }
    return nullptr;
}

// Replacing the vector destroys the old rows, so pointers obtained before this call must not be
// used afterwards. Stored starts in the preferences are untouched.
void InAppItem::resetAllItemsForTests() { referenceCatalogue() = makeReferenceCatalogue(); }

// ---- InAppItemsManager ------------------------------------------------------------------------------

InAppItemsManager* InAppItemsManager::getInstance() {
    static InAppItemsManager* instance = new InAppItemsManager();
    return instance;
}

// Appends to the registry without clearing it, so a second call would list each pack twice.
void InAppItemsManager::registerLiveCatalogue() {
    addInAppItem(InAppItem("coin_prdctid_1", "$ 0.99", 2000, true, RAGULAR, COIN));
    addInAppItem(InAppItem("coin_prdctid_2", "$ 4.99", 12000, true, RAGULAR, COIN));
    addInAppItem(InAppItem("coin_prdctid_3", "$ 24.99", 65000, true, RAGULAR, COIN));
    addInAppItem(InAppItem("coin_prdctid_4", "$ 49.99", 140000, true, RAGULAR, COIN));
    addInAppItem(InAppItem("coin_prdctid_5", "$ 99.99", 300000, true, RAGULAR, COIN));
    // Sale offers stand with a placeholder window until the sales reply gives them theirs; none runs
    // before that reply has validated it.
    const int64_t now = nowSecs();
    // The validity stays at its default of 0 here, so even a started window has no time left until
    // a reply supplies one.
    auto sale = [now](const char* id, const char* price, int64_t amount, ECurrency currency, const char* against) {
        InAppItem item(id, price, amount, false, ONCE_BETWEEN_TIME, currency);
        item.saleAgainstProductId = against;
        item._saleStartTime = now - 1;
        item._saleEndTime = now + 1000;
        return item;
    };
    addInAppItem(sale("coin_sale_1", "$ 0.99", 300000, COIN, "coin_prdctid_2"));
    addInAppItem(sale("coin_sale_2", "$ 1.99", 10000, COIN, "coin_prdctid_3"));
    addInAppItem(InAppItem("gem_prdctid_1", "$ 4.99", 4, true, RAGULAR, GEMS));
    addInAppItem(InAppItem("gem_prdctid_2", "$ 24.99", 22, true, RAGULAR, GEMS));
    addInAppItem(InAppItem("gem_prdctid_3", "$ 49.99", 47, true, RAGULAR, GEMS));
    addInAppItem(InAppItem("gem_prdctid_4", "$ 99.99", 100, true, RAGULAR, GEMS));
    addInAppItem(InAppItem("gem_prdctid_5", "$ 499.99", 600, true, RAGULAR, GEMS));
    addInAppItem(sale("gem_sale_1", "$ 0.99", 13, GEMS, "gem_prdctid_2"));
}

// Stores a heap copy, so the caller's item may go away and pointers to earlier items survive later
// additions. Ids are not checked for duplicates: the first one added wins in getItemWithId.
void InAppItemsManager::addInAppItem(const InAppItem& item) { m_items.push_back(std::make_unique<InAppItem>(item)); }

InAppItem* InAppItemsManager::getItemWithId(const std::string& productId) const {
    for (const auto& item : m_items)
        if (item->productId == productId) return item.get();
    return nullptr;
}

std::vector<InAppItem*> InAppItemsManager::getAllItems() const { return pointersOf(m_items); }

std::vector<InAppItem*> InAppItemsManager::getAllItems(EInAppType type) const {
    return filtered(m_items, [type](const InAppItem& item) { return item.type == type; });
}

std::vector<InAppItem*> InAppItemsManager::getAllItems(EInAppType type, ECurrency currency) const {
    return filtered(m_items,
                    [type, currency](const InAppItem& item) { return item.type == type && item.currency == currency; });
}

std::vector<InAppItem*> InAppItemsManager::getActiveSaleItems() const {
    for (const auto& item : m_items) {
        if (item->type == BANKRUPTCY_SALE && item->getRemainingTimeInSeconds() >= 1) return {item.get()};
    }
    std::vector<InAppItem*> running;
    const int64_t now = nowSecs();
    for (const auto& item : m_items) {
        if (item->type != ONCE_BETWEEN_TIME) continue;
        eng::log("InAppItem: _validatedByServer = %s and _validatedByAppStore = %s", boolText(item->_validatedByServer),
                 boolText(item->_validatedByAppStore));
        const int64_t remaining = item->getRemainingTimeInSeconds();
        const bool valid = item->_validatedByServer && insideServerWindow(*item, now) && remaining >= 1;
        eng::log("InAppItem: %s  : isValid= %s , remainingTime: %lld", item->productId.c_str(), boolText(valid),
                 static_cast<long long>(remaining));
        if (valid) running.push_back(item.get());
    }
    return running;
}

InAppItem* InAppItemsManager::getActiveSaleAgainst(const std::string& productId) const {
    for (InAppItem* item : getActiveSaleItems()) {
        // While a bankruptcy sale runs, the list holds only that item and the type test rejects
        // it, so the result is null for any pack. Otherwise coin_prdctid_2 finds coin_sale_1 if
        // that sale is running.
        if (item->type == ONCE_BETWEEN_TIME && item->saleAgainstProductId == productId) return item;
    }
    return nullptr;
}

void InAppItemsManager::onItemListFromServer(const rapidjson::Value& document) {
    applySalesReply(document, [this](const std::string& id) { return getItemWithId(id); });
}

void applyActiveSalesReply(const rapidjson::Value& document) {
    // A malformed reply must not throw into the caller. Fields set before the error keep their new
    // values, and an error in the reference catalogue means the live one is not reached.
    try {
        SaleInAppItem::onItemListFromServer(document);
        InAppItemsManager::getInstance()->onItemListFromServer(document);
    } catch (const std::exception&) {
        eng::log("\n error!!! getSaleDataFromServer:: callback catch block  ");
    }
}

// ---- SaleManager ------------------------------------------------------------------------------------

SaleManager* SaleManager::getInstance() {
    static SaleManager* instance = new SaleManager();
    return instance;
}

void SaleManager::checkAndTriggerSales(ESaleTriggerEvent event) {
    if (event != ESaleTriggerEvent_LOW_BALANCE) return;
    // A balance of exactly 10000 still counts as low; 10001 does not.
    if (UserCurrencyManager::getInstance()->getUserBalance(COIN) > kBankruptcyBalance) return;
    std::vector<InAppItem*> rows = InAppItem::getAllItems(BANKRUPTCY_SALE);
    if (rows.empty()) return;
    GameUserPreferences* prefs = GameUserPreferences::getInstance();
    const std::string key = rows.front()->getPrefereceKeyForStartTime();
    // This is the same preference that getRemainingTimeInSeconds reads, so writing it is what
    // starts the sale.
    const int64_t stored = prefs->getInt64ForKey(key.c_str(), -1);
    const int64_t now = nowSecs();
    // A start at 1000 blocks a new one through 44200 and allows it from 44201. With the built-in
    // validity of 7200 seconds, at least ten hours lie between the end of one offer and the next.
    if (stored == -1 || now > stored + kBankruptcyRestartSecs)
        prefs->setInt64ForKey(key.c_str(), static_cast<long>(now));
}
