#include "app_core/economy/EconomyRestCalls.h"


#include "app_core/economy/Currency.h"
#include "app_core/economy/EconomyContext.h"
#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/URLUtils.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/RestAPIAuthHandler.h"

namespace {

IEconomyRestCalls* gInstalled = nullptr;

using economy::localUserId;

std::string baseUrl() {
    const AppConfig* config = AppConfig::Ins();
    return config ? config->rest_server_base_url : std::string();
}

// The parameters go into the URL itself; the frame's common parameters follow them when it is sent.
void submitPost(const std::string& path, const URLParams& inUrl, const char* name) {
    auto* request = new WzNetHttpRequest(REST_JSON, false, URLParams(), HTTPHeader());
    request->setUrl(URLUtils::constructURL(baseUrl(), path, inUrl));
    request->setRequestType(eng::HttpRequest::Type::POST);
    RestAPIAuthHandler::getInstance()->submitRequest(
            request, [name](rapidjson::Document&, eng::HttpResponse*) { Log::outf("\n success!!! %s::", name); },
            [name](rapidjson::Document&, eng::HttpResponse*) {
                Log::outf("\n %s error!!! request failed block ", name);
            });
    request->release();
}

}  // namespace

IEconomyRestCalls* EconomyRestCalls::get() {
    static EconomyRestCalls defaultCalls;
    return gInstalled ? gInstalled : &defaultCalls;
}

void EconomyRestCalls::install(IEconomyRestCalls* calls) { gInstalled = calls; }

void EconomyRestCalls::saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta,
                                                const std::string& source, int64_t /*changeTime*/) {
    const int64_t userId = localUserId();
    if (userId < 1) return;
    URLParams params;
    params.addParam("balance", Utils::int64ToString(static_cast<long>(balance)));
    params.addParam("delta", Utils::int64ToString(static_cast<long>(delta)));
    params.addParam("source", source);
    params.addParam("appVersion", Utils::intToString(Utils::appVersionToInt(AppConfig::getRunningAppVersionText())));
    const std::string currencyName = ECurrency_toString_ForSerialization(currency);
    submitPost(Utils::string_format("/user/%lld/userCurrency/%s", static_cast<long long>(userId), currencyName.c_str()),
               params, "saveUserCurrencyOnServer");
}

void EconomyRestCalls::sendPurchaseEventOnServer(const std::string& receipt) {
    const int64_t userId = localUserId();
    // A record for user -1 would be filed under nobody; the local credit does not depend on it.
    if (userId < 1) return;
    URLParams params;
    params.addParam("receipt", receipt);
    submitPost(Utils::string_format("/user/%lld/submitPurchaseDetails", static_cast<long long>(userId)), params,
               "sendPurchaseEventOnServer");
}
