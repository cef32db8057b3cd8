// Every path that writes a file, run once for each of its writes, flushes, closes and renames
// with that one failing (VARDEK_FAIL_WRITE=N): the failure is shown once, each file is as it was
// before the path or after one of its commits up to the failure (nothing committed is lost), no
// temporary file is left, and the program starts again. The run past the last failure shows
// that the table's count is exact. The import and the conversion are swept in their unit tests
// (ascii_exchange_test.cpp, conversion_test.cpp). Each path is also run once with a shim that
// logs the program's flushes and renames (sync_log_shim.cpp): a file written whole is on the
// disk before it is renamed into place.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program_run.h"

namespace {

using namespace scenario;

constexpr int SCREEN_ROWS = 25, MESSAGE_ROW = 23;
constexpr const char* MESSAGE_PROMPT = "Press any key to continue.";

// How a file is compared: whole files byte for byte; a data file or a note file, changed in
// place, up to the last record or note it counts (what lies beyond is never read).
enum class Kept { whole, counted };

struct FileCheck {
    const char* name;
    Kept kept = Kept::whole;
};

// A key after which the files hold a state that no later failure may take back (a sample
// committed, a deletion mark or a note written): a comment in the key script marks it.
constexpr const char* COMMIT_MARK = "# commits";
std::string commit(const char* key) { return std::string(key) + " " + COMMIT_MARK; }
bool commits(const std::string& key) { return key.find(COMMIT_MARK) != std::string::npos; }

struct WritePath {
    const char* name;
    std::vector<const char*> fixtures;  // files from write_failures/
    // Keys up to the last write and one more for the failure's message; a snapshot is taken
    // before each. Without commit marks a path's files are the old ones or the new ones.
    std::vector<std::string> keys;
    std::vector<FileCheck> files;  // the files the path writes
    const char* message;           // what a failure shows
    int writes;                    // its writes, flushes, closes and renames
};

const char* const ERR_WRITE = "Error writting to file.";

const WritePath k_paths[] = {
    {"settings at exit", {"VARDEK.INF", "PACKME.SPC"}, {"SPACE", "F9", "ENTER", "ESC", "y", "SPACE"},
     {{"VARDEK.INF"}}, ERR_WRITE, 4},
    {"installation save", {"VARDEK.INF"}, {"SPACE", "F7", "\"DATA\"", "ENTER", "F8", "F8", "SPACE"},
     {{"VARDEK.INF"}}, ERR_WRITE, 4},
    {"default settings file", {}, {"SPACE"}, {{"VARDEK.INF"}}, "Can't find or open Info File(.inf).", 4},
    {"header save of a new file", {"VARDEK.INF"},
     {"SPACE", "F2", "F2", "\"NEW\"", "ENTER", "DOWN", "DOWN", "DOWN", "\"5\"", "ENTER", "\"1\"", "ENTER",
      "\"9\"", "ENTER", "F10", "y", "SPACE"},
     {{"NEW.spc"}}, ERR_WRITE, 4},
    {"header save of an existing file", {"VARDEK.INF", "PACKME.SPC"},
     {"SPACE", "F2", "F2", "\"packme\"", "ENTER", "\"PART 9\"", "F10", "y", "SPACE"}, {{"PACKME.SPC"}},
     ERR_WRITE, 3},
    {"pack", {"VARDEK.INF", "PACKME.SPC"}, {"SPACE", "F6", "F2", "\"packme\"", "ENTER", "y", "SPACE"},
     {{"PACKME.SPC"}}, ERR_WRITE, 9},
    {"Pareto save of a new file", {"VARDEK.INF"},
     {"SPACE", "F3", "F5", "\"PAR\"", "ENTER", "DOWN", "DOWN", "DOWN", "DOWN", "\"A\"", "ENTER",
      "ENTER", "\"5\"", "F10", "y", "SPACE"},
     {{"PAR.spc"}}, ERR_WRITE, 4},
    {"Pareto save of an existing file", {"VARDEK.INF", "PARETO.SPC"},
     {"SPACE", "F3", "F5", "\"pareto\"", "ENTER", "DOWN", "DOWN", "DOWN", "DOWN", "\"7\"", "F10",
      "y", "SPACE"},
     {{"PARETO.SPC"}}, ERR_WRITE, 2},
    // Two samples committed on page 2 of a file of ten, the pages written as the cursor leaves
    // them, sample 8 deleted on page 1.
    {"entry commits", {"VARDEK.INF", "TEN.SPC"},
     {"SPACE", "F2", "F2", "\"TEN\"", "ENTER", "PGDN", "y", "n",
      "ENTER", "ENTER", "\"12\"", "\"34\"", "\"5\"", commit("ENTER"),
      "ENTER", "ENTER", "\"56\"", "\"78\"", "\"9\"", commit("ENTER"),
      "PGUP", commit("F5"), "PGDN", "ESC", "SPACE"},
     {{"TEN.SPC", Kept::counted}}, ERR_WRITE, 23},
    // F6 on sample 3 of 40: 38 records move one on.
    {"entry insert", {"VARDEK.INF", "PISTON.SPC"},
     {"SPACE", "F2", "F2", "\"PISTON\"", "ENTER", "PGDN", "y", "n", "PGUP", "PGUP", "PGUP", "PGUP",
      "PGUP", "LEFT", "LEFT", "LEFT", "LEFT", "LEFT", commit("F6"), "ESC", "SPACE"},
     {{"PISTON.SPC", Kept::counted}}, ERR_WRITE, 42},
    // The attributes grid on a p chart file of 54 samples (its limits stored), as the variables
    // grid above.
    {"attributes entry commits", {"VARDEK.INF", "ORANGE.SPC"},
     {"SPACE", "F2", "F4", "\"ORANGE\"", "ENTER", "PGDN", "y",
      "ENTER", "ENTER", "\"50\"", "ENTER", "\"3\"", commit("ENTER"),
      "ENTER", "ENTER", "\"50\"", "ENTER", "\"4\"", commit("ENTER"),
      "PGUP", commit("F5"), "PGDN", "ESC", "SPACE"},
     {{"ORANGE.SPC", Kept::counted}}, ERR_WRITE, 21},
    {"attributes entry insert", {"VARDEK.INF", "ORANGE.SPC"},
     {"SPACE", "F2", "F4", "\"ORANGE\"", "ENTER", "PGDN", "y", "PGUP", "PGUP", "PGUP", "PGUP",
      "PGUP", "PGUP", "PGUP", "PGUP", "PGUP", "LEFT", "LEFT", "LEFT", commit("F6"), "ESC", "SPACE"},
     {{"ORANGE.SPC", Kept::counted}}, ERR_WRITE, 52},
    // The first note of a file creates its note file; the second is added to it.
    {"note save", {"VARDEK.INF", "NOTES.SPC"},
     {"SPACE", "F2", "F2", "\"NOTES\"", "ENTER", "PGDN", "y", "n", "LEFT", "F3", "\"Gauge check\"",
      commit("F10"), "LEFT", "F3", "\"Tool change\"", commit("F10"), "ESC", "SPACE"},
     {{"NOTES.SPC", Kept::counted}, {"NOTES.not", Kept::counted}}, ERR_WRITE, 23},
    // F5 on the chart screen writes the deletion mark at once (the file holds the limits the
    // chart computes, so that leaving it changes nothing more).
    {"chart deletion", {"VARDEK.INF", "PISTON.SPC"},
     {"SPACE", "F3", "F2", "\"PISTON\"", "ENTER", "PGDN", "y", commit("F5"), "RIGHT", "RIGHT",
      commit("F5"), "F10", "SPACE"},
     {{"PISTON.SPC", Kept::counted}}, ERR_WRITE, 5},
    {"attribute chart deletion", {"VARDEK.INF", "ORANGE.SPC"},
     {"SPACE", "F3", "F4", "\"ORANGE\"", "ENTER", "PGDN", "y", commit("F5"), "RIGHT", "RIGHT",
      commit("F5"), "F10", "SPACE"},
     {{"ORANGE.SPC", Kept::counted}}, ERR_WRITE, 5},
    // Leaving a chart stores the limits it computed in the kind header.
    {"chart limits stored", {"VARDEK.INF", "LONG.SPC"},
     {"SPACE", "F3", "F2", "\"LONG\"", "ENTER", "PGDN", "y", "F10", "SPACE"}, {{"LONG.SPC"}}, ERR_WRITE, 3},
    // A changed layout is written to NAME.fmt before the text goes to NAME.dat.
    {"ASCII export", {"VARDEK.INF", "PISTON.SPC"},
     {"SPACE", "F6", "F4", "\"piston\"", "ENTER", "DOWN", "\"0\"", "F10", "SPACE"},
     {{"PISTON.fmt"}, {"PISTON.dat"}}, ERR_WRITE, 8},
};

void PrintTo(const WritePath& path, std::ostream* out) { *out << path.name; }

struct Message {
    std::size_t snapshot;  // 0-based: the snapshot before key `snapshot`
    std::string row;
};

struct KeyRun {
    RunResult result;
    std::vector<Message> messages;  // every snapshot with a message on row 23
};

std::vector<std::string> environment(const fs::path& dir, long fail_write,
                                     const std::vector<std::string>& extra) {
    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "VARDEK_CONSOLE=script",
                                    "VARDEK_KEYS=" + (dir / "keys").string(),
                                    "VARDEK_SCREEN=" + (dir / "screen.snap").string(),
                                    "VARDEK_CLOCK=1989-03-14 08:00:00"};
    if (fail_write > 0) env.push_back("VARDEK_FAIL_WRITE=" + std::to_string(fail_write));
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Runs the first `count` keys in `dir`, with a snapshot before each, and collects the
// messages shown; `extra` is added to the environment.
KeyRun run_keys(const fs::path& dir, const std::vector<std::string>& keys, std::size_t count,
                long fail_write, const std::vector<std::string>& extra = {}) {
    std::string script;
    for (std::size_t i = 0; i < count && i < keys.size(); ++i) script += "SNAP " + keys[i] + "\n";
    write_file(dir / "keys", script);
    fs::remove(dir / "screen.snap");
    KeyRun run{run_program(dir, environment(dir, fail_write, extra)), {}};
    std::istringstream snapshots(read_file(dir / "screen.snap"));
    std::string line;
    for (std::size_t snapshot = 0; std::getline(snapshots, line);) {
        if (line.rfind("=== snapshot", 0) != 0) continue;
        for (int row = 1; row <= SCREEN_ROWS && std::getline(snapshots, line); ++row)
            if (row == MESSAGE_ROW && line.find(MESSAGE_PROMPT) != std::string::npos)
                run.messages.push_back({snapshot, line});
        ++snapshot;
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

int little_endian16(const std::string& bytes, std::size_t at) {
    if (at + 2 > bytes.size()) return -1;
    return uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8;
}

// The length of what a data or note file counts; the whole file when it is too short for its
// counts or of a kind not counted.
std::size_t counted_length(const std::string& name, const std::string& bytes) {
    constexpr std::size_t KIND_HEADER = 482, VARIABLES_RECORDS = 595, ATTRIBUTES_RECORDS = 981;
    constexpr std::size_t NOTE_COUNT = 2, NOTE_RECORD = 132, ATTRIBUTES_RECORD = 68;
    std::string extension = fs::path(name).extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::size_t length = bytes.size();
    if (extension == ".not") {
        length = NOTE_COUNT + std::size_t(std::max<int>(0, int16_t(little_endian16(bytes, 0)))) * NOTE_RECORD;
    } else if (extension == ".spc") {
        const int kind = int16_t(little_endian16(bytes, 0));
        if (kind == 1 || kind == -1) {
            const int base = little_endian16(bytes, KIND_HEADER + 0x0B);
            const int decimals = little_endian16(bytes, KIND_HEADER + 0x0D);
            const int size = little_endian16(bytes, KIND_HEADER + 0x27);
            const int readings = little_endian16(bytes, KIND_HEADER + 0x2D);
            if (size < 1) return bytes.size();
            const int width = base == 0 && decimals == 0 ? 8 : (decimals == 0 || decimals > 4 ? 4 : 2);
            length = VARIABLES_RECORDS + std::size_t(readings / size) * std::size_t(16 + size * width);
        } else if (kind == 2) {
            const int groups = little_endian16(bytes, KIND_HEADER + 6);
            length = ATTRIBUTES_RECORDS + std::size_t(std::max(groups, 0)) * ATTRIBUTES_RECORD;
        }
    }
    return length <= bytes.size() ? length : bytes.size() + 1;  // too short: never equal
}

// What the path's files hold: absent, or their kept contents.
using FileState = std::optional<std::string>;
using State = std::vector<FileState>;

State read_state(const WritePath& path, const fs::path& dir) {
    State state;
    for (const FileCheck& check : path.files) {
        const fs::path file = dir / check.name;
        if (!fs::exists(file)) {
            state.push_back(std::nullopt);
            continue;
        }
        std::string bytes = read_file(file);
        if (check.kept == Kept::counted) bytes = bytes.substr(0, counted_length(check.name, bytes));
        state.push_back(bytes);
    }
    return state;
}

std::string describe(const FileState& state) {
    return state ? std::to_string(state->size()) + " bytes" : "absent";
}

std::vector<std::size_t> commit_keys(const WritePath& path) {
    std::vector<std::size_t> keys;
    for (std::size_t i = 0; i < path.keys.size(); ++i)
        if (commits(path.keys[i])) keys.push_back(i);
    return keys;
}

// The states the files may be left in: before the path, then after each commit (a run whose
// keys end there), or, for a path without commits, after the whole run, which is `complete`.
std::vector<State> path_states(const WritePath& path, const std::vector<std::size_t>& commit_at,
                               const State& complete) {
    const fs::path before_dir = fresh_directory(path);
    std::vector<State> states = {read_state(path, before_dir)};
    fs::remove_all(before_dir);
    for (std::size_t key : commit_at) {
        const fs::path dir = fresh_directory(path);
        const KeyRun run = run_keys(dir, path.keys, key + 1, 0);
        EXPECT_TRUE(run.messages.empty()) << "keys up to " << key << ": " << run.messages[0].row;
        states.push_back(read_state(path, dir));
        fs::remove_all(dir);
    }
    if (commit_at.empty()) states.push_back(complete);
    return states;
}

// The run with write n failing. The keys after the one that dismisses the message are not
// meant for where the program then is: the run is made again with the script ending there.
KeyRun failing_run(const WritePath& path, long n, fs::path& dir) {
    dir = fresh_directory(path);
    KeyRun run = run_keys(dir, path.keys, path.keys.size(), n);
    if (run.messages.empty() || run.messages[0].snapshot + 1 >= path.keys.size()) return run;
    fs::remove_all(dir);
    dir = fresh_directory(path);
    return run_keys(dir, path.keys, run.messages[0].snapshot + 1, n);
}

// The failure came with the last key typed before its message: every commit before that key
// is kept, the key's own may be. The first and the last state allowed.
std::pair<std::size_t, std::size_t> kept_states(const std::vector<std::size_t>& commit_at,
                                                std::size_t typed) {
    if (commit_at.empty()) return {0, 1};
    const auto before = [&](std::size_t end) {
        return std::size_t(std::count_if(commit_at.begin(), commit_at.end(),
                                         [&](std::size_t key) { return key < end; }));
    };
    return {typed == 0 ? 0 : before(typed - 1), before(typed)};
}

class WriteFailures : public ::testing::TestWithParam<WritePath> {};

TEST_P(WriteFailures, LoseNothingAndAreReportedOnce) {
    const WritePath& path = GetParam();
    const std::vector<std::size_t> commit_at = commit_keys(path);
    const fs::path reference_dir = fresh_directory(path);
    const KeyRun reference = run_keys(reference_dir, path.keys, path.keys.size(), 0);
    ASSERT_TRUE(reference.messages.empty()) << reference.messages[0].row;
    const State complete = read_state(path, reference_dir);
    fs::remove_all(reference_dir);
    const std::vector<State> states = path_states(path, commit_at, complete);
    for (std::size_t i = 0; i < path.files.size(); ++i) {
        ASSERT_TRUE(complete[i]) << path.files[i].name << " is not written";
        ASSERT_TRUE(complete[i] != states.front()[i]) << path.files[i].name << ": the path must change it";
        ASSERT_TRUE(complete[i] == states.back()[i])
            << path.files[i].name << " changes after the last commit: mark the key that changes it";
    }

    for (long n = 1; n <= path.writes + 1; ++n) {
        const std::string what = std::string(path.name) + ", VARDEK_FAIL_WRITE=" + std::to_string(n);
        fs::path dir;
        const KeyRun run = failing_run(path, n, dir);
        const State state = read_state(path, dir);
        if (n <= path.writes) {
            ASSERT_EQ(run.messages.size(), 1u) << what;
            EXPECT_NE(run.messages[0].row.find(path.message), std::string::npos)
                << what << ": " << run.messages[0].row;
            const auto [lowest, highest] = kept_states(commit_at, run.messages[0].snapshot);
            for (std::size_t i = 0; i < path.files.size(); ++i) {
                bool kept = false;
                for (std::size_t s = lowest; s <= highest; ++s) kept = kept || state[i] == states[s][i];
                EXPECT_TRUE(kept) << what << ": " << path.files[i].name << " (" << describe(state[i])
                                  << ") is not as it was after commit " << lowest
                                  << (highest > lowest ? " or the next" : "");
            }
        } else {
            EXPECT_TRUE(run.messages.empty()) << what << ": more writes than " << path.writes;
            EXPECT_TRUE(state == complete) << what;
        }
        EXPECT_EQ(temporary_files(dir), std::vector<std::string>{}) << what;

        const std::vector<std::string> restart_keys = {"SPACE", "ESC", "y"};
        const KeyRun restart = run_keys(dir, restart_keys, restart_keys.size(), 0);
        EXPECT_EQ(restart.result.status, 0) << what << ": the program does not start again";
        EXPECT_TRUE(restart.messages.empty()) << what;
        if (!HasFailure()) fs::remove_all(dir);
        else std::cerr << "run directory kept: " << dir << "\n";
    }
}

// A file written whole is on the disk before it takes the old one's place: a shim preloaded
// into the program logs its flushes and renames, and every rename of a temporary file NAME.$$$
// follows a flush of that file at the size it is renamed with (nothing written after it). The
// paths that write whole files replace exactly these.
struct Replaced {
    const char* path;
    std::vector<const char*> files;
};
const Replaced k_replaced[] = {
    {"settings at exit", {"VARDEK.INF"}},
    {"installation save", {"VARDEK.INF"}},
    {"default settings file", {"VARDEK.INF"}},
    {"header save of a new file", {"NEW.spc"}},
    {"pack", {"PACKME.SPC"}},
    {"Pareto save of a new file", {"PAR.spc"}},
    {"entry insert", {"PISTON.SPC"}},
    {"attributes entry insert", {"ORANGE.SPC"}},
    {"note save", {"NOTES.not"}},
    {"ASCII export", {"PISTON.fmt", "PISTON.dat"}},
};

struct SyncLogLine {
    std::string call;
    long long size;
    std::string path, new_path;
};

std::vector<SyncLogLine> read_sync_log(const fs::path& log) {
    std::vector<SyncLogLine> lines;
    std::istringstream text(read_file(log));
    for (SyncLogLine line; text >> line.call >> line.size >> line.path;) {
        if (line.call == "rename") text >> line.new_path;
        lines.push_back(line);
    }
    return lines;
}

TEST_P(WriteFailures, WholeFilesReachTheDiskBeforeTheirRename) {
    const WritePath& path = GetParam();
    std::vector<std::string> expected;
    for (const Replaced& r : k_replaced)
        if (std::string(r.path) == path.name) expected.assign(r.files.begin(), r.files.end());
    const fs::path dir = fresh_directory(path);
    const fs::path log = dir / "sync.log";
    // The sanitizers' runtime comes after the shim in the preloaded libraries.
    const KeyRun run = run_keys(dir, path.keys, path.keys.size(), 0,
                                {std::string("LD_PRELOAD=") + SYNC_LOG_SHIM, "VARDEK_SYNC_LOG=" + log.string(),
                                 "ASAN_OPTIONS=verify_asan_link_order=0"});
    ASSERT_TRUE(run.messages.empty()) << run.messages[0].row;
    const std::vector<SyncLogLine> lines = read_sync_log(log);
    std::vector<std::string> replaced;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const SyncLogLine& rename = lines[i];
        if (rename.call != "rename") continue;
        replaced.push_back(fs::path(rename.new_path).filename().string());
        EXPECT_EQ(fs::path(rename.path).extension(), ".$$$") << rename.path;
        bool flushed = false;
        for (std::size_t j = 0; j < i; ++j)
            flushed = flushed || (lines[j].call == "flush" && lines[j].path == rename.path && lines[j].size == rename.size);
        EXPECT_TRUE(flushed) << rename.path << " (" << rename.size << " bytes) renamed over " << rename.new_path
                             << " without a flush at that size before";
    }
    EXPECT_EQ(replaced, expected);
    if (!HasFailure()) fs::remove_all(dir);
    else std::cerr << "run directory kept: " << dir << "\n";
}

std::string test_name(const ::testing::TestParamInfo<WritePath>& param_info) {
    std::string name = param_info.param.name;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Paths, WriteFailures, ::testing::ValuesIn(k_paths), test_name);

// Every file a path writes given as a symbolic link into another directory (to a file that is
// there, or not yet): the path writes through it, in place or whole, so that the link stays and
// its target holds what the file would hold, and no temporary file is left on either side.
class LinkedFiles : public ::testing::TestWithParam<WritePath> {};

TEST_P(LinkedFiles, AreWrittenWhereTheLinksPoint) {
    const WritePath& path = GetParam();
    const fs::path reference_dir = fresh_directory(path);
    run_keys(reference_dir, path.keys, path.keys.size(), 0);
    const State complete = read_state(path, reference_dir);
    fs::remove_all(reference_dir);

    const fs::path dir = fresh_directory(path);
    fs::create_directory(dir / "store");
    for (const FileCheck& check : path.files) {
        if (fs::exists(dir / check.name)) fs::rename(dir / check.name, dir / "store" / check.name);
        fs::create_symlink(fs::path("store") / check.name, dir / check.name);
    }
    const KeyRun run = run_keys(dir, path.keys, path.keys.size(), 0);
    EXPECT_TRUE(run.messages.empty()) << run.messages[0].row;
    EXPECT_TRUE(read_state(path, dir) == complete);
    for (const FileCheck& check : path.files)
        EXPECT_TRUE(fs::is_symlink(dir / check.name)) << check.name << " is no longer a link";
    EXPECT_EQ(temporary_files(dir), std::vector<std::string>{});
    if (!HasFailure()) fs::remove_all(dir);
    else std::cerr << "run directory kept: " << dir << "\n";
}

INSTANTIATE_TEST_SUITE_P(Paths, LinkedFiles, ::testing::ValuesIn(k_paths), test_name);

// --- kills and the order of writes, through the preload of io_shim.c ---------------------------

std::vector<std::string> shim_environment(const std::string& setting) {
    // The sanitizers' runtime comes after the preload, which is all right for it here.
    return {"LD_PRELOAD=" IO_SHIM, "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0", setting};
}

// One line of the preload's log.
struct IoEvent {
    std::string kind;  // write, flush, rename, snap
    std::string path;  // the file (for a rename, the new name)
    long position = 0, bytes = 0;
    std::string from;  // a rename's old name
};

std::vector<IoEvent> read_events(const fs::path& log) {
    std::vector<IoEvent> events;
    std::istringstream lines(read_file(log));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        IoEvent event;
        fields >> event.kind;
        if (event.kind == "write") fields >> event.path >> event.position >> event.bytes;
        else if (event.kind == "flush") fields >> event.path;
        else if (event.kind == "rename") fields >> event.from >> event.path;
        events.push_back(event);
    }
    return events;
}

// The events of a run of the whole path.
std::vector<IoEvent> logged_run(const WritePath& path) {
    const fs::path dir = fresh_directory(path);
    const fs::path log = dir / "io.log";
    const KeyRun run = run_keys(dir, path.keys, path.keys.size(), 0, shim_environment("IO_SHIM_LOG=" + log.string()));
    EXPECT_TRUE(run.messages.empty()) << path.name << ": " << run.messages[0].row;
    std::vector<IoEvent> events = read_events(log);
    fs::remove_all(dir);
    return events;
}

std::string lower_extension(const std::string& name) {
    std::string extension = fs::path(name).extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Whether a write puts out the count of a data file (in its kind header at 482) or of a note
// file (at 0), and whether it puts out records (a data file's from 595 on, a note file's from 2).
bool writes_count(const IoEvent& write) {
    const std::string extension = lower_extension(write.path);
    const long count_at = extension == ".spc" ? 482 : extension == ".not" ? 0 : -1;
    return count_at >= 0 && write.position <= count_at && write.position + write.bytes > count_at;
}
bool writes_records(const IoEvent& write) {
    const std::string extension = lower_extension(write.path);
    return (extension == ".spc" && write.position >= 595) || (extension == ".not" && write.position >= 2);
}

const char* const k_killed_paths[] = {"entry insert", "attributes entry insert", "entry commits",
                                      "attributes entry commits", "note save", "chart deletion",
                                      "pack", "settings at exit", "ASCII export"};
const char* const k_ordered_paths[] = {"entry commits", "attributes entry commits", "entry insert",
                                       "attributes entry insert", "note save", "chart deletion",
                                       "attribute chart deletion", "chart limits stored",
                                       "header save of an existing file", "pack", "settings at exit"};

std::vector<WritePath> paths_named(const auto& names) {
    std::vector<WritePath> paths;
    for (const char* name : names)
        for (const WritePath& path : k_paths)
            if (std::string(path.name) == name) paths.push_back(path);
    return paths;
}

// The program killed before, in the middle of and after each write, and after each flush and
// rename, of the path's files: what is left holds a count its records fill, and the samples
// (and notes) as they were before the path or after one of its commits. A temporary file left
// behind is the next replacement's to take over.
class Kills : public ::testing::TestWithParam<WritePath> {};

TEST_P(Kills, LeaveTheOldOrTheNewSamples) {
    const WritePath& path = GetParam();
    const std::vector<IoEvent> events = logged_run(path);
    const fs::path reference_dir = fresh_directory(path);
    const KeyRun reference = run_keys(reference_dir, path.keys, path.keys.size(), 0);
    const State complete = read_state(path, reference_dir);
    fs::remove_all(reference_dir);
    const std::vector<State> states = path_states(path, commit_keys(path), complete);

    int kills = 0;
    std::size_t n = 0;  // the preload counts the file events, not the snapshots
    for (const IoEvent& event : events) {
        if (event.kind == "snap") continue;
        ++n;
        const bool write = event.kind == "write";
        for (const char* phase : {"before", "middle", "after"}) {
            if (!write && std::string(phase) != "after") continue;
            const std::string what = std::string(path.name) + ", killed " + phase + " event " +
                                     std::to_string(n) + " (" + event.kind + " " +
                                     fs::path(event.path).filename().string() + ")";
            const fs::path dir = fresh_directory(path);
            const KeyRun run = run_keys(dir, path.keys, path.keys.size(), 0,
                                        shim_environment("IO_SHIM_KILL=" + std::to_string(n) + ":" + phase));
            ++kills;
            EXPECT_EQ(run.result.status, 128 + SIGKILL) << what;
            const State state = read_state(path, dir);
            for (std::size_t i = 0; i < path.files.size(); ++i) {
                bool kept = false;
                for (const State& allowed : states) kept = kept || state[i] == allowed[i];
                EXPECT_TRUE(kept) << what << ": " << path.files[i].name << " (" << describe(state[i])
                                  << ") holds neither the old nor the new samples";
            }
            if (!HasFailure()) fs::remove_all(dir);
            else std::cerr << "run directory kept: " << dir << "\n";
        }
    }
    std::cout << path.name << ": " << kills << " kills\n";
}

INSTANTIATE_TEST_SUITE_P(Paths, Kills, ::testing::ValuesIn(paths_named(k_killed_paths)), test_name);

// The order of the path's writes and flushes: a count is written only once the records it
// covers are on the disk, and whatever was written in place is on the disk before the next
// key is read (the snapshot before each key marks it).
class WriteOrder : public ::testing::TestWithParam<WritePath> {};

TEST_P(WriteOrder, RecordsBeforeTheirCountAndAllOnTheDiskBeforeTheNextKey) {
    const WritePath& path = GetParam();
    const std::vector<IoEvent> events = logged_run(path);
    std::map<std::string, bool> unflushed, unflushed_records;
    int keys = 0, writes = 0;
    for (const IoEvent& event : events) {
        const std::string name = fs::path(event.path).filename().string();
        if (event.kind == "write") {
            ++writes;
            EXPECT_FALSE(writes_count(event) && unflushed_records[event.path])
                << path.name << ": the count of " << name << " written before its records were flushed";
            unflushed[event.path] = true;
            if (writes_records(event)) unflushed_records[event.path] = true;
        } else if (event.kind == "flush") {
            unflushed[event.path] = unflushed_records[event.path] = false;
        } else if (event.kind == "rename") {
            EXPECT_FALSE(unflushed[event.from]) << path.name << ": " << event.from << " renamed unflushed";
            unflushed.erase(event.from);
            unflushed_records.erase(event.from);
        } else if (event.kind == "snap") {
            ++keys;
            for (const auto& [file, pending] : unflushed)
                EXPECT_FALSE(pending) << path.name << ": " << file << " not flushed before key " << keys;
        }
    }
    EXPECT_GT(writes, 0) << path.name;
    EXPECT_GT(keys, 0) << path.name;
}

INSTANTIATE_TEST_SUITE_P(Paths, WriteOrder, ::testing::ValuesIn(paths_named(k_ordered_paths)), test_name);

}  // namespace
