#include "app_core/server/ServerConfig.h"

#include "app_core/foundation/Utils.h"
#include "app_core/net/ServerLog.h"

namespace {

using KeyMap = std::map<std::string, std::string>;

// Reads the keys of one load. Required keys must be present; optional keys are applied only when
// present, so on a reload a key that vanished keeps its last value.
class KeyReader {
public:
    explicit KeyReader(const KeyMap& map) : m_map(map) {}

    const std::string& required(const char* key) const {
        auto it = m_map.find(key);
        if (it == m_map.end()) {
            throw ServerConfigError(key, std::string("missing required configuration key: ") + key);
        }
        return it->second;
    }
    const std::string* optional(const char* key) const {
        auto it = m_map.find(key);
        return it == m_map.end() ? nullptr : &it->second;
    }

    void reqInt(const char* key, int32_t& out) const { out = Utils::stringToInt(required(key)); }
    void reqNonZero(const char* key, bool& out) const { out = Utils::stringToInt(required(key)) != 0; }
    void reqBool(const char* key, bool& out) const { out = Utils::stringToBool(required(key)); }
    void reqLong(const char* key, int64_t& out) const { out = Utils::stringToInt64(required(key)); }
    void reqText(const char* key, std::string& out) const { out = required(key); }

    void optInt(const char* key, int32_t& out) const {
        if (auto* v = optional(key)) out = Utils::stringToInt(*v);
    }
    void optBool(const char* key, bool& out) const {
        if (auto* v = optional(key)) out = Utils::stringToBool(*v);
    }
    void optLong(const char* key, int64_t& out) const {
        if (auto* v = optional(key)) out = Utils::stringToInt64(*v);
    }
    void optText(const char* key, std::string& out) const {
        if (auto* v = optional(key)) out = *v;
    }
    void optFloat(const char* key, float& out) const {
        auto* v = optional(key);
        if (!v) return;
        try {
            out = Utils::stringToFloat(*v);
        } catch (const std::exception&) {
            throw ServerConfigError(key, std::string("malformed value of configuration key ") + key + ": \"" + *v +
                                                 "\" is not a decimal number");
        }
    }

private:
    const KeyMap& m_map;
};

}  // namespace

ServerConfig::ServerConfig(unsigned char* data, unsigned long length) {
    initDefaultValues();
    sourceData = data;
    sourceLength = length;
    load();
}

std::unique_ptr<ServerConfig> ServerConfig::tryCreate(unsigned char* data, unsigned long length, std::string* error) {
    try {
        return std::make_unique<ServerConfig>(data, length);
    } catch (const std::exception& e) {
        ServerLog::log(LOGLEVEL_ERROR, std::string("the game server configuration did not load: ") + e.what());
        if (error) *error = e.what();
        return nullptr;
    }
}

ServerConfig::ServerConfig(std::string fileName) {
    initDefaultValues();
    sourceFileName = std::move(fileName);
    load();
}

void ServerConfig::initDefaultValues() {
    stats_enabled_on_round_end = false;
    stats_enabled_on_game_end = false;
    store_game_records = false;
    user_live_status_collection_enabled = false;
    user_connection_status_interval = 60;
    httpsend_stats_enabled_on_round_end = false;
    httpsend_stats_enabled_on_game_end = false;
    httpsend_user_live_status_enabled = false;
    kafka_stats_enabled_on_round_end = false;
    kafka_stats_enabled_on_game_end = false;
    kafka_user_live_status_enabled = false;
    ccccc_enabled = true;
    ccccc_min = 30;
    ccccc_max = 40;
    ccccc_limits = {500000LL,    1000000LL,   5000000LL,    10000000LL,   50000000LL,
                    100000000LL, 500000000LL, 1000000000LL, 5000000000LL, 10000000000LL};
    ccccc_l1 = 10;
    ccccc_l2 = 10;
    ccccc_l3 = 35;
    ccccc_l4 = 35;
    switch_users_basedon_money = false;
    room_switching_enabled = false;
    my_public_ip_address.clear();
    my_public_port = 0;
    game_id = EGameId::NONE;
    tarnel_players_add_duration_millis = 5000;
    admin_kick_enabled = false;
    encryption_enabled = true;
    ban_by_user_id_enabled = false;
    ban_by_ip_address = false;
    socket_reconnect_timeout_secs = 15;
    min_app_version_to_reconnect = 258;
    min_app_version_for_close_msg = 325;
    botcdn_pics_enabled = false;
    cdn_pic_id_start = 0;
    cdn_pic_id_end = 25;
    bot_batch_size = 10;
    bot_batch_change_interval = 3600;
    guest_bots_multiplier = 2;
    pause_supported = false;
    turn_timeout_millis = 10000;
    send_room_stats_enabled_private_rooms = false;
    bot_turn_time_multiplier = 1.0f;
    placeBotOnClientDisconnection = false;
    listen_all_interfaces = false;
    admin_key.clear();
    admin_kick_secret.clear();
    handshake_timeout_secs = 10;
    identify_timeout_secs = 10;
    max_connections = 1000;
    listen_backlog = 100;
    max_name_bytes = 200;
    banned_users_file.clear();
    bot_details_file.clear();

    // Starting values of required fields; every successful load replaces them.
    max_wait_time_for_opponent = 10;
    server_log_level = 3;
    game_server_port = 5003;
    http_listen_port = 11001;
    max_players_in_room = 8;
    starting_room_bots = 4;
    ping_enabled = false;
    enable_http_server = false;
    sourceData = nullptr;
    sourceLength = 0;
}

std::map<std::string, std::string> ServerConfig::readSource() const {
    if (sourceData != nullptr) {
        ServerLog::log(LOGLEVEL_INFO, "loading config with filedata");
        return Utils::loadStringMapFromData(reinterpret_cast<const char*>(sourceData), sourceLength);
    }
    ServerLog::log(LOGLEVEL_INFO, "loading config with filename :" + sourceFileName);
    return Utils::loadStringMapFromFile(sourceFileName);
}

void ServerConfig::load() {
    const KeyMap map = readSource();
    const KeyReader r(map);

    r.reqInt("main_loop_fps", main_loop_fps);
    if (main_loop_fps < 1) {
        // The loop's tick period is 1000 / main_loop_fps: zero or less has no meaning.
        throw ServerConfigError("main_loop_fps",
                                "malformed value of configuration key main_loop_fps: must be at least 1");
    }
    r.reqInt("max_wait_time_for_opponent", max_wait_time_for_opponent);
    r.reqInt("server_log_level", server_log_level);
    r.reqInt("game_server_port", game_server_port);
    r.reqInt("http_listen_port", http_listen_port);
    r.reqInt("max_players_in_room", max_players_in_room);
    r.reqInt("starting_room_bots", starting_room_bots);
    r.reqNonZero("ping_enabled", ping_enabled);
    r.reqNonZero("enable_http_server", enable_http_server);
    r.reqNonZero("kick_real_players", kick_real_players);
    r.reqInt("protocol_major_version", protocol_major_version);
    r.reqInt("protocol_minor_version", protocol_minor_version);
    r.reqInt("bet_timout", bet_timout);
    r.reqInt("max_timeouts_to_kick", max_timeouts_to_kick);
    r.reqBool("bots_enabled", bots_enabled);
    r.reqInt("min_players_to_add_bot", min_players_to_add_bot);
    r.reqLong("ping_timeout", ping_timeout);
    r.reqLong("ping_interval", ping_interval);
    r.optBool("stats_enabled_on_round_end", stats_enabled_on_round_end);
    r.optBool("stats_enabled_on_game_end", stats_enabled_on_game_end);
    r.optBool("store_game_records", store_game_records);
    r.optBool("user_live_status_collection_enabled", user_live_status_collection_enabled);
    r.optLong("user_connection_status_interval", user_connection_status_interval);
    r.optBool("httpsend_stats_enabled_on_round_end", httpsend_stats_enabled_on_round_end);
    r.optBool("httpsend_stats_enabled_on_game_end", httpsend_stats_enabled_on_game_end);
    r.optBool("httpsend_user_live_status_enabled", httpsend_user_live_status_enabled);
    r.optBool("kafka_stats_enabled_on_round_end", kafka_stats_enabled_on_round_end);
    r.optBool("kafka_stats_enabled_on_game_end", kafka_stats_enabled_on_game_end);
    r.optBool("kafka_user_live_status_enabled", kafka_user_live_status_enabled);
    r.reqText("stats_server_base_url", stats_server_base_url);
    r.reqLong("max_timeout_after_bankrupt", max_timeout_after_bankrupt);
    r.optBool("ccccc_enabled", ccccc_enabled);
    r.optInt("ccccc_min", ccccc_min);
    r.optInt("ccccc_max", ccccc_max);
    if (auto* v = r.optional("ccccc_limits")) {
        ccccc_limits.clear();
        for (const std::string& piece : Utils::split(*v, ',')) {
            ccccc_limits.push_back(Utils::stringToInt64(piece));
        }
    }
    r.optInt("ccccc_l1", ccccc_l1);
    r.optInt("ccccc_l2", ccccc_l2);
    r.optInt("ccccc_l3", ccccc_l3);
    r.optInt("ccccc_l4", ccccc_l4);
    r.optBool("switch_users_basedon_money", switch_users_basedon_money);
    r.optBool("room_switching_enabled", room_switching_enabled);
    if (auto* v = r.optional("my_public_ip_address"); v && *v != "PUBLIC_IP_PLACEHOLDER") {
        my_public_ip_address = *v;
    }
    if (auto* v = r.optional("my_public_port"); v && *v != "PUBLIC_PORT_PLACEHOLDER") {
        my_public_port = Utils::stringToInt(*v);
    } else {
        my_public_port = Utils::stringToInt(r.required("game_server_port"));
    }
    if (auto* v = r.optional("game_id")) game_id = EGameId_fromString(*v);
    r.optLong("tarnel_players_add_duration_millis", tarnel_players_add_duration_millis);
    r.optBool("admin_kick_enabled", admin_kick_enabled);
    r.optBool("encryption_enabled", encryption_enabled);
    r.optBool("ban_by_user_id_enabled", ban_by_user_id_enabled);
    r.optBool("ban_by_ip_address", ban_by_ip_address);
    r.optInt("socket_reconnect_timeout_secs", socket_reconnect_timeout_secs);
    r.optInt("min_app_version_to_reconnect", min_app_version_to_reconnect);
    r.optInt("min_app_version_for_close_msg", min_app_version_for_close_msg);
    r.optBool("botcdn_pics_enabled", botcdn_pics_enabled);
    r.optLong("cdn_pic_id_start", cdn_pic_id_start);
    r.optLong("cdn_pic_id_end", cdn_pic_id_end);
    r.optLong("bot_batch_size", bot_batch_size);
    r.optLong("bot_batch_change_interval", bot_batch_change_interval);
    if (auto* v = r.optional("guest_bots_multiplier")) {
        guest_bots_multiplier = static_cast<int32_t>(Utils::stringToInt64(*v));
    }
    r.optBool("pause_supported", pause_supported);
    r.optLong("turn_timeout_millis", turn_timeout_millis);
    r.optBool("send_room_stats_enabled_private_rooms", send_room_stats_enabled_private_rooms);
    r.optFloat("bot_turn_time_multiplier", bot_turn_time_multiplier);
    r.optBool("placeBotOnClientDisconnection", placeBotOnClientDisconnection);
    r.optBool("listen_all_interfaces", listen_all_interfaces);
    r.optText("admin_key", admin_key);
    r.optText("admin_kick_secret", admin_kick_secret);
    r.optInt("handshake_timeout_secs", handshake_timeout_secs);
    if (handshake_timeout_secs < 1) {
        throw ServerConfigError("handshake_timeout_secs",
                                "malformed value of configuration key handshake_timeout_secs: must be at least 1");
    }
    r.optInt("identify_timeout_secs", identify_timeout_secs);
    if (identify_timeout_secs < 1) {
        throw ServerConfigError("identify_timeout_secs",
                                "malformed value of configuration key identify_timeout_secs: must be at least 1");
    }
    r.optInt("max_connections", max_connections);
    if (max_connections < 1) {
        throw ServerConfigError("max_connections",
                                "malformed value of configuration key max_connections: must be at least 1");
    }
    r.optInt("listen_backlog", listen_backlog);
    if (listen_backlog < 1) {
        throw ServerConfigError("listen_backlog",
                                "malformed value of configuration key listen_backlog: must be at least 1");
    }
    r.optInt("max_name_bytes", max_name_bytes);
    if (max_name_bytes < 1 || max_name_bytes > kMaxNameBytesLimit) {
        throw ServerConfigError("max_name_bytes", "malformed value of configuration key max_name_bytes: must be 1 to " +
                                                          std::to_string(kMaxNameBytesLimit));
    }
    r.optText("banned_users_file", banned_users_file);
    r.optText("bot_details_file", bot_details_file);

    ServerLog::log(LOGLEVEL_INFO, "load config end");
}

std::string ServerConfig::pathOfListFile(const std::string& name) const {
    if (name.empty() || name.front() == '/' || sourceFileName.empty()) return name;
    const auto slash = sourceFileName.rfind('/');
    if (slash == std::string::npos) return name;
    return sourceFileName.substr(0, slash + 1) + name;
}

void ServerConfig::reload() {
    // Load into a copy and take it over only when the whole load succeeded, so a broken source never
    // leaves the server running on half-read settings.
    ServerConfig next(*this);
    if (!next.sourceFileName.empty()) {
        next.sourceData = nullptr;
        next.sourceLength = 0;
    }
    next.load();
    *this = next;
}
