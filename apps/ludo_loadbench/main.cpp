// Load benchmark of the game server: N concurrent clients on loopback, each in its own bots-only
// room or matched into shared rooms, playing whole games one after another.
//   ludo_loadbench [--clients N] [--seconds S] [--warmup W] [--shared] [--players P] [--pieces K]
//                  [--bot-speed F] [--fps F]
// Prints a progress line every second and, at the end, games finished per second, the game-logic
// tick's p50 / p99 / worst, the action-to-state latency p50 / p99, resident memory per connection,
// the server's thread count and the CPU used. The tick and latency figures leave out the first W
// seconds (10 unless told), while the clients connect and join.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/server/LudoGameServer.h"
#include "Classes/server/RoomManager.h"
#include "app_core/net/ServerLog.h"
#include "app_core/server/BotDetails.h"
#include "app_core/server/ServerConfig.h"
#include "apps/ludo_loadbench/LudoPlayerClient.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int clients = 2000;
    int seconds = 60;
    int warmup = 10;
    bool shared = false;
    int players = 2;
    int pieces = 4;
    double botSpeed = 0.2;  // bot_turn_time_multiplier
    int fps = 200;
    int perProcess = 400;  // clients per client process (each process stays well below 1024 descriptors)
    int protocolMajor = 1;
    int protocolMinor = 2;
};

// Records how long each game-logic tick held the server lock: the registration of new
// connections, the connection checks, the pass over the rooms and every message handled.
class BenchServer : public LudoGameServer {
public:
    explicit BenchServer(ServerConfig* config) : LudoGameServer(config) {
        setTickObserver([this](int64_t micros) {
            // The loop thread's own processor time since the last tick ended: the tick's work as
            // the machine's other load cannot stretch it (the wall-clock figure includes preemption).
            const int64_t cpuNow = threadCpuMicros();
            const int64_t cpu = m_lastCpu < 0 ? -1 : cpuNow - m_lastCpu;
            m_lastCpu = cpuNow;
            std::lock_guard<std::mutex> guard(m_ticksLock);
            m_ticks.push_back(micros);
            if (cpu >= 0) m_cpuTicks.push_back(cpu);
        });
    }
    ~BenchServer() override { shutdown(); }

    std::vector<int64_t> takeTicks() {
        std::lock_guard<std::mutex> guard(m_ticksLock);
        return std::move(m_ticks);
    }
    std::vector<int64_t> takeCpuTicks() {
        std::lock_guard<std::mutex> guard(m_ticksLock);
        return std::move(m_cpuTicks);
    }

private:
    static int64_t threadCpuMicros() {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }

    std::mutex m_ticksLock;
    std::vector<int64_t> m_ticks;
    std::vector<int64_t> m_cpuTicks;
    int64_t m_lastCpu = -1;  // loop thread only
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
            {"game_server_port", "0"},
            {"ping_enabled", "0"},
            {"enable_http_server", "0"},
            {"server_log_level", "1"},
            {"max_timeouts_to_kick", "1000"},
            {"max_connections", std::to_string(o.clients + 100)},
            // A burst of thousands of connections: the system's own cap (somaxconn) applies on top.
            {"listen_backlog", "4096"},
            {"main_loop_fps", std::to_string(o.fps)},
            {"bot_turn_time_multiplier", std::to_string(o.botSpeed)},
            {"tarnel_players_add_duration_millis", "2000"},
            {"max_players_in_room", "4"},
            {"my_public_port", "0"},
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

// The threads of this process, as the kernel counts them.
long threadCount() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0) return std::stol(line.substr(8));
    }
    return -1;
}

// The machine's one-minute load average: the run shares the machine with whatever else runs.
double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return load;
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The server holds a descriptor per client: raises this process's limit to what the run needs,
// as far as the system lets it. Returns the limit in force.
long raiseDescriptorLimit(long needed) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    if (limit.rlim_cur >= static_cast<rlim_t>(needed)) return static_cast<long>(limit.rlim_cur);
    rlimit wanted = limit;
    wanted.rlim_cur = static_cast<rlim_t>(needed);
    if (wanted.rlim_max < wanted.rlim_cur) wanted.rlim_max = wanted.rlim_cur;
    if (setrlimit(RLIMIT_NOFILE, &wanted) != 0) {
        // Not allowed past the hard limit: as far as that goes.
        wanted.rlim_cur = limit.rlim_max;
        wanted.rlim_max = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &wanted);
    }
    getrlimit(RLIMIT_NOFILE, &limit);
    return static_cast<long>(limit.rlim_cur);
}

// Descriptors this process holds now.
long openDescriptors() {
    long count = 0;
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        ++count;
    }
    return count;
}

// What the server opens besides its clients (the listening socket, the I/O threads' event loops, a
// descriptor in reserve: 14 here), with room to spare.
constexpr long kServerOwnDescriptors = 24;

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
        } else if (a == "--warmup") {
            if (!next(o.warmup)) return false;
        } else if (a == "--players") {
            if (!next(o.players)) return false;
        } else if (a == "--pieces") {
            if (!next(o.pieces)) return false;
        } else if (a == "--bot-speed") {
            if (!next(o.botSpeed)) return false;
        } else if (a == "--fps") {
            if (!next(o.fps)) return false;
        } else if (a == "--per-process") {
            if (!next(o.perProcess)) return false;
        } else if (a == "--shared") {
            o.shared = true;
        } else {
            return false;
        }
    }
    return o.clients > 0 && o.seconds > 0 && o.warmup >= 0 && o.warmup < o.seconds && o.players >= 2 && o.players <= 4;
}

// ---------------------------------------------------------------- client processes

// Plays `count` clients from `first` on, for the whole run, and reports to the parent over `out`:
// "G <games finished>" once a second, then "L <latency us>" lines and "E" at the end.
int runClientProcess(const Options& o, int first, int count, int portPipe, int out) {
    int port = 0;
    if (read(portPipe, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port)) || port <= 0) return 1;
    FILE* report = fdopen(out, "w");
    if (!report) return 1;
    // The client connections' debug lines are no figure: printing them would cost this machine
    // what the server is measured on. Their errors still go to standard error.
    std::fflush(stdout);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) {
        dup2(devNull, STDOUT_FILENO);
        close(devNull);
    }
    ServerLog::setLogLevel(0);
    ClientActionPump pump(4);
    std::vector<std::unique_ptr<LudoPlayerClient>> clients;
    for (int i = first; i < first + count; ++i) {
        LudoPlayerOptions po;
        po.players = o.players;
        po.piecesPerPocket = o.pieces;
        po.botsOnly = !o.shared;
        po.userId = 1000000 + i;
        po.name = "Bench" + std::to_string(i);
        po.protocolMajor = o.protocolMajor;
        po.protocolMinor = o.protocolMinor;
        clients.push_back(std::make_unique<LudoPlayerClient>(po, &pump));
    }
    std::atomic<int> connected{0};
    std::vector<std::thread> connectors;
    for (int t = 0; t < 4; ++t) {
        connectors.emplace_back([&, t] {
            for (size_t i = static_cast<size_t>(t); i < clients.size(); i += 4) {
                if (clients[i]->start("127.0.0.1", port)) ++connected;
            }
        });
    }
    const auto begin = Clock::now();
    long games = 0;
    for (int second = 1; second <= o.seconds; ++second) {
        std::this_thread::sleep_until(begin + std::chrono::seconds(second));
        for (auto& c : clients) {
            if (c->saw800.load()) {
                ++games;
                c->rejoin();
            }
        }
        // The latencies of the warm-up are not counted.
        if (second == o.warmup) {
            for (auto& c : clients) c->takeLatencies();
        }
        std::fprintf(report, "G %ld %d\n", games, connected.load());
        std::fflush(report);
    }
    for (auto& t : connectors) t.join();
    for (auto& c : clients) {
        for (int64_t l : c->takeLatencies()) std::fprintf(report, "L %lld\n", static_cast<long long>(l));
    }
    std::fprintf(report, "E\n");
    std::fflush(report);
    for (auto& c : clients) c->stop();
    std::_Exit(0);  // the connections' threads are not worth an orderly teardown here
}

struct Child {
    pid_t pid = -1;
    int portPipe = -1;
    FILE* in = nullptr;
    long games = 0;
    int connected = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: %s [--clients N] [--seconds S] [--warmup W] [--shared] [--players 2..4] [--pieces 1..4] "
                     "[--bot-speed F] [--fps F] [--per-process N]\n",
                     argv[0]);
        return 2;
    }
    std::string text = configText(o);
    ServerConfig config(reinterpret_cast<unsigned char*>(text.data()), text.size());
    o.protocolMajor = config.protocol_major_version;
    o.protocolMinor = config.protocol_minor_version;

    // The server holds a descriptor per client, in this process: as many clients are started as
    // the descriptor limit leaves room for (the rest would only be refused, each with the threads of
    // its connection). Besides the clients: what is open now, a report pipe per client process and
    // the server's own (listening socket, event loops, files).
    const long descriptors = raiseDescriptorLimit(o.clients + 1000L);
    const long spare = descriptors - openDescriptors() - kServerOwnDescriptors;
    long fits = o.clients;
    // Each client process holds a pipe end here too.
    while (fits > 0 && fits + (fits + o.perProcess - 1) / o.perProcess > spare) {
        fits = spare - (fits + o.perProcess - 1) / o.perProcess;
    }
    const int started = static_cast<int>(std::clamp<long>(fits, 0, o.clients));

    // The client processes are made before any thread exists; they wait for the server's port.
    std::vector<Child> children;
    for (int first = 0; first < started; first += o.perProcess) {
        const int count = std::min(o.perProcess, started - first);
        int portFds[2];
        int reportFds[2];
        if (pipe(portFds) != 0 || pipe(reportFds) != 0) return 1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(portFds[1]);
            close(reportFds[0]);
            return runClientProcess(o, first, count, portFds[0], reportFds[1]);
        }
        close(portFds[0]);
        close(reportFds[1]);
        Child child;
        child.pid = pid;
        child.portPipe = portFds[1];
        child.in = fdopen(reportFds[0], "r");
        children.push_back(child);
    }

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
    const long threadsBefore = threadCount();
    long threadsMost = threadsBefore;
    const double cpuBefore = cpuSeconds();
    const double loadBefore = loadAverage();
    std::printf(
            "server on 127.0.0.1:%d; %d clients in %zu processes, %s rooms of %d players with %d pieces, %d s; "
            "%ld descriptors\n",
            port, started, children.size(), o.shared ? "shared" : "bots-only", o.players, o.pieces, o.seconds,
            descriptors);
    if (started < o.clients) {
        std::printf("%d of the %d clients not started: this process may hold %ld descriptors\n", o.clients - started,
                    o.clients, descriptors);
    }
    std::fflush(stdout);
    for (auto& child : children) {
        if (write(child.portPipe, &port, sizeof(port)) != static_cast<ssize_t>(sizeof(port))) return 1;
        close(child.portPipe);
    }

    const auto begin = Clock::now();
    std::vector<int64_t> allTicks;
    std::vector<int64_t> allCpuTicks;
    int connectedAtWarmup = 0;
    std::vector<int64_t> allLatencies;
    char line[128];
    for (int second = 1; second <= o.seconds; ++second) {
        // One progress line from each child per second.
        for (auto& child : children) {
            if (child.in && std::fgets(line, sizeof(line), child.in)) {
                std::sscanf(line, "G %ld %d", &child.games, &child.connected);
            }
        }
        long games = 0;
        int connected = 0;
        for (const auto& child : children) {
            games += child.games;
            connected += child.connected;
        }
        auto ticks = server.takeTicks();
        auto cpuTicks = server.takeCpuTicks();
        std::vector<int64_t> window = ticks;
        if (second > o.warmup) {
            allTicks.insert(allTicks.end(), ticks.begin(), ticks.end());
            allCpuTicks.insert(allCpuTicks.end(), cpuTicks.begin(), cpuTicks.end());
        }
        if (second == o.warmup) connectedAtWarmup = connected;
        const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
        const long threads = threadCount();
        threadsMost = std::max(threadsMost, threads);
        std::printf(
                "[%3ds] connected %d, games finished %ld (%.2f/s), tick p99 this second %.2f ms, rooms %zu, "
                "threads %ld\n",
                second, connected, games, static_cast<double>(games) / elapsed,
                static_cast<double>(percentile(window, 0.99)) / 1000.0, server.getRoomManager()->getRoomMap()->size(),
                threads);
        std::fflush(stdout);
    }
    const double wall = std::chrono::duration<double>(Clock::now() - begin).count();
    const double serverCpu = cpuSeconds() - cpuBefore;
    const long rssAfter = residentKiB();
    long games = 0;
    int connected = 0;
    for (auto& child : children) {
        games += child.games;
        connected += child.connected;
        while (child.in && std::fgets(line, sizeof(line), child.in)) {
            long long value = 0;
            if (line[0] == 'E') break;
            if (std::sscanf(line, "L %lld", &value) == 1) allLatencies.push_back(value);
        }
    }
    double childCpu = 0;
    for (auto& child : children) {
        int status = 0;
        rusage usage{};
        wait4(child.pid, &status, 0, &usage);
        childCpu += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                    static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        if (child.in) std::fclose(child.in);
    }

    std::printf("\n== results ==\n");
    std::printf("clients connected        %d of %d (%d at the end of the %d s warm-up, not counted below)\n", connected,
                o.clients, o.warmup > 0 ? connectedAtWarmup : 0, o.warmup);
    if (started < o.clients) {
        std::printf("clients not started      %d: the server process's descriptor limit is %ld\n", o.clients - started,
                    descriptors);
    }
    // Each client counts the games it finished: in shared rooms one game counts once per human in it.
    std::printf("games finished           %ld in %.1f s = %.2f games/s (counted per client)\n", games, wall,
                static_cast<double>(games) / wall);
    std::printf(
            "game-logic tick          p50 %.3f ms, p99 %.3f ms, worst %.3f ms (%zu ticks)\n",
            static_cast<double>(percentile(allTicks, 0.50)) / 1000.0,
            static_cast<double>(percentile(allTicks, 0.99)) / 1000.0,
            allTicks.empty() ? 0.0 : static_cast<double>(*std::max_element(allTicks.begin(), allTicks.end())) / 1000.0,
            allTicks.size());
    std::printf("game-logic tick cpu      p50 %.3f ms, p99 %.3f ms (the loop thread's processor time a tick)\n",
                static_cast<double>(percentile(allCpuTicks, 0.50)) / 1000.0,
                static_cast<double>(percentile(allCpuTicks, 0.99)) / 1000.0);
    std::printf("action-to-state latency  p50 %.3f ms, p99 %.3f ms (%zu actions)\n",
                static_cast<double>(percentile(allLatencies, 0.50)) / 1000.0,
                static_cast<double>(percentile(allLatencies, 0.99)) / 1000.0, allLatencies.size());
    std::printf("server resident memory   %.1f KiB per connection (%ld KiB growth)\n",
                connected > 0 ? static_cast<double>(rssAfter - rssBefore) / connected : 0.0, rssAfter - rssBefore);
    std::printf("server threads           %ld before the clients, at most %ld with them\n", threadsBefore, threadsMost);
    std::printf("CPU used                 server %.1f s, clients %.1f s, in %.1f s\n", serverCpu, childCpu, wall);
    std::printf("machine load average     %.1f at the start, %.1f at the end (%u cores)\n", loadBefore, loadAverage(),
                std::thread::hardware_concurrency());
    std::fflush(stdout);
    server.shutdown();
    return 0;
}
