/*
 * Sends REST requests with common parameters and a session token, and answers an HTTP 401 with a
 * new login and a resend. submitRequest attaches the callbacks and passes the request to
 * GameHttpHelper; a 401 leads to onError401, which hands the request back and starts a login.
 * onLoginSuccess then stores the token and writes it into the requests still queued. Two counters
 * limit the cycle: a successful login clears the consecutive one, while the total keeps growing
 * until resetForTests.
 */
#include "app_core/online/RestAPIAuthHandler.h"

#include <exception>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/EGameId.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/PlatformUtilities.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/GameHttpHelper.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"

namespace {
const char* const kAuthHeader = "x-auth-token";
}  // namespace

RestAPIAuthHandler* RestAPIAuthHandler::getInstance() {
    // Created on the first call and not deleted, so the callbacks that capture this stay valid
    // however late a reply arrives.
    static RestAPIAuthHandler* instance = new RestAPIAuthHandler();
    return instance;
}

void RestAPIAuthHandler::resetForTests() {
    consecutive401Count = 0;
    total401Count = 0;
    authToken.clear();
}

void RestAPIAuthHandler::addCommonParams(WzNetHttpRequest* request) {
    AppConfig* config = AppConfig::Ins();
    request->addParam("userId", Utils::int64ToString(UserDetailManager::currentUserId()));
    // Without a configuration the request still goes out, with version 0, game NONE and app id -1.
    request->addParam("appVersion", Utils::intToString(config ? config->app_version : 0));
    request->addParam("gameID", EGameId_toString(config ? config->getMainGameId() : EGameId::NONE));
    request->addParam("appID", Utils::intToString(config ? config->app_id : -1));
}

void RestAPIAuthHandler::submitRequest(WzNetHttpRequest* request, WzNetHttpRequest::JsonCallback onSuccess,
                                       WzNetHttpRequest::JsonCallback onFailure) {
    if (!request) return;
    AppConfig* config = AppConfig::Ins();
    const int maxRetries = config ? config->rest_401_max_retries : 4;
    // With a limit of 4, five refusals in a row bring the count to 5, and the next request stops
    // here. A count of exactly 4 still passes.
    if (consecutive401Count > maxRetries) {
        // Not sent: the caller still hears of it as a failure, on a later engine turn, so nothing
        // waits for a reply that never comes. The caller's reference goes, and with it the request.
        if (onFailure) {
            eng::Director::getInstance()->getScheduler()->runOnEngineThread([onFailure = std::move(onFailure)] {
                rapidjson::Document document;
                // The callback gets a JSON null document and no response, so a failure handler
                // must allow for both.
                onFailure(document, nullptr);
            });
        }
        return;
    }
    request->onSuccess = std::move(onSuccess);
    addCommonParams(request);
    request->on401 = [this](eng::HttpResponse* response) {
        Log::out("\n error!!! request UnAuthorized!! Trying to login again");
        onError401(response);
    };
    request->onFailure = std::move(onFailure);
    // Before the first login there is no token, so the request goes without the header and a 401
    // reply sets off the login.
    if (!authToken.empty()) {
        HTTPHeader field;
        field.addHeaderField(kAuthHeader, authToken);
        request->header.merge(field);
    }
    if (UserDetailManager::currentUserId() < 1 && UserDetailManager::inst()) {
        UserDetailManager::inst()->createOrUpdateUserInfoOnRestServer();
    }
    GameHttpHelper::inst()->submitRequest(request, false);
}

// Adds no common parameters or token and sets no on401 handler, so a refusal here neither counts
// towards the limits nor starts a login.
void RestAPIAuthHandler::submitRequestWithoutAuth(WzNetHttpRequest* request, WzNetHttpRequest::JsonCallback onSuccess,
                                                  WzNetHttpRequest::JsonCallback onFailure) {
    if (!request) return;
    request->onSuccess = std::move(onSuccess);
    request->onFailure = std::move(onFailure);
    GameHttpHelper::inst()->submitRequest(request, false);
}

void RestAPIAuthHandler::submitLoginRequest() {
    AppConfig* config = AppConfig::Ins();
    URLParams params;
    params.addParam("username", Utils::int64ToString(UserDetailManager::currentUserId()));
    params.addParam("password", PlatformUtilities::getDeviceId1());
    auto* request = new WzNetHttpRequest(REST_JSON, false, params, HTTPHeader());
    addCommonParams(request);
    request->setUrl(URLUtils::constructURL(config ? config->rest_server_base_url : std::string(), "/login"));
    request->setRequestType(eng::HttpRequest::Type::POST);
    request->onSuccess = [this](rapidjson::Document& document, eng::HttpResponse* response) {
        onLoginSuccess(document, response);
    };
    // Only logs. Going through onError401 here would let a refused login start another one.
    request->on401 = [](eng::HttpResponse*) { Log::out("\n error!!! 401 while login!!"); };
    request->onFailure = [](rapidjson::Document&, eng::HttpResponse*) { Log::out("\n error!!! while login!!"); };
    // Goes ahead of ordinary requests, since those waiting need the token it brings.
    GameHttpHelper::inst()->submitRequestOnTopPriority(request);
    request->release();
}

void RestAPIAuthHandler::onLoginSuccess(rapidjson::Document& document, eng::HttpResponse* response) {
    try {
        if (document.HasParseError() || !document.IsObject()) {
            Log::out("server response couldn't be parsed! ");
            return;
        }
        authToken = URLUtils::getXAuthTokenFromHeader(response->getResponseHeaderString());
        HTTPHeader field;
        field.addHeaderField(kAuthHeader, authToken);
        // Queued requests carry their own copy of the header, so changing authToken alone would
        // leave them with the old token.
        GameHttpHelper::inst()->updateHeaderInQueuedRequests(field, REST_JSON);
        consecutive401Count = 0;
    } catch (const std::exception&) {
        Log::out("\n error!!! failed to connect to remote-server  ");
    }
}

void RestAPIAuthHandler::onError401(eng::HttpResponse* response) {
    const int32_t oldConsecutive = consecutive401Count;
    ++consecutive401Count;
    ++total401Count;
    AppConfig* config = AppConfig::Ins();
    const int maxRetries = config ? config->rest_401_max_retries : 4;
    auto* request = static_cast<WzNetHttpRequest*>(response->getHttpRequest());
    // The consecutive test uses the count before this reply: with a limit of 4, the first four
    // refusals are resent and the fifth is given up. The total already includes this reply, so the
    // 50th may still be resent and the 51st may not.
    if (oldConsecutive < maxRetries && total401Count <= kMaxTotal401) {
        // Handed back before the login starts, so that it is among the queued requests when
        // onLoginSuccess replaces their headers.
        GameHttpHelper::inst()->submitRequest(request, true);
        submitLoginRequest();
    } else if (request && request->onFailure) {
        // Given up: the refusal is the request's answer.
        rapidjson::Document document;
        request->onFailure(document, response);
    }
}
