// An earlier output of strovane-compare is replaced only as it was checked.
// The user edits it between the check and the replacement (saved into the
// same file, or saved as a new file under its name), for every kind of
// output and both ways of taking the name (an exchange where the file
// system has one, two moves as on Windows): the user's file stays under the
// name, and the new output goes beside it, numbered as people number a copy.
// Run in process, so that the edit falls between the two steps every time.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compare/outputs/output_file.hpp"
#include "compare/outputs/output_kinds.hpp"
#include "compare/renderers/csv_export.hpp"
#include "compare/renderers/html_page.hpp"
#include "compare/renderers/json_export.hpp"
#include "support/scratch_directory.hpp"

namespace strovane {
namespace {

using test_support::contains;
using test_support::scratch_directory;

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(test_support::utf8_path(path), std::ios::binary) << bytes;
}

// An output of each kind as the program seals it, its body made by hand.
std::string earlier_output(const compare::output_kind& kind) {
    const std::string option = kind.option;
    if (option == "--csv") {
        return compare::sealed_at_end(std::string(compare::csv_header) + "\r\nearlier,rows\r\n", compare::csv_seal);
    }
    if (option == "--json") {
        return compare::sealed(compare::json_start, compare::json_seal, "  \"inputs\": []\n}\n");
    }
    return compare::sealed(compare::page_start, compare::page_seal, "</head>an earlier page");
}

// Writes into the file under `path` itself, as an editor that saves in
// place does: the file keeps its identity.
void edit_in_place(const std::string& path, const std::string& bytes, std::ios::openmode mode) {
    std::fstream file(test_support::utf8_path(path), std::ios::in | std::ios::out | std::ios::binary | mode);
    ASSERT_TRUE(file.is_open());
    file << bytes;
}

struct edit_case {
    const char* what;
    // Changes the earlier output under `path` after its check; "" where it
    // leaves it as it was.
    std::function<void(const std::string& path)> edit;
};

const edit_case edits[] = {
    {"left as it was", nullptr},
    {"a note appended in place", [](const std::string& path) { edit_in_place(path, "my note\n", std::ios::app); }},
    {"bytes rewritten in place, the size kept",
     [](const std::string& path) { edit_in_place(path, "MY", std::ios::openmode{}); }},
    {"bytes rewritten in place and the modification time put back",
     [](const std::string& path) {
         const auto file = test_support::utf8_path(path);
         const auto modified = std::filesystem::last_write_time(file);
         edit_in_place(path, "MY", std::ios::openmode{});
         std::filesystem::last_write_time(file, modified);
     }},
    {"a new file saved under the name",
     [](const std::string& path) {
         const std::string mine = path + ".mine";
         write_file(mine, "my own file\n");
         std::filesystem::rename(test_support::utf8_path(mine), test_support::utf8_path(path));
     }},
    {"the name taken away and the user's file made under it",
     [](const std::string& path) {
         std::filesystem::remove(test_support::utf8_path(path));
         write_file(path, "my own file\n");
     }},
};

TEST(CompareOutputReplacement, AnEditMadeAfterTheCheckIsKeptAndTheNewOutputGoesBeside) {
    for (const compare::output_kind& kind : compare::output_kinds()) {
        if (kind.file_argument == nullptr) {
            continue;  // written to standard output, never to a file
        }
        for (const compare::replacement_steps steps :
             {compare::replacement_steps::exchange_where_offered, compare::replacement_steps::two_moves}) {
            for (const edit_case& example : edits) {
                SCOPED_TRACE(std::string(kind.kind) + ", " + example.what +
                             (steps == compare::replacement_steps::two_moves ? ", two moves" : ", exchange"));
                const scratch_directory directory;
                const std::string target = directory.file("r\xc3\xa9sultats.out");
                write_file(target, earlier_output(kind));
                compare::checked_output checked;
                ASSERT_EQ(compare::output_target_refusal(target, kind.own, kind.kind, checked), "");
                ASSERT_TRUE(checked.identity.known);
                if (example.edit) {
                    example.edit(target);
                }
                const std::string edited = test_support::read_file(target);
                std::string why;
                const bool replaced = compare::write_output(target, checked, "the new output", why, steps);
                const std::string beside = directory.file("r\xc3\xa9sultats (2).out");
                if (!example.edit) {
                    EXPECT_TRUE(replaced) << why;
                    EXPECT_EQ(test_support::read_file(target), "the new output");
                    EXPECT_EQ(directory.entries().size(), 1u);
                    continue;
                }
                EXPECT_FALSE(replaced);
                EXPECT_TRUE(contains(why, "it is left as it is")) << why;
                EXPECT_TRUE(contains(why, "the new output is " + beside)) << why;
                EXPECT_EQ(test_support::read_file(target), edited) << "the user's edit was lost";
                EXPECT_EQ(test_support::read_file(beside), "the new output");
                EXPECT_EQ(directory.entries().size(), 2u) << "only the target and the new output beside it";
            }
        }
    }
}

// Where nothing stood under the name at the check and the user makes a file
// there meanwhile, that file stays and the new output goes beside it; names
// taken already are passed over.
TEST(CompareOutputReplacement, AFileMadeWhereNothingWasIsKept) {
    const scratch_directory directory;
    const std::string target = directory.file("page.html");
    compare::checked_output checked;
    ASSERT_EQ(compare::output_target_refusal(target, compare::page_kind().own, "page", checked), "");
    EXPECT_FALSE(checked.identity.known);
    write_file(target, "my own page\n");
    write_file(directory.file("page (2).html"), "an older copy of mine\n");
    std::string why;
    EXPECT_FALSE(compare::write_output(target, checked, "the new page", why));
    EXPECT_TRUE(contains(why, "was made by another program meanwhile; it is left as it is")) << why;
    EXPECT_EQ(test_support::read_file(target), "my own page\n");
    EXPECT_EQ(test_support::read_file(directory.file("page (2).html")), "an older copy of mine\n");
    EXPECT_EQ(test_support::read_file(directory.file("page (3).html")), "the new page");
}

// A file under the name that is no output of the kind is refused from its
// first bytes, and one past the largest output by its size, without being
// read whole: a file of a gigabyte costs no more than a small one.
TEST(CompareOutputReplacement, AFileThatIsNoOutputIsRefusedUnread) {
    const scratch_directory directory;
    struct refusal_case {
        const char* what;
        std::string start;  // the file's first bytes; the rest is a hole
        std::int64_t size;
        const char* refusal;
    };
    const refusal_case cases[] = {
        {"a gigabyte of the user's", "my data", std::int64_t{1} << 30, "is not a CSV export of strovane-compare"},
        {"a gigabyte that starts as a CSV export", std::string(compare::csv_header) + "\r\n", std::int64_t{1} << 30,
         "is larger than any output strovane-compare writes"},
        {"just past the largest output", std::string(compare::csv_header) + "\r\n", compare::largest_output + 1,
         "is larger than any output strovane-compare writes"},
    };
    for (const refusal_case& example : cases) {
        SCOPED_TRACE(example.what);
        const std::string target = directory.file("big.csv");
        write_file(target, example.start);
        std::filesystem::resize_file(test_support::utf8_path(target), static_cast<std::uintmax_t>(example.size));
        const compare::output_kind& csv = compare::output_kinds()[1];
        compare::checked_output checked;
        EXPECT_TRUE(contains(compare::output_target_refusal(target, csv.own, csv.kind, checked), example.refusal));
        EXPECT_FALSE(checked.identity.known);
        std::filesystem::remove(test_support::utf8_path(target));
    }
}

// A replacement killed halfway leaves the earlier output beside the target;
// the next run names it and never takes it away.
TEST(CompareOutputReplacement, WhatAnInterruptedReplacementLeftIsNamedAndKept) {
    const scratch_directory directory;
    const std::string target = directory.file("figures.csv");
    const std::string earlier = earlier_output(compare::output_kinds()[1]);
    write_file(target + ".old", earlier);
    write_file(target + ".new", "half a new output");
    EXPECT_EQ(compare::leftovers_beside(target), (std::vector<std::string>{target + ".new", target + ".old"}));
    compare::checked_output checked;
    ASSERT_EQ(compare::output_target_refusal(target, compare::output_kinds()[1].own, "CSV export", checked), "");
    std::string why;
    ASSERT_TRUE(compare::write_output(target, checked, "the new output", why, compare::replacement_steps::two_moves))
        << why;
    EXPECT_EQ(test_support::read_file(target + ".old"), earlier);
    EXPECT_EQ(test_support::read_file(target + ".new"), "half a new output");
    EXPECT_EQ(test_support::read_file(target), "the new output");
}

TEST(CompareOutputReplacement, ACopyIsNumberedBeforeItsExtension) {
    const struct {
        const char* target;
        int number;
        std::string numbered;
    } cases[] = {
        {"figures.csv", 2, "figures (2).csv"},
        {"d/compared.page.html", 3, "d/compared.page (3).html"},
        {"d/.hidden", 2, "d/.hidden (2)"},
        {"no extension", 2, "no extension (2)"},
        {"a.b/c", 2, "a.b/c (2)"},
    };
    for (const auto& example : cases) {
        EXPECT_EQ(compare::numbered_name(example.target, example.number), example.numbered) << example.target;
    }
    // The longest name a file system takes keeps its extension, its stem cut.
    const std::string longest = std::string(250, 'p') + ".html";
    EXPECT_EQ(compare::numbered_name(longest, 2), std::string(246, 'p') + " (2).html");
}

}  // namespace
}  // namespace strovane
