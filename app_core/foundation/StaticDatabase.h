#pragma once
// The packaged read-only SQLite database of fixed game data: copied from the packaged files over the
// writable copy at every start and opened read-only. Engine thread only.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app_core/foundation/ECurrency.h"

namespace SQLite {
class Database;
}

enum EDatabaseType : int {
    DB_NONE = 0,
    STATIC = 1,
    USER = 2,
};
std::string EDatabaseType_toString(EDatabaseType type);
EDatabaseType EDatabaseType_fromString(const std::string& name);

class DBConnectionManager {
public:
    static DBConnectionManager* getInstance();
    // Copies and opens the static database; false when the packaged file is missing or the copy cannot
    // be written or opened (no handle is stored then).
    bool initStaticDBConnection();
    bool init() { return initStaticDBConnection(); }
    SQLite::Database* getConnection(EDatabaseType type) const;

private:
    DBConnectionManager() = default;
    std::map<EDatabaseType, std::unique_ptr<SQLite::Database>> m_connections;
};

class DbCurrency : public std::enable_shared_from_this<DbCurrency> {
public:
    static SQLite::Database* getConnection();
    static std::vector<std::shared_ptr<DbCurrency>> getAllSorted(ECurrency currency);
    int getType() const { return m_type; }
    const std::string& getName() const { return m_name; }

private:
    int m_type = 0;
    std::string m_name;
};

class DbCurrencyLevel : public std::enable_shared_from_this<DbCurrencyLevel> {
public:
    static SQLite::Database* getConnection();
    // The level row whose [min, max] holds the balance (max -1: no upper bound); null when none does.
    static std::shared_ptr<DbCurrencyLevel> getLevel(ECurrency currency, long balance);

    int getFirstColumn() const { return m_first; }
    long getMin() const { return m_min; }
    long getMax() const { return m_max; }
    int getLevel() const { return m_level; }
    long getFifthColumn() const { return m_fifth; }

private:
    int m_first = 0;
    long m_min = 0;
    long m_max = 0;
    int m_level = 0;
    long m_fifth = 0;
};

// Developer self-test of the SQLite layer: reads the table `test` of "static.db" in the writable folder.
class SqliteTest {
public:
    // False when the database or its table is not there.
    static bool test();
};
