// What the rank test's power estimates give for runs named on the command
// line, for a check against a simulation made apart from this code:
//   strovane-power-probe FIRST OTHER FIRST_RUNS OTHER_RUNS LEVEL [RATIO]
// FIRST and OTHER are comma-separated figures. Prints the smallest ratio
// shown ("detectable 1.52" or "detectable none") and, with RATIO, the runs
// a label it needs ("needed 24" or "needed none").
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "compare/statistics/detectable_difference.hpp"

namespace {

std::vector<double> figures_of(const std::string& text) {
    std::vector<double> figures;
    std::stringstream stream(text);
    for (std::string figure; std::getline(stream, figure, ',');) {
        figures.push_back(std::strtod(figure.c_str(), nullptr));
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 && argc != 7) {
        std::fputs("usage: strovane-power-probe FIRST OTHER FIRST_RUNS OTHER_RUNS LEVEL [RATIO]\n", stderr);
        return 2;
    }
    const std::vector<double> first = figures_of(argv[1]);
    const std::vector<double> other = figures_of(argv[2]);
    const int first_runs = std::atoi(argv[3]);
    const int other_runs = std::atoi(argv[4]);
    const double level = std::strtod(argv[5], nullptr);
    const std::optional<double> shown =
        strovane::compare::detectable_ratio(first, other, first_runs, other_runs, level);
    if (shown) {
        std::printf("detectable %.6f\n", *shown);
    } else {
        std::puts("detectable none");
    }
    if (argc == 7) {
        const std::optional<int> needed =
            strovane::compare::runs_needed(first, other, std::strtod(argv[6], nullptr), level);
        if (needed) {
            std::printf("needed %d\n", *needed);
        } else {
            std::puts("needed none");
        }
    }
    return 0;
}
