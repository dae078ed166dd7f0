// The program writes only files of its own: a file that has another name
// too (a hard link placed under one of its names) keeps every byte, and a
// results file already under the name a run would take is kept while the
// run saves under the next free name.

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/results_location.hpp"
#include "app/run_sequence.hpp"
#include "io/input_file_stream.hpp"
#include "io/output_file_stream.hpp"
#include "io/results_file.hpp"
#include "phases/run_state.hpp"
#include "platform/system_file.hpp"
#include "support/report_layout.hpp"
#include "support/scratch_directory.hpp"
#include "workloads/scratch_file_names.hpp"

namespace strovane {
namespace {

namespace fs = std::filesystem;
using test_support::scratch_directory;

const std::string others_bytes = "not the benchmark's to touch";

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// A file outside the work directory and a hard link to it under `name`;
// false where this file system has no hard links.
bool link_from_elsewhere(const scratch_directory& parent, const std::string& name) {
    const std::string outside = parent.file("outside " + name);
    write_file(outside, others_bytes);
    std::error_code error;
    fs::create_hard_link(outside, parent.file("work/" + name), error);
    return !error;
}

// A file outside the work directory and a symbolic link to it under `name`;
// false where this system made none (Wine 8 reports success for
// CreateSymbolicLinkW and makes nothing).
bool symbolic_link_from_elsewhere(const scratch_directory& parent, const std::string& name) {
    const std::string outside = parent.file("outside " + name);
    write_file(outside, others_bytes);
    std::error_code error;
    fs::create_symlink(outside, parent.file("work/" + name), error);
    return !error && fs::is_symlink(fs::symlink_status(parent.file("work/" + name), error));
}

TEST(ScratchFileOpen, WritesOnlyIntoAFileOfItsOwn) {
    struct open_case {
        const char* condition;
        // Puts something under "scratch" in `work`; false: this system cannot.
        std::function<bool(const scratch_directory& parent)> place;
        bool opens;
    };
    const open_case cases[] = {
        {"nothing under the name", [](const scratch_directory&) { return true; }, true},
        {"an earlier scratch file, longer than what comes",
         [](const scratch_directory& parent) {
             write_file(parent.file("work/scratch"), std::string(100, '\x0b'));
             return true;
         },
         true},
        {"a hard link to a file elsewhere",
         [](const scratch_directory& parent) { return link_from_elsewhere(parent, "scratch"); }, true},
        {"a symbolic link to a file elsewhere",
         [](const scratch_directory& parent) { return symbolic_link_from_elsewhere(parent, "scratch"); }, false},
        {"a directory",
         [](const scratch_directory& parent) {
             fs::create_directory(parent.file("work/scratch"));
             write_file(parent.file("work/scratch/keep"), others_bytes);
             return true;
         },
         false},
    };
    for (const open_case& example : cases) {
        SCOPED_TRACE(example.condition);
        scratch_directory parent;
        fs::create_directory(parent.file("work"));
        if (!example.place(parent)) {
            std::cout << "(not made here: " << example.condition << ", which this system cannot make)\n";
            continue;
        }
        test_support::current_directory inside(parent.file("work"));

        output_file_stream out;
        errno = 0;
        out.open("scratch");
        const int open_error = errno;
        EXPECT_EQ(out.is_open(), example.opens);
        out.write("new", 3);
        out.close();

        if (example.opens) {
            EXPECT_EQ(test_support::read_file(parent.file("work/scratch")), "new");
        } else if (fs::is_directory(fs::symlink_status(parent.file("work/scratch")))) {
            EXPECT_EQ(test_support::read_file(parent.file("work/scratch/keep")), others_bytes);
        } else {
            // A link is refused in the system's words for it and left as it is;
            // a read of the name does not go through it either.
            EXPECT_EQ(open_error, ELOOP);
            EXPECT_TRUE(fs::is_symlink(fs::symlink_status(parent.file("work/scratch"))));
            input_file_stream in;
            in.open("scratch");
            EXPECT_FALSE(in.is_open());
        }
        // Whatever had another name still holds what it held.
        for (const std::string& entry : parent.entries()) {
            if (entry != "work") {
                EXPECT_EQ(test_support::read_file(parent.file(entry)), others_bytes) << entry;
            }
        }
    }
}

// Which Windows reparse points are links that an open must not go through.
// The tags are Microsoft's (winnt.h, "Reparse Point Tags"); 0x400 is
// FILE_ATTRIBUTE_REPARSE_POINT, 0x20 FILE_ATTRIBUTE_ARCHIVE.
TEST(ScratchFileOpen, TellsALinkFromAReparsePointThatIsTheFileItself) {
    struct reparse_case {
        const char* what;
        std::uint32_t attributes;
        std::uint32_t tag;
        bool link;
    };
    const reparse_case cases[] = {
        {"a symbolic link (mklink)", 0x420, 0xA000000C, true},
        {"a junction (mklink /J)", 0x410, 0xA0000003, true},
        {"a WSL symbolic link", 0x420, 0xA000001D, true},
        {"a OneDrive placeholder", 0x420, 0x9000601A, false},
        {"a deduplicated file", 0x420, 0x80000013, false},
        {"an app execution alias", 0x420, 0x8000001B, false},
        {"a plain file with a stale tag", 0x20, 0xA000000C, false},
    };
    for (const reparse_case& example : cases) {
        EXPECT_EQ(system_file::reparse_point_is_link(example.attributes, example.tag), example.link) << example.what;
    }
}

TEST(ScratchFileOpen, TakesANameFromAFileWithAnotherAndNeverWritesAnotherKind) {
    using system_file::taken_name_use;
    struct taken_case {
        bool regular_file;
        std::uint64_t names;
        taken_name_use use;
    };
    const taken_case cases[] = {
        {true, 1, taken_name_use::empty_it},     {true, 0, taken_name_use::empty_it},  // a count the system cannot tell
        {true, 2, taken_name_use::replace_it},   {true, 40, taken_name_use::replace_it},
        {false, 1, taken_name_use::refuse_kind}, {false, 2, taken_name_use::refuse_kind},
    };
    for (const taken_case& example : cases) {
        EXPECT_EQ(system_file::use_of_taken_name(example.regular_file, example.names), example.use)
            << example.regular_file << " " << example.names;
    }
}

std::string results_file_name_at(std::time_t when) {
    char time_stamp[name_buffer_size];
    char name[name_buffer_size];
    build_results_file_name(local_time(when), time_stamp, name);
    return name;
}

std::string copy_name(const std::string& name, int copy) {
    return name.substr(0, name.size() - 4) + " (" + std::to_string(copy) + ").txt";
}

TEST(ResultsFileOpen, TakesTheFirstFreeNameAndLeavesTheTakenOnesAsTheyWere) {
    const std::string name = results_file_name_at(std::time(nullptr));
    struct taken_case {
        std::vector<std::string> taken;
        std::string opened;
    };
    const taken_case cases[] = {
        {{}, name},
        {{name}, copy_name(name, 2)},
        {{name, copy_name(name, 2)}, copy_name(name, 3)},
        // A gap is filled: the first free name, not the one after the last.
        {{name, copy_name(name, 3)}, copy_name(name, 2)},
    };
    for (const taken_case& example : cases) {
        scratch_directory directory;
        test_support::current_directory inside(directory.path());
        for (const std::string& taken : example.taken) {
            write_file(directory.file(taken), others_bytes + " " + taken);
        }

        char results_file_name[name_buffer_size];
        std::snprintf(results_file_name, sizeof results_file_name, "%s", name.c_str());
        results_file results_stream;
        ASSERT_TRUE(open_free_results_file(results_stream, results_file_name)) << example.opened;
        EXPECT_EQ(std::string(results_file_name), example.opened);
        results_stream << "this run\n";
        results_stream.close();

        EXPECT_EQ(test_support::read_text_file(directory.file(example.opened)), "this run\n");
        for (const std::string& taken : example.taken) {
            EXPECT_EQ(test_support::read_file(directory.file(taken)), others_bytes + " " + taken);
        }
    }
}

// Every name the run may save under taken, for each second it may start
// in: no results file is saved, standard error says so, and the path line
// names the run's own name, not the last copy tried (someone else's file).
TEST(OwnFiles, WithEveryResultsNameTakenTheRunSaysNoneWasSaved) {
    // 30000 files take a second on Linux and many minutes under Wine; the
    // naming is the same code on every system.
    if (system_file::path_separator == '\\') {
        GTEST_SKIP() << "runs where making 30000 files is quick: on POSIX systems";
    }
    scratch_directory directory;
    // The names of two seconds a little ahead are taken, then the run starts
    // in the first of them: however long making the files took, the run's
    // second is one whose names are all taken.
    std::vector<std::string> first_names;
    std::time_t start_second = 0;
    for (int attempt = 0; attempt < 3 && start_second == 0; ++attempt) {
        const std::time_t ahead = std::time(nullptr) + 4;
        for (const std::time_t second : {ahead, ahead + 1}) {
            first_names.push_back(results_file_name_at(second));
            std::ofstream(directory.file(first_names.back()));
            for (int copy = 2; copy <= last_results_copy; ++copy) {
                std::ofstream(directory.file(copy_name(first_names.back(), copy)));
            }
        }
        start_second = std::time(nullptr) < ahead ? ahead : 0;
    }
    if (start_second == 0) {
        GTEST_SKIP() << "this machine made 20000 files too slowly (over 4 s) to take the names of a second ahead";
    }
    while (std::time(nullptr) < start_second) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    test_support::current_directory inside(directory.path());
    std::ostringstream console;
    std::ostringstream errors;
    std::istringstream input("\n");
    const int status = run_sequence(test_support::small_run, console, errors, input);
    const std::string told = errors.str();
    // A machine so loaded that the run took its time stamp past the seconds
    // reserved saved under a name of a later second, which is the run's
    // own and no fault: what this test looks for did not arise.
    for (const std::string& entry : directory.entries()) {
        const bool reserved = std::any_of(first_names.begin(), first_names.end(), [&](const std::string& name) {
            return entry.rfind(name.substr(0, name.size() - 4), 0) == 0;
        });
        if (status == 0 && entry.rfind(results_name_start, 0) == 0 && !reserved) {
            GTEST_SKIP() << "the run took its time stamp after the seconds reserved for it: " << entry;
        }
    }
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(test_support::contains(
        told, "strovane: found no free name for the results file: results_strovane_windows_mac_mx @ "))
        << told;
    EXPECT_TRUE(test_support::contains(told, " and its copies up to (9999) are all taken; no results file was saved"))
        << told;

    test_support::report_reader on_console(test_support::split_lines(console.str()));
    test_support::read_run_report(on_console, test_support::sink_kind::console, processor_team_size(),
                                  test_support::small_work);
    const std::string path = test_support::read_closing(on_console);
    bool own_name = false;
    for (const std::string& name : first_names) {
        own_name = own_name || path == results_path(test_support::taken_working_directory().c_str(), name.c_str());
    }
    EXPECT_TRUE(own_name) << path;
    std::size_t results_files = 0;
    for (const std::string& entry : directory.entries()) {
        results_files += entry.rfind(results_name_start, 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(results_files, first_names.size() * last_results_copy) << "a file was added";
}

// A whole run at small counts among hard links to files elsewhere, under
// every scratch name and under the results file's names for the seconds in
// which it may start, with an earlier run's results under the next names:
// it runs clean, saves under the third name and harms none of them.
TEST(OwnFiles, ARunAmongLinksAndEarlierResultsLeavesThemAsTheyWere) {
    using test_support::small_run;
    using test_support::small_work;
    const int threads = processor_team_size();

    scratch_directory parent;
    fs::create_directory(parent.file("work"));
    std::vector<std::string> linked = test_support::scratch_file_names(threads);
    std::vector<std::string> earlier_results;
    const std::time_t now = std::time(nullptr);
    for (int second = 0; second < 5; ++second) {
        const std::string name = results_file_name_at(now + second);
        linked.push_back(name);
        earlier_results.push_back(copy_name(name, 2));
        write_file(parent.file("work/" + earlier_results.back()), others_bytes);
    }
    for (const std::string& name : linked) {
        if (!link_from_elsewhere(parent, name)) {
            GTEST_SKIP() << "this file system has no hard links";
        }
    }

    test_support::current_directory inside(parent.file("work"));
    std::ostringstream console;
    std::ostringstream errors;
    std::istringstream input("\n");
    EXPECT_EQ(run_sequence(small_run, console, errors, input), 0);
    EXPECT_EQ(errors.str(), "");

    test_support::report_reader on_console(test_support::split_lines(console.str()));
    test_support::read_run_report(on_console, test_support::sink_kind::console, threads, small_work);
    const std::string path = test_support::read_closing(on_console);
    on_console.expect_end();

    // The path line names the file the run made: the third name of its second.
    std::string saved;
    for (const std::string& name : earlier_results) {
        const std::string third = copy_name(name.substr(0, name.size() - 8) + ".txt", 3);
        if (path == results_path(test_support::taken_working_directory().c_str(), third.c_str())) {
            saved = third;
        }
    }
    // A machine so loaded that the run started past the seconds prepared
    // saved under the first name of a later second: the run's own, and no
    // fault, but not the case this test is about.
    if (saved.empty() && std::none_of(linked.end() - 5, linked.end(), [&](const std::string& name) {
            return path.find(name.substr(0, name.size() - 4)) != std::string::npos;
        })) {
        GTEST_SKIP() << "the run started after the seconds prepared for it: " << path;
    }
    ASSERT_NE(saved, "") << path;
    test_support::report_reader in_results(
        test_support::split_lines(test_support::read_text_file(parent.file("work/" + saved))));
    test_support::read_run_report(in_results, test_support::sink_kind::results, threads, small_work);
    in_results.expect_end();

    for (const std::string& entry : parent.entries()) {
        if (entry != "work") {
            EXPECT_EQ(test_support::read_file(parent.file(entry)), others_bytes) << entry;
        }
    }
    for (const std::string& name : earlier_results) {
        EXPECT_EQ(test_support::read_file(parent.file("work/" + name)), others_bytes) << name;
    }
    // The scratch names now hold the run's own files.
    const auto scratch = test_support::inspect_fill(parent.file(std::string("work/") + scratch_file_name), 0x0B);
    EXPECT_EQ(scratch.size, 4096);
    EXPECT_TRUE(scratch.all_equal);
    const auto copy = test_support::inspect_fill(parent.file(std::string("work/") + bulk_copy_file_name), 0x0B);
    EXPECT_EQ(copy.size, 4096);
    EXPECT_TRUE(copy.all_equal);
}

}  // namespace
}  // namespace strovane
