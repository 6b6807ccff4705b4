// Load benchmark of the game server: N concurrent clients on loopback, each in its own bots-only
// room or matched into shared rooms, playing whole games one after another.
//   ludo_loadbench [--clients N] [--seconds S] [--shared] [--players P] [--pieces K] [--bot-speed F] [--fps F]
// Prints a progress line every second and, at the end, games finished per second, the game-logic
// tick's p50 / p99 / worst, the action-to-state latency p50 / p99, resident memory per connection
// and the CPU used.

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Classes/server/LudoGameServer.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/BotDetails.h"
#include "app_core/server/ServerConfig.h"
#include "apps/ludo_loadbench/LudoPlayerClient.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int clients = 2000;
    int seconds = 60;
    bool shared = false;
    int players = 2;
    int pieces = 4;
    double botSpeed = 0.2;  // bot_turn_time_multiplier
    int fps = 200;
};

// Times the game-logic work of each tick: the pass over the rooms plus every message handled.
class BenchServer : public LudoGameServer {
public:
    using LudoGameServer::LudoGameServer;
    ~BenchServer() override { shutdown(); }

    void periodicCheck() override {
        const auto start = Clock::now();
        if (tickOpen) record(tickWork);
        LudoGameServer::periodicCheck();
        tickWork = Clock::now() - start;
        tickOpen = true;
    }
    void onMessageFromClient(std::shared_ptr<ClientInfo> client, IGameRoom* room, std::shared_ptr<EncryptedSocket> socket,
                             const rfbClientToServerMsg& header, const char* payload) override {
        const auto start = Clock::now();
        LudoGameServer::onMessageFromClient(client, room, socket, header, payload);
        tickWork += Clock::now() - start;
    }

    std::vector<int64_t> takeTicks() {
        std::lock_guard<std::mutex> guard(ticksLock);
        return std::move(ticks);
    }

private:
    void record(Clock::duration work) {
        std::lock_guard<std::mutex> guard(ticksLock);
        ticks.push_back(std::chrono::duration_cast<std::chrono::microseconds>(work).count());
    }

    bool tickOpen = false;
    Clock::duration tickWork{};
    std::mutex ticksLock;
    std::vector<int64_t> ticks;
};

std::string configText(const Options& o) {
    std::ifstream in(std::string(LUDO_SOURCE_ASSETS_DIR) + "/serverconfig_ludo_local.conf");
    std::map<std::string, std::string> values;
    std::vector<std::string> order;
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        if (!values.count(key)) order.push_back(key);
        values[key] = line.substr(eq + 1);
    }
    const std::map<std::string, std::string> overrides = {
        {"game_server_port", "0"},          {"ping_enabled", "0"},
        {"enable_http_server", "0"},        {"server_log_level", "1"},
        {"max_timeouts_to_kick", "1000"},   {"main_loop_fps", std::to_string(o.fps)},
        {"bot_turn_time_multiplier", std::to_string(o.botSpeed)},
        {"tarnel_players_add_duration_millis", "2000"},
        {"max_players_in_room", "4"},       {"my_public_port", "0"},
        {"my_public_ip_address", "127.0.0.1"},
    };
    for (const auto& [k, v] : overrides) {
        if (!values.count(k)) order.push_back(k);
        values[k] = v;
    }
    std::ostringstream text;
    for (const auto& key : order) {
        if (!values[key].empty()) text << key << "=" << values[key] << "\n";
    }
    return text.str();
}

int64_t percentile(std::vector<int64_t>& v, double p) {
    if (v.empty()) return 0;
    const size_t index = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(index), v.end());
    return v[index];
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&](auto& out) {
            if (i + 1 >= argc) return false;
            std::istringstream(argv[++i]) >> out;
            return true;
        };
        if (a == "--clients") {
            if (!next(o.clients)) return false;
        } else if (a == "--seconds") {
            if (!next(o.seconds)) return false;
        } else if (a == "--players") {
            if (!next(o.players)) return false;
        } else if (a == "--pieces") {
            if (!next(o.pieces)) return false;
        } else if (a == "--bot-speed") {
            if (!next(o.botSpeed)) return false;
        } else if (a == "--fps") {
            if (!next(o.fps)) return false;
        } else if (a == "--shared") {
            o.shared = true;
        } else {
            return false;
        }
    }
    return o.clients > 0 && o.seconds > 0 && o.players >= 2 && o.players <= 4;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--clients N] [--seconds S] [--shared] [--players 2..4] [--pieces 1..4] [--bot-speed F] [--fps F]\n",
                     argv[0]);
        return 2;
    }
    std::string text = configText(o);
    ServerConfig config(reinterpret_cast<unsigned char*>(text.data()), text.size());
    ServerLog::setLogLevel(1);
    BotDetails::getIns()->addGuestBots(1, 200, false);

    BenchServer server(&config);
    server.initialize();
    const int port = server.startServer();
    if (port <= 0) {
        std::fprintf(stderr, "cannot start the server\n");
        return 1;
    }
    const long rssBefore = residentKiB();
    const double cpuBefore = cpuSeconds();
    std::printf("server on 127.0.0.1:%d; %d clients, %s rooms of %d players with %d pieces, %d s\n", port,
                o.clients, o.shared ? "shared" : "bots-only", o.players, o.pieces, o.seconds);

    ClientActionPump pump(8);
    std::vector<std::unique_ptr<LudoPlayerClient>> clients;
    clients.reserve(static_cast<size_t>(o.clients));
    for (int i = 0; i < o.clients; ++i) {
        LudoPlayerOptions po;
        po.players = o.players;
        po.piecesPerPocket = o.pieces;
        po.botsOnly = !o.shared;
        po.userId = 1000000 + i;
        po.name = "Bench" + std::to_string(i);
        po.protocolMajor = config.protocol_major_version;
        po.protocolMinor = config.protocol_minor_version;
        clients.push_back(std::make_unique<LudoPlayerClient>(po, &pump));
    }

    // Connections are made by a few threads; each client then plays on its own.
    std::atomic<int> connected{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> connectors;
    const int connectorCount = 16;
    for (int t = 0; t < connectorCount; ++t) {
        connectors.emplace_back([&, t] {
            for (int i = t; i < o.clients; i += connectorCount) {
                if (clients[static_cast<size_t>(i)]->start("127.0.0.1", port)) {
                    ++connected;
                } else {
                    ++failed;
                }
            }
        });
    }

    const auto begin = Clock::now();
    long gamesFinished = 0;
    std::vector<int64_t> allTicks;
    std::vector<int64_t> allLatencies;
    std::vector<bool> counted(clients.size(), false);
    for (int second = 1; second <= o.seconds; ++second) {
        std::this_thread::sleep_until(begin + std::chrono::seconds(second));
        for (size_t i = 0; i < clients.size(); ++i) {
            auto& c = *clients[i];
            if (c.saw800.load()) {
                ++gamesFinished;
                c.rejoin();
            }
        }
        auto ticks = server.takeTicks();
        std::vector<int64_t> window = ticks;
        allTicks.insert(allTicks.end(), ticks.begin(), ticks.end());
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        std::printf("[%3ds] connected %d (failed %d), games finished %ld (%.2f/s), tick p99 this second %.2f ms\n",
                    second, connected.load(), failed.load(), gamesFinished, static_cast<double>(gamesFinished) / elapsed,
                    static_cast<double>(percentile(window, 0.99)) / 1000.0);
        std::fflush(stdout);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    const double cpu = cpuSeconds() - cpuBefore;
    const long rssAfter = residentKiB();
    for (auto& c : clients) {
        auto l = c->takeLatencies();
        allLatencies.insert(allLatencies.end(), l.begin(), l.end());
    }
    for (auto& t : connectors) t.join();

    std::printf("\n== results ==\n");
    std::printf("clients connected        %d of %d\n", connected.load(), o.clients);
    std::printf("games finished           %ld in %.1f s = %.2f games/s\n", gamesFinished, wall,
                static_cast<double>(gamesFinished) / wall);
    std::printf("game-logic tick          p50 %.3f ms, p99 %.3f ms, worst %.3f ms (%zu ticks)\n",
                static_cast<double>(percentile(allTicks, 0.50)) / 1000.0,
                static_cast<double>(percentile(allTicks, 0.99)) / 1000.0,
                allTicks.empty() ? 0.0 : static_cast<double>(*std::max_element(allTicks.begin(), allTicks.end())) / 1000.0,
                allTicks.size());
    std::printf("action-to-state latency  p50 %.3f ms, p99 %.3f ms (%zu actions)\n",
                static_cast<double>(percentile(allLatencies, 0.50)) / 1000.0,
                static_cast<double>(percentile(allLatencies, 0.99)) / 1000.0, allLatencies.size());
    std::printf("resident memory          %.1f KiB per connection (client and server side, %ld KiB total growth)\n",
                connected.load() > 0 ? static_cast<double>(rssAfter - rssBefore) / connected.load() : 0.0,
                rssAfter - rssBefore);
    std::printf("CPU used                 %.1f s in %.1f s (%.0f%% of one core)\n", cpu, wall, 100.0 * cpu / wall);
    std::fflush(stdout);

    for (auto& c : clients) c->stop();
    server.shutdown();
    clients.clear();
    return 0;
}
