/*
 * Answers the product list and purchases from state prepared through the script methods. init()
 * and purchase() both copy what they need under m_mutex, the listener pointer included, and make
 * their callbacks once the lock is released. Each purchase uses up one queued outcome, oldest
 * first, and falls back on the default when the queue is empty. The counters behind transaction
 * ids live outside the class, so a reset of the bridge does not restart them.
 */
#include "platform/StoreBridge.h"

#include <chrono>
#include <cstdint>

namespace plat {

namespace {

// The moment this process first sold something, in microseconds since the epoch.
int64_t runStamp() {
    // The static is initialised on the first call, and later calls return that same value, so the
    // ids of one run share one stamp.
    static const int64_t stamp =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
    return stamp;
}

// Not reset with the script: a transaction id stays unique within the process as well.
uint64_t& soldInThisRun() {
    // The counter has no lock of its own; purchase() increments it while holding m_mutex.
    static uint64_t sold = 0;
    return sold;
}

}  // namespace

StoreBridge& StoreBridge::getInstance() {
    static StoreBridge* instance = new StoreBridge();
    return *instance;
}

void StoreBridge::setListener(StoreListener* listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = listener;
}

void StoreBridge::setProducts(std::vector<StoreProduct> products) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_products = std::move(products);
}

void StoreBridge::setProductListFailure(bool fails, std::string message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_productListFails = fails;
    m_productListMessage = std::move(message);
}

void StoreBridge::scriptNextPurchase(Outcome outcome, std::string message) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script.push_back({outcome, std::move(message)});
}

void StoreBridge::setDefaultOutcome(Outcome outcome) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_defaultOutcome = outcome;
}

std::vector<std::string> StoreBridge::purchasesAsked() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_asked;
}

void StoreBridge::resetForTests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = nullptr;
    m_products.clear();
    m_productListFails = false;
    m_productListMessage.clear();
    m_script.clear();
    m_defaultOutcome = Outcome::FAILURE;
    m_asked.clear();
    m_transactions = 0;
}

void StoreBridge::init() {
    StoreListener* listener;
    std::vector<StoreProduct> products;
    bool fails;
    std::string message;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The pointer is used after the lock is gone, so clearing the listener from another thread
        // does not stop a call already under way; the listener must outlive it.
        listener = m_listener;
        products = m_products;
        fails = m_productListFails;
        message = m_productListMessage;
    }
    // Callbacks run without the lock, so a listener may call back into the bridge.
    if (!listener) return;
    listener->onInitialized(true);
    if (fails) {
        listener->onProductRequestFailure(message);
    } else {
        listener->onProductRequestSuccess(products);
    }
}

void StoreBridge::purchase(const std::string& productName) {
    StoreListener* listener;
    StoreProduct product;
    bool sold = false;
    // This message is kept when the queue is empty, because then just the outcome is replaced
    // below. A scripted entry replaces both, so its failure message may be empty.
    Scripted next{Outcome::FAILURE, "No store on this device"};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_asked.push_back(productName);
        listener = m_listener;
        product.name = productName;
        for (const StoreProduct& p : m_products) {
            if (p.name == productName) {
                product = p;
                sold = true;
                break;
            }
        }
        // The entry is used up even when the product is unknown or no listener is set, so a script
        // needs one entry for each call of purchase().
        if (!m_script.empty()) {
            next = m_script.front();
            m_script.pop_front();
        } else {
            next.outcome = m_defaultOutcome;
        }
        if (sold && (next.outcome == Outcome::SUCCESS || next.outcome == Outcome::RESTORED)) {
            ++m_transactions;
            // A real store never repeats a transaction id, not even across runs; neither does this one.
            product.transactionId =
                    "desktop-txn-" + std::to_string(runStamp()) + "-" + std::to_string(++soldInThisRun());
            // The receipt number restarts after resetForTests() while the transaction number goes
            // on: with seven sales before a reset, the next sale of "coins" gets
            // "desktop-receipt-1-coins" and a transaction id ending in "-8".
            product.receipt = "desktop-receipt-" + std::to_string(m_transactions) + "-" + productName;
        }
    }
    if (!listener) return;
    // An unknown name fails whatever the script said; the product passed on then carries just the
    // name.
    if (!sold) {
        listener->onFailure(product, "Item unavailable");
        return;
    }
    switch (next.outcome) {
        case Outcome::SUCCESS:
            listener->onSuccess(product);
            break;
        case Outcome::FAILURE:
            listener->onFailure(product, next.message);
            break;
        case Outcome::CANCEL:
            listener->onCanceled(product);
            break;
        case Outcome::RESTORED:
            listener->onRestored(product);
            break;
    }
}

}  // namespace plat
