// Fuzz harness of the ASCII import: the exchange file imported by "ASCII -> VARDEK II" into a
// data file of one of the setups (variables of every reading width, attributes with few and all
// defects) in that setup's layout, as the menu item runs it; then the same text read sample by
// sample from memory by the tokenizer.
//
// Input: the first byte chooses the setup; the rest is D:\FUZZ.DAT.
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#include "ascii_setups.h"
#include "fuzz_machine.h"
#include "maintenance/ascii_exchange.h"

namespace {

// The kind, the file name kept, the header fields accepted and confirmed, the text file's name
// kept, the layout accepted.
constexpr const char* VARIABLES_KEYS = "V{ENTER}{PGDN}Y{ENTER}{F10}";
constexpr const char* ATTRIBUTES_KEYS = "A{ENTER}{PGDN}Y{ENTER}{F10}";

// Reads samples from memory until the tokens run out, as the import's loop does; the
// number of samples is bounded by the tokens, since each one takes at least one.
void read_from_memory(const fuzz::AsciiSetup& setup, std::string_view text) {
    AsciiText tokens = ascii_text(text);
    const bool variables = setup.type_mark != KIND_ATTRIBUTES;
    VariablesHeader vh = new_variables_header();
    vh.sample_size = static_cast<int16_t>(setup.sample_size);
    vh.base = static_cast<int16_t>(setup.base);
    vh.decimals = static_cast<int16_t>(setup.decimals);
    AttributesHeader ah = new_attributes_header();
    ah.defect_count = static_cast<int16_t>(setup.defects);
    for (std::size_t samples = 0; skip_to_token(tokens, variables ? KIND_VARIABLES : KIND_ATTRIBUTES);
         ++samples) {
        if (samples > text.size()) __builtin_trap();
        if (variables) {
            VariablesSample sample = new_variables_sample();
            read_variables_sample(tokens, setup.layout, vh, sample);
        } else {
            AttributesSample sample = new_attributes_sample(ah.default_size);
            read_attributes_sample(tokens, setup.layout, ah, sample);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const fuzz::AsciiSetup& setup = fuzz::ASCII_SETUPS[data[0] % std::size(fuzz::ASCII_SETUPS)];
    ++data;
    --size;
    const bool variables = setup.type_mark != KIND_ATTRIBUTES;
    fuzz::start(variables ? VARIABLES_KEYS : ATTRIBUTES_KEYS);
    const std::vector<uint8_t> file = fuzz::ascii_setup_file(setup, 2);
    fuzz::put_file("FUZZ.SPC", file.data(), file.size());
    const AsciiLayoutBytes layout = encode_ascii_layout(setup.layout);
    fuzz::put_file("FUZZ.FMT", layout.data(), layout.size());
    fuzz::put_file("FUZZ.DAT", data, size);
    import_ascii();

    read_from_memory(setup, std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
