// A fleet's machines each set against the fleet: the error of naming a
// machine that does not stand out, measured by a simulation written here
// (machines' runs drawn as real runs come: each measure's one-thread rate
// and team total moving together, a run's drift shared by every rate, heavy
// tails), and strovane-compare given a fleet's folder as the playbook
// brings it home, with what people leave in such folders.

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "compare/model/fleet_comparison.hpp"
#include "compare/reading/column.hpp"
#include "compare/reading/figures.hpp"
#include "compare/renderers/fleet_text.hpp"
#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

using compare::aggregate;
using compare::figure;
using layout::measure;

constexpr double family_error = 0.05;

double heavy(std::mt19937_64& draw, double freedom) {
    std::student_t_distribution<double> tail(freedom);
    return tail(draw);
}

// `machines` machines of `runs` runs each, every rate about 1000; machine
// `apart` (none where it is past the last) has its two small-write rates
// `factor` times the others'. Each improvement is the ratio of its two
// rates, as the benchmark makes it.
std::vector<compare::column> drawn_fleet(std::mt19937_64& draw, int machines, int runs, int apart, double factor,
                                         double noise) {
    std::vector<compare::column> fleet;
    for (int m = 0; m < machines; ++m) {
        compare::column machine{"host-" + std::to_string(m), {}};
        for (int run = 0; run < runs; ++run) {
            compare::run_results result;
            const double drift = 0.3 * noise * heavy(draw, 3.0);
            for (const layout::measure_layout& shown : layout::measure_layouts) {
                const double shared = 0.6 * noise * heavy(draw, 3.0);
                const bool slower = m == apart && shown.which == measure::access_write;
                double single = 0.0;
                double team = 0.0;
                for (const aggregate kind : {aggregate::single, aggregate::team}) {
                    const double value =
                        1000.0 * (slower ? factor : 1.0) * std::exp(drift + shared + 0.5 * noise * heavy(draw, 2.5));
                    (kind == aggregate::single ? single : team) = value;
                    result.figures[static_cast<std::size_t>(static_cast<int>(compare::figure_of(shown.which, kind)))] =
                        value;
                }
                result.figures[static_cast<std::size_t>(
                    static_cast<int>(compare::figure_of(shown.which, aggregate::improvement)))] = team / single;
            }
            machine.runs.push_back(result);
        }
        fleet.push_back(machine);
    }
    return fleet;
}

bool is_small_write(figure which) { return compare::measure_of(which) == measure::access_write; }

// Whether any machine but `apart`, or `apart` at a rate other than its
// small writes, is named.
bool wrongly_named(const compare::fleet_table& table, const std::string& apart) {
    for (std::size_t m = 0; m < table.machines.size(); ++m) {
        for (int index = 0; index < compare::figure_count; ++index) {
            const figure which = compare::figure_at(index);
            const bool truly = table.machines[m].label == apart && is_small_write(which);
            if (table.cell(m, which).mark == compare::verdict::beyond_noise && !truly) {
                return true;
            }
        }
    }
    return false;
}

// The chance that any machine is named at any rate where none stands
// out, over all machines and rates together: at most 5 % but for the
// simulation's own error (three of its standard errors).
TEST(FleetComparison, NoMachineIsNamedWronglyOverMachinesAndRates) {
    std::mt19937_64 draw(20270104);
    constexpr int fleets = 2000;
    int wrong = 0;
    for (int fleet = 0; fleet < fleets; ++fleet) {
        const compare::fleet_table table = compare::make_fleet_table(drawn_fleet(draw, 20, 6, -1, 1.0, 0.05));
        ASSERT_EQ(table.tests, 20u * 10u);
        wrong += wrongly_named(table, "") ? 1 : 0;
    }
    const double share = static_cast<double>(wrong) / fleets;
    const double bound = family_error + 3.0 * std::sqrt(family_error * (1.0 - family_error) / fleets);
    std::cout << wrong << " of " << fleets << " fleets named a machine wrongly (" << 100.0 * share << " %)\n";
    EXPECT_LE(share, bound);
}

// One machine x1.3 slower at its small writes among 40: named there, by
// how much, first in the table, in nearly every fleet, and no other named
// beyond the error held.
TEST(FleetComparison, AMachineApartIsNamedAtItsRatesFirst) {
    std::mt19937_64 draw(7);
    constexpr int fleets = 300;
    int named = 0;
    int wrong = 0;
    for (int fleet = 0; fleet < fleets; ++fleet) {
        const compare::fleet_table table = compare::make_fleet_table(drawn_fleet(draw, 40, 6, 17, 1.0 / 1.3, 0.03));
        const bool both = table.machines.front().label == "host-17" &&
                          table.cell(0, compare::figure_of(measure::access_write, aggregate::single)).mark ==
                              compare::verdict::beyond_noise &&
                          table.cell(0, compare::figure_of(measure::access_write, aggregate::team)).mark ==
                              compare::verdict::beyond_noise;
        named += both ? 1 : 0;
        wrong += wrongly_named(table, "host-17") ? 1 : 0;
        if (both && fleet == 0) {
            const double ratio = *table.cell(0, compare::figure_of(measure::access_write, aggregate::single)).ratio;
            EXPECT_NEAR(ratio, 1.0 / 1.3, 0.05);
        }
    }
    std::cout << "host-17 named at both small writes in " << named << " of " << fleets << ", another named in " << wrong
              << "\n";
    EXPECT_GE(named, fleets * 95 / 100);
    EXPECT_LE(static_cast<double>(wrong) / fleets,
              family_error + 3.0 * std::sqrt(family_error * (1.0 - family_error) / fleets));
}

// On a terminal the rates fold into blocks that fit its width, each block
// with every machine's name, so that no line wraps.
TEST(FleetComparison, TheTableFoldsToATerminalsWidth) {
    std::mt19937_64 draw(3);
    const compare::fleet_table table = compare::make_fleet_table(drawn_fleet(draw, 12, 6, 4, 0.5, 0.03));
    const std::string wide = compare::fleet_text_table(table);
    const std::string folded = compare::fleet_text_table(table, 80);
    std::size_t blocks = 0;
    for (std::size_t at = folded.find("\nmachine "); at != std::string::npos; at = folded.find("\nmachine ", at + 1)) {
        ++blocks;
    }
    EXPECT_GT(blocks, 1u) << folded;
    EXPECT_EQ(wide.find("\nmachine ", wide.find("\nmachine ") + 1), std::string::npos) << wide;
    std::size_t rows_of_host_4 = 0;
    std::istringstream lines(folded);
    std::string line;
    while (std::getline(lines, line)) {
        // The answer and the notes are sentences; the table's lines fit.
        const bool in_table = line.rfind("host-", 0) == 0 || line.rfind("machine ", 0) == 0 ||
                              line.rfind("the fleet's median", 0) == 0 || line.rfind("  ", 0) == 0;
        if (in_table) {
            EXPECT_LE(line.size(), 80u) << line;  // every name and cell here is ASCII
        }
        rows_of_host_4 += line.rfind("host-4 ", 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(rows_of_host_4, blocks);
    // The machine that stands out heads every block.
    EXPECT_TRUE(test_support::contains(folded, "runs  one thread")) << folded;
    EXPECT_EQ(table.machines.front().label, "host-4");
}

// A results file's every rate times `factor`.
std::string scaled(const std::string& text, double factor) {
    static const std::regex rate("([0-9][0-9.e+-]*) (Files/sec|Millions|MB/sec)");
    std::string result;
    auto at = text.cbegin();
    for (std::sregex_iterator match(text.begin(), text.end(), rate), end; match != end; ++match) {
        result.append(at, (*match)[1].first);
        char number[32];
        std::snprintf(number, sizeof number, "%.6g", std::strtod((*match)[1].str().c_str(), nullptr) * factor);
        result += number;
        at = (*match)[1].second;
    }
    result.append(at, text.cend());
    return result;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string run_name(int run) {
    return "results_strovane_windows_mac_mx @ local date 2027.01.0" + std::to_string(run + 1) + " time 10.00.00.txt";
}

// A fleet's folder as the playbook brings it home: a folder a host, six
// runs each, the one named `slow` at half the others' rates.
struct fleet_folder {
    test_support::scratch_directory directory;
    std::string fleet = directory.file("fleet");
    std::string template_text = test_support::read_file(test_support::small_results_files(directory, 1).front());

    explicit fleet_folder(const std::vector<std::string>& hosts, const std::string& slow) {
        std::filesystem::create_directory(fleet);
        for (std::size_t host = 0; host < hosts.size(); ++host) {
            const std::filesystem::path folder = std::filesystem::path(fleet) / hosts[host];
            std::filesystem::create_directory(folder);
            for (int run = 0; run < 6; ++run) {
                const double factor = (hosts[host] == slow ? 0.5 : 1.0) *
                                      std::exp(0.04 * std::sin(1.7 * run + 2.3 * static_cast<double>(host)));
                write_file(folder / run_name(run), scaled(template_text, factor));
            }
        }
    }
};

TEST(FleetComparison, AFleetsFolderGivesAMachineARowAndTellsWhatItLeavesOut) {
    struct fleet_case {
        const char* what;
        std::function<std::vector<std::string>(const fleet_folder&)> arguments;
        int exit_status;
        std::vector<std::string> in_output;
        std::vector<std::string> in_errors;
    };
    const std::string slow = "slow \xc3\xa9";
    const fleet_case cases[] = {
        {"a fleet's folder",
         [](const fleet_folder& f) { return std::vector<std::string>{f.fleet}; },
         0,
         {"1 of 4 machines stands out from the fleet", "slow \xc3\xa9 at File handling, one thread x0.5",
          "\nslow \xc3\xa9 ", "the fleet's median"},
         {}},
        {"with a folder of no runs, a file of notes and a system's hidden file",
         [](const fleet_folder& f) {
             std::filesystem::create_directory(f.fleet + "/empty");
             write_file(f.fleet + "/notes.txt", "my notes\n");
             write_file(f.fleet + "/.DS_Store", "x");
             return std::vector<std::string>{f.fleet + "/"};
         },
         2,
         {"1 of 4 machines stands out"},
         {"empty holds no results file; that machine is left out",
          "notes.txt is neither a machine's folder nor a results file; it is left out"}},
        {"a machine's folder named with a terminal's escape",
         [](const fleet_folder& f) {
             std::filesystem::create_directory(f.fleet + "/\x1b[2J");
             write_file(std::filesystem::path(f.fleet) / "\x1b[2J" / run_name(0), f.template_text);
             return std::vector<std::string>{f.fleet};
         },
         0,
         {"of 5 machines"},
         {}},
        {"the fleet set against one machine",
         [](const fleet_folder& f) {
             return std::vector<std::string>{"--baseline", "host-1", f.fleet};
         },
         2,
         {},
         {"--baseline sets columns against one, and a fleet's folder sets each machine against the fleet"}},
        {"two machines' folders by label, set against the first",
         [](const fleet_folder& f) {
             return std::vector<std::string>{"one=" + f.fleet + "/host-1", "half=" + f.fleet + "/slow \xc3\xa9"};
         },
         0,
         {"one (median of 6)", "half (median of 6)", "x0.5"},
         {}},
        {"a folder of nothing",
         [](const fleet_folder& f) {
             std::filesystem::create_directory(f.fleet + "/../nothing");
             return std::vector<std::string>{f.fleet + "/../nothing"};
         },
         2,
         {},
         {"nothing holds no results file and no folder of a machine's"}},
    };
    for (const fleet_case& example : cases) {
        SCOPED_TRACE(example.what);
        const fleet_folder folder({"host-1", "host-2", "host-3", slow}, slow);
        test_support::program_start start;
        start.arguments = example.arguments(folder);
        const test_support::program_run run = test_support::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, example.exit_status) << run.standard_error << run.standard_output;
        test_support::expect_texts(run, example.in_output, example.in_errors);
        for (const std::string* stream : {&run.standard_output, &run.standard_error}) {
            EXPECT_EQ(stream->find_first_of(std::string("\x1b\x07\0", 3)), std::string::npos) << *stream;
        }
    }
}

// Every output of a fleet carries its answer, and is this program's own: a
// second comparison writes over each.
TEST(FleetComparison, EveryOutputCarriesTheAnswerAndIsReplacedAsItsOwn) {
    const fleet_folder folder({"a", "b", "c", "d"}, "c");
    const std::string answer = "1 of 4 machines stands out from the fleet";
    for (int time = 0; time < 2; ++time) {
        test_support::program_start start;
        start.arguments = {
            "--html", folder.directory.file("fleet.html"), "--csv",     folder.directory.file("fleet.csv"),
            "--json", folder.directory.file("fleet.json"), folder.fleet};
        const test_support::program_run run = test_support::run_strovane_compare(start);
        ASSERT_EQ(run.exit_status, 0) << run.standard_error;
        for (const char* output : {"fleet.html", "fleet.csv", "fleet.json"}) {
            EXPECT_TRUE(test_support::contains(test_support::read_file(folder.directory.file(output)), answer))
                << output;
        }
        const std::string csv = test_support::read_file(folder.directory.file("fleet.csv"));
        EXPECT_EQ(csv.rfind("figure,unit,label,runs,median,min,max,fleet_median,ratio_to_fleet,", 0), 0u) << csv;
        // The machine that stands out first, each of its figures a row.
        EXPECT_TRUE(test_support::contains(csv, "\r\n\"File handling, team total\",files/s,c,6,")) << csv;
        const std::string json = test_support::read_file(folder.directory.file("fleet.json"));
        EXPECT_TRUE(test_support::contains(json, "\"machines\": 4, \"runs\": 24, \"standing_out\": 1")) << json;
    }
    test_support::program_start start;
    start.arguments = {"--markdown", folder.fleet};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_output.rfind("**" + answer, 0), 0u) << run.standard_output;
    EXPECT_TRUE(test_support::contains(run.standard_output, "\n| c | 6 | x0.5")) << run.standard_output;
}

}  // namespace
}  // namespace strovane
