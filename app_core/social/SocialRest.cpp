/*
 * Sends REST requests through the shared auth handler and writes lists as bracketed,
 * comma-separated text.
 */
#include "app_core/social/SocialRest.h"

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/RestAPIAuthHandler.h"
#include "app_core/online/WzNetHttpRequest.h"

namespace SocialRest {

// Either callback may be empty; the wrappers test it before calling and drop the response object.
void submit(eng::HttpRequest::Type method, const std::string& path, const URLParams& params, Reply onSuccess,
            Reply onFailure) {
    const AppConfig* config = AppConfig::Ins();
    auto* request = new WzNetHttpRequest(REST_JSON, false, params, HTTPHeader());
    request->setUrl(URLUtils::constructURL(config ? config->rest_server_base_url : std::string(), path));
    request->setRequestType(method);
    RestAPIAuthHandler::getInstance()->submitRequest(
            request,
            [onSuccess = std::move(onSuccess)](rapidjson::Document& document, eng::HttpResponse*) {
                if (onSuccess) onSuccess(document);
            },
            [onFailure = std::move(onFailure)](rapidjson::Document& document, eng::HttpResponse*) {
                if (onFailure) onFailure(document);
            });
    // Gives up the reference that came with new, so the request must not be used after this.
    request->release();
}

// Drops zero and negative ids, such as the -1 of localUserId: 5, 0, -1, 9 gives [5,9].
std::string positiveIdList(const std::vector<int64_t>& ids) {
    std::vector<std::string> texts;
    for (int64_t id : ids)
        if (id > 0) texts.push_back(Utils::int64ToString(static_cast<long>(id)));
    return textList(texts);
}

// Texts go in as they are, without quotes or escaping; an empty vector gives [].
std::string textList(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ",";
        out += texts[i];
    }
    return out + "]";
}

int64_t localUserId() {
    UserDetailManager* user = UserDetailManager::inst();
    return user ? user->getUserId() : -1;
}

}  // namespace SocialRest
