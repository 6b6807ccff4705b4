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

namespace {

// The first-run gift of powers.
constexpr struct {
    EPiecePower power;
    int64_t count;
} kFirstRunGift[] = {
        {EPiecePower_SEND_HOME, 2}, {EPiecePower_KEEP_DIE, 3},  {EPiecePower_FREEZE, 0},
        {EPiecePower_REROLL, 14},   {EPiecePower_SUPER_SIX, 0},
};

}  // namespace

void UserCollectables::initialize() {
    // A damaged file has been moved aside by the load; the counts start again as on a new install
    // rather than as zeros written over what it held.
    const bool loaded = m_powerStorage.loadFromFile() == JsonKVStorage::ELoad::LOADED;
    // The gift goes into the file in one write, so a kill leaves all of it or none. A file that holds
    // only part of it was left by a start killed between the one-power-at-a-time writes of earlier
    // versions: the powers it lacks are given now, the counts it holds stay as they are.
    rapidjson::Document gift;
    gift.SetObject();
    for (const auto& [power, count] : kFirstRunGift) {
        if (loaded && getPowerCount(power) != -1) continue;
        gift.AddMember(rapidjson::Value(getKeyForPower(power).c_str(), gift.GetAllocator()), rapidjson::Value(count),
                       gift.GetAllocator());
    }
    if (gift.MemberCount() > 0) {
        m_powerStorage.loadFromJsonObject(gift);
        m_powerStorage.flushToFile();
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
