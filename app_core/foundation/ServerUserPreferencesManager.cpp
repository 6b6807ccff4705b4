/*
 * Applies preference changes locally, stores them on the device, and sends them to the backend
 * until a reply confirms them. A setter updates the map and calls syncPreferenceToServer, which
 * saves the change, raises the name's change counter and sends it. The reply callbacks compare the
 * counter they were sent with to the current one: success removes the stored change, failure
 * queues it for the next sync. Fetching the list first resends what is queued, then merges the
 * records received around unconfirmed names. Stored changes are loaded lazily, before the map is
 * read or altered.
 */
#include "app_core/foundation/ServerUserPreferencesManager.h"

#include <exception>
#include <stdexcept>

#include "app_core/foundation/AppConfig.h"
#include "app_core/foundation/FoundationRestCalls.h"
#include "app_core/foundation/GameUserPreferences.h"
#include "app_core/foundation/Log.h"
#include "app_core/foundation/URLUtils.h"
#include "app_core/foundation/UserDetailManager.h"
#include "app_core/foundation/Utils.h"
#include "rapidjson/stringbuffer.h"
#include "rapidjson/writer.h"

namespace {

// The format must hold exactly one %lld, which the cast to long long matches.
std::string userPath(const char* format) {
    return Utils::string_format(format, static_cast<long long>(UserDetailManager::currentUserId()));
}

std::string baseUrl() {
    AppConfig* config = AppConfig::Ins();
    return config ? config->rest_server_base_url : std::string();
}

}  // namespace

// Lenient about fields but not about the value itself: a field that is missing or of another type
// keeps its default, while a value that is not an object throws. For example
// {"name":"A","numericValue":"5"} gives name A and numericValue -1, as "5" is a string.
ServerUserPreferenceModel ServerUserPreferenceModel::createFromJsonObject(const rapidjson::Value& value) {
    ServerUserPreferenceModel record;
    if (!value.IsObject()) throw std::runtime_error("rapidjson exception");
    auto id = value.FindMember("id");
    if (id != value.MemberEnd() && id->value.IsInt64()) record.id = id->value.GetInt64();
    auto name = value.FindMember("name");
    if (name != value.MemberEnd() && name->value.IsString())
        record.name.assign(name->value.GetString(), name->value.GetStringLength());
    auto numeric = value.FindMember("numericValue");
    if (numeric != value.MemberEnd() && numeric->value.IsInt64()) record.numericValue = numeric->value.GetInt64();
    auto text = value.FindMember("stringValue");
    if (text != value.MemberEnd() && text->value.IsString())
        record.stringValue.assign(text->value.GetString(), text->value.GetStringLength());
    return record;
}

// Reports a value that is not an array through ok, with an empty result. An element that is not an
// object throws instead, so one such element discards the whole list and leaves ok as the caller
// set it.
std::vector<ServerUserPreferenceModel> ServerUserPreferenceModel::createArrayFromJsonObject(
        const rapidjson::Value& value, bool& ok) {
    std::vector<ServerUserPreferenceModel> records;
    if (!value.IsArray()) {
        ok = false;
        return records;
    }
    for (const auto& element : value.GetArray()) records.push_back(createFromJsonObject(element));
    ok = true;
    return records;
}

ServerUserPreferencesManager* ServerUserPreferencesManager::getInstance() {
    // Never deleted, so the request callbacks that capture this stay valid until the process ends.
    static ServerUserPreferencesManager* instance = new ServerUserPreferencesManager();
    return instance;
}

void ServerUserPreferencesManager::resetForTests() {
    received = false;
    preferences.clear();
    m_pending.clear();
    m_unconfirmed.clear();
    m_changeCounter.clear();
    m_notConfirmed.clear();
    m_notConfirmedLoaded = false;
}

void ServerUserPreferencesManager::loadNotConfirmed() {
    if (m_notConfirmedLoaded) return;
    GameUserPreferences* store = GameUserPreferences::getInstance();
    if (store == nullptr) return;
    // Set only once the store exists, so an early call is tried again later, and before parsing,
    // so unreadable text is not parsed again on every access.
    m_notConfirmedLoaded = true;
    const std::string text = store->getStringForKey(kNotConfirmedKey, "");
    if (text.empty()) return;
    rapidjson::Document document;
    document.Parse(text.c_str(), text.size());
    if (document.HasParseError() || !document.IsArray()) return;
    for (const auto& element : document.GetArray()) {
        // createFromJsonObject throws on anything but an object; skipping such elements here lets
        // the rest of the list load.
        if (!element.IsObject()) continue;
        ServerUserPreferenceModel record = ServerUserPreferenceModel::createFromJsonObject(element);
        if (record.name.empty()) continue;
        preferences[record.name] = record;
        m_notConfirmed[record.name] = record;
        m_pending[record.name] = record;  // sent again with the next sync
    }
}

// Rewrites the complete set each time. The id is not stored, so a record read back has -1. With
// nothing left to confirm it stores an empty string, which loadNotConfirmed takes as no entries.
void ServerUserPreferencesManager::saveNotConfirmed() const {
    GameUserPreferences* store = GameUserPreferences::getInstance();
    if (store == nullptr) return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartArray();
    for (const auto& [name, record] : m_notConfirmed) {
        writer.StartObject();
        writer.Key("name");
        writer.String(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        writer.Key("numericValue");
        writer.Int64(record.numericValue);
        writer.Key("stringValue");
        writer.String(record.stringValue.c_str(), static_cast<rapidjson::SizeType>(record.stringValue.size()));
        writer.EndObject();
    }
    writer.EndArray();
    store->setStringForKey(kNotConfirmedKey,
                           m_notConfirmed.empty() ? std::string() : std::string(buffer.GetString(), buffer.GetSize()));
}

// A value equal to the one held returns early and sends nothing, so repeated sets cost no request.
// A name not yet known is sent whatever its value.
void ServerUserPreferencesManager::setInt64ForKey(const std::string& name, long value) {
    loadNotConfirmed();
    auto it = preferences.find(name);
    if (it == preferences.end()) {
        preferences.emplace(name, ServerUserPreferenceModel(name, value));
    } else if (it->second.numericValue == value) {
        return;
    } else {
        it->second.numericValue = value;
    }
    syncPreferenceToServer(name, value, std::string());
}

void ServerUserPreferencesManager::setBoolForKey(const std::string& name, bool value) {
    // Booleans travel as 1 and 0, and getBoolForKey takes exactly 1 as true, so a stored 2 reads
    // as false.
    setInt64ForKey(name, value ? 1 : 0);
}

void ServerUserPreferencesManager::setStringForKey(const std::string& name, const std::string& value) {
    loadNotConfirmed();
    auto it = preferences.find(name);
    if (it == preferences.end()) {
        preferences.emplace(name, ServerUserPreferenceModel(name, value));
    } else if (it->second.stringValue == value) {
        return;
    } else {
        it->second.stringValue = value;
    }
    // The -1 is the model's default for a number that was not set.
    syncPreferenceToServer(name, -1, value);
}

// The default applies only to an unknown name. A name known just through a string value returns
// the model's -1 instead.
long ServerUserPreferencesManager::getInt64ForKey(const std::string& name, long defaultValue) {
    loadNotConfirmed();
    auto it = preferences.find(name);
    return it == preferences.end() ? defaultValue : static_cast<long>(it->second.numericValue);
}

bool ServerUserPreferencesManager::getBoolForKey(const std::string& name, bool defaultValue) {
    loadNotConfirmed();
    auto it = preferences.find(name);
    return it == preferences.end() ? defaultValue : it->second.numericValue == 1;
}

std::string ServerUserPreferencesManager::getStringForKey(const std::string& name, const std::string& defaultValue) {
    loadNotConfirmed();
    auto it = preferences.find(name);
    return it == preferences.end() ? defaultValue : it->second.stringValue;
}

void ServerUserPreferencesManager::syncPreferenceToServer(std::string name, long numericValue,
                                                          std::string stringValue) {
    ServerUserPreferenceModel record;
    record.name = std::move(name);
    record.numericValue = numericValue;
    record.stringValue = std::move(stringValue);
    // Needed before the stored list is rewritten: a direct call early in the run would otherwise
    // save this record alone and lose the other stored changes.
    loadNotConfirmed();
    // On the device before it is sent: the change must outlive this run if the backend never has it.
    m_notConfirmed[record.name] = record;
    saveNotConfirmed();
    // Raised before anything is sent, because sendUpdate notes the current count and
    // resendPendingUpdates uses it to recognise outdated updates. If change 3 lost its request and
    // this is change 4, the older record is dropped rather than queued.
    ++m_changeCounter[record.name];
    m_pending.erase(record.name);  // this update supersedes an unconfirmed older one
    resendPendingUpdates();
    sendUpdate(record);
}

// First collects updates whose request vanished without running a callback, then sends everything
// queued. An update still in flight is left alone, so it is not sent twice.
void ServerUserPreferencesManager::resendPendingUpdates() {
    for (auto it = m_unconfirmed.begin(); it != m_unconfirmed.end();) {
        if (it->second.alive.expired()) {
            if (m_changeCounter[it->first] == it->second.change) m_pending[it->first] = it->second.record;
            it = m_unconfirmed.erase(it);
        } else {
            ++it;
        }
    }
    // The queue is emptied before sending, so a failure callback that ran during the loop would
    // add to m_pending and not to the map being walked. The clear makes the moved-from map
    // reliably empty.
    auto pending = std::move(m_pending);
    m_pending.clear();
    for (const auto& [name, record] : pending) sendUpdate(record);
}

void ServerUserPreferencesManager::sendUpdate(const ServerUserPreferenceModel& record) {
    URLParams params;
    params.addParam("preferenceName", record.name);
    params.addParam("numericValue", Utils::int64ToString(static_cast<long>(record.numericValue)));
    params.addParam("stringValue", record.stringValue);
    const std::string url = URLUtils::constructURL(baseUrl(), userPath("/user/%lld/userPreference/update"), params);
    // Resending does not raise the count. A change loaded from the device goes out with 0 in a new
    // run, and its reply still matches unless the name was changed locally in between.
    const uint64_t change = m_changeCounter[record.name];
    // Held by the request's callbacks, so it lives exactly as long as the request does.
    auto alive = std::make_shared<char>(0);
    // Entered before the request is submitted, so a callback finds it however early it runs. It
    // replaces the entry of an older update for the name, whose late reply then fails the
    // comparison and leaves this one in place.
    m_unconfirmed[record.name] = Unconfirmed{record, change, alive};
    FoundationRestCalls* rest = FoundationRestCalls::get();
    // Nothing is lost without a REST client: alive expires on return, so the next
    // resendPendingUpdates finds the entry expired and queues the record again.
    if (!rest) return;
    rest->submitAuthenticatedGet(
            url,
            [this, name = record.name, change, alive](rapidjson::Document&) {
                Log::out("\n success!!! syncPreferenceToServer  ");
                // With changes 4 and 5 both under way, the reply to 4 matches neither the entry
                // nor the counter and removes nothing; the reply to 5 clears the entry and the
                // stored copy.
                auto it = m_unconfirmed.find(name);
                if (it != m_unconfirmed.end() && it->second.change == change) m_unconfirmed.erase(it);
                // The backend has the newest change of the name: the device need not keep it any more.
                if (m_changeCounter[name] == change && m_notConfirmed.erase(name) > 0) saveNotConfirmed();
            },
            [this, record, change, alive](rapidjson::Document&) {
                Log::out("\n error!!! syncPreferenceToServer failed block");
                // The stored copy in m_notConfirmed is left untouched, so the change also survives
                // a restart before the next sync.
                auto it = m_unconfirmed.find(record.name);
                if (it != m_unconfirmed.end() && it->second.change == change) m_unconfirmed.erase(it);
                // Keep the update for the next sync unless a newer one for the name has been sent since.
                if (m_changeCounter[record.name] == change) m_pending[record.name] = record;
            });
}

void ServerUserPreferencesManager::fetchAllPreferencesFromServer() {
    // Both the resent updates and the list need a user id in their path, so nothing is sent until
    // there is a positive one.
    if (UserDetailManager::currentUserId() < 1) return;
    loadNotConfirmed();
    // The fetch does not wait for these updates to be answered; the merge skips names still
    // unconfirmed, so an older value in the list cannot overwrite them.
    resendPendingUpdates();
    FoundationRestCalls* rest = FoundationRestCalls::get();
    if (!rest) return;
    rest->submitAuthenticatedGet(
            URLUtils::constructURL(baseUrl(), userPath("/user/%lld/userPreference/getall")),
            [this](rapidjson::Document& document) {
                Log::out("\n success!!! fetchAllPreferencesFromServer  ");
                try {
                    bool ok = false;
                    // The whole list is converted before any of it is saved, so an exception
                    // leaves the map as it was.
                    auto records = ServerUserPreferenceModel::createArrayFromJsonObject(document, ok);
                    savePreferencesReceivedFromServer(records);
                    // A reply that is not an array saves nothing and leaves received as it was; an
                    // empty array counts as received.
                    if (ok) received = true;
                } catch (const std::exception&) {
                    Log::out("\n error!!! fetchAllPreferencesFromServer  catch block");
                }
            },
            [](rapidjson::Document&) { Log::out("\n error!!! fetchAllPreferencesFromServer failed block"); });
}

// Merges rather than replaces: names absent from the list keep their local record. With A=5
// unconfirmed here and A=3, B=7 in the list, the map ends with A=5 and B=7.
void ServerUserPreferencesManager::savePreferencesReceivedFromServer(std::vector<ServerUserPreferenceModel> records) {
    loadNotConfirmed();
    for (auto& record : records) {
        if (record.name.empty()) continue;
        // A local change the backend has not confirmed yet (failed, or still on its way) is newer
        // than what the backend holds.
        if (m_pending.count(record.name) || m_notConfirmed.count(record.name)) continue;
        preferences[record.name] = record;
    }
}
