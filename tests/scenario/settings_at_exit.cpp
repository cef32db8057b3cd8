// VARDEK.INF at the end of a run: left alone (inode, bytes and times) when the run changed
// nothing in it, replaced with the new bytes when it did.

#include <sys/stat.h>

#include <cstdlib>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using scenario::read_file;
using scenario::run_program;
using scenario::write_file;

struct FileStamp {
    ino_t inode;
    timespec modified;
    timespec changed;
    std::string bytes;
};

FileStamp stamp(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return {st.st_ino, st.st_mtim, st.st_ctim, read_file(path)};
}

bool same_time(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

int run_keys(const fs::path& dir, const std::string& keys) {
    write_file(dir / "keys", keys);
    return run_program(dir, {"PATH=/usr/bin:/bin", "VARDEK_CONSOLE=script", "VARDEK_KEYS=" + (dir / "keys").string(),
                             "VARDEK_CLOCK=1989-03-14 08:00:00"})
        .status;
}

TEST(SettingsAtExit, UnchangedRunLeavesTheFileAloneAndAChangedOneReplacesIt) {
    char pattern[] = "/tmp/vardek-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::copy_file(VARDEK_HELP_FILE, dir / "vardek.hlp");
    fs::copy_file(fs::path(SCENARIO_DIR) / "ascii_export_default" / "files" / "PISTON.SPC", dir / "PISTON.SPC");

    ASSERT_EQ(run_keys(dir, "SPACE F10 y"), 0);  // makes the default VARDEK.INF
    const FileStamp before = stamp(dir / "VARDEK.INF");
    ASSERT_EQ(before.bytes.size(), 470u);

    ASSERT_EQ(run_keys(dir, "SPACE F10 y"), 0);
    const FileStamp unchanged = stamp(dir / "VARDEK.INF");
    EXPECT_EQ(unchanged.inode, before.inode);
    EXPECT_TRUE(same_time(unchanged.modified, before.modified));
    EXPECT_TRUE(same_time(unchanged.changed, before.changed));
    EXPECT_TRUE(unchanged.bytes == before.bytes);

    // Choosing a data file changes the current file's name, the one setting kept at exit.
    ASSERT_EQ(run_keys(dir, "SPACE F9 ENTER F10 y"), 0);
    const FileStamp changed = stamp(dir / "VARDEK.INF");
    EXPECT_NE(changed.inode, before.inode);
    std::string expected = before.bytes;
    expected.replace(0, 7, std::string("PISTON\0", 7));
    EXPECT_TRUE(changed.bytes == expected);
    EXPECT_FALSE(fs::exists(dir / "VARDEK.$$$"));
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
