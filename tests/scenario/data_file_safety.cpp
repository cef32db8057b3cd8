// Data files that are not what their headers say, and failures the host reports: a file shorter
// than its count is refused by every job and left as it was; a rename the disk fails is a
// write fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "program_run.h"

namespace {

using namespace scenario;

constexpr int MESSAGE_ROW = 23;

// A run directory with the settings, the help file and the fixtures given, each cut to
// `length` bytes when that is not 0.
struct Fixture {
    const char* name;
    std::size_t length;
};

fs::path run_directory(const std::vector<Fixture>& fixtures) {
    char pattern[] = "/tmp/vardek-safety-XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::copy_file(fs::path(WRITE_FAILURE_DIR) / "VARDEK.INF", dir / "VARDEK.INF");
    fs::copy_file(VARDEK_HELP_FILE, dir / "vardek.hlp");
    for (const Fixture& fixture : fixtures) {
        std::string bytes = read_file(fs::path(WRITE_FAILURE_DIR) / fixture.name);
        if (fixture.length) bytes.resize(fixture.length);
        write_file(dir / fixture.name, bytes);
    }
    return dir;
}

// Runs a key script in `dir`; the row of the last snapshot (the one taken when the script ran
// out) that carries the message line.
struct Ran {
    RunResult result;
    std::string message_row;
};

Ran run_script(const fs::path& dir, const std::string& keys, const std::vector<std::string>& extra = {}) {
    write_file(dir / "keys", keys + "\n");
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "VARDEK_CONSOLE=script",
                                    "VARDEK_KEYS=" + (dir / "keys").string(),
                                    "VARDEK_SCREEN=" + (dir / "screen.snap").string(),
                                    "VARDEK_CLOCK=1989-03-14 08:00:00"};
    env.insert(env.end(), extra.begin(), extra.end());
    Ran ran{run_program(dir, env), {}};
    std::istringstream snapshots(read_file(dir / "screen.snap"));
    std::string line;
    while (std::getline(snapshots, line)) {
        if (line.rfind("=== snapshot", 0) != 0) continue;
        for (int row = 1; row <= MESSAGE_ROW && std::getline(snapshots, line); ++row)
            if (row == MESSAGE_ROW) ran.message_row = line;
    }
    return ran;
}

// PISTON.SPC counts 40 samples of 26 bytes from 595 on, ORANGE.SPC 54 of 68 bytes from 981 on;
// both are cut after their tenth record.
constexpr Fixture CUT_VARIABLES{"PISTON.SPC", 595 + 10 * 26};
constexpr Fixture CUT_ATTRIBUTES{"ORANGE.SPC", 981 + 10 * 68};

struct Job {
    const char* name;
    Fixture file;
    const char* keys;  // up to the message
};

const Job k_jobs[] = {
    {"variables entry", CUT_VARIABLES, "SPACE F2 F2 \"PISTON\" ENTER"},
    {"variables chart", CUT_VARIABLES, "SPACE F3 F2 \"PISTON\" ENTER"},
    {"process study", CUT_VARIABLES, "SPACE F3 F3 \"PISTON\" ENTER"},
    {"variables listing", CUT_VARIABLES, "SPACE F4 F2 \"PISTON\" ENTER"},
    {"printed variables chart", CUT_VARIABLES, "SPACE F5 F2 \"PISTON\" ENTER"},
    {"variables import", CUT_VARIABLES, "SPACE F6 F5 v \"PISTON\" ENTER"},
    {"attributes entry", CUT_ATTRIBUTES, "SPACE F2 F4 \"ORANGE\" ENTER"},
    {"attribute chart", CUT_ATTRIBUTES, "SPACE F3 F4 \"ORANGE\" ENTER"},
    {"attributes listing", CUT_ATTRIBUTES, "SPACE F4 F4 \"ORANGE\" ENTER"},
    {"attributes import", CUT_ATTRIBUTES, "SPACE F6 F5 a \"ORANGE\" ENTER"},
    {"pack", CUT_VARIABLES, "SPACE F6 F2 \"PISTON\" ENTER y"},
    {"export", CUT_ATTRIBUTES, "SPACE F6 F4 \"ORANGE\" ENTER"},
};

void PrintTo(const Job& job, std::ostream* out) { *out << job.name; }

std::string test_name(const ::testing::TestParamInfo<Job>& info) {
    std::string name = info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// A file whose count claims records it does not hold (a copy cut short, a crash of an older
// program): every job refuses it as the chart does, and nothing is written to it.
class CutShortFiles : public ::testing::TestWithParam<Job> {};

TEST_P(CutShortFiles, AreRefusedAndLeftAsTheyWere) {
    const Job& job = GetParam();
    const fs::path dir = run_directory({job.file});
    const std::string before = read_file(dir / job.file.name);
    const Ran ran = run_script(dir, job.keys);
    EXPECT_EQ(ran.result.status, 3) << ran.result.stderr_text;
    EXPECT_NE(ran.message_row.find("SPC file read error."), std::string::npos) << ran.message_row;
    EXPECT_EQ(read_file(dir / job.file.name), before);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename().string());
    for (const std::string& name : left)
        EXPECT_TRUE(name == "VARDEK.INF" || name == "vardek.hlp" || name == "keys" ||
                    name == "screen.snap" || name == "stderr.txt" || name == "stdout.txt" ||
                    name == job.file.name)
            << name << " was made";
    if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Jobs, CutShortFiles, ::testing::ValuesIn(k_jobs), test_name);

// A rename that the disk fails (an I/O error) is reported as DOS reports a failed write: code
// 29, the write fault, not 30, the read fault; the old file stays.
TEST(HostFailures, AFailedRenameIsAWriteFault) {
    const fs::path dir = run_directory({{"PACKME.SPC", 0}});
    const std::string before = read_file(dir / "PACKME.SPC");
    const Ran ran = run_script(dir, "SPACE F6 F2 \"packme\" ENTER y",
                               {"LD_PRELOAD=" IO_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
                                "IO_SHIM_RENAME_ERRNO=5"});
    EXPECT_EQ(ran.message_row.substr(0, 5), " 29  ") << ran.message_row;
    EXPECT_NE(ran.message_row.find("Error writting to file."), std::string::npos) << ran.message_row;
    EXPECT_EQ(read_file(dir / "PACKME.SPC"), before);
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
