#pragma once
// The desktop stand-in for the plug-in bridge to the Facebook SDK. It answers as a user who never
// logged in, unless a test scripts it otherwise: a login that succeeds with a user id, the "/me"
// reply, the friends and the invite result. Like the SDK, it answers on a thread of its own, never
// on the caller's. It keeps the calls made of it, in order, so tests can read them.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat {

struct FacebookGraphUser {
    std::string userId;
    std::string name;
};

// What the SDK tells the app. Callbacks come on the bridge's thread.
class FacebookListener {
public:
    virtual ~FacebookListener() = default;
    virtual void onLogin(bool isLogin, const std::string& message) = 0;
    virtual void onPermission(bool granted, const std::string& message) = 0;
    virtual void onAPI(const std::string& tag, const std::string& jsonData) = 0;
    virtual void onFetchFriends(bool ok, const std::string& message) = 0;
    virtual void onInviteFriendsResult(bool ok, const std::string& message) = 0;
    virtual void onGetUserInfo(const FacebookGraphUser& user) = 0;
};

class FacebookBridge {
public:
    struct Script {
        // A login (asking for read permissions) succeeds and reports this message.
        bool loginSucceeds = false;
        std::string loginMessage = "the user cancelled the login";
        // The SDK's user id once logged in.
        std::string userId;
        // The Graph reply to "/me" once logged in.
        std::string meReply;
        bool friendsOk = false;
        std::vector<FacebookGraphUser> friends;
        bool inviteOk = false;
    };

    static FacebookBridge& getInstance();

    void setListener(FacebookListener* listener);
    bool isLoggedIn() const;
    void requestReadPermissions(const std::vector<std::string>& permissions);
    void api(const std::string& path, const std::string& method, const std::map<std::string, std::string>& params,
             const std::string& tag);
    std::string getUserID() const;
    void fetchFriends();
    std::vector<FacebookGraphUser> getFriends() const;
    void inviteFriends(const std::string& appLinkUrl, const std::string& previewImageUrl);
    void logout();

    // ---- the stand-in
    // Replaces the script and logs the user out; the default script is a user who never logged in.
    void setScript(Script script);
    // As if the user had logged in earlier in the run (or in an earlier run).
    void setLoggedIn(bool loggedIn);
    // The calls made of the bridge, one line each ("api /me GET fields=name tag=/me").
    std::vector<std::string> calls() const;
    void clearCalls();
    // Waits until every answer queued so far has been delivered; false on time-out.
    bool waitIdle(int ms = 5000);

private:
    FacebookBridge() = default;
    void answer(std::function<void(FacebookListener&)> callback);
    void record(const std::string& call);
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::condition_variable m_idleCv;
    std::deque<std::function<void(FacebookListener&)>> m_answers;
    bool m_delivering = false;
    std::thread m_thread;
    FacebookListener* m_listener = nullptr;
    Script m_script;
    bool m_loggedIn = false;
    std::vector<std::string> m_calls;
};

}  // namespace plat
