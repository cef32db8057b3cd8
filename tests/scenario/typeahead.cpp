// The terminal console on a pseudo-terminal whose terminal never answers the device-attributes
// query: a key typed at once, while the program still waits for the answer, is not taken for
// part of it and lost; the title screen takes it, and the exit from the main menu follows.

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;

// Reads what the program writes until it has been quiet for `quiet_ms`, or it has ended.
void read_until_quiet(int fd, int quiet_ms) {
    char buffer[4096];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, quiet_ms) > 0)
        if (read(fd, buffer, sizeof buffer) <= 0) return;
}

TEST(Typeahead, AKeyTypedBeforeTheTerminalAnswersIsKept) {
    char pattern[] = "/tmp/vardek-typeahead-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::copy_file(VARDEK_HELP_FILE, dir / "vardek.hlp");

    winsize size{25, 80, 0, 0};
    int fd = -1;
    const pid_t pid = forkpty(&fd, nullptr, nullptr, &size);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        // xterm's description leaves the answer open, so the program asks and waits.
        setenv("TERM", "xterm-256color", 1);
        unsetenv("VARDEK_CONSOLE");
        unsetenv("TMUX");
        execl(VARDEK_BINARY, VARDEK_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_EQ(write(fd, " ", 1), 1);  // at once: the title screen's key
    read_until_quiet(fd, 500);
    ASSERT_EQ(write(fd, "\x1b[21~", 5), 5);  // F10 in the main menu asks
    read_until_quiet(fd, 500);
    ASSERT_EQ(write(fd, "y", 1), 1);

    int status = -1;
    bool ended = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        read_until_quiet(fd, 50);
        ended = waitpid(pid, &status, WNOHANG) == pid;
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    close(fd);
    EXPECT_TRUE(ended) << "the program still waited for a key: the first one was lost";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
