// Every path that writes a file, run once for each of its writes, flushes, closes and renames
// with that one failing (VARDEK_FAIL_WRITE=N): the failure is shown once, the file is the old
// one byte for byte or the new one whole, no temporary file is left, and the program starts
// again afterwards. The run past the last failure shows that the table's count is exact.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using namespace scenario;

constexpr int SCREEN_ROWS = 25, MESSAGE_ROW = 23;

struct WritePath {
    const char* name;
    std::vector<const char*> fixtures;  // files from write_failures/
    // Keys up to the write and one more for the failure's message; a snapshot is taken at
    // every wait for a key.
    std::vector<const char*> keys;
    const char* file;     // the file the path writes
    const char* message;  // what a failure shows
    int writes;           // its writes, flushes, closes and renames
};

const WritePath k_paths[] = {
    {"settings at exit", {"VARDEK.INF", "PACKME.SPC"}, {"SPACE", "F9", "ENTER", "ESC", "y", "SPACE"},
     "VARDEK.INF", "Error writting to file.", 4},
    {"installation save", {"VARDEK.INF"}, {"SPACE", "F7", "\"DATA\"", "ENTER", "F8", "F8", "SPACE"},
     "VARDEK.INF", "Error writting to file.", 4},
    {"default settings file", {}, {"SPACE"}, "VARDEK.INF", "Can't find or open Info File(.inf).", 4},
    {"header save of a new file", {"VARDEK.INF"},
     {"SPACE", "F2", "F2", "\"NEW\"", "ENTER", "DOWN", "DOWN", "DOWN", "\"5\"", "ENTER", "\"1\"", "ENTER",
      "\"9\"", "ENTER", "F10", "y", "SPACE"},
     "NEW.spc", "Error writting to file.", 4},
    {"header save of an existing file", {"VARDEK.INF", "PACKME.SPC"},
     {"SPACE", "F2", "F2", "\"packme\"", "ENTER", "\"PART 9\"", "F10", "y", "SPACE"}, "PACKME.SPC",
     "Error writting to file.", 2},
    {"pack", {"VARDEK.INF", "PACKME.SPC"}, {"SPACE", "F6", "F2", "\"packme\"", "ENTER", "y", "SPACE"},
     "PACKME.SPC", "Error writting to file.", 9},
    {"Pareto save of a new file", {"VARDEK.INF"},
     {"SPACE", "F3", "F5", "\"PAR\"", "ENTER", "DOWN", "DOWN", "DOWN", "DOWN", "\"A\"", "ENTER",
      "ENTER", "\"5\"", "F10", "y", "SPACE"},
     "PAR.spc", "Error writting to file.", 4},
    {"Pareto save of an existing file", {"VARDEK.INF", "PARETO.SPC"},
     {"SPACE", "F3", "F5", "\"pareto\"", "ENTER", "DOWN", "DOWN", "DOWN", "DOWN", "\"7\"", "F10",
      "y", "SPACE"},
     "PARETO.SPC", "Error writting to file.", 2},
};

void PrintTo(const WritePath& path, std::ostream* out) { *out << path.name; }

struct KeyRun {
    fs::path dir;
    RunResult result;
    std::vector<std::string> message_rows;  // row 23 of each snapshot where it is not blank
};

std::vector<std::string> environment(const fs::path& dir, long fail_write) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "VARDEK_CONSOLE=script",
                                    "VARDEK_KEYS=" + (dir / "keys").string(),
                                    "VARDEK_SCREEN=" + (dir / "screen.snap").string(),
                                    "VARDEK_CLOCK=1989-03-14 08:00:00"};
    if (fail_write > 0) env.push_back("VARDEK_FAIL_WRITE=" + std::to_string(fail_write));
    return env;
}

// Runs `keys` in `dir`, with a snapshot before each key, and collects the message rows shown.
KeyRun run_keys(const fs::path& dir, const std::vector<const char*>& keys, long fail_write) {
    std::string script;
    for (const char* key : keys) script += std::string("SNAP ") + key + "\n";
    write_file(dir / "keys", script);
    fs::remove(dir / "screen.snap");
    KeyRun run{dir, run_program(dir, environment(dir, fail_write)), {}};
    std::istringstream snapshots(read_file(dir / "screen.snap"));
    std::string line;
    while (std::getline(snapshots, line)) {
        if (line.rfind("=== snapshot", 0) != 0) continue;
        for (int row = 1; row <= SCREEN_ROWS && std::getline(snapshots, line); ++row)
            if (row == MESSAGE_ROW && line.find_first_not_of(' ') != std::string::npos)
                run.message_rows.push_back(line);
    }
    return run;
}

fs::path fresh_directory(const WritePath& path) {
    char pattern[] = "/tmp/vardek-writes-XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    for (const char* name : path.fixtures)
        fs::copy_file(fs::path(WRITE_FAILURE_DIR) / name, dir / name);
    fs::copy_file(VARDEK_HELP_FILE, dir / "vardek.hlp");
    return dir;
}

std::vector<std::string> temporary_files(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.path().extension() == ".$$$") names.push_back(entry.path().filename().string());
    return names;
}

class WriteFailures : public ::testing::TestWithParam<WritePath> {};

TEST_P(WriteFailures, LoseNothingAndAreReportedOnce) {
    const WritePath& path = GetParam();
    // The run without a failure gives the new file.
    const fs::path reference_dir = fresh_directory(path);
    const fs::path old_file = reference_dir / path.file;
    const bool had_old = fs::exists(old_file);
    const std::string old_bytes = had_old ? read_file(old_file) : "";
    const KeyRun reference = run_keys(reference_dir, path.keys, 0);
    ASSERT_TRUE(reference.message_rows.empty()) << reference.message_rows[0];
    ASSERT_TRUE(fs::exists(old_file));
    const std::string new_bytes = read_file(old_file);
    ASSERT_NE(new_bytes, old_bytes) << "the path must change the file";
    fs::remove_all(reference_dir);

    for (long n = 1; n <= path.writes + 1; ++n) {
        const fs::path dir = fresh_directory(path);
        const KeyRun run = run_keys(dir, path.keys, n);
        const std::string what = std::string(path.name) + ", VARDEK_FAIL_WRITE=" + std::to_string(n);
        const fs::path file = dir / path.file;
        if (n <= path.writes) {
            ASSERT_EQ(run.message_rows.size(), 1u) << what;
            EXPECT_NE(run.message_rows[0].find(path.message), std::string::npos)
                << what << ": " << run.message_rows[0];
            if (fs::exists(file)) {
                const std::string bytes = read_file(file);
                EXPECT_TRUE((had_old && bytes == old_bytes) || bytes == new_bytes)
                    << what << ": the file is neither the old one nor the new one";
            } else {
                EXPECT_FALSE(had_old) << what << ": the old file is gone";
            }
        } else {
            EXPECT_TRUE(run.message_rows.empty()) << what << ": more writes than " << path.writes;
            EXPECT_EQ(read_file(file), new_bytes) << what;
        }
        EXPECT_EQ(temporary_files(dir), std::vector<std::string>{}) << what;

        const KeyRun restart = run_keys(dir, {"SPACE", "ESC", "y"}, 0);
        EXPECT_EQ(restart.result.status, 0) << what << ": the program does not start again";
        EXPECT_TRUE(restart.message_rows.empty()) << what;
        if (!HasFailure()) fs::remove_all(dir);
        else std::cerr << "run directory kept: " << dir << "\n";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, WriteFailures, ::testing::ValuesIn(k_paths), [](const auto& param_info) {
    std::string name = param_info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
