#pragma once
// The store's in-app billing as the program reaches it: start, the product list, purchase by product
// name, and a listener that receives the outcomes. This is the desktop stand-in: it sells the
// products a test (or the app's settings) gives it, answers each purchase as scripted, and never
// charges anything. Callbacks run on the caller's thread, before the call returns.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace plat {

struct StoreProduct {
    std::string name;  // the product id of the app's catalogue
    std::string id;    // the store's own identifier
    std::string title;
    std::string priceText;
    std::string currencyCode;
    std::string receipt;
    std::string transactionId;
};

class StoreListener {
public:
    virtual ~StoreListener() = default;
    virtual void onInitialized(bool success) = 0;
    virtual void onSuccess(const StoreProduct& product) = 0;
    virtual void onFailure(const StoreProduct& product, const std::string& message) = 0;
    virtual void onCanceled(const StoreProduct& product) = 0;
    virtual void onRestored(const StoreProduct& product) = 0;
    virtual void onProductRequestSuccess(const std::vector<StoreProduct>& products) = 0;
    virtual void onProductRequestFailure(const std::string& message) = 0;
    virtual void onRestoreComplete(bool ok, const std::string& message) = 0;
};

class StoreBridge {
public:
    enum class Outcome {
        SUCCESS,
        FAILURE,
        CANCEL,
        RESTORED,
    };

    static StoreBridge& getInstance();

    // Not owned; null stops all callbacks.
    void setListener(StoreListener* listener);
    // Reports the start and then the product list (or its failure).
    void init();
    // Plays the next scripted outcome (else the default one) for a product of the list; a name the
    // store does not sell fails.
    void purchase(const std::string& productName);

    // ---- Script
    void setProducts(std::vector<StoreProduct> products);
    void setProductListFailure(bool fails, std::string message = "product list unavailable");
    void scriptNextPurchase(Outcome outcome, std::string message = std::string());
    // What an unscripted purchase does: fails ("No store on this device") unless changed.
    void setDefaultOutcome(Outcome outcome);
    // The product names purchase() was asked for, in order.
    std::vector<std::string> purchasesAsked() const;
    // Back to no listener, no products and no script.
    void resetForTests();

private:
    StoreBridge() = default;
    struct Scripted {
        Outcome outcome;
        std::string message;
    };

    mutable std::mutex m_mutex;
    StoreListener* m_listener = nullptr;
    std::vector<StoreProduct> m_products;
    bool m_productListFails = false;
    std::string m_productListMessage;
    std::deque<Scripted> m_script;
    Outcome m_defaultOutcome = Outcome::FAILURE;
    std::vector<std::string> m_asked;
    unsigned m_transactions = 0;
};

}  // namespace plat
