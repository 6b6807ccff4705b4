#include "app_core/server/BotDetails.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <rapidjson/document.h>

#include "app_core/foundation/Utils.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/ServerConfig.h"

BotInfo& BotInfo::operator=(const BotInfo& other) {
    if (this != &other) {
        name = other.name;
        fbid = other.fbid;
        profilePicId = other.profilePicId;
        botId = other.botId;
        isVIP = other.isVIP;
        userId = other.userId;
        cdnProfilePicId = other.cdnProfilePicId;
        nameV2 = other.nameV2;
    }
    return *this;
}

BotDetails* BotDetails::getIns() {
    static BotDetails instance;
    return &instance;
}

void BotDetails::addGuestBots(long firstId, int count, bool randomNumbers) {
    for (int k = 0; k < count; ++k) {
        BotInfo info;
        info.botId = firstId + k;
        const long number = randomNumbers ? (std::rand() % 7000 + 2000) : (info.botId + 1);
        info.name = m_namePrefix + std::to_string(number);
        info.profilePicId = std::rand() % 10 + 1;
        info.isVIP = false;
        info.userId = m_nextUserId++;
        m_bots[info.botId] = info;
    }
}

BotListReadResult BotDetails::readBotDetailsFromData(const char* json, bool cdnPictures, long firstCdnPicture, int) {
    m_nextUserId = kFirstBotUserId;
    BotListReadResult result{0, kFirstListedBotId};

    rapidjson::Document doc;
    if (json != nullptr) {
        doc.Parse(json);
    }
    if (json == nullptr || doc.HasParseError() || !doc.IsObject() || !doc.HasMember("botdetails") ||
        !doc["botdetails"].IsArray()) {
        ServerLog::log(LOGLEVEL_ERROR, "Error while loading bot-details json. document.IsObject failed");
        return result;
    }

    const auto textOf = [](const rapidjson::Value& element, const char* key) -> std::string {
        if (!element.IsObject()) return {};
        auto it = element.FindMember(key);
        if (it == element.MemberEnd() || !it->value.IsString()) return {};
        return std::string(it->value.GetString(), it->value.GetStringLength());
    };

    const rapidjson::Value& list = doc["botdetails"];
    for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
        // An element that is not an object still takes its position, with empty texts, so ids and
        // picture numbers follow the list order.
        const rapidjson::Value& element = list[i];
        BotInfo info;
        info.botId = kFirstListedBotId + static_cast<int64_t>(i);
        info.name = textOf(element, "name");
        info.fbid = textOf(element, "fbid");
        info.profilePicId = static_cast<int64_t>(i % 10) + 1;
        info.isVIP = (i % 10) == 0;
        info.userId = m_nextUserId++;
        if (cdnPictures) {
            info.cdnProfilePicId = std::to_string(static_cast<long>(i) + firstCdnPicture);
            info.nameV2 = textOf(element, "nameV2");
        }
        m_bots[info.botId] = info;
    }
    result.botsRead = static_cast<int>(list.Size());
    result.nextFreeId = kFirstListedBotId + result.botsRead;
    return result;
}

void BotDetails::readBotDetailsFromFile(std::string fileName, ServerConfig* config) {
    m_botListLoaded = true;
    m_botListFileName = fileName;

    BotListReadResult read{0, kFirstListedBotId};
    unsigned long length = 0;
    unsigned char* data = Utils::getFileData(fileName, "r", &length);
    if (data != nullptr) {
        read = readBotDetailsFromData(reinterpret_cast<const char*>(data), config && config->botcdn_pics_enabled,
                                      config ? static_cast<long>(config->cdn_pic_id_start) : 0L, 0);
        std::free(data);
    } else {
        ServerLog::log(LOGLEVEL_INFO, "BotDetails: error while loading json file buff == null");
    }

    const int64_t multiplier = config ? config->guest_bots_multiplier : 2;
    int64_t count = static_cast<int64_t>(read.botsRead) * multiplier;
    if (count <= 40) count = 40;
    addGuestBots(static_cast<long>(read.nextFreeId), static_cast<int>(count), true);
}

void BotDetails::shuffle(std::vector<int64_t>& ids) {
    if (ids.size() < 2) return;
    for (size_t p = 0; p + 1 < ids.size(); ++p) {
        const double r = static_cast<double>(ids.size() - p);
        auto j = static_cast<size_t>(std::floor(static_cast<double>(std::rand()) * std::ldexp(1.0, -31) * r));
        if (j >= ids.size() - p) j = ids.size() - p - 1;
        if (j != 0) std::swap(ids[p], ids[p + j]);
    }
}

void BotDetails::refillTotalBotPoolIfNeeded(ServerConfig* config, bool force) {
    if (!m_totalPool.empty() && !force) return;
    m_totalPool.clear();
    if (m_botListLoaded) {
        readBotDetailsFromFile(m_botListFileName, config);
    }
    m_totalPool.reserve(m_bots.size());
    for (const auto& entry : m_bots) {
        m_totalPool.push_back(entry.first);
    }
    shuffle(m_totalPool);
}

int64_t BotDetails::dealOne(ServerConfig* config) {
    refillTotalBotPoolIfNeeded(config, false);

    const int64_t interval = config ? config->bot_batch_change_interval : 3600;
    const int64_t batchSize = config ? config->bot_batch_size : 10;
    const int64_t now = Utils::getTimeInSecs();
    if (m_batchPool.empty() || m_batchStartTime < 0 || now - m_batchStartTime > interval) {
        m_batchStartTime = now;
        m_batchPool.clear();
        for (int64_t n = 0; n < batchSize; ++n) {
            refillTotalBotPoolIfNeeded(config, false);
            if (m_totalPool.empty()) break;  // no bots at all
            m_batchPool.push_back(m_totalPool.back());
            m_totalPool.pop_back();
        }
    }
    if (m_availablePool.empty()) {
        m_availablePool = m_batchPool;
        shuffle(m_availablePool);
    }
    if (m_availablePool.empty()) {
        return kNoBotId;  // empty batch: nothing to deal
    }
    const int64_t id = m_availablePool.back();
    m_availablePool.pop_back();
    return id;
}

int64_t BotDetails::getRandomBotId(ServerConfig* config) { return dealOne(config); }

int64_t BotDetails::getRandomBotId(std::vector<long> excluded, ServerConfig* config) {
    const auto isExcluded = [&excluded](int64_t id) {
        return std::find(excluded.begin(), excluded.end(), static_cast<long>(id)) != excluded.end();
    };
    // What is left of the current pass plus one whole batch: past that, dealing would only repeat
    // ids already refused, so a room holding every id of the batch would spin until the batch changes.
    const int64_t batchSize = config ? config->bot_batch_size : 10;
    const int64_t attempts = static_cast<int64_t>(m_availablePool.size()) + std::max<int64_t>(batchSize, 0) + 1;
    for (int64_t n = 0; n < attempts; ++n) {
        const int64_t id = dealOne(config);
        if (id == kNoBotId) break;
        if (!isExcluded(id)) return id;
    }
    for (const auto& entry : m_bots) {
        if (!isExcluded(entry.first)) return entry.first;
    }
    return kNoBotId;
}

void BotDetails::reloadBotDetails_http(ServerConfig* config) {
    refillTotalBotPoolIfNeeded(config, true);
    m_batchPool.clear();
    m_availablePool.clear();
}

const BotInfo* BotDetails::find(long botId) const {
    auto it = m_bots.find(botId);
    return it == m_bots.end() ? nullptr : &it->second;
}

const BotInfo* BotDetails::randomRecord() const {
    if (m_bots.empty()) return nullptr;
    auto it = m_bots.begin();
    std::advance(it, static_cast<long>(static_cast<size_t>(std::rand()) % m_bots.size()));
    return &it->second;
}

std::string BotDetails::getNameForId(long botId) {
    const BotInfo* info = find(botId);
    if (!info) info = randomRecord();
    return info ? info->name : std::string();
}

std::string BotDetails::getNameV2ForId(long botId) {
    const BotInfo* info = find(botId);
    if (!info) info = randomRecord();
    return info ? info->nameV2 : std::string();
}

std::string BotDetails::getFBIDForId(long botId) {
    const BotInfo* info = find(botId);
    if (!info) info = randomRecord();
    return info ? info->fbid : std::string();
}

std::string BotDetails::getCDNProfilePicID(long botId) {
    const BotInfo* info = find(botId);
    if (!info) info = randomRecord();
    return info ? info->cdnProfilePicId : std::string();
}

int64_t BotDetails::getUserIdForId(long botId) {
    const BotInfo* info = find(botId);
    if (!info) info = randomRecord();
    return info ? info->userId : 0;
}

int64_t BotDetails::getProfilePicIdforId(long botId) {
    const BotInfo* info = find(botId);
    return info ? info->profilePicId : 2;
}

bool BotDetails::getIsVIPForId(long botId) {
    const BotInfo* info = find(botId);
    return info ? info->isVIP : false;
}

void BotDetails::logAllPools() {
    const auto line = [this](int64_t id) {
        const BotInfo* info = find(static_cast<long>(id));
        if (!info) return std::string("not found");
        return "name : " + info->name + ", namev2 = " + info->nameV2;
    };
    ServerLog::log(LOGLEVEL_INFO, "--------Pool output-------------");
    ServerLog::log(LOGLEVEL_INFO, "--------total pool-------------");
    for (int64_t id : m_totalPool) ServerLog::log(LOGLEVEL_INFO, line(id));
    ServerLog::log(LOGLEVEL_INFO, "--------stable pool-------------");
    for (int64_t id : m_batchPool) ServerLog::log(LOGLEVEL_INFO, line(id));
    ServerLog::log(LOGLEVEL_INFO, "--------stable pool-------------");
    for (int64_t id : m_availablePool) ServerLog::log(LOGLEVEL_INFO, line(id));
}

std::string BaseBot::getFBID() const { return BotDetails::getIns()->getFBIDForId(static_cast<long>(botId)); }

std::string BaseBot::getCDNProfilePicID() const {
    return BotDetails::getIns()->getCDNProfilePicID(static_cast<long>(botId));
}

int64_t BaseBot::getProfilePicId() const {
    return BotDetails::getIns()->getProfilePicIdforId(static_cast<long>(botId));
}

bool BaseBot::isVIP() const { return BotDetails::getIns()->getIsVIPForId(static_cast<long>(botId)); }

void BaseBot::setNextRandomDelay(int minSeconds, int maxSeconds) {
    if (minSeconds == maxSeconds) {
        nextDelayMillis = static_cast<int64_t>(minSeconds) * 1000;
    } else {
        const int span = std::abs(minSeconds - maxSeconds);
        nextDelayMillis = static_cast<int64_t>(minSeconds + std::rand() % span) * 1000;
        const int d = std::rand() % 100;
        if (d < 5) {
            nextDelayMillis = 20;
        } else if (d < 20) {
            nextDelayMillis = 1000;
        }
    }
    lastActionTime = Utils::getTimeInSecs();
}
