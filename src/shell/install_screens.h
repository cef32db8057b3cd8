// The installation screens that edit the settings record in memory: screen colours, screen
// type, company information, header labels and printer type.
#pragma once

#include "shell/settings.h"
#include "ui/window.h"

// The colour screen: picks one of the five windows and edits its colours; returns 1 (it
// draws over the whole screen, so the menu is redrawn).
int set_screen_colours();
// The colour editor for working triple `index` (0-4) of `triples`, drawn as a sample box over
// `win`, the colour screen's frame. ENTER or F10 keep the edit in triples[index].
void edit_colour_triple(Window win, int index, ColourTriple* triples);

// The screen-type screen (also run at start-up while no screen type is known); returns 0.
int set_screen_type();

// These return 0, or 1 when there was no memory to save the menu under their window and they
// drew over it instead.
int set_company_info();
int set_header_labels();
int set_printer_type();

// A list of choices on consecutive rows with the current one reversed, run with the arrow
// keys: the chosen index (0-based) on F10 or ENTER, -1 on ESC.
struct ChoiceList {
    const char* const* labels;
    int count;
    int first_row, column;
    int text_fg;  // the window's text colour (bright colours get their intensity back)
    int help_topic;
};
int run_choice_list(const ChoiceList& list, int current);
