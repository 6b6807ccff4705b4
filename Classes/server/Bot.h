#pragma once
// A computer player's identity on the server: which bot-pool entry it stands for, its session id
// in the room, how it looks to other players and how long it waits before acting. Its Ludo play is
// the model's LudoBot, called by the room with the bot's skill.

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

class ClientInfo;
class ServerConfig;

class Bot {
public:
    Bot(long botId, long sid, long userId, std::string name, long money);
    virtual ~Bot() = default;

    void setNextRandomDelay();
    // The delay times bot_turn_time_multiplier, in milliseconds.
    float getRandomDelay(ServerConfig* config) const;
    std::shared_ptr<ClientInfo> getClientInfoOfBot() const;
    // Takes over a leaving player's seat: name, user id, pictures and session id.
    void setDataFromClient(const std::shared_ptr<ClientInfo>& client);

    std::string getFBID() const;
    int64_t getProfilePicId() const;
    std::string getCDNProfilePicID() const;
    bool isVIP() const;
    std::string getNameV2() const;

    int64_t getBotId() const { return botId; }
    int64_t getSid() const { return sid; }
    int getSkill() const { return skill; }

    std::time_t delayChosenAt = 0;
    int64_t delay = 1000;
    int64_t botId;
    int64_t sid;
    int64_t money;
    std::string name;
    int64_t userId;
    int64_t profilePicId = -1;
    std::string fbId;
    int skill = 45;
};
