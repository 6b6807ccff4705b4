// The standalone server program: it reads the lists its configuration names, says where it
// listens and stops cleanly on SIGINT and SIGTERM.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "RoomTestSupport.h"
#include "ServerProgramSupport.h"
#include "support/RawGameClient.h"

#ifdef LUDO_SERVER_PROGRAM

using namespace programtest;

namespace {

// Counts without overlap, as the search goes on behind each match: "aa" is found once in "aaa".
// The part must not be empty, or the search would never advance.
size_t occurrences(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace

// The server's lines at its level, each printed once, and a clean stop that reports no error.
TEST(ServerProgram, ListensAndStopsOnSignals) {
    for (int sig : {SIGINT, SIGTERM}) {
        // Each signal gets its own directory and its own process, so the second run starts from
        // nothing the first one left.
        roomtest::TempDir dir;
        auto overrides = roomtest::baseOverrides();
        overrides["server_log_level"] = "2";
        auto config = roomtest::makeConfig(dir, overrides);
        Program p = launch(dir.file("server.conf"));
        ASSERT_GT(p.pid, 0);
        std::string seen;
        EXPECT_TRUE(readUntil(p.out, "listening on port", seen, std::chrono::seconds(20))) << seen;
        kill(p.pid, sig);
        EXPECT_TRUE(readUntil(p.out, "ludo_server: stopped", seen, std::chrono::seconds(20))) << seen;
        EXPECT_EQ(waitExit(p.pid, std::chrono::seconds(20)), 0);
        // This text is not expected to come: the call only collects what was printed after the
        // stop line, for at most 200 ms, so the counts below cover the late output too. Its result
        // is therefore ignored.
        readUntil(p.out, "(the end of the output)", seen, std::chrono::milliseconds(200));
        close(p.out);
        // The configured port is 0, which lets the system choose a free one, so test runs do not
        // compete for a fixed port.
        EXPECT_EQ(occurrences(seen, "binding on port:0"), 1u) << seen;
        EXPECT_EQ(occurrences(seen, "Server Started running on"), 1u) << seen;
        EXPECT_EQ(seen.find("accept error"), std::string::npos) << seen;
    }
}

TEST(ServerProgram, ReadsTheListsItsConfigurationNamesAndRefusesABannedUser) {
    roomtest::TempDir dir;
    // One id in each list, which gives the "1 banned users, 1 isolated" expected below.
    dir.write("bans.json", R"({"permanentBannedUserIds":[66],"hackersIsolated":[77]})");
    dir.write("bots.json", R"({"botdetails":[{"name":"Zed","nameV2":"Zed Z.","fbid":""}]})");
    auto overrides = roomtest::baseOverrides();
    overrides["ban_by_user_id_enabled"] = "true";
    overrides["banned_users_file"] = "bans.json";  // beside the configuration file
    // An absolute path, while the ban list is given by a bare name, so both ways of naming a file
    // are covered.
    overrides["bot_details_file"] = dir.file("bots.json");
    auto config = roomtest::makeConfig(dir, overrides);
    Program p = launch(dir.file("server.conf"));
    ASSERT_GT(p.pid, 0);
    std::string seen;
    // Nothing more is read before the checks below, so the list lines and the port must have
    // arrived by the time this text shows.
    ASSERT_TRUE(readUntil(p.out, "(game id", seen, std::chrono::seconds(20))) << seen;
    EXPECT_NE(seen.find("ban list " + dir.file("bans.json") + ": 1 banned users, 1 isolated"), std::string::npos)
            << seen;
    // The listed bot and the guests made for it (twice the listed bots, at least 40).
    EXPECT_NE(seen.find("bot list " + dir.file("bots.json") + ": 41 bots"), std::string::npos) << seen;
    const auto at = seen.find("listening on port ");
    ASSERT_NE(at, std::string::npos);
    // 18 is the length of "listening on port ", so the conversion starts at the first digit and
    // stops at the first character that is not one.
    const int port = std::atoi(seen.c_str() + at + 18);
    ASSERT_GT(port, 0);

    gametest::RawClient banned;
    ASSERT_TRUE(banned.connect(port));
    banned.sendIdentity(66, 1000, "Banned");
    // The banned user must get no identity reply within the time given, and the next check wants
    // the connection closed as well.
    EXPECT_FALSE(banned.readType(RfbMsg::kClientIdentity, 2000));
    EXPECT_TRUE(banned.waitClosed());
    gametest::RawClient welcome;
    ASSERT_TRUE(welcome.connect(port));
    // An id that is not on the list, with the same second value, is answered by the same server,
    // so the refusal above is due to the id.
    welcome.sendIdentity(67, 1000, "Welcome");
    EXPECT_TRUE(welcome.readType(RfbMsg::kClientIdentity));

    kill(p.pid, SIGTERM);
    EXPECT_EQ(waitExit(p.pid, std::chrono::seconds(20)), 0);
    close(p.out);
}

TEST(ServerProgram, RefusesAMissingFileOrAConfigurationWithoutItsKeysNamingWhy) {
    roomtest::TempDir dir;
    const std::string broken = dir.file("broken.conf");
    { std::ofstream(broken) << "main_loop_fps=20\n"; }
    auto overrides = roomtest::baseOverrides();
    overrides["banned_users_file"] = "absent.json";
    roomtest::makeConfig(dir, overrides);
    const std::string withoutBans = dir.file("without_bans.conf");
    // makeConfig writes to server.conf each time, so this one is moved away before the next call
    // would overwrite it.
    std::filesystem::rename(dir.file("server.conf"), withoutBans);
    // The missing ban list has to go from the settings, so that the next file is refused for its
    // bot list alone.
    overrides.erase("banned_users_file");
    overrides["bot_details_file"] = "absent.json";
    roomtest::makeConfig(dir, overrides);
    // The packaged configuration with one bad line after it (a later line wins), written as is:
    // the fixture's own reading would refuse it.
    std::ifstream packagedFile(std::string(LUDO_SOURCE_ASSETS_DIR) + "/serverconfig_ludo_local.conf");
    std::stringstream packagedText;
    packagedText << packagedFile.rdbuf();
    int written = 0;
    const auto withLine = [&](const std::string& line) {
        // The running number gives each case its own file. The bad line comes after the port line,
        // so even a bad game_server_port wins over the 0.
        return dir.write("bad" + std::to_string(++written) + ".conf",
                         packagedText.str() + "\ngame_server_port=0\n" + line + "\n");
    };
    // Builds the expected message from the line itself, split at its first equals sign:
    // max_players_in_room=0 becomes configuration key max_players_in_room="0": must be, followed
    // by the rule.
    const auto badValue = [](const std::string& keyAndValue, const std::string& rule) {
        const auto eq = keyAndValue.find('=');
        return "configuration key " + keyAndValue.substr(0, eq) + "=\"" + keyAndValue.substr(eq + 1) + "\": must be " +
               rule;
    };
    // Each text is searched for within the output, so a rule may be given by its beginning only,
    // as "an integer (0: off" is.
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
            {dir.file("absent.conf"), "no such file"},
            {broken, "missing required configuration key"},
            {withoutBans, "the ban list " + dir.file("absent.json") + " cannot be read"},
            {dir.file("server.conf"), "the bot list " + dir.file("absent.json") + ": no such file"},
            // A value that does not read as its key's kind, or lies outside its range, is named
            // with its key before the server listens anywhere.
            {withLine("game_server_port=99999"), badValue("game_server_port=99999", "a port from 0 to 65535")},
            {withLine("game_server_port=abc"), badValue("game_server_port=abc", "a port from 0 to 65535")},
            {withLine("encryption_enabled=1"), badValue("encryption_enabled=1", "true or false")},
            {withLine("encryption_enabled=TRUE"), badValue("encryption_enabled=TRUE", "true or false")},
            {withLine("encryption_enabled=yes"), badValue("encryption_enabled=yes", "true or false")},
            {withLine("enable_http_server=true"), badValue("enable_http_server=true", "an integer (0: off")},
            {withLine("ping_enabled=true"), badValue("ping_enabled=true", "an integer (0: off")},
            {withLine("turn_timeout_millis=-1000"), badValue("turn_timeout_millis=-1000", "an integer of at least 1")},
            {withLine("bot_turn_time_multiplier=-1"),
             badValue("bot_turn_time_multiplier=-1", "a decimal number of at least 0")},
            {withLine("max_players_in_room=0"), badValue("max_players_in_room=0", "an integer of at least 2")},
            {withLine("ping_interval=0"), badValue("ping_interval=0", "an integer of at least 1")},
            {withLine("game_id=FOO"), badValue("game_id=FOO", "a game this server plays: LUDO or KESTREL")},
    };
    for (const auto& c : cases) {
        Program p = launch(c.path);
        ASSERT_GT(p.pid, 0);
        std::string seen;
        // The program's first line of its own is the refusal; a program that took the value listens
        // instead and is stopped here rather than waited for.
        readUntil(p.out, "ludo_server: ", seen, std::chrono::seconds(20));
        // The read before this one may have stopped in the middle of the line. This one goes on
        // with the same string, and finds the reason at once if it has already arrived.
        EXPECT_TRUE(readUntil(p.out, c.says, seen, std::chrono::seconds(5))) << c.path << ": " << seen;
        if (seen.find("listening on port") != std::string::npos) {
            ADD_FAILURE() << c.path << ": the server listened: " << seen;
            kill(p.pid, SIGKILL);
        }
        // A refusal exits with 1. A server killed above gives -1 and a program that could not be
        // started 127, so neither passes for a refusal.
        EXPECT_EQ(waitExit(p.pid, std::chrono::seconds(20)), 1) << c.path;
        close(p.out);
    }
}

#endif
