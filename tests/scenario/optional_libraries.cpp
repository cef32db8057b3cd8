// The libraries of the terminal and window consoles, the sixel pictures, the PNG snapshots and
// the PDF printer are opened only by a run that uses them: the script console starts, runs and
// ends with none of them loaded, while a window run loads its plugin (which shows that the
// loader's own record sees them). A build with the C++ runtime linked in maps no libstdc++.so,
// whichever console runs.

#include <cstdlib>

#include "program_run.h"

namespace {

namespace fs = std::filesystem;
using scenario::read_file;
using scenario::run_program;
using scenario::write_file;

constexpr const char* OPTIONAL_LIBRARIES[] = {
    "libncursesw", "libtinfo", "libSDL2", "libsixel", "libpng", "libcairo", "vardek-terminal.so",
    "vardek-window.so", "vardek-sixel.so", "vardek-png.so", "vardek-pdf.so"};

// The libraries the dynamic loader opened during one run, from its own record of them.
std::string loaded_libraries(const fs::path& dir, const std::string& console) {
    write_file(dir / "keys", "SPACE F10 y\n");
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("loader.", 0) == 0) fs::remove(entry.path());
    run_program(dir, {"PATH=/usr/bin:/bin", "VARDEK_CONSOLE=" + console, "VARDEK_KEYS=" + (dir / "keys").string(),
                      "SDL_VIDEODRIVER=dummy", "LD_DEBUG=files", "LD_DEBUG_OUTPUT=" + (dir / "loader").string()});
    std::string record;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("loader.", 0) == 0) record += read_file(entry.path());
    return record;
}

TEST(OptionalLibraries, OnlyARunThatUsesOneLoadsIt) {
    char pattern[] = "/tmp/vardek-libraries-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::copy_file(VARDEK_HELP_FILE, dir / "vardek.hlp");

    const std::string script = loaded_libraries(dir, "script");
    ASSERT_NE(script.find("file="), std::string::npos) << "the loader kept no record";
    for (const char* library : OPTIONAL_LIBRARIES)
        EXPECT_EQ(script.find(library), std::string::npos) << library << " loaded by the script console";

    const std::string window = loaded_libraries(dir, "window");
    EXPECT_NE(window.find("vardek-window.so"), std::string::npos);
    EXPECT_NE(window.find("libSDL2"), std::string::npos);
    if (!HasFailure()) fs::remove_all(dir);
}

TEST(OptionalLibraries, NoSharedCxxRuntimeWhereItIsLinkedIn) {
    if (!VARDEK_PRIVATE_CXX_RUNTIME) GTEST_SKIP() << "this build uses the shared C++ runtime";
    char pattern[] = "/tmp/vardek-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    fs::copy_file(VARDEK_HELP_FILE, dir / "vardek.hlp");
    for (const char* console : {"script", "window"}) {
        const std::string record = loaded_libraries(dir, console);
        ASSERT_NE(record.find("file="), std::string::npos) << "the loader kept no record";
        EXPECT_EQ(record.find("libstdc++"), std::string::npos) << "libstdc++.so loaded by the " << console << " console";
    }
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
