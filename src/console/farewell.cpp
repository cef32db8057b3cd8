// The farewell lines, read back from the display.

#include "console/farewell.h"

#include "console/utf8.h"
#include "pc/video.h"

namespace console {

std::string farewell_text(const std::string& kept) {
    const pc::ScreenView view = pc::read_screen_view();
    std::string out;
    for (int row = 0; row < view.rows; ++row) {
        std::string line;
        for (int col = 0; col < view.cols; ++col) {
            uint8_t code = view.chars[static_cast<std::size_t>(row * view.cols + col)];
            utf8_append(line, pc::cp437_to_unicode(code));
        }
        // A blank row gives npos, and npos + 1 wraps to 0, so the whole line is erased and the row
        // is skipped below.
        line.erase(line.find_last_not_of(' ') + 1);
        if (!line.empty()) out += line + "\n";
    }
    out += kept;
    // Text that already ends in a newline gets no second one, and empty text adds no blank line.
    if (!kept.empty() && kept.back() != '\n') out += '\n';
    return out;
}

}  // namespace console
