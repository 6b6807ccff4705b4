#pragma once
// The REST calls that concern the app as a whole, each built in the frame of RestAPIAuthHandler: the
// remote configuration, the active sales, the relay token, the user's creation or update, balance,
// abuse and purchase reports, the two rankings fetches and the push token. Replies are either kept
// here (relay token, existing-user flag, user id) or handed to the manager that owns the data.
// Engine thread only.
//
// The user is created once at a time: while a creation is on its way, further requests for one are
// folded into it (a later change of name or picture follows as one update once the id is known).
// Calls that name the user in their path wait, while there is no user id, until the backend has
// given one, instead of going out for user -1.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app_core/foundation/ECurrency.h"
#include "app_core/foundation/FoundationRestCalls.h"
#include "app_core/online/OnlineReceivers.h"
#include "rapidjson/document.h"

// Also the foundation's REST calls (FoundationRestCalls), which the app installs at launch.
class ServerRestAPI : public FoundationRestCalls {
public:
    static ServerRestAPI* getInstance();

    void setCoinsToGiveOnOldUserReinstall(int64_t coins) { coinsToGiveOnOldUserReinstall = coins; }
    void setGemsToGiveOnOldUserReinstall(int64_t gems) { gemsToGiveOnOldUserReinstall = gems; }

    void getDataFromServerOnAppStart(bool withJWT);
    void checkAndFetchConfigData(bool withJWT);
    void fetchJWTForWebsocketServer();
    void getAppConfigDataFromServer();
    void getSaleDataFromServer();
    void getCDNInfoForProfilePic(const std::string& picCDNID);
    void createOrUpdateUser(int64_t userId, const std::string& id1, const std::string& id2, const std::string& email,
                            const std::string& facebookId, const std::string& name, int profilePicId) override;
    void saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta, const std::string& source,
                                  int64_t changeTime);
    void reportAbuse(int64_t toUserId, int abuseType, int64_t weight);
    void sendPurchaseEventOnServer(const std::string& receipt);
    void getAllRankingsData();
    void getShortRankingsData();
    std::string getPrivacyPolicyURL() const;
    void sendNotificationTokenToServer(const std::string& token) override;
    void submitAuthenticatedGet(const std::string& url, JsonReply onSuccess, JsonReply onFailure) override;

    void setEconomyReceiver(IRestEconomyReceiver* receiver) { m_economy = receiver; }
    void setRankingsReceiver(IRestRankingsReceiver* receiver) { m_rankings = receiver; }

    // Configuration keys a server reply may not set: the addresses of the backend and the relay.
    static const std::set<std::string>& keysTheServerMayNotSet();

    // Calls waiting for a user id; for diagnostics and tests.
    size_t heldCallCount() const { return m_heldUntilUserId.size(); }
    // Puts everything back as at start-up, receivers included; for tests.
    void resetForTests();

    int64_t coinsToGiveOnOldUserReinstall = 30000;
    int64_t gemsToGiveOnOldUserReinstall = 0;
    std::string jwtForWebsocketServer;
    bool existingUser = false;

private:
    struct UserFields {
        std::string id1, id2, email, facebookId, name;
        int profilePicId = 0;
        bool operator==(const UserFields&) const = default;
    };

    ServerRestAPI() = default;
    void sendUserRequest(int64_t userId, const UserFields& fields);
    void onUserReply(rapidjson::Document& document, bool creation);
    void onUserRequestDone(bool creation);
    void restoreBalance(ECurrency currency, int64_t serverBalance, std::optional<int64_t> floor);
    void onJWTReply(rapidjson::Document& document);
    using RankingsHandler = void (IRestRankingsReceiver::*)(rapidjson::Document&, bool);
    void fetchRankings(const char* path, RankingsHandler handler, const char* catchText, const char* failureText);
    // Runs the call now when there is a user id; else keeps it (and asks for the user) until there is.
    void whenUserIdKnown(std::function<void()> call);
    void runHeldCalls();

    IRestEconomyReceiver* m_economy = nullptr;
    IRestRankingsReceiver* m_rankings = nullptr;
    bool m_creationInFlight = false;
    std::optional<UserFields> m_creationFields;
    std::optional<UserFields> m_pendingUpdate;
    std::vector<std::function<void()>> m_heldUntilUserId;
};
