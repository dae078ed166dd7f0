/*
 * Checks the results file's name, the path built from a folder and that name, and the form in
 * which text is shown on a terminal. The three are tested apart: the path cases take a finished
 * name as a literal, and the escaping cases take plain strings. No file is created, so Windows and
 * POSIX paths are both checked on whatever system runs this.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/results_location.hpp"
#include "platform/terminal.hpp"

namespace strovane {
namespace {

TEST(ResultsFileName, CarriesTheStartTimeWithLeadingZeros) {
    // tm_year counts from 1900 and tm_mon from 0, so month 1 is February and prints as 02. Each
    // field but the year has one digit, which makes a lost leading zero visible.
    std::tm start{};
    start.tm_year = 2024 - 1900;
    start.tm_mon = 1;
    start.tm_mday = 1;
    start.tm_hour = 9;
    start.tm_min = 5;
    start.tm_sec = 7;
    char time_stamp[name_buffer_size];
    char results_file_name[name_buffer_size];
    build_results_file_name(start, time_stamp, results_file_name);

    EXPECT_STREQ(time_stamp, "local date 2024.02.01 time 09.05.07.txt");
    EXPECT_STREQ(results_file_name, "results_strovane_windows_mac_mx @ local date 2024.02.01 time 09.05.07.txt");
}

TEST(ResultsPath, JoinsWithOneSeparatorAndNeverShortens) {
    const std::string name = "results_strovane_windows_mac_mx @ local date 2024.02.01 time 09.05.07.txt";
    // The table below keeps only a pointer into this string, so it has to outlive the loop.
    const std::string long_directory = "/" + std::string(3000, 'd');
    struct path_case {
        const char* directory;
        char separator;
        std::string path;
    };
    // A folder that already ends in the separator gets no second one, which covers the roots "/"
    // and "C:\". A null folder is written as "(null)".
    const path_case cases[] = {
        {"/home/bench", '/', "/home/bench/" + name},
        {"/", '/', "/" + name},
        {"/home/bench/", '/', "/home/bench/" + name},
        {"C:\\Bench", '\\', "C:\\Bench\\" + name},
        {"C:\\", '\\', "C:\\" + name},
        {nullptr, '\\', "(null)\\" + name},
        {nullptr, '/', "(null)/" + name},
        {long_directory.c_str(), '/', long_directory + "/" + name},
    };
    for (const path_case& example : cases) {
        EXPECT_EQ(results_path(example.directory, name.c_str(), example.separator), example.path)
            << "for " << (example.directory != nullptr ? example.directory : "no directory");
    }
}

TEST(ResultsPath, EscapesControlBytesAndKeepsEverythingElse) {
    struct shown_case {
        std::string text;
        std::string shown;
    };
    // An escaped byte becomes \x and two lowercase hex digits, while backslashes already in the
    // text stay single. The NUL case passes its length, 8, because a plain literal would end at
    // the NUL. Some literals are split since a hex escape swallows following hex digits: "\xa9"
    // directly before "es" would take the e.
    const shown_case cases[] = {
        {"/home/bench", "/home/bench"},
        {"C:\\Bench\\x", "C:\\Bench\\x"},
        {"/tmp/line\nbreak", "/tmp/line\\x0abreak"},
        {"/tmp/\x1b[31mred\x1b[0m", "/tmp/\\x1b[31mred\\x1b[0m"},
        {std::string("/tmp/a\0b", 8), "/tmp/a\\x00b"},
        {"/tmp/tab\there\x7f", "/tmp/tab\\x09here\\x7f"},
        {"/tmp/donn\xc3\xa9"
         "es-\xe6\xb8\xac\xe8\xa9\xa6",
         "/tmp/donn\xc3\xa9"
         "es-\xe6\xb8\xac\xe8\xa9\xa6"},
        // C1 controls (U+0080 to U+009F): U+009B is a terminal's CSI, U+0085
        // a next-line; U+00A0 and U+00C0, whose second bytes look alike, and
        // a C2 at the very end stay as they are.
        {"/tmp/\xc2\x9b"
         "31mred",
         "/tmp/\\xc2\\x9b31mred"},
        {"/tmp/a\xc2\x85\xc2\x80\xc2\x9f"
         "b",
         "/tmp/a\\xc2\\x85\\xc2\\x80\\xc2\\x9fb"},
        {"/tmp/\xc2\xa0\xc3\x80\xc2", "/tmp/\xc2\xa0\xc3\x80\xc2"},
        {"", ""},
    };
    for (const shown_case& example : cases) {
        EXPECT_EQ(terminal_safe(example.text), example.shown) << "for " << example.shown;
    }
}

}  // namespace
}  // namespace strovane
