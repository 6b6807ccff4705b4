/*
 * Answers for a bot's identity: values stored in the Bot come first, and the user id, name and
 * pictures fall back on the BotDetails entry of its botId. getClientInfoOfBot packs the result
 * into a ClientInfo, so that other code can treat the bot as a player. After setDataFromClient the
 * record has to be built anew to show the values taken over.
 */
#include "Classes/server/Bot.h"

#include <cstdlib>

#include "app_core/net/ClientInfo.h"
#include "app_core/server/BotDetails.h"
#include "app_core/server/ServerConfig.h"

Bot::Bot(long botId, long sid, long userId, std::string name, long money)
    : botId(botId), sid(sid), money(money), name(std::move(name)), userId(userId) {
    // The parameters hide the members of the same name, and the name parameter has been moved
    // from, so the tests must go through this->.
    if (this->userId < 1) this->userId = BotDetails::getIns()->getUserIdForId(botId);
    if (this->name.empty()) this->name = BotDetails::getIns()->getNameForId(botId);
    setNextRandomDelay();
}

void Bot::setNextRandomDelay() {
    delay = (std::rand() % 2 == 0) ? 1000 : 2000;
    delayChosenAt = std::time(nullptr);
}

float Bot::getRandomDelay(ServerConfig* config) const {
    const float multiplier = config ? config->bot_turn_time_multiplier : 1.0f;
    return static_cast<float>(delay) * multiplier;
}

std::string Bot::getFBID() const { return fbId.empty() ? BotDetails::getIns()->getFBIDForId(botId) : fbId; }

int64_t Bot::getProfilePicId() const {
    return profilePicId == -1 ? BotDetails::getIns()->getProfilePicIdforId(botId) : profilePicId;
}

std::string Bot::getCDNProfilePicID() const { return BotDetails::getIns()->getCDNProfilePicID(botId); }
bool Bot::isVIP() const { return BotDetails::getIns()->getIsVIPForId(botId); }
std::string Bot::getNameV2() const { return BotDetails::getIns()->getNameV2ForId(botId); }

std::shared_ptr<ClientInfo> Bot::getClientInfoOfBot() const {
    auto* pool = BotDetails::getIns();
    auto info = ClientInfo::createNewWithBotId(botId);
    info->isBot = true;
    info->sid = sid;
    info->name = name;
    // This name, the VIP flag and the CDN picture follow botId, even after setDataFromClient.
    info->displayName = pool->getNameV2ForId(botId);
    info->userId = userId;
    info->fbId = getFBID();
    info->profilePicId = profilePicId == -1 ? pool->getProfilePicIdforId(botId) : profilePicId;
    // Gives 15 to 44, drawn anew for each record.
    info->level = std::rand() % 30 + 15;
    info->isVip = pool->getIsVIPForId(botId);
    info->cdnProfilePicId = pool->getCDNProfilePicID(botId);
    return info;
}

void Bot::setDataFromClient(const std::shared_ptr<ClientInfo>& client) {
    if (!client) return;
    name = client->name;
    userId = client->userId;
    profilePicId = client->profilePicId;
    fbId = client->fbId;
    sid = client->sid;
}
