// Finding and opening the plugin libraries: first beside the running program (a build tree),
// then in the installed library directory. No environment variable or working directory takes
// part, so that nothing outside the installation decides which code a run loads.

#include "pc/plugins.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstddef>
#include <iterator>
#include <map>
#include <utility>

#ifndef VARDEK_PLUGIN_DIR
// A build may define this on the compiler command line; the default applies only when it has not.
#define VARDEK_PLUGIN_DIR "/usr/local/lib/vardek"
#endif

namespace pc {
namespace {

struct PluginLibrary {
    Plugin plugin;
    const char* file;
};

constexpr PluginLibrary PLUGIN_LIBRARIES[] = {
    {Plugin::terminal, "vardek-terminal.so"},
    {Plugin::window, "vardek-window.so"},
    {Plugin::sixel, "vardek-sixel.so"},
    {Plugin::png, "vardek-png.so"},
    {Plugin::pdf, "vardek-pdf.so"},
    {Plugin::pictures, "vardek-pictures.so"},
};

constexpr std::size_t PLUGIN_COUNT = std::size(PLUGIN_LIBRARIES);

// Searches by value, so the table's order need not follow the enum's; PLUGIN_COUNT means not
// found.
std::size_t library_index(Plugin plugin) {
    for (std::size_t i = 0; i < PLUGIN_COUNT; ++i)
        if (PLUGIN_LIBRARIES[i].plugin == plugin) return i;
    return PLUGIN_COUNT;
}

std::string program_directory() {
    std::array<char, PATH_MAX> path{};
    // readlink writes no terminating zero, so the text is built from the returned length. For
    // /opt/x/bin/prog the result is /opt/x/bin.
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    std::string text(path.data(), static_cast<std::size_t>(length));
    const std::size_t slash = text.rfind('/');
    return slash == std::string::npos ? std::string() : text.substr(0, slash);
}

void* open_library(const char* file, std::string& error) {
    std::string reasons;
    for (const std::string& dir : {program_directory(), std::string(VARDEK_PLUGIN_DIR)}) {
        if (dir.empty()) continue;
        const std::string path = dir + "/" + file;
        // An absent file is passed over without a reason, so `reasons` stays empty unless a file
        // that exists fails to load.
        if (access(path.c_str(), F_OK) != 0) continue;
        // The path contains a slash, so dlopen takes it as it is and does not search the library
        // path. RTLD_NOW makes an unresolved function fail here, with a reason, rather than at its
        // first call; RTLD_LOCAL keeps the plugin's symbols from resolving those of libraries
        // loaded later.
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
        const char* why = dlerror();
        reasons = why != nullptr ? why : path + ": cannot be loaded";
    }
    error = reasons.empty() ? std::string(file) + " is not installed (looked beside the program and in " +
                                  VARDEK_PLUGIN_DIR + ")"
                            : reasons;
    return nullptr;
}

// Built on first use, so an entry can be registered even during static initialisation. The key
// holds the symbol as a string and so compares its text, not its pointer.
std::map<std::pair<Plugin, std::string>, void*>& provided() {
    static std::map<std::pair<Plugin, std::string>, void*> entries;
    return entries;
}

}  // namespace

void provide_plugin_symbol(Plugin plugin, const char* symbol, void* entry) {
    // A second call for the same pair replaces the first entry.
    provided()[{plugin, symbol}] = entry;
}

void* plugin_symbol(Plugin plugin, const char* symbol, std::string& error) {
    // Looked up before any library is opened, so a provided symbol needs no plugin file.
    if (auto given = provided().find({plugin, symbol}); given != provided().end()) return given->second;
    static void* handles[PLUGIN_COUNT] = {};
    const std::size_t index = library_index(plugin);
    if (index == PLUGIN_COUNT) {
        error = "unknown plugin";
        return nullptr;
    }
    const char* file = PLUGIN_LIBRARIES[index].file;
    // An opened handle is kept and never closed, so returned entry points stay valid; a failed
    // open leaves null, and the next call tries again.
    if (handles[index] == nullptr) handles[index] = open_library(file, error);
    if (handles[index] == nullptr) return nullptr;
    dlerror();
    void* entry = dlsym(handles[index], symbol);
    if (entry == nullptr) error = std::string(file) + " has no " + symbol;
    return entry;
}

}  // namespace pc
