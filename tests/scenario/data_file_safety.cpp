// Data files that are not what their headers say, files another program holds, and failures
// the host reports: a file shorter than its count is refused by every job and left as it was; a
// file locked by another program is refused by the jobs its lock excludes; a rename the disk
// fails is a write fault.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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

// A case's name as a test name.
template <class Case>
std::string test_name(const ::testing::TestParamInfo<Case>& info) {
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

INSTANTIATE_TEST_SUITE_P(Jobs, CutShortFiles, ::testing::ValuesIn(k_jobs), test_name<Job>);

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

// --- files another program holds --------------------------------------------------------------

// Another program's lock on a file, held by the test as the program holds its own (an
// open-file-description lock on the whole file) until it goes out of scope.
class HeldLock {
public:
    HeldLock(const fs::path& path, bool exclusive) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
        EXPECT_GE(fd_, 0) << path;
        struct flock lock {};
        lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
        lock.l_whence = SEEK_SET;
        EXPECT_EQ(fcntl(fd_, F_OFD_SETLK, &lock), 0) << path;
    }
    ~HeldLock() { close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

constexpr bool WRITER = true, READER = false, REFUSED = true, ALLOWED = false;

struct LockCase {
    const char* name;
    const char* held;   // the file another program holds
    bool held_by_writer;
    const char* keys;   // the job, up to its message when it is refused
    bool refused;
    const char* shown;  // the name in the message
};

// PISTON.SPC, PARETO.SPC and NOTES.SPC with a note file NOTES.not of one note.
const LockCase k_lock_cases[] = {
    {"entry against a writer", "PISTON.SPC", WRITER, "SPACE F2 F2 \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"entry against a reader", "PISTON.SPC", READER, "SPACE F2 F2 \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"chart against a reader", "PISTON.SPC", READER, "SPACE F3 F2 \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"process study against a writer", "PISTON.SPC", WRITER, "SPACE F3 F3 \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"import against a reader", "PISTON.SPC", READER, "SPACE F6 F5 v \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"listing against a writer", "PISTON.SPC", WRITER, "SPACE F4 F2 \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"listing beside a reader", "PISTON.SPC", READER, "SPACE F4 F2 \"PISTON\" ENTER PGDN y SPACE", ALLOWED, ""},
    {"pack against an open entry grid", "PISTON.SPC", WRITER, "SPACE F6 F2 \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"pack against a reader", "PISTON.SPC", READER, "SPACE F6 F2 \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"delete against a writer", "PISTON.SPC", WRITER, "SPACE F6 F3 \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"export against a writer", "PISTON.SPC", WRITER, "SPACE F6 F4 \"PISTON\" ENTER", REFUSED, "PISTON.SPC"},
    {"export beside a reader", "PISTON.SPC", READER, "SPACE F6 F4 \"PISTON\" ENTER F10", ALLOWED, ""},
    {"conversion against a reader", "PISTON.SPC", READER, "SPACE F6 F6 \"PISTON\" ENTER y", REFUSED, "PISTON.SPC"},
    {"entry against a held note file", "NOTES.not", WRITER, "SPACE F2 F2 \"NOTES\" ENTER", REFUSED, "NOTES.NOT"},
    {"listing beside a held note file", "NOTES.not", WRITER, "SPACE F4 F2 \"NOTES\" ENTER PGDN y SPACE", ALLOWED, ""},
    {"Pareto analysis against a reader", "PARETO.SPC", READER, "SPACE F3 F5 \"PARETO\" ENTER", REFUSED, "PARETO.SPC"},
    {"Pareto analysis against a writer", "PARETO.SPC", WRITER, "SPACE F3 F5 \"PARETO\" ENTER", REFUSED, "PARETO.SPC"},
};

void PrintTo(const LockCase& c, std::ostream* out) { *out << c.name; }

// Every file of the run directory but the run's own: its name, length and a hash of its bytes.
std::vector<std::string> data_files(const fs::path& dir) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const std::string bytes = read_file(entry.path());
        if (name != "keys" && name != "screen.snap" && name != "stderr.txt" && name != "stdout.txt")
            files.push_back(name + " " + std::to_string(bytes.size()) + " " +
                            std::to_string(std::hash<std::string>{}(bytes)));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A job the lock of another program excludes (any lock for a writer, a writer's for a reader)
// does not start: the message names the file, with the DOS code of a lock violation, and no file
// changes. A reader beside a reader, and a reader of a data file whose note file is held, run.
class LockedFiles : public ::testing::TestWithParam<LockCase> {};

TEST_P(LockedFiles, RefuseTheJobsTheyExclude) {
    const LockCase& c = GetParam();
    const fs::path dir = run_directory({{"PISTON.SPC", 0}, {"NOTES.SPC", 0}, {"PARETO.SPC", 0}});
    std::string note(2 + 132, ' ');
    note[0] = 1;
    note[1] = 0;
    write_file(dir / "NOTES.not", note);
    const auto before = data_files(dir);
    Ran ran;
    {
        const HeldLock held(dir / c.held, c.held_by_writer);
        ran = run_script(dir, c.keys);
    }
    EXPECT_EQ(ran.result.status, 3) << ran.result.stderr_text;
    if (c.refused) {
        // The DOS code from column 1, the message from column 6, the prompt from column 45.
        std::string expected = std::string(" 33  ") + c.shown + " is in use on another PC.";
        expected.resize(44, ' ');
        expected += "Press any key to continue.";
        EXPECT_EQ(ran.message_row.substr(0, expected.size()), expected);
        EXPECT_EQ(data_files(dir), before);
    } else {
        EXPECT_EQ(ran.message_row.find("in use"), std::string::npos) << ran.message_row;
        EXPECT_NE(data_files(dir), before) << "the job did not run";
    }
    if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Locks, LockedFiles, ::testing::ValuesIn(k_lock_cases), test_name<LockCase>);

}  // namespace
