// Fuzz harness of the terminal key decoder: the bytes as the codes getch() hands over, with
// pauses of the escape delay between them, and as the window's keycodes.
//
// Input: bytes are fed as codes 0-255, except 0xFF, which takes the next byte x: x = 0 is a
// pause (no input within the escape delay), x = 1 the byte 0xFF itself, any other x the curses
// code 256 + x.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/key_decoder.h"
#include "fuzz_machine.h"

namespace {

// Takes every key the decoder can deliver now. A decoder never hands out more keys and bells
// than codes were fed; more would mean it makes them up, or never empties its input.
void drain(console::KeyDecoder& decoder, bool idle, long& delivered, long fed) {
    console::Decoded out;
    while (decoder.next(out, idle))
        if (++delivered > fed) std::abort();
    if (idle && decoder.waiting()) std::abort();  // a pause settles everything held back
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    console::KeyDecoder decoder;
    long fed = 0, delivered = 0;
    for (std::size_t i = 0; i < size; ++i) {
        int code = data[i];
        if (code == 0xFF && i + 1 < size) {
            const int x = data[++i];
            if (x == 0) {
                drain(decoder, true, delivered, fed);
                continue;
            }
            code = x == 1 ? 0xFF : 256 + x;
        }
        decoder.feed(code);
        ++fed;
        drain(decoder, false, delivered, fed);
    }
    drain(decoder, true, delivered, fed);

    // The same bytes, four at a time, as window keycodes: a PC key found for a keycode leads
    // back to a keycode that gives the same key.
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        int32_t keycode;
        std::memcpy(&keycode, data + i, 4);
        pc::KeyEvent key;
        if (!console::window_key_event(keycode, key)) continue;
        const int back = console::window_keycode_of(key);
        pc::KeyEvent again;
        if (back != 0 && (!console::window_key_event(back, again) || again.scan != key.scan ||
                          again.ascii != key.ascii))
            std::abort();
    }
    return 0;
}
