// The chart command over a report already built by the dispatcher.
#include "report/chart_command.h"

#include "report/chart_figure.h"
#include "report/output_file.h"

namespace report {

std::optional<PictureTarget> picture_target(const CommandLine& line, const DataModel& model, std::string& error) {
    const auto out = line.value("-o");
    if (!out) {
        error = "give -o OUT (.svg, .png or .pdf; - for SVG on standard output)";
        return std::nullopt;
    }
    const auto format = picture_format(*out);
    if (!format) {
        error = *out + ": give a name ending in .svg, .png or .pdf";
        return std::nullopt;
    }
    // Stops the picture from replacing the data file it is drawn from, so this has to be tested
    // before anything is written.
    if (same_file(*out, model.path)) {
        error = *out + ": is the file read; give another name";
        return std::nullopt;
    }
    PictureTarget target{*out, *format};
    // Without --size the target keeps its defaults of 1000 by 700. A size that page_size refuses
    // is an error and does not fall back to them.
    if (const auto size = line.value("--size")) {
        const auto s = page_size(*size);
        if (!s) {
            error = "--size " + *size + ": give WxH, each 100 to 10000";
            return std::nullopt;
        }
        target.width = s->width;
        target.height = s->height;
    }
    return target;
}

// An empty target means that error is set, and the function returns before drawing. The single
// figure is passed as a span of length one, since write_pictures takes several for a book.
std::string run_chart(const CommandLine& line, const DataModel& model, const FileReport& report,
                      analysis::RuleSet rules) {
    std::string error;
    const auto target = picture_target(line, model, error);
    if (!target) return error;
    const drawing::Figure figure = chart_figure(model, report, rules, target->width, target->height);
    return write_pictures({&figure, 1}, target->format, target->out);
}

}  // namespace report
