#pragma once
// What the app shell asks of the subsystems built beside it: the REST start-up calls, the picture
// clean-up and the relay client (online), the friend cache (social), the short ranking
// (leaderboards), the ads and cross-promotion glue (economy) and the consent popup (menus). Each
// subsystem installs its part; until then a stand-in does the least the shell needs: the REST part
// goes through the calls the REST client has (the remote configuration, the user record's flags),
// the others do nothing and know nothing.
#include <cstdint>
#include <string>
#include <vector>

class IStartupRestCalls {
public:
    virtual ~IStartupRestCalls() = default;
    // Floors the backend applies when it restores a reinstalled user's balances.
    virtual void setCoinsToGiveOnOldUserReinstall(int64_t coins) = 0;
    virtual void setGemsToGiveOnOldUserReinstall(int64_t gems) = 0;
    // The remote configuration and the active sales, and the relay token when asked.
    virtual void getDataFromServerOnAppStart(bool withRelayToken) = 0;
    // Empty until the backend has sent it.
    virtual std::string getRelayToken() = 0;
    // Whether the create-or-update reply marked the user as one the backend knew (a reinstall).
    virtual bool isExistingUser() = 0;
};

class IPictureDownloads {
public:
    virtual ~IPictureDownloads() = default;
    // Removes old downloaded profile pictures.
    virtual void checkAndDoCleaup() = 0;
};

class IRelayLink {
public:
    virtual ~IRelayLink() = default;
    virtual void checkConnection() = 0;
    virtual void closeConnection() = 0;
    virtual void sendLiveStatus(bool onTable) = 0;
    virtual void pausePingSending() = 0;
    virtual void resumePingSending() = 0;
    virtual void setUsersToTrack(const std::vector<int64_t>& userIds) = 0;
    // The nearby players of the last answer, in its order.
    virtual std::vector<int64_t> getNearbyUserIds() = 0;
};

class ISocialCache {
public:
    virtual ~ISocialCache() = default;
    virtual bool didLastFriendListFetchFail() = 0;
    // The cached friends' user ids, in list order.
    virtual std::vector<int64_t> getFriendUserIds() = 0;
};

class IRankingsRefresh {
public:
    virtual ~IRankingsRefresh() = default;
    virtual void refreshShortRankingDataIfNeeded() = 0;
};

class IEconomyGlue {
public:
    virtual ~IEconomyGlue() = default;
    // The consent switches of the two ad networks.
    virtual void setForceStopUnityGDPR(bool stop) = 0;
    virtual void setForceStopAdmobGDPR(bool stop) = 0;
    // The install prize of a promoted app that was clicked and is now installed.
    virtual void checkAndShowCrossPromoPrize() = 0;
};

class IConsentPopups {
public:
    virtual ~IConsentPopups() = default;
    virtual void showGDPRPopup1() = 0;
};

// The installed parts; every pointer is a stand-in until its subsystem installs its own (and
// installing null brings the stand-in back).
class ShellServices {
public:
    static IStartupRestCalls& rest();
    static IPictureDownloads& pictures();
    static IRelayLink& relay();
    static ISocialCache& social();
    static IRankingsRefresh& rankings();
    static IEconomyGlue& economy();
    static IConsentPopups& consent();

    static void install(IStartupRestCalls* rest);
    static void install(IPictureDownloads* pictures);
    static void install(IRelayLink* relay);
    static void install(ISocialCache* social);
    static void install(IRankingsRefresh* rankings);
    static void install(IEconomyGlue* economy);
    static void install(IConsentPopups* consent);
};
