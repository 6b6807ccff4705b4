// The standalone game server: the remote servers that online games connect to.
//   ludo_server --config FILE
// Reads the ban list and the bot list the configuration names, logs where it listens and stops
// cleanly on SIGINT and SIGTERM.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include <pthread.h>

#include "Classes/server/KafkaLogger.h"
#include "Classes/server/LudoGameServer.h"
#include "Classes/server/StatsHttpSender.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/BannedUserDetails.h"
#include "app_core/server/BotDetails.h"
#include "app_core/server/ServerConfig.h"

namespace {

void usage(const char* program) { std::fprintf(stderr, "usage: %s --config FILE\n", program); }

}  // namespace

int main(int argc, char** argv) {
    std::string configPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--config" && i + 1 < argc) {
            configPath = argv[++i];
        } else if (arg.rfind("--config=", 0) == 0) {
            configPath = arg.substr(9);
        } else {
            usage(argv[0]);
            return 2;
        }
    }
    if (configPath.empty()) {
        usage(argv[0]);
        return 2;
    }
    // Without this a missing file reads as an empty one and is reported as its first missing key.
    std::error_code fileError;
    if (!std::filesystem::is_regular_file(configPath, fileError)) {
        std::fprintf(stderr, "ludo_server: configuration %s: no such file\n", configPath.c_str());
        return 1;
    }

    // Every thread started from here on inherits the blocked signals; the main thread takes them
    // with sigwait and shuts the server down in order.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<ServerConfig> config;
    try {
        config = std::make_unique<ServerConfig>(configPath);
    } catch (const ServerConfigError& e) {
        std::fprintf(stderr, "ludo_server: configuration %s: %s\n", configPath.c_str(), e.what());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ludo_server: configuration %s cannot be read: %s\n", configPath.c_str(), e.what());
        return 1;
    }
    ServerLog::setLogLevel(config->server_log_level);
    std::srand(static_cast<unsigned>(std::time(nullptr)));

    auto server = std::make_unique<LudoGameServer>(config.get());
    server->initialize();
    const BaseGameServer2::ListFiles lists = server->loadNamedLists();
    if (!lists.error.empty()) {
        std::fprintf(stderr, "ludo_server: %s\n", lists.error.c_str());
        return 1;
    }
    // Without a bot list of its own the pool is the 40 guest bots.
    if (!lists.botListRead) BotDetails::getIns()->addGuestBots(1, 40, false);
    if (lists.banListRead) {
        const auto* bans = BannedUserDetails::getIns();
        std::printf("ludo_server: ban list %s: %zu banned users, %zu isolated, %zu banned addresses\n",
                    bans->getFileName().c_str(), bans->permanentBannedUserIds.size(), bans->hackersIsolated.size(),
                    bans->bannedIPAddresses.size());
    }
    if (lists.botListRead) {
        std::printf("ludo_server: bot list %s: %zu bots\n", config->pathOfListFile(config->bot_details_file).c_str(),
                    BotDetails::getIns()->getBots().size());
    }
    const int port = server->startServer();
    if (port <= 0) {
        std::fprintf(stderr, "ludo_server: cannot listen on port %d\n", config->game_server_port);
        return 1;
    }
    server->startMonitorThread();
    std::printf("ludo_server: listening on port %d (game id %d)\n", port, static_cast<int>(config->game_id));
    if (server->getHttpPort() > 0) std::printf("ludo_server: admin interface on port %d\n", server->getHttpPort());
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    std::printf("ludo_server: signal %d, stopping\n", received);
    std::fflush(stdout);

    server->shutdown();
    server.reset();
    StatsHttpSender::getInstance().drain(std::chrono::seconds(5));
    KafkaLogger::getInstance()->flushAll();
    std::printf("ludo_server: stopped\n");
    return 0;
}
