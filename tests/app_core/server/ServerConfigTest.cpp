/*
 * Checks how ServerConfig turns key=value text into typed settings, which texts it refuses and
 * what a reload changes. A block holding just the required keys is the base of most cases: a test
 * cuts a line out of it to provoke a missing key, or appends lines to it, which works because a
 * later line for the same key wins. Each text goes in as a memory buffer or as a file in a
 * temporary directory, and the test then reads the public fields or catches ServerConfigError and
 * looks at its key and message. Memory buffers have to outlive the object built on them, since a
 * reload parses the same bytes again.
 */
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

// The smallest text that loads: leaving out any one of these twenty keys makes the load fail. Each
// line ends in a newline, the last one too, so tests can append further lines directly. Numeric
// flags such as ping_enabled=1 and the text flag bots_enabled=true are both present, so both kinds
// of on/off value are read in nearly every test.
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
    // Must stay declared before config: members are initialised in declaration order, and config's
    // initialiser takes text.data() and text.size(). Swapped, config would parse a string that
    // does not exist yet.
    std::string text;
    ServerConfig config;
    // Takes the text by value and moves it in, so a caller may pass a temporary. Keep the finished
    // object where it was built: copying or moving it gives the new text its own characters, while
    // the buffer address handed to config does not follow.
    explicit MemConfig(std::string t)
        : text(std::move(t)),
          config(reinterpret_cast<unsigned char*>(text.data()), static_cast<unsigned long>(text.size())) {}
};

// The key has to be in the block: for an unknown one find gives npos and erase throws
// std::out_of_range. The search takes the first place where the key and "=" stand together, so it
// would also hit a longer key ending in the same letters; no two keys of the block clash that way.
std::string withoutLine(const std::string& key) {
    std::string text = kRequired;
    const auto at = text.find(key + "=");
    const auto end = text.find('\n', at);
    // The + 1 takes the newline along, so no blank line is left. For "ping_enabled=1" the newline
    // sits 14 characters after the start, and 15 are erased.
    text.erase(at, end - at + 1);
    return text;
}

// Loads the text and reports which key stopped it. An empty result means that the load succeeded,
// so comparing the result with a key name also fails when nothing was thrown.
std::string missingKeyOf(const std::string& text) {
    // The constructor wants a pointer to non-const bytes, which the const parameter cannot give.
    std::string copy = text;
    try {
        ServerConfig c(reinterpret_cast<unsigned char*>(copy.data()), static_cast<unsigned long>(copy.size()));
    } catch (const ServerConfigError& e) {
        // Checked here once, so that every test asking for a missing key also proves that the
        // message shown to an operator contains it.
        EXPECT_NE(std::string(e.what()).find(e.key()), std::string::npos) << "the message names the key";
        return e.key();
    }
    return {};
}

}  // namespace

// Pins the values used when an optional key is absent. A changed default alters servers whose
// files do not mention the key, so it should show up here as a deliberate edit.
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
    // An ASSERT, because front() and back() on an empty list are undefined behaviour; the test has
    // to stop before reaching them.
    ASSERT_EQ(c.ccccc_limits.size(), 10u);
    EXPECT_EQ(c.ccccc_limits.front(), 500000);
    // Ten billion does not fit in 32 bits (the signed maximum is 2147483647), so this also shows
    // that the limits are held in a wider type.
    EXPECT_EQ(c.ccccc_limits.back(), 10000000000LL);
    EXPECT_EQ(c.ccccc_l1, 10);
    EXPECT_EQ(c.ccccc_l4, 35);
    // The text has no my_public_port, so the value follows game_server_port, which is 7000 in the
    // block.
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
    EXPECT_FALSE(c.guest_reconnect_enabled) << "a standalone server takes guests back only when an operator says so";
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

// Removes one key at a time, so exactly one is missing and the reported name can only come from
// that gap.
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
    // With everything missing, the first key of the required order is the one reported; the failed
    // reload further down relies on the same order.
    EXPECT_EQ(missingKeyOf(""), "main_loop_fps");
    // Blanks around "=" are part of the key, and a line with nothing after "=" is ignored.
    EXPECT_EQ(missingKeyOf("main_loop_fps = 30\n"), "main_loop_fps");
    // The original line is cut out first, as otherwise its value would still count. The appended
    // line has no value, so the key is reported as missing rather than as malformed.
    EXPECT_EQ(missingKeyOf(withoutLine("bots_enabled") + "bots_enabled=\n"), "bots_enabled");
}

// Each value that does not read as its key's kind, or lies outside its range, stops the load with
// an error naming the key and the value as written, instead of running on 0, "off" or a cut value.
TEST(ServerConfig, EachBadValueIsRefusedNamingTheKeyAndTheValue) {
    // Several numbers are picked so that a silent cut would look valid: 65536 kept to 16 bits is
    // 0, 70000 is 4464, and 4294967298 kept to 32 bits is 2, the very default of
    // guest_bots_multiplier. 1e39 is beyond the largest float, about 3.4e38.
    const struct {
        // Written without its newline, which the loop adds. The value with the control byte is
        // split into two literals because D is a hex digit: in one literal, \x01DO would take the
        // D into the escape.
        const char* line;
        const char* key;
        const char* says;  // part of the message after the key
    } cases[] = {
            // Ports: 0 to 65535, never cut to 16 bits or read as 0 (any free port).
            {"game_server_port=99999", "game_server_port", "=\"99999\": must be a port from 0 to 65535"},
            {"game_server_port=abc", "game_server_port", "=\"abc\": must be a port"},
            {"game_server_port=-1", "game_server_port", "=\"-1\": must be a port"},
            {"game_server_port=5003x", "game_server_port", "=\"5003x\""},
            {"http_listen_port=65536", "http_listen_port", "=\"65536\": must be a port"},
            {"my_public_port=70000", "my_public_port", "=\"70000\": must be a port"},
            // On/off as text: exactly true or false; anything else was a silent "off".
            {"encryption_enabled=1", "encryption_enabled", "=\"1\": must be true or false"},
            {"encryption_enabled=TRUE", "encryption_enabled", "=\"TRUE\": must be true or false"},
            {"encryption_enabled=yes", "encryption_enabled", "=\"yes\": must be true or false"},
            {"admin_kick_enabled=true ", "admin_kick_enabled", "=\"true \": must be true or false"},
            {"bots_enabled=true\t", "bots_enabled", "=\"true\\t\": must be true or false"},
            {"pause_supported=on", "pause_supported", "=\"on\""},
            {"listen_all_interfaces=1", "listen_all_interfaces", "=\"1\""},
            // On/off as a number: an integer; "true" was a silent 0.
            {"enable_http_server=true", "enable_http_server", "=\"true\": must be an integer (0: off"},
            {"ping_enabled=true", "ping_enabled", "=\"true\": must be an integer"},
            {"kick_real_players=no", "kick_real_players", "=\"no\""},
            // Numbers: the whole value, no unit, no words.
            {"bet_timout=abc", "bet_timout", "=\"abc\": must be an integer of at least 0"},
            {"ping_timeout=15000ms", "ping_timeout", "=\"15000ms\""},
            {"max_players_in_room=4.5", "max_players_in_room", "=\"4.5\""},
            {"max_connections=99999999999", "max_connections", "=\"99999999999\""},
            {"guest_bots_multiplier=4294967298", "guest_bots_multiplier", "=\"4294967298\""},
            {"ccccc_limits=5,ten,20", "ccccc_limits", "=\"5,ten,20\": must be integers"},
            {"ccccc_limits=5,-10", "ccccc_limits", "=\"5,-10\""},
            // No negative times, counts or multipliers; zero where zero breaks the server.
            {"turn_timeout_millis=-1000", "turn_timeout_millis", "=\"-1000\": must be an integer of at least 1"},
            {"turn_timeout_millis=0", "turn_timeout_millis", "at least 1"},
            {"ping_interval=0", "ping_interval", "=\"0\": must be an integer of at least 1"},
            {"ping_timeout=0", "ping_timeout", "at least 1"},
            {"max_players_in_room=0", "max_players_in_room", "=\"0\": must be an integer of at least 2"},
            {"max_timeouts_to_kick=0", "max_timeouts_to_kick", "at least 1"},
            {"main_loop_fps=0", "main_loop_fps", "at least 1"},
            {"starting_room_bots=-1", "starting_room_bots", "at least 0"},
            {"socket_reconnect_timeout_secs=-5", "socket_reconnect_timeout_secs", "at least 0"},
            {"tarnel_players_add_duration_millis=-1", "tarnel_players_add_duration_millis", "at least 0"},
            {"bot_batch_size=0", "bot_batch_size", "at least 1"},
            {"bot_turn_time_multiplier=-1", "bot_turn_time_multiplier",
             "=\"-1\": must be a decimal number of at least 0"},
            {"bot_turn_time_multiplier=fast", "bot_turn_time_multiplier", "=\"fast\""},
            {"bot_turn_time_multiplier=nan", "bot_turn_time_multiplier", "=\"nan\""},
            {"bot_turn_time_multiplier=1e39", "bot_turn_time_multiplier", "=\"1e39\""},
            {"server_log_level=-1", "server_log_level", "=\"-1\": must be an integer from 0 to 5"},
            {"server_log_level=9", "server_log_level", "from 0 to 5"},
            // A game this server plays; any other name ran as game id -1.
            {"game_id=FOO", "game_id", "=\"FOO\": must be a game this server plays: LUDO or KESTREL"},
            {"game_id=ludo", "game_id", "=\"ludo\""},
            // The limits that would switch their protection off, or let a client list outgrow its frame.
            {"handshake_timeout_secs=0", "handshake_timeout_secs", "at least 1"},
            {"identify_timeout_secs=0", "identify_timeout_secs", "at least 1"},
            {"max_connections=0", "max_connections", "at least 1"},
            {"listen_backlog=0", "listen_backlog", "at least 1"},
            {"max_name_bytes=0", "max_name_bytes", "from 1 to 500"},
            {"max_name_bytes=501", "max_name_bytes", "from 1 to 500"},
            // A control byte in the value is written out, so the error stays one line.
            {"game_id=LU\x01"
             "DO",
             "game_id", "=\"LU\\x01DO\""},
    };
    for (const auto& c : cases) {
        // The bad line comes after the complete block, so no required key is missing and the
        // refusal must come from the value. For a key already in the block, the later line is the
        // one that counts.
        std::string text = std::string(kRequired) + c.line + "\n";
        try {
            ServerConfig config(reinterpret_cast<unsigned char*>(text.data()), static_cast<unsigned long>(text.size()));
            // Reached only when the constructor did not throw. The failure is recorded without
            // leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << c.line << ": taken without a word";
        } catch (const ServerConfigError& e) {
            const std::string message = e.what();
            EXPECT_EQ(e.key(), c.key) << c.line;
            // rfind with position 0 can match only at the very start, which makes this a prefix
            // test: the message must begin with the phrase, the key and "=".
            EXPECT_EQ(message.rfind(std::string("malformed value of configuration key ") + c.key + "=", 0), 0u)
                    << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << c.line << ": " << message;
            // A raw line break copied from a value would split the error over two log lines.
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
            EXPECT_EQ(message.find('\r'), std::string::npos) << message;
        }
    }
}

// The values accepted before keep their meaning: the edges of each range, the number forms the
// lenient reading took whole, and a CRLF file's numbers.
TEST(ServerConfig, ValuesAtTheEdgesOfTheirRangesAreTaken) {
    // Counterpart of the refusal table: together they fix both sides of a limit, for example 65535
    // taken and 65536 refused, or a max_name_bytes of 500 taken and 501 refused.
    const struct {
        const char* line;
        // A plain function pointer is enough because the lambdas capture nothing.
        bool (*check)(const ServerConfig&);
    } cases[] = {
            {"game_server_port=65535", [](const ServerConfig& c) { return c.game_server_port == 65535; }},
            {"game_server_port=0",
             [](const ServerConfig& c) { return c.game_server_port == 0 && c.my_public_port == 0; }},
            {"game_server_port=1", [](const ServerConfig& c) { return c.game_server_port == 1; }},
            {"game_server_port= 7001", [](const ServerConfig& c) { return c.game_server_port == 7001; }},
            {"game_server_port=+7002", [](const ServerConfig& c) { return c.game_server_port == 7002; }},
            {"game_server_port=7003\r", [](const ServerConfig& c) { return c.game_server_port == 7003; }},
            {"my_public_port=0", [](const ServerConfig& c) { return c.my_public_port == 0; }},
            {"encryption_enabled=false", [](const ServerConfig& c) { return !c.encryption_enabled; }},
            {"enable_http_server=1", [](const ServerConfig& c) { return c.enable_http_server; }},
            {"ping_enabled=0", [](const ServerConfig& c) { return !c.ping_enabled; }},
            {"ping_enabled=-1", [](const ServerConfig& c) { return c.ping_enabled; }},
            {"max_players_in_room=2", [](const ServerConfig& c) { return c.max_players_in_room == 2; }},
            {"ping_interval=1", [](const ServerConfig& c) { return c.ping_interval == 1; }},
            {"turn_timeout_millis=1", [](const ServerConfig& c) { return c.turn_timeout_millis == 1; }},
            {"socket_reconnect_timeout_secs=0",
             [](const ServerConfig& c) { return c.socket_reconnect_timeout_secs == 0; }},
            {"bot_turn_time_multiplier=0", [](const ServerConfig& c) { return c.bot_turn_time_multiplier == 0.0f; }},
            {"bot_turn_time_multiplier=1.0", [](const ServerConfig& c) { return c.bot_turn_time_multiplier == 1.0f; }},
            {"server_log_level=0", [](const ServerConfig& c) { return c.server_log_level == 0; }},
            {"server_log_level=5", [](const ServerConfig& c) { return c.server_log_level == 5; }},
            {"max_connections=2147483647", [](const ServerConfig& c) { return c.max_connections == 2147483647; }},
            {"max_timeout_after_bankrupt=9000000000",
             [](const ServerConfig& c) { return c.max_timeout_after_bankrupt == 9000000000LL; }},
            {"ccccc_limits=5,,10",
             [](const ServerConfig& c) {
                 // The gap between the two commas counts as an element and reads as 0, so the list
                 // has three entries, not two.
                 return c.ccccc_limits == std::vector<int64_t>{5, 0, 10};
             }},
            {"max_name_bytes=500", [](const ServerConfig& c) { return c.max_name_bytes == 500; }},
    };
    for (const auto& tc : cases) {
        // A value refused by mistake throws out of this constructor, past the EXPECT below; the
        // test then ends as failed and the later rows do not run.
        MemConfig m(std::string(kRequired) + tc.line + "\n");
        EXPECT_TRUE(tc.check(m.config)) << tc.line;
    }
    // A file saved with CRLF line ends reads as the same file with LF ends, flags included.
    std::string crlf;
    // Puts a carriage return before every newline and copies the other characters. The flags
    // matter most here: "true" followed by a space or a tab is refused, so the line-end CR has to
    // be gone before the exact comparison with true or false.
    for (const char c : std::string(kRequired) + "encryption_enabled=false\n")
        crlf += c == '\n' ? "\r\n" : std::string(1, c);
    MemConfig windows(crlf);
    EXPECT_TRUE(windows.config.bots_enabled);
    EXPECT_FALSE(windows.config.encryption_enabled);
    EXPECT_EQ(windows.config.max_timeout_after_bankrupt, 60);
}

TEST(ServerConfig, ListFilesAreFoundBesideTheConfigurationFile) {
    TempDir dir;
    // One relative and one absolute name, since the two are resolved differently.
    dir.write("server.conf", std::string(kRequired) + "banned_users_file=bans.json\nbot_details_file=/etc/bots.json\n");
    ServerConfig config(dir.file("server.conf"));
    // A relative name is looked up in the directory of the configuration file, not in the working
    // directory of the process.
    EXPECT_EQ(config.pathOfListFile(config.banned_users_file), dir.file("bans.json"));
    EXPECT_EQ(config.pathOfListFile(config.bot_details_file), "/etc/bots.json");
    // A configuration read from memory has no directory of its own, so the relative name comes
    // back unchanged.
    MemConfig memory(std::string(kRequired) + "banned_users_file=bans.json\n");
    EXPECT_EQ(memory.config.pathOfListFile(memory.config.banned_users_file), "bans.json");
}

TEST(ServerConfig, OnOffRulesAndConversions) {
    struct Case {
        // Carries its own newline, unlike the rows of the two tables above, so one case can hold
        // several lines.
        const char* extra;
        bool (*check)(const ServerConfig&);
    };
    // Rules worth knowing here: a non-zero numeric flag is on (7 is true), the value starts after
    // the first "=" so "a=b" survives whole, and the last of repeated keys wins (20, 25, then 30
    // gives 30). The two placeholder texts count as not set: the port falls back to 7000 and the
    // address stays empty, although other non-numeric ports are refused.
    const Case cases[] = {
            {"admin_kick_enabled=true\n", [](const ServerConfig& c) { return c.admin_kick_enabled; }},
            {"ping_enabled=7\n", [](const ServerConfig& c) { return c.ping_enabled; }},
            {"stats_server_base_url=a=b\n", [](const ServerConfig& c) { return c.stats_server_base_url == "a=b"; }},
            {"main_loop_fps=25\nmain_loop_fps=30\n", [](const ServerConfig& c) { return c.main_loop_fps == 30; }},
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
    // Overwrites the same path each time, so reload() finds new contents under the name the object
    // was built with.
    const auto write = [&dir](const std::string& text) { dir.write("serverconfig.conf", text); };

    write(std::string(kRequired) + "admin_kick_enabled=true\nturn_timeout_millis=4000\n");
    ServerConfig config(path);
    EXPECT_TRUE(config.admin_kick_enabled);
    EXPECT_EQ(config.turn_timeout_millis, 4000);

    // A key that disappears keeps its last value; a changed one takes effect.
    write(std::string(kRequired) + "turn_timeout_millis=6000\n");
    config.reload();
    // The default is false, so true here shows that the reload kept the running value and did not
    // go back to the default.
    EXPECT_TRUE(config.admin_kick_enabled);
    EXPECT_EQ(config.turn_timeout_millis, 6000);

    // A broken source fails naming the key and leaves every value as it was.
    write("main_loop_fps=50\nserver_log_level=3\n");
    // This source sets main_loop_fps=50 before the gap, which is what makes the check for 20 below
    // meaningful: values read ahead of the error must not reach the live object.
    try {
        config.reload();
        ADD_FAILURE() << "reload should fail";
    } catch (const ServerConfigError& e) {
        // main_loop_fps is present, so the second key of the required order is the first one found
        // missing.
        EXPECT_EQ(e.key(), "max_wait_time_for_opponent");
    }
    EXPECT_EQ(config.main_loop_fps, 20);
    EXPECT_EQ(config.turn_timeout_millis, 6000);

    // So does a value that does not read, even with every required key present and the keys before
    // it changed.
    write(std::string(kRequired) + "main_loop_fps=40\nturn_timeout_millis=8000\nencryption_enabled=1\n");
    try {
        config.reload();
        ADD_FAILURE() << "reload should refuse encryption_enabled=1";
    } catch (const ServerConfigError& e) {
        EXPECT_EQ(e.key(), "encryption_enabled");
    }
    EXPECT_TRUE(config.encryption_enabled);
    EXPECT_EQ(config.main_loop_fps, 20);
    EXPECT_EQ(config.turn_timeout_millis, 6000);

    // A source that cannot be read is reported through the same exception type as a bad one, so
    // callers need a single handler, and the running values survive this too.
    std::filesystem::remove(path);
    EXPECT_THROW(config.reload(), ServerConfigError);
    EXPECT_EQ(config.main_loop_fps, 20);
}

TEST(ServerConfig, MemoryReloadParsesTheSameBuffer) {
    MemConfig m(std::string(kRequired) + "pause_supported=true\n");
    // Changes the field by hand so that the buffer and the object disagree; only a real second
    // parse of the buffer can bring true back.
    m.config.pause_supported = false;
    m.config.reload();
    EXPECT_TRUE(m.config.pause_supported);
}

TEST(ServerConfig, PackagedConfigurationLoadsWithEveryKey) {
    unsigned long length = 0;
    const std::string path = std::string(LUDO_SOURCE_ASSETS_DIR) + "/serverconfig_ludo_local.conf";
    // The buffer belongs to the caller and is released with std::free at the end; length receives
    // the number of bytes read.
    unsigned char* data = Utils::getFileData(path, "r", &length);
    ASSERT_NE(data, nullptr) << path;
    {
        // The inner block ends config's life before the buffer under it is freed.
        ServerConfig config(data, length);
        EXPECT_EQ(config.game_server_port, 5003);
        EXPECT_EQ(config.game_id, EGameId::LUDO);
        EXPECT_FALSE(config.listen_all_interfaces);
        EXPECT_TRUE(config.admin_key.empty());
        EXPECT_EQ(config.my_public_port, 5003);
        EXPECT_TRUE(config.guest_reconnect_enabled) << "the app's own server takes its guest back";
        const auto keys = Utils::loadStringMapFromData(reinterpret_cast<const char*>(data), length);
        // Counts distinct keys, with a lower bound so that adding a key to the packaged file does
        // not break the test while dropping below 63 does.
        EXPECT_GE(keys.size(), 63u);
    }
    std::free(data);
}

// The variant for callers that do not want exceptions: a failed load gives a null result and puts
// the message, with the key in it, into the string passed by address.
TEST(ServerConfig, TryCreateReportsInsteadOfThrowing) {
    std::string text = withoutLine("ping_interval");
    std::string error;
    auto config = ServerConfig::tryCreate(reinterpret_cast<unsigned char*>(text.data()),
                                          static_cast<unsigned long>(text.size()), &error);
    EXPECT_EQ(config, nullptr);
    EXPECT_NE(error.find("ping_interval"), std::string::npos);
    std::string good = kRequired;
    // The error argument is left out here, which shows that it is optional.
    EXPECT_NE(ServerConfig::tryCreate(reinterpret_cast<unsigned char*>(good.data()),
                                      static_cast<unsigned long>(good.size())),
              nullptr);
}
