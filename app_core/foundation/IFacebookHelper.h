#pragma once
// How the rest of the app reaches the Facebook glue. It lives in the foundation, whose user identity
// asks it for the Facebook id; the online services client implements it (FacebookHelper).
#include <string>

// Screens that want the login and user-info answers implement this; both do nothing by default.
class IFacebookResponseHandler {
public:
    virtual ~IFacebookResponseHandler() = default;
    virtual void handleFacebookLoginResponse(bool /*loggedIn*/, std::string /*message*/) {}
    virtual void handleFacebookUserInfoResponse(bool /*ok*/, std::string /*replyJson*/) {}
};

class IFacebookHelper {
public:
    virtual ~IFacebookHelper() = default;
    virtual void doLoginAndFetchUserInfo() = 0;
    virtual void doLoginAndFetchUserInfo(IFacebookResponseHandler* handler) = 0;
    virtual void logout() = 0;
    virtual void fetchUserInfo(IFacebookResponseHandler* handler) = 0;
    virtual void fetchFriendList(IFacebookResponseHandler* handler) = 0;
    virtual bool isLoggedIn() = 0;
    virtual bool isLoggedIn(IFacebookResponseHandler* handler) = 0;
    // The Facebook id of the last user-info reply of this run; empty before the first.
    virtual std::string getUserId() = 0;
    virtual std::string getUserName() = 0;
    virtual void downloadPicForUserId(const std::string& id) = 0;
    virtual bool isProfilePicPresentForUserId(const std::string& id) = 0;
    virtual void unregisterListeners() = 0;
    virtual void sendInvites() = 0;
};
