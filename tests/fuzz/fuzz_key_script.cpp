// Fuzz harness of the key script parser: the bytes as the script file VARDEK_KEYS names, read
// and parsed as the script console does before the program starts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/key_script.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::put_file("keys.txt", data, size);
    std::vector<console::ScriptItem> items;
    std::string error;
    if (console::load_key_script("keys.txt", items, error)) {
        // Every item is a snapshot or a key the keyboard has: an ASCII code or a scan code.
        for (const console::ScriptItem& item : items)
            if (!item.snapshot && item.key.ascii == 0 && item.key.scan == 0) std::abort();
    } else if (error.rfind("key script line ", 0) != 0) {
        std::fprintf(stderr, "unexpected error: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
