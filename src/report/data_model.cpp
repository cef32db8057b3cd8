// Loading a data file for the report command: every check of the program's own header reads,
// then a length check that the records the header counts are all there, then the records and
// the notes, each through the program's codecs. A file that fails a check is refused whole.
#include "report/data_model.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "datafile/note_format.h"
#include "pc/dos.h"
#include "pc/utf8.h"
#include "pc/video.h"
#include "shell/settings_format.h"

namespace report {
namespace {

// Closes the file on every path out.
struct OpenFile {
    // Null when the open failed; the destructor then closes nothing, and users of the struct test
    // this member before reading.
    pc::DosFile* file = nullptr;
    explicit OpenFile(const std::string& path) : file(pc::dos_open_host(path, pc::OpenMode::read)) {}
    ~OpenFile() {
        if (file) pc::dos_close(file);
    }
    // A copy would hold the same handle, and the two destructors would close it twice.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
};

// The lambda takes unsigned char because tolower is undefined for negative values, which name
// bytes above 127 become where char is signed.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// A bare name such as PART.SPC has an empty parent path, which cannot be listed as a directory, so
// "." stands in for it.
std::string directory_of(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// NAME of NAME.SPC.
std::string stem_of(const std::string& path) { return std::filesystem::path(path).stem().string(); }

// The common header, trying both families of kinds: the kind found, or -1 with the reason.
int read_common(pc::DosFile* file, long length, DataFileHeaders& headers, std::string& error) {
    int found = 0;
    DataFault fault = load_common_header(file, KIND_WITH_SAMPLES, headers, found);
    // The second family is tried only after a wrong type mark. Any other fault of the first try is
    // kept, so that its reason reaches the message below.
    if (fault == DataFault::wrong_type) fault = load_common_header(file, KIND_PARETO, headers, found);
    if (fault == DataFault::none) return found;
    if (fault == DataFault::wrong_type)
        error = "not a data file (its type mark is none of 1, -1, 2, 3)";
    else if (length < SPC_FILE_HEADER_SIZE)
        error = "truncated (shorter than the " + std::to_string(SPC_FILE_HEADER_SIZE) + "-byte header)";
    else
        error = "cannot be read";
    return -1;
}

// The size of the kind header of each kind.
long kind_header_size(int kind) {
    if (kind == KIND_VARIABLES) return VARIABLES_HEADER_SIZE;
    if (kind == KIND_ATTRIBUTES) return ATTRIBUTES_HEADER_SIZE;
    return PARETO_BLOCK_SIZE;
}

// The fault decides the outcome and the length only words it: a file that ends before its kind
// header does is called truncated, a longer one damaged.
bool read_kind(pc::DosFile* file, long length, int kind, DataFileHeaders& headers, std::string& error) {
    const DataFault fault = load_kind_header(file, kind, headers);
    if (fault == DataFault::none) return true;
    if (fault == DataFault::cut_short)
        error = "truncated (the header counts more samples than the file holds)";
    else if (length < KIND_HEADER_OFFSET + kind_header_size(kind))
        error = "truncated (its kind header is incomplete)";
    else
        error = "damaged (its kind header describes no records the program can read)";
    return false;
}

// The records the header counts, and the bytes they take.
struct RecordSpan {
    // The count of samples, the file offset of the first record and the bytes of one record.
    long count, offset, length;
};
// Needs a header that read_kind has accepted, as the division needs a sample size other than zero.
// 200 readings in samples of 5 make 40 records. Each kind but variables is taken as attributes
// here, so a Pareto file must not come this far.
RecordSpan records_of(int kind, const DataFileHeaders& headers) {
    if (kind == KIND_VARIABLES) {
        const VariablesHeader& h = headers.variables;
        return {long(h.reading_count) / h.sample_size, VARIABLES_RECORDS_OFFSET,
                long(variables_record_length(h))};
    }
    return {long(headers.attributes.group_count), ATTRIBUTES_RECORDS_OFFSET, ATTRIBUTES_SAMPLE_SIZE};
}

bool check_records(const RecordSpan& span, long length, std::string& error) {
    // Refused before anything is allocated, since the readers size their vectors by this count.
    if (span.count > MAX_SAMPLES) {
        error = "damaged (its header counts " + std::to_string(span.count) + " samples)";
        return false;
    }
    // Only whole records count: 120 bytes past the offset at 50 bytes a record hold 2, and the 20
    // left over are ignored. A file that ends before the offset holds 0 rather than a negative
    // number.
    const long held = std::max(0L, (length - span.offset) / span.length);
    if (held < span.count) {
        error = "truncated (the header counts " + std::to_string(span.count) +
                " samples, the file holds " + std::to_string(held) + ")";
        return false;
    }
    return true;
}

// The note text starts empty; read_notes fills it in later from the note word.
SampleInfo info_of(const SampleHead& head) {
    return SampleInfo{is_deleted(head.note), head.date, head.time, ""};
}

// Fills the groups, the sample infos and the note words in step, so that one index means the same
// sample in all three. The coding and the sample size are set first, because the report needs them
// even when there are no records.
bool read_variables(pc::DosFile* file, const RecordSpan& span, DataModel& model,
                    std::vector<int16_t>& words, std::string& error) {
    const VariablesHeader& h = model.headers.variables;
    model.variables.coding = analysis::Coding{h.decimals, h.base};
    model.variables.n = h.sample_size;
    // A moving size outside the allowed range becomes the smallest one. stored_limits uses this
    // value as a table index for samples of one reading.
    model.variables.moving = h.moving_size >= MIN_MOVING_SIZE && h.moving_size <= MAX_MOVING_SIZE
                                 ? h.moving_size
                                 : MIN_MOVING_SIZE;
    if (span.count == 0) return true;
    std::vector<VariablesSample> samples(std::size_t(span.count));
    if (move_variables_records(file, h, samples.data(), span.offset, int(span.length), span.count,
                               TRANSFER_READ) != DataFault::none) {
        error = "cannot be read (its samples)";
        return false;
    }
    model.variables.groups.reserve(samples.size());
    model.samples.reserve(samples.size());
    words.reserve(samples.size());
    for (const VariablesSample& s : samples) {
        analysis::VariablesGroup g;
        g.deleted = is_deleted(s.head.note);
        // Copies every slot of the record, used or not; readings_of later takes only the first n.
        std::copy(std::begin(s.values), std::end(s.values), g.stored.begin());
        model.variables.groups.push_back(g);
        model.samples.push_back(info_of(s.head));
        // The raw word is kept beside the model because read_notes needs the link in it, while the
        // model keeps only the deletion mark.
        words.push_back(s.head.note);
    }
    return true;
}

bool read_attributes(pc::DosFile* file, const RecordSpan& span, DataModel& model,
                     std::vector<int16_t>& words, std::string& error) {
    if (span.count == 0) return true;
    // The records are read straight into the model, so the vector must have its full size before
    // the call.
    model.attributes.resize(std::size_t(span.count));
    if (move_attribute_records(file, model.attributes.data(), 1, span.count, TRANSFER_READ) !=
        DataFault::none) {
        error = "cannot be read (its samples)";
        return false;
    }
    model.samples.reserve(model.attributes.size());
    words.reserve(model.attributes.size());
    for (const AttributesSample& s : model.attributes) {
        model.samples.push_back(info_of(s.head));
        words.push_back(s.head.note);
    }
    return true;
}

// The notes of the samples whose note word links one, from NAME.NOT beside the data file. A
// link beyond the notes the file holds (or to a missing note file) reads as no note, as the
// program shows it blank; a note file whose count cannot be right is refused.
bool read_notes(const std::vector<int16_t>& words, DataModel& model, std::string& error) {
    // With no links the note file is not even looked for, so a damaged one does not stop the load.
    if (std::none_of(words.begin(), words.end(), has_note)) return true;
    const auto name = find_in_directory(directory_of(model.path), stem_of(model.path) + ".not");
    if (!name) return true;
    OpenFile notes(*name);
    // A note file that cannot be opened gets the same -1 as a bad count, and both end in the
    // refusal below.
    const long count = notes.file ? read_note_count(notes.file) : -1;
    if (count < 0) {
        error = "its note file " + std::filesystem::path(*name).filename().string() + " is damaged";
        return false;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!has_note(words[i])) continue;
        // The size of the word is the record number and its sign is dropped, so 3 and -3 both lead
        // to note 3.
        const long k = std::abs(long(words[i]));
        char text[NOTE_RECORD_SIZE];
        // A link past the count or a record that fails to read leaves the note empty and is no
        // error.
        if (k <= count && read_note_record(notes.file, k, text) == 0)
            model.samples[i].note = field_text(text, NOTE_RECORD_SIZE);
    }
    return true;
}

}  // namespace

// Cuts at the first NUL, then drops spaces from the end; spaces inside stay. A field with no NUL
// uses all of its bytes, so the text need not be terminated.
std::string field_text(const char* text, std::size_t size) {
    std::size_t n = 0;
    while (n < size && text[n] != '\0') ++n;
    while (n > 0 && (text[n - 1] == ' ')) --n;
    std::string out;
    // The cast keeps bytes above 127 from turning negative before they are looked up in the code
    // page.
    for (std::size_t i = 0; i < n; ++i) pc::utf8_append(out, pc::cp437_to_unicode(uint8_t(text[i])));
    return out;
}

// A directory that cannot be opened gives an empty listing and so no name. If two files differ
// only in case, the first one listed wins, and the listing has no set order.
std::optional<std::string> find_in_directory(const std::string& directory, const std::string& name) {
    std::error_code ec;
    const std::string wanted = lower(name);
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (lower(entry.path().filename().string()) == wanted && entry.is_regular_file(ec))
            return entry.path().string();
    return std::nullopt;
}

// The steps run from cheap to costly, and each relies on the one before: the kind picks the kind
// header, that header gives the record span, and the span is checked against the file length
// before a record is read.
std::optional<DataModel> load_data_file(const std::string& path, std::string& error) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        error = "no such file";
        return std::nullopt;
    }
    // Directories and devices stop here, before an open is tried on them.
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    OpenFile open(path);
    if (!open.file) {
        error = "cannot be opened";
        return std::nullopt;
    }
    DataModel model;
    model.path = path;
    model.name = std::filesystem::path(path).filename().string();
    const long length = pc::dos_file_length(open.file);
    model.kind = read_common(open.file, length, model.headers, error);
    if (model.kind < 0 || !read_kind(open.file, length, model.kind, model.headers, error))
        return std::nullopt;
    // Pareto entries lie in the kind header that has just been read, so there are no records or
    // notes to load.
    if (model.kind == KIND_PARETO) return model;

    const RecordSpan span = records_of(model.kind, model.headers);
    if (!check_records(span, length, error)) return std::nullopt;
    // One note word for each sample, in the order of model.samples.
    std::vector<int16_t> words;
    if (model.kind == KIND_VARIABLES ? !read_variables(open.file, span, model, words, error)
                                     : !read_attributes(open.file, span, model, words, error))
        return std::nullopt;
    if (!read_notes(words, model, error)) return std::nullopt;
    return model;
}

}  // namespace report

namespace report {

// Label i of the settings goes with value i of the file's header. The defaults stay in place when
// the settings file is absent, cannot be opened or is not read in full.
std::vector<std::pair<std::string, std::string>> header_fields(const DataModel& model) {
    Settings settings = default_settings();
    if (const auto inf = find_in_directory(".", SETTINGS_FILE)) {
        OpenFile file(*inf);
        SettingsBytes bytes{};
        if (file.file && read_block(file.file, bytes.data(), SETTINGS_SIZE, 0, 1) == 0)
            settings = decode_settings(bytes);
    }
    std::vector<std::pair<std::string, std::string>> fields;
    for (int i = 0; i < HEADER_FIELDS; ++i)
        fields.emplace_back(field_text(settings.header_labels[i], sizeof settings.header_labels[i]),
                            field_text(model.headers.file.header_values[i], HEADER_VALUE_CHARS));
    return fields;
}

// Needs a variables file and an index below the number of groups. Stored integers are turned back
// into real values with the file's own coding.
std::vector<double> readings_of(const DataModel& model, std::size_t i) {
    std::vector<double> readings;
    const analysis::VariablesSeries& v = model.variables;
    for (int j = 0; j < v.n; ++j) readings.push_back(analysis::to_real(v.groups[i].stored[std::size_t(j)], v.coding));
    return readings;
}

}  // namespace report
