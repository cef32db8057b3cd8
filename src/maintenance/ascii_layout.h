// The field layout of the ASCII exchange file: which fields a line holds and in what order,
// the layout screen that edits it, and the 16-byte layout file NAME.fmt that keeps it.
#pragma once

#include <array>
#include <cstdint>

// Items of the layout. Item 0 is a YES/NO flag; the others hold the place (1, 2, ...) of their
// field in a line, or 0 when the field is not in the file.
constexpr int WITH_NUMBERS = 0, AT_SAMPLE_NO = 1, AT_TIME = 2, AT_DATE = 3, AT_VALUES = 4,
              AT_SIZE = 5, AT_DEFECTIVES = 6, AT_TOTAL = 7;
constexpr int ASCII_LAYOUT_ITEMS = 8;
constexpr long ASCII_LAYOUT_FILE_SIZE = 2 * ASCII_LAYOUT_ITEMS;

struct AsciiLayout {
    int16_t item[ASCII_LAYOUT_ITEMS];
};

using AsciiLayoutBytes = std::array<uint8_t, ASCII_LAYOUT_FILE_SIZE>;

// The layout offered when no layout file exists: NO, then item i at place i.
AsciiLayout default_ascii_layout();
// The items a file of this type mark uses: 5 for variables (|kind| 1), 8 otherwise.
int ascii_layout_items(int kind);
// The item (1 .. items - 1) whose field stands at `position`, or 0 when none does.
int layout_item_at(const AsciiLayout& layout, int items, int position);
// The F10 check: for each item i (ascending) the first later item that holds the same nonzero
// place clashes with it. Returns the number of clashes found and puts the field (item + 1) of
// the last clashing item into *field.
int layout_clashes(const AsciiLayout& layout, int items, int* field);

AsciiLayoutBytes encode_ascii_layout(const AsciiLayout& layout);
// The items a layout file of `size` bytes holds replace those of `layout`; items beyond the
// end of a short file keep their values.
void decode_ascii_layout(const uint8_t* bytes, long size, AsciiLayout& layout);

// The layout screen for the settings' file name (NAME): reads NAME.fmt into *layout when it
// exists, edits it, and on F10 stores it in *layout and NAME.fmt. Returns -68 (F10) or -27
// (ESC, or no memory for the window, after "Insufficient memory.").
int edit_ascii_layout(int kind, AsciiLayout* layout);
