#include "app_core/online/ServerRestAPI.h"

#include <exception>
#include <map>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/RestAPIAuthHandler.h"

namespace {

std::string baseUrl() {
    AppConfig* config = AppConfig::Ins();
    return config ? config->rest_server_base_url : std::string();
}

int64_t currentUserId() {
    UserDetailManager* user = UserDetailManager::inst();
    return user ? user->getUserId() : -1;
}

WzNetHttpRequest* newGet(const std::string& url) {
    auto* request = new WzNetHttpRequest(REST_JSON, false, URLParams(), HTTPHeader());
    request->setUrl(url);
    request->setRequestType(eng::HttpRequest::Type::GET);
    return request;
}

}  // namespace

ServerRestAPI* ServerRestAPI::getInstance() {
    static ServerRestAPI* instance = new ServerRestAPI();
    return instance;
}

void ServerRestAPI::createOrUpdateUser(int64_t userId, const std::string& id1, const std::string& id2,
                                       const std::string& email, const std::string& facebookId, const std::string& name,
                                       int profilePicId) {
    WzNetHttpRequest* request = newGet(URLUtils::constructURL(baseUrl(), "/user/createOrUpdateV2"));
    request->addParam("userId", Utils::int64ToString(userId));
    request->addParam("id1", id1);
    request->addParam("id2", id2);
    request->addParam("email", email);
    request->addParam("facebookId", facebookId);
    request->addParam("name", name);
    request->addParam("profilePicId", Utils::intToString(profilePicId));
    RestAPIAuthHandler::getInstance()->submitRequestWithoutAuth(
            request, [this](rapidjson::Document& document, eng::HttpResponse*) { onUserCreateOrUpdateReply(document); },
            [](rapidjson::Document&, eng::HttpResponse*) {
                Log::device("Error: ServerRestAPI: userCreateOrUpdate() failed block");
            });
    request->release();
}

void ServerRestAPI::onUserCreateOrUpdateReply(rapidjson::Document& document) {
    if (document.HasParseError() || !document.IsObject()) return;
    try {
        auto userId = document.FindMember("userId");
        if (userId == document.MemberEnd()) return;
        GameUserPreferences::getInstance()->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2,
                                                           userId->value.GetInt64());
        auto existing = document.FindMember("existingUser");
        if (existing != document.MemberEnd()) existingUser = existing->value.GetBool();
        // Balances restored by the backend belong to the currency manager, which reads them itself.
        auto preferences = document.FindMember("userPreferences");
        if (preferences != document.MemberEnd() && preferences->value.IsArray()) {
            bool ok = false;
            auto records = ServerUserPreferenceModel::createArrayFromJsonObject(preferences->value, ok);
            ServerUserPreferencesManager::getInstance()->savePreferencesReceivedFromServer(records);
        }
    } catch (const std::exception&) {
        Log::device("Error: ServerRestAPI: userCreateOrUpdate() catch block");
    }
}

void ServerRestAPI::sendNotificationTokenToServer(const std::string& token) {
    URLParams params;
    params.addParam("token", token);
    const std::string path =
            Utils::string_format("/usernotifications/%lld/updateToken", static_cast<long long>(currentUserId()));
    WzNetHttpRequest* request = newGet(URLUtils::constructURL(baseUrl(), path, params));
    RestAPIAuthHandler::getInstance()->submitRequest(
            request, [](rapidjson::Document&, eng::HttpResponse*) {}, [](rapidjson::Document&, eng::HttpResponse*) {});
    request->release();
}

void ServerRestAPI::submitAuthenticatedGet(const std::string& url, JsonReply onSuccess, JsonReply onFailure) {
    WzNetHttpRequest* request = newGet(url);
    RestAPIAuthHandler::getInstance()->submitRequest(
            request,
            [onSuccess = std::move(onSuccess)](rapidjson::Document& document, eng::HttpResponse*) {
                if (onSuccess) onSuccess(document);
            },
            [onFailure = std::move(onFailure)](rapidjson::Document& document, eng::HttpResponse*) {
                if (onFailure) onFailure(document);
            });
    request->release();
}

void ServerRestAPI::getAppConfigDataFromServer() {
    WzNetHttpRequest* request = newGet(URLUtils::constructURL(baseUrl(), "/appconfig/getall"));
    RestAPIAuthHandler::getInstance()->submitRequest(
            request, [](rapidjson::Document& document, eng::HttpResponse*) { onAppConfigReply(document); },
            [](rapidjson::Document&, eng::HttpResponse*) {
                Log::out("\n error!!! failed to connect to remote-server");
            });
    request->release();
}

void ServerRestAPI::onAppConfigReply(const rapidjson::Value& document) {
    if (!document.IsObject()) {
        Log::out("server response couldn't be parsed! ");
        return;
    }
    std::map<std::string, std::string> values;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        if (!it->value.IsString()) {
            Log::out("\n error!!! failed to connect to remote-server  ");
            return;
        }
        values[it->name.GetString()] = std::string(it->value.GetString(), it->value.GetStringLength());
    }
    if (AppConfig::Ins()) AppConfig::Ins()->onConfigFromServer(values);
}
