// The counts the README and the docs write in words, held to the code's:
// a measure added to the layout, or a family of rates grown, fails here
// until the words that count them are mended.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compare/model/figure_family.hpp"
#include "compare/reading/figures.hpp"
#include "compare/statistics/mann_whitney.hpp"
#include "compare/statistics/sign_flips.hpp"

namespace strovane {
namespace {

std::string number_word(int number, bool capital) {
    static const char* const words[] = {"zero",     "one",      "two",      "three",   "four",    "five",
                                        "six",      "seven",    "eight",    "nine",    "ten",     "eleven",
                                        "twelve",   "thirteen", "fourteen", "fifteen", "sixteen", "seventeen",
                                        "eighteen", "nineteen", "twenty"};
    std::string word = number >= 0 && number <= 20 ? words[number] : std::to_string(number);
    if (capital) {
        word[0] = static_cast<char>(word[0] - 'a' + 'A');
    }
    return word;
}

// A document's text with every run of blanks and line ends one space, as
// its sentences read; empty where the source tree is not at hand (a build
// whose tests run on another system).
std::string document(const std::string& name) {
    std::ifstream in(std::string(STROVANE_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream whole;
    whole << in.rdbuf();
    std::string text;
    for (const char each : whole.str()) {
        const bool blank = each == ' ' || each == '\n' || each == '\r' || each == '\t';
        if (!blank || (!text.empty() && text.back() != ' ')) {
            text += blank ? ' ' : each;
        }
    }
    return text;
}

TEST(DocsCounts, TheWordsCountWhatTheCodeCounts) {
    const int rates = compare::figure_count - compare::figures_of_kind(compare::aggregate::improvement);
    const int first_figure = compare::first_figure_round(rates, compare::noise_level, false);
    int first_overall = 1;
    while (!compare::rounds_can_reach(first_overall, compare::noise_level)) {
        ++first_overall;
    }
    const std::string ten = number_word(rates, false);
    struct counted_words {
        const char* file;
        std::string words;
    };
    const counted_words cases[] = {
        {"README.md", number_word(first_overall, true) +
                          " rounds unless `--rounds N` says otherwise: " + number_word(first_overall, false) +
                          " rounds all one way are the fewest that can tell a difference overall at 5 %; a figure "
                          "one by one, its " +
                          ten + " rates held together, needs " + number_word(first_figure, false) + "."},
        {"docs/statistics.md", number_word(rates, true) + " rates are tested at once"},
        {"docs/statistics.md", "the overall needs " + std::to_string(first_overall) +
                                   " rounds to tell a difference at 0.05 and a figure among " + ten +
                                   " rates held together " + std::to_string(first_figure) + " (2 / 2^" +
                                   std::to_string(first_figure) + " below 0.05 / " + std::to_string(rates) + ")"},
        {"docs/statistics.md", "with all " + ten + " rates held together"},
        {"docs/fleet.md", "a column a rate (the " + ten + " rates;"},
        {"docs/repeating.md", "what " + ten + " rates held together need (below 0.05 / " + std::to_string(rates) + ")"},
    };
    for (const counted_words& example : cases) {
        SCOPED_TRACE(example.file);
        const std::string text = document(example.file);
        if (text.empty()) {
            GTEST_SKIP() << "the source tree is not at hand: " << STROVANE_SOURCE_DIR;
        }
        EXPECT_NE(text.find(example.words), std::string::npos) << example.words;
    }
}

}  // namespace
}  // namespace strovane
