// DOS file handles of the modelled PC: open, read, write, seek and close on host files, text
// mode line reads, device control, delete and rename, files replaced whole in one step, the
// last error code, the critical-error flag and the write-failure hook. Names are resolved by
// dos_names.cpp.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "pc/dos.h"
#include "pc/dos_internal.h"
#include "pc/internal.h"
#include "pc/machine.h"

namespace pc {

struct DosFile {
    int fd = -1;
    bool device = false;
    bool text = false;
    int drive = 0;         // 0 = A:, for the device information word
    bool written = false;  // since it was opened
    bool unflushed = false;  // written since it was opened or last flushed
    std::string host_path;   // as it was opened
    int open_flags = 0;
    LockMode lock = LockMode::none;  // what dos_lock holds on it
    // A replacement (dos_open_replacement): the temporary file this handle writes, and the
    // file it is renamed over when committed. Empty for every other file.
    std::string temporary_path, replaced_path;
    // A replacement of an open file's contents (dos_open_replacement_of): the handle that reads
    // and writes the new file once the replacement is committed.
    DosFile* successor_of = nullptr;
    // Read-ahead of the reads, as a disk buffer: the file's bytes from ahead_origin, of which
    // ahead_start are taken; the host file position is at the buffer's end. A seek inside the
    // buffer moves in it; every other operation gives back what is unread first, so the host
    // file position is the DOS file position again.
    std::array<uint8_t, 4096> ahead{};
    std::size_t ahead_start = 0, ahead_end = 0;
    long ahead_origin = 0;
};

namespace {

constexpr int DOSERR_NOT_SAME_DEVICE = 17;
constexpr int REOPEN_TRIES = 3;  // a file replaced again and again while being locked
constexpr int FIRST_CRITICAL_ERROR = DOSERR_WRITE_PROTECT, LAST_CRITICAL_ERROR = DOSERR_GENERAL_FAILURE;
constexpr int DEFAULT_DRIVE = 2;  // C:
constexpr uint8_t CTRL_Z = 0x1A;

// Device information word bits: a character device; for a file, not written since opened.
constexpr int IOCTL_IS_DEVICE = 0x80, IOCTL_NOT_WRITTEN = 0x40, IOCTL_DRIVE_MASK = 0x3F;
constexpr int OUTPUT_READY = 0xFF;

struct DeviceName {
    const char* name;
    bool (*present)();
};
const DeviceName k_devices[] = {
    {"EMMXXXX0", [] { return machine_config().ems_pages > 0; }},
};

// Host errors as DOS reports them; an I/O error is a read or a write fault by the transfer.
struct ErrnoCode {
    int host_errno;
    int code;
    int write_code;
};
constexpr ErrnoCode k_errno_codes[] = {
    {ENOENT, DOSERR_FILE_NOT_FOUND, DOSERR_FILE_NOT_FOUND},
    {ENOTDIR, DOSERR_PATH_NOT_FOUND, DOSERR_PATH_NOT_FOUND},
    {ENAMETOOLONG, DOSERR_PATH_NOT_FOUND, DOSERR_PATH_NOT_FOUND},
    {ELOOP, DOSERR_PATH_NOT_FOUND, DOSERR_PATH_NOT_FOUND},
    {EACCES, DOSERR_ACCESS_DENIED, DOSERR_ACCESS_DENIED},
    {EPERM, DOSERR_ACCESS_DENIED, DOSERR_ACCESS_DENIED},
    {EISDIR, DOSERR_ACCESS_DENIED, DOSERR_ACCESS_DENIED},
    {ETXTBSY, DOSERR_ACCESS_DENIED, DOSERR_ACCESS_DENIED},
    {EEXIST, DOSERR_FILE_EXISTS, DOSERR_FILE_EXISTS},
    {EXDEV, DOSERR_NOT_SAME_DEVICE, DOSERR_NOT_SAME_DEVICE},
    {EMFILE, DOSERR_TOO_MANY_OPEN, DOSERR_TOO_MANY_OPEN},
    {ENFILE, DOSERR_TOO_MANY_OPEN, DOSERR_TOO_MANY_OPEN},
    {EBADF, DOSERR_INVALID_HANDLE, DOSERR_INVALID_HANDLE},
    {ENOMEM, DOSERR_INSUFFICIENT_MEMORY, DOSERR_INSUFFICIENT_MEMORY},
    {EINVAL, DOSERR_FUNCTION, DOSERR_FUNCTION},
    {ESPIPE, DOSERR_SEEK, DOSERR_SEEK},
    {ENOSPC, DOSERR_DISK_FULL, DOSERR_DISK_FULL},
    {EDQUOT, DOSERR_DISK_FULL, DOSERR_DISK_FULL},
    {EFBIG, DOSERR_DISK_FULL, DOSERR_DISK_FULL},
    {EROFS, DOSERR_WRITE_PROTECT, DOSERR_WRITE_PROTECT},
    {ENXIO, DOSERR_NOT_READY, DOSERR_NOT_READY},
    {ENODEV, DOSERR_NOT_READY, DOSERR_NOT_READY},
    {ENOMEDIUM, DOSERR_NOT_READY, DOSERR_NOT_READY},
    {EIO, DOSERR_READ_FAULT, DOSERR_WRITE_FAULT},
    {EPIPE, DOSERR_WRITE_FAULT, DOSERR_WRITE_FAULT},
};

struct ModeFlags {
    OpenMode mode;
    int flags;
};
constexpr ModeFlags k_mode_flags[] = {
    {OpenMode::read, O_RDONLY},
    {OpenMode::read_write, O_RDWR},
    {OpenMode::create, O_RDWR | O_CREAT | O_TRUNC},
};

constexpr const char* REPLACEMENT_EXTENSION = "$$$";

int g_last_error = DOSERR_NONE;
bool g_critical_error = false;
std::vector<std::unique_ptr<DosFile>> g_open_files;
long g_write_operations = 0;  // writes, flushes, closes and renames since power-on

void succeed() { g_last_error = DOSERR_NONE; }

// The write-failure hook (VARDEK_FAIL_WRITE): counts one write, flush, close or rename and
// tells whether it is the one that must fail. It then fails as a full disk does, with the
// critical-error flag raised as for a write fault.
bool injected_write_failure() {
    ++g_write_operations;
    if (machine_config().fail_write != g_write_operations) return false;
    dos_fail(DOSERR_DISK_FULL);
    g_critical_error = true;
    return true;
}

int open_flags(OpenMode mode) {
    for (const auto& entry : k_mode_flags)
        if (entry.mode == mode) return entry.flags;
    assert(false && "open mode missing from the flags table");
    return O_RDONLY;
}

[[maybe_unused]] bool is_open(const DosFile* file) {
    return std::any_of(g_open_files.begin(), g_open_files.end(),
                       [file](const auto& open) { return open.get() == file; });
}

DosFile* add_open_file(std::unique_ptr<DosFile> file) {
    g_open_files.push_back(std::move(file));
    return g_open_files.back().get();
}

std::string parent_of(const std::string& host_path) {
    const std::size_t slash = host_path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : host_path.substr(0, slash);
}

// Gives back what the line reads have read ahead, so that the host position is the file's.
bool give_back_read_ahead(DosFile* file) {
    const auto unread = off_t(file->ahead_end - file->ahead_start);
    file->ahead_start = file->ahead_end = 0;
    if (unread == 0) return true;
    if (lseek(file->fd, -unread, SEEK_CUR) < 0) {
        dos_fail_errno(errno, IoKind::other);
        return false;
    }
    return true;
}

// Refills the emptied read-ahead from the host file position: the bytes read (0 at the end of
// the file), or -1 after a failure.
long fill_read_ahead(DosFile* file) {
    assert(file->ahead_start == file->ahead_end);
    const off_t origin = lseek(file->fd, 0, SEEK_CUR);
    if (origin < 0) {
        dos_fail_errno(errno, IoKind::other);
        return -1;
    }
    ssize_t got;
    do got = read(file->fd, file->ahead.data(), file->ahead.size());
    while (got < 0 && errno == EINTR);
    file->ahead_start = file->ahead_end = 0;
    if (got < 0) {
        dos_fail_errno(errno, IoKind::read);
        return -1;
    }
    file->ahead_origin = long(origin);
    file->ahead_end = std::size_t(got);
    return long(got);
}

// The next byte for a line read, or -1 at the end of the file or on a failure.
int next_byte(DosFile* file) {
    if (file->ahead_start == file->ahead_end && fill_read_ahead(file) <= 0) return -1;
    return file->ahead[file->ahead_start++];
}

// Puts back the byte next_byte just returned.
void unread_byte(DosFile* file) {
    assert(file->ahead_start > 0);
    --file->ahead_start;
}

// Opens a host file. Only plain files are files to DOS: a directory, a FIFO or a device under a
// file's name is refused, and opened without blocking, so that a FIFO cannot hang the program.
DosFile* open_host(const std::string& host_path, OpenMode mode, bool text, int drive) {
    int fd;
    do fd = open(host_path.c_str(), open_flags(mode) | O_CLOEXEC | O_NONBLOCK, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int host_errno = errno;
        // A FIFO without a reader refuses a non-blocking open for writing with ENXIO.
        struct stat st {};
        if (stat(host_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            dos_fail(DOSERR_ACCESS_DENIED);
        else
            dos_fail_errno(host_errno, IoKind::other, host_path);
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        close(fd);
        dos_fail(DOSERR_ACCESS_DENIED);
        return nullptr;
    }
    auto file = std::make_unique<DosFile>();
    file->fd = fd;
    file->host_path = host_path;
    file->open_flags = open_flags(mode);
    file->text = text;
    file->drive = drive;
    succeed();
    return add_open_file(std::move(file));
}

int drive_of(const std::string& dos_name) {
    if (dos_name.size() >= 2 && dos_name[1] == ':' && std::isalpha(static_cast<unsigned char>(dos_name[0])))
        return std::toupper(static_cast<unsigned char>(dos_name[0])) - 'A';
    return DEFAULT_DRIVE;
}

// The host path of a DOS name for a call, or false with the error set.
bool host_path_for(const std::string& dos_name, std::string& host_path) {
    const int error = dos_name.empty() ? DOSERR_FILE_NOT_FOUND : resolve_dos_name(dos_name, host_path);
    if (error) dos_fail(error);
    return error == DOSERR_NONE;
}

// The file a name stands for: a symbolic link followed to its target (which may not exist yet),
// link after link, so that a replacement puts the new contents where in-place writes put them
// and the link stays. A name that is no link, or a chain too long to follow, is itself.
std::string followed_path(const std::string& host_path) {
    constexpr int MOST_LINKS = 40;  // as the host follows them
    std::string path = host_path;
    for (int links = 0; links < MOST_LINKS; ++links) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::array<char, 4096> target{};
        const ssize_t length = readlink(path.c_str(), target.data(), target.size() - 1);
        if (length <= 0) return path;
        const std::string link(target.data(), std::size_t(length));
        path = link[0] == '/' ? link : parent_of(path) + "/" + link;
    }
    return host_path;
}

// The temporary file of a replacement: the name with its extension made "$$$", beside it.
std::string temporary_path_for(const std::string& host_path) {
    const std::size_t slash = host_path.find_last_of('/');
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = host_path.find('.', name_start);
    return host_path.substr(0, dot) + "." + REPLACEMENT_EXTENSION;
}

// Closes a handle's host file and forgets the handle: 0, or -1 with the error set. A close
// counts for the write-failure hook when the file has been written to.
int close_handle(DosFile* file) {
    const int fd = file->fd;
    const bool written = file->written;
    std::erase_if(g_open_files, [file](const auto& open) { return open.get() == file; });
    if (fd < 0) return 0;
    if (close(fd) != 0) {
        dos_fail_errno(errno, IoKind::write);
        return -1;
    }
    if (written && injected_write_failure()) return -1;
    return 0;
}

// A flush of a file's data (and of its length, which a reader needs to find it); the
// replacement's commit flushes the whole file, as it is about to become the file.
int flush_handle(DosFile* file, bool whole_file) {
    if (file->device) return 0;
    if (injected_write_failure()) return -1;
    if ((whole_file ? fsync(file->fd) : fdatasync(file->fd)) != 0) {
        dos_fail_errno(errno, IoKind::write);
        return -1;
    }
    file->unflushed = false;
    return 0;
}

// A rename writes the directory: its I/O error is a write fault.
int rename_host(const std::string& old_path, const std::string& new_path) {
    if (injected_write_failure()) return -1;
    if (rename(old_path.c_str(), new_path.c_str()) != 0) {
        dos_fail_errno(errno, IoKind::write, new_path);
        return -1;
    }
    return 0;
}

// After a replacement's rename: the directory entry reaches the disk too. The new file is in
// place whatever this returns, and a power cut before it can only bring back the old file
// whole, so there is nothing to report.
void flush_directory_of(const std::string& host_path) {
    const int fd = open(parent_of(host_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// An open-file-description lock on the whole file: it belongs to this handle alone, so no other
// close in the program ends it, and network file systems hand it to their lock service. 0, or
// the host errno.
int set_lock(int fd, LockMode mode) {
    struct flock lock {};
    lock.l_type = mode == LockMode::exclusive ? F_WRLCK : mode == LockMode::shared ? F_RDLCK : F_UNLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, F_OFD_SETLK, &lock) == 0 ? 0 : errno;
}

// Another program holds a lock that conflicts; any other refusal means that the file system keeps
// no locks (or not of this kind), and the file is then used as it would be without them.
bool lock_conflict(int host_errno) { return host_errno == EAGAIN || host_errno == EACCES; }

// Whether the handle's file is still the one its name stands for: another program may have
// replaced it (a pack, an insert) between the open and the lock.
bool still_named(const DosFile* file) {
    struct stat open {}, named {};
    return fstat(file->fd, &open) == 0 && stat(file->host_path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// The handle opened again on the file its name now stands for: 0, or the host errno.
int reopen(DosFile* file) {
    int fd;
    do fd = open(file->host_path.c_str(), (file->open_flags & ~(O_CREAT | O_TRUNC)) | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    close(file->fd);
    file->fd = fd;
    file->ahead_start = file->ahead_end = 0;
    return 0;
}

}  // namespace

// --- errors -----------------------------------------------------------------------------------

int dos_last_error() { return g_last_error; }

void dos_set_last_error(int code) { g_last_error = code; }

bool dos_critical_error() { return g_critical_error; }

void dos_clear_critical_error() { g_critical_error = false; }

void dos_fail(int code) {
    assert(code != DOSERR_NONE);
    g_last_error = code;
    if (code >= FIRST_CRITICAL_ERROR && code <= LAST_CRITICAL_ERROR) g_critical_error = true;
}

void dos_fail_errno(int host_errno, IoKind kind, const std::string& host_path) {
    int code = DOSERR_GENERAL_FAILURE;
    for (const auto& entry : k_errno_codes)
        if (entry.host_errno == host_errno) code = kind == IoKind::write ? entry.write_code : entry.code;
    struct stat st {};
    if (code == DOSERR_FILE_NOT_FOUND && !host_path.empty() &&
        (stat(parent_of(host_path).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)))
        code = DOSERR_PATH_NOT_FOUND;
    dos_fail(code);
}

// --- opening and closing ------------------------------------------------------------------------

void dos_reset(const MachineConfig&) {
    dos_close_all();
    g_last_error = DOSERR_NONE;
    g_critical_error = false;
    g_write_operations = 0;
}

DosFile* dos_open(const std::string& dos_name, OpenMode mode, bool text) {
    std::string host_path;
    if (!host_path_for(dos_name, host_path)) return nullptr;
    return open_host(host_path, mode, text, drive_of(dos_name));
}

DosFile* dos_open_host(const std::string& host_path, OpenMode mode, bool text) {
    if (host_path.empty()) {
        dos_fail(DOSERR_FILE_NOT_FOUND);
        return nullptr;
    }
    return open_host(host_path, mode, text, DEFAULT_DRIVE);
}

DosFile* dos_open_device(const std::string& device_name) {
    std::string upper_name = device_name;
    std::transform(upper_name.begin(), upper_name.end(), upper_name.begin(),
                   [](unsigned char ch) { return char(std::toupper(ch)); });
    for (const auto& device : k_devices) {
        if (upper_name != device.name || !device.present()) continue;
        auto file = std::make_unique<DosFile>();
        file->device = true;
        succeed();
        return add_open_file(std::move(file));
    }
    dos_fail(DOSERR_FILE_NOT_FOUND);
    return nullptr;
}

bool dos_is_device(DosFile* file) {
    assert(is_open(file));
    return file->device;
}

int dos_close(DosFile* file) {
    assert(is_open(file));
    if (!file->temporary_path.empty()) {
        dos_discard_replacement(file);
        return 0;
    }
    if (close_handle(file) != 0) return -1;
    succeed();
    return 0;
}

void dos_close_all() {
    for (const auto& file : g_open_files) {
        if (file->fd >= 0) close(file->fd);
        if (!file->temporary_path.empty()) unlink(file->temporary_path.c_str());
    }
    g_open_files.clear();
}

// --- files replaced whole -----------------------------------------------------------------------

namespace {

// The replacement of the file at host_path (links followed already).
DosFile* open_replacement_at(const std::string& host_path, int drive) {
    struct stat old {};
    const bool old_exists = stat(host_path.c_str(), &old) == 0;
    if (old_exists && !S_ISREG(old.st_mode)) {
        dos_fail(DOSERR_ACCESS_DENIED);
        return nullptr;
    }
    const std::string temporary = temporary_path_for(host_path);
    DosFile* file = open_host(temporary, OpenMode::create, false, drive);
    if (!file) return nullptr;
    // The new file keeps the old one's permissions; a failure leaves the default ones.
    if (old_exists) (void)fchmod(file->fd, old.st_mode & 07777);
    file->temporary_path = temporary;
    file->replaced_path = host_path;
    return file;
}

// After the rename: the open handle reads and writes the new file (the replacement's host
// file, opened to read and write), and the replacement's handle is gone. The old file is no
// longer anyone's name, so closing it loses nothing.
void hand_over(DosFile* replacement, DosFile* successor) {
    const int old_fd = successor->fd;
    successor->fd = replacement->fd;
    successor->ahead_start = successor->ahead_end = 0;
    successor->written = true;
    successor->unflushed = false;
    std::erase_if(g_open_files, [replacement](const auto& open) { return open.get() == replacement; });
    close(old_fd);
}

}  // namespace

DosFile* dos_open_replacement(const std::string& dos_name) {
    std::string named_path;
    if (!host_path_for(dos_name, named_path)) return nullptr;
    return open_replacement_at(followed_path(named_path), drive_of(dos_name));
}

DosFile* dos_open_replacement_of(DosFile* file) {
    assert(is_open(file) && !file->device && file->temporary_path.empty());
    DosFile* replacement = open_replacement_at(followed_path(file->host_path), file->drive);
    if (replacement) replacement->successor_of = file;
    return replacement;
}

DosFile* dos_open_replacement_host(const std::string& host_path) {
    if (host_path.empty()) {
        dos_fail(DOSERR_FILE_NOT_FOUND);
        return nullptr;
    }
    return open_replacement_at(followed_path(host_path), DEFAULT_DRIVE);
}

int dos_commit_replacement(DosFile* file) {
    assert(is_open(file) && !file->temporary_path.empty());
    const std::string temporary = file->temporary_path, replaced = file->replaced_path;
    if (flush_handle(file, true) != 0) {
        dos_discard_replacement(file);
        return -1;
    }
    if (DosFile* successor = file->successor_of) {
        // The new file is locked as the old one is before it takes the name, so that no other
        // program finds it unlocked.
        if (successor->lock != LockMode::none) {
            const int refused = set_lock(file->fd, successor->lock);
            if (lock_conflict(refused)) {
                dos_discard_replacement(file);
                dos_fail(DOSERR_LOCK_VIOLATION);
                return -1;
            }
        }
        if (rename_host(temporary, replaced) != 0) {
            dos_discard_replacement(file);
            return -1;
        }
        hand_over(file, successor);
        flush_directory_of(replaced);
        succeed();
        return 0;
    }
    if (close_handle(file) != 0 || rename_host(temporary, replaced) != 0) {
        unlink(temporary.c_str());
        return -1;
    }
    flush_directory_of(replaced);
    succeed();
    return 0;
}

void dos_discard_replacement(DosFile* file) {
    assert(is_open(file) && !file->temporary_path.empty());
    const std::string temporary = file->temporary_path;
    const int fd = file->fd;
    std::erase_if(g_open_files, [file](const auto& open) { return open.get() == file; });
    close(fd);  // the contents are being thrown away: nothing to lose in the close
    unlink(temporary.c_str());
}

// --- locks ------------------------------------------------------------------------------------

int dos_lock(DosFile* file, LockMode mode) {
    assert(is_open(file) && file->temporary_path.empty());
    assert(mode != LockMode::exclusive || (file->open_flags & O_ACCMODE) != O_RDONLY);
    if (file->device) {
        succeed();
        return 0;
    }
    for (int tries = 0; tries < REOPEN_TRIES; ++tries) {
        const int refused = set_lock(file->fd, mode);
        if (lock_conflict(refused)) {
            dos_fail(DOSERR_LOCK_VIOLATION);
            return -1;
        }
        if (refused != 0) {  // no locks here: used as before
            succeed();
            return 0;
        }
        file->lock = mode;
        if (mode == LockMode::none || still_named(file)) {
            succeed();
            return 0;
        }
        const int failed = reopen(file);
        if (failed != 0) {
            dos_fail_errno(failed, IoKind::other, file->host_path);
            return -1;
        }
        file->lock = LockMode::none;
    }
    dos_fail(DOSERR_LOCK_VIOLATION);
    return -1;
}

// --- transfers ----------------------------------------------------------------------------------

int dos_seek(DosFile* file, long position) {
    assert(is_open(file));
    if (file->device) {
        succeed();
        return 0;
    }
    if (position < 0) {
        dos_fail(DOSERR_FUNCTION);
        return -1;
    }
    if (file->ahead_end > 0 && position >= file->ahead_origin &&
        position <= file->ahead_origin + long(file->ahead_end)) {
        file->ahead_start = std::size_t(position - file->ahead_origin);
        succeed();
        return 0;
    }
    file->ahead_start = file->ahead_end = 0;
    if (lseek(file->fd, off_t(position), SEEK_SET) < 0) {
        dos_fail_errno(errno, IoKind::other);
        return -1;
    }
    succeed();
    return 0;
}

long dos_tell(DosFile* file) {
    assert(is_open(file));
    if (file->device) {
        succeed();
        return 0;
    }
    const off_t host = lseek(file->fd, 0, SEEK_CUR);
    if (host < 0) {
        dos_fail_errno(errno, IoKind::other);
        return -1;
    }
    succeed();
    return long(host) - long(file->ahead_end - file->ahead_start);
}

long dos_file_length(DosFile* file) {
    assert(is_open(file));
    if (file->device) {
        succeed();
        return 0;
    }
    struct stat st {};
    if (fstat(file->fd, &st) != 0) {
        dos_fail_errno(errno, IoKind::other);
        return -1;
    }
    succeed();
    return long(st.st_size);
}

long dos_read(DosFile* file, void* buffer, long bytes) {
    assert(is_open(file) && buffer && bytes >= 0);
    display_tick();
    if (file->device) {
        dos_fail(DOSERR_ACCESS_DENIED);
        return -1;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    long done = 0;
    while (done < bytes) {
        // What the read-ahead holds, then small reads through it and large ones straight in.
        if (file->ahead_start < file->ahead_end) {
            const long take = std::min(bytes - done, long(file->ahead_end - file->ahead_start));
            std::memcpy(out + done, file->ahead.data() + file->ahead_start, std::size_t(take));
            file->ahead_start += std::size_t(take);
            done += take;
            continue;
        }
        if (bytes - done < long(file->ahead.size())) {
            const long got = fill_read_ahead(file);
            if (got < 0) return -1;
            if (got == 0) break;
            continue;
        }
        file->ahead_start = file->ahead_end = 0;  // the host position moves past it
        const ssize_t got = read(file->fd, out + done, std::size_t(bytes - done));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            dos_fail_errno(errno, IoKind::read);
            return -1;
        }
        if (got == 0) break;
        done += got;
    }
    succeed();
    return done;
}

long dos_write(DosFile* file, const void* buffer, long bytes) {
    assert(is_open(file) && buffer && bytes >= 0);
    display_tick();
    if (file->device) {
        dos_fail(DOSERR_ACCESS_DENIED);
        return -1;
    }
    if (!give_back_read_ahead(file)) return -1;
    if (injected_write_failure()) return 0;  // a full disk: a short count
    const auto* in = static_cast<const uint8_t*>(buffer);
    long done = 0;
    while (done < bytes) {
        const ssize_t put = write(file->fd, in + done, std::size_t(bytes - done));
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            const int host_errno = errno;
            dos_fail_errno(host_errno, IoKind::write);
            // DOS reports a full disk as a short count, not as a failed call.
            const bool full = host_errno == ENOSPC || host_errno == EDQUOT || host_errno == EFBIG;
            return full ? done : -1;
        }
        done += put;
    }
    file->written = file->unflushed = true;
    succeed();
    return done;
}

int dos_commit(DosFile* file) {
    assert(is_open(file));
    if (file->unflushed && flush_handle(file, false) != 0) return -1;
    succeed();
    return 0;
}

bool dos_read_line(DosFile* file, char* buffer, int size) {
    assert(is_open(file) && buffer && size > 0);
    if (file->device) {
        dos_fail(DOSERR_ACCESS_DENIED);
        buffer[0] = '\0';
        return false;
    }
    succeed();
    int count = 0;
    while (count < size - 1) {
        int ch = next_byte(file);
        if (ch < 0) break;
        if (file->text && ch == CTRL_Z) {  // stays unread, so the file keeps ending here
            unread_byte(file);
            break;
        }
        if (file->text && ch == '\r') {
            const int after = next_byte(file);
            if (after >= 0) unread_byte(file);
            if (after == '\n') continue;
        }
        buffer[count++] = char(ch);
        if (ch == '\n') break;
    }
    buffer[count] = '\0';
    return count > 0;
}

// --- device control -----------------------------------------------------------------------------

int dos_ioctl_info(DosFile* file) {
    assert(is_open(file));
    succeed();
    if (file->device) return IOCTL_IS_DEVICE;
    return (file->drive & IOCTL_DRIVE_MASK) | (file->written ? 0 : IOCTL_NOT_WRITTEN);
}

int dos_ioctl_output_status([[maybe_unused]] DosFile* file) {
    assert(is_open(file));
    succeed();
    return OUTPUT_READY;
}

// --- names --------------------------------------------------------------------------------------

int dos_delete(const std::string& dos_name) {
    std::string host_path;
    if (!host_path_for(dos_name, host_path)) return -1;
    struct stat st {};
    if (lstat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        dos_fail(DOSERR_ACCESS_DENIED);
        return -1;
    }
    if (unlink(host_path.c_str()) != 0) {
        dos_fail_errno(errno, IoKind::other, host_path);
        return -1;
    }
    succeed();
    return 0;
}

int dos_rename(const std::string& old_name, const std::string& new_name) {
    std::string old_path, new_path;
    if (!host_path_for(old_name, old_path) || !host_path_for(new_name, new_path)) return -1;
    struct stat st {};
    if (lstat(old_path.c_str(), &st) != 0) {
        dos_fail_errno(errno, IoKind::other, old_path);
        return -1;
    }
    if (lstat(new_path.c_str(), &st) == 0) {  // DOS never replaces a file by renaming
        dos_fail(DOSERR_ACCESS_DENIED);
        return -1;
    }
    if (rename_host(old_path, new_path) != 0) return -1;
    succeed();
    return 0;
}

bool dos_exists(const std::string& dos_name) {
    std::string host_path;
    if (!host_path_for(dos_name, host_path)) return false;
    struct stat st {};
    if (stat(host_path.c_str(), &st) != 0) {
        dos_fail_errno(errno, IoKind::other, host_path);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        dos_fail(DOSERR_FILE_NOT_FOUND);
        return false;
    }
    succeed();
    return true;
}

}  // namespace pc
