// strovane-compare given what people and attackers give it: edited results
// files, files that are no results file, the same file twice, and page
// names that stand for something else. It names each problem with exit
// status 2, compares the rest, echoes no raw control byte, never hangs and
// writes over nothing but a page of its own.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "compare/html_page.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using testing::scratch_directory;

// `text` with the line that starts with `prefix` made `replacement`.
std::string with_line(const std::string& text, const std::string& prefix, const std::string& replacement) {
    // The newline in front ties the match to the start of a line, and the + 1 steps past it. The
    // very first line of the text has no newline before it, so it is not found unless the caller
    // puts one there.
    const std::size_t at = text.find("\n" + prefix) + 1;
    // The end is the line's own newline, which stays in the text after the replacement. The line
    // must have one: without it find gives npos and the substr below throws.
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + replacement + text.substr(end);
}

// The stream is a temporary, destroyed at the end of the statement, so the bytes are flushed and
// the file closed before the program under test is started.
void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Serves both as the prefix to search for and as the start of the replacement. The two spaces at
// its end belong to it, because the figure is appended directly.
const std::string handling_line = "The system could process  ";

// A fresh directory for one case, with two results files in it. The order of the members matters:
// they are initialised as declared, the files are made in the directory, and the original is read
// from the first of them.
struct compare_setup {
    scratch_directory directory;
    std::vector<std::string> files = testing::small_results_files(directory, 2);
    std::string original = testing::read_file(files[0]);

    std::string file(const std::string& name) const { return directory.file(name); }
    // A results file edited: its single-thread handling figure is `figure`.
    std::string edited(const std::string& name, const std::string& figure) const {
        // The edit goes into a new file, so files[0] stays as it was made. With "nan" the line
        // becomes "The system could process  nan Files/sec." and the other lines keep their bytes.
        write_file(file(name), with_line(original, handling_line, handling_line + figure + " Files/sec."));
        return file(name);
    }
};

// The arguments are a function because the paths exist only once a setup has been made, and
// because most cases must first write a file of their own. Each text in in_errors and in_output
// must be found in its stream; in_output may be left out.
struct input_case {
    const char* what;
    std::function<std::vector<std::string>(const compare_setup&)> arguments;
    int exit_status;
    std::vector<std::string> in_errors;
    std::vector<std::string> in_output = {};
};

TEST(CompareInputs, EachProblemIsNamedAndTheRestCompared) {
    const input_case cases[] = {
        {"nan", [](const compare_setup& s) { return std::vector<std::string>{s.edited("a.txt", "nan"), s.files[1]}; },
         2, {"a.txt:", "File handling, one thread: \"nan\" is no finite, non-negative figure"},
         {"File handling, team"}},
        {"inf", [](const compare_setup& s) { return std::vector<std::string>{s.edited("a.txt", "inf"), s.files[1]}; },
         2, {"\"inf\" is no finite, non-negative figure"}},
        {"a negative figure",
         [](const compare_setup& s) { return std::vector<std::string>{s.edited("a.txt", "-5000"), s.files[1]}; }, 2,
         {"\"-5000\" is no finite, non-negative figure"}},
        {"a terminal's escape sequence in the first line",
         [](const compare_setup& s) {
             // The sequence becomes a line of its own before an otherwise whole results file. The
             // expected text has doubled backslashes: the message must show the four characters
             // \x1b, not the byte.
             write_file(s.file("esc.txt"), "\x1b]0;owned\x07\x1b[2J\n" + s.original);
             return std::vector<std::string>{s.file("esc.txt"), s.files[1]};
         },
         2, {"\\x1b]0;owned\\x07\\x1b[2J"}},
        {"a line far too long",
         [](const compare_setup& s) {
             // Only the 500 characters count towards the reported length, since with_line leaves
             // the newline outside the replacement.
             write_file(s.file("long.txt"), with_line(s.original, handling_line, std::string(500, 'x')));
             return std::vector<std::string>{s.file("long.txt"), s.files[1]};
         },
         2, {"long.txt:", "a line of 500 bytes: not a strovane results file"}},
        {"a file far too large",
         [](const compare_setup& s) {
             // The whole original comes first and the two mebibytes added are empty lines, so no
             // line is too long and the size is what remains to be refused.
             write_file(s.file("large.txt"), s.original + std::string(2 * 1024 * 1024, '\n'));
             return std::vector<std::string>{s.file("large.txt"), s.files[1]};
         },
         2, {"too large for a results file"}},
        {"a directory",
         [](const compare_setup& s) {
             return std::vector<std::string>{s.directory.path(), s.files[1]};
         },
         2, {"is a directory, not a results file"}},
        {"a FIFO",
         [](const compare_setup& s) {
             // Nothing ever writes to this FIFO, so a plain blocking open for reading would wait
             // forever. The program has to find out the file's type before that.
             mkfifo(s.file("fifo").c_str(), 0600);
             return std::vector<std::string>{s.file("fifo"), s.files[1]};
         },
         2, {"is not a regular file"}},
        {"the same file by two paths",
         [](const compare_setup& s) {
             // Spells the path of files[0] differently: the directory and its slash are cut off,
             // then put back with a detour. For a directory /d and a file /d/run0/r the result is
             // /d/./run0/../run0/r. It resolves only where run0 is a directory, and comparing the
             // strings would not show that the files are one.
             const std::string other_path = s.directory.path() + "/./run0/../" +
                                            s.files[0].substr(s.directory.path().size() + 1);
             return std::vector<std::string>{"x=" + s.files[0], "x=" + other_path};
         },
         2, {"is the same file as", "it is counted once"}},
        {"a label and no file", [](const compare_setup& s) { return std::vector<std::string>{"x=", s.files[1]}; }, 2,
         {"x=: names no file after the label"}},
        {"figures at the ends of a double, with a page",
         [](const compare_setup& s) {
             // Both figures are finite and non-negative, so they are accepted and the exit status
             // is 0. Their quotient does not fit a double: 1.7e308 is close to the largest, and
             // 4e-324 rounds to the smallest above zero. The page makes the drawing of the bars
             // cope with such figures too.
             return std::vector<std::string>{"--html", s.file("ends.html"), s.edited("big.txt", "1.7e308"),
                                             s.edited("tiny.txt", "4e-324"), s.files[1]};
         },
         0, {}, {"1.7e+308"}},
    };
    for (const input_case& example : cases) {
        SCOPED_TRACE(example.what);
        // Made anew for each case, so a file written for one cannot turn up in the next.
        const compare_setup setup;
        ASSERT_EQ(setup.files.size(), 2u);
        testing::program_start start;
        // This call also writes the case's files, so it has to come before the run.
        start.arguments = example.arguments(setup);
        const testing::program_run run = testing::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, example.exit_status) << run.standard_error;
        for (const std::string& text : example.in_errors) {
            EXPECT_NE(run.standard_error.find(text), std::string::npos) << text << " not in:\n" << run.standard_error;
        }
        for (const std::string& text : example.in_output) {
            EXPECT_NE(run.standard_output.find(text), std::string::npos) << text << " not in:\n" << run.standard_output;
        }
        // The good file is still compared, and nothing raw reaches a terminal.
        EXPECT_NE(run.standard_output.find("Bulk write, improvement"), std::string::npos) << run.standard_output;
        for (const std::string* stream : {&run.standard_output, &run.standard_error}) {
            // The length 3 is given so that the zero byte is one of the characters searched for;
            // without it the string would end before that byte.
            EXPECT_EQ(stream->find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos) << *stream;
        }
        // A bad file must not flood the terminal: even the 500-byte line and the two mebibytes of
        // newlines have to be reported briefly.
        EXPECT_LT(run.standard_error.size(), 2000u);
    }
}

// Unlabelled runs of two machines that share a time stamp are two columns.
TEST(CompareInputs, UnlabelledFilesOfOneTimeStampStayApart) {
    const compare_setup setup;
    // Both copies get the file name of files[0], so only their directories differ, while the
    // second holds the figures of files[1].
    const std::string name = setup.files[0].substr(setup.files[0].rfind('/') + 1);
    std::filesystem::create_directory(setup.file("machine-a"));
    std::filesystem::create_directory(setup.file("machine-b"));
    write_file(setup.file("machine-a/" + name), setup.original);
    write_file(setup.file("machine-b/" + name), testing::read_file(setup.files[1]));
    testing::program_start start;
    start.arguments = {setup.file("machine-a/" + name), setup.file("machine-b/" + name)};
    const testing::program_run run = testing::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    // Had the two files been taken for runs of one label, they would share a column headed as a
    // median of two.
    EXPECT_EQ(run.standard_output.find("median of 2"), std::string::npos) << run.standard_output;
    EXPECT_NE(run.standard_output.find("machine-a/"), std::string::npos) << run.standard_output;
    EXPECT_NE(run.standard_output.find("machine-b/"), std::string::npos) << run.standard_output;
}

// A ratio too large for two decimals in a small buffer is still written as
// a number, and no byte of memory that was never written is.
TEST(CompareInputs, AHugeRatioIsWrittenAsANumber) {
    const compare_setup setup;
    testing::program_start start;
    // 74872.5 / 1e-25 is 7.48725e29, expected as x7.487e+29. With two decimals it would need
    // thirty digits before the point.
    start.arguments = {setup.edited("small.txt", "1e-25"), setup.edited("large.txt", "74872.5")};
    const testing::program_run run = testing::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(run.standard_output.find(" x7.487e+29"), std::string::npos) << run.standard_output;
    EXPECT_EQ(run.standard_output.find('\0'), std::string::npos);
}

struct target_case {
    const char* what;
    // Puts something under `page` in the setup's directory; returns what
    // must be found there afterwards ("" for a FIFO or device).
    std::function<std::string(const compare_setup&, const std::string& page)> place;
    std::string refusal;  // "" where the page is written
};

TEST(ComparePageTarget, OnlyNothingOrAPageOfItsOwnIsReplaced) {
    const target_case cases[] = {
        {"a results file of another layout version",
         [](const compare_setup& s, const std::string& page) {
             // The newline put in front lets with_line match the first line as well, and substr(1)
             // takes it off again.
             const std::string old = with_line("\n" + s.original, "Quarnel", "Quarnel :: old 2019.01.01.").substr(1);
             write_file(page, old);
             return old;
         },
         "is not a page of strovane-compare"},
        {"an empty file",
         [](const compare_setup&, const std::string& page) {
             // Even a file without content is refused, as it carries no marker to show that the
             // program wrote it.
             write_file(page, "");
             return std::string();
         },
         "is not a page of strovane-compare"},
        {"a results file with a byte-order mark and CR LF",
         [](const compare_setup& s, const std::string& page) {
             std::string crlf = "\xef\xbb\xbf";
             for (const char character : s.original) {
                 crlf += character == '\n' ? std::string("\r\n") : std::string(1, character);
             }
             write_file(page, crlf);
             return crlf;
         },
         "is not a page of strovane-compare"},
        {"a link to a page",
         [](const compare_setup& s, const std::string& page) {
             const std::string target = s.file("elsewhere.html");
             // The linked file carries the marker, so its content would pass as a page and the
             // refusal can only come from the link.
             write_file(target, std::string(compare::page_marker) + " a page elsewhere");
             symlink(target.c_str(), page.c_str());
             return std::string(compare::page_marker) + " a page elsewhere";
         },
         "is a link"},
        {"a hard link to a page",
         [](const compare_setup& s, const std::string& page) {
             const std::string target = s.file("elsewhere.html");
             write_file(target, std::string(compare::page_marker) + " a page elsewhere");
             // Again the marker is there, so the second name is the only reason to refuse. Reading
             // the page afterwards shows the content shared by both names.
             link(target.c_str(), page.c_str());
             return std::string(compare::page_marker) + " a page elsewhere";
         },
         "has another name too"},
        {"a FIFO",
         [](const compare_setup&, const std::string& page) {
             mkfifo(page.c_str(), 0600);
             return std::string("FIFO");
         },
         "is not a regular file"},
        {"an earlier page of its own",
         [](const compare_setup&, const std::string& page) {
             // The marker stands after other markup, so it must be recognised there and not just
             // at the first byte. The returned string is not used where the page is written.
             write_file(page, std::string("<html><head>") + compare::page_marker + "</head>an earlier page");
             return std::string();
         },
         ""},
        {"nothing", [](const compare_setup&, const std::string&) { return std::string(); }, ""},
    };
    for (const target_case& example : cases) {
        SCOPED_TRACE(example.what);
        const compare_setup setup;
        const std::string page = setup.file("page.html");
        const std::string before = example.place(setup, page);
        testing::program_start start;
        start.arguments = {"--html", page, setup.files[0], setup.files[1]};
        const testing::program_run run = testing::run_strovane_compare(start);
        // An empty refusal selects the cases where the page must be written: a chart is in it, and
        // nothing of the earlier text is left.
        if (example.refusal.empty()) {
            EXPECT_EQ(run.exit_status, 0) << run.standard_error;
            const std::string written = testing::read_file(page);
            EXPECT_NE(written.find("<svg"), std::string::npos);
            EXPECT_EQ(written.find("an earlier page"), std::string::npos);
        } else {
            EXPECT_EQ(run.exit_status, 2);
            EXPECT_NE(run.standard_error.find(example.refusal), std::string::npos) << run.standard_error;
            // "FIFO" is a mark, not content: reading the page back would block, as nothing writes
            // to it.
            if (before != "FIFO") {
                EXPECT_EQ(testing::read_file(page), before) << "the target was written over";
            }
        }
        // No page left beside the target either.
        for (const std::string& entry : setup.directory.entries()) {
            // Checked after refusals and successes alike, so a temporary file must be gone
            // whichever way the run ended.
            EXPECT_EQ(entry.find(".new"), std::string::npos) << entry;
        }
    }
    // Standard output and a full device as the page: refused before
    // anything is read or written.
    for (const char* device : {"/dev/full", "/dev/stdout"}) {
        const compare_setup setup;
        testing::program_start start;
        // One results file is enough here, as the refusal depends on the page's name alone.
        start.arguments = {"--html", device, setup.files[0]};
        const testing::program_run run = testing::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, 2) << device;
        EXPECT_NE(run.standard_error.find("it is not written over"), std::string::npos) << run.standard_error;
    }
    // Two pages asked for.
    const compare_setup setup;
    testing::program_start start;
    // Both names are free and would be accepted singly, so the repeated option is what has to be
    // refused.
    start.arguments = {"--html", setup.file("p.html"), "--html", setup.file("q.html"), setup.files[0]};
    const testing::program_run run = testing::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_NE(run.standard_error.find("--html given twice"), std::string::npos) << run.standard_error;
}

}  // namespace
}  // namespace strovane
