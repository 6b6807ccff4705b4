/*
 * Gives callers one access point for each of four services, backed by a default until something
 * else is installed. An accessor asks its slot, which answers with the installed object or else
 * its built-in fallback, so callers never deal with null. The slots are globals shared by the
 * whole process, and an install affects the calls that follow it.
 */
#include "Classes/shell/ShellServices.h"

#include "Classes/shell/ConsentPopups.h"
#include "app_core/online/WebSocketHandler.h"

namespace {

// Looked up on every call rather than stored, so constructing the global link does not touch the
// client.
RelayServer::WebSocketHandler* relayClient() { return RelayServer::WebSocketHandler::getInstance(); }

class RelayClientLink : public IRelayLink {
public:
    void checkConnection() override { relayClient()->checkConnection(); }
    void closeConnection() override { relayClient()->closeConnection(); }
    // Without a live connection there is no one to tell; the next connection starts off the table.
    void sendLiveStatus(bool onTable) override { relayClient()->sendLiveStatus(onTable); }
    void pausePingSending() override { relayClient()->pausePingSending(); }
    void resumePingSending() override { relayClient()->resumePingSending(); }
    void setUsersToTrack(const std::vector<int64_t>& userIds) override { relayClient()->setUsersToTrack(userIds); }
    std::vector<int64_t> getNearbyUserIds() override { return relayClient()->nearbyUserIds; }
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

class ConsentQuestion : public IConsentPopups {
public:
    void showGDPRPopup1() override { GDPRPopup1::show(); }
};

// The slot owns its fallback but not the installed object, which must stay alive until it is
// replaced or cleared with null.
template <class Interface, class Default>
struct Slot {
    Default fallback;
    Interface* installed = nullptr;
    Interface& get() { return installed != nullptr ? *installed : fallback; }
};

Slot<IRelayLink, RelayClientLink> g_relay;
Slot<ISocialCache, StandInSocial> g_social;
Slot<IRankingsRefresh, StandInRankings> g_rankings;
Slot<IConsentPopups, ConsentQuestion> g_consent;

}  // namespace

// Fetch the reference anew for each use: one kept across an install still points at the earlier
// object.
IRelayLink& ShellServices::relay() { return g_relay.get(); }
ISocialCache& ShellServices::social() { return g_social.get(); }
IRankingsRefresh& ShellServices::rankings() { return g_rankings.get(); }
IConsentPopups& ShellServices::consent() { return g_consent.get(); }

// The argument's pointer type picks the slot, so clearing one needs a typed null; a bare nullptr
// would be ambiguous between the four overloads.
void ShellServices::install(IRelayLink* relay) { g_relay.installed = relay; }
void ShellServices::install(ISocialCache* social) { g_social.installed = social; }
void ShellServices::install(IRankingsRefresh* rankings) { g_rankings.installed = rankings; }
void ShellServices::install(IConsentPopups* consent) { g_consent.installed = consent; }
