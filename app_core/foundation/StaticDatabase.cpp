#include "app_core/foundation/StaticDatabase.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <exception>
#include <filesystem>

#include "app_core/foundation/Log.h"
#include "engine/platform/FileUtils.h"

std::string EDatabaseType_toString(EDatabaseType type) {
    switch (type) {
        case STATIC:
            return "STATIC";
        case USER:
            return "USER";
        default:
            return "INVALID";
    }
}

EDatabaseType EDatabaseType_fromString(const std::string& name) {
    if (name == "STATIC") return STATIC;
    if (name == "USER") return USER;
    return DB_NONE;
}

namespace {

// The packaged file of that name: the first search path holding it that is not the writable copy
// itself, so a writable folder on the search paths never stands in for the packaged database.
std::string packagedPath(eng::FileUtils* files, const std::string& name, const std::string& destination) {
    std::error_code ec;
    for (const std::string& dir : files->getSearchPaths()) {
        const std::string candidate = dir + name;
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        if (std::filesystem::exists(destination, ec) && std::filesystem::equivalent(candidate, destination, ec))
            continue;
        return candidate;
    }
    return files->fullPathForFilename(name);
}

// The writable copy is the package's bytes and nothing else: opened read-only, it is never written,
// so nothing of its own ever stands at its name or beside it. Whatever does (a directory in its
// place, the rollback journal or write-ahead log of some other database, which SQLite would apply
// to the fresh copy or fail on) can only stop it from opening, and goes before the copy is made.
// A file at its name is left to the copy's rename, which replaces it whole.
void clearTheWayForTheCopy(const std::string& destination) {
    for (const std::string& path :
         {destination, destination + "-journal", destination + "-wal", destination + "-shm"}) {
        std::error_code ec;
        const auto type = std::filesystem::symlink_status(path, ec).type();
        if (type == std::filesystem::file_type::not_found) continue;
        if (path == destination && type == std::filesystem::file_type::regular) continue;
        std::filesystem::remove_all(path, ec);
        if (ec) {
            Log::devicef("DBConnectionManager: could not remove %s: %s", path.c_str(), ec.message().c_str());
        } else {
            Log::devicef("DBConnectionManager: removed %s, which stood in the way of the static database's copy",
                         path.c_str());
        }
    }
}

}  // namespace

DBConnectionManager* DBConnectionManager::getInstance() {
    static DBConnectionManager* instance = [] {
        auto* manager = new DBConnectionManager();
        manager->initStaticDBConnection();
        return manager;
    }();
    return instance;
}

bool DBConnectionManager::initStaticDBConnection() {
    auto* files = eng::FileUtils::getInstance();
    const std::string name = EDatabaseType_toString(STATIC) + ".db";
    std::string folder = files->getWritablePath();
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
    const std::string destination = folder + "/" + name;
    // Close the old handle before its file is replaced.
    m_connections.erase(STATIC);
    const std::string source = packagedPath(files, name, destination);
    if (source.empty() || source == destination) {
        if (source.empty()) Log::devicef("DBConnectionManager: packaged %s not found", name.c_str());
    } else {
        eng::Data data = files->getDataFromFile(source);
        if (!data.isNull()) clearTheWayForTheCopy(destination);
        if (data.isNull() || !files->writeDataToFile(data, destination)) {
            Log::devicef("DBConnectionManager: could not copy %s", name.c_str());
            return false;
        }
    }
    if (!files->isFileExist(destination)) return false;
    try {
        m_connections[STATIC] = std::make_unique<SQLite::Database>(destination, SQLite::OPEN_READONLY);
    } catch (const std::exception& e) {
        Log::devicef("DBConnectionManager: could not open %s: %s", name.c_str(), e.what());
        return false;
    }
    return true;
}

SQLite::Database* DBConnectionManager::getConnection(EDatabaseType type) const {
    auto it = m_connections.find(type);
    return it == m_connections.end() ? nullptr : it->second.get();
}

SQLite::Database* DbCurrency::getConnection() { return DBConnectionManager::getInstance()->getConnection(STATIC); }
SQLite::Database* DbCurrencyLevel::getConnection() { return DBConnectionManager::getInstance()->getConnection(STATIC); }

std::vector<std::shared_ptr<DbCurrency>> DbCurrency::getAllSorted(ECurrency currency) {
    std::vector<std::shared_ptr<DbCurrency>> rows;
    SQLite::Database* db = getConnection();
    if (!db) return rows;
    try {
        SQLite::Statement query(*db, "SELECT * FROM currency WHERE currency_id = ?");
        query.bind(1, static_cast<int>(currency));
        while (query.executeStep()) {
            auto row = std::make_shared<DbCurrency>();
            row->m_type = query.getColumn(0).getInt();
            row->m_name = query.getColumn(1).getString();
            rows.push_back(row);
        }
    } catch (const std::exception& e) {
        Log::devicef("DbCurrency: query failed: %s", e.what());
    }
    return rows;
}

std::shared_ptr<DbCurrencyLevel> DbCurrencyLevel::getLevel(ECurrency currency, long balance) {
    SQLite::Database* db = getConnection();
    if (!db) return nullptr;
    try {
        SQLite::Statement query(
                *db, "SELECT * FROM currency_level where currency_id = ? and min <= ? and (max >= ? or max = -1)");
        query.bind(1, static_cast<int>(currency));
        query.bind(2, static_cast<int64_t>(balance));
        query.bind(3, static_cast<int64_t>(balance));
        if (!query.executeStep()) return nullptr;
        auto row = std::make_shared<DbCurrencyLevel>();
        row->m_first = query.getColumn(0).getInt();
        row->m_level = query.getColumn(1).getInt();
        row->m_min = static_cast<long>(query.getColumn(2).getInt64());
        row->m_max = static_cast<long>(query.getColumn(3).getInt64());
        row->m_fifth = static_cast<long>(query.getColumn(4).getInt64());
        return row;
    } catch (const std::exception& e) {
        Log::devicef("DbCurrencyLevel: query failed: %s", e.what());
        return nullptr;
    }
}

bool SqliteTest::test() {
    try {
        SQLite::Database db(eng::FileUtils::getInstance()->getWritablePath() + "static.db", SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT * FROM test WHERE id > ?");
        query.bind(1, 1);
        while (query.executeStep()) {
            [[maybe_unused]] int id = query.getColumn(0).getInt();
            [[maybe_unused]] std::string value = query.getColumn(1).getString();
            [[maybe_unused]] int number = query.getColumn(2).getInt();
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
