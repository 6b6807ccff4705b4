#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app_core/foundation/Utils.h"
#include "app_core/server/ServerConfig.h"
#include "support/TempDir.h"

namespace {

const char* const kRequired =
        "main_loop_fps=20\n"
        "max_wait_time_for_opponent=12\n"
        "server_log_level=1\n"
        "game_server_port=7000\n"
        "http_listen_port=0\n"
        "max_players_in_room=4\n"
        "starting_room_bots=1\n"
        "ping_enabled=1\n"
        "enable_http_server=0\n"
        "kick_real_players=0\n"
        "protocol_major_version=1\n"
        "protocol_minor_version=2\n"
        "bet_timout=9\n"
        "max_timeouts_to_kick=3\n"
        "bots_enabled=true\n"
        "min_players_to_add_bot=1\n"
        "ping_timeout=20000\n"
        "ping_interval=3000\n"
        "stats_server_base_url=http://127.0.0.1:1\n"
        "max_timeout_after_bankrupt=60\n";

// Keeps the text alive for the object, as the app keeps the asset buffer.
struct MemConfig {
    std::string text;
    ServerConfig config;
    explicit MemConfig(std::string t)
        : text(std::move(t)),
          config(reinterpret_cast<unsigned char*>(text.data()), static_cast<unsigned long>(text.size())) {}
};

std::string withoutLine(const std::string& key) {
    std::string text = kRequired;
    const auto at = text.find(key + "=");
    const auto end = text.find('\n', at);
    text.erase(at, end - at + 1);
    return text;
}

std::string missingKeyOf(const std::string& text) {
    std::string copy = text;
    try {
        ServerConfig c(reinterpret_cast<unsigned char*>(copy.data()), static_cast<unsigned long>(copy.size()));
    } catch (const ServerConfigError& e) {
        EXPECT_NE(std::string(e.what()).find(e.key()), std::string::npos) << "the message names the key";
        return e.key();
    }
    return {};
}

}  // namespace

TEST(ServerConfig, RequiredKeysOnlyGiveTheDefaults) {
    MemConfig m(kRequired);
    const ServerConfig& c = m.config;
    EXPECT_EQ(c.main_loop_fps, 20);
    EXPECT_EQ(c.max_wait_time_for_opponent, 12);
    EXPECT_EQ(c.game_server_port, 7000);
    EXPECT_EQ(c.http_listen_port, 0);
    EXPECT_TRUE(c.ping_enabled);
    EXPECT_FALSE(c.enable_http_server);
    EXPECT_TRUE(c.bots_enabled);
    EXPECT_EQ(c.ping_timeout, 20000);
    EXPECT_EQ(c.stats_server_base_url, "http://127.0.0.1:1");
    // Optional keys
    EXPECT_EQ(c.user_connection_status_interval, 60);
    EXPECT_TRUE(c.ccccc_enabled);
    EXPECT_EQ(c.ccccc_min, 30);
    EXPECT_EQ(c.ccccc_max, 40);
    ASSERT_EQ(c.ccccc_limits.size(), 10u);
    EXPECT_EQ(c.ccccc_limits.front(), 500000);
    EXPECT_EQ(c.ccccc_limits.back(), 10000000000LL);
    EXPECT_EQ(c.ccccc_l1, 10);
    EXPECT_EQ(c.ccccc_l4, 35);
    EXPECT_EQ(c.my_public_port, 7000);
    EXPECT_TRUE(c.my_public_ip_address.empty());
    EXPECT_EQ(c.game_id, EGameId::NONE);
    EXPECT_EQ(c.tarnel_players_add_duration_millis, 5000);
    EXPECT_FALSE(c.admin_kick_enabled);
    EXPECT_TRUE(c.encryption_enabled);
    EXPECT_FALSE(c.ban_by_user_id_enabled);
    EXPECT_FALSE(c.ban_by_ip_address);
    EXPECT_EQ(c.socket_reconnect_timeout_secs, 15);
    EXPECT_EQ(c.min_app_version_to_reconnect, 258);
    EXPECT_EQ(c.min_app_version_for_close_msg, 325);
    EXPECT_EQ(c.cdn_pic_id_end, 25);
    EXPECT_EQ(c.bot_batch_size, 10);
    EXPECT_EQ(c.bot_batch_change_interval, 3600);
    EXPECT_EQ(c.guest_bots_multiplier, 2);
    EXPECT_EQ(c.turn_timeout_millis, 10000);
    EXPECT_FLOAT_EQ(c.bot_turn_time_multiplier, 1.0f);
    EXPECT_FALSE(c.placeBotOnClientDisconnection);
    EXPECT_TRUE(c.admin_key.empty()) << "no built-in admin key";
    EXPECT_EQ(c.handshake_timeout_secs, 10);
    EXPECT_EQ(c.identify_timeout_secs, 10);
    EXPECT_EQ(c.max_connections, 1000);
    EXPECT_EQ(c.listen_backlog, 100);
    EXPECT_EQ(c.max_name_bytes, 200);
    EXPECT_TRUE(c.banned_users_file.empty());
    EXPECT_TRUE(c.bot_details_file.empty());
}

TEST(ServerConfig, EachMissingRequiredKeyIsNamed) {
    for (const char* key : {"main_loop_fps",
                            "max_wait_time_for_opponent",
                            "server_log_level",
                            "game_server_port",
                            "http_listen_port",
                            "max_players_in_room",
                            "starting_room_bots",
                            "ping_enabled",
                            "enable_http_server",
                            "kick_real_players",
                            "protocol_major_version",
                            "protocol_minor_version",
                            "bet_timout",
                            "max_timeouts_to_kick",
                            "bots_enabled",
                            "min_players_to_add_bot",
                            "ping_timeout",
                            "ping_interval",
                            "stats_server_base_url",
                            "max_timeout_after_bankrupt"}) {
        EXPECT_EQ(missingKeyOf(withoutLine(key)), key);
    }
    EXPECT_EQ(missingKeyOf(""), "main_loop_fps");
    // Blanks around "=" are part of the key, and a line with nothing after "=" is ignored.
    EXPECT_EQ(missingKeyOf("main_loop_fps = 30\n"), "main_loop_fps");
    EXPECT_EQ(missingKeyOf(withoutLine("bots_enabled") + "bots_enabled=\n"), "bots_enabled");
    EXPECT_EQ(missingKeyOf(std::string(kRequired) + "main_loop_fps=0\n"), "main_loop_fps");
    EXPECT_EQ(missingKeyOf(std::string(kRequired) + "bot_turn_time_multiplier=fast\n"), "bot_turn_time_multiplier");
    // Limits that would switch their protection off, or let a client list outgrow its frame.
    EXPECT_EQ(missingKeyOf(std::string(kRequired) + "handshake_timeout_secs=0\n"), "handshake_timeout_secs");
    EXPECT_EQ(missingKeyOf(std::string(kRequired) + "identify_timeout_secs=0\n"), "identify_timeout_secs");
    EXPECT_EQ(missingKeyOf(std::string(kRequired) + "max_connections=0\n"), "max_connections");
    EXPECT_EQ(missingKeyOf(std::string(kRequired) + "listen_backlog=0\n"), "listen_backlog");
    EXPECT_EQ(missingKeyOf(std::string(kRequired) + "max_name_bytes=0\n"), "max_name_bytes");
    EXPECT_EQ(missingKeyOf(std::string(kRequired) + "max_name_bytes=501\n"), "max_name_bytes");
}

TEST(ServerConfig, ListFilesAreFoundBesideTheConfigurationFile) {
    TempDir dir;
    dir.write("server.conf", std::string(kRequired) + "banned_users_file=bans.json\nbot_details_file=/etc/bots.json\n");
    ServerConfig config(dir.file("server.conf"));
    EXPECT_EQ(config.pathOfListFile(config.banned_users_file), dir.file("bans.json"));
    EXPECT_EQ(config.pathOfListFile(config.bot_details_file), "/etc/bots.json");
    MemConfig memory(std::string(kRequired) + "banned_users_file=bans.json\n");
    EXPECT_EQ(memory.config.pathOfListFile(memory.config.banned_users_file), "bans.json");
}

TEST(ServerConfig, OnOffRulesAndConversions) {
    struct Case {
        const char* extra;
        bool (*check)(const ServerConfig&);
    };
    const Case cases[] = {
            {"encryption_enabled=1\n", [](const ServerConfig& c) { return !c.encryption_enabled; }},
            {"encryption_enabled=TRUE\n", [](const ServerConfig& c) { return !c.encryption_enabled; }},
            {"admin_kick_enabled=true\n", [](const ServerConfig& c) { return c.admin_kick_enabled; }},
            {"admin_kick_enabled=true \n", [](const ServerConfig& c) { return !c.admin_kick_enabled; }},
            {"ping_enabled=true\n", [](const ServerConfig& c) { return !c.ping_enabled; }},
            {"ping_enabled=7\n", [](const ServerConfig& c) { return c.ping_enabled; }},
            {"stats_server_base_url=a=b\n", [](const ServerConfig& c) { return c.stats_server_base_url == "a=b"; }},
            {"main_loop_fps=25\nmain_loop_fps=30\n", [](const ServerConfig& c) { return c.main_loop_fps == 30; }},
            {"ping_timeout=15000ms\n", [](const ServerConfig& c) { return c.ping_timeout == 15000; }},
            {"bet_timout=abc\n", [](const ServerConfig& c) { return c.bet_timout == 0; }},
            {"my_public_port=PUBLIC_PORT_PLACEHOLDER\n",
             [](const ServerConfig& c) { return c.my_public_port == 7000; }},
            {"my_public_port=7100\n", [](const ServerConfig& c) { return c.my_public_port == 7100; }},
            {"my_public_ip_address=PUBLIC_IP_PLACEHOLDER\n",
             [](const ServerConfig& c) { return c.my_public_ip_address.empty(); }},
            {"my_public_ip_address=10.1.2.3\n",
             [](const ServerConfig& c) { return c.my_public_ip_address == "10.1.2.3"; }},
            {"ccccc_limits=5,10,20\n",
             [](const ServerConfig& c) {
                 return c.ccccc_limits == std::vector<int64_t>{5, 10, 20};
             }},
            {"game_id=LUDO\n", [](const ServerConfig& c) { return c.game_id == EGameId::LUDO; }},
            {"game_id=KESTREL\n", [](const ServerConfig& c) { return c.game_id == EGameId::KESTREL; }},
            {"game_id=ludo\n", [](const ServerConfig& c) { return c.game_id == EGameId::NONE; }},
            {"guest_bots_multiplier=3\n", [](const ServerConfig& c) { return c.guest_bots_multiplier == 3; }},
            {"bot_turn_time_multiplier=0.5\n",
             [](const ServerConfig& c) { return c.bot_turn_time_multiplier == 0.5f; }},
            {"admin_key=s3cret\n", [](const ServerConfig& c) { return c.admin_key == "s3cret"; }},
    };
    for (const Case& tc : cases) {
        MemConfig m(std::string(kRequired) + tc.extra);
        EXPECT_TRUE(tc.check(m.config)) << tc.extra;
    }
}

TEST(ServerConfig, FileReloadTakesChangesAndFailedReloadKeepsRunningValues) {
    TempDir dir;
    const std::string path = dir.file("serverconfig.conf");
    const auto write = [&dir](const std::string& text) { dir.write("serverconfig.conf", text); };

    write(std::string(kRequired) + "admin_kick_enabled=true\nturn_timeout_millis=4000\n");
    ServerConfig config(path);
    EXPECT_TRUE(config.admin_kick_enabled);
    EXPECT_EQ(config.turn_timeout_millis, 4000);

    // A key that disappears keeps its last value; a changed one takes effect.
    write(std::string(kRequired) + "turn_timeout_millis=6000\n");
    config.reload();
    EXPECT_TRUE(config.admin_kick_enabled);
    EXPECT_EQ(config.turn_timeout_millis, 6000);

    // A broken source fails naming the key and leaves every value as it was.
    write("main_loop_fps=50\nserver_log_level=3\n");
    try {
        config.reload();
        ADD_FAILURE() << "reload should fail";
    } catch (const ServerConfigError& e) {
        EXPECT_EQ(e.key(), "max_wait_time_for_opponent");
    }
    EXPECT_EQ(config.main_loop_fps, 20);
    EXPECT_EQ(config.turn_timeout_millis, 6000);

    std::filesystem::remove(path);
    EXPECT_THROW(config.reload(), ServerConfigError);
    EXPECT_EQ(config.main_loop_fps, 20);
}

TEST(ServerConfig, MemoryReloadParsesTheSameBuffer) {
    MemConfig m(std::string(kRequired) + "pause_supported=true\n");
    m.config.pause_supported = false;
    m.config.reload();
    EXPECT_TRUE(m.config.pause_supported);
}

TEST(ServerConfig, PackagedConfigurationLoadsWithEveryKey) {
    unsigned long length = 0;
    const std::string path = std::string(LUDO_SOURCE_ASSETS_DIR) + "/serverconfig_ludo_local.conf";
    unsigned char* data = Utils::getFileData(path, "r", &length);
    ASSERT_NE(data, nullptr) << path;
    {
        ServerConfig config(data, length);
        EXPECT_EQ(config.game_server_port, 5003);
        EXPECT_EQ(config.game_id, EGameId::LUDO);
        EXPECT_FALSE(config.listen_all_interfaces);
        EXPECT_TRUE(config.admin_key.empty());
        EXPECT_EQ(config.my_public_port, 5003);
        const auto keys = Utils::loadStringMapFromData(reinterpret_cast<const char*>(data), length);
        EXPECT_GE(keys.size(), 63u);
    }
    std::free(data);
}

TEST(ServerConfig, TryCreateReportsInsteadOfThrowing) {
    std::string text = withoutLine("ping_interval");
    std::string error;
    auto config = ServerConfig::tryCreate(reinterpret_cast<unsigned char*>(text.data()),
                                          static_cast<unsigned long>(text.size()), &error);
    EXPECT_EQ(config, nullptr);
    EXPECT_NE(error.find("ping_interval"), std::string::npos);
    std::string good = kRequired;
    EXPECT_NE(ServerConfig::tryCreate(reinterpret_cast<unsigned char*>(good.data()),
                                      static_cast<unsigned long>(good.size())),
              nullptr);
}
