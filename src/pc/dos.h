// DOS services of the modelled PC: files by DOS name, directory search, the last error code and
// the critical-error flag, the clock, and the printer device.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// DOS error numbers the program can meet.
constexpr int DOSERR_NONE = 0, DOSERR_FUNCTION = 1, DOSERR_FILE_NOT_FOUND = 2,
              DOSERR_PATH_NOT_FOUND = 3, DOSERR_TOO_MANY_OPEN = 4, DOSERR_ACCESS_DENIED = 5,
              DOSERR_INVALID_HANDLE = 6, DOSERR_INSUFFICIENT_MEMORY = 8,
              DOSERR_INVALID_DRIVE = 15, DOSERR_NO_MORE_FILES = 18, DOSERR_WRITE_PROTECT = 19,
              DOSERR_NOT_READY = 21, DOSERR_SEEK = 25, DOSERR_WRITE_FAULT = 29,
              DOSERR_READ_FAULT = 30, DOSERR_GENERAL_FAILURE = 31, DOSERR_LOCK_VIOLATION = 33,
              DOSERR_DISK_FULL = 39,
              DOSERR_FILE_EXISTS = 80;

// The error code of the most recent DOS call: 0 when it succeeded.
int dos_last_error();
void dos_set_last_error(int code);

// The critical-error flag: set when a call met what DOS treats as a critical error (device not
// ready, write protect, read or write fault); the program clears and tests it.
bool dos_critical_error();
void dos_clear_critical_error();

// Maps a DOS name ("C:\\DATA\\ABC.SPC", "data/abc.spc", "VARDEK.INF") to a host path: a drive
// letter selects VARDEK_DRIVE_<X> (else the current directory), "\\" and "/" separate
// directories, and every component is matched case-insensitively against what exists; a
// component that does not exist keeps the case given. Empty on a name that cannot be mapped.
std::string dos_host_path(const std::string& dos_name);

// Whether every character of `name` is one DOS accepts in a file name: letters, digits,
// ! # $ % & ' ( ) - @ ^ _ ` { } ~ and the code page 437 characters beyond ASCII; not a space, a
// control character, a dot or " * + , / : ; < = > ? [ \ ] |. An empty name passes.
bool dos_valid_name_chars(std::string_view name);

enum class OpenMode {
    read,        // existing file, read only
    read_write,  // existing file, read and write ("r+b")
    create,      // create or truncate, read and write ("w+b")
};

struct DosFile;  // an open file

// Opens a file by DOS name; nullptr on failure with the error code set. `text` selects DOS
// text mode for dos_read_line (CR LF read as LF, Ctrl-Z ends the file).
DosFile* dos_open(const std::string& dos_name, OpenMode mode, bool text = false);
// Opens a host path directly (the installed data directory); same rules otherwise.
DosFile* dos_open_host(const std::string& host_path, OpenMode mode, bool text = false);
// Opens a DOS device by name ("EMMXXXX0" when an expanded memory manager is present).
DosFile* dos_open_device(const std::string& device_name);
bool dos_is_device(DosFile* file);
// Closes a file: -1 when the close fails (data written may not have reached the disk). A
// replacement is discarded.
int dos_close(DosFile* file);
// Closes every open file, as at the end of the program; the temporary files of replacements
// not committed are removed.
void dos_close_all();

// A file that is written whole is never rewritten in place. dos_open_replacement creates a
// temporary file beside it (the same name with the extension "$$$", opened to read and write)
// that the caller fills through the returned handle; dos_commit_replacement flushes it to the
// disk, closes it and renames it over the name in one step. Until the commit succeeds the old
// file (if any) is untouched; when the commit fails, and on dos_discard_replacement, the
// temporary file is removed. nullptr or -1 with the error code set.
DosFile* dos_open_replacement(const std::string& dos_name);
// The same for a host path (a command's output named on its command line).
DosFile* dos_open_replacement_host(const std::string& host_path);
int dos_commit_replacement(DosFile* file);
// The replacement of an open file's whole contents (the file's own name, links followed): once
// committed, `file` reads and writes the new file in the old one's place; until then, and when
// the commit fails, it is the old file, untouched.
DosFile* dos_open_replacement_of(DosFile* file);
void dos_discard_replacement(DosFile* file);
// Locks of whole files against other programs on the same files (other workstations on a
// shared data directory): shared (readers) or exclusive (a writer). dos_lock takes, changes or
// (none) gives up the lock of an open file without waiting: 0, or -1 with error 33 (lock
// violation) when another program holds a lock that conflicts. A file system that keeps no
// locks gives 0 and the file is used as before. The lock is this handle's (an open file
// description lock, which network file systems pass to their lock service): closing the handle
// ends it, no other close does. A file replaced by another program between the open and the
// lock is opened again by its name, so that the lock is on the file the name stands for; the
// replacement of a locked file (dos_open_replacement_of) takes the lock with it.
enum class LockMode { none, shared, exclusive };
int dos_lock(DosFile* file, LockMode mode);
// Seek to an absolute position; -1 on failure.
int dos_seek(DosFile* file, long position);
long dos_tell(DosFile* file);
long dos_file_length(DosFile* file);
// Reads up to `bytes`; returns the count read (0 at the end), -1 on failure.
long dos_read(DosFile* file, void* buffer, long bytes);
// Writes; returns the count written (short on a full disk), -1 on failure.
// With VARDEK_FAIL_WRITE=N the N-th write, flush (dos_commit), close of a file written to, or
// rename since power-on fails as on a full disk: error 39 with the critical-error flag set.
long dos_write(DosFile* file, const void* buffer, long bytes);
// Flushes the file's data to the disk (nothing to do when nothing was written since the last
// flush); -1 on failure.
int dos_commit(DosFile* file);
// Text mode line read, like fgets: at most size - 1 characters, up to and including a newline;
// false at the end of the file with nothing read.
bool dos_read_line(DosFile* file, char* buffer, int size);
// Device control (IOCTL 4400h device information, 4407h output status); -1 on failure.
int dos_ioctl_info(DosFile* file);
int dos_ioctl_output_status(DosFile* file);

int dos_delete(const std::string& dos_name);
int dos_rename(const std::string& old_name, const std::string& new_name);
bool dos_exists(const std::string& dos_name);

// Directory search: the 8.3 names (upper case) of the plain files matching a pattern such as
// "C:\\DATA\\*.spc" ("*" and "?" as DOS matches them, case-insensitive), in directory order
// (sorted by name for repeatable runs). Names that are not 8.3 are skipped.
std::vector<std::string> dos_find_files(const std::string& dos_pattern);

// --- clock ----------------------------------------------------------------------------------
struct DosDate { int year, month, day; };   // year in full
struct DosTime { int hour, minute, second, hundredths; };
DosDate dos_get_date();
DosTime dos_get_time();

// --- printer device -----------------------------------------------------------------------
// Sends one byte to the printer destination unchanged; -1 when the printer cannot be written.
int printer_write_byte(uint8_t byte);
// The end of a print job (a listing, a report, a printed chart or study, a screen print): what
// was sent goes out to the destination now, which stays open, and the virtual printer makes its
// PDF again, of the sheets printed since the program started. -1 when output was lost on the
// way or the PDF could not be made.
int printer_end_job();
// Closes the printer destination (a command is waited for), so that what was sent is out; the
// next byte opens it again; the virtual printer makes its PDF again when bytes came since the
// end of the last job. -1 as printer_end_job, or when a command failed.
int printer_flush();
// The first output lost when the printer destination was flushed or closed (buffered bytes
// that could not be written, a command that failed, a virtual printer's PDF that could not be
// made), naming the destination; empty when there was none.
// A byte that fails is its caller's to report; this is what no caller hears of, told when the
// program ends.
const std::string& printer_failure();
// The graphics printer the program drives (the settings' number, 1-4; 0 at power-on): how the
// virtual printer (a destination NAME.pdf) reads the bytes it renders.
void printer_set_type(int printer_type);
// The print-screen service: the text screen, row by row, each row followed by CR LF.
void print_screen_service();

}  // namespace pc
