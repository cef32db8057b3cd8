// Whole-file writes of vardek-report over the machine's replacement files.
#include "report/output_file.h"

#include <sys/stat.h>

#include "pc/dos.h"

namespace report {

bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    // stat follows symbolic links, so a link and its target count as one file. Inode numbers
    // repeat across devices, hence both are compared.
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string write_whole_file(const std::string& path, const std::string& bytes) {
    pc::DosFile* file = pc::dos_open_replacement_host(path);
    if (!file) return "cannot be created";
    // A short count is a failure too; discarding the replacement here keeps a partly written file
    // from being committed.
    if (pc::dos_write(file, bytes.data(), long(bytes.size())) != long(bytes.size())) {
        pc::dos_discard_replacement(file);
        return "cannot be written";
    }
    return pc::dos_commit_replacement(file) == 0 ? "" : "cannot be written";
}

}  // namespace report
