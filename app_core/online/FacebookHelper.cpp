/*
 * Passes login, profile, friends and invite calls to the platform bridge and turns its answers
 * into stored user fields, handler calls and app signals. A login goes through onLogin or
 * onPermission to fetchUserInfo, whose reply comes back by onAPI to onMeReply; that stores the
 * user, then lets the handler and the login signal follow. An empty m_userName means that no
 * profile is held, and decides whether a login fetches one or signals at once. The operations
 * share one handler pointer, so the one set last gets the answers.
 */
#include "app_core/online/FacebookHelper.h"

#include <cctype>
#include <functional>

#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/online/DownloadManager.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "rapidjson/document.h"

namespace {

plat::FacebookBridge& bridge() { return plat::FacebookBridge::getInstance(); }

// A login message may carry the session's token; such a message is not logged.
std::string messageForLog(const std::string& message) {
    std::string lower;
    // Lower case lets "accessToken" match too; the loop variable is unsigned because std::tolower
    // is undefined for negative values.
    for (unsigned char c : message) lower.push_back(static_cast<char>(std::tolower(c)));
    return lower.find("token") == std::string::npos ? message : "[withheld]";
}

}  // namespace

FacebookHelper* FacebookHelper::Ins() {
    // Never deleted: the bridge has it as its listener, and posted lambdas capture its raw
    // pointer.
    static FacebookHelper* instance = new FacebookHelper();
    return instance;
}

FacebookHelper::FacebookHelper() { bridge().setListener(this); }

void FacebookHelper::resetForTests() {
    m_userName.clear();
    m_gender.clear();
    m_facebookId.clear();
    m_responseHandler = nullptr;
    m_friendsSubmitted = false;
}

// ---- operations (engine thread) -----------------------------------------------------------------

void FacebookHelper::doLoginAndFetchUserInfo() {
    Log::device("FacebookHelper: doLoginAndFetchUserInfo called");
    if (bridge().isLoggedIn()) {
        // fetchUserInfo stores whatever handler it is given, so the current one is passed back in
        // to keep it.
        fetchUserInfo(m_responseHandler);
        return;
    }
    bridge().requestReadPermissions({"public_profile", "user_friends"});
}

void FacebookHelper::doLoginAndFetchUserInfo(IFacebookResponseHandler* handler) {
    m_responseHandler = handler;
    doLoginAndFetchUserInfo();
}

void FacebookHelper::fetchUserInfo(IFacebookResponseHandler* handler) {
    m_responseHandler = handler;
    // The last argument is the tag onAPI compares. Gender is not among the fields, so onMeReply
    // uses its default unless a reply carries one.
    bridge().api("/me", "GET", {{"fields", "name"}}, "/me");
    (void)bridge().getUserID();
}

void FacebookHelper::fetchFriendList(IFacebookResponseHandler* handler) {
    // Null keeps the current handler here, while in fetchUserInfo it clears it.
    if (handler) m_responseHandler = handler;
    bridge().fetchFriends();
}

bool FacebookHelper::isLoggedIn() { return bridge().isLoggedIn(); }

bool FacebookHelper::isLoggedIn(IFacebookResponseHandler* handler) {
    // This query also replaces the handler; null clears it.
    m_responseHandler = handler;
    return isLoggedIn();
}

void FacebookHelper::sendInvites() { bridge().inviteFriends(inviteLinkUrl, invitePreviewImageUrl); }

void FacebookHelper::logout() {
    bridge().logout();
    if (GameUserPreferences::getInstance())
        GameUserPreferences::getInstance()->setStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, "");
    if (UserDetailManager::inst()) UserDetailManager::inst()->setGuestName();
    // Makes the next login fetch a profile; with the old name left, onLogin would signal at once
    // under the former user's name.
    m_userName.clear();
    SignalManager::onFacebookLogout();
}

bool FacebookHelper::isProfilePicPresentForUserId(const std::string& facebookId) {
    auto* files = eng::FileUtils::getInstance();
    const std::string folder = files->getWritablePath() + "facebook";
    if (!files->isDirectoryExist(folder)) files->createDirectory(folder);
    // The id names a file: only ids of the accepted kind can be present.
    if (!DownloadManager::isValidPictureId(facebookId)) return false;
    return files->isFileExist(folder + "/" + facebookId);
}

void FacebookHelper::downloadPicForUserId(const std::string& facebookId) {
    DownloadManager::getinstance()->downloadFileTakeURLFromPath("facebook/" + facebookId + "/picture");
}

// ---- bridge callbacks (any thread) --------------------------------------------------------------

void FacebookHelper::onLogin(bool isLogin, const std::string& message) {
    Log::devicef("FacebookHelper:onLogin() params : islogin=>%s msg=>%s", isLogin ? "true" : "false",
                 messageForLog(message).c_str());
    // The message is captured by value, since the bridge's reference may end before the posted
    // work runs.
    eng::Director::runOnEngineThread([this, isLogin, message] {
        if (m_responseHandler) m_responseHandler->handleFacebookLoginResponse(isLogin, message);
        if (!isLogin) return;
        if (m_userName.empty()) {
            // The login signal is left to onMeReply, so that its listeners find the name and id in
            // place.
            fetchUserInfo(m_responseHandler);
        } else {
            SignalManager::onFacebookLogin();
        }
    });
}

void FacebookHelper::onPermission(bool granted, const std::string&) {
    Log::device("FacebookHelper:onPermission");
    eng::Director::runOnEngineThread([this, granted] {
        if (granted && m_userName.empty()) fetchUserInfo(m_responseHandler);
    });
}

void FacebookHelper::onAPI(const std::string& tag, const std::string& jsonData) {
    Log::device("FacebookHelper:onAPI()");
    if (tag != "/me") return;
    Log::device("FacebookHelper:onAPI() : has /me");
    eng::Director::runOnEngineThread([this, jsonData] { onMeReply(jsonData); });
}

void FacebookHelper::onMeReply(const std::string& replyJson) {
    rapidjson::Document document;
    document.Parse(replyJson.c_str(), replyJson.size());
    if (document.HasParseError() || !document.IsObject() || !document.HasMember("id")) return;
    Log::device("FacebookHelper:onAPI() : has id");
    // Read in the order name, gender, id; a member of the wrong type ends the reading there.
    auto read = [&document](const char* key, std::string& field, bool& present) {
        // An absent member counts as read, with present false; only a wrong type returns false.
        auto it = document.FindMember(key);
        present = it != document.MemberEnd();
        if (!present) return true;
        if (!it->value.IsString()) return false;
        field.assign(it->value.GetString(), it->value.GetStringLength());
        return true;
    };
    bool hasName = false, hasGender = false, hasId = false;
    std::string name, gender, id;
    // Each field is stored before the next is read: {"name":"A","gender":1,"id":"7"} sets
    // m_userName to "A" and stops at gender, with no id stored and no handler called.
    if (!read("name", name, hasName)) return;
    if (hasName) m_userName = name;
    if (!read("gender", gender, hasGender)) return;
    if (hasGender) m_gender = gender;
    if (!read("id", id, hasId)) return;
    // With {"id":"7"} the name becomes defaultUserName, but the saved name preference stays as it
    // was, because hasName is false.
    if (!hasName) m_userName = defaultUserName;
    if (!hasGender) m_gender = "male";
    m_facebookId = id;
    if (auto* prefs = GameUserPreferences::getInstance()) {
        prefs->setStringForKey(GameUserPreferencesKeys::KEY_FACEBOOK_ID, m_facebookId);
        if (hasName) prefs->setStringForKey(GameUserPreferencesKeys::KEY_USER_NAME, m_userName);
    }
    // The signal is posted from inside the handler's task, so it comes after the handler has
    // returned.
    eng::Director::runOnEngineThread([this, replyJson] {
        if (m_responseHandler) m_responseHandler->handleFacebookUserInfoResponse(true, replyJson);
        eng::Director::runOnEngineThread([] { SignalManager::onFacebookLogin(); });
    });
}

void FacebookHelper::onFetchFriends(bool ok, const std::string&) {
    // Copied on the bridge's thread, so the posted work uses the list as it was at this answer.
    const auto friends = bridge().getFriends();
    Log::devicef("FacebookHelper:onFetchFriends : number of friends = %lu", static_cast<unsigned long>(friends.size()));
    eng::Director::runOnEngineThread([this, ok, friends] {
        // The flag is set only after a handover, so a failed answer or a missing receiver leaves a
        // later answer free to deliver. An empty list with ok true counts as delivered.
        if (!ok || m_friendsSubmitted || !m_friendsReceiver) return;
        std::vector<std::string> ids;
        for (const auto& user : friends) ids.push_back(user.userId);
        m_friendsReceiver->createFriendsForFacebookFriends(ids);
        m_friendsSubmitted = true;
    });
}

void FacebookHelper::onInviteFriendsResult(bool ok, const std::string&) {
    eng::Director::runOnEngineThread([ok] { SignalManager::onFacebookInviteSent(1, ok); });
}

void FacebookHelper::onGetUserInfo(const plat::FacebookGraphUser&) { Log::device("FacebookHelper:onGetUserInfo"); }
