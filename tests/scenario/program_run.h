// What the scenario tests share: reading and writing whole files, and one run of the real
// program with its environment, in a directory, with a deadline.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace scenario {

namespace fs = std::filesystem;

// The whole file, or an empty string when it cannot be read.
inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

struct RunResult {
    int status = -1;
    std::string stderr_text;
    std::string stdout_text;
};

// Runs the program in run_dir with exactly `env`; stdin is /dev/null, stderr and stdout go to
// files there.
inline RunResult run_program(const fs::path& run_dir, const std::vector<std::string>& env) {
    fs::path err_path = run_dir / "stderr.txt";
    fs::path out_path = run_dir / "stdout.txt";
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(run_dir.c_str()) != 0) _exit(120);
        FILE* err = std::freopen(err_path.c_str(), "w", stderr);
        FILE* in = std::freopen("/dev/null", "r", stdin);
        FILE* out = std::freopen(out_path.c_str(), "w", stdout);
        if (!err || !in || !out) _exit(121);
        std::vector<char*> envp;
        for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(VARDEK_BINARY), nullptr};
        execve(VARDEK_BINARY, argv, envp.data());
        _exit(122);
    }
    RunResult result;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int wstatus = 0;
    for (;;) {
        pid_t done = waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wstatus, 0);
            ADD_FAILURE() << "the program did not end within 60 s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    else if (WIFSIGNALED(wstatus)) result.status = 128 + WTERMSIG(wstatus);
    result.stderr_text = read_file(err_path);
    result.stdout_text = read_file(out_path);
    return result;
}

}  // namespace scenario
