/*
 * Connects the social and rankings managers to the shell's service slots, the menu hooks and the
 * private-room flow. After install, a menu action runs a small lambda that opens a popup or asks a
 * manager singleton, while shell code reaches the same data through the two adapters. The adapters
 * and the private-room screens live in this file's globals, and others hold only plain pointers to
 * them, so uninstall has to detach what it destroys.
 */
#include "Classes/shell/SocialScreens.h"

#include <memory>

#include "Classes/shell/MenuHooks.h"
#include "Classes/shell/ProfilePicSelectionPopup.h"
#include "Classes/shell/SceneManager.h"
#include "Classes/shell/ShellServices.h"
#include "app_core/leaderboards/ClientRankingsManager.h"
#include "app_core/leaderboards/RankingHelpPopups.h"
#include "app_core/leaderboards/RankingsPopup.h"
#include "app_core/social/ClientSocialDataManager.h"
#include "app_core/social/NearbyPlayers.h"
#include "app_core/social/PrivateRoomCreationManager.h"
#include "app_core/social/PrivateRoomPopups.h"
#include "app_core/social/SocialPopupMain.h"
#include "app_core/social/SocialUserInfoPopup.h"

namespace {

class SocialCache : public ISocialCache {
public:
    bool didLastFriendListFetchFail() override {
        return ClientSocialDataManager::getInstance()->friendListDS.lastFetchFailed;
    }
    std::vector<int64_t> getFriendUserIds() override {
        std::vector<int64_t> ids;
        const auto& friends = ClientSocialDataManager::getInstance()->friendList;
        // No list yet gives an empty result, the same as having no friends;
        // didLastFriendListFetchFail is the separate sign of a failed fetch.
        if (!friends) return ids;
        ids.reserve(friends->size());
        // Null entries are left out, so the result can be shorter than the friend list.
        for (const auto& user : *friends)
            if (user) ids.push_back(user->getUserId());
        return ids;
    }
};

class RankingsRefresh : public IRankingsRefresh {
public:
    void refreshShortRankingDataIfNeeded() override {
        ClientRankingsManager::getInstance()->refreshShortRankingDataIfNeeded();
    }
};

// These have static lifetime because ShellServices keeps their bare addresses. They hold no data
// of their own, so they can be installed again after an uninstall.
SocialCache g_socialCache;
RankingsRefresh g_rankingsRefresh;
std::unique_ptr<PrivateRoomScreens> g_privateRoomScreens;

// A private room's game: the join and connection the room built, then the table scene.
void startPrivateTable(std::shared_ptr<ClientConnectionPrefrences> preferences,
                       std::shared_ptr<UserGameChoices> choices) {
    // The connection and the choices are stored first, so that both are in place by the time the
    // table scene is requested.
    SceneManager* scenes = SceneManager::getInst();
    scenes->setConnectionPrefrences(std::move(preferences));
    scenes->setUserGameChoices(std::move(choices));
    scenes->changeScene(SceneManager::SCENE_TABLE);
}

}  // namespace

void SocialScreens::install(ToastLayer::RoomInviteHooks& invites) {
    // Made now so that it takes its replies and gives the profile its statistics from the start.
    ClientRankingsManager::getInstance();
    ShellServices::install(&g_socialCache);
    ShellServices::install(&g_rankingsRefresh);

    // The lambdas capture nothing and look up their manager when called, so no hook holds on to an
    // object that could go away.
    MenuHooks& hooks = MenuHooks::get();
    hooks.openRankings = [] { RankingsPopup::show(); };
    hooks.openRankingIntro = [] { RankingIntroPopup::show(); };
    hooks.myDailyRank = [] { return static_cast<int>(ClientRankingsManager::getInstance()->getMyRank(DAILY)); };
    hooks.invalidateShortRankings = [] { ClientRankingsManager::getInstance()->invalidateShortRankings(); };
    hooks.refreshShortRankings = [] { ClientRankingsManager::getInstance()->refreshShortRankingDataIfNeeded(); };
    hooks.openOwnProfile = [] {
        SocialUserInfoPopup::show(SocialUserInfoPopup::OWN_PROFILE, std::shared_ptr<User>(), nullptr);
    };
    SocialUserInfoPopup::setProfilePicSelectionOpener([] { ProfilePicSelectionPopup::show(); });
    hooks.openSocial = [] { SocialPopupMain::show({}, SocialPopupMain::SOCIAL, false); };
    hooks.openNearbyList = [] { NearbyIntroPopup::showSocialPopup(); };
    hooks.openNearbyIntro = [](bool openListAfterwards) { NearbyIntroPopup::show(openListAfterwards); };
    hooks.refreshFriendRequests = [] {
        ClientSocialDataManager* social = ClientSocialDataManager::getInstance();
        social->invalidateFriendRequestList();
        social->refreshFriendRequestListIfNeeded();
    };
    hooks.pendingFriendRequests = [] {
        const ClientSocialDataManager* social = ClientSocialDataManager::getInstance();
        // Zero also stands for "not known yet": the count is given only once the request list has
        // settled and exists. With three requests cached but a fetch still unsettled, the answer
        // is 0.
        if (!social->friendRequestListDS.isSettled() || !social->friendRequestList) return 0;
        return static_cast<int>(social->friendRequestList->size());
    };
    hooks.openPrivateRoom = [] { CreateOrJoinRoomPopup::show(); };

    // This file keeps ownership of the screens; the manager gets a raw pointer on the next line,
    // so the object has to exist first.
    g_privateRoomScreens = std::make_unique<PrivateRoomScreens>(&startPrivateTable);
    PrivateRoomCreationManager::setScenes(g_privateRoomScreens.get());
    social::addRoomInviteHooks(invites);
}

void SocialScreens::uninstall() {
    // The manager lets go of the screens before they are destroyed below; in the other order it
    // would briefly hold a dangling pointer.
    PrivateRoomCreationManager::setScenes(nullptr);
    SocialUserInfoPopup::setProfilePicSelectionOpener({});
    g_privateRoomScreens.reset();
    // The casts select the overload, and null brings back each slot's fallback. The invitation
    // hooks added to the caller's object during install are not touched here.
    ShellServices::install(static_cast<ISocialCache*>(nullptr));
    ShellServices::install(static_cast<IRankingsRefresh*>(nullptr));
    MenuHooks::reset();
}
