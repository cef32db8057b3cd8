// Tests of the help compiler: the exact bytes of the help file it lays out, every source it
// refuses, the helpc command's exit status and message, and the program's own help source.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "help_compiler.h"
#include "ui/help_topics.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error, so the tests of the help
// source and of vardek.hlp assert that the text is not empty.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The 200 index numbers of a compiled help file, read the way the viewer reads them.
std::vector<long> index_numbers(const std::string& file) {
    std::vector<long> numbers;
    std::size_t at = 0;
    // Stops at two numbers per topic, a start and an end, so that commas in the topic texts after
    // the index are not read as numbers.
    while (numbers.size() < 2 * help::TOPICS) {
        while (at < file.size() && (file[at] == ' ' || file[at] == '\r' || file[at] == '\n')) ++at;
        std::size_t comma = file.find(',', at);
        if (comma == std::string::npos) break;
        numbers.push_back(std::stol(file.substr(at, comma - at)));
        at = comma + 1;
    }
    return numbers;
}

// Topic N owns numbers 2N and 2N+1 of the index, which are byte positions in the whole file, end
// exclusive. In the layout test topic 3 has 1243 and 1252, so its text is the 9 bytes from 1243.
// Equal numbers give an empty string.
std::string topic_text(const std::string& file, int topic) {
    std::vector<long> index = index_numbers(file);
    long start = index[2 * topic], end = index[2 * topic + 1];
    return file.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

std::string compile_or_fail(const std::string& source) {
    std::string output;
    help::CompileError error;
    EXPECT_TRUE(help::compile_help(source, output, error))
        << "line " << error.line << ": " << error.message;
    return output;
}

TEST(HelpCompiler, LaysOutTheIndexAndTextsByteForByte) {
    // Topic 3 stands before topic 0 in the source to show that the file follows topic numbers, not
    // source order.
    const std::string source =
        "# a comment before the first topic\n"
        "\n"
        "@topic 3\n"
        "AB   \n"  // trailing spaces are dropped
        "\n"
        "C\n"
        "\n"       // blank lines at the end of a topic are dropped
        "\n"
        "@topic 0\n"
        "X\n";
    std::string output = compile_or_fail(source);

    // X with its CR LF is 3 bytes; topic 3 is AB (4), a kept blank line (2) and C (3), 9 bytes in
    // all, which puts the end of the texts at 1240 + 3 + 9 = 1252.
    const std::string texts = "X\r\nAB\r\n\r\nC\r\n";
    ASSERT_EQ(output.size(), static_cast<std::size_t>(help::INDEX_BYTES) + texts.size());
    EXPECT_EQ(help::INDEX_BYTES, 1240);
    // Topic 0 at 1240..1243, topics 1 and 2 empty at 1243, topic 3 at 1243..1252, the rest
    // empty at the end.
    EXPECT_EQ(output.substr(0, 62),
              " 1240, 1243, 1243, 1243, 1243, 1243, 1243, 1252, 1252, 1252,\r\n");
    // An index line is ten numbers of five characters and a comma plus CR LF, 62 bytes. The first
    // line covers topics 0 to 4, the other 19 only undefined topics.
    std::string rest_line;
    for (int i = 0; i < 10; ++i) rest_line += " 1252,";
    rest_line += "\r\n";
    for (int line = 1; line < 20; ++line)
        EXPECT_EQ(output.substr(static_cast<std::size_t>(62 * line), 62), rest_line) << line;
    EXPECT_EQ(output.substr(1240), texts);
    EXPECT_EQ(topic_text(output, 3), "AB\r\n\r\nC\r\n");
}

TEST(HelpCompiler, ReadsCrLfSourcesLikeLfSources) {
    std::string lf = compile_or_fail("@topic 5\nfirst line\n  second\n@topic 7\n");
    std::string crlf = compile_or_fail("@topic 5\r\nfirst line\r\n  second\r\n@topic 7\r\n");
    EXPECT_EQ(lf, crlf);
    EXPECT_EQ(topic_text(lf, 5), "first line\r\n  second\r\n");
    EXPECT_EQ(topic_text(lf, 7), "");
}

TEST(HelpCompiler, AcceptsTheLimitsThemselves) {
    // 100 lines, 62 characters wide, and every printable ASCII character.
    const std::string printable = " !\"#$%&'()*+,-./09:;<=>?@AZ[\\]^_`az{|}~";
    std::string source = "@topic 99\n";
    // 99 lines at full width plus the printable one make exactly 100. Each full line compiles to
    // 64 bytes, its 62 characters and CR LF, hence the 99 * 64 in the size check.
    for (int i = 0; i < help::MAX_TOPIC_LINES - 1; ++i)
        source += std::string(62, static_cast<char>('a' + i % 26)) + "\n";
    source += printable + "\n";
    std::string output = compile_or_fail(source);
    std::string text = topic_text(output, 99);
    EXPECT_EQ(text.size(), 99u * 64u + printable.size() + 2);
    EXPECT_EQ(text.substr(text.size() - printable.size() - 2), printable + "\r\n");
}

// A help file of exactly 65535 bytes is accepted; one byte more is refused at the line that
// makes it too long.
TEST(HelpCompiler, KeepsTheFileUnder64K) {
    const std::string full_line = std::string(62, 'x') + "\n";  // 64 bytes compiled
    // The last line alone decides the size: the index (1240) and 10 topics of 100 lines at 64
    // bytes make 65240, four more lines make 65496, and the last adds its characters plus 2. With
    // 37 that is 65535, with 38 it is 65536. The line count ends at 1016, where the refusal must
    // point.
    auto build = [&](int last_line_chars, int* last_source_line) {
        std::string source;
        int line = 0;
        for (int topic = 0; topic < 10; ++topic) {
            source += "@topic " + std::to_string(topic) + "\n";
            ++line;
            for (int i = 0; i < 100; ++i, ++line) source += full_line;
        }
        source += "@topic 10\n";
        ++line;
        for (int i = 0; i < 4; ++i, ++line) source += full_line;
        source += std::string(static_cast<std::size_t>(last_line_chars), 'y') + "\n";
        *last_source_line = ++line;
        return source;
    };
    int last_line = 0;
    std::string output = compile_or_fail(build(37, &last_line));
    EXPECT_EQ(output.size(), 65535u);

    help::CompileError error;
    EXPECT_FALSE(help::compile_help(build(38, &last_line), output, error));
    EXPECT_EQ(error.line, last_line);
    EXPECT_NE(error.message.find("64 KB"), std::string::npos) << error.message;
    // output held the 65535 bytes of the accepted file before the refused call, so this also shows
    // that a refusal clears it.
    EXPECT_TRUE(output.empty());
}

// One source that must be refused; line is the 1-based source line the error must give, and
// message_part need only occur somewhere in the message.
struct Refusal {
    const char* name;
    std::string source;
    int line;
    const char* message_part;
};

// A huge number must be reported as out of range, not wrapped by overflow, while a minus sign is
// not a digit and so makes the directive malformed. Columns count bytes from 1, and a two-byte
// UTF-8 letter is reported by its first byte, 0xC3. A carriage return is refused only inside a
// line, since one before LF belongs to the line end.
const Refusal REFUSALS[] = {
    {"topic_above_99", "@topic 100\ntext\n", 1, "outside 0-99: @topic 100"},
    {"topic_far_above_99", "@topic 99999999999\n", 1, "outside 0-99: @topic 99999999999"},
    {"negative_topic", "@topic -1\n", 1, "expected \"@topic N\""},
    {"topic_without_number", "@topic\ntext\n", 1, "expected \"@topic N\""},
    {"topic_number_with_text", "@topic 5 menu\n", 1, "expected \"@topic N\""},
    {"topic_run_together", "@topic5\n", 1, "expected \"@topic N\""},
    {"duplicate_topic", "@topic 4\none\n\n@topic 4\ntwo\n", 4, "already defined on line 1"},
    {"unknown_directive", "@topic 1\n@page\n", 2, "unknown directive"},
    {"text_before_topics", "# comment\nstray text\n@topic 1\n", 2, "before the first @topic"},
    {"line_of_63", "@topic 1\n" + std::string(63, 'w') + "\n", 2, "63 characters"},
    {"tab", "@topic 1\nok\na\tb\n", 3, "tab in column 2"},
    {"control_character", "@topic 1\nbell\x07\n", 2, "0x07"},
    {"delete_character", "@topic 1\n\x7f\n", 2, "0x7F"},
    {"utf8_letter", "@topic 1\ncaf\xc3\xa9\n", 2, "0xC3"},
    {"bare_carriage_return", "@topic 1\na\rb\n", 2, "0x0D"},
};

class HelpCompilerRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(HelpCompilerRefuses, NamesTheLineAndWritesNothing) {
    const Refusal& r = GetParam();
    std::string output = "stale";
    help::CompileError error;
    EXPECT_FALSE(help::compile_help(r.source, output, error));
    EXPECT_EQ(error.line, r.line);
    EXPECT_NE(error.message.find(r.message_part), std::string::npos) << error.message;
    EXPECT_TRUE(output.empty());
}

INSTANTIATE_TEST_SUITE_P(Sources, HelpCompilerRefuses, testing::ValuesIn(REFUSALS),
                         [](const testing::TestParamInfo<Refusal>& case_info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique, so new rows need such names.
                             return std::string(case_info.param.name);
                         });

TEST(HelpCompiler, RefusesATopicOfMoreThanTenPages) {
    std::string source = "@topic 2\n";
    for (int i = 0; i < 101; ++i) source += "line\n";
    std::string output;
    help::CompileError error;
    EXPECT_FALSE(help::compile_help(source, output, error));
    EXPECT_EQ(error.line, 102);  // the 101st line of text
    // Blank lines at the end do not count.
    source = "@topic 2\n";
    for (int i = 0; i < 100; ++i) source += "line\n";
    // Three blank lines after the 100th bring the topic to 103 lines as read, which must be cut
    // back to 100 before the limit is checked.
    source += "\n\n\n";
    EXPECT_TRUE(help::compile_help(source, output, error)) << error.message;
}

// The helpc command, when the build has made it.
TEST(Helpc, ReportsTheSourceLineAndWritesNothing) {
    const fs::path helpc = fs::path(VARDEK_BINARY_DIR) / "helpc";
    if (!fs::exists(helpc)) GTEST_SKIP() << "helpc not built";
    const fs::path dir = fs::temp_directory_path() / ("helpc_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path bad = dir / "bad.help", good = dir / "good.help", out = dir / "out.hlp",
                   errors = dir / "stderr";
    // Each temporary stream is closed at the end of its statement, so both files are complete
    // before helpc reads them.
    std::ofstream(bad) << "@topic 1\nok\n@topic 1\n";
    std::ofstream(good) << "@topic 1\nok\n";

    auto run = [&](const fs::path& source) {
        std::string command = "'" + helpc.string() + "' '" + source.string() + "' '" +
                              out.string() + "' 2>'" + errors.string() + "'";
        int status = std::system(command.c_str());
        // -1 stands for a command that did not exit normally, such as one ended by a signal, and
        // matches neither expected status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(run(bad), 1);
    EXPECT_EQ(read_file(errors).rfind("helpc: " + bad.string() + ":3: ", 0), 0u)
        << read_file(errors);
    // Must come before the good run, which writes the same path.
    EXPECT_FALSE(fs::exists(out));

    EXPECT_EQ(run(good), 0);
    EXPECT_EQ(read_file(out), compile_or_fail("@topic 1\nok\n"));
    fs::remove_all(dir);
}

// The program's own help source compiles, holds the shell's topics, and names each menu's
// keys with the labels the menus show.
TEST(HelpSource, CompilesWithTheShellTopics) {
    std::string source = read_file(VARDEK_SOURCE_DIR "/help/vardek.help");
    // An empty source compiles without error to an index of empty topics, so a missing help source
    // has to be caught here.
    ASSERT_FALSE(source.empty());
    std::string output = compile_or_fail(source);
    ASSERT_FALSE(output.empty());

    struct TopicWords {
        int topic;
        std::vector<std::string> words;
    };
    const TopicWords topics[] = {
        {0, {"HELP", "DATA ENTRY", "DATA ANALYSIS", "PRINT DATA", "PRINT CHARTS",
             "FILE MAINTENANCE", "DATA FILE DRIVE SPECS", "INSTALL VARDEK II", "DISPLAY FILES",
             "QUIT TO DOS"}},
        {1, {"VARIABLES DATA", "ATTRIBUTES DATA", "RETURN TO MAIN MENU"}},
        {2, {"SET SCREEN COLORS", "SET SCREEN TYPE", "SET COMPANY INFORMATION",
             "SET HEADER INFORMATION", "SET PRINTER TYPE", "SAVE CHANGES TO DISK"}},
        {3, {"X, XBAR, R CHARTS", "PROCESS CAPABILITY", "P, C, & U CHARTS", "PARETO ANALYSIS"}},
        {4, {"VARIABLES DATA", "ATTRIBUTES DATA"}},
        {5, {"X, XBAR, R CHARTS", "PROCESS CAPABILITY", "P, C, & U CHARTS", "PARETO ANALYSIS"}},
        {6, {"PACK A FILE", "DELETE FILE", "VARDEK II -> ASCII", "ASCII -> VARDEK II",
             "VARDEK -> VARDEK II"}},
        {9, {"128", "ENTER", "PgUp", "PgDn", "ESC"}},
        {12, {"30 characters", "ENTER", "ESC"}},
        {13, {"8", "upper case", "ENTER", "ESC", "F9"}},
        {47, {"8", "upper case", "ENTER", "ESC", "F9"}},
    };
    for (const TopicWords& t : topics) {
        std::string text = topic_text(output, t.topic);
        EXPECT_FALSE(text.empty()) << "topic " << t.topic;
        // The search is case-sensitive and does not cross line ends, so a label split over two
        // lines of the help source is not found.
        for (const std::string& word : t.words)
            EXPECT_NE(text.find(word), std::string::npos) << "topic " << t.topic << ": " << word;
    }
}

// The help file the build makes holds a text for every topic a screen of the program shows,
// and none breaks the viewer's limits (the compiler refused the build otherwise).
TEST(HelpFile, EveryTopicTheProgramShowsHasAText) {
    std::string file = read_file(VARDEK_BINARY_DIR "/vardek.hlp");
    ASSERT_FALSE(file.empty()) << "vardek.hlp was not built";
    EXPECT_LT(file.size(), 65536u);
    for (int topic : ALL_HELP_TOPICS) {
        std::string text = topic_text(file, topic);
        // The size counts the CR LF of each line, so an undefined topic has 0 bytes and a single
        // line of 38 characters, 40 bytes, is still too short.
        EXPECT_GT(text.size(), 40u) << "topic " << topic;
    }
}

}  // namespace
