#include "app_core/economy/UserCollectables.h"

#include <limits>

#include "app_core/foundation/Utils.h"

UserCollectables* UserCollectables::inst() {
    static UserCollectables* instance = new UserCollectables();
    return instance;
}

UserCollectables::UserCollectables() : m_powerStorage(kFileName) {}

void UserCollectables::resetForTests() {
    m_powerStorage = JsonKVStorage(kFileName);
    m_initialized = false;
}

std::string UserCollectables::getKeyForPower(EPiecePower power) {
    return "power_count_" + Utils::intToString(static_cast<int>(power));
}

void UserCollectables::initialize() {
    // A damaged file has been moved aside by the load; the counts start again as on a new install
    // rather than as zeros written over what it held.
    if (m_powerStorage.loadFromFile() != JsonKVStorage::ELoad::LOADED) {
        // The first-run gift, in the order a new install has always written it.
        m_powerStorage.setInt64ForKey(getKeyForPower(EPiecePower_SEND_HOME), 2);
        m_powerStorage.setInt64ForKey(getKeyForPower(EPiecePower_KEEP_DIE), 3);
        m_powerStorage.setInt64ForKey(getKeyForPower(EPiecePower_FREEZE), 0);
        m_powerStorage.setInt64ForKey(getKeyForPower(EPiecePower_REROLL), 14);
        m_powerStorage.setInt64ForKey(getKeyForPower(EPiecePower_SUPER_SIX), 0);
    }
    m_initialized = true;
}

int64_t UserCollectables::getPowerCount(EPiecePower power) const {
    return m_powerStorage.getInt64ForKey(getKeyForPower(power), -1);
}

void UserCollectables::setPowerCount(EPiecePower power, int64_t count) {
    // Every write rewrites the whole file from memory, so one made before the file was loaded would
    // wipe the other counts.
    if (!m_initialized) initialize();
    m_powerStorage.setInt64ForKey(getKeyForPower(power), static_cast<long>(count));
}

void UserCollectables::incrementPowerCount(EPiecePower power, int64_t amount) {
    if (!m_initialized) initialize();
    // A hand-edited count near the 64-bit limit stops there rather than wrapping round.
    int64_t sum = 0;
    if (__builtin_add_overflow(getPowerCount(power), amount, &sum))
        sum = amount > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    setPowerCount(power, sum);
}

void UserCollectables::decrementPowerCount(EPiecePower power, int64_t amount) {
    if (!m_initialized) initialize();
    const int64_t count = getPowerCount(power);
    setPowerCount(power, count > amount ? count - amount : 0);
}
