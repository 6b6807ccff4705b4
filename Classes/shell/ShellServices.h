#pragma once
// What the scene manager and the login screen ask of parts of the app built beside them: the relay
// client, the friend cache (social), the short ranking (leaderboards) and the consent popup. The
// relay part goes to the relay client and the consent part to the personalised-ads question; the
// others are stand-ins that do nothing and know nothing until their subsystems install their own.
// Tests install recorders.
#include <cstdint>
#include <vector>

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

class IConsentPopups {
public:
    virtual ~IConsentPopups() = default;
    virtual void showGDPRPopup1() = 0;
};

// The installed parts; installing null brings the default back.
class ShellServices {
public:
    static IRelayLink& relay();
    static ISocialCache& social();
    static IRankingsRefresh& rankings();
    static IConsentPopups& consent();

    static void install(IRelayLink* relay);
    static void install(ISocialCache* social);
    static void install(IRankingsRefresh* rankings);
    static void install(IConsentPopups* consent);
};
