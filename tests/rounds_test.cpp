// strovane-rounds through its entry, with the benchmark's test build at
// small counts as --benchmark (started with no argument, it takes its
// counts from STROVANE_SMALL_COUNTS): folders checked before anything runs,
// runs interleaved round by round, a run that fails told and left out, an
// interrupt that keeps the rounds that finished.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/reading/figures.hpp"
#include "compare/reading/results_reading.hpp"
#include "compare/statistics/mann_whitney.hpp"
#include "platform/terminal.hpp"
#include "rounds/rounds_arguments.hpp"
#include "rounds/rounds_budget.hpp"
#include "rounds/rounds_plan.hpp"
#include "rounds/rounds_texts.hpp"
#include "support/report_layout.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using test_support::program_run;
using test_support::program_start;

void write_file(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

const std::string small_counts = [] {
    std::string words;
    for (const std::string& word : test_support::count_arguments(test_support::small_run)) {
        words += (words.empty() ? "" : " ") + word;
    }
    return "STROVANE_SMALL_COUNTS=" + words;
}();

// The results files in `folder`, by when each was last written.
std::vector<std::pair<std::filesystem::file_time_type, std::string>> results_in(const std::string& folder) {
    std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("results_", 0) == 0) {
            found.emplace_back(entry.last_write_time(), entry.path().string());
        }
    }
    return found;
}

// "f0", "f1", ...: as many folder names as `count`.
std::vector<std::string> folder_names(int count) {
    std::vector<std::string> names;
    for (int folder = 0; folder < count; ++folder) {
        names.push_back("f" + std::to_string(folder));
    }
    return names;
}

struct rounds_setup {
    test_support::scratch_directory directory;
    std::vector<std::string> folders;

    explicit rounds_setup(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            folders.push_back(directory.file(name));
            std::filesystem::create_directory(folders.back());
        }
    }
    // Started with `arguments`, then every folder.
    program_start start_in_all(std::vector<std::string> arguments) const {
        arguments.insert(arguments.end(), folders.begin(), folders.end());
        return start(std::move(arguments));
    }
    program_start start(std::vector<std::string> arguments) const {
        program_start made;
        made.directory = directory.path();
        made.environment = {small_counts};
        made.time_limit_seconds = 120;
        made.arguments = {"--benchmark", STROVANE_SMALL_COUNTS_BINARY};
        made.arguments.insert(made.arguments.end(), arguments.begin(), arguments.end());
        return made;
    }
};

// Under an emulator too: there the benchmark started is a host script
// that starts it through the emulator, as a kernel's handler would.
class Rounds : public ::testing::Test {};

TEST_F(Rounds, RunsEachFolderOnceARoundInterleavedAndComparesExactlyThoseRuns) {
    rounds_setup setup({"disk", "mem", "\xce\xb4\xce\xaf\xcf\x83\xce\xba\xce\xbf\xcf\x82 two"});
    // An older results file in a folder is no run of these rounds.
    const std::string older = setup.folders[0] +
                              "/results_strovane_windows_mac_mx @ local date 2020.01.01 time "
                              "00.00.00.txt";
    write_file(older, "not a run of these rounds\n");
    const std::string csv = setup.directory.file("runs.csv");
    const program_run run = test_support::run_strovane_rounds(
        setup.start({"--rounds", "3", "--csv", csv, setup.folders[0], "ram=" + setup.folders[1], setup.folders[2]}));
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(run.standard_error.find("3 rounds of 3 folders, 9 runs compared"), std::string::npos)
        << run.standard_error;
    // The table's columns: the folder's name, the label given, a name in
    // another script; each the median of its 3 runs.
    EXPECT_NE(run.standard_output.find("disk (median of 3)"), std::string::npos) << run.standard_output;
    EXPECT_NE(run.standard_output.find("ram (median of 3)"), std::string::npos) << run.standard_output;
    EXPECT_NE(run.standard_output.find("\xce\xb4\xce\xaf\xcf\x83\xce\xba\xce\xbf\xcf\x82 two (median of 3)"),
              std::string::npos)
        << run.standard_output;
    // Interleaved: ordered by when they were written, the runs come a round
    // at a time, each round one run of each folder.
    std::vector<std::pair<std::filesystem::file_time_type, std::size_t>> made;
    for (std::size_t folder = 0; folder < setup.folders.size(); ++folder) {
        for (const auto& [written, path] : results_in(setup.folders[folder])) {
            if (path != older) {
                made.emplace_back(written, folder);
            }
        }
    }
    ASSERT_EQ(made.size(), 9u);
    std::sort(made.begin(), made.end());
    for (std::size_t round = 0; round < 3; ++round) {
        std::vector<std::size_t> in_round;
        for (std::size_t at = 3 * round; at < 3 * round + 3; ++at) {
            in_round.push_back(made[at].second);
        }
        std::sort(in_round.begin(), in_round.end());
        EXPECT_EQ(in_round, (std::vector<std::size_t>{0, 1, 2})) << "round " << round + 1;
    }
    // Where it stands is for a terminal: none of it in a pipe.
    EXPECT_EQ(run.standard_error.find("round 1 of 3"), std::string::npos) << run.standard_error;
    // Where the CSV went is told, and it holds these 9 runs and not the
    // older file.
    EXPECT_NE(run.standard_error.find("strovane-compare: the CSV export is in " + csv), std::string::npos)
        << run.standard_error;
    const std::string exported = test_support::read_file(csv);
    EXPECT_NE(exported.find(",disk,3,"), std::string::npos) << exported;
    EXPECT_NE(exported.find(",ram,3,"), std::string::npos) << exported;
}

// On a terminal, before each run: the round, the folder, the runs done and
// failed, and the time left once a run has set the pace.
// A difference to tell: the looks planned after the first round, the
// overall looked at after each round from the first look on, and a stop as
// soon as it is answered. Two folders of one file system against a
// threefold difference read the same within x3 (or, on a machine whose
// folders do differ threefold, beyond the noise) by the last round allowed;
// the rounds record is named, and the table compares the runs round by
// round under the looks, its overall row saying the answer's numbers.
TEST_F(Rounds, ADifferenceToTellStopsOnceAnswered) {
    rounds_setup setup({"a", "b"});
    const program_run run = test_support::run_strovane_rounds(
        setup.start({"--smallest", "x3", "--rounds", "12", setup.folders[0], setup.folders[1]}));
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(run.standard_error.find("strovane-rounds: the overall is looked at after each round from round 5 to "
                                      "round 12, "),
              std::string::npos)
        << run.standard_error;
    // No plan from two rounds: the rounds expected are told once three
    // rounds in a row agree on them.
    EXPECT_NE(run.standard_error.find("strovane-rounds: after 2 rounds, b against a: cannot tell yet (the looks "
                                      "start at round 5); the rounds still needed are told once they hold still"),
              std::string::npos)
        << run.standard_error;
    const std::size_t answered = run.standard_error.find("strovane-rounds: answered after ");
    ASSERT_NE(answered, std::string::npos) << run.standard_error;
    const int rounds =
        std::atoi(run.standard_error.c_str() + answered + std::strlen("strovane-rounds: answered after "));
    EXPECT_GE(rounds, 5);
    EXPECT_LE(rounds, 12);
    EXPECT_EQ(results_in(setup.folders[0]).size(), static_cast<std::size_t>(rounds));
    const std::size_t same = run.standard_error.find("b against a: the same within x3.00 overall, x");
    const std::size_t beyond = run.standard_error.find("b against a: beyond the noise overall, x");
    ASSERT_TRUE(same != std::string::npos || beyond != std::string::npos) << run.standard_error;
    // The last answer's numbers, told as the rounds stop, are the table's
    // overall row's.
    const std::size_t answer_at = run.standard_error.rfind(" overall, x", answered) + 10;
    const std::string answer =
        run.standard_error.substr(answer_at, run.standard_error.find_first_of(";\n", answer_at) - answer_at);
    const std::size_t overall_row = run.standard_output.find("\noverall ");
    ASSERT_NE(overall_row, std::string::npos) << run.standard_output;
    const std::size_t estimated = run.standard_output.find("\n  estimated ", overall_row);
    ASSERT_NE(estimated, std::string::npos) << run.standard_output;
    EXPECT_NE(
        run.standard_output.substr(estimated, run.standard_output.find('\n', estimated + 1) - estimated).find(answer),
        std::string::npos)
        << answer << "\n"
        << run.standard_output;
    // The record, in the folder the program was started in, named.
    const std::string lead = "strovane-rounds: the rounds record is ";
    const std::size_t named = run.standard_error.rfind(lead);
    ASSERT_NE(named, std::string::npos) << run.standard_error;
    const std::string record = run.standard_error.substr(
        named + lead.size(), run.standard_error.find(" (strovane-compare --rounds", named) - named - lead.size());
    EXPECT_EQ(std::filesystem::path(record).parent_path(), std::filesystem::path(setup.directory.path()));
    EXPECT_EQ(test_support::read_file(record).rfind("strovane-rounds record\nset-up a\nset-up b\nseal ", 0), 0u);
    EXPECT_NE(test_support::read_file(record).find("\nlooks 12\nrun 1 "), std::string::npos);
    // Compared round by round, as the looks compared it.
    EXPECT_NE(run.standard_output.find(" r=" + std::to_string(rounds)), std::string::npos) << run.standard_output;
    EXPECT_NE(run.standard_output.find("every test here holds its error over all those looks"), std::string::npos)
        << run.standard_output;
}

TEST_F(Rounds, ATerminalShowsWhereTheRoundsStand) {
    rounds_setup setup({"one", "two"});
    program_start start = setup.start({"--rounds", "2", setup.folders[0], "b=" + setup.folders[1]});
    start.on_terminal = true;
    const program_run run = test_support::run_strovane_rounds(start);
    EXPECT_EQ(run.exit_status, 0) << run.terminal;
    const std::string shown = test_support::screen_text(run.terminal);
    EXPECT_NE(shown.find("strovane-rounds: round 1 of 2: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("(0 of 4 runs done, 0 failed, estimating)"), std::string::npos) << shown;
    EXPECT_NE(shown.find("strovane-rounds: round 2 of 2: "), std::string::npos) << shown;
    EXPECT_NE(shown.find("(3 of 4 runs done, 0 failed, about "), std::string::npos) << shown;
}

// Rounds made to say nothing, whatever the machine: a stand-in runs the
// benchmark, then writes one template's rates into its file, in "two" x1.05
// in odd runs and /1.05 in even ones, so that the rounds' ratios turn one
// way and back and no look can answer. Each run's times differ a little, as
// a real run's do, so that no two files are one run. In "fast" every rate
// is x3; in "mixed" file handling is x3 and the other rates turn by x1.005
// and back. Started in the folders of `setup` with `arguments` before them.
program_start start_rounds_that_turn(const rounds_setup& setup, std::vector<std::string> arguments) {
    const std::string template_file = test_support::small_results_files(setup.directory, 1).front();
    const std::string counts = setup.directory.file("counts");
    std::filesystem::create_directory(counts);
    const std::string stand_in = setup.directory.file("stand-in");
    write_file(
        stand_in,
        "#!/bin/sh\n\"$REAL_BENCHMARK\"\nhere=${PWD##*/}\n"
        "n=$(( $(cat \"$COUNTS/$here\" 2>/dev/null || echo 0) + 1 )); echo $n > \"$COUNTS/$here\"\n"
        "f=1; if [ \"$here\" = two ]; then if [ $((n % 2)) = 1 ]; then f=1.05; else f=0.952380952380952; fi; fi\n"
        "if [ \"$here\" = fast ]; then f=3; fi\n"
        "if [ \"$here\" = mixed ]; then if [ $((n % 2)) = 1 ]; then f=1.005; else f=0.995; fi; fi\n"
        "handling=$f; if [ \"$here\" = mixed ]; then handling=3; fi\n"
        "file=$(ls -t results_* | head -n 1)\n"
        "awk -v f=$f -v handling=$handling -v run=$n '"
        "function scaled(pattern, by, format) { if (match($0, pattern)) {"
        " t = substr($0, RSTART, RLENGTH); s = index(t, \" \");"
        " $0 = substr($0, 1, RSTART - 1) sprintf(format, substr(t, 1, s - 1) * by) substr($0, RSTART + s - 1) } }"
        "{ scaled(\"[0-9][0-9.e+-]* Files/sec\", handling, \"%.6g\");"
        " scaled(\"[0-9][0-9.e+-]* (Millions|MB/sec)\", f, \"%.6g\");"
        " scaled(\"[0-9][0-9.e+-]* Secs\", 1 + run / 1e6, \"%.9g\"); print }' \"$TEMPLATE\" > \"$file\"\n");
    ::chmod(stand_in.c_str(), 0755);
    arguments.insert(arguments.end(), {"--benchmark", stand_in});
    arguments.insert(arguments.end(), setup.folders.begin(), setup.folders.end());
    program_start start = setup.start(arguments);
    start.environment.push_back("REAL_BENCHMARK=" + std::string(STROVANE_SMALL_COUNTS_BINARY));
    start.environment.push_back("TEMPLATE=" + template_file);
    start.environment.push_back("COUNTS=" + counts);
    return start;
}

// A budget on a terminal: before the first round the most rounds are the
// budget's to say, the time left never passes it, and where the rounds
// expected pass what the rounds allowed can give, it says so.
TEST_F(Rounds, WhereTheRoundsStandKnowsTheBudget) {
    rounds_setup setup({"one", "two"});
    program_start start = start_rounds_that_turn(setup, {"--smallest", "x1.001", "--budget", "6s"});
    start.on_terminal = true;
    const program_run run = test_support::run_strovane_rounds(start);
    EXPECT_EQ(run.exit_status, 0) << run.terminal;
    const std::string shown = test_support::screen_text(run.terminal);
    EXPECT_NE(shown.find("round 1 of at most 30 (or what 6 s allow at the first round's pace): "), std::string::npos)
        << shown;
    // No "about 2 min left" where 6 s is all there is.
    EXPECT_EQ(shown.find(" min left"), std::string::npos) << shown;
    // The rounds expected pass what 6 s allow; on a machine so slow that 6 s
    // allow too few rounds for any look, that is said at once instead.
    EXPECT_TRUE(shown.find(": it may end with cannot tell") != std::string::npos ||
                shown.find("too few for a decision with its error held") != std::string::npos)
        << shown;
}

// A budget without a difference to tell caps the rounds asked for, as a
// fleet's host runs in the time it has: one folder, rounds of a second or
// more, five seconds; no round begun that would end past them, and the
// table compares exactly the rounds that ran.
TEST_F(Rounds, ABudgetAloneCapsTheRoundsAskedFor) {
    rounds_setup setup({"host"});
    const std::string stand_in = setup.directory.file("stand-in");
    write_file(stand_in, "#!/bin/sh\n\"$REAL_BENCHMARK\" || exit $?\nsleep 1\n");
    ::chmod(stand_in.c_str(), 0755);
    program_start start = setup.start({"--rounds", "10", "--budget", "5s", "--benchmark", stand_in, setup.folders[0]});
    start.environment.push_back("REAL_BENCHMARK=" + std::string(STROVANE_SMALL_COUNTS_BINARY));
    const program_run run = test_support::run_strovane_rounds(start);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    const std::size_t made = results_in(setup.folders[0]).size();
    EXPECT_GE(made, 1U);
    EXPECT_LE(made, 4U) << "rounds of a second or more, and a budget of five";
    const std::string told = "strovane-rounds: the budget of 5 s ends before another round would; " +
                             std::to_string(made) + (made == 1 ? " round" : " rounds") + " run of 10 planned";
    EXPECT_NE(run.standard_error.find(told), std::string::npos) << run.standard_error;
    EXPECT_NE(run.standard_output.find("host (median of " + std::to_string(made) + ")"), std::string::npos)
        << run.standard_output;
}

// No answer by the most rounds, a budget given that they did not reach: it
// is the most rounds that ended them, and that is what is said.
TEST_F(Rounds, NoAnswerNamesWhatEndedTheRounds) {
    rounds_setup setup({"one", "two"});
    const program_run run = test_support::run_strovane_rounds(
        start_rounds_that_turn(setup, {"--smallest", "x1.001", "--rounds", "6", "--budget", "100h"}));
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(run.standard_error.find("two against one: cannot tell within the most rounds: "), std::string::npos)
        << run.standard_error;
    EXPECT_EQ(run.standard_error.find("within the budget"), std::string::npos) << run.standard_error;
}

// Three set-ups: one three times as fast is answered as soon as its looks
// say so, and told then, once; its figures go on to their own answers. The
// one whose rounds turn one way and back is told, as soon as its spread
// says so, that no round allowed can settle it, overall or figure by
// figure, and its "cannot tell" is never told of the fast one.
TEST_F(Rounds, EachSetUpIsToldItsAnswerAsItIsReached) {
    rounds_setup setup({"one", "two", "fast"});
    const program_run run =
        test_support::run_strovane_rounds(start_rounds_that_turn(setup, {"--smallest", "x1.001", "--rounds", "20"}));
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    const std::string& told = run.standard_error;
    const std::size_t answered = told.find("fast against one: beyond the noise overall, x3.00");
    ASSERT_NE(answered, std::string::npos) << told;
    EXPECT_NE(told.find("; the figures one by one go on\n", answered), std::string::npos) << told;
    EXPECT_EQ(told.find("; the figures one by one go on\n", told.find('\n', answered)), std::string::npos)
        << "told once";
    EXPECT_NE(told.find("fast against one: beyond the noise overall, x3.00, 97.5 % interval x3.00 to x3.00; the "
                        "figures one by one: beyond the noise: File handling, one thread x3.00 (x3.00 to x3.00); "
                        "File handling, team total x3.00"),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("two against one: cannot tell within the most rounds: "), std::string::npos) << told;
    EXPECT_NE(told.find("; the figures one by one: too noisy here to settle within x1.001 in these rounds: File "
                        "handling, one thread (rounds spread \xc2\xb1"),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("fast against one: cannot tell", answered), std::string::npos) << told;
}

// A figure's answer is told at the look that reaches it, not held back
// until the set-up needs no more rounds: in "mixed" the rates that turn by
// x1.005 are the same within x1.10 a round or more before file handling,
// x3 in every round, is beyond the noise; each is told once, when reached,
// and the end still tells every figure together.
TEST_F(Rounds, EachFiguresAnswerIsToldAsItIsReached) {
    rounds_setup setup({"one", "mixed"});
    const program_run run =
        test_support::run_strovane_rounds(start_rounds_that_turn(setup, {"--smallest", "x1.10", "--rounds", "20"}));
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    const std::string& told = run.standard_error;
    const std::string lead = "mixed against one: figure by figure, ";
    const std::size_t same = told.find(lead + "the same within x1.10: Small writes, one thread; ");
    ASSERT_NE(same, std::string::npos) << told;
    const std::size_t same_line_end = told.find('\n', same);
    EXPECT_EQ(told.substr(same, same_line_end - same).find("File handling"), std::string::npos)
        << "file handling is not the same: " << told;
    EXPECT_EQ(told.find(lead + "the same within", same_line_end), std::string::npos) << "told once: " << told;
    // File handling is named beyond the noise, with its ratio, in the end's
    // answer, after the others' line; the end tells every figure again. The
    // overall's interval rests on rates rounded in the files, so only its
    // words are held here.
    const std::size_t settled = told.find("mixed against one: the same within x1.10 overall, ", same_line_end);
    ASSERT_NE(settled, std::string::npos) << told;
    const std::string settled_line = told.substr(settled, told.find('\n', settled) - settled);
    EXPECT_NE(settled_line.find("; the figures one by one: beyond the noise: File handling, one thread x3.00 (x3.00 "
                                "to x3.00); File handling, team total x3.00 (x3.00 to x3.00). the same within x1.10: "
                                "Small writes, one thread; "),
              std::string::npos)
        << told;
    EXPECT_NE(told.find("strovane-rounds: answered after ", same_line_end), std::string::npos) << told;
}

TEST_F(Rounds, RefusesWhatItCannotRunBeforeRunningAnything) {
    struct refusal_case {
        const char* what;
        std::function<std::vector<std::string>(const rounds_setup&)> arguments;
        std::string told;
    };
    const refusal_case cases[] = {
        {"a folder that is not there",
         [](const rounds_setup& s) {
             return std::vector<std::string>{s.folders[0], s.directory.file("gone")};
         },
         "gone is not there"},
        {"one folder by two spellings",
         [](const rounds_setup& s) {
             return std::vector<std::string>{s.folders[0], s.directory.path() + "/./a/../a"};
         },
         "is the same folder as"},
        {"a file for a folder",
         [](const rounds_setup& s) {
             write_file(s.directory.file("file"), "x");
             return std::vector<std::string>{s.directory.file("file")};
         },
         "file is not a folder"},
        {"one label for two folders",
         [](const rounds_setup& s) {
             return std::vector<std::string>{"x=" + s.folders[0], "x=" + s.folders[1]};
         },
         "the label x is given to two folders"},
        {"no rounds",
         [](const rounds_setup& s) {
             return std::vector<std::string>{"--rounds", "0", s.folders[0]};
         },
         "--rounds 0 is no whole number from 1 to 1000"},
        {"an unknown option",
         [](const rounds_setup& s) {
             return std::vector<std::string>{"--round", "3", s.folders[0]};
         },
         "unknown option \"--round\""},
        {"an unknown baseline",
         [](const rounds_setup& s) {
             return std::vector<std::string>{"--baseline", "z", s.folders[0]};
         },
         "--baseline z: no folder has that label"},
        {"no difference to plan for",
         [](const rounds_setup& s) {
             return std::vector<std::string>{"--smallest", "x1", s.folders[0], s.folders[1]};
         },
         "--smallest x1 is no difference to plan for"},
        {"a difference below 1",
         [](const rounds_setup& s) {
             return std::vector<std::string>{"--smallest", "x0.9", s.folders[0], s.folders[1]};
         },
         "--smallest x0.9 is no difference to plan for"},
        {"a budget that is no time",
         [](const rounds_setup& s) {
             return std::vector<std::string>{"--smallest", "5%", "--budget", "45", s.folders[0], s.folders[1]};
         },
         "--budget 45 is no time"},
        {"a plan for one folder",
         [](const rounds_setup& s) {
             return std::vector<std::string>{"--smallest", "x1.05", s.folders[0]};
         },
         "give two folders or more"},
        {"a label with no folder",
         [](const rounds_setup& s) {
             return std::vector<std::string>{s.folders[0], "x="};
         },
         "\"x=\" names no folder"},
        {"an output over a file of the user's",
         [](const rounds_setup& s) {
             write_file(s.directory.file("mine.csv"), "my own numbers\n");
             return std::vector<std::string>{"--csv", s.directory.file("mine.csv"), s.folders[0]};
         },
         "is not a CSV export of strovane-compare"},
    };
    for (const refusal_case& example : cases) {
        SCOPED_TRACE(example.what);
        rounds_setup setup({"a", "b"});
        const program_run run = test_support::run_strovane_rounds(setup.start(example.arguments(setup)));
        EXPECT_EQ(run.exit_status, 2) << run.standard_error;
        EXPECT_NE(run.standard_error.find(example.told), std::string::npos) << run.standard_error;
        EXPECT_EQ(run.standard_output, "");
        for (const std::string& folder : setup.folders) {
            EXPECT_TRUE(results_in(folder).empty()) << "nothing is run";
        }
    }
    // A benchmark that is not there, or that cannot be started: refused
    // before any run, not in every one.
    const std::string passwd = "root:x:0:0:root:/root:/bin/sh\n";
    // This test's own program, of the kind strovane-rounds is, with another
    // machine's number: under an emulator the benchmark started is a script.
    std::string elf_of_another_kind = test_support::read_file("/proc/self/exe").substr(0, 4096);
    elf_of_another_kind[18] = static_cast<char>(elf_of_another_kind[18] ^ 0x40);  // another machine's number
    const struct {
        std::string name;
        std::string text;
        std::string told;
    } benchmarks[] = {
        {"no-benchmark", "", "no benchmark at"},
        {"passwd", passwd, "may not be run by this account (Permission denied)"},
        {"text", passwd, "is no program (it starts as neither a program nor a script does)"},
        {"elf-then-garbage",
         std::string("\x7f"
                     "ELF") +
             std::string(200, 'x'),
         "is no program (its header is damaged or no program's)"},
        {"elf-of-another-kind", elf_of_another_kind, "is a program for another kind of machine"},
        {"no-interpreter", "#!/nonexistent/interp\n",
         "is a script whose interpreter /nonexistent/interp cannot be run"},
        {"no-interpreter-named", "#!   \n", "a script that names no interpreter on its first line"},
    };
    for (const auto& [name, text, told] : benchmarks) {
        SCOPED_TRACE(name);
        rounds_setup setup({"a"});
        const std::string benchmark = setup.directory.file(name);
        if (name != "no-benchmark") {
            write_file(benchmark, text);
            ::chmod(benchmark.c_str(), name == "passwd" ? 0644 : 0755);
        }
        program_start start = setup.start({setup.folders[0]});
        start.arguments[1] = benchmark;
        const program_run run = test_support::run_strovane_rounds(start);
        EXPECT_EQ(run.exit_status, 2);
        EXPECT_NE(run.standard_error.find(told), std::string::npos) << run.standard_error;
        EXPECT_TRUE(results_in(setup.folders[0]).empty());
    }
    // A rounds record that cannot be made where it goes (started in a
    // folder no one may make files in): without it the rounds could only
    // be compared as two samples, their looks and the table telling two
    // answers, so nothing runs.
    {
        rounds_setup setup({"a", "b"});
        program_start start = setup.start({"--smallest", "x1.10", setup.folders[0], setup.folders[1]});
        start.directory = "/proc";
        const program_run run = test_support::run_strovane_rounds(start);
        EXPECT_EQ(run.exit_status, 2) << run.standard_error;
        EXPECT_NE(run.standard_error.find("the rounds record cannot be made in . ("), std::string::npos)
            << run.standard_error;
        EXPECT_NE(run.standard_error.find("so nothing runs"), std::string::npos) << run.standard_error;
        for (const std::string& folder : setup.folders) {
            EXPECT_TRUE(results_in(folder).empty()) << "nothing is run";
        }
    }
}

// A benchmark that ends with an interrupt's status by itself (130 here), no
// interrupt given: a failed run, told as what it was, and the rounds go on;
// never "interrupted".
TEST_F(Rounds, ARunEndedWithAnInterruptsStatusByItselfIsAFailedRun) {
    rounds_setup setup({"a"});
    const std::string stand_in = setup.directory.file("exits-130");
    write_file(stand_in, "#!/bin/sh\nexit 130\n");
    ::chmod(stand_in.c_str(), 0755);
    const program_run run =
        test_support::run_strovane_rounds(setup.start({"--rounds", "2", "--benchmark", stand_in, setup.folders[0]}));
    EXPECT_EQ(run.exit_status, 1) << run.standard_error;
    EXPECT_EQ(run.standard_error.find("interrupted"), std::string::npos) << run.standard_error;
    EXPECT_NE(run.standard_error.find("round 2, a in " + setup.folders[0] +
                                      ": the benchmark ended with status 130, an interrupt's, though no interrupt "
                                      "reached strovane-rounds"),
              std::string::npos)
        << run.standard_error;
}

// A folder removed after a run of its own fails its later runs, each told; the
// other folder goes on, and the end says what failed where (status 1).
TEST_F(Rounds, AFolderThatFailsItsRunsIsToldAndTheOthersGoOn) {
    rounds_setup setup({"fine", "going"});
    constexpr std::size_t rounds = 20;
    program_start start = setup.start({"--rounds", std::to_string(rounds), setup.folders[0], setup.folders[1]});
    bool removed = false;
    std::size_t runs_before = 0;
    start.while_running = [&](int, const program_run&) {
        std::error_code error;
        if (removed || !std::filesystem::exists(setup.folders[1], error)) {
            return;
        }
        const std::size_t runs = results_in(setup.folders[1]).size();
        if (runs == 0) {
            return;
        }
        // A run that makes a file in the folder while it is being removed
        // fails the removal (its count is then -1) and leaves the folder:
        // it is tried again at the next look.
        std::filesystem::remove_all(setup.folders[1], error);
        std::error_code looked;
        if (!error && !std::filesystem::exists(setup.folders[1], looked) && !looked) {
            removed = true;
            runs_before = runs;
        }
    };
    const program_run run = test_support::run_strovane_rounds(start);
    if (!removed || runs_before >= rounds) {
        GTEST_SKIP() << "every run ended before the folder could be removed";
    }
    EXPECT_EQ(run.exit_status, 1) << run.standard_error;
    EXPECT_NE(run.standard_error.find(", going in "), std::string::npos) << run.standard_error;
    EXPECT_NE(run.standard_error.find("the run is left out"), std::string::npos) << run.standard_error;
    EXPECT_NE(run.standard_error.find("failed (going: "), std::string::npos) << run.standard_error;
    EXPECT_NE(run.standard_output.find("fine (median of 20)"), std::string::npos) << run.standard_output;
}

// An interrupt in the second round: the run in progress ends, the first
// round is compared, and the status says the program was interrupted.
TEST_F(Rounds, AnInterruptKeepsTheRoundsThatFinished) {
    // Ctrl+C and Ctrl+\ alike, each told as what it was.
    for (const auto& [signal_number, cause] : {std::pair{SIGINT, "(by Ctrl+C)"}, std::pair{SIGQUIT, "(by Ctrl+\\)"}}) {
        SCOPED_TRACE(strsignal(signal_number));
        rounds_setup setup({"a", "b"});
        program_start start = setup.start({"--rounds", "50", setup.folders[0], setup.folders[1]});
        bool sent = false;
        start.while_running = [&](int process_id, const program_run&) {
            if (!sent && results_in(setup.folders[0]).size() + results_in(setup.folders[1]).size() >= 3) {
                sent = kill(process_id, signal_number) == 0;
            }
        };
        const program_run run = test_support::run_strovane_rounds(start);
        ASSERT_TRUE(sent);
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal;
        EXPECT_EQ(run.exit_status, 130) << run.standard_error;
        EXPECT_NE(run.standard_error.find("interrupted in round "), std::string::npos) << run.standard_error;
        EXPECT_NE(run.standard_error.find(cause), std::string::npos) << run.standard_error;
        // The rounds that finished are compared: a column for each folder, and
        // far fewer runs than the 50 rounds asked.
        EXPECT_EQ(run.standard_output.rfind("figure", 0), 0u) << run.standard_output;
        EXPECT_NE(run.standard_output.find(" b"), std::string::npos) << run.standard_output;
        EXPECT_EQ(run.standard_output.find("(median of 50)"), std::string::npos) << run.standard_output;
    }
}

// Folders named with characters a terminal is shown escaped: each run's
// results file is still its own, found in its folder whatever the report's
// path line shows of the name.
TEST_F(Rounds, AFolderNamedWithAnInvisibleOrControlCharacterRunsAndCompares) {
    const std::pair<const char*, std::string> names[] = {
        {"a line feed", "line\nfeed"},
        {"a tab", "tab\there"},
        {"an escape", "escape\x1b"},
        {"a zero-width joiner", "zero\xe2\x80\x8dwidth"},
        {"a soft hyphen", "soft\xc2\xadhyphen"},
        {"a byte order mark",
         "\xef\xbb\xbf"
         "bom"},
        // The report's path line then holds a results file's name before its
        // own end.
        {"a results file's name and a line feed",
         "results_strovane_windows_mac_mx @ local date 2020.01.01 time 00.00.00.txt\nmore"},
    };
    std::vector<std::string> folder_names;
    for (const auto& [what, name] : names) {
        folder_names.push_back(name);
    }
    rounds_setup setup(folder_names);
    const program_run run = test_support::run_strovane_rounds(
        setup.start({"--rounds", "2", setup.folders[0], setup.folders[1], setup.folders[2], setup.folders[3],
                     setup.folders[4], setup.folders[5], setup.folders[6]}));
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(run.standard_error.find("2 rounds of 7 folders, 14 runs compared"), std::string::npos)
        << run.standard_error;
    for (std::size_t index = 0; index < setup.folders.size(); ++index) {
        SCOPED_TRACE(names[index].first);
        EXPECT_EQ(results_in(setup.folders[index]).size(), 2u);
        EXPECT_NE(run.standard_output.find(terminal_safe(names[index].second) + " (median of 2)"), std::string::npos)
            << run.standard_output;
    }
}

// A stand-in for the benchmark, a script that does what the benchmark
// would not: its run is told and left out, and nothing but a results file
// that appeared in the run's own folder during the run is ever compared.
TEST_F(Rounds, AStandInsRunIsTakenOnlyForTheFileItMadeInItsFolder) {
    struct stand_in_case {
        const char* what;
        std::string script;  // after the benchmark's path in $REAL_BENCHMARK
        std::string told;
        // Whether a results file of the run is left in its folder: named at
        // the end, since a comparison of the folder's files would take it in.
        bool leaves_a_file;
    };
    const std::string foreign_line = "echo \"Results have been saved in a file and you can find it at: $FOREIGN_FILE\"";
    const stand_in_case cases[] = {
        {"a report naming another folder's older file, having made its own",
         "\"$REAL_BENCHMARK\" >/dev/null\n" + foreign_line, "but the results file that appeared in its folder is ",
         true},
        {"a report naming another folder's older file, having made none", foreign_line,
         "no results file appeared in its folder during the run", false},
        {"two results files made in one run", "\"$REAL_BENCHMARK\" >/dev/null\n\"$REAL_BENCHMARK\"",
         "2 results files appeared in its folder during the run", true},
        {"a failure after the run had begun", "\"$REAL_BENCHMARK\"\nexit 3", "the benchmark ended with status 3", true},
        // What a failed run left, each told as what it is.
        {"random bytes left under a results file's name",
         "head -c 3000 /dev/urandom > \"results_strovane_windows_mac_mx @ local date 2021.01.01 time 00.00.00.txt\"\n"
         "exit 3",
         "left in its folder, no results file to compare: ", false},
        {"a later version's results file left",
         "printf 'Quarnel :: Pellorin Benchmark Strovane for Windows on Mac Mx system 2099.01.01.\\n' > "
         "\"results_strovane_windows_mac_mx @ local date 2021.01.01 time 00.00.00.txt\"\nexit 3",
         "a later version than this program", false},
        {"a results file too large left",
         "truncate -s 2M \"results_strovane_windows_mac_mx @ local date 2021.01.01 time 00.00.00.txt\"\nexit 3",
         "too large for a results file", false},
    };
    // A benchmark that writes its folder's line break as it is: the path line
    // runs over two lines, and is read to the end of the file's name, even
    // where the folder's first line ends like a results file's name.
    for (const char* folder :
         {"line\nbreak", "results_strovane_windows_mac_mx @ local date 2020.01.01 time 00.00.00.txt\nmore"}) {
        SCOPED_TRACE(folder);
        rounds_setup setup({folder});
        const std::string stand_in = setup.directory.file("raw-path.sh");
        write_file(stand_in,
                   "#!/bin/sh\n\"$REAL_BENCHMARK\" >/dev/null\nfile=$(ls results_*.txt)\n"
                   "printf 'Results have been saved in a file and you can find it at: %s/%s\\n\\nPress Enter to "
                   "Exit.\\n' \"$PWD\" \"$file\"\n");
        ::chmod(stand_in.c_str(), 0755);
        program_start start = setup.start({"--rounds", "1", "--benchmark", stand_in, setup.folders[0]});
        start.environment.push_back("REAL_BENCHMARK=" + std::string(STROVANE_SMALL_COUNTS_BINARY));
        const program_run run = test_support::run_strovane_rounds(start);
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_NE(run.standard_error.find("1 round of 1 folder, 1 run compared"), std::string::npos)
            << run.standard_error;
    }
    for (const stand_in_case& example : cases) {
        SCOPED_TRACE(example.what);
        rounds_setup setup({"run", "other"});
        const std::string foreign =
            setup.folders[1] + "/results_strovane_windows_mac_mx @ local date 2020.01.01 time 00.00.00.txt";
        write_file(foreign, "an older run of another folder\n");
        const std::string stand_in = setup.directory.file("stand-in");
        write_file(stand_in, "#!/bin/sh\n" + example.script + "\n");
        ::chmod(stand_in.c_str(), 0755);
        program_start start = setup.start({"--rounds", "1", "--benchmark", stand_in, setup.folders[0]});
        start.environment.push_back("REAL_BENCHMARK=" + std::string(STROVANE_SMALL_COUNTS_BINARY));
        start.environment.push_back("FOREIGN_FILE=" + foreign);
        const program_run run = test_support::run_strovane_rounds(start);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, 1) << run.standard_error;
        EXPECT_NE(run.standard_error.find(example.told), std::string::npos) << run.standard_error;
        EXPECT_NE(run.standard_error.find("the run is left out"), std::string::npos) << run.standard_error;
        EXPECT_NE(run.standard_error.find("0 runs compared"), std::string::npos) << run.standard_error;
        EXPECT_EQ(run.standard_error.find("strovane-rounds: left out of the comparison: " + setup.folders[0] +
                                          "/results_") != std::string::npos,
                  example.leaves_a_file)
            << run.standard_error;
        EXPECT_EQ(run.standard_error.find(foreign), std::string::npos) << "a foreign file named as the run's";
    }
}

// A benchmark that leaves a process behind holding its output: the run is
// taken once the benchmark itself has ended, and strovane-rounds does not
// wait for what it left.
TEST_F(Rounds, AProcessLeftBehindByARunHoldsNothingAndEndsWithTheRun) {
    rounds_setup setup({"a", "b"});
    const std::string stand_in = setup.directory.file("stand-in");
    const std::string in_group = setup.directory.file("left in the group");
    const std::string apart = setup.directory.file("left apart");
    // One left in the run's group, one in a session of its own: both are the
    // run's, and end with it.
    write_file(stand_in,
               "#!/bin/sh\n\"$REAL_BENCHMARK\"\nsleep 600 2>/dev/null &\necho $! >> \"$IN_GROUP\"\n"
               "setsid sh -c 'echo $$ >> \"$APART\"; exec sleep 600' </dev/null >/dev/null 2>&1 &\n");
    ::chmod(stand_in.c_str(), 0755);
    program_start start = setup.start({"--rounds", "2", "--benchmark", stand_in, setup.folders[0], setup.folders[1]});
    start.environment.push_back("REAL_BENCHMARK=" + std::string(STROVANE_SMALL_COUNTS_BINARY));
    start.environment.push_back("IN_GROUP=" + in_group);
    start.environment.push_back("APART=" + apart);
    // Were the runs waited for to the end of their output, this limit would
    // end the program first.
    start.time_limit_seconds = 300;
    const program_run run = test_support::run_strovane_rounds(start);
    EXPECT_FALSE(run.timed_out) << run.standard_error;
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(run.standard_error.find("2 rounds of 2 folders, 4 runs compared"), std::string::npos)
        << run.standard_error;
    // qemu's user mode takes no subreaper, so there a process that left its
    // run's group goes to the system's first process, out of reach.
#ifdef STROVANE_FOREIGN_PROCESSOR
    const bool apart_ends = false;
#else
    const bool apart_ends = true;
#endif
    for (const auto& [file, ends] : {std::pair{in_group, true}, std::pair{apart, apart_ends}}) {
        std::istringstream stray(test_support::read_file(file));
        int processes = 0;
        for (int process = 0; stray >> process; ++processes) {
            // Gone: no sleep of the stand-in's runs runs on.
            const std::string command = test_support::read_file("/proc/" + std::to_string(process) + "/cmdline");
            const bool running = command.rfind("sleep", 0) == 0;
            EXPECT_TRUE(!ends || !running) << process << " still runs";
            if (running) {
                ::kill(process, SIGKILL);
            }
        }
        EXPECT_EQ(processes, 4) << file << ": one a run";
    }
}

// A run that does not end at an interrupt (it ignores the request) is ended
// after a short grace, and said so: Ctrl+C never waits on it.
TEST_F(Rounds, ARunThatIgnoresTheInterruptIsEndedAfterAGrace) {
    rounds_setup setup({"a"});
    const std::string stand_in = setup.directory.file("stand-in");
    write_file(stand_in, "#!/bin/sh\ntrap '' TERM INT\n\"$REAL_BENCHMARK\" >/dev/null\nsleep 60\n");
    ::chmod(stand_in.c_str(), 0755);
    program_start start = setup.start({"--rounds", "3", "--benchmark", stand_in, setup.folders[0]});
    start.environment.push_back("REAL_BENCHMARK=" + std::string(STROVANE_SMALL_COUNTS_BINARY));
    bool interrupted = false;
    std::chrono::steady_clock::time_point sent;
    start.while_running = [&](int process_id, const program_run&) {
        if (!interrupted && !results_in(setup.folders[0]).empty()) {
            interrupted = true;
            sent = std::chrono::steady_clock::now();
            ::kill(process_id, SIGINT);
        }
    };
    const program_run run = test_support::run_strovane_rounds(start);
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
    ASSERT_TRUE(interrupted);
    EXPECT_EQ(run.exit_status, 130) << run.standard_error;
    EXPECT_LT(waited, 30.0) << "the run's own 60 s were not waited for";
    EXPECT_NE(run.standard_error.find("did not end at the interrupt"), std::string::npos) << run.standard_error;
}

// Interrupts at moments no signal from outside could hit on time, made by
// a preloaded library: just before a run would start (that run never
// starts), and just after a run has been awaited (its id, free again, is
// never signalled). A stand-in logs each run it begins.
TEST_F(Rounds, AnInterruptAtTheEdgeOfARunStartsNothingAndSignalsNoEndedRun) {
#ifndef STROVANE_INTERRUPT_MOMENTS
    GTEST_SKIP() << "the interrupt library is built only where the tests run natively on Linux";
#else
    struct moment_case {
        const char* what;
        std::string moment;
        std::string interrupted_in;
    };
    const moment_case cases[] = {
        {"just before the second run starts", "STROVANE_INTERRUPT_AT_FORK=2", "interrupted in round 1"},
        {"just after the first run was awaited", "STROVANE_INTERRUPT_AFTER_WAIT=1", "interrupted in round 1"},
        {"just before the third run (a new round) starts", "STROVANE_INTERRUPT_AT_FORK=3", "interrupted in round 2"},
    };
    for (const moment_case& example : cases) {
        SCOPED_TRACE(example.what);
        rounds_setup setup({"a", "b"});
        const std::string stand_in = setup.directory.file("stand-in");
        const std::string runs_log = setup.directory.file("runs");
        const std::string signal_log = setup.directory.file("signals");
        write_file(stand_in, "#!/bin/sh\necho run >> \"$RUNS_LOG\"\nexec \"$REAL_BENCHMARK\"\n");
        ::chmod(stand_in.c_str(), 0755);
        program_start start =
            setup.start({"--rounds", "3", "--benchmark", stand_in, setup.folders[0], setup.folders[1]});
        start.environment.push_back("REAL_BENCHMARK=" + std::string(STROVANE_SMALL_COUNTS_BINARY));
        start.environment.push_back("RUNS_LOG=" + runs_log);
        start.environment.push_back("LD_PRELOAD=" + std::string(STROVANE_INTERRUPT_MOMENTS));
        start.environment.push_back("STROVANE_SIGNAL_LOG=" + signal_log);
        start.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
        start.environment.push_back(example.moment);
        const program_run run = test_support::run_strovane_rounds(start);
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal;
        EXPECT_EQ(run.exit_status, 130) << run.standard_error;
        EXPECT_NE(run.standard_error.find(example.interrupted_in), std::string::npos) << run.standard_error;
        // Each run begun is one that had started before the interrupt.
        const std::string runs = test_support::read_file(runs_log);
        const auto begun = static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
        const int before = example.moment.back() - '0' - (example.moment.find("FORK") != std::string::npos ? 1 : 0);
        EXPECT_EQ(begun, before) << runs;
        EXPECT_EQ(test_support::read_file(signal_log), "");
    }
#endif
}

// Interrupts at moments drawn at random through the rounds: every one ends
// the program as interrupted, promptly, and none is sent on to a run that
// has already ended.
TEST_F(Rounds, AnInterruptAtAnyMomentEndsTheRoundsAndSignalsNoEndedRun) {
#ifndef STROVANE_INTERRUPT_MOMENTS
    GTEST_SKIP() << "the interrupt library is built only where the tests run natively on Linux";
#else
    std::mt19937 draw(20261231);
    for (int trial = 0; trial < 8; ++trial) {
        const int ticks = std::uniform_int_distribution<int>(1, 25)(draw);
        SCOPED_TRACE("interrupted after " + std::to_string(ticks) + " looks");
        rounds_setup setup({"a", "b"});
        const std::string signal_log = setup.directory.file("signals");
        program_start start = setup.start({"--rounds", "200", setup.folders[0], setup.folders[1]});
        start.environment.push_back("LD_PRELOAD=" + std::string(STROVANE_INTERRUPT_MOMENTS));
        start.environment.push_back("STROVANE_SIGNAL_LOG=" + signal_log);
        start.environment.push_back("ASAN_OPTIONS=verify_asan_link_order=0");
        int looks = 0;
        start.while_running = [&](int process_id, const program_run&) {
            if (++looks == ticks) {
                ::kill(process_id, SIGINT);
            }
        };
        const program_run run = test_support::run_strovane_rounds(start);
        ASSERT_TRUE(run.exited) << "ended by signal " << run.signal;
        EXPECT_FALSE(run.timed_out);
        EXPECT_EQ(run.exit_status, 130) << run.standard_error;
        EXPECT_EQ(test_support::read_file(signal_log), "");
    }
#endif
}

// An interrupt while a run is writing its results file: the file it leaves
// in the folder is named at the end, and kept out of the comparison.
TEST_F(Rounds, AnInterruptedRunsFileIsNamedAndLeftOut) {
    rounds_setup setup({"a"});
    const std::string stand_in = setup.directory.file("stand-in");
    // Cut short as a killed run leaves it: the first lines of a real one.
    write_file(stand_in,
               "#!/bin/sh\n\"$REAL_BENCHMARK\" >/dev/null\nfor f in results_*; do head -n 8 \"$f\" > \"$f.part\"; "
               "rm \"$f\"; mv \"$f.part\" \"$f\"; done\nsleep 600\n");
    ::chmod(stand_in.c_str(), 0755);
    program_start start = setup.start({"--rounds", "3", "--benchmark", stand_in, setup.folders[0]});
    start.environment.push_back("REAL_BENCHMARK=" + std::string(STROVANE_SMALL_COUNTS_BINARY));
    bool sent = false;
    start.while_running = [&](int process_id, const program_run&) {
        std::error_code error;
        bool cut = false;
        // Its final name only: the stand-in's ".part" file on the way to it
        // is no results file, and an interrupt before the move leaves none.
        for (const auto& [written, path] : results_in(setup.folders[0])) {
            cut = cut || (path.size() > 4 && path.compare(path.size() - 4, 4, ".txt") == 0 &&
                          std::filesystem::file_size(path, error) < 1000);
        }
        if (!sent && cut) {
            sent = ::kill(process_id, SIGINT) == 0;
        }
    };
    const program_run run = test_support::run_strovane_rounds(start);
    ASSERT_TRUE(sent);
    EXPECT_EQ(run.exit_status, 130) << run.standard_error;
    const auto left = results_in(setup.folders[0]);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_NE(run.standard_error.find("strovane-rounds: left cut short: " + left.front().second +
                                      "; strovane-compare will name it missing figures"),
              std::string::npos)
        << run.standard_error;
    EXPECT_NE(run.standard_error.find("0 runs compared"), std::string::npos) << run.standard_error;
}

// A budget holds from the first round: runs of at least 3 s make a round of
// two folders 6 s or more, so a budget of 8 s allows one round, which is
// said after it, with what one round can tell, and a second is never begun.
// A budget of 20 s allows two or three, still too few for any look: that is
// said after the first round too, and no second is run to answer nothing.
// The question is repeated as it was understood, a bare number as a ratio.
TEST_F(Rounds, ABudgetHoldsFromTheFirstRound) {
    for (const char* budget : {"8s", "20s"}) {
        SCOPED_TRACE(budget);
        rounds_setup setup({"a", "b"});
        const std::string stand_in = setup.directory.file("stand-in");
        write_file(stand_in, "#!/bin/sh\nsleep 3\nexec \"$REAL_BENCHMARK\"\n");
        ::chmod(stand_in.c_str(), 0755);
        program_start start = setup.start(
            {"--smallest", "10", "--budget", budget, "--benchmark", stand_in, setup.folders[0], setup.folders[1]});
        start.environment.push_back("REAL_BENCHMARK=" + std::string(STROVANE_SMALL_COUNTS_BINARY));
        const program_run run = test_support::run_strovane_rounds(start);
        ASSERT_TRUE(run.exited);
        EXPECT_EQ(run.exit_status, 0) << run.standard_error;
        EXPECT_EQ(run.standard_error.rfind("strovane-rounds: asked which set-up is faster and by how much, or whether "
                                           "they are the same within x10.00 (a bare 10 is a ratio; 10 % is written "
                                           "10%)\n",
                                           0),
                  0u)
            << run.standard_error;
        if (std::string(budget) == "8s") {
            EXPECT_NE(run.standard_error.find(" a round, 8 s allow 1 round\n"), std::string::npos)
                << run.standard_error;
        }
        EXPECT_NE(run.standard_error.find("strovane-rounds: cannot tell within the budget: "), std::string::npos)
            << run.standard_error;
        EXPECT_NE(
            run.standard_error.find(", too few for a decision with its error held (5 at the least for \"the same\", "
                                    "6 for \"beyond the noise\"); no more are run, and the first round is "
                                    "compared"),
            std::string::npos)
            << run.standard_error;
        EXPECT_NE(run.standard_error.find("1 round of 2 folders, 2 runs compared"), std::string::npos)
            << run.standard_error;
        EXPECT_EQ(results_in(setup.folders[0]).size(), 1u);
    }
}

// A folder that cannot be held (here: more folders than files this
// process may have open) refuses the rounds before anything runs, with the
// reason: run unheld, the guard against a second strovane-rounds is gone.
TEST_F(Rounds, AFolderThatCannotBeHeldIsRefusedBeforeAnythingRuns) {
    const rounds_setup setup(folder_names(100));
    program_start start = setup.start_in_all({"--rounds", "1"});
    start.before_exec = [] {
        const rlimit few = {48, 48};
        ::setrlimit(RLIMIT_NOFILE, &few);
    };
    const program_run run = test_support::run_strovane_rounds(start);
    EXPECT_EQ(run.exit_status, 2) << run.standard_error;
    EXPECT_NE(run.standard_error.find("cannot be held for this strovane-rounds alone (Too many open files)"),
              std::string::npos)
        << run.standard_error;
    for (const std::string& folder : setup.folders) {
        EXPECT_TRUE(results_in(folder).empty()) << folder;
    }
}

// Whether process `id` handles SIGHUP (its SigCgt mask in /proc).
bool handles_hangup(int id) {
    std::ifstream status("/proc/" + std::to_string(id) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigCgt:", 0) == 0) {
            const unsigned long long caught = std::strtoull(line.c_str() + 7, nullptr, 16);
            return (caught >> (SIGHUP - 1) & 1ULL) != 0;
        }
    }
    return false;
}

// An interrupt at the start, while 20,000 folders are still being checked
// (a second or more), ends strovane-rounds as one during its rounds does
// (status 130), never by the system's default for a signal nobody handles
// (129), and no run starts after it.
TEST_F(Rounds, AnInterruptWhileFoldersAreCheckedEndsItAsAnInterrupt) {
#ifdef STROVANE_FOREIGN_PROCESSOR
    GTEST_SKIP() << "run under an emulator, whose own handlers hide the program's from /proc";
#endif
    const rounds_setup setup(folder_names(20000));
    program_start start = setup.start_in_all({"--rounds", "3"});
    start.just_started = [](int process_id) {
        // Once the program is strovane-rounds (the child before exec is this
        // test's own copy), as soon as it handles the signal or at 200 ms:
        // an early signal must find its handler in place.
        const std::string exe = "/proc/" + std::to_string(process_id) + "/exe";
        for (int wait = 0; wait < 5000; ++wait) {
            std::error_code error;
            if (std::filesystem::read_symlink(exe, error).filename() == "strovane-rounds") {
                break;
            }
            ::usleep(1000);
        }
        for (int wait = 0; wait < 200 && !handles_hangup(process_id); ++wait) {
            ::usleep(1000);
        }
        ::kill(process_id, SIGHUP);
    };
    const program_run run = test_support::run_strovane_rounds(start);
    ASSERT_TRUE(run.exited) << run.standard_error;
    EXPECT_EQ(run.exit_status, 130) << run.standard_error;
    std::size_t made = 0;
    for (const std::string& folder : setup.folders) {
        made += results_in(folder).size();
    }
    EXPECT_LE(made, 1u) << "no run after the interrupt";
}

// The rounds record grows as each round finishes: a strovane-rounds killed
// outright (as a crash or a power cut ends it) leaves the rounds that
// finished in it, and strovane-compare compares them round by round.
TEST_F(Rounds, AKilledRoundsLeavesTheRoundsThatFinishedInItsRecord) {
    rounds_setup setup({"a", "b"});
    program_start start = setup.start({"--rounds", "200", setup.folders[0], setup.folders[1]});
    std::string record;
    bool killed = false;
    start.while_running = [&](int process_id, const program_run&) {
        for (const auto& entry : std::filesystem::directory_iterator(setup.directory.path())) {
            if (entry.path().filename().string().rfind("strovane-rounds-", 0) == 0) {
                record = entry.path().string();
            }
        }
        const std::string text = record.empty() ? "" : test_support::read_file(record);
        // The head's seal and three rounds'.
        std::size_t seals = 0;
        for (std::size_t at = text.find("\nseal "); at != std::string::npos; at = text.find("\nseal ", at + 1)) {
            ++seals;
        }
        if (!killed && seals >= 4) {
            killed = true;
            ::kill(process_id, SIGKILL);
        }
    };
    const program_run run = test_support::run_strovane_rounds(start);
    ASSERT_TRUE(killed) << run.standard_error;
    ASSERT_FALSE(record.empty());
    // Made before the first run, named as the start.
    EXPECT_NE(run.standard_error.find("strovane-rounds: the rounds record is " + record +
                                      "; each round goes to it as it finishes"),
              std::string::npos)
        << run.standard_error;
    program_start compare_start;
    compare_start.directory = setup.directory.path();
    compare_start.arguments = {"--rounds", record};
    const program_run compared = test_support::run_strovane_compare(compare_start);
    EXPECT_EQ(compared.exit_status, 0) << compared.standard_error;
    // Three rounds were in when it was killed; one more may have come in
    // the instant between.
    const bool three = compared.standard_output.find(" r=3 ") != std::string::npos &&
                       compared.standard_output.find("a (median of 3)") != std::string::npos;
    const bool four = compared.standard_output.find(" r=4 ") != std::string::npos &&
                      compared.standard_output.find("a (median of 4)") != std::string::npos;
    EXPECT_TRUE(three || four) << compared.standard_output;
}

// Folders given as people type them, from where they stand: through "..",
// ".", a trailing separator, a link. The rounds record names every run by
// one absolute path, so strovane-rounds' own end reads its rounds back, and
// so does a later strovane-compare started anywhere else.
TEST_F(Rounds, FoldersGivenRelativelyOrThroughALinkKeepTheirRounds) {
    rounds_setup setup({"w", "x", "y", "target"});
    const std::string link = setup.directory.file("z");
    std::filesystem::create_directory_symlink(setup.folders[3], link);
    program_start start = setup.start({"--rounds", "2", "../x", "./../y/", "../z", "../w/."});
    start.directory = setup.folders[0];
    const program_run run = test_support::run_strovane_rounds(start);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_error.find("two samples"), std::string::npos) << run.standard_error;
    // Labelled as typed: a link by its own name, "." by the folder's.
    for (const char* label : {"x (median of 2)", "y (median of 2)", "z (median of 2)", "w (median of 2)"}) {
        EXPECT_NE(run.standard_output.find(label), std::string::npos) << label << "\n" << run.standard_output;
    }
    std::string record;
    for (const auto& entry : std::filesystem::directory_iterator(setup.folders[0])) {
        if (entry.path().filename().string().rfind("strovane-rounds-", 0) == 0) {
            record = entry.path().filename().string();
        }
    }
    ASSERT_FALSE(record.empty());
    const std::string text = test_support::read_file(setup.folders[0] + "/" + record);
    EXPECT_EQ(text.find("/../"), std::string::npos) << text;
    EXPECT_EQ(text.find("/./"), std::string::npos) << text;
    EXPECT_NE(text.find(setup.folders[3] + "/results_"), std::string::npos) << text;
    program_start compare_start;
    compare_start.directory = setup.folders[1];
    compare_start.arguments = {"--rounds", "../w/" + record};
    const program_run compared = test_support::run_strovane_compare(compare_start);
    EXPECT_EQ(compared.exit_status, 0) << compared.standard_error;
    EXPECT_NE(compared.standard_output.find(" r=2 "), std::string::npos) << compared.standard_output;
}

// The processes whose working folder is `folder`.
int working_in(const std::string& folder) {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::error_code error;
        const std::filesystem::path cwd = std::filesystem::read_symlink(entry.path() / "cwd", error);
        found += !error && cwd == folder ? 1 : 0;
    }
    return found;
}

// strovane-rounds killed outright, with no chance to end what it started:
// the run it had going ends with it all the same.
TEST_F(Rounds, AKilledRoundsTakesItsRunWithIt) {
    rounds_setup setup({"a"});
    const std::string stand_in = setup.directory.file("long-run");
    write_file(stand_in, "#!/bin/sh\nexec sleep 60 >/dev/null 2>&1\n");
    ::chmod(stand_in.c_str(), 0755);
    program_start start = setup.start({"--benchmark", stand_in, setup.folders[0]});
    bool killed = false;
    start.while_running = [&](int process_id, const program_run&) {
        if (!killed && working_in(setup.folders[0]) > 0) {
            killed = ::kill(process_id, SIGKILL) == 0;
        }
    };
    test_support::run_strovane_rounds(start);
    ASSERT_TRUE(killed);
    for (int waited = 0; waited < 500 && working_in(setup.folders[0]) > 0; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(working_in(setup.folders[0]), 0);
}

// The rounds record removed while the rounds run: made anew with every
// round so far, told, and compared round by round at the end as if it had
// stood all along.
TEST_F(Rounds, ARecordRemovedDuringTheRoundsIsMadeAnew) {
    rounds_setup setup({"a", "b"});
    program_start start = setup.start({"--rounds", "6", setup.folders[0], setup.folders[1]});
    bool removed = false;
    start.while_running = [&](int, const program_run&) {
        for (const auto& entry : std::filesystem::directory_iterator(setup.directory.path())) {
            const std::string name = entry.path().filename().string();
            if (!removed && name.rfind("strovane-rounds-", 0) == 0 &&
                test_support::read_file(entry.path().string()).find("run 2 ") != std::string::npos) {
                removed = std::filesystem::remove(entry.path());
            }
        }
    };
    const program_run run = test_support::run_strovane_rounds(start);
    ASSERT_TRUE(removed);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(
        run.standard_error.find(" was removed or replaced during the rounds; its rounds so far are made anew in "),
        std::string::npos)
        << run.standard_error;
    EXPECT_EQ(run.standard_error.find("two samples"), std::string::npos) << run.standard_error;
    EXPECT_NE(run.standard_output.find(" r=6 "), std::string::npos) << run.standard_output;
}

// Two strovane-rounds in one folder at once would spoil each other's runs:
// the second is refused at once, and the first goes on.
TEST_F(Rounds, ASecondInTheSameFolderIsRefused) {
    rounds_setup setup({"shared", "own"});
    program_start first = setup.start({"--rounds", "200", setup.folders[0]});
    program_run second;
    bool tried = false;
    first.while_running = [&](int process_id, const program_run&) {
        if (!tried && !results_in(setup.folders[0]).empty()) {
            tried = true;
            second =
                test_support::run_strovane_rounds(setup.start({"--rounds", "1", setup.folders[1], setup.folders[0]}));
            ::kill(process_id, SIGINT);
        }
    };
    const program_run run = test_support::run_strovane_rounds(first);
    ASSERT_TRUE(tried);
    EXPECT_EQ(second.exit_status, 2) << second.standard_error;
    EXPECT_NE(second.standard_error.find("another strovane-rounds is running in " + setup.folders[0]),
              std::string::npos)
        << second.standard_error;
    // Refused before anything ran: the second's own folder has no run.
    EXPECT_TRUE(results_in(setup.folders[1]).empty());
    EXPECT_EQ(run.exit_status, 130) << run.standard_error;
}

// The looks keep their error over all of them, against a simulation
// written here of rounds the way a machine makes them: two set-ups of the
// same speed run in a random order each round, the round's drift moving
// both, the first run of a round x1.36 slower than the second, each
// set-up's noise of its own spread and with heavy tails, and the spread
// growing over the rounds. Each comparison is looked at after every round
// as strovane-rounds looks, up to 30, the first answer taken. Of 20,000
// comparisons of a set-up against itself, a wrong "beyond the noise" in at
// most 5 % plus the simulation's own error (0.3 %); of 20,000 at a true
// x1.20, a wrong "the same within x1.10" likewise; and with the looks'
// error nearly spent, not far below it. A true x1.20 is told beyond the
// noise, and a set-up against itself with little noise the same.
TEST(RoundsLooks, KeepTheirErrorOverEveryLook) {
    const rounds::look_plan plan = rounds::plan_looks(30, 2);
    // All rounds agreeing: 1 in 32 at round 5 on one side, within the 5 %
    // of the same; 1 in 64 at round 6 on a side of the 5 % beyond.
    EXPECT_EQ(plan.first_look, 5);
    EXPECT_EQ(rounds::fewest_rounds_to_decide(2), 5);
    EXPECT_EQ(rounds::fewest_rounds_to_decide(3), 6);
    EXPECT_GT(rounds::plan_looks(4, 2).first_look, 4);
    std::mt19937_64 engine(11);
    const auto uniform = [&] { return (static_cast<double>(engine() >> 11U) + 0.5) * 0x1.0p-53; };
    const auto laplace = [&](double scale) {
        const double u = uniform() - 0.5;
        return -scale * (u < 0 ? -1.0 : 1.0) * std::log(1.0 - 2.0 * std::abs(u));
    };
    struct answers {
        int beyond = 0;
        int same = 0;
        std::vector<int> rounds;
    };
    // The log figures of a round's two runs, the reference's and the
    // other's, in the order they ran.
    const auto round_of = [&](int round, double true_log_ratio, double noise, double order) {
        const double drift = 0.3 * laplace(1.0);
        const double spread = noise * (1.0 + 2.0 * round / 30.0);
        const bool reference_first = uniform() < 0.5;
        const double reference = drift + laplace(spread) - (reference_first ? order : 0.0);
        const double other = drift + true_log_ratio + laplace(1.5 * spread) - (reference_first ? 0.0 : order);
        return other - reference;
    };
    const auto simulate = [&](int comparisons, double true_log_ratio, double noise, double order, bool whole) {
        answers counted;
        for (int comparison = 0; comparison < comparisons; ++comparison) {
            compare::round_ratios rounds;
            for (int round = 1; round <= plan.most_rounds; ++round) {
                rounds.log_ratios.push_back(round_of(round, true_log_ratio, noise, order));
            }
            if (!whole) {
                // Each wrong answer needs the rounds' own test, at the truth, to
                // lean beyond the error of its side at some look: counted over
                // all the looks at once.
                const compare::side_errors errors = compare::overall_errors(plan.holding(), 2);
                const std::vector<double>& d = rounds.log_ratios;
                counted.beyond +=
                    compare::leans_beyond(d, true_log_ratio, true, errors.beyond, plan.holding().looks) ||
                            compare::leans_beyond(d, true_log_ratio, false, errors.beyond, plan.holding().looks)
                        ? 1
                        : 0;
                counted.same +=
                    compare::leans_beyond(d, true_log_ratio, false, errors.same, plan.holding().looks) ? 1 : 0;
                continue;
            }
            compare::round_ratios seen;
            for (int round = 1; round <= plan.most_rounds; ++round) {
                seen.log_ratios.push_back(rounds.log_ratios[static_cast<std::size_t>(round - 1)]);
                if (round < plan.first_look) {
                    continue;
                }
                const rounds::look look = rounds::look_at(seen, 1.10, plan, 2);
                if (look.outcome != rounds::look_outcome::undecided) {
                    counted.beyond += look.outcome == rounds::look_outcome::beyond_noise ? 1 : 0;
                    counted.same += look.outcome == rounds::look_outcome::same_within ? 1 : 0;
                    counted.rounds.push_back(round);
                    break;
                }
            }
        }
        return counted;
    };
    constexpr int comparisons = 20000;
    const double simulated = 3.0 * std::sqrt(0.05 * 0.95 / comparisons);
    // The bound every answer rests on: the test at the true ratio, over all
    // the looks.
    const double order = std::log(1.36);
    const answers alike_bound = simulate(comparisons, 0.0, 0.05, order, false);
    EXPECT_LE(alike_bound.beyond, (0.05 + simulated) * comparisons) << alike_bound.beyond;
    EXPECT_GE(alike_bound.beyond, (0.04 - simulated) * comparisons) << alike_bound.beyond;
    const answers apart_bound = simulate(comparisons, std::log(1.10), 0.05, order, false);
    EXPECT_LE(apart_bound.same, (0.05 + simulated) * comparisons) << apart_bound.same;
    EXPECT_GE(apart_bound.same, (0.04 - simulated) * comparisons) << apart_bound.same;
    // The looks themselves, end to end, the first answer taken.
    constexpr int looked = 2000;
    const double looked_error = 3.0 * std::sqrt(0.05 * 0.95 / looked);
    const answers alike = simulate(looked, 0.0, 0.05, order, true);
    EXPECT_LE(alike.beyond, (0.05 + looked_error) * looked) << alike.beyond;
    const answers apart = simulate(looked, std::log(1.10), 0.05, order, true);
    EXPECT_LE(apart.same, (0.05 + looked_error) * looked) << apart.same;
    // Where the order does not matter, the looks answer.
    const answers faster = simulate(looked, std::log(1.20), 0.03, 0.0, true);
    EXPECT_GT(faster.beyond, looked * 9 / 10) << faster.beyond;
    answers quiet = simulate(looked, 0.0, 0.01, 0.0, true);
    EXPECT_GT(quiet.same, looked * 95 / 100) << quiet.same;
    std::sort(quiet.rounds.begin(), quiet.rounds.end());
    EXPECT_LE(quiet.rounds[quiet.rounds.size() / 2], 6);
}

// Folders of one name, on two disks say, are labelled by where each is, so
// that the table says which is which; a label given stays as given.
TEST(RoundsLabels, FoldersOfOneNameAreToldApartByWhereTheyAre) {
    test_support::scratch_directory directory;
    for (const char* folder : {"ssd", "ssd/bench", "usb", "usb/bench", "c", "c/bench", "c/bench/bench"}) {
        std::filesystem::create_directory(directory.file(folder));
    }
    const struct {
        std::vector<std::string> folders;
        std::vector<std::string> labels;
    } cases[] = {
        {{"ssd/bench", "usb/bench"}, {"bench (ssd)", "bench (usb)"}},
        {{"ssd/bench", "c"}, {"bench", "c"}},
        {{"bench=ssd/bench", "usb/bench"}, {"bench", "bench (usb)"}},
        {{"bench (usb)=ssd/bench", "usb/bench"}, {"bench (usb)", "bench"}},
        {{"c/bench", "c/bench/bench"}, {"bench (c)", "bench (bench)"}},
    };
    for (const auto& each : cases) {
        std::vector<std::string> arguments = {"strovane-rounds", "--benchmark", STROVANE_SMALL_COUNTS_BINARY};
        for (const std::string& folder : each.folders) {
            const std::size_t equals = folder.find('=');
            arguments.push_back(equals == std::string::npos
                                    ? directory.file(folder)
                                    : folder.substr(0, equals + 1) + directory.file(folder.substr(equals + 1)));
        }
        rounds::rounds_settings given;
        std::ostringstream console;
        std::ostringstream errors;
        ASSERT_FALSE(rounds::read_rounds_arguments(arguments, given, console, errors).has_value()) << errors.str();
        std::vector<std::string> labels;
        for (const rounds::set_up& set_up : given.set_ups) {
            labels.push_back(set_up.label);
        }
        EXPECT_EQ(labels, each.labels);
    }
}

// In a window of its own (started from Explorer), folders alone are ones
// dropped on it: the question a user dropping disks means, asked, the
// record and the page beside the first; options make it a command line as
// ever; nothing dropped shows how to use it.
TEST(RoundsDropped, FoldersDroppedAskWhichIsFasterOrTheSame) {
    test_support::scratch_directory directory;
    std::filesystem::create_directory(directory.file("disks"));
    std::filesystem::create_directory(directory.file("disks/c"));
    std::filesystem::create_directory(directory.file("disks/d"));
    const auto read = [&](std::vector<std::string> arguments, rounds::rounds_settings& given, std::string& shown) {
        arguments.insert(arguments.begin(), {"strovane-rounds", "--benchmark", STROVANE_SMALL_COUNTS_BINARY});
        std::ostringstream console;
        std::ostringstream errors;
        const std::optional<int> status = rounds::read_rounds_arguments(arguments, given, console, errors, true);
        shown = console.str() + errors.str();
        return status;
    };
    rounds::rounds_settings dropped;
    std::string shown;
    // Explorer hands over the folders' paths and nothing else; here the
    // benchmark is named first, as a test must.
    std::vector<std::string> folders = {directory.file("disks/c"), directory.file("disks/d")};
    const auto only_folders = [&](std::vector<std::string> arguments, rounds::rounds_settings& given) {
        std::ostringstream console;
        std::ostringstream errors;
        arguments.insert(arguments.begin(), "strovane-rounds");
        const std::optional<int> status = rounds::read_rounds_arguments(arguments, given, console, errors, true);
        shown = console.str() + errors.str();
        return status;
    };
    // The benchmark beside the program is none here: the folders are read as
    // dropped all the same, and only the benchmark is refused.
    EXPECT_EQ(only_folders(folders, dropped), std::optional<int>(rounds::bad_input));
    EXPECT_TRUE(dropped.dropped) << shown;
    EXPECT_EQ(dropped.smallest, rounds::dropped_smallest);
    EXPECT_EQ(dropped.budget_seconds, rounds::dropped_budget_seconds);
    // With a benchmark (an option): a command line as ever, nothing asked.
    rounds::rounds_settings typed;
    ASSERT_FALSE(read(folders, typed, shown).has_value()) << shown;
    EXPECT_FALSE(typed.dropped);
    EXPECT_FALSE(typed.smallest.has_value());
    EXPECT_TRUE(typed.beside.empty());
    // Nothing dropped: what it does and how, and no run.
    rounds::rounds_settings nothing;
    EXPECT_EQ(only_folders({}, nothing), std::optional<int>(0));
    EXPECT_NE(shown.find("Drop two or more folders on strovane-rounds.exe"), std::string::npos) << shown;
    EXPECT_NE(shown.find("usage: strovane-rounds"), std::string::npos) << shown;
    // Out of a window of its own, no argument is the usage refused.
    rounds::rounds_settings elsewhere;
    std::ostringstream console;
    std::ostringstream errors;
    EXPECT_EQ(rounds::read_rounds_arguments({"strovane-rounds"}, elsewhere, console, errors),
              std::optional<int>(rounds::bad_input));
}

// A budget's figures come from the pace of the rounds made so far, and
// none passes what the budget leaves.
TEST(RoundsBudget, KeepsToThePaceSoFarAndNeverPastTheBudget) {
    const rounds::rounds_budget budget(1200.0);
    EXPECT_EQ(budget.rounds_allowed(0.0, 0, 30), 30) << "no pace before the first round";
    EXPECT_EQ(budget.rounds_allowed(60.0, 1, 30), 20);
    EXPECT_EQ(budget.rounds_allowed(132.0, 2, 30), 18) << "the pace of both rounds, not the first's";
    EXPECT_EQ(budget.rounds_allowed(10.0, 1, 30), 30) << "never past the most rounds";
    EXPECT_FALSE(budget.ends_before_another(60.0, 1));
    EXPECT_TRUE(budget.ends_before_another(1150.0, 17));
    EXPECT_DOUBLE_EQ(budget.seconds_left(2220.0, 60.0), 1140.0);
    EXPECT_TRUE(budget.cuts(2220.0, 60.0));
    EXPECT_DOUBLE_EQ(budget.seconds_left(300.0, 60.0), 300.0);
    EXPECT_FALSE(budget.cuts(300.0, 60.0));
    EXPECT_DOUBLE_EQ(budget.seconds_left(300.0, 1300.0), 0.0) << "past the budget, nothing is left";
    const rounds::rounds_budget none(std::nullopt);
    EXPECT_EQ(none.rounds_allowed(60.0, 1, 30), 30);
    EXPECT_DOUBLE_EQ(none.seconds_left(2220.0, 60.0), 2220.0);
    EXPECT_FALSE(none.ends_before_another(1e9, 1));
}

// A budget as a command line gives it: hours, minutes and seconds, each
// after its number; anything else refused.
TEST(RoundsPlan, ABudgetIsATime) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"45m", 2700.0},
        {"2h", 7200.0},
        {"1h30m", 5400.0},
        {"90s", 90.0},
        {"1.5h", 5400.0},
        {"2h0m30s", 7230.0},
        {"45", {}},
        {"m", {}},
        {"0m", {}},
        {"5x", {}},
        {"1001h", {}},
        {"1..5h", {}},
        {"h45", {}},
        {"", {}},
        {"-5m", {}},
        {"45 m", {}},
        // each unit once, the larger first, and at least a second
        {"1h1h", {}},
        {"30m1h", {}},
        {"1m1m", {}},
        {"0.0001s", {}},
        {"0.5s", {}},
        {"1s", 1.0},
        // after a larger unit, below the next one
        {"1h60m", {}},
        {"1h59m", 7140.0},
        {"2m60s", {}},
        {"1h0m59.5s", 3659.5},
        {"90m", 5400.0},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        const std::optional<double> read = rounds::duration_argument(text);
        ASSERT_EQ(read.has_value(), expected.has_value());
        if (expected) {
            EXPECT_DOUBLE_EQ(*read, *expected);
        }
    }
}

}  // namespace
}  // namespace strovane
