// The numbered error messages of row 23, the numbered help lines and the questions and name
// prompts of row 24. The help viewer is in help_viewer.cpp.
#include "ui/messages.h"

#include <cstdio>
#include <cstring>

#include "pc/dos.h"
#include "pc/keyboard.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/screen.h"
#include "ui/help_topics.h"

namespace {

// Turns message, help and question numbers into text on the screen and collects the replies.
// Errors pass through show_message_line, which holds the program until a key is pressed, while
// show_rule_message draws its text and returns at once. Questions enter through ask, which saves
// the bottom text row, lets ask_on_row_24 find the kind in the tables and run the matching reader,
// then puts the row back. Name prompts write their answer straight into g_settings; the other
// questions answer through the returned number.
constexpr const char* ERROR_TEXTS[41] = {
    "DOS I/O Error.",                       // 0
    "Invalid entry.  Try again.",           // 1
    "Can't find or open Help File.",        // 2
    "Wrong type of SPC File.",              // 3
    "Can't open SPC File.",                 // 4
    "Insufficient memory.",                 // 5
    "SPC file read error.",                 // 6
    "Maximum record count exceeded.",       // 7
    "Attempt to exit an incompete sample",  // 8
    "Maximum file size reached.",           // 9
    "Nothing to edit.",                     // 10
    "Can't find Note File.",                // 11
    "Can't find record.",                   // 12
    "Error reading Note File.",             // 13
    "%s is in use on another PC.",          // 14: the name of the file another program holds
    "", "", "",                             // 15-17
    "Error writting to file.",              // 18
    "Error reading Help File.",             // 19
    "Can't find or open Info File(.inf).",  // 20
    "", "",                                 // 21-22
    "Invalid Date Entry.",                  // 23
    "No more data to report.",              // 24
    "Screen gaphics not available.",        // 25
    "", "", "",                             // 26-28
    "File already in VARDEK II format.",    // 29
    "Press any key to continue.",           // 30
    "No graphics printer specified",        // 31
    "Defectives greater than sample size",  // 32
    "Variable sample size not allowed",     // 33
    "Sample size not equal to one",         // 34
    "No defects found in files",            // 35
    "First Date greater than Last Date",    // 36
    "Can't open ASCII (.dat) file",         // 37
    "Failure to read ASCII (.dat) file",    // 38
    "Too many samples for calculation",     // 39
    "Sample size cannot equal zero.",       // 40
};

// The leading spaces centre the text, since show_help_text writes from column 1. The index is the
// help line number, so the order must stay, and a new line also needs the upper bound in
// help_line_text raised.
constexpr const char* HELP_LINES[13] = {
    " ",
    "                        Enter choice (F1 through F10)                        ",
    "    Use the arrow keys to locate cursor. ESC-quit, F10-save, PgDn to chart.  ",
    "                                 Please Wait                                 ",
    "Use arrows to locate cursor. ENTER to change, ESC-quit, F10-save, PgDn-chart.",
    "       Use arrows to locate cursor, PgUp and PgDn to change pages.           ",
    "Use arrow keys to select window, press ENTER to change, ESC-quit, F10-save   ",
    "PgUp PgDn - background, Up Down Arrows - foreground, Left Right arrows - border",
    "        Use arrow keys to make selelection.  ESC to quit, F10 to save.       ",
    " Use the arrow keys to locate cursor for changes.  ESC to quit, F10 to save. ",
    "    Use the arrow keys to locate cursor. ESC-quit, F10-save, PgDn for data. ",
    "Use arrows to locate cursor. ENTER to change, ESC-quit, F10-save, PgDn-data.",
    "      Use the arrow keys to locate cursor. ESC-quit, F10 or  PgDn for data. ",
};

// The name prompts: which settings field they edit, its length and the help topic.
struct NamePrompt {
    int kind;
    const char* what;
    // Limits both the typing and the marked cells. The field starts at column 45, so the path's 30
    // cells end at column 74; ask_name's 32-byte buffer allows 31 characters at most.
    int length;
    bool file_name;  // stored upper case, and refused when DOS would refuse it
    int help_topic;
};
constexpr NamePrompt NAME_PROMPTS[] = {
    {ASK_PATH, "PATH", 30, false, HELP_PATH_PROMPT},
    {ASK_FILE, "FILE", 8, true, HELP_FILE_PROMPT},
    {ASK_ASCII_FILE, "ASCII FILE", 8, true, HELP_ASCII_FILE_PROMPT},
};

// The Y/N questions and where they stand on row 24.
struct Question {
    int kind;
    const char* text;  // "%s" takes the settings' file name
    int column;
};
constexpr Question QUESTIONS[] = {
    {ASK_CONVERT, "CAUTION: VARDEK->VARDEK II. Ok to continue? <Y/N> ", 10},
    {ASK_PACK, "         Ok to pack file %s <Y/N> ", 10},
    {ASK_EXIT, "             OK to exit VARDEK II. <Y,N> ", 10},
    {ASK_NEGATIVE, "    Will you be entering any negative numbers? <Y/N>", 10},
    {ASK_YES_NO, "", 10},
    {ASK_CORRECT, "          Is this information correct? <Y/N>  ", 10},
    {ASK_DELETE, "This deletes %s from the disk.  Continue (Y/N) ", 10},
};

// One key through DOS console input, taken whole: an extended key's scan code is read too,
// so that it cannot turn up later as a character.
int console_key() {
    int ch = pc::dos_console_input();
    // Such a key comes back as 0, which matches no letter, so the question loops beep at it.
    if (ch == 0) pc::dos_console_input();
    return ch;
}

void move_to(int row, int col) { cursor_ctl(row, col, CUR_SET); }

// The settings' file name as a C string of at most 8 characters, whatever the file held.
std::string current_file_name() {
    return std::string(g_settings.file_name, strnlen(g_settings.file_name, 8));
}

char* prompt_field(int kind) {
    // ASK_FILE and ASK_ASCII_FILE share one field: a name entered at either prompt becomes the
    // name for both.
    return kind == ASK_PATH ? g_settings.data_path : g_settings.file_name;
}

// Edits a copy of the setting and stores it only on Enter. Both Enter and Esc return 0, so the
// caller cannot tell from the result whether the name was changed.
int ask_name(const NamePrompt& prompt) {
    char line[40];
    std::snprintf(line, sizeof line, "ENTER %s NAME -->", prompt.what);
    move_to(24, 20);
    put_string(line);
    set_cursor_shape(CURSOR_LINE);
    move_to(24, 45);
    mark_cells(prompt.length, MARK_REVERSE);

    static constexpr int END_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_F1, KEY_F9, 0};
    // Keep this list equal to END_KEYS. Both end in 0, which is how the searches through them
    // stop.
    static constexpr int NAV_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_F1, KEY_F9, 0};
    // Paired with NAV_KEYS by position. navigate_key hands back a move of -10 or less unchanged,
    // so Enter gives -13 and Esc -27, which cannot be confused with field number 1. F1 and F9 are
    // served inside navigate_key, which then returns 1, and the loop goes round again.
    static constexpr int NAV_MOVES[] = {-13, -27, 0, 0};
    char* field = prompt_field(prompt.kind);
    for (;;) {
        char buffer[32];
        // Each round starts again from the stored setting, so text typed before F1, F9 or a
        // refused name is dropped. The precision stops the copy at the field's length even if no
        // terminator comes before it.
        std::snprintf(buffer, sizeof buffer, "%.*s", prompt.length, field);
        char shown[40];
        // Padding to the full length wipes what the last round left in the field.
        std::snprintf(shown, sizeof shown, "%-*s", prompt.length, buffer);
        move_to(24, 45);
        put_string(shown);
        move_to(24, 45);
        int end_key = 0;
        // With nothing typed the buffer keeps the old name, so a bare Enter accepts it. Filling
        // the field counts as Enter too: the eighth character of a file name ends the entry.
        input_line(prompt.length, buffer, &end_key, END_KEYS);
        int code = navigate_key(end_key, 1, 1, prompt.help_topic, NAV_KEYS, NAV_MOVES);
        if (code == -13) {
            if (prompt.file_name) upcase_string(buffer);
            // A file name is typed without its extension: a character DOS refuses, or a dot,
            // would make a file that no directory search lists.
            if (prompt.file_name && !pc::dos_valid_name_chars(buffer)) {
                show_error(ERR_INVALID_ENTRY);
                continue;
            }
            // The field needs room for the length plus a terminator: 31 bytes for the path, 9 for
            // a file name.
            std::memcpy(field, buffer, std::strlen(buffer) + 1);
            break;
        }
        if (code == -27) break;
    }
    set_cursor_shape(CURSOR_HIDDEN);
    return 0;
}

int ask_yes_no(const Question& question) {
    if (question.text[0]) {
        char text[100];
        std::string name = current_file_name();
        // The table text is itself the format. Questions without "%s" ignore the name, and a
        // literal percent sign in a new question would have to be doubled.
        std::snprintf(text, sizeof text, question.text, name.c_str());
        move_to(24, question.column);
        put_string(text);
    }
    // Only Y or N leaves this loop; Esc beeps like other keys.
    for (;;) {
        int ch = console_key();
        if (ch == 'Y' || ch == 'y') return 1;
        if (ch == 'N' || ch == 'n') return 0;
        beep();
    }
}

int ask_kind() {
    move_to(24, 15);
    put_string("(V)ariables data or (A)ttributes data <V/A>");
    for (;;) {
        int ch = console_key();
        if (ch == 'V' || ch == 'v') return 1;
        if (ch == 'A' || ch == 'a') return 2;
        beep();
    }
}

int ask_press_key(const char* text) {
    move_to(24, 25);
    put_string(text);
    move_to(24, 25);
    read_key();
    return 0;
}

// A kind found nowhere returns 0, the same value as a "no".
int ask_on_row_24(int kind) {
    for (const NamePrompt& prompt : NAME_PROMPTS)
        if (prompt.kind == kind) return ask_name(prompt);
    for (const Question& question : QUESTIONS)
        if (question.kind == kind) return ask_yes_no(question);
    if (kind == ASK_PRESS_KEY) return ask_press_key("Press any key to continue.");
    if (kind == ASK_PRINTER_READY) return ask_press_key("Ready Printer. Press any key.");
    if (kind == ASK_KIND) return ask_kind();
    return 0;
}

// Messages stand out in bright white on a red background or a screen without colour, else in
// bright red.
int message_colour() {
    return (g_text_bg == 4 || g_settings.screen_type == SCREEN_NONE ||
            g_settings.screen_type == SCREEN_BW_COMPOSITE)
               ? 15
               : 12;
}

// The message line of row 23: the DOS error code when there is one, the text blinking, and
// "Press any key to continue." until a key is pressed.
void show_message_line(const char* text, int dos_error) {
    const int colour = message_colour();
    beep();
    move_to(23, 1);
    if (dos_error != 0) {
        char code[8];
        // A code such as 5 becomes "  5 " and fills columns 1 to 4, clear of the text at column 6.
        std::snprintf(code, sizeof code, " %2d ", dos_error);
        put_string_colour(code, colour, g_text_bg);
    }
    move_to(23, 6);
    put_string_colour(text, colour, g_text_bg);
    // mark_cells takes no position, so the cursor goes back to the start of the text. The 35 cells
    // reach column 40, which leaves the prompt at column 45 steady.
    move_to(23, 6);
    mark_cells(35, MARK_BLINK);
    move_to(23, 45);
    put_string_colour("Press any key to continue.", colour, g_text_bg);
    console_key();
    clear_line(23);
}

}  // namespace

const char* error_text(int n) {
    // Numbers outside 1 to 40 fall back to entry 0, so 41 shows "DOS I/O Error."; a longer table
    // needs this bound raised as well.
    if (n < 1 || n > 40) n = 0;
    return ERROR_TEXTS[n];
}

// The DOS error is fetched before the message line beeps or waits for a key, so those calls cannot
// change the code shown.
void show_error(int n) { show_message_line(error_text(n), pc::dos_last_error()); }

void show_error_text(const char* text) { show_message_line(text, 0); }

void show_error_naming(int n, const std::string& name) {
    char text[64];
    // The message is used as a format and should hold one "%s", as number 14 does. The result is
    // cut to 63 characters.
    std::snprintf(text, sizeof text, error_text(n), name.c_str());
    show_message_line(text, pc::dos_last_error());
}

// Leaves the message on row 23 without waiting, so the user can go on typing; a later clear or
// message on that row removes it.
void show_rule_message(const char* text) {
    clear_line(23);
    move_to(23, 30);
    put_string_colour(text, message_colour(), g_text_bg);
    beep();
}

const char* help_line_text(int n) {
    if (n < 0 || n > 12) return "";
    return HELP_LINES[n];
}

void show_help_line(Window win, int n) { show_help_text(win, help_line_text(n)); }

void show_help_text(Window win, const char* text) {
    // The cursor is put back at the end, so a form can change its help line in the middle of an
    // entry.
    int row = cursor_ctl(0, 0, CUR_ROW);
    int col = cursor_ctl(0, 0, CUR_COL);
    // A frame colour equal to the screen background would be invisible, so the text colour steps
    // in. Adding 8 then selects the bright shade: frame 1 on background 1 with text 7 gives 15.
    int colour = win.frame_fg == g_text_bg ? win.text_fg : win.frame_fg;
    if (colour < 8) colour += 8;
    clear_line(24);
    move_to(24, 1);
    put_string_colour(text, colour, g_text_bg);
    move_to(row, col);
}

int ask(int kind) {
    // Room for 80 columns and the terminator.
    char saved[81];
    read_screen_row(24, saved);
    clear_line(24);
    int result = ask_on_row_24(kind);
    clear_line(24);
    move_to(24, 1);
    // Only the characters were saved, so a help line drawn in a bright window colour returns in
    // the normal text colours. The earlier cursor position is not restored either; a caller that
    // needs it must keep it.
    put_string_colour(saved, g_text_fg, g_text_bg);
    return result;
}
