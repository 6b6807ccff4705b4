#pragma once
// The local user's identity: backend user id, display name, built-in picture number (all kept in the
// preference store) and the Facebook id (asked of the Facebook glue). Tells the backend about the user
// at start-up and whenever the name, the picture or the Facebook login changes. Engine thread only.
#include <boost/signals2/connection.hpp>
#include <string>
#include <vector>

class IFacebookHelper;

class UserDetailManager {
public:
    static void initSharedInstance(IFacebookHelper* facebook);
    static UserDetailManager* inst();
    // The user's backend id; -1 while there is no instance.
    static long currentUserId();
    // Drops the instance and its signal connections; for tests.
    static void destroyForTests();

    long getUserId();
    std::string getName();
    void setNameInPreferences(const std::string& name);
    void setUserIdInPreferences(long userId);
    void setGuestName();
    void createNewUserOnGameStartIfNeeded();
    void createOrUpdateUserInfoOnRestServer();

    // Shown only when a request is made before any name was stored.
    static constexpr const char* kDefaultDisplayName = "Player";
    static constexpr int kDefaultProfilePicId = 3;

private:
    explicit UserDetailManager(IFacebookHelper* facebook);
    IFacebookHelper* m_facebook;
    std::vector<boost::signals2::scoped_connection> m_connections;
};
