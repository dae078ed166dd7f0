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
            slow.push_back(run_file(results_name(1, round), drift));
            fast.push_back(run_file(results_name(2, round), drift * 1.1));
            record.runs.push_back({round, 1, "slow", digest_of(slow.back()), slow.back()});
            record.runs.push_back({round, 2, "fast", digest_of(fast.back()), fast.back()});
        }
    }
    // A results file's name, as a record takes no other: a day a label.
    static std::string results_name(int day, int round) {
        char name[96];
        std::snprintf(name, sizeof name,
                      "results_strovane_windows_mac_mx @ local date 2026.01.%02d time 00.00.%02d.txt", day, round);
        return name;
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
    // With a third label that ran every round, a round that neither of a
    // pair ran is left out of that pair too, and counted.
    compare::rounds_record three = fewer;
    three.runs.erase(three.runs.begin() + 5, three.runs.begin() + 7);  // round 4, slow and fast
    for (int round = 1; round <= rounds; ++round) {
        const std::string file = setup.run_file(rounds_setup::results_name(3, round), 600.0);
        three.runs.push_back({round, 3, "third", rounds_setup::digest_of(file), file});
    }
    const program_run with_third = compare_with(setup, {"--rounds", setup.record_file(three)});
    EXPECT_EQ(with_third.exit_status, 0) << with_third.standard_error;
    EXPECT_NE(with_third.standard_output.find("fast: 2 rounds left out of its pairs with the first column"),
              std::string::npos)
        << with_third.standard_output;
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
    record.set_ups = {"disk 50% \xce\xb4\n", "other"};
    record.looked_rounds = 12;
    const std::string file =
        "/tmp/a b/%41\n/\xe6\x97\xa5/results_strovane_windows_mac_mx @ local date 2026.01.01 time "
        "00.00.00.txt";
    record.runs.push_back({1, 2, "disk 50% \xce\xb4\n", 0x0123456789abcdefULL, file});
    std::string problem;
    const auto read = compare::parse_rounds_record("r", compare::rounds_record_text(record), problem);
    ASSERT_TRUE(read.has_value()) << problem;
    ASSERT_EQ(read->runs.size(), 1u);
    EXPECT_EQ(read->set_ups, record.set_ups);
    EXPECT_EQ(read->runs[0].label, record.runs[0].label);
    EXPECT_EQ(read->runs[0].file, record.runs[0].file);
    EXPECT_EQ(read->runs[0].digest, record.runs[0].digest);
    EXPECT_EQ(read->runs[0].round, 1);
    EXPECT_EQ(read->runs[0].place, 2);
    EXPECT_EQ(read->looked_rounds, record.looked_rounds);
    EXPECT_EQ(read->lines_cut_short, 0);
    // An earlier strovane-rounds' record: its level, and one seal at its end.
    compare::rounds_record earlier;
    earlier.looked_level = 0.05 / 12;
    earlier.runs = record.runs;
    const auto read_earlier = compare::parse_rounds_record("r", compare::rounds_record_text(earlier), problem);
    ASSERT_TRUE(read_earlier.has_value()) << problem;
    EXPECT_EQ(read_earlier->looked_level, earlier.looked_level);
}

// A record grows a sealed part a round. What stands after its last seal (a
// round cut short as it was written: a kill, a crash, a power cut) is told
// and left out, the rounds before it kept; a seal that does not hold
// anywhere refuses the record.
TEST(CompareRoundsRecord, ARoundCutShortAfterTheLastSealIsLeftOut) {
    const auto run_of = [](int round, const char* label) {
        const bool first = std::string(label) == "a";
        return compare::recorded_run{
            round, first ? 1 : 2, label, 0x1111ULL * static_cast<unsigned>(round) + (first ? 0 : 1),
            "/r/results_strovane_windows_mac_mx @ local date 2026.01.01 time 00.00.0" + std::to_string(round) + ".txt"};
    };
    std::string text = compare::record_head({"a", "b"});
    text += compare::seal_line(text);
    for (int round = 1; round <= 2; ++round) {
        const std::string part = (round == 1 ? compare::looks_line(20) : "") + compare::run_line(run_of(round, "a")) +
                                 compare::run_line(run_of(round, "b"));
        text += part + compare::seal_line(text + part);
    }
    const struct {
        const char* what;
        std::string text;
        std::size_t runs;
        int cut_short;
    } cases[] = {
        {"whole", text, 4, 0},
        {"a round's lines, no seal", text + compare::run_line(run_of(3, "a")) + compare::run_line(run_of(3, "b")), 4,
         2},
        {"a line cut in two", text + compare::run_line(run_of(3, "a")).substr(0, 20), 4, 1},
        {"a seal cut in two", text + compare::run_line(run_of(3, "a")) + "seal 01234", 4, 2},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        std::string problem;
        const auto read = compare::parse_rounds_record("r", each.text, problem);
        ASSERT_TRUE(read.has_value()) << problem;
        EXPECT_EQ(read->runs.size(), each.runs);
        EXPECT_EQ(read->lines_cut_short, each.cut_short);
        EXPECT_EQ(read->looked_rounds, 20);
        EXPECT_EQ(read->runs.front().label, "a");
    }
    // A run changed inside a sealed part: its seal no longer holds.
    std::string changed = text;
    changed.replace(changed.find("run 2 2 b"), 9, "run 2 2 a");
    std::string problem;
    EXPECT_FALSE(compare::parse_rounds_record("r", changed, problem).has_value());
    EXPECT_NE(problem.find("its seal on line"), std::string::npos) << problem;
}

// A record reads only what strovane-rounds writes: each escape in the one
// form it writes, a whole path with no ".." part that names a results
// file. Anything else, sealed again as anyone may, is refused by name.
TEST(CompareRoundsRecord, ReadsOnlyWhatStrovaneRoundsWrites) {
    const std::string results = "results_strovane_windows_mac_mx @ local date 2026.01.01 time 00.00.00.txt";
    const std::string escaped = "results_strovane_windows_mac_mx%20@%20local%20date%202026.01.01%20time%2000.00.00.txt";
    const struct {
        const char* what;
        std::string label;
        std::string file;
        std::string told;
    } cases[] = {
        {"a slash escaped", "a", "/tmp%2F..%2Fetc/" + escaped, "not a run of the record"},
        {"dots escaped", "a", "/tmp/%2E%2E/" + escaped, "not a run of the record"},
        {"a NUL", "a", "/tmp/x%00/" + escaped, "not a run of the record"},
        {"small hex", "a", "/tmp/a%0a/" + escaped, "not a run of the record"},
        {"an escaped letter", "%41", "/tmp/" + escaped, "not a run of the record"},
        {"a .. part", "a", "/tmp/../etc/" + escaped, "a path with a \"..\" part"},
        {"not whole", "a", "tmp/" + escaped, "a path that is not whole"},
        {"no results file", "a", "/etc/shadow", "a path that names no results file"},
        {"a results file's name in a folder's place", "a", "/tmp/" + escaped + "/shadow",
         "a path that names no results file"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        std::string text = std::string(compare::rounds_record_start) + "run 1 1 " + each.label + " 0123456789abcdef " +
                           each.file + "\n";
        text += compare::seal_line(text);
        std::string problem;
        EXPECT_FALSE(compare::parse_rounds_record("r", text, problem).has_value());
        EXPECT_NE(problem.find(each.told), std::string::npos) << problem;
    }
    // Whole records in forms strovane-rounds never writes, each sealed again
    // as anyone may: refused, the record read back only as it was written.
    const auto run_text = [&](int round, int place, const char* label) {
        return std::string("run ") + std::to_string(round) + " " + std::to_string(place) + " " + label +
               " 0123456789abcde" + std::to_string(place) + " /tmp/" + escaped + "\n";
    };
    const auto sealed = [](std::string part) { return part + compare::seal_line(part); };
    const std::string head = sealed(compare::record_head({"a", "b"}));
    const auto with_round = [&](const std::string& lines) { return head + lines + compare::seal_line(head + lines); };
    const struct {
        const char* what;
        std::string text;
        std::string told;
    } forms[] = {
        {"a tab between fields", with_round("run 1\t1 a 0123456789abcdef /tmp/" + escaped + "\n"),
         "line 5: not a run of the record"},
        {"two spaces between fields", with_round("run 1  1 a 0123456789abcdef /tmp/" + escaped + "\n"),
         "line 5: not a run of the record"},
        {"a round written 01", with_round("run 01 1 a 0123456789abcdef /tmp/" + escaped + "\n"),
         "line 5: not a run of the record"},
        {"a /./ in a path", with_round("run 1 1 a 0123456789abcdef /tmp/./" + escaped + "\n"),
         "a path in a form strovane-rounds never writes"},
        {"an empty part in a path", with_round("run 1 1 a 0123456789abcdef /tmp//" + escaped + "\n"),
         "a path in a form strovane-rounds never writes"},
        {"a set-up line twice", sealed(compare::record_head({"a", "b"}) + "set-up a\n"),
         "line 4: a set-up named twice"},
        {"two runs in one place", with_round(run_text(1, 1, "a") + run_text(1, 1, "b")),
         "line 6: two runs in one place of round 1"},
        {"a seal with nothing before it", head + compare::seal_line(head), "line 5: a seal with nothing before it"},
        {"a round past the looks", with_round("looks 5\n" + run_text(6, 1, "a")),
         "line 6: a round past the 5 rounds its looks were planned over"},
        {"two labels swapped within a round", with_round(run_text(1, 1, "b") + run_text(1, 2, "a")),
         "line 6: runs out of the order of the set-ups"},
        // Changed and not sealed again: that is what is said, whatever the
        // line.
        {"a line changed, its seal as it was",
         head + "run 1\t1 a 0123456789abcdef /tmp/" + escaped + "\n" + compare::seal_line(head + run_text(1, 1, "a")),
         "the rounds record was changed since strovane-rounds wrote it (its seal on line 6 does not hold)"},
    };
    for (const auto& each : forms) {
        SCOPED_TRACE(each.what);
        std::string problem;
        EXPECT_FALSE(compare::parse_rounds_record("r", each.text, problem).has_value());
        EXPECT_NE(problem.find(each.told), std::string::npos) << problem;
    }
    // The same, as written: taken.
    std::string text =
        std::string(compare::rounds_record_start) + "run 1 1 a%20b 0123456789abcdef /tmp/%25%0A/" + escaped + "\n";
    text += compare::seal_line(text);
    std::string problem;
    const auto read = compare::parse_rounds_record("r", text, problem);
    ASSERT_TRUE(read.has_value()) << problem;
    EXPECT_EQ(read->runs.front().label, "a b");
    EXPECT_EQ(read->runs.front().file, "/tmp/%\n/" + results);
}

}  // namespace
}  // namespace strovane
