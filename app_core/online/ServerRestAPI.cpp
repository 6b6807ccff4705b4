/*
 * Turns the game's calls into HTTP requests to the REST backend and hands the JSON replies to the
 * configuration, economy, preferences and rankings objects. Requests pass through submit, which
 * adds authentication, except the one that creates or updates the user. That user request is
 * central: its reply brings the user id, and purchase and notification token calls made earlier
 * are held until it arrives. Only one creation runs at a time, and a change made meanwhile is
 * parked and sent afterwards. Receivers are looked up when a reply arrives, so they may be set
 * after the request left.
 */
#include "app_core/online/ServerRestAPI.h"

#include <exception>
#include <map>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/ServerUserPreferencesManager.h"
#include "app_core/foundation/SignalManager.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "app_core/online/JsonReader.h"
#include "app_core/online/RestAPIAuthHandler.h"

namespace {

using Callback = WzNetHttpRequest::JsonCallback;

// Read again for each request, so a changed base address takes effect from the next one. Without
// an AppConfig the base is empty.
std::string baseUrl() {
    AppConfig* config = AppConfig::Ins();
    return config ? config->rest_server_base_url : std::string();
}

std::string runningAppVersion() {
    return Utils::intToString(Utils::appVersionToInt(AppConfig::getRunningAppVersionText()));
}

// The result becomes the last part of the path in saveUserCurrencyOnServer, so these texts are
// part of the backend's interface.
std::string currencyPathName(ECurrency currency) {
    switch (currency) {
        case COIN:
            return "COIN";
        case XP:
            return "XP";
        case GEMS:
            return "GEMS";
        default:
            return "INVALID";
    }
}

// The caller owns one reference to the returned request and must release it after submitting;
// submit does this, sendUserRequest does it by hand.
WzNetHttpRequest* newRequest(const std::string& url, eng::HttpRequest::Type method) {
    auto* request = new WzNetHttpRequest(REST_JSON, false, URLParams(), HTTPHeader());
    request->setUrl(url);
    request->setRequestType(method);
    return request;
}

// Submits in the authenticated frame and drops the creator's reference.
void submit(WzNetHttpRequest* request, Callback onSuccess, Callback onFailure) {
    // Submission has to come before the release, because the creator's reference is what keeps the
    // request alive until the handler has been given it.
    RestAPIAuthHandler::getInstance()->submitRequest(request, std::move(onSuccess), std::move(onFailure));
    request->release();
}

// Only the pointer is captured, so the text must outlive the request; string literals do.
Callback printing(const char* text) {
    return [text](rapidjson::Document&, eng::HttpResponse*) { Log::out(text); };
}

// A JSON object of string members as a map; throws for a member of another type. `each` sees the
// pairs read so far after every member.
std::map<std::string, std::string> readStringMembers(
        const rapidjson::Value& document,
        const std::function<void(const std::map<std::string, std::string>&)>& each = nullptr) {
    std::map<std::string, std::string> values;
    for (auto it = document.MemberBegin(); it != document.MemberEnd(); ++it) {
        if (!it->value.IsString()) JsonReader::fail();
        // The explicit lengths keep characters after an embedded zero. When a name occurs twice,
        // the later value wins.
        values[std::string(it->name.GetString(), it->name.GetStringLength())] =
                std::string(it->value.GetString(), it->value.GetStringLength());
        // For {"a":"1","b":"2"} the callback runs twice, first with a alone and then with a and b.
        // If a later member has the wrong type, the earlier calls have already taken effect.
        if (each) each(values);
    }
    return values;
}

// The configuration as the server may set it: keys naming our own addresses are left out.
void applyServerConfig(std::map<std::string, std::string> values) {
    // The keys are erased before the map is handed on, so AppConfig never sees them from this
    // path, whichever request delivered them.
    for (const auto& key : ServerRestAPI::keysTheServerMayNotSet()) {
        if (values.erase(key) > 0) Log::devicef("ServerRestAPI: the server may not set %s; ignored", key.c_str());
    }
    if (AppConfig::Ins()) AppConfig::Ins()->onConfigFromServer(std::move(values));
}

}  // namespace

// Created on first use and never deleted, so the callbacks that capture this stay valid however
// late a reply comes.
ServerRestAPI* ServerRestAPI::getInstance() {
    static ServerRestAPI* instance = new ServerRestAPI();
    return instance;
}

const std::set<std::string>& ServerRestAPI::keysTheServerMayNotSet() {
    static const std::set<std::string> keys = {"rest_server_base_url", "lfs_url"};
    return keys;
}

// Assigning into the existing object keeps its address, so pointers from getInstance stay valid.
// Replies still on their way will run against the reset state.
void ServerRestAPI::resetForTests() { *this = ServerRestAPI(); }

// ---- start-up and configuration -----------------------------------------------------------------

void ServerRestAPI::getDataFromServerOnAppStart(bool withJWT) {
    // The requests are independent: none waits for another's reply, and the replies may arrive in
    // any order.
    getAppConfigDataFromServer();
    getSaleDataFromServer();
    if (withJWT) fetchJWTForWebsocketServer();
}

void ServerRestAPI::checkAndFetchConfigData(bool withJWT) {
    AppConfig* config = AppConfig::Ins();
    // A server time of zero or less leads to the whole start-up fetch. Otherwise only the
    // websocket token may still be fetched, and only when none is held and the user id is known.
    if (!config || config->getCurrentServerTimeMs() <= 0) {
        getDataFromServerOnAppStart(withJWT);
        return;
    }
    if (withJWT && jwtForWebsocketServer.empty() && UserDetailManager::currentUserId() > 0)
        fetchJWTForWebsocketServer();
}

void ServerRestAPI::fetchJWTForWebsocketServer() {
    submit(
            newRequest(URLUtils::constructURL(baseUrl(), "/getJWTForLFS"), eng::HttpRequest::Type::GET),
            [this](rapidjson::Document& document, eng::HttpResponse*) { onJWTReply(document); },
            printing("\n error!!! fetchJWT : request failed block "));
}

void ServerRestAPI::onJWTReply(rapidjson::Document& document) {
    // The object check must come before FindMember, which rapidjson allows only on objects.
    if (document.HasParseError() || !document.IsObject()) return;
    auto it = document.FindMember("jwtStr");
    if (it == document.MemberEnd()) return;
    if (!it->value.IsString()) {
        Log::out("\n error!!! fetchJWT:: callback catch block  ");
        return;
    }
    jwtForWebsocketServer.assign(it->value.GetString(), it->value.GetStringLength());
    // An empty token is stored but not announced, and checkAndFetchConfigData will then ask again.
    // Listeners get a copy, so a change to the member while they run does not alter their
    // argument.
    if (!jwtForWebsocketServer.empty()) SignalManager::onJWTForWebsocketServer(std::string(jwtForWebsocketServer));
}

void ServerRestAPI::getAppConfigDataFromServer() {
    submit(
            newRequest(URLUtils::constructURL(baseUrl(), "/appconfig/getall"), eng::HttpRequest::Type::GET),
            [](rapidjson::Document& document, eng::HttpResponse*) {
                if (document.HasParseError() || !document.IsObject()) {
                    Log::out("server response couldn't be parsed! ");
                    return;
                }
                std::map<std::string, std::string> values;
                try {
                    // The whole reply is read before anything is applied, so a single member that
                    // is not a string leaves the configuration untouched.
                    values = readStringMembers(document);
                } catch (const std::exception&) {
                    Log::out("\n error!!! failed to connect to remote-server  ");
                    return;
                }
                applyServerConfig(std::move(values));
            },
            printing("\n error!!! failed to connect to remote-server"));
}

void ServerRestAPI::getCDNInfoForProfilePic(const std::string& picCDNID) {
    WzNetHttpRequest* request =
            newRequest(URLUtils::constructURL(baseUrl(), "/cdn/getCDNInfoForProfilePic/"), eng::HttpRequest::Type::GET);
    request->addParam("picCDNID", picCDNID);
    submit(
            request,
            [](rapidjson::Document& document, eng::HttpResponse*) {
                if (document.HasParseError() || !document.IsObject()) {
                    Log::out("server response couldn't be parsed! ");
                    return;
                }
                try {
                    // Unlike getAppConfigDataFromServer, this applies the pairs while reading.
                    // With {"a":"1","b":2}, a is applied, then b throws and the failure is logged,
                    // but a stays in force. An empty object applies nothing.
                    readStringMembers(document, [](const std::map<std::string, std::string>& soFar) {
                        applyServerConfig(soFar);
                    });
                } catch (const std::exception&) {
                    Log::out("\n error!!! failed to connect to remote-server  ");
                }
            },
            printing("\n error!!! failed to connect to remote-server"));
}

void ServerRestAPI::getSaleDataFromServer() {
    submit(
            newRequest(URLUtils::constructURL(baseUrl(), "/appconfig/getactivesales"), eng::HttpRequest::Type::GET),
            [this](rapidjson::Document& document, eng::HttpResponse*) {
                // The economy is checked when the reply arrives; without one the sale list is
                // dropped.
                if (!m_economy) return;
                try {
                    m_economy->onSaleListFromServer(document);
                } catch (const std::exception&) {
                    Log::out("\n error!!! getSaleDataFromServer:: callback catch block  ");
                }
            },
            printing("\n error!!! request failed block "));
}

// ---- the user -----------------------------------------------------------------------------------

void ServerRestAPI::createOrUpdateUser(int64_t userId, const std::string& id1, const std::string& id2,
                                       const std::string& email, const std::string& facebookId, const std::string& name,
                                       int profilePicId) {
    const UserFields fields{id1, id2, email, facebookId, name, profilePicId};
    // An id below 1 asks for a creation. With a creation for name "A" on its way, a call with "B"
    // is parked and a following "C" replaces it, so only "C" is sent later. A call with an id of 1
    // or more is not held back.
    if (userId < 1 && m_creationInFlight) {
        // One creation at a time: the one on its way makes the user; a change follows as an update.
        if (!(m_creationFields && *m_creationFields == fields)) m_pendingUpdate = fields;
        return;
    }
    sendUserRequest(userId, fields);
}

void ServerRestAPI::sendUserRequest(int64_t userId, const UserFields& fields) {
    const bool creation = userId < 1;
    if (creation) {
        // Marked before the request is submitted. If the reply could come during submission,
        // marking afterwards would leave the flag set for good and block later creations.
        m_creationInFlight = true;
        m_creationFields = fields;
    }
    WzNetHttpRequest* request =
            newRequest(URLUtils::constructURL(baseUrl(), "/user/createOrUpdateV2"), eng::HttpRequest::Type::GET);
    request->addParam("userId", Utils::int64ToString(userId));
    request->addParam("id1", fields.id1);
    request->addParam("id2", fields.id2);
    request->addParam("email", fields.email);
    request->addParam("facebookId", fields.facebookId);
    request->addParam("name", fields.name);
    request->addParam("profilePicId", Utils::intToString(fields.profilePicId));
    // Goes out without the authenticated frame, so submit cannot be used here and the creator's
    // reference is released below.
    RestAPIAuthHandler::getInstance()->submitRequestWithoutAuth(
            request,
            [this, creation](rapidjson::Document& document, eng::HttpResponse*) {
                // The reply is read before the creation is closed, because a parked change is sent
                // with the current user id and the reply is what brings that id.
                onUserReply(document, creation);
                onUserRequestDone(creation);
            },
            [this, creation](rapidjson::Document&, eng::HttpResponse*) {
                Log::device("Error: ServerRestAPI: userCreateOrUpdate() failed block");
                onUserRequestDone(creation);
            });
    request->release();
}

// Runs after success and failure alike; otherwise a failed creation would block all later ones. If
// no id is known afterwards, the parked change itself goes out as a new creation.
void ServerRestAPI::onUserRequestDone(bool creation) {
    if (!creation) return;
    m_creationInFlight = false;
    m_creationFields.reset();
    if (!m_pendingUpdate) return;
    // Copied and cleared before sending, so that the parked change is sent once even if the new
    // request finishes at once.
    const UserFields fields = *m_pendingUpdate;
    m_pendingUpdate.reset();
    sendUserRequest(UserDetailManager::currentUserId(), fields);
}

// Values take effect as they are read, so the order matters. If userCoinBalance has the wrong
// type, the user id is already saved and the held calls have run, but the gems, XP and preferences
// are skipped.
void ServerRestAPI::onUserReply(rapidjson::Document& document, bool) {
    if (document.HasParseError() || !document.IsObject()) return;
    try {
        const JsonReader reader(document);
        if (!reader.member("userId")) return;
        int64_t userId = -1;
        reader.int64("userId", userId, JsonReader::STRICT);
        // The id must be saved before the held calls run, since they build their paths from the
        // current user id. An id of zero or less is saved too but releases nothing.
        GameUserPreferences::getInstance()->setInt64ForKey(GameUserPreferencesKeys::KEY_USER_ID_V2, userId);
        if (userId > 0) runHeldCalls();
        reader.boolean("existingUser", existingUser, JsonReader::STRICT);
        if (reader.member("userCoinBalance")) {
            int64_t coins = 0;
            reader.int64("userCoinBalance", coins, JsonReader::STRICT);
            restoreBalance(COIN, coins, coinsToGiveOnOldUserReinstall);
        }
        if (reader.member("userGemBalance")) {
            int64_t gems = 0;
            reader.int64("userGemBalance", gems, JsonReader::STRICT);
            restoreBalance(GEMS, gems, gemsToGiveOnOldUserReinstall);
        }
        if (reader.member("userXPBalance")) {
            int64_t xp = 0;
            reader.int64("userXPBalance", xp, JsonReader::STRICT);
            // XP has no floor, so restoring it never marks the daily bonus as taken.
            restoreBalance(XP, xp, std::nullopt);
        }
        const rapidjson::Value* preferences = reader.array("userPreferences");
        if (preferences) {
            bool ok = false;
            auto records = ServerUserPreferenceModel::createArrayFromJsonObject(*preferences, ok);
            ServerUserPreferencesManager::getInstance()->savePreferencesReceivedFromServer(records);
        }
    } catch (const std::exception&) {
        Log::device("Error: ServerRestAPI: userCreateOrUpdate() catch block");
    }
}

// A balance the backend holds above the local one is restored. With a floor, a restored balance at
// or below the floor becomes the floor; one above it is taken as it is and marks the day's bonus taken.
void ServerRestAPI::restoreBalance(ECurrency currency, int64_t serverBalance, std::optional<int64_t> floor) {
    if (!m_economy) return;
    // This check means a restore never lowers a balance. With 100 held locally and a floor of 500,
    // a server balance of 80 changes nothing, 300 becomes 500, and 800 is taken as 800 with the
    // bonus marked. The floor branch is reached only when the floor is at least the server
    // balance, hence above the local one.
    if (serverBalance <= m_economy->getUserBalance(currency)) return;
    if (!floor) {
        m_economy->setUserBalanceRestoredFromServer(currency, serverBalance);
    } else if (serverBalance > *floor) {
        m_economy->setUserBalanceRestoredFromServer(currency, serverBalance);
        m_economy->afterGivingDailyBonus();
    } else {
        m_economy->setUserBalanceRestoredFromServer(currency, *floor);
    }
}

void ServerRestAPI::whenUserIdKnown(std::function<void()> call) {
    if (UserDetailManager::currentUserId() > 0) {
        call();
        return;
    }
    // Queued before the user request is started, so that its reply finds the call. If that request
    // fails, the call stays in memory until a later reply brings a positive id.
    m_heldUntilUserId.push_back(std::move(call));
    if (UserDetailManager::inst()) UserDetailManager::inst()->createOrUpdateUserInfoOnRestServer();
}

void ServerRestAPI::runHeldCalls() {
    std::vector<std::function<void()>> calls;
    // Swapping empties the queue first, so a call that queues another cannot disturb the loop; the
    // new one waits for the next reply. Calls run in the order they were queued.
    calls.swap(m_heldUntilUserId);
    for (auto& call : calls) call();
}

// ---- reports ------------------------------------------------------------------------------------

void ServerRestAPI::saveUserCurrencyOnServer(ECurrency currency, int64_t balance, int64_t delta,
                                             const std::string& source, int64_t) {
    const int64_t userId = UserDetailManager::currentUserId();
    // Without a user id the report is dropped, not held as purchases are.
    if (userId <= 0) return;
    URLParams params;
    params.addParam("balance", Utils::int64ToString(balance));
    params.addParam("delta", Utils::int64ToString(delta));
    params.addParam("source", source);
    params.addParam("appVersion", runningAppVersion());
    // User 42 with coins gives /user/42/userCurrency/COIN. The values travel in the URL even
    // though the request is a POST.
    const std::string path = Utils::string_format("/user/%ld/userCurrency/%s", static_cast<long>(userId),
                                                  currencyPathName(currency).c_str());
    submit(newRequest(URLUtils::constructURL(baseUrl(), path, params), eng::HttpRequest::Type::POST),
           printing("\n success!!! saveUserCurrencyOnServer::"),
           printing("\n saveUserCurrencyOnServer error!!! request failed block "));
}

void ServerRestAPI::reportAbuse(int64_t toUserId, int abuseType, int64_t weight) {
    const int64_t userId = UserDetailManager::currentUserId();
    // A reported id of 0 passes, while the local user's own id must be at least 1.
    if (toUserId < 0 || userId < 1) return;
    URLParams params;
    params.addParam("fromUserID", Utils::int64ToString(userId));
    params.addParam("toUserID", Utils::int64ToString(toUserId));
    params.addParam("weight", Utils::int64ToString(weight));
    params.addParam("abuseType", Utils::intToString(abuseType));
    params.addParam("appVersion", runningAppVersion());
    submit(newRequest(URLUtils::constructURL(baseUrl(), "/reportabuse/reportNewAbuse", params),
                      eng::HttpRequest::Type::GET),
           printing("\n success!!! reportAbuse::"), printing("\n reportAbuse error!!! request failed block "));
}

void ServerRestAPI::sendPurchaseEventOnServer(const std::string& receipt) {
    // The receipt is captured by value because the call may run long after this method returns.
    // The user id is read inside, so it is the one known when the call runs.
    whenUserIdKnown([receipt] {
        URLParams params;
        params.addParam("receipt", receipt);
        const std::string path = Utils::string_format("/user/%ld/submitPurchaseDetails",
                                                      static_cast<long>(UserDetailManager::currentUserId()));
        submit(newRequest(URLUtils::constructURL(baseUrl(), path, params), eng::HttpRequest::Type::POST),
               printing("\n success!!! sendPurchaseEventOnServer::"),
               printing("\n sendPurchaseEventOnServer error!!! request failed block "));
    });
}

void ServerRestAPI::sendNotificationTokenToServer(const std::string& token) {
    whenUserIdKnown([token] {
        URLParams params;
        params.addParam("token", token);
        const std::string path = Utils::string_format("/usernotifications/%ld/updateToken",
                                                      static_cast<long>(UserDetailManager::currentUserId()));
        // Both callbacks are empty: the outcome is neither logged nor retried here.
        submit(
                newRequest(URLUtils::constructURL(baseUrl(), path, params), eng::HttpRequest::Type::GET),
                [](rapidjson::Document&, eng::HttpResponse*) {}, [](rapidjson::Document&, eng::HttpResponse*) {});
    });
}

// The url must be complete, as the base address is not added. Either callback may be empty.
void ServerRestAPI::submitAuthenticatedGet(const std::string& url, JsonReply onSuccess, JsonReply onFailure) {
    submit(
            newRequest(url, eng::HttpRequest::Type::GET),
            [onSuccess = std::move(onSuccess)](rapidjson::Document& document, eng::HttpResponse*) {
                if (onSuccess) onSuccess(document);
            },
            [onFailure = std::move(onFailure)](rapidjson::Document& document, eng::HttpResponse*) {
                if (onFailure) onFailure(document);
            });
}

// ---- rankings -----------------------------------------------------------------------------------

void ServerRestAPI::getAllRankingsData() {
    fetchRankings("/stats/rankings/getall", &IRestRankingsReceiver::onResponseFromServer,
                  "\n error!!! getAllRankingsData:: callback catch block  ",
                  "\n error!!! getAllRankingsData:: request failed block ");
}

void ServerRestAPI::getShortRankingsData() {
    // The null texts make failures silent in the log; the receiver is still told of them.
    fetchRankings("/stats/rankings/getShortRanking", &IRestRankingsReceiver::onShortRankingResponseFromServer, nullptr,
                  nullptr);
}

// A reply of the wrong shape is handed on a second time, as a failure.
void ServerRestAPI::fetchRankings(const char* path, RankingsHandler handler, const char* catchText,
                                  const char* failureText) {
    URLParams params;
    // The id is sent as it stands; this request does not wait for one to be known.
    params.addParam("userId", Utils::int64ToString(UserDetailManager::currentUserId()));
    submit(
            newRequest(URLUtils::constructURL(baseUrl(), path, params), eng::HttpRequest::Type::GET),
            [this, handler, catchText](rapidjson::Document& document, eng::HttpResponse*) {
                if (!m_rankings) return;
                // The handler signals a bad reply by throwing. It must not throw when called with
                // false, since neither that second call nor the one in the failure callback is
                // guarded here.
                try {
                    (m_rankings->*handler)(document, true);
                } catch (const std::exception&) {
                    (m_rankings->*handler)(document, false);
                    if (catchText) Log::out(catchText);
                }
            },
            [this, handler, failureText](rapidjson::Document& document, eng::HttpResponse*) {
                if (m_rankings) (m_rankings->*handler)(document, false);
                if (failureText) Log::out(failureText);
            });
}

// Only builds the address; no request is sent.
std::string ServerRestAPI::getPrivacyPolicyURL() const {
    return URLUtils::constructURL(baseUrl(), "/pages/privacypolicy");
}
