// Scenario tests: each folder under cases/ is one run of the real program through the script
// console in a fresh directory. A case holds:
//   keys             the key script
//   env              optional NAME=VALUE lines added to the environment (VARDEK_ADAPTER=mono, ...)
//   files/           fixture files copied into the run directory first
//   no-help          when present, vardek.hlp is not put into the run directory
//   expected.snap    the snapshots the run must append to VARDEK_SCREEN
//   expected-files/  files the run must leave, byte for byte
//   absent           names (one a line) of files the run must not leave
//   status           the exit status (3, a script that runs out, when absent)
//   stderr, stdout   text the standard error or output must contain
// UPDATE_GOLDEN=1 rewrites expected.snap from the run (review the diff before committing).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

std::vector<std::string> case_names() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SCENARIO_DIR))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> environment_for(const fs::path& case_dir, const fs::path& run_dir) {
    std::vector<std::string> env = {
        "PATH=/usr/bin:/bin",
        "VARDEK_CONSOLE=script",
        "VARDEK_KEYS=" + (case_dir / "keys").string(),
        "VARDEK_SCREEN=" + (run_dir / "screen.snap").string(),
        "VARDEK_CLOCK=1989-03-14 08:00:00",
    };
    std::istringstream lines(read_file(case_dir / "env"));
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') env.push_back(line);
    return env;
}

struct RunResult {
    int status = -1;
    std::string stderr_text;
    std::string stdout_text;
};

RunResult run_program(const fs::path& run_dir, const std::vector<std::string>& env) {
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

// The first line where two snapshot texts differ, for a readable failure.
std::string first_difference(const std::string& expected, const std::string& actual) {
    std::istringstream e(expected), a(actual);
    std::string le, la;
    for (int line = 1;; ++line) {
        bool he = static_cast<bool>(std::getline(e, le));
        bool ha = static_cast<bool>(std::getline(a, la));
        if (!he && !ha) return "identical";
        if (le != la || he != ha)
            return "line " + std::to_string(line) + "\n  expected: |" + (he ? le : "<end>") +
                   "|\n  actual:   |" + (ha ? la : "<end>") + "|";
    }
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, Runs) {
    fs::path case_dir = fs::path(SCENARIO_DIR) / GetParam();
    char pattern[] = "/tmp/vardek-scenario-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path run_dir = pattern;
    if (fs::exists(case_dir / "files"))
        fs::copy(case_dir / "files", run_dir, fs::copy_options::recursive);
    if (!fs::exists(case_dir / "no-help")) fs::copy_file(VARDEK_HELP_FILE, run_dir / "vardek.hlp");

    RunResult result = run_program(run_dir, environment_for(case_dir, run_dir));

    int expected_status = 3;
    if (fs::exists(case_dir / "status")) expected_status = std::stoi(read_file(case_dir / "status"));
    EXPECT_EQ(result.status, expected_status) << "stderr: " << result.stderr_text;
    for (auto [name, text] : {std::pair{"stderr", result.stderr_text},
                              std::pair{"stdout", result.stdout_text}}) {
        if (!fs::exists(case_dir / name)) continue;
        std::string wanted = read_file(case_dir / name);
        while (!wanted.empty() && wanted.back() == '\n') wanted.pop_back();
        EXPECT_NE(text.find(wanted), std::string::npos) << name << " was: " << text;
    }

    std::string actual = read_file(run_dir / "screen.snap");
    fs::path golden = case_dir / "expected.snap";
    if (std::getenv("UPDATE_GOLDEN")) {
        write_file(golden, actual);
    } else if (fs::exists(golden)) {
        std::string expected = read_file(golden);
        EXPECT_TRUE(expected == actual) << first_difference(expected, actual);
    }

    if (fs::exists(case_dir / "expected-files")) {
        for (const auto& entry : fs::recursive_directory_iterator(case_dir / "expected-files")) {
            if (!entry.is_regular_file()) continue;
            fs::path relative = fs::relative(entry.path(), case_dir / "expected-files");
            ASSERT_TRUE(fs::exists(run_dir / relative)) << relative << " was not left";
            EXPECT_TRUE(read_file(entry.path()) == read_file(run_dir / relative))
                << relative << " differs from the expected bytes";
        }
    }
    std::istringstream absent(read_file(case_dir / "absent"));
    for (std::string name; std::getline(absent, name);) {
        if (!name.empty()) {
            EXPECT_FALSE(fs::exists(run_dir / name)) << name << " was left";
        }
    }
    if (!HasFailure()) fs::remove_all(run_dir);
    else std::cerr << "run directory kept: " << run_dir << "\n";
}

INSTANTIATE_TEST_SUITE_P(Cases, Scenario, ::testing::ValuesIn(case_names()),
                         [](const auto& param_info) {
                             std::string name = param_info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
