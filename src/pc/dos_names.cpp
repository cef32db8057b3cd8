// DOS names on the host: a drive letter selects a host directory, "\" and "/" separate
// directories, and each component is matched case-insensitively against what exists, so that a
// directory copied from a DOS disk works whatever the case of its names. A name's code page 437
// characters beyond ASCII are their UTF-8 form on the host. Also directory search.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <vector>

#include "pc/cp437_table.h"
#include "pc/dos.h"
#include "pc/dos_internal.h"
#include "pc/machine.h"
#include "pc/utf8.h"
#include "pc/video.h"

namespace pc {
namespace {

constexpr int NAME_CHARS = 8, EXT_CHARS = 3;
// Characters DOS accepts in a file name besides letters and digits.
constexpr std::string_view k_name_punctuation = "!#$%&'()-@^_`{}~";

bool is_separator(char ch) { return ch == '\\' || ch == '/'; }

// ASCII letters only, whatever the locale: the other bytes of a name are code page 437.
char upper(char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 'a' + 'A') : ch; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

bool is_directory(const std::string& host_path) {
    struct stat st {};
    return stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& host_path) {
    struct stat st {};
    return stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string join(const std::string& dir, const std::string& name) {
    if (dir == ".") return name;
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// The entry of `dir` that `name` denotes: the name itself when it exists, else the first (in
// byte order, so repeatably) entry equal to it ignoring case; empty when there is none.
std::string match_entry(const std::string& dir, const std::string& name) {
    struct stat st {};
    if (lstat(join(dir, name).c_str(), &st) == 0) return name;
    DIR* listing = opendir(dir.c_str());
    if (!listing) return {};
    std::string best;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view candidate = entry->d_name;
        if (same_ignoring_case(candidate, name) && (best.empty() || candidate < best))
            best = candidate;
    }
    closedir(listing);
    return best;
}

// A character DOS accepts in a file name: a letter, a digit, its punctuation, or a code page
// 437 character beyond ASCII.
bool is_name_char(char ch) {
    const auto byte = static_cast<unsigned char>(ch);
    const bool ascii_alnum = (byte >= '0' && byte <= '9') || (upper(ch) >= 'A' && upper(ch) <= 'Z');
    return ascii_alnum || byte >= 0x80 || k_name_punctuation.find(ch) != std::string_view::npos;
}

// The host form of a DOS name component: code page 437 characters beyond ASCII as UTF-8.
std::string host_form(std::string_view dos_name) {
    std::string host;
    for (char ch : dos_name) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80) host += ch;
        else utf8_append(host, k_cp437_unicode[byte]);
    }
    return host;
}

// The DOS form of a host name, in code page 437; false when the name is not UTF-8 or holds a
// character code page 437 does not have.
bool dos_form(std::string_view host, std::string& dos) {
    dos.clear();
    for (std::size_t i = 0; i < host.size();) {
        const auto lead = static_cast<uint8_t>(host[i]);
        const int length = utf8_length(lead);
        char32_t ch = 0;
        if (length == 0 || i + std::size_t(length) > host.size() ||
            !utf8_decode(reinterpret_cast<const uint8_t*>(host.data() + i), length, ch))
            return false;
        const uint8_t code = ch < 0x80 ? uint8_t(ch) : unicode_to_cp437(ch);
        if (code == 0) return false;
        dos += char(code);
        i += std::size_t(length);
    }
    return true;
}

// A name (in its DOS form) in 8.3 form: 1-8 name characters, then optionally a dot and 1-3
// extension characters.
bool is_8_3(std::string_view name) {
    const std::size_t dot = name.find('.');
    const std::string_view base = name.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
    if (base.empty() || base.size() > NAME_CHARS) return false;
    if (dot != std::string_view::npos && (ext.empty() || ext.size() > EXT_CHARS)) return false;
    return std::all_of(base.begin(), base.end(), is_name_char) &&
           std::all_of(ext.begin(), ext.end(), is_name_char);
}

// A name or pattern in the 11-character directory-entry form DOS compares: the name part
// padded to 8 with spaces, then the extension padded to 3. In a pattern "*" fills the rest of
// its part with "?".
using EntryName = std::array<char, NAME_CHARS + EXT_CHARS>;

void fill_part(std::string_view text, char* out, int width) {
    for (int i = 0; i < width; ++i) {
        if (i < int(text.size()) && text[std::size_t(i)] == '*') {
            std::fill(out + i, out + width, '?');
            return;
        }
        out[i] = i < int(text.size()) ? upper(text[std::size_t(i)]) : ' ';
    }
}

EntryName entry_name(std::string_view name) {
    EntryName out{};
    const std::size_t dot = name.find('.');
    fill_part(name.substr(0, dot), out.data(), NAME_CHARS);
    fill_part(dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1),
              out.data() + NAME_CHARS, EXT_CHARS);
    return out;
}

bool wildcard_match(const EntryName& pattern, const EntryName& name) {
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    return true;
}

}  // namespace

int resolve_dos_name(const std::string& dos_name, std::string& host_path) {
    if (dos_name.find('\0') != std::string::npos) return DOSERR_PATH_NOT_FOUND;
    std::string base = ".";
    std::size_t pos = 0;
    if (dos_name.size() >= 2 && dos_name[1] == ':' && upper(dos_name[0]) >= 'A' && upper(dos_name[0]) <= 'Z') {
        const auto& drives = machine_config().drives;
        const auto drive = drives.find(upper(dos_name[0]));
        pos = 2;
        if (drive != drives.end()) {
            base = drive->second;
            if (!is_directory(base)) return DOSERR_NOT_READY;
        }
    }

    // Components as resolved so far, each with whether it exists as a directory on the host
    // (so that ".." knows whether its parent can still be matched against).
    struct Component {
        std::string name;
        bool directory;
    };
    std::vector<Component> path;
    const auto current_dir = [&] {
        std::string dir = base;
        for (const Component& c : path) dir = join(dir, c.name);
        return dir;
    };
    while (pos <= dos_name.size()) {
        std::size_t end = pos;
        while (end < dos_name.size() && !is_separator(dos_name[end])) ++end;
        const std::string part = dos_name.substr(pos, end - pos);
        pos = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (path.empty()) return DOSERR_PATH_NOT_FOUND;  // the root has no parent
            path.pop_back();
            continue;
        }
        if (part.find_first_not_of('.') == std::string::npos) return DOSERR_PATH_NOT_FOUND;
        const bool parent_exists = path.empty() || path.back().directory;
        const std::string dir = current_dir();
        const std::string host_part = host_form(part);
        const std::string found = parent_exists ? match_entry(dir, host_part) : std::string{};
        const std::string name = found.empty() ? host_part : found;
        path.push_back({name, !found.empty() && is_directory(join(dir, name))});
    }
    host_path = current_dir();
    return DOSERR_NONE;
}

bool dos_valid_name_chars(std::string_view name) {
    return std::all_of(name.begin(), name.end(), is_name_char);
}

std::string dos_host_path(const std::string& dos_name) {
    std::string host_path;
    if (dos_name.empty() || resolve_dos_name(dos_name, host_path) != DOSERR_NONE) return {};
    return host_path;
}

std::vector<std::string> dos_find_files(const std::string& dos_pattern) {
    std::size_t split = dos_pattern.find_last_of("\\/");
    if (split == std::string::npos)
        split = dos_pattern.size() >= 2 && dos_pattern[1] == ':' ? 1 : std::string::npos;
    const std::string dir_name = split == std::string::npos ? "" : dos_pattern.substr(0, split + 1);
    const EntryName pattern = entry_name(std::string_view(dos_pattern).substr(dir_name.size()));

    std::string dir;
    if (const int error = resolve_dos_name(dir_name, dir)) {
        dos_fail(error);
        return {};
    }
    DIR* listing = opendir(dir.c_str());
    if (!listing) {
        dos_fail(errno == ENOENT || errno == ENOTDIR ? DOSERR_PATH_NOT_FOUND : DOSERR_ACCESS_DENIED);
        return {};
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view host_name = entry->d_name;
        std::string name;
        if (!dos_form(host_name, name) || !is_8_3(name) || !wildcard_match(pattern, entry_name(name)))
            continue;
        if (!is_regular_file(join(dir, std::string(host_name)))) continue;
        std::transform(name.begin(), name.end(), name.begin(), upper);
        names.push_back(name);
    }
    closedir(listing);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    dos_set_last_error(names.empty() ? DOSERR_NO_MORE_FILES : DOSERR_NONE);
    return names;
}

}  // namespace pc
