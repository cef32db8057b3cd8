// DOS files of the modelled PC: names resolved case-insensitively inside their drive, reads,
// writes and positions, text-mode lines, error codes and the critical-error flag, and the
// directory search's 8.3 names.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "devices_fixture.h"
#include "pc/dos.h"

namespace pctest {
namespace {

// Checks the modelled DOS file calls against real host files in a temporary directory, comparing
// return values, the last error code and the critical-error flag with what ends up on the host.
// Tests on plain Devices begin with an empty current directory; DosNames first lays out a small
// tree and gives drive D a directory of its own. A handle comes from an open call and ends with a
// close, commit, discard or close-all. The error code and the critical flag belong to the machine,
// not to a handle, so tests reset them between steps, and a configuration takes effect only
// through start().
class DosNames : public Devices {
protected:
    // The base SetUp has to run first: it creates and enters the temporary directory that dir and
    // make_file rely on.
    void SetUp() override {
        Devices::SetUp();
        make_file("Data/abc.SPC", "abc");
        make_file("Data/Sub/x.txt", "x");
        // These two names differ only in case and must stay two files, so the tests need a
        // case-sensitive host file system.
        make_file("Mix.txt", "lower");
        make_file("MIX.TXT", "upper");
        // The cases here are the reverse of those in Data/abc.SPC, so a resolved path shows which
        // drive's tree was searched.
        make_file("Disk/data/ABC.SPC", "disk");
        pc::MachineConfig config;
        config.drives['D'] = (dir / "Disk").string();
        start(config);
    }
};

// Each component is matched against the host directory in turn, and ".." may climb only as far as
// the drive's root. DATA\SUB\..\ABC.SPC goes down two levels and up one, so it maps;
// DATA\..\..\etc\passwd goes down one and up two, so it gives the empty string.
TEST_F(DosNames, ResolveInsideTheDriveWhateverTheCase) {
    const std::string disk = (dir / "Disk").string();
    struct Case {
        const char* dos_name;
        std::string host_path;  // empty: cannot be mapped
    };
    const Case cases[] = {
        {"DATA\\ABC.spc", "Data/abc.SPC"},
        {"data/abc.spc", "Data/abc.SPC"},
        {"\\DATA\\ABC.SPC", "Data/abc.SPC"},  // the drive's root, never the host's
        {"DATA\\\\.\\abc.spc", "Data/abc.SPC"},
        {"DATA\\SUB\\..\\ABC.SPC", "Data/abc.SPC"},
        {"DATA\\NEW.spc", "Data/NEW.spc"},  // a new name keeps its case
        {"DATA\\\x8E.SPC", "Data/\xC3\x84.SPC"},  // code page 437 beyond ASCII: UTF-8 on the host
        {"NEWDIR\\Data\\ABC.SPC", "NEWDIR/Data/ABC.SPC"},
        {"Mix.txt", "Mix.txt"},  // an exact match wins over the other case
        {"mix.TXT", "MIX.TXT"},
        {"/etc/passwd", "etc/passwd"},
        {"E:\\DATA\\ABC.SPC", "Data/abc.SPC"},  // a drive without a directory: the current one
        {"D:\\DATA\\abc.spc", disk + "/data/ABC.SPC"},
        {"d:data\\abc.spc", disk + "/data/ABC.SPC"},
        {"D:\\", disk},
        {"..\\ABC.SPC", ""},
        {"DATA\\..\\..\\etc\\passwd", ""},
        {"D:\\DATA\\..\\..\\Mix.txt", ""},
        {"...\\Mix.txt", ""},
        {"", ""},
    };
    // Names on the current drive come back relative to the current directory, while those on D
    // start with the configured absolute path. For mix.TXT neither host spelling is exact, and the
    // table fixes the choice on MIX.TXT, the first of the two in byte order.
    for (const Case& c : cases) EXPECT_EQ(pc::dos_host_path(c.dos_name), c.host_path) << c.dos_name;
}

TEST_F(DosNames, MissingDriveDirectoryIsADriveNotReady) {
    pc::MachineConfig config;
    // This directory is never created, so the drive is configured but has nothing behind it.
    config.drives['A'] = (dir / "no-disk").string();
    start(config);
    EXPECT_EQ(pc::dos_open("A:\\ABC.SPC", pc::OpenMode::read), nullptr);
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_NOT_READY);
    EXPECT_TRUE(pc::dos_critical_error());

    // The flag stays set until it is cleared. Without this, the flag left by the failed open would
    // satisfy the check after dos_exists, and each call has to raise it by itself.
    pc::dos_clear_critical_error();
    EXPECT_FALSE(pc::dos_exists("A:ABC.SPC"));
    EXPECT_TRUE(pc::dos_critical_error());
    pc::dos_clear_critical_error();
    EXPECT_TRUE(pc::dos_find_files("A:\\*.spc").empty());
    EXPECT_TRUE(pc::dos_critical_error());

    // A missing file on a ready drive is an ordinary error.
    pc::dos_clear_critical_error();
    // C has no entry in the configuration, so it stands for the current directory, which exists.
    EXPECT_EQ(pc::dos_open("C:\\NONE.SPC", pc::OpenMode::read), nullptr);
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_FILE_NOT_FOUND);
    EXPECT_FALSE(pc::dos_critical_error());
}

TEST_F(Devices, ReadWriteSeekAndLength) {
    // Opening with create makes the file but not its directory; without this line the open would
    // fail with a path error.
    std::filesystem::create_directory(dir / "Data");
    pc::DosFile* file = pc::dos_open("DATA\\NEW.spc", pc::OpenMode::create);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(std::filesystem::exists(dir / "Data" / "NEW.spc"));
    EXPECT_EQ(pc::dos_write(file, "0123456789", 10), 10);
    EXPECT_EQ(pc::dos_tell(file), 10);
    EXPECT_EQ(pc::dos_file_length(file), 10);

    char got[16] = {};
    // Reads and writes share one position. From 3, reading four bytes leads to 7, the two-byte
    // write covers 7 and 8, and only the byte at 9 is left for the next read, which therefore
    // returns 1 although 16 were asked for.
    ASSERT_EQ(pc::dos_seek(file, 3), 0);
    EXPECT_EQ(pc::dos_read(file, got, 4), 4);
    EXPECT_EQ(std::string(got, 4), "3456");
    EXPECT_EQ(pc::dos_write(file, "ab", 2), 2) << "a write right after a read";
    EXPECT_EQ(pc::dos_read(file, got, 16), 1) << "a short read at the end";
    EXPECT_EQ(got[0], '9');
    EXPECT_EQ(pc::dos_read(file, got, 16), 0);
    // The seek alone does not lengthen the file. Writing Z at 12 makes the length 13, with
    // positions 10 and 11 filled in between.
    ASSERT_EQ(pc::dos_seek(file, 12), 0);  // past the end: the gap reads as zeros
    EXPECT_EQ(pc::dos_write(file, "Z", 1), 1);
    EXPECT_EQ(pc::dos_file_length(file), 13);
    EXPECT_EQ(pc::dos_commit(file), 0);
    EXPECT_EQ(pc::dos_close(file), 0);
    // The explicit length is needed because the literal holds zero bytes; built from the pointer
    // alone, the string would end after the 9.
    EXPECT_EQ(file_bytes("Data/NEW.spc"), std::string("0123456ab9\0\0Z", 13));

    // The other spelling finds NEW.spc instead of making a second file, and read_write keeps its
    // 13 bytes where create, below, drops them.
    file = pc::dos_open("data\\new.SPC", pc::OpenMode::read_write);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pc::dos_file_length(file), 13);
    pc::dos_close(file);
    file = pc::dos_open("data\\new.SPC", pc::OpenMode::create);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pc::dos_file_length(file), 0) << "create empties an existing file";
    pc::dos_close(file);
}

// Small reads come through a read-ahead buffer, as a disk cache would serve them: records read
// one at a time at their positions, a seek back inside the buffer, a write in the middle, a
// large read straight past it and a seek back after that all see the file's bytes.
TEST_F(Devices, ReadsThroughTheReadAheadSeeTheFile) {
    // A file opened with create can be read as well as written, so the whole test runs on one
    // handle.
    pc::DosFile* file = pc::dos_open("BIG.spc", pc::OpenMode::create);
    ASSERT_NE(file, nullptr);
    std::string bytes(20000, '\0');
    // The letters advance by 7 within a 26-byte record, and each record begins one letter later
    // than the one before: position 0 holds 'a', position 26 holds 'b'. A record served from its
    // neighbour's place therefore does not compare equal.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = char('a' + (i * 7 + i / 26) % 26);
    ASSERT_EQ(pc::dos_write(file, bytes.data(), long(bytes.size())), long(bytes.size()));
    char got[8192];
    // Seeks, reads and compares with the copy in memory, then checks that the reported position is
    // the caller's own and not how far the buffer has read ahead. The range must lie inside the
    // file, since a full count is expected, and count must fit in got.
    auto read_at = [&](long position, long count) {
        EXPECT_EQ(pc::dos_seek(file, position), 0);
        EXPECT_EQ(pc::dos_read(file, got, count), count) << position;
        EXPECT_EQ(std::string(got, std::size_t(count)), bytes.substr(std::size_t(position), std::size_t(count)))
            << "at " << position;
        EXPECT_EQ(pc::dos_tell(file), position + count);
    };
    // Consecutive records up to position 10400, so the buffer has to be refilled along the way.
    for (long k = 0; k < 400; ++k) read_at(k * 26, 26);
    // Two jumps backwards, the second almost to the start of the file.
    read_at(4000, 26);
    read_at(10, 26);
    ASSERT_EQ(pc::dos_seek(file, 52), 0);
    ASSERT_EQ(pc::dos_write(file, "RECORD", 6), 6);
    // The copy gets the same change, so the next read, covering 40 to 65, checks the six new bytes
    // at 52 to 57 together with old bytes on both sides. A buffer still holding the old record
    // would fail here.
    bytes.replace(52, 6, "RECORD");
    read_at(40, 26);
    read_at(4130, 8000);  // the buffer's last bytes, the rest straight from the file
    read_at(4100, 100);   // back into what was buffered, and on past it
    // Ends exactly at byte 20000, so the read after it starts at the end of the file and gives 0
    // instead of an error.
    read_at(19990, 10);
    EXPECT_EQ(pc::dos_read(file, got, 26), 0) << "nothing past the end";
    pc::dos_close(file);
}

// Lines are read with a given buffer size, which includes the terminating zero. With size 4 at
// most three characters fit, so abcdef CR LF gh comes out as abc, def, a lone newline and gh; the
// CR LF pair becomes one character even when the buffer fills just before it.
TEST_F(Devices, TextModeLines) {
    struct Case {
        const char* what;
        std::string bytes;
        bool text;
        int size;
        std::vector<std::string> lines;  // what each read gives until it returns false
    };
    // The literals are split after \x1A because the letter 'a' that follows is itself a
    // hexadecimal digit and would be taken into the escape.
    const Case cases[] = {
        {"CR LF as LF, lone CR kept, Ctrl-Z ends", std::string("one\r\ntwo\nthree\rx\r\n\x1A" "after"),
         true, 80, {"one\n", "two\n", "three\rx\n"}},
        {"binary keeps CR and Ctrl-Z", std::string("one\r\n\x1A" "after"), false, 80,
         {"one\r\n", "\x1A" "after"}},
        {"a short buffer splits a line", "abcdef\r\ngh", true, 4, {"abc", "def", "\n", "gh"}},
        {"CR LF split by the buffer", "abc\r\nd", true, 4, {"abc", "\n", "d"}},
        {"empty file", "", true, 80, {}},
    };
    for (const Case& c : cases) {
        make_file("T.TXT", c.bytes);
        pc::DosFile* file = pc::dos_open("T.TXT", pc::OpenMode::read, c.text);
        ASSERT_NE(file, nullptr) << c.what;
        // Collecting stops at ten lines, so a reader that never reports the end fails the
        // comparison instead of looping forever.
        std::vector<std::string> lines;
        char buffer[80];
        while (lines.size() < 10 && pc::dos_read_line(file, buffer, c.size)) lines.push_back(buffer);
        EXPECT_EQ(lines, c.lines) << c.what;
        // Asks once more after the end. In the Ctrl-Z case bytes still follow the mark, and this
        // call must not start handing them out.
        EXPECT_FALSE(pc::dos_read_line(file, buffer, c.size)) << c.what << ": the end stays the end";
        pc::dos_close(file);
    }
}

// Line reads, block reads and seeks work on one position counted in file bytes, whatever the text
// mode removes from a line or a reader has fetched in advance.
TEST_F(Devices, LineReadsKeepTheFilePosition) {
    make_file("T.TXT", "one\r\ntwo\r\nthree\r\n");
    pc::DosFile* file = pc::dos_open("T.TXT", pc::OpenMode::read, true);
    ASSERT_NE(file, nullptr);
    char buffer[80];
    ASSERT_TRUE(pc::dos_read_line(file, buffer, sizeof buffer));
    // The line returned has four characters, but one CR LF takes five bytes in the file.
    EXPECT_EQ(pc::dos_tell(file), 5) << "the position counts the dropped CR";
    char raw[5] = {};
    // The handle is in text mode, yet a block read delivers the CR unchanged; only line reads
    // translate.
    EXPECT_EQ(pc::dos_read(file, raw, 5), 5);
    EXPECT_EQ(std::string(raw, 5), "two\r\n") << "a block read continues after the line";
    ASSERT_TRUE(pc::dos_read_line(file, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "three\n");
    // Goes back to the start of the second line after the last one was read, so nothing kept from
    // the earlier line reads may show through.
    ASSERT_EQ(pc::dos_seek(file, 5), 0);
    ASSERT_TRUE(pc::dos_read_line(file, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "two\n");
    pc::dos_close(file);
}

TEST_F(Devices, ErrorCodes) {
    make_file("Data/abc.SPC", "abc");
    make_file("B.SPC", "b");
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing. Each returns
        // true on success, whatever its call's own convention, so one loop can expect false from
        // them all.
        bool (*call)();
        int error;
    };
    const Case cases[] = {
        {"open a missing file", [] { return pc::dos_open("DATA\\NONE.SPC", pc::OpenMode::read) != nullptr; },
         pc::DOSERR_FILE_NOT_FOUND},
        {"open in a missing directory",
         [] { return pc::dos_open("NODIR\\ABC.SPC", pc::OpenMode::read) != nullptr; }, pc::DOSERR_PATH_NOT_FOUND},
        {"create in a missing directory",
         [] { return pc::dos_open("NODIR\\ABC.SPC", pc::OpenMode::create) != nullptr; }, pc::DOSERR_PATH_NOT_FOUND},
        {"open a directory", [] { return pc::dos_open("DATA", pc::OpenMode::read) != nullptr; },
         pc::DOSERR_ACCESS_DENIED},
        {"open a name above the root", [] { return pc::dos_open("..\\B.SPC", pc::OpenMode::read) != nullptr; },
         pc::DOSERR_PATH_NOT_FOUND},
        {"delete a missing file", [] { return pc::dos_delete("NONE.SPC") == 0; }, pc::DOSERR_FILE_NOT_FOUND},
        {"rename a missing file", [] { return pc::dos_rename("NONE.SPC", "X.SPC") == 0; },
         pc::DOSERR_FILE_NOT_FOUND},
        {"rename onto an existing file", [] { return pc::dos_rename("B.SPC", "data\\ABC.spc") == 0; },
         pc::DOSERR_ACCESS_DENIED},
        {"exists: a missing file", [] { return pc::dos_exists("DATA\\NONE.SPC"); }, pc::DOSERR_FILE_NOT_FOUND},
        {"exists: a directory is no file", [] { return pc::dos_exists("data"); }, pc::DOSERR_FILE_NOT_FOUND},
        {"open an absent device", [] { return pc::dos_open_device("XMSXXXX0") != nullptr; },
         pc::DOSERR_FILE_NOT_FOUND},
    };
    for (const Case& c : cases) {
        // Clearing the code first proves that the error found afterwards was set by this call and
        // not left by the previous case.
        pc::dos_set_last_error(pc::DOSERR_NONE);
        EXPECT_FALSE(c.call()) << c.what;
        EXPECT_EQ(pc::dos_last_error(), c.error) << c.what;
        // None of these mistakes counts as a failure of the drive, not even a missing directory or
        // a name above the root.
        EXPECT_FALSE(pc::dos_critical_error()) << c.what;
    }
    EXPECT_EQ(file_bytes("B.SPC"), "b");
    // The target was spelled data\ABC.spc, so the check for an existing file has to ignore case
    // too; otherwise the rename would go through.
    EXPECT_EQ(file_bytes("Data/abc.SPC"), "abc") << "a failed rename replaces nothing";

    // A successful call clears the code.
    EXPECT_TRUE(pc::dos_exists("b.spc"));
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_NONE);
    // A rename may move a file to another directory of the drive. The new name keeps the case
    // given, B2.spc, and the delete below finds it as b2.SPC.
    EXPECT_EQ(pc::dos_rename("b.spc", "DATA\\B2.spc"), 0);
    EXPECT_EQ(file_bytes("Data/B2.spc"), "b");
    EXPECT_EQ(pc::dos_delete("DATA\\b2.SPC"), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Data" / "B2.spc"));
}

TEST_F(Devices, FullDiskIsAShortWriteNotACriticalError) {
    pc::DosFile* file = pc::dos_open("FULL.DAT", pc::OpenMode::create);
    ASSERT_NE(file, nullptr);
    // A file size limit makes the host refuse the write as a full disk does (EFBIG).
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write return with the error that the test is after.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = old;
    // Only the soft limit is lowered; the hard one stays, so the old value can be put back without
    // privileges.
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    const long written = pc::dos_write(file, "abc", 3);
    // Limit and handler are restored before anything is checked, because a failure message written
    // to a log file would run into the same limit.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, old_handler);
    // The refusal has to show in this very call: had the bytes only been buffered, the call would
    // report 3 and the error would surface later.
    EXPECT_EQ(written, 0);
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_DISK_FULL);
    EXPECT_FALSE(pc::dos_critical_error());
    pc::dos_close(file);
}

// Only plain files are files: a FIFO, a device or a directory under a file's name is refused
// at once, never waited on.
TEST_F(Devices, NamesThatAreNoPlainFilesAreRefusedWithoutBlocking) {
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo((dir / "PIPE.SPC").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "DIR.SPC");
    // The link is judged by what it points to, a device, and not by being a link.
    std::filesystem::create_symlink("/dev/zero", dir / "ZERO.SPC");
    for (const char* name : {"PIPE.SPC", "DIR.SPC", "ZERO.SPC"}) {
        for (pc::OpenMode mode : {pc::OpenMode::read, pc::OpenMode::read_write, pc::OpenMode::create}) {
            EXPECT_EQ(pc::dos_open(name, mode, true), nullptr) << name;
            EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_ACCESS_DENIED) << name;
        }
        EXPECT_EQ(pc::dos_open_replacement(name), nullptr) << name;
    }
    // Takes a host path, so the same refusal is checked without the DOS name lookup in front of
    // it.
    EXPECT_EQ(pc::dos_open_host((dir / "PIPE.SPC").string(), pc::OpenMode::read, true), nullptr);
    // Neither create nor the replacement may have put a plain file in the FIFO's place.
    EXPECT_TRUE(std::filesystem::is_fifo(dir / "PIPE.SPC"));
}

// A file replaced whole: the old contents stay until the commit, the new ones are all there
// after it, and the temporary file never outlives the replacement.
TEST_F(Devices, ReplacementTakesTheOldFilesPlaceInOneStep) {
    make_file("Data/abc.SPC", "old contents");
    // An unusual mode, so that the check after the commit can tell permissions carried over from
    // the old file from those a new file gets by default.
    std::filesystem::permissions(dir / "Data/abc.SPC", std::filesystem::perms(0640));
    pc::DosFile* file = pc::dos_open_replacement("DATA\\ABC.spc");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pc::dos_write(file, "new", 3), 3);
    // New contents collect in a file beside the target, named after it with the extension $$$. The
    // base keeps the host's spelling, abc, though the caller wrote ABC.
    EXPECT_TRUE(std::filesystem::exists(dir / "Data/abc.$$$"));
    EXPECT_EQ(file_bytes("Data/abc.SPC"), "old contents");
    // A commit ends the handle, as a discard does, so neither is followed by dos_close.
    EXPECT_EQ(pc::dos_commit_replacement(file), 0);
    EXPECT_EQ(file_bytes("Data/abc.SPC"), "new");
    EXPECT_EQ(std::filesystem::status(dir / "Data/abc.SPC").permissions(), std::filesystem::perms(0640));
    EXPECT_FALSE(std::filesystem::exists(dir / "Data/abc.$$$"));

    // A new file, and one given up.
    file = pc::dos_open_replacement("NEW.INF");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pc::dos_write(file, "n", 1), 1);
    EXPECT_EQ(pc::dos_commit_replacement(file), 0);
    EXPECT_EQ(file_bytes("NEW.INF"), "n");
    file = pc::dos_open_replacement("NEW.INF");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pc::dos_write(file, "discarded", 9), 9);
    pc::dos_discard_replacement(file);
    EXPECT_EQ(file_bytes("NEW.INF"), "n");
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW.$$$"));

    // The end of the program removes a replacement never committed.
    file = pc::dos_open_replacement("NEW.INF");
    ASSERT_NE(file, nullptr);
    // Stands in for the end of the program: a replacement still open is dropped, not committed.
    pc::dos_close_all();
    EXPECT_FALSE(std::filesystem::exists(dir / "NEW.$$$"));
    EXPECT_EQ(file_bytes("NEW.INF"), "n");
}

// An open file replaced whole: its handle keeps reading and writing the file by its name, now
// the new contents; a replacement given up leaves the handle on the old file.
TEST_F(Devices, ReplacementOfAnOpenFileMovesItsHandle) {
    make_file("Data/abc.SPC", "old contents");
    pc::DosFile* file = pc::dos_open("DATA\\ABC.spc", pc::OpenMode::read_write);
    ASSERT_NE(file, nullptr);
    char got[16] = {};
    ASSERT_EQ(pc::dos_read(file, got, 3), 3);  // a read-ahead to be dropped by the move

    pc::DosFile* replacement = pc::dos_open_replacement_of(file);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(pc::dos_write(replacement, "a new file", 10), 10);
    pc::dos_discard_replacement(replacement);
    EXPECT_EQ(pc::dos_seek(file, 0), 0);
    EXPECT_EQ(pc::dos_read(file, got, 12), 12);
    EXPECT_EQ(std::string(got, 12), "old contents");

    replacement = pc::dos_open_replacement_of(file);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(pc::dos_write(replacement, "a new file", 10), 10);
    EXPECT_EQ(file_bytes("Data/abc.SPC"), "old contents");
    EXPECT_EQ(pc::dos_commit_replacement(replacement), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Data/abc.$$$"));
    EXPECT_EQ(pc::dos_file_length(file), 10);
    EXPECT_EQ(pc::dos_seek(file, 2), 0);
    EXPECT_EQ(pc::dos_write(file, "NEW", 3), 3);
    EXPECT_EQ(pc::dos_seek(file, 0), 0);
    EXPECT_EQ(pc::dos_read(file, got, 10), 10);
    EXPECT_EQ(std::string(got, 10), "a NEW file");
    EXPECT_EQ(pc::dos_close(file), 0);
    EXPECT_EQ(file_bytes("Data/abc.SPC"), "a NEW file");
}

// Locks of whole files between handles, as between programs (a handle's lock is its own): a
// writer's excludes every other, readers share; no other handle's close ends a lock; the
// replacement of a locked file is locked before it takes the name; a file replaced between the
// open and the lock is opened again, so that the lock holds the file the name stands for.
TEST_F(Devices, LocksOfWholeFiles) {
    using pc::LockMode;
    make_file("A.SPC", "contents");
    pc::DosFile* first = pc::dos_open("A.SPC", pc::OpenMode::read_write);
    pc::DosFile* second = pc::dos_open("A.SPC", pc::OpenMode::read_write);
    ASSERT_TRUE(first && second);
    struct Step {
        pc::DosFile* file;
        LockMode mode;
        int result;
    };
    const Step steps[] = {
        {first, LockMode::shared, 0},     {second, LockMode::shared, 0},     // readers share
        {second, LockMode::exclusive, -1},                                    // a writer waits for none
        {first, LockMode::none, 0},       {second, LockMode::exclusive, 0},  // the reader left
        {first, LockMode::shared, -1},    {first, LockMode::exclusive, -1},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(pc::dos_lock(step.file, step.mode), step.result) << int(step.mode);
        EXPECT_EQ(pc::dos_last_error(), step.result == 0 ? pc::DOSERR_NONE : pc::DOSERR_LOCK_VIOLATION);
    }
    // Another handle of the file opened and closed leaves the writer's lock in place.
    pc::DosFile* third = pc::dos_open("A.SPC", pc::OpenMode::read);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(pc::dos_close(third), 0);
    EXPECT_EQ(pc::dos_lock(first, LockMode::shared), -1);

    // The writer replaces its file whole: the new one is locked too.
    pc::DosFile* replacement = pc::dos_open_replacement_of(second);
    ASSERT_NE(replacement, nullptr);
    EXPECT_EQ(pc::dos_write(replacement, "replaced", 8), 8);
    EXPECT_EQ(pc::dos_commit_replacement(replacement), 0);
    pc::DosFile* later = pc::dos_open("A.SPC", pc::OpenMode::read);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(pc::dos_lock(later, LockMode::shared), -1);
    EXPECT_EQ(pc::dos_close(second), 0);

    // `first` still reads the old file; its lock is taken on the file A.SPC now is.
    EXPECT_EQ(pc::dos_lock(first, LockMode::exclusive), 0);
    char got[8] = {};
    EXPECT_EQ(pc::dos_seek(first, 0), 0);
    EXPECT_EQ(pc::dos_read(first, got, 8), 8);
    EXPECT_EQ(std::string(got, 8), "replaced");
    EXPECT_EQ(pc::dos_lock(later, LockMode::shared), -1);
    EXPECT_EQ(pc::dos_close(first), 0);
    EXPECT_EQ(pc::dos_lock(later, LockMode::shared), 0);  // closing is what ends a lock
    EXPECT_EQ(pc::dos_close(later), 0);
}

// A name that is a symbolic link is replaced where it points: the link stays a link, its
// target (found link after link, relative to the link's directory) gets the new bytes, and the
// temporary file lies beside the target, never beside the link.
TEST_F(Devices, ReplacementFollowsSymbolicLinks) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        const char* link;    // the name replaced, a link
        const char* points;  // what the link holds
        const char* target;  // the file that must get the new bytes
        bool target_exists;
    };
    const Case cases[] = {
        {"relative link into another directory", "LINKED.SPC", "store/real.spc", "store/real.spc", true},
        {"absolute link", "ABS.SPC", "", "store/abs.spc", true},
        {"link to a link", "CHAIN.SPC", "MIDDLE.SPC", "store/end.spc", true},
        {"dangling link", "LATER.INF", "store/later.inf", "store/later.inf", false},
    };
    for (const Case& c : cases) {
        fs::create_directories(dir / "store");
        if (c.target_exists) make_file(c.target, "old");
        std::string points = c.points;
        if (points.empty()) points = (dir / c.target).string();
        if (std::string(c.link) == "CHAIN.SPC") fs::create_symlink("store/end.spc", dir / "MIDDLE.SPC");
        fs::create_symlink(points, dir / c.link);

        pc::DosFile* file = pc::dos_open_replacement(c.link);
        ASSERT_NE(file, nullptr) << c.what;
        EXPECT_EQ(pc::dos_write(file, "new", 3), 3);
        EXPECT_FALSE(fs::exists(dir / fs::path(c.link).replace_extension(".$$$"))) << c.what;
        EXPECT_TRUE(fs::exists((dir / c.target).replace_extension(".$$$"))) << c.what;
        EXPECT_EQ(pc::dos_commit_replacement(file), 0) << c.what;

        EXPECT_TRUE(fs::is_symlink(dir / c.link)) << c.what;
        EXPECT_EQ(fs::read_symlink(dir / c.link).string(), points) << c.what;
        EXPECT_EQ(file_bytes(c.target), "new") << c.what;
        EXPECT_EQ(file_bytes(c.link), "new") << c.what;
        EXPECT_FALSE(fs::exists((dir / c.target).replace_extension(".$$$"))) << c.what;
        fs::remove_all(dir / "store");
    }

    // A temporary file a killed program left beside the target is simply replaced.
    fs::create_directories(dir / "store");
    make_file("store/real.spc", "old");
    make_file("store/real.$$$", "left behind by a killed program");
    pc::DosFile* file = pc::dos_open_replacement("LINKED.SPC");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pc::dos_write(file, "newer", 5), 5);
    EXPECT_EQ(pc::dos_commit_replacement(file), 0);
    EXPECT_EQ(file_bytes("LINKED.SPC"), "newer");
    EXPECT_FALSE(fs::exists(dir / "store/real.$$$"));
}

// VARDEK_FAIL_WRITE=N: the N-th write, flush, close of a written file or rename fails as a
// full disk does; a replacement failing at any of its steps leaves the old file whole.
TEST_F(Devices, InjectedWriteFailures) {
    struct Case {
        long n;
        const char* what;
    };
    // One replacement: write, flush, close, rename; then a rename.
    const Case cases[] = {{1, "write"}, {2, "flush"}, {3, "close"}, {4, "rename"}, {5, "plain rename"}};
    for (const Case& c : cases) {
        make_file("A.INF", "old");
        make_file("B.TXT", "b");
        std::filesystem::remove(dir / "C.TXT");
        pc::MachineConfig config;
        config.fail_write = c.n;
        start(config);
        pc::DosFile* file = pc::dos_open_replacement("A.INF");
        ASSERT_NE(file, nullptr);
        const long written = pc::dos_write(file, "new", 3);
        EXPECT_EQ(written, c.n == 1 ? 0 : 3) << c.what;
        if (c.n == 1) {
            EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_DISK_FULL);
            EXPECT_TRUE(pc::dos_critical_error());
            pc::dos_discard_replacement(file);
        } else {
            const int committed = pc::dos_commit_replacement(file);
            EXPECT_EQ(committed, c.n <= 4 ? -1 : 0) << c.what;
            if (committed != 0) {
                EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_DISK_FULL) << c.what;
                EXPECT_TRUE(pc::dos_critical_error()) << c.what;
            }
        }
        EXPECT_EQ(file_bytes("A.INF"), c.n <= 4 ? "old" : "new") << c.what;
        EXPECT_FALSE(std::filesystem::exists(dir / "A.$$$")) << c.what;
        pc::dos_clear_critical_error();
        EXPECT_EQ(pc::dos_rename("B.TXT", "C.TXT"), c.n == 5 ? -1 : 0) << c.what;
        EXPECT_EQ(std::filesystem::exists(dir / "B.TXT"), c.n == 5) << c.what;
    }

    // Closes count only for files written to, flushes with dos_commit only when something
    // was written since the last one.
    pc::MachineConfig config;
    config.fail_write = 2;
    start(config);
    pc::DosFile* read = pc::dos_open("A.INF", pc::OpenMode::read_write);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(pc::dos_close(read), 0);
    pc::DosFile* file = pc::dos_open("A.INF", pc::OpenMode::read_write);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(pc::dos_commit(file), 0);
    EXPECT_EQ(pc::dos_write(file, "x", 1), 1);
    EXPECT_EQ(pc::dos_commit(file), -1);
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_DISK_FULL);
    EXPECT_EQ(pc::dos_close(file), 0);
}

TEST(DosNameChars, WhatDosAcceptsInAFileName) {
    // Only characters are judged, so the empty name passes, as do lower-case letters and bytes
    // from 0x80 up.
    for (const char* name : {"", "ABC123", "az09", "!#$%&'()-@^_`{}~", "\x80\x8E\xE1\xFF"})
        EXPECT_TRUE(pc::dos_valid_name_chars(name)) << name;
    // The dot is refused too, so base and extension have to be tested separately. Of the bytes
    // around the ASCII limit, 0x7F is refused and 0x80 accepted.
    for (const char* name : {"A B", "A.B", "A*", "A?", "\"", "+", ",", "/", ":", ";", "<", "=", ">",
                             "[", "\\", "]", "|", "\x01", "\x1F", "\x7F"})
        EXPECT_FALSE(pc::dos_valid_name_chars(name)) << name;
}

TEST_F(Devices, FindFilesGivesSorted83NamesInUpperCase) {
    // Many of these must not be listed: longname1 has nine characters, spcx four, others have a
    // second dot, a space, or a dot at the start or end. The euro sign has no place in code page
    // 437, \xFF is not valid UTF-8, and dir.spc is a directory. The two spellings of dup.spc give
    // one entry.
    for (const char* name : {"Data/zz.Spc", "Data/abc.spc", "Data/B.SPC", "Data/d.sp", "Data/NOEXT",
                             "Data/dup.spc", "Data/DUP.SPC", "Data/longname1.spc", "Data/two.dots.spc",
                             "Data/has space.spc", "Data/c.spcx", "Data/.hidden.spc", "Data/trail.",
                             "Data/\xC3\xA4.spc", "Data/\xE2\x82\xAC.spc", "Data/\xFF.spc",
                             "Data/dir.spc/inside.spc", "top.spc"})
        make_file(name, "x");
    struct Case {
        const char* pattern;
        std::vector<std::string> names;
    };
    // Only ASCII letters are raised to upper case: the a-umlaut comes out as its lower-case code
    // 0x84, not 0x8E, and sorts after Z by byte value. In *.s? the question mark allows one
    // character or none, so SP fits and SPC does not.
    const Case cases[] = {
        {"DATA\\*.spc", {"ABC.SPC", "B.SPC", "DUP.SPC", "ZZ.SPC", "\x84.SPC"}},
        {"data/?.SPC", {"B.SPC", "\x84.SPC"}},
        {"DATA\\B?.SPC", {"B.SPC"}},  // "?" also matches the padding of a short name
        {"DATA\\A*.*", {"ABC.SPC"}},
        {"DATA\\*.*", {"ABC.SPC", "B.SPC", "D.SP", "DUP.SPC", "NOEXT", "ZZ.SPC", "\x84.SPC"}},
        {"DATA\\*", {"NOEXT"}},  // no extension in the pattern: names without one
        {"DATA\\*.s?", {"D.SP"}},
        {"*.spc", {"TOP.SPC"}},
        {"C:*.spc", {"TOP.SPC"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::dos_find_files(c.pattern), c.names) << c.pattern;
        EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_NONE) << c.pattern;
    }
    // An empty result has two meanings, told apart by the error code: nothing matched in an
    // existing directory, or, below, the directory itself is missing.
    EXPECT_TRUE(pc::dos_find_files("DATA\\*.not").empty());
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_NO_MORE_FILES);
    EXPECT_TRUE(pc::dos_find_files("MISSING\\*.spc").empty());
    EXPECT_EQ(pc::dos_last_error(), pc::DOSERR_PATH_NOT_FOUND);
}

}  // namespace
}  // namespace pctest
