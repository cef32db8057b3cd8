// Fuzz harness of the conversion of earlier files: the bytes as D:\FUZZ.SPC, converted by
// "VARDEK -> VARDEK II" as the menu item runs it (the file name kept, Y to the caution); a
// file it converts must then open as a data file of the current format.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "datafile/sample_io.h"
#include "fuzz_machine.h"
#include "maintenance/conversion.h"
#include "pc/dos.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::start("{ENTER}Y");
    fuzz::put_file("FUZZ.SPC", data, size);
    convert_old_file();
    if (!pc::dos_exists("D:\\FUZZ.OLD")) return 0;  // refused: nothing converted

    // The converted file opens as a data file of the current format, as every job opens it.
    pc::DosFile* file = pc::dos_open("D:\\FUZZ.SPC", pc::OpenMode::read);
    if (!file) std::abort();
    DataFileHeaders headers{};
    if (read_data_file_headers(file, KIND_WITH_SAMPLES, headers) < 0 &&
        read_data_file_headers(file, KIND_PARETO, headers) < 0) {
        std::fprintf(stderr, "fuzz: a converted file does not open\n");
        std::abort();
    }
    pc::dos_close(file);
    return 0;
}
