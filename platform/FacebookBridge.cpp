/*
 * Each request that has an answer takes the same path: it logs a text line through record(),
 * settles its result from the script and the login flag under m_mutex, and gives answer() a
 * closure holding that result by value. run() takes the closures off the queue in order and calls
 * the listener with the lock released. So the result is fixed when the request is made, while the
 * listener is whichever one is set at delivery. The mutex is not recursive, so record() and
 * answer() must be called without it held.
 */
#include "platform/FacebookBridge.h"

#include <chrono>

namespace plat {

FacebookBridge& FacebookBridge::getInstance() {
    // Never destroyed: its thread answers for as long as the process runs.
    static FacebookBridge* instance = new FacebookBridge();
    return *instance;
}

void FacebookBridge::setListener(FacebookListener* listener) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listener = listener;
}

bool FacebookBridge::isLoggedIn() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loggedIn;
}

void FacebookBridge::requestReadPermissions(const std::vector<std::string>& permissions) {
    std::string list;
    // The comma is chosen before the append, so {"email", "user_friends"} becomes
    // "email,user_friends" and an empty vector leaves the list empty.
    for (const auto& p : permissions) list += (list.empty() ? "" : ",") + p;
    record("requestReadPermissions " + list);
    bool ok;
    std::string message;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ok = m_script.loginSucceeds;
        message = m_script.loginMessage;
        // A login that fails leaves an earlier login standing. On success the flag is set before
        // the answer is queued, so isLoggedIn() can be true before onLogin arrives.
        if (ok) m_loggedIn = true;
    }
    answer([ok, message](FacebookListener& listener) { listener.onLogin(ok, message); });
}

void FacebookBridge::api(const std::string& path, const std::string& method,
                         const std::map<std::string, std::string>& params, const std::string& tag) {
    std::string line = "api " + path + " " + method;
    // The map iterates in key order, so the recorded line is the same whatever order the
    // parameters were inserted in.
    for (const auto& [key, value] : params) line += " " + key + "=" + value;
    record(line + " tag=" + tag);
    std::string reply;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        reply = m_loggedIn && path == "/me" ? m_script.meReply : R"({"error":{"message":"not logged in"}})";
    }
    answer([tag, reply](FacebookListener& listener) { listener.onAPI(tag, reply); });
}

std::string FacebookBridge::getUserID() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_loggedIn ? m_script.userId : std::string();
}

void FacebookBridge::fetchFriends() {
    record("fetchFriends");
    bool ok;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ok = m_loggedIn && m_script.friendsOk;
    }
    answer([ok](FacebookListener& listener) { listener.onFetchFriends(ok, ok ? "" : "not available"); });
}

std::vector<FacebookGraphUser> FacebookBridge::getFriends() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The condition matches the one in fetchFriends(), so a listener told of success can read the
    // list here, provided no logout or new script came in between.
    return m_loggedIn && m_script.friendsOk ? m_script.friends : std::vector<FacebookGraphUser>();
}

void FacebookBridge::inviteFriends(const std::string& appLinkUrl, const std::string& previewImageUrl) {
    record("inviteFriends " + appLinkUrl + " " + previewImageUrl);
    bool ok;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ok = m_loggedIn && m_script.inviteOk;
    }
    answer([ok](FacebookListener& listener) { listener.onInviteFriendsResult(ok, ""); });
}

void FacebookBridge::logout() {
    record("logout");
    // record() takes and releases the mutex itself; locking before that call would deadlock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loggedIn = false;
}

void FacebookBridge::setScript(Script script) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_script = std::move(script);
    m_loggedIn = false;
}

void FacebookBridge::setLoggedIn(bool loggedIn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loggedIn = loggedIn;
}

std::vector<std::string> FacebookBridge::calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

void FacebookBridge::clearCalls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

void FacebookBridge::record(const std::string& call) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(call);
}

void FacebookBridge::answer(std::function<void(FacebookListener&)> callback) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_back(std::move(callback));
    // The thread starts with the first answer. The check is made under the lock, so two callers
    // cannot both start it.
    if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    m_cv.notify_one();
}

void FacebookBridge::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return !m_answers.empty(); });
        auto callback = std::move(m_answers.front());
        m_answers.pop_front();
        FacebookListener* listener = m_listener;
        // The queue may already be empty while the callback still runs; this flag keeps waitIdle()
        // from returning too early.
        m_delivering = true;
        lock.unlock();
        if (listener) callback(*listener);
        lock.lock();
        m_delivering = false;
        m_idleCv.notify_all();
    }
}

// Must not be called from a listener callback: m_delivering stays true until that callback
// returns, so the wait could only time out.
bool FacebookBridge::waitIdle(int ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idleCv.wait_for(lock, std::chrono::milliseconds(ms),
                             [this] { return m_answers.empty() && !m_delivering; });
}

}  // namespace plat
