// A library the scenario tests preload into the program: each flush to the disk (fsync,
// fdatasync) that succeeds and each rename are written to the file $VARDEK_SYNC_LOG as a line
// "flush SIZE PATH" or "rename SIZE OLD NEW" (paths absolute, the size the file has then),
// and then done as asked. Built without the sanitizers, since it is loaded before them.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

template <typename F>
F next_definition(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// One whole line appended with one write, so that nothing is buffered when the program ends.
void log_line(const std::string& line) {
    const char* log = getenv("VARDEK_SYNC_LOG");
    if (!log) return;
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::string text = line + "\n";
    if (write(fd, text.data(), text.size()) < 0) {
    }
    close(fd);
}

std::string path_of(int fd) {
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = readlink(link.c_str(), path, sizeof path - 1);
    return length < 0 ? "?" : std::string(path, std::size_t(length));
}

// The absolute path of a name, whether or not the file exists: its directory resolved.
std::string absolute(const char* path) {
    const std::string name = path;
    const std::size_t slash = name.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    char resolved[PATH_MAX];
    if (!realpath(dir.c_str(), resolved)) return name;
    return std::string(resolved) + "/" + name.substr(slash == std::string::npos ? 0 : slash + 1);
}

long long size_of_fd(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

long long size_of(const char* path) {
    struct stat st {};
    return stat(path, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

using Flush = int (*)(int);

int logged_flush(Flush flush, int fd) {
    const int result = flush(fd);
    if (result == 0) log_line("flush " + std::to_string(size_of_fd(fd)) + " " + path_of(fd));
    return result;
}

}  // namespace

extern "C" int fsync(int fd) {
    static const Flush next = next_definition<Flush>("fsync");
    return logged_flush(next, fd);
}

extern "C" int fdatasync(int fd) {
    static const Flush next = next_definition<Flush>("fdatasync");
    return logged_flush(next, fd);
}

extern "C" int rename(const char* old_path, const char* new_path) noexcept {
    static int (*const rename_next)(const char*, const char*) =
        next_definition<int (*)(const char*, const char*)>("rename");
    log_line("rename " + std::to_string(size_of(old_path)) + " " + absolute(old_path) + " " +
             absolute(new_path));
    return rename_next(old_path, new_path);
}
