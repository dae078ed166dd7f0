// strovane-compare --rounds: runs whose rounds a record gives are compared
// round by round, which shows a difference that drift between rounds hides
// from two samples; a record that does not match its runs is told by name,
// and they are compared as two samples with exit status 2.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compare/reading/figures.hpp"
#include "compare/reading/results_reading.hpp"
#include "compare/reading/rounds_record.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using test_support::program_run;
using test_support::program_start;

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string with_line(const std::string& text, const std::string& prefix, const std::string& replacement) {
    const std::size_t at = text.find("\n" + prefix) + 1;
    const std::size_t end = text.find('\n', at);
    return text.substr(0, at) + replacement + text.substr(end);
}

constexpr int rounds = 10;

// Ten rounds of two labels whose file handling drifts fourfold from round
// to round, both labels with it, "fast" always 10 % above "slow" in its own
// round: as two samples the labels overlap; round by round every round
// says the same.
struct rounds_setup {
    test_support::scratch_directory directory;
    std::string original;
    std::vector<std::string> slow;
    std::vector<std::string> fast;
    compare::rounds_record record;

    rounds_setup() {
        original = test_support::read_file(test_support::small_results_files(directory, 1).front());
        for (int round = 1; round <= rounds; ++round) {
            const double drift = 500.0 * (1.0 + 3.0 * ((round * 7) % rounds) / rounds);
            slow.push_back(run_file("slow" + std::to_string(round) + ".txt", drift));
            fast.push_back(run_file("fast" + std::to_string(round) + ".txt", drift * 1.1));
            record.runs.push_back({round, 1, "slow", digest_of(slow.back()), slow.back()});
            record.runs.push_back({round, 2, "fast", digest_of(fast.back()), fast.back()});
        }
    }
    std::string run_file(const std::string& name, double handling) const {
        const std::string file = directory.file(name);
        const std::string line = "The system could process  ";
        write_file(file, with_line(original, line, line + std::to_string(static_cast<int>(handling)) + " Files/sec."));
        return file;
    }
    static std::uint64_t digest_of(const std::string& file) { return compare::read_results_file(file).run.digest; }
    std::string record_file(const compare::rounds_record& written) const {
        const std::string file = directory.file("record.txt");
        write_file(file, compare::rounds_record_text(written));
        return file;
    }
    // `--rounds RECORD` and every run's file, labelled.
    std::vector<std::string> with_files(const std::string& record) const {
        std::vector<std::string> arguments = {"--rounds", record};
        for (const std::string& file : labelled_files()) {
            arguments.push_back(file);
        }
        return arguments;
    }
    std::vector<std::string> labelled_files() const {
        std::vector<std::string> files;
        for (int round = 0; round < rounds; ++round) {
            files.push_back("slow=" + slow[static_cast<std::size_t>(round)]);
            files.push_back("fast=" + fast[static_cast<std::size_t>(round)]);
        }
        return files;
    }
};

program_run compare_with(const rounds_setup& setup, std::vector<std::string> arguments) {
    program_start start;
    start.directory = setup.directory.path();
    start.arguments = std::move(arguments);
    return test_support::run_strovane_compare(start);
}

std::string overall_line(const std::string& table) {
    const std::size_t at = table.find("\noverall ");
    return at == std::string::npos ? "" : table.substr(at + 1, table.find('\n', at + 1) - at - 1);
}

TEST(CompareRoundsRecord, RoundsShowWhatDriftHidesFromTwoSamples) {
    rounds_setup setup;
    const program_run as_samples = compare_with(setup, setup.labelled_files());
    EXPECT_EQ(as_samples.exit_status, 0) << as_samples.standard_error;
    EXPECT_NE(overall_line(as_samples.standard_output).find("~ x1.0"), std::string::npos) << as_samples.standard_output;
    EXPECT_NE(overall_line(as_samples.standard_output).find("n=10+10"), std::string::npos);

    // The record alone names the runs; each round's ratio is x1.10.
    const program_run by_rounds = compare_with(setup, {"--rounds", setup.record_file(setup.record)});
    EXPECT_EQ(by_rounds.exit_status, 0) << by_rounds.standard_error;
    const std::string overall = overall_line(by_rounds.standard_output);
    EXPECT_NE(overall.find("r=10"), std::string::npos) << by_rounds.standard_output;
    // The overall is each round's median over its rates: the one rate that
    // moved moves it no more than any other would, and the row counts it
    // higher.
    const int rates = compare::figure_count - compare::figures_of_kind(compare::aggregate::improvement);
    EXPECT_NE(overall.find("~ x1.00 p=1.00 r=10 (of " + std::to_string(rates) + " rates: 1 higher, " +
                           std::to_string(rates - 1) + " ~)"),
              std::string::npos)
        << overall;
    EXPECT_NE(by_rounds.standard_output.find("round by round (r: the rounds both ran"), std::string::npos);
    // What the rounds could show, counted in rounds.
    EXPECT_NE(by_rounds.standard_output.find("With 10 rounds of this spread, only differences beyond about x"),
              std::string::npos)
        << by_rounds.standard_output;
    // Ten rounds reach the level of fifteen figures held together: the
    // file-handling figure itself is marked, x1.10 in every round.
    const std::size_t handling = by_rounds.standard_output.find("File handling, one thread");
    const std::string handling_row =
        by_rounds.standard_output.substr(handling, by_rounds.standard_output.find('\n', handling) - handling);
    EXPECT_NE(handling_row.find(" x1.10 p=0.002 r=10"), std::string::npos) << handling_row;
    // With the files given too, the same table.
    EXPECT_EQ(compare_with(setup, setup.with_files(setup.directory.file("record.txt"))).standard_output,
              by_rounds.standard_output);
}

// A round whose run of one label failed is left out of that pair, and said.
TEST(CompareRoundsRecord, ARoundMissingARunIsLeftOutOfItsPair) {
    rounds_setup setup;
    compare::rounds_record fewer = setup.record;
    fewer.runs.erase(fewer.runs.begin() + 5);  // round 3, fast
    const program_run run = compare_with(setup, {"--rounds", setup.record_file(fewer)});
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_NE(overall_line(run.standard_output).find(" r=9 "), std::string::npos) << run.standard_output;
    EXPECT_NE(run.standard_output.find("fast: 1 round left out of its pairs with the first column"), std::string::npos)
        << run.standard_output;
}

TEST(CompareRoundsRecord, ARecordThatDoesNotMatchItsRunsIsToldAndTheRunsComparedAsSamples) {
    struct mismatch_case {
        const char* what;
        std::function<std::vector<std::string>(rounds_setup&)> arguments;
        std::string told;
    };
    const mismatch_case cases[] = {
        {"a run edited since its round",
         [](rounds_setup& s) {
             const std::string record = s.record_file(s.record);
             std::ofstream(s.fast[3], std::ios::app) << "\n";
             return std::vector<std::string>{"--rounds", record};
         },
         "round 4, fast: "},
        {"the record edited",
         [](rounds_setup& s) {
             std::string text = compare::rounds_record_text(s.record);
             text.replace(text.find("run 2 "), 6, "run 3 ");
             write_file(s.directory.file("record.txt"), text);
             return s.with_files(s.directory.file("record.txt"));
         },
         "the rounds record was changed since strovane-rounds wrote it"},
        {"a run in two rounds",
         [](rounds_setup& s) {
             compare::rounds_record twice = s.record;
             twice.runs.push_back({rounds + 1, 1, "slow", s.record.runs[0].digest, s.record.runs[0].file});
             return std::vector<std::string>{"--rounds", s.record_file(twice)};
         },
         "one run is in two rounds (round 1, slow; round 11, slow)"},
        {"a run the record lacks",
         [](rounds_setup& s) {
             compare::rounds_record fewer = s.record;
             fewer.runs.pop_back();
             return s.with_files(s.record_file(fewer));
         },
         " is in no round of the record"},
        {"a run under another label",
         [](rounds_setup& s) {
             std::vector<std::string> arguments = {"--rounds", s.record_file(s.record)};
             for (const std::string& file : s.labelled_files()) {
                 arguments.push_back(file == "fast=" + s.fast[0] ? "quick=" + s.fast[0] : file);
             }
             return arguments;
         },
         "is compared under the label quick"},
    };
    for (const mismatch_case& each : cases) {
        SCOPED_TRACE(each.what);
        rounds_setup setup;
        const program_run run = compare_with(setup, each.arguments(setup));
        EXPECT_EQ(run.exit_status, 2) << run.standard_error;
        EXPECT_NE(run.standard_error.find(each.told), std::string::npos) << run.standard_error;
        EXPECT_NE(run.standard_error.find("compared as two samples"), std::string::npos) << run.standard_error;
        EXPECT_EQ(run.standard_output.find(" r="), std::string::npos) << run.standard_output;
        EXPECT_NE(overall_line(run.standard_output).find(" n="), std::string::npos) << run.standard_output;
    }
}

TEST(CompareRoundsRecord, BadArgumentsAndFilesAreRefused) {
    rounds_setup setup;
    const std::string not_a_record = setup.directory.file("plain.txt");
    write_file(not_a_record, "a note\n");
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--rounds"}, "--rounds needs the rounds record"},
        {{"--rounds", "a", "--rounds", "b"}, "--rounds given twice"},
        {{"--rounds", not_a_record}, "is no rounds record of strovane-rounds"},
        {{"--rounds", setup.directory.path()}, "is not a regular file"},
    };
    for (const auto& [arguments, told] : cases) {
        const program_run run = compare_with(setup, arguments);
        EXPECT_EQ(run.exit_status, 2) << arguments.back();
        EXPECT_NE(run.standard_error.find(told), std::string::npos) << run.standard_error;
    }
}

// A label or a name with spaces, '%', a newline or another script goes
// through the record and comes back as it was.
TEST(CompareRoundsRecord, NamesComeBackAsTheyWent) {
    compare::rounds_record record;
    record.looked_level = 0.05 / 12;
    record.runs.push_back({1, 2, "disk 50% \xce\xb4\n", 0x0123456789abcdefULL, "/tmp/a b/%41/\xe6\x97\xa5.txt"});
    std::string problem;
    const auto read = compare::parse_rounds_record("r", compare::rounds_record_text(record), problem);
    ASSERT_TRUE(read.has_value()) << problem;
    ASSERT_EQ(read->runs.size(), 1u);
    EXPECT_EQ(read->runs[0].label, record.runs[0].label);
    EXPECT_EQ(read->runs[0].file, record.runs[0].file);
    EXPECT_EQ(read->runs[0].digest, record.runs[0].digest);
    EXPECT_EQ(read->runs[0].round, 1);
    EXPECT_EQ(read->runs[0].place, 2);
    EXPECT_EQ(read->looked_level, record.looked_level);
}

}  // namespace
}  // namespace strovane
