// What the file maintenance items share: the frame of the menu screen they run over, whose
// colours their help lines take.
#pragma once

#include "ui/window.h"

// The frame of the menu screen (rows 1 to 22 in the data entry colours).
Window menu_frame();
