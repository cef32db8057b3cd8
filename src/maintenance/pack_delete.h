// File maintenance: packing the deleted samples out of a data file, and deleting a data file
// with its note file. Both are menu handlers.
#pragma once

// "PACK A FILE": copies NAME.spc to NAME.$$$ without its deleted samples, renumbers the rest
// and puts the copy in the file's place. Returns 1 (the menu redraws itself).
int pack_file();
// "DELETE FILE": removes NAME.spc and NAME.not after a question. Returns 1.
int delete_file();
