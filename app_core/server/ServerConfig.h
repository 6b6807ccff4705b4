#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_core/foundation/EGameId.h"

// A configuration that cannot be loaded: a required key is missing, or a value cannot be converted.
// The message always names the key. Derives from std::out_of_range so that callers written against
// the map lookup's error keep catching it.
class ServerConfigError : public std::out_of_range {
public:
    ServerConfigError(const std::string& key, const std::string& what) : std::out_of_range(what), m_key(key) {}
    const std::string& key() const { return m_key; }

private:
    std::string m_key;
};

// Every setting of the game server. Built once from the packaged key=value text (or a file) and kept
// for the server's lifetime; readers take the fields directly. Each setting field is named by its key.
class ServerConfig {
public:
    // Memory constructor: the text is neither copied nor freed; the caller keeps it alive as long as
    // this object exists. Throws ServerConfigError when a required key is missing or a value is
    // malformed.
    ServerConfig(unsigned char* data, unsigned long length);
    // File constructor: reads the file now and again on every reload.
    explicit ServerConfig(std::string fileName);

    // For start-up code that must not die of a bad configuration: the configuration, or null with the
    // error (naming the key) logged and stored in *error.
    static std::unique_ptr<ServerConfig> tryCreate(unsigned char* data, unsigned long length,
                                                   std::string* error = nullptr);

    ServerConfig(const ServerConfig&) = default;
    ServerConfig& operator=(const ServerConfig&) = default;

    void initDefaultValues();
    // Parses the source and assigns the fields. A missing required key throws, and so does a value
    // that does not read whole as its kind (an integer, "true"/"false", a decimal, a game name) or
    // lies outside the key's range: the error names the key and the value. The fields read before
    // the failing key keep their new values.
    void load();
    // Reads the same source again. All or nothing: when loading fails the running values stay as
    // they were and the error propagates to the caller.
    void reload();

    // ---- source ----
    std::string sourceFileName;
    int32_t main_loop_fps = 0;
    int32_t max_wait_time_for_opponent = 0;
    const unsigned char* sourceData = nullptr;
    unsigned long sourceLength = 0;

    // ---- settings, in declared order ----
    int32_t game_server_port = 0;
    int32_t http_listen_port = 0;
    int32_t server_log_level = 0;
    int32_t max_players_in_room = 0;
    int32_t starting_room_bots = 0;
    int32_t min_players_to_add_bot = 0;

    bool ping_enabled = false;
    bool enable_http_server = false;
    bool kick_real_players = false;

    int32_t protocol_minor_version = 0;
    int32_t protocol_major_version = 0;
    int32_t bet_timout = 0;
    int32_t max_timeouts_to_kick = 0;

    bool bots_enabled = false;

    int64_t ping_timeout = 0;
    int64_t ping_interval = 0;
    int64_t turn_timeout_millis = 0;

    bool stats_enabled_on_round_end = false;
    bool stats_enabled_on_game_end = false;

    std::string stats_server_base_url;

    bool user_live_status_collection_enabled = false;
    int64_t user_connection_status_interval = 0;

    bool httpsend_stats_enabled_on_round_end = false;
    bool httpsend_stats_enabled_on_game_end = false;
    bool httpsend_user_live_status_enabled = false;
    bool kafka_stats_enabled_on_round_end = false;
    bool kafka_stats_enabled_on_game_end = false;
    bool kafka_user_live_status_enabled = false;

    int64_t max_timeout_after_bankrupt = 0;

    bool ccccc_enabled = false;
    int32_t ccccc_min = 0;
    int32_t ccccc_max = 0;
    std::vector<int64_t> ccccc_limits;
    int32_t ccccc_l1 = 0;
    int32_t ccccc_l2 = 0;
    int32_t ccccc_l3 = 0;
    int32_t ccccc_l4 = 0;

    bool store_game_records = false;
    bool room_switching_enabled = false;
    bool switch_users_basedon_money = false;

    std::string my_public_ip_address;
    int32_t my_public_port = 0;
    EGameId game_id = EGameId::NONE;

    int64_t tarnel_players_add_duration_millis = 0;

    bool admin_kick_enabled = false;
    bool encryption_enabled = false;
    bool ban_by_user_id_enabled = false;
    bool ban_by_ip_address = false;

    int32_t socket_reconnect_timeout_secs = 0;
    int32_t min_app_version_to_reconnect = 0;
    int32_t min_app_version_for_close_msg = 0;
    // Whether a player without an account (user id below 1, a guest) may take a held seat back. A
    // guest has no identity the server could check, so the seat goes only to the connection that
    // shows the key its first connection drew and sent (ClientInfo::reconnectKey). Off unless set:
    // the app's own server turns it on in its packaged file.
    bool guest_reconnect_enabled = false;

    bool botcdn_pics_enabled = false;
    int64_t cdn_pic_id_start = 0;
    int64_t cdn_pic_id_end = 0;
    int64_t bot_batch_size = 0;
    int64_t bot_batch_change_interval = 0;
    int32_t guest_bots_multiplier = 0;

    bool pause_supported = false;
    bool send_room_stats_enabled_private_rooms = false;
    float bot_turn_time_multiplier = 1.0f;
    bool placeBotOnClientDisconnection = false;

    // Where the game port and the admin port listen: "true" every interface (a standalone server);
    // otherwise the loopback address only (the app's embedded server: nothing outside the device
    // needs it).
    bool listen_all_interfaces = false;
    // The secret every admin HTTP request must carry (query key "adminkey"). No built-in value: while
    // it is empty every admin request is refused.
    std::string admin_key;
    // The shared secret of the "/kickuser" check value; the admin tools compute the same function.
    // Empty: no check value matches and the route kicks nobody.
    std::string admin_kick_secret;

    // ---- limits on what clients may hold ----
    // A connection whose handshake has not finished this many seconds after it was accepted is
    // closed.
    int32_t handshake_timeout_secs = 10;
    // A connection that has not named its player (message 12) this many seconds after its
    // handshake is closed, so that connections which never identify cannot hold the cap.
    int32_t identify_timeout_secs = 10;
    // The most connections the server holds at once, handshakes under way included; a connection
    // past it is closed as soon as it is accepted.
    int32_t max_connections = 1000;
    // The listening socket's backlog: connections the kernel holds before the accept thread takes
    // them (the system's own cap, net.core.somaxconn, applies on top).
    int32_t listen_backlog = 100;
    // The most bytes a player's name, display name or Facebook id keeps (cut at a character
    // boundary), so that a room's client list always fits a frame. 1 to kMaxNameBytesLimit.
    int32_t max_name_bytes = 200;
    static constexpr int32_t kMaxNameBytesLimit = 500;

    // ---- lists read at start (empty: none). A relative name is taken from the configuration
    // file's folder. ----
    // The ban list (JSON); "/reloadbannedlist" reads it again.
    std::string banned_users_file;
    // The bot list (JSON); every refill of the bot pool reads it again.
    std::string bot_details_file;
    // The file a list setting names, as a path: a relative name is taken from the folder of the
    // configuration file (from the working folder for a configuration held in memory).
    std::string pathOfListFile(const std::string& name) const;

private:
    std::map<std::string, std::string> readSource() const;
};
