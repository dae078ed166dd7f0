#include "support/strovane_program.hpp"

#include <gtest/gtest.h>

#include "support/report_layout.hpp"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/results_location.hpp"
#include "app/run_sequence.hpp"
#include "phases/run_state.hpp"
#include "support/scratch_directory.hpp"

namespace strovane::test_support {

namespace {

// A program built here, started through the emulator where the tests run
// under one.
program_run run_built(const std::string& program, const program_start& start) {
#ifdef STROVANE_LAUNCHER
    // "emulator|its arguments": the emulator runs the program.
    std::vector<std::string> launcher;
    const std::string joined = STROVANE_LAUNCHER;
    // Splits at each bar: "emu|-L|/lib" gives emu, -L and /lib. The <= lets even an empty text
    // give one piece, so front() and begin() + 1 below are valid.
    for (std::size_t begin = 0, end; begin <= joined.size(); begin = end + 1) {
        end = joined.find('|', begin);
        end = end == std::string::npos ? joined.size() : end;
        launcher.push_back(joined.substr(begin, end - begin));
    }
    program_start launched = start;
    // The program goes in first and the emulator's arguments then go before it: with the program p
    // and its argument a, the list ends as -L, /lib, p, a.
    launched.arguments.insert(launched.arguments.begin(), program);
    launched.arguments.insert(launched.arguments.begin(), launcher.begin() + 1, launcher.end());
    return run_program(launcher.front(), launched);
#else
    return run_program(program, start);
#endif
}

}  // namespace

program_run run_strovane(const program_start& start) { return run_built(STROVANE_BINARY, start); }

program_run run_strovane_small(const run_counts& counts, const program_start& start) {
    program_start counted = start;
    counted.arguments = count_arguments(counts);
    return run_built(STROVANE_SMALL_COUNTS_BINARY, counted);
}

program_run run_strovane_small_as_given(const program_start& start) {
    return run_built(STROVANE_SMALL_COUNTS_BINARY, start);
}

program_run run_strovane_rounds(const program_start& start) { return run_built(STROVANE_ROUNDS_BINARY, start); }

program_run run_strovane_compare(const program_start& start) { return run_built(STROVANE_COMPARE_BINARY, start); }

std::vector<std::string> small_results_files(const scratch_directory& directory, int runs) {
    std::vector<std::string> files;
    for (int run = 0; run < runs; ++run) {
        // One folder for each run, so that the search below finds that run's file alone.
        const std::string place = directory.file("run" + std::to_string(run));
        std::filesystem::create_directory(place);
        current_directory inside(place);
        std::ostringstream console;
        std::ostringstream errors;
        std::istringstream input("\n");
        run_sequence(small_run_of(2), console, errors, input);
        const std::string name = results_file_in(place);
        // A run that left no results file is skipped, so the list can be shorter than `runs`;
        // callers check its size.
        if (!name.empty()) {
            files.push_back(place + "/" + name);
        }
    }
    return files;
}

// EXPECT rather than ASSERT, so one call reports every missing text. The order of the texts is not
// checked.
void expect_texts(const program_run& run, const std::vector<std::string>& in_output,
                  const std::vector<std::string>& in_errors) {
    for (const std::string& text : in_output) {
        EXPECT_TRUE(contains(run.standard_output, text)) << text << " not in:\n" << run.standard_output;
    }
    for (const std::string& text : in_errors) {
        EXPECT_TRUE(contains(run.standard_error, text)) << text << " not in:\n" << run.standard_error;
    }
}

}  // namespace strovane::test_support
