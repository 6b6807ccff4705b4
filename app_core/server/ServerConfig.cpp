#include "app_core/server/ServerConfig.h"

#include <limits>

#include "app_core/foundation/StrictParse.h"
#include "app_core/foundation/Utils.h"
#include "app_core/net/ServerLog.h"

namespace {

using KeyMap = std::map<std::string, std::string>;

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

// The value as the error shows it: quoted, control bytes written out (a carriage return left by a
// CRLF file is the usual one, and a line break must not split the log line), long values cut.
std::string shown(const std::string& value) {
    constexpr size_t kShownBytes = 80;
    std::string out = "\"";
    for (size_t i = 0; i < value.size() && i < kShownBytes; ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += value.size() > kShownBytes ? "\"..." : "\"";
    return out;
}

[[noreturn]] void refuse(const char* key, const std::string& value, const std::string& rule) {
    throw ServerConfigError(
            key, std::string("malformed value of configuration key ") + key + "=" + shown(value) + ": must be " + rule);
}

// The accepted range of an integer setting and how the error words it.
struct Range {
    int64_t min;
    int64_t max;
    const char* rule = nullptr;  // the words after "must be"; null: "an integer of at least min" or "from min to max"

    std::string words() const {
        if (rule) return rule;
        if (max == kInt32Max || max == kInt64Max) return "an integer of at least " + std::to_string(min);
        return "an integer from " + std::to_string(min) + " to " + std::to_string(max);
    }
};

// A port the server listens on or announces; 0 asks the system for a free one.
const Range kPort{0, 65535, "a port from 0 to 65535 (0: any free port)"};
// Counts, versions, identifiers and times that may be zero.
const Range kNonNegative32{0, kInt32Max};
const Range kNonNegative64{0, kInt64Max};
// Times, intervals and counts that zero would break (a zero ping interval pings on every tick, a
// zero turn time-out ends every turn at once).
const Range kPositive32{1, kInt32Max};
const Range kPositive64{1, kInt64Max};
// A room holds at least the two players a game needs.
const Range kRoomSize{2, kInt32Max};
// 0 logs nothing, 1 failures, 2 notable events, 3 tracing; 5 is the level the process starts at,
// which passes everything as 3 does.
const Range kLogLevel{0, 5};

// Reads the keys of one load. Required keys must be present; optional keys are applied only when
// present, so on a reload a key that vanished keeps its last value. Every value is read whole and
// checked against its range: a value that does not read is refused with the key and the value named,
// never stored as 0 or as "off".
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

    static int64_t integer(const char* key, const std::string& value, const Range& range) {
        int64_t n = 0;
        if (!StrictParse::toInt64(value, n) || n < range.min || n > range.max) refuse(key, value, range.words());
        return n;
    }
    // An on/off setting written as a number: 0 off, any other integer on.
    static bool nonZero(const char* key, const std::string& value) {
        int32_t n = 0;
        if (!StrictParse::toInt32(value, n)) refuse(key, value, "an integer (0: off, any other: on)");
        return n != 0;
    }
    // An on/off setting written as text.
    static bool trueFalse(const char* key, const std::string& value) {
        bool on = false;
        if (!StrictParse::toTrueFalse(value, on)) refuse(key, value, "true or false");
        return on;
    }

    void reqInt(const char* key, int32_t& out, const Range& range) const {
        out = static_cast<int32_t>(integer(key, required(key), range));
    }
    void reqLong(const char* key, int64_t& out, const Range& range) const { out = integer(key, required(key), range); }
    void reqNonZero(const char* key, bool& out) const { out = nonZero(key, required(key)); }
    void reqBool(const char* key, bool& out) const { out = trueFalse(key, required(key)); }
    void reqText(const char* key, std::string& out) const { out = required(key); }

    void optInt(const char* key, int32_t& out, const Range& range) const {
        if (auto* v = optional(key)) out = static_cast<int32_t>(integer(key, *v, range));
    }
    void optLong(const char* key, int64_t& out, const Range& range) const {
        if (auto* v = optional(key)) out = integer(key, *v, range);
    }
    void optBool(const char* key, bool& out) const {
        if (auto* v = optional(key)) out = trueFalse(key, *v);
    }
    void optText(const char* key, std::string& out) const {
        if (auto* v = optional(key)) out = *v;
    }
    // A multiplier: a decimal number of at least 0 that fits the float it is kept in.
    void optMultiplier(const char* key, float& out) const {
        auto* v = optional(key);
        if (!v) return;
        double d = 0;
        if (!StrictParse::toDouble(*v, d) || d < 0 || d > std::numeric_limits<float>::max()) {
            refuse(key, *v, "a decimal number of at least 0");
        }
        out = static_cast<float>(d);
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
    guest_reconnect_enabled = false;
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

    // The loop's tick period is 1000 / main_loop_fps: zero or less has no meaning.
    r.reqInt("main_loop_fps", main_loop_fps, kPositive32);
    r.reqInt("max_wait_time_for_opponent", max_wait_time_for_opponent, kNonNegative32);
    r.reqInt("server_log_level", server_log_level, kLogLevel);
    r.reqInt("game_server_port", game_server_port, kPort);
    r.reqInt("http_listen_port", http_listen_port, kPort);
    r.reqInt("max_players_in_room", max_players_in_room, kRoomSize);
    r.reqInt("starting_room_bots", starting_room_bots, kNonNegative32);
    r.reqNonZero("ping_enabled", ping_enabled);
    r.reqNonZero("enable_http_server", enable_http_server);
    r.reqNonZero("kick_real_players", kick_real_players);
    r.reqInt("protocol_major_version", protocol_major_version, kNonNegative32);
    r.reqInt("protocol_minor_version", protocol_minor_version, kNonNegative32);
    r.reqInt("bet_timout", bet_timout, kNonNegative32);
    // Zero would remove every player at the first idle check.
    r.reqInt("max_timeouts_to_kick", max_timeouts_to_kick, kPositive32);
    r.reqBool("bots_enabled", bots_enabled);
    r.reqInt("min_players_to_add_bot", min_players_to_add_bot, kNonNegative32);
    // Zero would close every client at the first check after its last ping.
    r.reqLong("ping_timeout", ping_timeout, kPositive64);
    r.reqLong("ping_interval", ping_interval, kPositive64);
    r.optBool("stats_enabled_on_round_end", stats_enabled_on_round_end);
    r.optBool("stats_enabled_on_game_end", stats_enabled_on_game_end);
    r.optBool("store_game_records", store_game_records);
    r.optBool("user_live_status_collection_enabled", user_live_status_collection_enabled);
    r.optLong("user_connection_status_interval", user_connection_status_interval, kPositive64);
    r.optBool("httpsend_stats_enabled_on_round_end", httpsend_stats_enabled_on_round_end);
    r.optBool("httpsend_stats_enabled_on_game_end", httpsend_stats_enabled_on_game_end);
    r.optBool("httpsend_user_live_status_enabled", httpsend_user_live_status_enabled);
    r.optBool("kafka_stats_enabled_on_round_end", kafka_stats_enabled_on_round_end);
    r.optBool("kafka_stats_enabled_on_game_end", kafka_stats_enabled_on_game_end);
    r.optBool("kafka_user_live_status_enabled", kafka_user_live_status_enabled);
    r.reqText("stats_server_base_url", stats_server_base_url);
    r.reqLong("max_timeout_after_bankrupt", max_timeout_after_bankrupt, kNonNegative64);
    r.optBool("ccccc_enabled", ccccc_enabled);
    r.optInt("ccccc_min", ccccc_min, kNonNegative32);
    r.optInt("ccccc_max", ccccc_max, kNonNegative32);
    if (auto* v = r.optional("ccccc_limits")) {
        std::vector<int64_t> limits;
        for (const std::string& piece : Utils::split(*v, ',')) {
            int64_t n = 0;  // an empty piece ("5,,10") has always stood for 0
            if (!piece.empty() && (!StrictParse::toInt64(piece, n) || n < 0)) {
                refuse("ccccc_limits", *v, "integers of at least 0 separated by commas");
            }
            limits.push_back(n);
        }
        ccccc_limits = std::move(limits);
    }
    r.optInt("ccccc_l1", ccccc_l1, kNonNegative32);
    r.optInt("ccccc_l2", ccccc_l2, kNonNegative32);
    r.optInt("ccccc_l3", ccccc_l3, kNonNegative32);
    r.optInt("ccccc_l4", ccccc_l4, kNonNegative32);
    r.optBool("switch_users_basedon_money", switch_users_basedon_money);
    r.optBool("room_switching_enabled", room_switching_enabled);
    if (auto* v = r.optional("my_public_ip_address"); v && *v != "PUBLIC_IP_PLACEHOLDER") {
        my_public_ip_address = *v;
    }
    if (auto* v = r.optional("my_public_port"); v && *v != "PUBLIC_PORT_PLACEHOLDER") {
        my_public_port = static_cast<int32_t>(KeyReader::integer("my_public_port", *v, kPort));
    } else {
        my_public_port = game_server_port;
    }
    if (auto* v = r.optional("game_id")) {
        const EGameId id = EGameId_fromString(*v);
        if (id == EGameId::NONE) refuse("game_id", *v, "a game this server plays: LUDO or KESTREL");
        game_id = id;
    }
    r.optLong("tarnel_players_add_duration_millis", tarnel_players_add_duration_millis, kNonNegative64);
    r.optBool("admin_kick_enabled", admin_kick_enabled);
    r.optBool("encryption_enabled", encryption_enabled);
    r.optBool("ban_by_user_id_enabled", ban_by_user_id_enabled);
    r.optBool("ban_by_ip_address", ban_by_ip_address);
    // Zero: no reconnect window, a lost seat is given up at once.
    r.optInt("socket_reconnect_timeout_secs", socket_reconnect_timeout_secs, kNonNegative32);
    r.optInt("min_app_version_to_reconnect", min_app_version_to_reconnect, kNonNegative32);
    r.optInt("min_app_version_for_close_msg", min_app_version_for_close_msg, kNonNegative32);
    r.optBool("guest_reconnect_enabled", guest_reconnect_enabled);
    r.optBool("botcdn_pics_enabled", botcdn_pics_enabled);
    r.optLong("cdn_pic_id_start", cdn_pic_id_start, kNonNegative64);
    r.optLong("cdn_pic_id_end", cdn_pic_id_end, kNonNegative64);
    // Zero would deal no bot at all while bots are enabled.
    r.optLong("bot_batch_size", bot_batch_size, kPositive64);
    r.optLong("bot_batch_change_interval", bot_batch_change_interval, kNonNegative64);
    r.optInt("guest_bots_multiplier", guest_bots_multiplier, kNonNegative32);
    r.optBool("pause_supported", pause_supported);
    r.optLong("turn_timeout_millis", turn_timeout_millis, kPositive64);
    r.optBool("send_room_stats_enabled_private_rooms", send_room_stats_enabled_private_rooms);
    r.optMultiplier("bot_turn_time_multiplier", bot_turn_time_multiplier);
    r.optBool("placeBotOnClientDisconnection", placeBotOnClientDisconnection);
    r.optBool("listen_all_interfaces", listen_all_interfaces);
    r.optText("admin_key", admin_key);
    r.optText("admin_kick_secret", admin_kick_secret);
    // The limits below would switch their protection off at zero.
    r.optInt("handshake_timeout_secs", handshake_timeout_secs, kPositive32);
    r.optInt("identify_timeout_secs", identify_timeout_secs, kPositive32);
    r.optInt("max_connections", max_connections, kPositive32);
    r.optInt("listen_backlog", listen_backlog, kPositive32);
    r.optInt("max_name_bytes", max_name_bytes, {1, kMaxNameBytesLimit});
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
