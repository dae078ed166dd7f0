#pragma once

#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/renderers/output_seal.hpp"

namespace strovane::compare {

// The start of every page this program writes, its generator tag first in
// its head, then its seal (`output_seal.hpp`).
inline constexpr const char* page_start =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
    "<meta name=\"generator\" content=\"strovane-compare\">\n";
inline constexpr seal_form page_seal{"<!-- content digest ", " -->\n"};

// One self-contained page (no script, no file from elsewhere): the table,
// and for each measure of the layout a grouped bar chart of its rates (its
// one thread beside the team's total, each on a scale of its own), one bar
// per label with its range where a label has several runs and its runs as
// dots, with units, labels and a legend. A bar the runs cannot tell from
// the first column's is faded and dashed. It prints as it shows.
std::string html_page(const comparison_table& compared);

}  // namespace strovane::compare
