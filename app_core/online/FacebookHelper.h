#pragma once
// The Facebook glue. This build has no Facebook SDK bridge: no one is ever logged in, login requests
// do nothing, and logging out returns the user to the guest name.
#include <string>

#include "app_core/foundation/IFacebookHelper.h"

class FacebookHelper : public IFacebookHelper {
public:
    static FacebookHelper* getInstance();

    void doLoginAndFetchUserInfo() override {}
    void doLoginAndFetchUserInfo(IFacebookResponseHandler*) override {}
    void logout() override;
    void fetchUserInfo(IFacebookResponseHandler*) override {}
    void fetchFriendList(IFacebookResponseHandler*) override {}
    bool isLoggedIn() override { return false; }
    bool isLoggedIn(IFacebookResponseHandler*) override { return false; }
    std::string getUserId() override { return std::string(); }
    std::string getUserName() override { return std::string(); }
    void downloadPicForUserId(const std::string&) override {}
    bool isProfilePicPresentForUserId(const std::string&) override { return false; }
    void unregisterListeners() override {}
    void sendInvites() override {}

private:
    FacebookHelper() = default;
};
