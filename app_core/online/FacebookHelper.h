#pragma once
// The app's one gateway to Facebook, over the platform's Facebook bridge: login with read permissions,
// the user's id and name from the Graph path "/me", the friends handed to the social data once per
// run, invites, logout, and the Facebook profile pictures. The bridge answers on threads of its own;
// every effect of an answer happens on the engine thread: first what is stored, then the response
// handler (read when the posted work runs), then the signals.
#include <string>

#include "app_core/foundation/IFacebookHelper.h"
#include "app_core/online/OnlineReceivers.h"
#include "platform/FacebookBridge.h"

class FacebookHelper : public IFacebookHelper, public plat::FacebookListener {
public:
    static FacebookHelper* Ins();
    static FacebookHelper* getInstance() { return Ins(); }

    void doLoginAndFetchUserInfo() override;
    void doLoginAndFetchUserInfo(IFacebookResponseHandler* handler) override;
    void logout() override;
    void fetchUserInfo(IFacebookResponseHandler* handler) override;
    void fetchFriendList(IFacebookResponseHandler* handler) override;
    bool isLoggedIn() override;
    bool isLoggedIn(IFacebookResponseHandler* handler) override;
    std::string getUserId() override { return m_facebookId; }
    std::string getUserName() override { return m_userName; }
    void downloadPicForUserId(const std::string& facebookId) override;
    bool isProfilePicPresentForUserId(const std::string& facebookId) override;
    void unregisterListeners() override { m_responseHandler = nullptr; }
    void sendInvites() override;

    // The bridge's callbacks.
    void onLogin(bool isLogin, const std::string& message) override;
    void onPermission(bool granted, const std::string& message) override;
    void onAPI(const std::string& tag, const std::string& jsonData) override;
    void onFetchFriends(bool ok, const std::string& message) override;
    void onInviteFriendsResult(bool ok, const std::string& message) override;
    void onGetUserInfo(const plat::FacebookGraphUser& user) override;

    void setFriendsReceiver(IFacebookFriendsReceiver* receiver) { m_friendsReceiver = receiver; }

    // Settings of the app.
    std::string inviteLinkUrl = "https://ludo.example/invite";
    std::string invitePreviewImageUrl = "https://ludo.example/invite_preview.png";
    std::string defaultUserName = "Ludo Player";

    // Forgets the run's user, handler and friends flag; for tests.
    void resetForTests();

private:
    FacebookHelper();
    void onMeReply(const std::string& replyJson);

    std::string m_userName;
    std::string m_gender;
    std::string m_facebookId;
    IFacebookResponseHandler* m_responseHandler = nullptr;
    bool m_friendsSubmitted = false;
    IFacebookFriendsReceiver* m_friendsReceiver = nullptr;
};
