// The ASCII exchange: a data file's samples written to the text file NAME.dat one line a
// sample, and the samples of such a text file appended to a data file, both in the field
// layout of the layout screen (ascii_layout.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "datafile/spc_format.h"
#include "maintenance/ascii_layout.h"

namespace pc { struct DosFile; }

// "VARDEK II -> ASCII": writes every sample of NAME.spc to NAME.dat. Returns 1.
int export_ascii();
// "ASCII -> VARDEK II": asks for the kind and runs the data file job's import. Returns 1.
int import_ascii();
// The import jobs, run by the data file job once the set-up is accepted and saved: ask for
// the text file's NAME, show its layout, append its samples to the open data file and count
// them in the kind header, which the job writes back afterwards. The help line then tells how
// many samples were added, until a key is pressed.
void import_variables_ascii(pc::DosFile* file, VariablesHeader& header);
void import_attributes_ascii(pc::DosFile* file, AttributesHeader& header);

// --- the lines of the export ------------------------------------------------------------------

// Appends the line of one sample (its fields in place order, each followed by a space, then
// CR LF) to `line`.
void append_variables_line(const AsciiLayout& layout, const VariablesHeader& header,
                           const VariablesSample& sample, std::string& line);
void append_attributes_line(const AsciiLayout& layout, const AttributesHeader& header,
                            const AttributesSample& sample, std::string& line);

// --- the tokens of the import ----------------------------------------------------------------

// The text of an exchange file as the import reads it: from memory, or from an open file in
// blocks. The text ends at the end of its bytes or at the first Ctrl-Z.
struct AsciiText {
    pc::DosFile* file = nullptr;  // nullptr: all of the text is in `bytes`
    std::string bytes;
    std::size_t pos = 0;
    long taken = 0;  // characters taken from the text so far
    bool ended = false;
    bool failed = false;  // a read of the file failed (the text ends there)
};
AsciiText ascii_text(std::string_view text);
AsciiText ascii_text(pc::DosFile* file);

// Skips the separators before the next token of a file of this kind: false when the text
// ends first.
bool skip_to_token(AsciiText& text, int kind);

// Reads one sample from the tokens, its fields in place order; the fields the layout leaves
// out keep the values of `sample` (a new sample), but for the total of an attributes sample's
// defects, which is then the sum of its counts. Missing tokens at the end of the text read as
// empty: 0, or the stored form of the reading 0.
void read_variables_sample(AsciiText& text, const AsciiLayout& layout,
                           const VariablesHeader& header, VariablesSample& sample);
void read_attributes_sample(AsciiText& text, const AsciiLayout& layout,
                            const AttributesHeader& header, AttributesSample& sample);

// The stored form of an imported reading x: x itself without base and decimals, otherwise the
// smallest integer not below (x - base) x 10^decimals, where a value within 1e-6 of the
// integer below it counts as that integer (the noise of the decimal arithmetic).
double imported_reading(double x, const VariablesHeader& header);
