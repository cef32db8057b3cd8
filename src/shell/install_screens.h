// The installation screens that edit the settings record in memory.
#pragma once

// The screen-type screen (also run at start-up while no screen type is known); returns 0.
int set_screen_type();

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
