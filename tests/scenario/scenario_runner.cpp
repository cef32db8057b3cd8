// Scenario tests: each folder under cases/ is one run of the real program through the script
// console in a fresh directory. A case holds:
//   keys             the key script
//   env              optional NAME=VALUE lines added to the environment (VARDEK_ADAPTER=mono, ...),
//                    replacing the runner's own (VARDEK_CONSOLE=window)
//   files/           fixture files copied into the run directory first
//   no-help          when present, vardek.hlp is not put into the run directory
//   fifos            names (one a line) made as FIFOs in the run directory (with no-help for
//                    vardek.hlp)
//   expected.snap    the snapshots the run must append to VARDEK_SCREEN (required)
//   expected-files/  files the run must leave, byte for byte
//   absent           names (one a line) of files the run must not leave
//   status           the exit status (3, a script that runs out, when absent)
//   stderr, stdout   text the standard error or output must contain
// Every file the run leaves must be a fixture file or an expected file.
// UPDATE_GOLDEN=1 rewrites expected.snap from the run (review the diff before committing).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "program_run.h"

namespace {

using namespace scenario;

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
    // A case's line replaces a default of the same name (VARDEK_CONSOLE=window).
    std::istringstream lines(read_file(case_dir / "env"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string name = line.substr(0, line.find('=') + 1);
        std::erase_if(env, [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
        env.push_back(line);
    }
    return env;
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

// The folder of the PNG snapshots a case asks for (VARDEK_SNAP_PNG in its env), or empty.
fs::path snapshot_png_dir(const fs::path& case_dir) {
    std::istringstream lines(read_file(case_dir / "env"));
    const std::string key = "VARDEK_SNAP_PNG=";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key, 0) == 0) return fs::path(line.substr(key.size())).lexically_normal();
    return {};
}

class Scenario : public ::testing::TestWithParam<std::string> {};

TEST_P(Scenario, Runs) {
    fs::path case_dir = fs::path(SCENARIO_DIR) / GetParam();
    char pattern[] = "/tmp/vardek-scenario-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fs::path run_dir = pattern;
    if (fs::exists(case_dir / "files"))
        fs::copy(case_dir / "files", run_dir, fs::copy_options::recursive);
    std::istringstream fifos(read_file(case_dir / "fifos"));
    for (std::string name; std::getline(fifos, name);) {
        if (!name.empty()) {
            ASSERT_EQ(mkfifo((run_dir / name).c_str(), 0600), 0) << name;
        }
    }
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
    } else {
        ADD_FAILURE() << "the case has no expected.snap (UPDATE_GOLDEN=1 writes it)";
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
    const fs::path png_dir = snapshot_png_dir(case_dir);
    for (const auto& entry : fs::recursive_directory_iterator(run_dir)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), run_dir);
        const bool runner_file = relative == "screen.snap" || relative == "stderr.txt" ||
                                 relative == "stdout.txt" || relative == "vardek.hlp" ||
                                 (!png_dir.empty() && relative.parent_path() == png_dir);
        if (!runner_file && !fs::exists(case_dir / "files" / relative) &&
            !fs::exists(case_dir / "expected-files" / relative))
            ADD_FAILURE() << relative << " was left, and the case does not list it";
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
