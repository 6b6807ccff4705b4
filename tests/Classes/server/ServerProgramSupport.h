/*
 * Starts the server program as a child with its output on a pipe, reads that pipe until a text
 * appears, and collects the exit code. A caller launches, reads, signals the child if it should
 * stop, waits for its exit and closes out itself. Successive reads share one string, so text that
 * arrived early is still found.
 */
#pragma once
// Runs the standalone server program (LUDO_SERVER_PROGRAM) for the tests that watch it as an
// operator does: its output, its signals, its exit.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#ifdef LUDO_SERVER_PROGRAM

namespace programtest {

struct Program {
    // Stays -1 when the pipe or the fork fails.
    pid_t pid = -1;
    int out = -1;
};

inline Program launch(const std::string& configPath) {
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
    // With the parent's write end closed, the child's exit ends the output for the reader.
    close(fds[1]);
    return {pid, fds[0]};
}

// Reads the program's output until the text appears or the time is up.
inline bool readUntil(int fd, const std::string& needle, std::string& seen, std::chrono::milliseconds timeout) {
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

inline int waitExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        // -1 means ended by a signal; -2 below means killed here after the timeout.
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(5000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -2;
}

}  // namespace programtest

#endif
