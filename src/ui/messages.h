// The numbered error messages, the numbered help lines of row 24, the questions and name
// prompts of row 24, and the help viewer over the help file.
#pragma once

#include <cstdint>
#include <string>

#include "ui/window.h"

namespace pc { struct DosFile; }

constexpr int ERR_DOS_IO = 0, ERR_INVALID_ENTRY = 1, ERR_HELP_OPEN = 2, ERR_SPC_TYPE = 3,
              ERR_SPC_OPEN = 4, ERR_NO_MEMORY = 5, ERR_SPC_READ = 6, ERR_MAX_RECORDS = 7,
              ERR_INCOMPLETE_SAMPLE = 8, ERR_MAX_FILE_SIZE = 9, ERR_NOTHING_TO_EDIT = 10,
              ERR_NOTE_FIND = 11, ERR_RECORD_FIND = 12, ERR_NOTE_READ = 13, ERR_IN_USE = 14,
              ERR_WRITE = 18,
              ERR_HELP_READ = 19, ERR_INF_OPEN = 20, ERR_DATE = 23, ERR_NO_MORE_DATA = 24,
              ERR_NO_GRAPHICS = 25, ERR_PRESS_KEY = 30, ERR_NO_GFX_PRINTER = 31,
              ERR_DEFECTIVES_GT_SIZE = 32, ERR_VARIABLE_SIZE = 33, ERR_SIZE_NOT_ONE = 34,
              ERR_NO_DEFECTS = 35, ERR_DATE_ORDER = 36, ERR_DAT_OPEN = 37, ERR_DAT_READ = 38,
              ERR_TOO_MANY_SAMPLES = 39, ERR_SIZE_ZERO = 40;
// A free number of the table: the conversion refuses a file already in the current format.
constexpr int ERR_ALREADY_CONVERTED = 29;

constexpr int ASK_PATH = 0, ASK_FILE = 2, ASK_PRESS_KEY = 3, ASK_PRINTER_READY = 4,
              ASK_CONVERT = 5, ASK_PACK = 6, ASK_EXIT = 7, ASK_NEGATIVE = 8, ASK_YES_NO = 9,
              ASK_CORRECT = 10, ASK_DELETE = 11, ASK_ASCII_FILE = 12, ASK_KIND = 15;

// The text of message n (message 0 for a number outside 1-40).
const char* error_text(int n);
void show_error(int n);
// A form's validation message: on row 23 from column 30 in the colour of the error messages,
// with the bell; it does not wait for a key.
void show_rule_message(const char* text);
// A message of its own on row 23, shown as show_error shows the numbered ones (no DOS error
// code); at most 35 characters.
void show_error_text(const char* text);
// A message of the table whose text names a file (ERR_IN_USE), shown as show_error shows it.
void show_error_naming(int n, const std::string& name);
// The text of help line n ("" outside the table).
const char* help_line_text(int n);
void show_help_line(Window win, int n);
// A help line of the caller's own text, shown as the numbered ones are.
void show_help_text(Window win, const char* text);
int ask(int kind);

// The help file's index: topic t's text runs from offsets[2t] to offsets[2t + 1] (exclusive).
constexpr int HELP_TOPICS = 100;
constexpr int HELP_PAGES = 10;
constexpr int HELP_PAGE_LINES = 10;
constexpr int HELP_LINE_CHARS = 62;
struct HelpIndex {
    long offsets[2 * HELP_TOPICS];
};
// Reads the index from the start of the open help file: 0, or -1 when the file ends inside it,
// a number is malformed, or an offset lies outside the file or a topic runs backwards.
int read_help_index(pc::DosFile* file, HelpIndex* index);
void show_help(int topic);
