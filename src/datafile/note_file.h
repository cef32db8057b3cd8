// The note of a sample: the companion file NAME.not (a count, then 132-byte notes numbered from
// 1, never removed or renumbered) and the pop-up box that shows a note and, on the text screens,
// writes a new note or changes one.
#pragma once

#include "datafile/note_format.h"

// Where the note box goes for the cursor at (row, col): rows r + 6 .. r + 11 when r < 13, else
// 3 .. 8; columns 44 .. 79 when c < 40, else 3 .. 38; so that it leaves the spot uncovered.
void note_box_place(int row, int col, int* top, int* left);

// Shows the note of a sample whose note word is `note` and, in a text mode, edits it. Returns
// what the caller stores back into the note word: `note` itself for an existing note, the new
// note's number (negative when `note` was, so that a deleted sample stays deleted) when one was
// written, 0 when nothing was written or after a failure (reported once).
int edit_note(int note);
// The note box of a chart screen: shows the note of a sample whose note word is `note` until a
// key is pressed, whatever the video mode (the Hercules graphics page answers mode 7, as the
// monochrome text mode does), and writes nothing: no note is changed or made, no file created.
void show_note(int note);
