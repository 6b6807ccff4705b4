#include "Classes/shell/ShellServices.h"

#include "app_core/online/ServerRestAPI.h"

namespace {

// The REST client as it stands: the configuration call, the reinstall floors and the flags of the
// user record. It has no sales call and no relay token yet.
class StandInRest : public IStartupRestCalls {
public:
    void setCoinsToGiveOnOldUserReinstall(int64_t coins) override {
        ServerRestAPI::getInstance()->coinsToGiveOnOldUserReinstall = coins;
    }
    void setGemsToGiveOnOldUserReinstall(int64_t gems) override {
        ServerRestAPI::getInstance()->gemsToGiveOnOldUserReinstall = gems;
    }
    void getDataFromServerOnAppStart(bool) override { ServerRestAPI::getInstance()->getAppConfigDataFromServer(); }
    std::string getRelayToken() override { return ServerRestAPI::getInstance()->jwtForWebsocketServer; }
    bool isExistingUser() override { return ServerRestAPI::getInstance()->existingUser; }
};

class StandInPictures : public IPictureDownloads {
public:
    void checkAndDoCleaup() override {}
};

class StandInRelay : public IRelayLink {
public:
    void checkConnection() override {}
    void closeConnection() override {}
    void sendLiveStatus(bool) override {}
    void pausePingSending() override {}
    void resumePingSending() override {}
    void setUsersToTrack(const std::vector<int64_t>&) override {}
    std::vector<int64_t> getNearbyUserIds() override { return {}; }
};

// Nothing has been fetched: the friend list counts as not failed and empty.
class StandInSocial : public ISocialCache {
public:
    bool didLastFriendListFetchFail() override { return false; }
    std::vector<int64_t> getFriendUserIds() override { return {}; }
};

class StandInRankings : public IRankingsRefresh {
public:
    void refreshShortRankingDataIfNeeded() override {}
};

class StandInEconomy : public IEconomyGlue {
public:
    void setForceStopUnityGDPR(bool) override {}
    void setForceStopAdmobGDPR(bool) override {}
    void checkAndShowCrossPromoPrize() override {}
};

class StandInConsent : public IConsentPopups {
public:
    void showGDPRPopup1() override {}
};

template <class Interface, class StandIn>
struct Slot {
    StandIn standIn;
    Interface* installed = nullptr;
    Interface& get() { return installed != nullptr ? *installed : standIn; }
};

Slot<IStartupRestCalls, StandInRest> g_rest;
Slot<IPictureDownloads, StandInPictures> g_pictures;
Slot<IRelayLink, StandInRelay> g_relay;
Slot<ISocialCache, StandInSocial> g_social;
Slot<IRankingsRefresh, StandInRankings> g_rankings;
Slot<IEconomyGlue, StandInEconomy> g_economy;
Slot<IConsentPopups, StandInConsent> g_consent;

}  // namespace

IStartupRestCalls& ShellServices::rest() { return g_rest.get(); }
IPictureDownloads& ShellServices::pictures() { return g_pictures.get(); }
IRelayLink& ShellServices::relay() { return g_relay.get(); }
ISocialCache& ShellServices::social() { return g_social.get(); }
IRankingsRefresh& ShellServices::rankings() { return g_rankings.get(); }
IEconomyGlue& ShellServices::economy() { return g_economy.get(); }
IConsentPopups& ShellServices::consent() { return g_consent.get(); }

void ShellServices::install(IStartupRestCalls* rest) { g_rest.installed = rest; }
void ShellServices::install(IPictureDownloads* pictures) { g_pictures.installed = pictures; }
void ShellServices::install(IRelayLink* relay) { g_relay.installed = relay; }
void ShellServices::install(ISocialCache* social) { g_social.installed = social; }
void ShellServices::install(IRankingsRefresh* rankings) { g_rankings.installed = rankings; }
void ShellServices::install(IEconomyGlue* economy) { g_economy.installed = economy; }
void ShellServices::install(IConsentPopups* consent) { g_consent.installed = consent; }
