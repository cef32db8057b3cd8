// The study command over a report already built by the dispatcher.
#include "report/study_command.h"

#include <algorithm>
#include <charconv>

#include "report/chart_command.h"
#include "report/study_figure.h"

namespace report {
namespace {

// Turns a study command line into a picture file: the file's kind, the cell count and the picture
// target are settled in that order, then one figure is laid out and written. Each step that fails
// returns its message before the next one runs.
constexpr int MOST_CELLS = 200;

// An absent option gives 0, which the layout takes as its own choice of count. The parse must use
// up the whole text, so 12x is refused as well as 0 and 201.
std::optional<int> cells_option(const CommandLine& line, std::string& error) {
    const auto text = line.value("--cells");
    if (!text) return 0;
    int value = 0;
    const auto r = std::from_chars(text->data(), text->data() + text->size(), value);
    if (text->empty() || r.ec != std::errc() || r.ptr != text->data() + text->size() || value < 1 ||
        value > MOST_CELLS) {
        error = "--cells " + *text + ": give a whole number from 1 to " + std::to_string(MOST_CELLS);
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string run_study(const CommandLine& line, const DataModel& model, const FileReport& report) {
    std::string error;
    if (!report.capability) return model.path + ": study is for variables files";
    const auto cells = cells_option(line, error);
    if (!cells) return error;
    const auto target = picture_target(line, model, error);
    if (!target) return error;
    drawing::Figure figure;
    figure.width = target->width;
    figure.height = target->height;
    // A 600 by 400 figure gets 12 on each side.
    const double margin = std::clamp(std::min(figure.width, figure.height) * 0.03, 8.0, 24.0);
    lay_out_study(figure, {margin, margin, figure.width - 2 * margin, figure.height - 2 * margin}, model, report, *cells);
    return write_pictures({&figure, 1}, target->format, target->out);
}

}  // namespace report
