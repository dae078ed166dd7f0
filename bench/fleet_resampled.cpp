// Fleets of many machines made from real runs, for strovane-compare's fleet
// table: each machine's runs drawn from real results files of one machine
// (the fleet's own run-to-run spread; each rate times a jitter of 0.01 %,
// below that spread and above the six digits a rate is written to, so that
// copies of one file do not tie), one machine made x1.3 slower at both
// small-write rates. For each fleet: whether that machine is named at
// them and first, whether any other machine or rate is named, and how long
// the table took. With --write FOLDER, one fleet written as files, as the
// playbook brings it home (each run its template's text with every rate
// times its jitter; the slow machine's every rate x1/1.3), for timing
// strovane-compare on it.
// usage: strovane_fleet_resampled TEMPLATES [--fleets N] [--machines N] [--runs N] [--write FOLDER]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "compare/model/fleet_comparison.hpp"
#include "compare/reading/results_reading.hpp"
#include "scaled_rates.hpp"

namespace {

using strovane::compare::aggregate;
using strovane::layout::measure;

std::string run_name(int run) {
    char name[96];
    std::snprintf(name, sizeof name, "results_strovane_windows_mac_mx @ local date 2027.01.%02d time 10.00.00.txt",
                  run + 1);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: strovane_fleet_resampled TEMPLATES [--fleets N] [--machines N] [--runs N] [--write "
                     "FOLDER]\n";
        return 2;
    }
    int fleets = 200;
    int machines = 1000;
    int runs = 6;
    std::string write;
    for (int at = 2; at + 1 < argc; at += 2) {
        const std::string option = argv[at];
        if (option == "--fleets") {
            fleets = std::atoi(argv[at + 1]);
        } else if (option == "--machines") {
            machines = std::atoi(argv[at + 1]);
        } else if (option == "--runs") {
            runs = std::atoi(argv[at + 1]);
        } else if (option == "--write") {
            write = argv[at + 1];
        }
    }
    std::vector<strovane::compare::run_results> templates;
    std::vector<std::string> texts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[1])) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && strovane::compare::is_results_file_name(name)) {
            const strovane::compare::reading read = strovane::compare::read_results_file(entry.path().string());
            if (read.usable && read.problems.empty()) {
                templates.push_back(read.run);
                std::ifstream in(entry.path(), std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                texts.push_back(text.str());
            }
        }
    }
    if (templates.empty()) {
        std::cerr << "no results files in " << argv[1] << "\n";
        return 2;
    }
    std::mt19937_64 draw(20270104);
    std::uniform_int_distribution<std::size_t> pick(0, templates.size() - 1);
    std::uniform_int_distribution<int> slow_pick(0, machines - 1);
    std::normal_distribution<double> jitter(0.0, 0.0001);
    const double slower = 1.0 / 1.3;
    const auto small_write = [](strovane::compare::figure which) {
        return strovane::compare::measure_of(which) == measure::access_write;
    };
    if (!write.empty()) {
        const int slow = slow_pick(draw);
        for (int m = 0; m < machines; ++m) {
            char host[32];
            std::snprintf(host, sizeof host, "host-%04d", m);
            const std::filesystem::path folder = std::filesystem::path(write) / host;
            std::filesystem::create_directories(folder);
            for (int run = 0; run < runs; ++run) {
                const double factor = std::exp(jitter(draw)) * (m == slow ? slower : 1.0);
                std::ofstream(folder / run_name(run), std::ios::binary)
                    << strovane::bench::scaled_rates(texts[pick(draw)], factor);
            }
        }
        std::printf("wrote %d machines of %d runs into %s; host-%04d x1/1.3 at every rate\n", machines, runs,
                    write.c_str(), slow);
        return 0;
    }
    int named_both = 0;
    int named_first = 0;
    int other_named = 0;
    double slowest_seconds = 0.0;
    double seconds = 0.0;
    for (int fleet = 0; fleet < fleets; ++fleet) {
        const int slow = slow_pick(draw);
        std::vector<strovane::compare::column> columns;
        for (int m = 0; m < machines; ++m) {
            strovane::compare::column machine{"host-" + std::to_string(m), {}};
            for (int run = 0; run < runs; ++run) {
                strovane::compare::run_results made = templates[pick(draw)];
                for (int index = 0; index < strovane::compare::figure_count; ++index) {
                    const auto which = strovane::compare::figure_at(index);
                    std::optional<double>& value = made.figures[static_cast<std::size_t>(index)];
                    if (value && !strovane::compare::info_of(which).improvement) {
                        *value *= std::exp(jitter(draw)) * (m == slow && small_write(which) ? slower : 1.0);
                    }
                }
                machine.runs.push_back(made);
            }
            columns.push_back(machine);
        }
        const auto start = std::chrono::steady_clock::now();
        const strovane::compare::fleet_table table = strovane::compare::make_fleet_table(columns);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += took;
        slowest_seconds = std::max(slowest_seconds, took);
        const std::string apart = "host-" + std::to_string(slow);
        bool both = false;
        bool other = false;
        for (std::size_t m = 0; m < table.machines.size(); ++m) {
            for (int index = 0; index < strovane::compare::figure_count; ++index) {
                const auto which = strovane::compare::figure_at(index);
                const bool beyond = table.cell(m, which).mark == strovane::compare::verdict::beyond_noise;
                const bool truly = table.machines[m].label == apart && small_write(which);
                other = other || (beyond && !truly);
            }
        }
        for (std::size_t m = 0; m < table.machines.size(); ++m) {
            if (table.machines[m].label == apart) {
                both = table.cell(m, strovane::compare::figure_of(measure::access_write, aggregate::single)).mark ==
                           strovane::compare::verdict::beyond_noise &&
                       table.cell(m, strovane::compare::figure_of(measure::access_write, aggregate::team)).mark ==
                           strovane::compare::verdict::beyond_noise;
                named_first += both && m == 0 ? 1 : 0;
            }
        }
        named_both += both ? 1 : 0;
        other_named += other ? 1 : 0;
    }
    std::printf(
        "| fleets | machines | runs each | templates | slow machine named at both small writes | named first | "
        "another machine or rate named | seconds a table (mean, most) |\n");
    std::printf("|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    std::printf("| %d | %d | %d | %zu | %.1f %% | %.1f %% | %.1f %% | %.3f, %.3f |\n", fleets, machines, runs,
                templates.size(), 100.0 * named_both / fleets, 100.0 * named_first / fleets,
                100.0 * other_named / fleets, seconds / fleets, slowest_seconds);
    return 0;
}
