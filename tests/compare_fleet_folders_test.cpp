// strovane-compare given a fleet's folder as the playbook brings it home,
// with what people leave in such folders, and every output of a fleet.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "support/run_program.hpp"
#include "support/scratch_directory.hpp"
#include "support/strovane_program.hpp"

namespace strovane {
namespace {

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

    explicit fleet_folder(const std::vector<std::string>& hosts, const std::string& slow, int runs = 6) {
        std::filesystem::create_directory(fleet);
        for (std::size_t host = 0; host < hosts.size(); ++host) {
            const std::filesystem::path folder = std::filesystem::path(fleet) / hosts[host];
            std::filesystem::create_directory(folder);
            for (int run = 0; run < runs; ++run) {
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
        // The machine that stands out most, named in the answer as in its row.
        {"a machine's folder named with a terminal's escape",
         [](const fleet_folder& f) {
             std::filesystem::create_directory(f.fleet + "/\x1b[2J");
             for (int run = 0; run < 6; ++run) {
                 write_file(std::filesystem::path(f.fleet) / "\x1b[2J" / run_name(run),
                            scaled(f.template_text, 0.2 * std::exp(0.01 * run)));
             }
             return std::vector<std::string>{f.fleet};
         },
         0,
         {"1 of 5 machines stands out", "\\x1b[2J at File handling", "\n\\x1b[2J "},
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
        {"a fleet of one machine",
         [](const fleet_folder& f) {
             std::filesystem::create_directories(f.fleet + "/../alone/only");
             std::filesystem::copy(f.fleet + "/host-1", f.fleet + "/../alone/only");
             return std::vector<std::string>{f.fleet + "/../alone"};
         },
         0,
         {"A fleet of one machine: no other to set it against", "\nonly "},
         {}},
        // Two fleets, each with a host-1: told by name, never one row
        // without a word.
        {"two fleets with a machine of one name",
         [](const fleet_folder& f) {
             std::filesystem::create_directories(f.fleet + "/../later/host-1");
             std::filesystem::copy(f.fleet + "/host-2", f.fleet + "/../later/host-1");
             return std::vector<std::string>{f.fleet, f.fleet + "/../later"};
         },
         2,
         {"\nhost-1 "},
         {"are both a machine named host-1: their runs are compared as one machine's"}},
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

// Two runs a machine can tell no machine of three from the others with 30
// tests held together: said so, with the runs it takes (2 / C(15, 5) is
// the first below 0.05 / 30), never passed off as a fleet alike.
TEST(FleetComparison, RunsTooFewToTellAreSaidWithTheRunsItTakes) {
    const fleet_folder folder({"a", "b", "c"}, "c", 2);
    test_support::program_start start;
    start.arguments = {folder.fleet};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 0) << run.standard_error;
    EXPECT_EQ(run.standard_output.rfind("Too few runs to tell any machine of the 3 from the fleet", 0), 0u)
        << run.standard_output;
    test_support::expect_texts(run, {"each machine needs 5 runs at the least"}, {});
    const std::size_t row = run.standard_output.find("\nc ");
    ASSERT_NE(row, std::string::npos) << run.standard_output;
    const std::string line = run.standard_output.substr(row + 1, run.standard_output.find('\n', row + 1) - row - 1);
    EXPECT_NE(line.find(" 2  ? x0.4"), std::string::npos) << line;
}

// Machines labelled by their inventory groups: each group's runs one label,
// set against the first group, and what the inventory does not tell, told.
TEST(FleetComparison, AnInventorysGroupsLabelTheMachines) {
    struct group_case {
        const char* what;
        std::string inventory;
        const char* inventory_name;
        int exit_status;
        std::vector<std::string> in_output;
        std::vector<std::string> in_errors;
    };
    const group_case cases[] = {
        {"two groups, one of a range, and sections that list no host",
         "# lab\n[near]\nhost-1 ansible_host=192.0.2.1\nhost-2\n\n[far]\nhost-[3:3]\nh\xc3\xb4te-4\n"
         "[lab:children]\nnear\nfar\n[lab:vars]\nansible_connection=local\n",
         "inventory.ini",
         0,
         {"near (median of 12)", "far (median of 12)"},
         {}},
        {"a host in two groups stays in its first",
         "[near]\nhost-1\nhost-2\n[far]\nhost-3\nh\xc3\xb4te-4\nhost-1\n",
         "inventory.ini",
         0,
         {"near (median of 12)"},
         {"host-1 is in near and in far; its runs are counted in near"}},
        {"a machine in no group",
         "[near]\nhost-1\nhost-2\n[far]\nhost-3\n",
         "inventory.ini",
         2,
         {"near (median of 12)", "far (median of 6)"},
         {"h\xc3\xb4te-4 is in no group of"}},
        {"a range past what is read",
         "[near]\nhost-[1:99999999]\n[far]\nhost-3\n",
         "inventory.ini",
         2,
         {},
         {"is no host and no range of numbered hosts this reads"}},
        {"a YAML inventory",
         "all:\n  hosts:\n    host-1:\n",
         "inventory.yml",
         2,
         {},
         {"an inventory in yml; --group reads the INI form"}},
    };
    for (const group_case& example : cases) {
        SCOPED_TRACE(example.what);
        const fleet_folder folder({"host-1", "host-2", "host-3", "h\xc3\xb4te-4"}, "h\xc3\xb4te-4");
        const std::string inventory = folder.directory.file(example.inventory_name);
        write_file(inventory, example.inventory);
        test_support::program_start start;
        start.arguments = {"--group", inventory, folder.fleet};
        const test_support::program_run run = test_support::run_strovane_compare(start);
        EXPECT_EQ(run.exit_status, example.exit_status) << run.standard_error << run.standard_output;
        test_support::expect_texts(run, example.in_output, example.in_errors);
    }
    // Groups label a fleet's machines: without a fleet there are none.
    const fleet_folder folder({"host-1", "host-2"}, "");
    write_file(folder.directory.file("inventory.ini"), "[near]\nhost-1\n");
    test_support::program_start start;
    start.arguments = {"--group", folder.directory.file("inventory.ini"), "a=" + folder.fleet + "/host-1",
                       "b=" + folder.fleet + "/host-2"};
    const test_support::program_run run = test_support::run_strovane_compare(start);
    EXPECT_EQ(run.exit_status, 2);
    test_support::expect_texts(run, {}, {"--group labels a fleet's machines by their groups"});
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
