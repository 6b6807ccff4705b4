#pragma once

#include <boost/signals2/signal.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app_core/foundation/ELanguage.h"

// Argument types owned by other folders; the signals need only their names.
enum ECurrency : int;
enum ECurrencySource : int;
struct RestAPIDataState_;
class RankingResponse;
class UserSocialStats;
class CardSprite;
namespace eng {
class Touch;
class Event;
}  // namespace eng

// The app-wide events. Emitters and listeners never know each other: a manager that receives data
// emits, and the screens and managers that care connect. Each signal is thread-safe; handlers run
// in connection order on the emitting thread, over a copy of the handler list, so a handler may
// connect or disconnect handlers (itself included) while an emission runs. Screens hold their
// connections as boost::signals2::scoped_connection so leaving a screen drops its handlers.
class SignalManager {
public:
    SignalManager() = delete;

    template <typename Signature>
    using Signal = boost::signals2::signal<Signature>;

    static Signal<void(ECurrency currency, long oldBalance, long newBalance, int oldLevel, int newLevel,
                       ECurrencySource source)>
            currencyBalanceChangedSignal;
    static Signal<void(std::string filePath)> onGalleryImagePathForProfilePic;
    static Signal<void()> onFacebookLogin;
    static Signal<void()> onFacebookLogout;
    static Signal<void(int numberOfInvites, bool success)> onFacebookInviteSent;
    static Signal<void(std::shared_ptr<RankingResponse> rankings, bool success)> onRankingDataFromServer;
    static Signal<void(bool success)> onShortRankingDataFromServer;
    static Signal<void(bool success)> onLeaderboardPrizeSpecsFromServer;
    static Signal<void(bool success)> onFriendsLeaderboardStatsFromServer;
    static Signal<void(long userId)> onUserLeaderboardStatsFromServer;
    static Signal<void(bool success)> onPreviousLeaderboardFromServer;
    static Signal<void(ELanguage language)> onLanguageChange;
    static Signal<void()> onNameChanged;
    static Signal<void()> onProfilePicChanged;
    static Signal<void()> onUserInfoUpdateOnRestServer;
    static Signal<void()> onVIPMembershipGained;
    static Signal<void()> onChatSentInGame;
    static Signal<void(std::shared_ptr<UserSocialStats> stats, bool success)> onUserSocialStatsFromServer;
    static Signal<void(RestAPIDataState_ state)> onRestServerDataChange;
    static Signal<void(long userId, bool success)> onFriendRequestSubmittedToRestServer;
    static Signal<void(long userId, bool accepted)> onFriendRequestAcceptSubmittedToRestServer;
    static Signal<void(long userId, RestAPIDataState_ state)> onUserPublicStatsFromServer;
    static Signal<void()> onAssetDownloadApportunity;
    static Signal<void(CardSprite* card, eng::Touch* touch, eng::Event* event, bool flag)> onCardTouchEnded;
    static Signal<void(CardSprite* card, eng::Touch* touch, eng::Event* event)> onCardTouchStarted;
    static Signal<void(CardSprite* card, eng::Touch* touch, eng::Event* event)> onCardMovedByTouch;
    static Signal<void()> onRelayServerRoomInfoMsg;
    static Signal<void(std::vector<long> userIds)> onRelayServerUserInfoMsg;
    static Signal<void(long roomId)> onRelayServerNewRoomInvite;
    static Signal<void()> onRelayServerLiveStatusOfUser;
    static Signal<void(long roomId, int acceptedCount)> onPlayTriggeredOnRoom;
    static Signal<void(std::string token)> onJWTForWebsocketServer;
    static Signal<void()> onNearbyUsersFetch;
    static Signal<void()> onCollectablesFromServer;
    static Signal<void(long userId)> onUserCollectablesFromServer;
};
