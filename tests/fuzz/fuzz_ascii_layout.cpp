// Fuzz harness of the ASCII layout file, read by the layout screen as the export and the import
// show it, for a data file of one of the setups: the export of its samples in that layout, an
// import of a few lines in it, or the screen edited and saved.
//
// Input: the first byte chooses the setup (its value modulo the setups) and the run (its value
// divided by the setups, modulo the runs); the rest is D:\FUZZ.FMT.
#include <cstdint>
#include <iterator>
#include <vector>

#include "ascii_setups.h"
#include "fuzz_machine.h"
#include "maintenance/ascii_exchange.h"

namespace {

constexpr const char* TEXT = "1 08:30:00 05/17/89 1 74.030 2 73.995 3 74.002 4 5 \"Scratch\" 7 9\r\n"
                             "2 09:00:00 05/18/89 -1.5 0.25 3 \"Dent\" 2 125 4 11\r\n\x1a";

struct LayoutRun {
    const char* variables_keys;
    const char* attributes_keys;
    void (*run)();
};
const LayoutRun RUNS[] = {
    {"{ENTER}{F10}", "{ENTER}{F10}", [] { export_ascii(); }},
    {"V{ENTER}{PGDN}Y{ENTER}{F10}", "A{ENTER}{PGDN}Y{ENTER}{F10}", [] { import_ascii(); }},
    // The layout screen itself: the flag turned, a place typed over, F10 (a clash sends the
    // cursor to the field, where ESC leaves).
    {"{ENTER}  {DOWN}{DOWN}3{ENTER}{UP}{F10}{ESC}", "{ENTER}  {DOWN}{DOWN}3{ENTER}{UP}{F10}{ESC}",
     [] { export_ascii(); }},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    constexpr std::size_t SETUPS = std::size(fuzz::ASCII_SETUPS);
    const fuzz::AsciiSetup& setup = fuzz::ASCII_SETUPS[data[0] % SETUPS];
    const LayoutRun& run = RUNS[data[0] / SETUPS % std::size(RUNS)];
    const bool variables = setup.type_mark != KIND_ATTRIBUTES;
    fuzz::start(variables ? run.variables_keys : run.attributes_keys);
    const std::vector<uint8_t> file = fuzz::ascii_setup_file(setup, 3);
    fuzz::put_file("FUZZ.SPC", file.data(), file.size());
    fuzz::put_file("FUZZ.DAT", reinterpret_cast<const uint8_t*>(TEXT), sizeof TEXT - 1);
    fuzz::put_file("FUZZ.FMT", data + 1, size - 1);
    run.run();
    return 0;
}
