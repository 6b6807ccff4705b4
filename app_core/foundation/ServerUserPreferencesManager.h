#pragma once
// Preferences kept on the REST backend so that they follow the account: a local map by name, typed
// reads from it, every change sent at once, the whole list fetched at start-up. A local change stays
// on the device (in the preference store) until the backend has confirmed it: it survives a restart,
// outranks the backend's older value in the list fetched, and is sent again with the next sync. So a
// marker such as a collected leaderboard prize stays set while the backend cannot be reached.
// Engine thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "rapidjson/document.h"

struct ServerUserPreferenceKeys {
    static constexpr const char* ARE_STATS_PUBLIC = "ARE_STATS_PUBLIC";
    static constexpr const char* DAILY_LB_PRIZE_COLLECTED_TIMESTAMP = "DAILY_LB_PRIZE_COLLECTED_TIMESTAMP";
    static constexpr const char* WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP = "WEEKLY_LB_PRIZE_COLLECTED_TIMESTAMP";
};

class ServerUserPreferenceModel {
public:
    ServerUserPreferenceModel() = default;
    ServerUserPreferenceModel(std::string name, long value) : name(std::move(name)), numericValue(value) {}
    ServerUserPreferenceModel(std::string name, std::string value)
        : name(std::move(name)), stringValue(std::move(value)) {}

    static ServerUserPreferenceModel createFromJsonObject(const rapidjson::Value& value);
    static std::vector<ServerUserPreferenceModel> createArrayFromJsonObject(const rapidjson::Value& value, bool& ok);

    int64_t id = -1;
    std::string name;
    int64_t numericValue = -1;
    std::string stringValue;
};

class ServerUserPreferencesManager {
public:
    // The preference that keeps the local changes the backend has not confirmed (a JSON array).
    static constexpr const char* kNotConfirmedKey = "SERVER_PREFERENCES_NOT_CONFIRMED";

    static ServerUserPreferencesManager* getInstance();

    void setInt64ForKey(const std::string& name, long value);
    void setBoolForKey(const std::string& name, bool value);
    void setStringForKey(const std::string& name, const std::string& value);
    long getInt64ForKey(const std::string& name, long defaultValue);
    bool getBoolForKey(const std::string& name, bool defaultValue);
    std::string getStringForKey(const std::string& name, const std::string& defaultValue);

    void syncPreferenceToServer(std::string name, long numericValue, std::string stringValue);
    void fetchAllPreferencesFromServer();
    void savePreferencesReceivedFromServer(std::vector<ServerUserPreferenceModel> records);

    bool received = false;
    std::map<std::string, ServerUserPreferenceModel> preferences;

    // Names whose last update the backend did not confirm; they are sent again with the next sync.
    const std::map<std::string, ServerUserPreferenceModel>& pendingUpdates() {
        loadNotConfirmed();
        return m_pending;
    }
    // Empties the map and the flags, as a new run starts (the stored changes are read again); for tests.
    void resetForTests();

private:
    ServerUserPreferencesManager() = default;
    void sendUpdate(const ServerUserPreferenceModel& record);
    void resendPendingUpdates();
    // Reads the stored unconfirmed changes once per run, into the map and the updates to send.
    void loadNotConfirmed();
    void saveNotConfirmed() const;

    // An update sent and not yet answered. `alive` expires with its request: an update whose request
    // is gone without an answer (dropped or given up after refused logins) is sent again too.
    struct Unconfirmed {
        ServerUserPreferenceModel record;
        uint64_t change = 0;
        std::weak_ptr<void> alive;
    };

    std::map<std::string, ServerUserPreferenceModel> m_pending;
    std::map<std::string, Unconfirmed> m_unconfirmed;
    // Bumped on every local change of a name, so a late reply to an older update is not taken for the newest.
    std::map<std::string, uint64_t> m_changeCounter;
    // Every local change the backend has not confirmed, as stored; it outranks the fetched list.
    std::map<std::string, ServerUserPreferenceModel> m_notConfirmed;
    bool m_notConfirmedLoaded = false;
};
