// The menu frame of the file maintenance items.
#include "maintenance/common.h"

#include "shell/settings.h"

Window menu_frame() {
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    return Window{1, 1, 22, 80, colours.text_fg, colours.text_bg, 0, colours.frame_fg,
                  colours.text_bg, BOX_SINGLE_H_DOUBLE_V};
}
