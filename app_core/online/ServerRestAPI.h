#pragma once
// The REST calls that concern the app as a whole, each built in the frame of RestAPIAuthHandler.
// Engine thread only.
#include <cstdint>
#include <string>

#include "app_core/foundation/FoundationRestCalls.h"
#include "rapidjson/document.h"

// Also the foundation's REST calls (FoundationRestCalls), which the app installs at launch.
class ServerRestAPI : public FoundationRestCalls {
public:
    static ServerRestAPI* getInstance();

    void createOrUpdateUser(int64_t userId, const std::string& id1, const std::string& id2, const std::string& email,
                            const std::string& facebookId, const std::string& name, int profilePicId) override;
    void sendNotificationTokenToServer(const std::string& token) override;
    void submitAuthenticatedGet(const std::string& url, JsonReply onSuccess, JsonReply onFailure) override;
    void getAppConfigDataFromServer();

    // The user reply of createOrUpdateUser; public so that a reply can be replayed in tests.
    void onUserCreateOrUpdateReply(rapidjson::Document& document);
    // A reply of the configuration calls: a JSON object of string members.
    static void onAppConfigReply(const rapidjson::Value& document);

    int64_t coinsToGiveOnOldUserReinstall = 30000;
    int64_t gemsToGiveOnOldUserReinstall = 0;
    std::string jwtForWebsocketServer;
    bool existingUser = false;

private:
    ServerRestAPI() = default;
};
