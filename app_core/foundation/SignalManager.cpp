/*
 * Defines the static signals that the header only declares, giving the whole program one shared
 * instance of each. No logic runs here beyond construction: emitters and listeners elsewhere meet
 * through these objects. Each type must match its header declaration exactly, so a changed
 * argument list has to be edited in both places. The order against static objects in other source
 * files is not fixed by the language, so their constructors cannot count on these signals.
 */
#include "app_core/foundation/SignalManager.h"

// Constructed during static initialisation in this order, before any program code runs.
SignalManager::Signal<void(ECurrency, long, long, int, int, ECurrencySource)>
        SignalManager::currencyBalanceChangedSignal;
SignalManager::Signal<void(std::string)> SignalManager::onGalleryImagePathForProfilePic;
SignalManager::Signal<void()> SignalManager::onFacebookLogin;
SignalManager::Signal<void()> SignalManager::onFacebookLogout;
SignalManager::Signal<void(int, bool)> SignalManager::onFacebookInviteSent;
// The shared_ptr keeps the response alive for a handler that stores its own copy after the
// emission ends.
SignalManager::Signal<void(std::shared_ptr<RankingResponse>, bool)> SignalManager::onRankingDataFromServer;
SignalManager::Signal<void(bool)> SignalManager::onShortRankingDataFromServer;
SignalManager::Signal<void(bool)> SignalManager::onLeaderboardPrizeSpecsFromServer;
SignalManager::Signal<void(bool)> SignalManager::onFriendsLeaderboardStatsFromServer;
SignalManager::Signal<void(long)> SignalManager::onUserLeaderboardStatsFromServer;
SignalManager::Signal<void(bool)> SignalManager::onPreviousLeaderboardFromServer;
SignalManager::Signal<void(ELanguage)> SignalManager::onLanguageChange;
SignalManager::Signal<void()> SignalManager::onNameChanged;
SignalManager::Signal<void()> SignalManager::onProfilePicChanged;
SignalManager::Signal<void()> SignalManager::onUserInfoUpdateOnRestServer;
SignalManager::Signal<void()> SignalManager::onVIPMembershipGained;
SignalManager::Signal<void()> SignalManager::onChatSentInGame;
SignalManager::Signal<void(std::shared_ptr<UserSocialStats>, bool)> SignalManager::onUserSocialStatsFromServer;
// The state is passed by value but only forward-declared in the header, so code that emits this
// signal needs the type's full definition.
SignalManager::Signal<void(RestAPIDataState_)> SignalManager::onRestServerDataChange;
SignalManager::Signal<void(long, bool)> SignalManager::onFriendRequestSubmittedToRestServer;
SignalManager::Signal<void(long, bool)> SignalManager::onFriendRequestAcceptSubmittedToRestServer;
SignalManager::Signal<void(long, RestAPIDataState_)> SignalManager::onUserPublicStatsFromServer;
SignalManager::Signal<void()> SignalManager::onAssetDownloadApportunity;
// Raw pointers carry no ownership: the signal does not keep the card, touch or event alive, so a
// handler that stores one must know its lifetime by other means.
SignalManager::Signal<void(CardSprite*, eng::Touch*, eng::Event*, bool)> SignalManager::onCardTouchEnded;
SignalManager::Signal<void(CardSprite*, eng::Touch*, eng::Event*)> SignalManager::onCardTouchStarted;
SignalManager::Signal<void(CardSprite*, eng::Touch*, eng::Event*)> SignalManager::onCardMovedByTouch;
SignalManager::Signal<void()> SignalManager::onRelayServerRoomInfoMsg;
// Passed by value, so a handler that changes its list does not alter what the next handler
// receives.
SignalManager::Signal<void(std::vector<long>)> SignalManager::onRelayServerUserInfoMsg;
SignalManager::Signal<void(long)> SignalManager::onRelayServerNewRoomInvite;
SignalManager::Signal<void()> SignalManager::onRelayServerLiveStatusOfUser;
SignalManager::Signal<void(long, int)> SignalManager::onPlayTriggeredOnRoom;
SignalManager::Signal<void(std::string)> SignalManager::onJWTForWebsocketServer;
SignalManager::Signal<void()> SignalManager::onNearbyUsersFetch;
SignalManager::Signal<void()> SignalManager::onCollectablesFromServer;
SignalManager::Signal<void(long)> SignalManager::onUserCollectablesFromServer;
