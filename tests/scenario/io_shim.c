// A preload for runs of the program in the scenario tests: it records the writes, flushes and
// renames of data files (.spc, .not, .$$$, .dat, .inf) and each screen snapshot, and on request
// ends the program with SIGKILL at one of them, or makes renames fail with an errno.
//   IO_SHIM_LOG=path        one line per event: "write PATH POSITION BYTES", "flush PATH",
//                           "rename FROM TO", "snap"
//   IO_SHIM_KILL=N:PHASE    at the N-th event: before it, in the middle of it (a write puts
//                           half its bytes out first) or after it
//   IO_SHIM_RENAME_ERRNO=E  every rename fails with errno E
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/types.h>
#include <unistd.h>

enum phase { PHASE_NONE, PHASE_BEFORE, PHASE_MIDDLE, PHASE_AFTER };

static long g_events;
static long g_kill_at = -1;
static enum phase g_kill_phase = PHASE_NONE;
static int g_log_fd = -2;  // -2: not opened yet

static ssize_t real_write(int fd, const void* buffer, size_t bytes) {
    static ssize_t (*real)(int, const void*, size_t);
    if (!real) real = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    return real(fd, buffer, bytes);
}

static void read_settings(void) {
    static int done;
    if (done) return;
    done = 1;
    const char* kill_at = getenv("IO_SHIM_KILL");
    if (kill_at) {
        char phase[16] = "";
        if (sscanf(kill_at, "%ld:%15s", &g_kill_at, phase) == 2) {
            if (strcmp(phase, "before") == 0) g_kill_phase = PHASE_BEFORE;
            else if (strcmp(phase, "middle") == 0) g_kill_phase = PHASE_MIDDLE;
            else if (strcmp(phase, "after") == 0) g_kill_phase = PHASE_AFTER;
        }
    }
    const char* log = getenv("IO_SHIM_LOG");
    g_log_fd = log ? open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
}

static void log_line(const char* line) {
    if (g_log_fd >= 0) real_write(g_log_fd, line, strlen(line));
}

static int path_of(int fd, char* path, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(link, path, size - 1);
    if (length <= 0) return 0;
    path[length] = '\0';
    return 1;
}

static int watched_name(const char* path) {
    static const char* const extensions[] = {".spc", ".not", ".$$$", ".dat", ".inf"};
    const char* dot = strrchr(path, '.');
    if (!dot) return 0;
    for (size_t i = 0; i < sizeof extensions / sizeof extensions[0]; ++i)
        if (strcasecmp(dot, extensions[i]) == 0) return 1;
    return 0;
}

static int watched_fd(int fd, char* path, size_t size) {
    read_settings();
    return path_of(fd, path, size) && watched_name(path);
}

// Counts an event; true when the program is to be killed at it in this phase.
static long next_event(void) { return ++g_events; }
static void kill_if(long event, enum phase phase) {
    if (event == g_kill_at && g_kill_phase == phase) raise(SIGKILL);
}

ssize_t write(int fd, const void* buffer, size_t bytes) {
    char path[4096];
    if (!watched_fd(fd, path, sizeof path)) return real_write(fd, buffer, bytes);
    const long event = next_event();
    char line[4200];
    snprintf(line, sizeof line, "write %s %ld %zu\n", path, (long)lseek(fd, 0, SEEK_CUR), bytes);
    log_line(line);
    kill_if(event, PHASE_BEFORE);
    if (event == g_kill_at && g_kill_phase == PHASE_MIDDLE) {
        real_write(fd, buffer, bytes / 2);
        raise(SIGKILL);
    }
    const ssize_t result = real_write(fd, buffer, bytes);
    kill_if(event, PHASE_AFTER);
    return result;
}

static int flush(const char* name, int fd) {
    static int (*real_fsync)(int), (*real_fdatasync)(int);
    if (!real_fsync) real_fsync = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    if (!real_fdatasync) real_fdatasync = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    int (*real)(int) = strcmp(name, "fsync") == 0 ? real_fsync : real_fdatasync;
    char path[4096];
    if (!watched_fd(fd, path, sizeof path)) return real(fd);
    const long event = next_event();
    char line[4200];
    snprintf(line, sizeof line, "flush %s\n", path);
    log_line(line);
    kill_if(event, PHASE_BEFORE);
    const int result = real(fd);
    kill_if(event, PHASE_MIDDLE);
    kill_if(event, PHASE_AFTER);
    return result;
}

int fsync(int fd) { return flush("fsync", fd); }
int fdatasync(int fd) { return flush("fdatasync", fd); }

int rename(const char* from, const char* to) {
    static int (*real)(const char*, const char*);
    if (!real) real = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    read_settings();
    if (!watched_name(to)) return real(from, to);
    const long event = next_event();
    char line[16800], here[4096] = "";
    if (!getcwd(here, sizeof here)) here[0] = '\0';
    snprintf(line, sizeof line, "rename %s%s%s %s%s%s\n", from[0] == '/' ? "" : here,
             from[0] == '/' ? "" : "/", from, to[0] == '/' ? "" : here, to[0] == '/' ? "" : "/", to);
    log_line(line);
    const char* fail = getenv("IO_SHIM_RENAME_ERRNO");
    if (fail) {
        errno = atoi(fail);
        return -1;
    }
    kill_if(event, PHASE_BEFORE);
    kill_if(event, PHASE_MIDDLE);
    const int result = real(from, to);
    kill_if(event, PHASE_AFTER);
    return result;
}

// The snapshot file is flushed once per snapshot: the key script's SNAP before each key.
int fflush(FILE* stream) {
    static int (*real)(FILE*);
    if (!real) real = (int (*)(FILE*))dlsym(RTLD_NEXT, "fflush");
    const int result = real(stream);
    char path[4096];
    read_settings();
    if (stream && path_of(fileno(stream), path, sizeof path)) {
        const size_t length = strlen(path);
        if (length > 5 && strcmp(path + length - 5, ".snap") == 0) log_line("snap\n");
    }
    return result;
}
