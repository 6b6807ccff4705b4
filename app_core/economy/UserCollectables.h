#pragma once
// The device-local inventory of owned powers: a count per pocket power (5 to 9) in its own JSON
// key-value file, "user_collectables.json", so that it survives restarts. A new install starts with
// a fixed gift of powers. Never sent to the backend. Engine thread only.
#include <cstdint>
#include <string>

#include "app_core/foundation/JsonKVStorage.h"
#include "app_core/net/BoardGameRecords.h"

class UserCollectables {
public:
    static constexpr const char* kFileName = "user_collectables.json";

    static UserCollectables* inst();

    // Loads the file, then writes (in one write) the first-run gift, or the part of it the file lacks.
    void initialize();
    bool isInitialized() const { return m_initialized; }

    static std::string getKeyForPower(EPiecePower power);
    // -1 for a power without a count (not 5 to 9, or read before initialize).
    int64_t getPowerCount(EPiecePower power) const;
    void setPowerCount(EPiecePower power, int64_t count);
    void incrementPowerCount(EPiecePower power, int64_t amount);
    // Never below 0: a count not greater than the amount becomes 0.
    void decrementPowerCount(EPiecePower power, int64_t amount);

    // Forgets what is in memory (not the file), as a new run would; for tests.
    void resetForTests();

private:
    UserCollectables();

    JsonKVStorage m_powerStorage;
    bool m_initialized = false;
};
