#pragma once
// A fresh run per test over its own writable folder, with the packaged static database, the loopback
// REST backend of the online tests and every economy singleton emptied; restart() begins a new run
// over the same folder (the preference store and the files are read from disk again).
#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app_core/economy/CalendarDailyBonus.h"
#include "app_core/economy/EconomyRestCalls.h"
#include "app_core/economy/InAppItem.h"
#include "app_core/economy/SpinWheel.h"
#include "app_core/economy/UserCollectableManager.h"
#include "app_core/economy/UserCollectables.h"
#include "app_core/economy/UserCurrencyManager.h"
#include "app_core/economy/XPPrizes.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/StaticDatabase.h"
#include "app_core/online/OnlineTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "platform/StoreBridge.h"

// One balance change as currencyBalanceChangedSignal announced it.
struct BalanceChange {
    ECurrency currency;
    long oldBalance;
    long newBalance;
    int oldLevel;
    int newLevel;
    ECurrencySource source;
};

// Ends the run (an exception, as a kill would) at the given stored balance change.
class CrashAfter {
public:
    explicit CrashAfter(int changes) {
        m_connection = SignalManager::currencyBalanceChangedSignal.connect(
                [this, changes](ECurrency, long, long, int, int, ECurrencySource) {
                    if (++m_seen == changes) throw std::runtime_error("the run ends here");
                });
    }

private:
    int m_seen = 0;
    boost::signals2::scoped_connection m_connection;
};

// Ends the run (an exception, as a SIGKILL would) just before a whole-file write of the engine
// thread: that write never reaches the disk, the ones before it did. Either the nth write (counting
// them all when the kill never comes), the nth write of one file (by its name), or the first that
// ends a reward claim (the preference store written with its journal entry emptied).
class KillAtWrite {
public:
    using Fatal = std::function<bool(const std::string& path, std::string_view bytes)>;
    explicit KillAtWrite(int write)
        : KillAtWrite([this, write](const std::string&, std::string_view) { return m_seen == write; }) {}
    KillAtWrite(std::string fileName, int write)
        : KillAtWrite([fileName = std::move(fileName), write, seen = 0](const std::string& path,
                                                                       std::string_view) mutable {
              return std::filesystem::path(path).filename() == fileName && ++seen == write;
          }) {}
    static Fatal atTheEndOfAClaim() {
        return [open = false](const std::string&, std::string_view bytes) mutable {
            const bool ended = bytes.find("\"PENDING_REWARD_CLAIM\":\"\"") != std::string_view::npos;
            if (!ended && bytes.find("\"PENDING_REWARD_CLAIM\":\"") != std::string_view::npos) open = true;
            return open && ended;
        };
    }
    explicit KillAtWrite(Fatal fatal) : m_fatal(std::move(fatal)) {
        eng::FileUtils::setWriteObserverForTests(
                [this, thread = std::this_thread::get_id()](const std::string& path, std::string_view bytes, bool) {
                    if (std::this_thread::get_id() != thread) return;
                    ++m_seen;
                    if (m_fatal(path, bytes)) throw std::runtime_error("killed at a write");
                });
    }
    ~KillAtWrite() { eng::FileUtils::setWriteObserverForTests(nullptr); }
    int writesSeen() const { return m_seen; }

    KillAtWrite(const KillAtWrite&) = delete;
    KillAtWrite& operator=(const KillAtWrite&) = delete;

private:
    int m_seen = 0;
    Fatal m_fatal;
};

// Every economy singleton emptied, as at the start of a run (the shell's tests use it too).
inline void resetEconomySingletons() {
    UserCurrencyManager::getInstance()->resetForTests();
    UserCollectableManager::getInstance()->resetForTests();
    UserCollectables::inst()->resetForTests();
    CalendarDailyBonus::CDBDataManager::getInstance()->resetForTests();
    XPPrizeManager::getInstance()->resetForTests();
    InAppItemsManager::getInstance()->resetForTests();
    InAppItem::resetAllItemsForTests();
    SpinWheelRules::setRandomSource(nullptr);
    plat::StoreBridge::getInstance().resetForTests();
    EconomyRestCalls::install(nullptr);
}

class EconomyTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        std::ifstream sqlFile(std::string(LUDO_SOURCE_ASSETS_DIR) + "/staticdb/static.sql");
        const std::string sql((std::istreambuf_iterator<char>(sqlFile)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(sql.empty());
        const auto packaged = m_dir / "packaged";
        std::filesystem::create_directories(packaged);
        {
            SQLite::Database db((packaged / "STATIC.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
            db.exec(sql);
        }
        eng::FileUtils::getInstance()->setSearchPaths({packaged.string()});
        ASSERT_TRUE(DBConnectionManager::getInstance()->initStaticDBConnection());
        resetEconomy();
        m_changes = SignalManager::currencyBalanceChangedSignal.connect(
                [this](ECurrency c, long oldB, long newB, int oldL, int newL, ECurrencySource s) {
                    m_seen.push_back({c, oldB, newB, oldL, newL, s});
                });
    }

    void TearDown() override {
        m_changes.disconnect();
        resetEconomy();
        unsetenv("TZ");
        tzset();
        OnlineTest::TearDown();
    }

    static void resetEconomy() { resetEconomySingletons(); }

    // A new run of the app over the same writable folder.
    void restart() {
        eng::UserDefault::destroyInstance();
        delete GameUserPreferences::getInstance();
        auto* prefs = new GameUserPreferences();
        prefs->initFromUserDefaults();
        GameUserPreferences::setInstance(prefs);
        resetEconomy();
        ServerUserPreferencesManager::getInstance()->resetForTests();
    }

    // The server time estimate: this value now, moving with the (test) clock from here on.
    void setServerTimeMs(int64_t ms) { m_config->setValueForKey("server_unix_timestamp", std::to_string(ms)); }
    void clearServerTime() {
        m_config->server_unix_timestamp = -1;
        m_config->serverTimeReceiptSteadyMs = -1;
    }
    // POSIX zone strings need no zone database: "UTC0", "IST-5:30", "EST5".
    static void setTimeZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    // Epoch milliseconds of a local wall-clock time in the current zone.
    static int64_t localTimeMs(int year, int month, int day, int hour = 12, int minute = 0) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&t)) * 1000;
    }

    static UserCurrencyManager* wallet() { return UserCurrencyManager::getInstance(); }
    static void setBalances(int64_t coins, int64_t gems, int64_t xp) {
        auto* prefs = GameUserPreferences::getInstance();
        prefs->setInt64ForKey(UserCurrencyManager::getPrefKeyForCurrencyBalance(COIN).c_str(),
                              static_cast<long>(coins));
        prefs->setInt64ForKey(UserCurrencyManager::getPrefKeyForCurrencyBalance(GEMS).c_str(), static_cast<long>(gems));
        prefs->setInt64ForKey(UserCurrencyManager::getPrefKeyForCurrencyBalance(XP).c_str(), static_cast<long>(xp));
        wallet()->resetForTests();
    }

    // The balance reports the backend has received for one currency, waiting for `count` of them.
    std::vector<RecordedRequest> reportsOf(ECurrency currency, size_t count, long userId = 42) {
        const std::string path =
                "/user/" + std::to_string(userId) + "/userCurrency/" + ECurrency_toString_ForSerialization(currency);
        pumpUntil([&] { return m_backend.requestsTo(path).size() >= count; });
        return m_backend.requestsTo(path);
    }

    std::vector<BalanceChange> m_seen;
    boost::signals2::scoped_connection m_changes;
};
