// A rounds record of many rounds, as strovane-rounds would have grown it, for
// bench/compare-large-record: two set-ups, each round's runs made from one
// real results file with every rate scaled by a draw of its own (a spread
// of a tenth, the second set-up x1.05), each file where the record says and
// the record sealed round by round with the writer's own lines.
// usage: strovane_large_record TEMPLATE FOLDER ROUNDS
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

#include "compare/reading/content_digest.hpp"
#include "compare/reading/rounds_record.hpp"
#include "scaled_rates.hpp"

namespace {

std::string results_name(int index) {
    const int second = index % 86400;
    const int day = index / 86400;
    char name[96];
    std::snprintf(name, sizeof name,
                  "results_strovane_windows_mac_mx @ local date %04d.%02d.%02d time %02d.%02d.%02d.txt",
                  2000 + day / 336, day / 28 % 12 + 1, day % 28 + 1, second / 3600, second / 60 % 60, second % 60);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: strovane_large_record TEMPLATE FOLDER ROUNDS\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    const std::filesystem::path folder = std::filesystem::absolute(argv[2]);
    const int rounds = std::atoi(argv[3]);
    std::mt19937_64 draw(20270104);
    std::normal_distribution<double> spread(0.0, 0.1);
    std::string record = strovane::compare::record_head({"a", "b"});
    std::uint64_t digest = strovane::compare::empty_digest;
    std::filesystem::create_directories(folder / "a");
    std::filesystem::create_directories(folder / "b");
    const auto seal = [&](const std::string& part) {
        digest = strovane::compare::content_digest(part, digest);
        const std::string line = strovane::compare::seal_line_for(digest);
        digest = strovane::compare::content_digest(line, digest);
        return part + line;
    };
    std::ofstream out(folder / "record.txt", std::ios::binary);
    out << seal(record);
    for (int round = 1; round <= rounds; ++round) {
        std::string part;
        for (int set_up = 0; set_up < 2; ++set_up) {
            const std::string made =
                strovane::bench::scaled_rates(text, std::exp(spread(draw)) * (set_up == 1 ? 1.05 : 1.0));
            const std::filesystem::path file = folder / (set_up == 0 ? "a" : "b") / results_name(round);
            std::ofstream(file, std::ios::binary) << made;
            part += strovane::compare::run_line(
                {round, set_up + 1, set_up == 0 ? "a" : "b", strovane::compare::content_digest(made), file.string()});
        }
        out << seal(part);
    }
    return 0;
}
