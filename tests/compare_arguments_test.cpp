// strovane-compare's file arguments where no shell expands wildcards (cmd.exe,
// PowerShell): the program matches them itself, in any script. And a
// difference as a command line gives it, to strovane-compare and
// strovane-rounds alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "compare/compare_arguments.hpp"
#include "compare/reading/file_arguments.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

using compare::file_path;

TEST(CompareArguments, AWildcardNamesTheFilesOfItsFolderSortedInEitherCaseByCharacter) {
    test_support::scratch_directory directory;
    // "été 測試" in UTF-8: a folder name in two scripts.
    const std::string folder = directory.path() + "/\xc3\xa9t\xc3\xa9 \xe6\xb8\xac\xe8\xa9\xa6";
    std::filesystem::create_directory(file_path(folder));
    for (const std::string name :
         {"results_a.txt", "results_B.txt", "results_\xc3\xa9\xe6\xb8\xac.txt", "other.txt", "results_a.txt.bak"}) {
        std::ofstream(file_path(folder + "/" + name)) << name;
    }
    std::filesystem::create_directory(file_path(folder + "/results_d.txt"));

    struct pattern_case {
        std::string pattern;
        std::vector<std::string> names;
    };
    const pattern_case cases[] = {
        {"results_*.txt", {"results_B.txt", "results_a.txt", "results_\xc3\xa9\xe6\xb8\xac.txt"}},
        {"RESULTS_?.TXT", {"results_B.txt", "results_a.txt"}},
        // Two characters, five bytes.
        {"results_??.txt", {"results_\xc3\xa9\xe6\xb8\xac.txt"}},
        {"*", {"other.txt", "results_B.txt", "results_a.txt", "results_a.txt.bak", "results_\xc3\xa9\xe6\xb8\xac.txt"}},
        {"*.csv", {}},
    };
    for (const pattern_case& example : cases) {
        for (const std::string separator : {"/", "\\"}) {
            std::vector<std::string> expected;
            for (const std::string& name : example.names) {
                expected.push_back(folder + separator + name);
            }
            const std::string pattern = folder + separator + example.pattern;
            if (separator == "\\" && !std::filesystem::exists(file_path(folder + "\\other.txt"))) {
                continue;  // a backslash separates only on Windows
            }
            EXPECT_TRUE(compare::has_wildcard(pattern)) << pattern;
            EXPECT_EQ(compare::matching_files(pattern), expected) << pattern;
        }
    }
    // Only the last part is a pattern; a name without one is taken as it is.
    EXPECT_FALSE(compare::has_wildcard(directory.path() + "/res*/results_a.txt"));
    EXPECT_FALSE(compare::has_wildcard(folder + "/results_a.txt"));
}

TEST(CompareArguments, ThePageBesideTheFirstInputTakesAFreeName) {
    test_support::scratch_directory directory;
    const std::string first = directory.file("results.txt");
    EXPECT_EQ(compare::free_page_beside(first), directory.file("strovane-compare.html"));
    std::ofstream(directory.file("strovane-compare.html")) << "a page of before";
    std::ofstream(directory.file("strovane-compare (2).html")) << "another";
    EXPECT_EQ(compare::free_page_beside(first), directory.file("strovane-compare (3).html"));
    EXPECT_EQ(compare::free_page_beside("results.txt"), "strovane-compare.html");
}

// Folder and file names in the scripts of most users match a pattern typed
// in the other case, as cmd.exe's own wildcards would match them.
TEST(CompareArguments, AWildcardMatchesLettersOfOtherScriptsInEitherCase) {
    test_support::scratch_directory directory;
    struct case_pair {
        std::string file;     // as on disk
        std::string pattern;  // typed in the other case
    };
    const case_pair cases[] = {
        {"r\xc3\xa9sultats_1.txt", "R\xc3\x89SULTATS_*.TXT"},  // résultats / RÉSULTATS
        {"\xc5\x82\xc3\xb3"
         "d\xc5\xba_1.txt",
         "\xc5\x81\xc3\x93"
         "D\xc5\xb9_?.txt"},  // łódź / ŁÓDŹ
        {"\xce\xb4\xce\xbf\xce\xba\xce\xb9\xce\xbc\xce\xae.txt",
         "\xce\x94\xce\x9f\xce\x9a\xce\x99\xce\x9c\xce\x89.*"},  // δοκιμή / ΔΟΚΙΜΉ
        {"\xd1\x82\xd0\xb5\xd1\x81\xd1\x82_\xd1\x91.txt",
         "\xd0\xa2\xd0\x95\xd0\xa1\xd0\xa2_\xd0\x81.txt"},  // тест_ё / ТЕСТ_Ё
    };
    for (const case_pair& example : cases) {
        std::ofstream(file_path(directory.file(example.file))) << "x";
    }
    for (const case_pair& example : cases) {
        EXPECT_EQ(compare::matching_files(directory.path() + "/" + example.pattern),
                  std::vector<std::string>{directory.path() + "/" + example.file})
            << example.pattern;
    }
    // Letters that only look alike stay apart: Latin "E" is not Cyrillic "Е".
    EXPECT_EQ(compare::matching_files(directory.path() + "/TECT_*"), std::vector<std::string>{});
}

// A ratio above 1 or a percentage; anything else is no difference to plan
// for, and strovane-compare refuses it with status 2.
TEST(CompareArguments, ADifferenceIsARatioAboveOneOrAPercentage) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"x1.05", 1.05}, {"X1.5", 1.5}, {"1.2", 1.2}, {"5%", 1.05}, {"150%", 2.5},
        {"x1", {}},      {"x0.9", {}},  {"0%", {}},   {"x", {}},    {"%", {}},
        {"x1.0.5", {}},  {"abc", {}},   {"x101", {}}, {"-5%", {}},  {"x1.05 ", {}},
        {"", {}},        {"x.", {}},    {"x1e3", {}}, {"1,05", {}}, {"99999999999999999", {}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::optional<double> read = compare::ratio_argument(text);
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (expected) {
            EXPECT_DOUBLE_EQ(*read, *expected);
        }
    }
    compare::settings given;
    std::ostringstream console;
    std::ostringstream errors;
    EXPECT_EQ(compare::read_arguments({"strovane-compare", "--smallest", "x0.9", "a.txt"}, given, console, errors),
              compare::bad_input);
    EXPECT_TRUE(test_support::contains(errors.str(), "--smallest needs a ratio above 1")) << errors.str();
}

}  // namespace
}  // namespace strovane
