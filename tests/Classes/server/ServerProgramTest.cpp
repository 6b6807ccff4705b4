// The standalone server program: it says where it listens and stops cleanly on SIGINT and SIGTERM.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "RoomTestSupport.h"

#ifdef LUDO_SERVER_PROGRAM

namespace {

struct Program {
    pid_t pid = -1;
    int out = -1;
};

Program launch(const std::string& configPath) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(LUDO_SERVER_PROGRAM, LUDO_SERVER_PROGRAM, "--config", configPath.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    return {pid, fds[0]};
}

// Reads the program's output until the text appears or the time is up.
bool readUntil(int fd, const std::string& needle, std::string& seen, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (seen.find(needle) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n <= 0) return seen.find(needle) != std::string::npos;
        seen.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

int waitExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(5000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -2;
}

}  // namespace

TEST(ServerProgram, ListensAndStopsOnSignals) {
    for (int sig : {SIGINT, SIGTERM}) {
        roomtest::TempDir dir;
        auto config = roomtest::makeConfig(dir, roomtest::baseOverrides());
        Program p = launch(dir.file("server.conf"));
        ASSERT_GT(p.pid, 0);
        std::string seen;
        EXPECT_TRUE(readUntil(p.out, "listening on port", seen, std::chrono::seconds(20))) << seen;
        kill(p.pid, sig);
        EXPECT_TRUE(readUntil(p.out, "stopped", seen, std::chrono::seconds(20))) << seen;
        EXPECT_EQ(waitExit(p.pid, std::chrono::seconds(20)), 0);
        close(p.out);
    }
}

TEST(ServerProgram, RefusesAMissingFileOrAConfigurationWithoutItsKeysNamingWhy) {
    roomtest::TempDir dir;
    const std::string broken = dir.file("broken.conf");
    { std::ofstream(broken) << "main_loop_fps=20\n"; }
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
            {dir.file("absent.conf"), "no such file"},
            {broken, "missing required configuration key"},
    };
    for (const auto& c : cases) {
        Program p = launch(c.path);
        ASSERT_GT(p.pid, 0);
        std::string seen;
        EXPECT_TRUE(readUntil(p.out, c.says, seen, std::chrono::seconds(20))) << c.path << ": " << seen;
        EXPECT_EQ(waitExit(p.pid, std::chrono::seconds(20)), 1) << c.path;
        close(p.out);
    }
}

#endif
