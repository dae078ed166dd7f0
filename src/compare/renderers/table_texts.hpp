#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/renderers/number_format.hpp"

namespace strovane::compare {

// The texts every rendering of a comparison shares.
// " (median of N)" after a label of several runs, "" otherwise.
std::string runs_note(const column& shown);
// A level as people write one, two figures that count: "0.01", "0.0024".
std::string level_text(double level);
// "p=0.008", "p=0.42", "p<0.001".
std::string p_text(double p_value);
// The mark before a figure: "~ " within the noise, "? " too few runs, "! "
// beyond the noise in no one direction, "" otherwise.
std::string mark_prefix(verdict mark);
// The ratio with its verdict: "x1.95 p=0.008 n=5+5", "~ x1.04 p=0.42 n=5+5",
// "? x1.04 n=1+1", "x-"; "" for the first column.
std::string ratio_with_verdict(const table_cell& cell, std::size_t column_index);
// What a compared cell's runs could show, and, where a difference was asked
// for, the runs a label it needs: "these runs show differences from about
// x1.31; x1.05 needs 24 runs a label"; "" for the first column.
std::string reach_text(const table_cell& cell, std::optional<double> smallest);
// "24 runs a label", "more than 10000 runs a label"; for rounds looked at
// after each round, "18 rounds" within those allowed, otherwise "more than
// the 30 rounds allowed".
std::string runs_needed_text(const table_cell& cell);
// "x1.05 needs 24 runs a label".
std::string needs_text(double smallest, const table_cell& cell);
// The notes on what the runs could show: where a column reads within the
// noise, the smallest difference its runs show overall; where too few runs
// for all its figures at once, that; with a difference asked for, the runs
// it needs overall and by figure.
std::vector<std::string> reach_notes(const comparison_table& table);
// "x1.23 (of 10 rates: 3 higher, 1 lower, 6 ~)"; "" for the first column.
std::string summary_text(const column_summary& summary, std::size_t column_index);
// The lines under a table: what its marks mean and which labels need more
// runs.
std::vector<std::string> table_notes(const comparison_table& table);

// The widest a line of a table is set before its columns go into blocks,
// where no terminal tells its own width (a file, a pipe, Markdown).
inline constexpr std::size_t widest_table_line = 200;

// The label columns in blocks that each fit `widest_line` display columns,
// given each label column's width and the width of what every line carries
// before them (the figure and unit): the first label column, which every
// other is set against, leads each block; one block where all fit.
std::vector<std::vector<std::size_t>> column_blocks(const std::vector<std::size_t>& widths, std::size_t lead_width,
                                                    std::size_t widest_line = widest_table_line);

// By how much a column differs from the first: the Hodges-Lehmann
// estimate of the ratio and its interval, at the level the runs allow
// ("x1.31, 95.2 % interval x1.05 to x1.62").
std::string estimate_text(const ratio_estimate& estimate);
// A cell's estimate as the tables show it under its mark: with the interval
// the mark was decided on; for a cell too few runs could tell, the
// estimate alone, since no interval decided it ("x1.02 (too few runs for
// its interval)"). "" where there is none.
std::string cell_estimate_text(const table_cell& cell);

// A figure of a label as the tables show it: its median, the range where
// there are several runs, its ratio to the first column with its verdict.
std::string cell_text(const comparison_table& table, std::size_t index, figure which);

// A cell as the text tables line it up: the median's text, then its range
// and its ratio with the verdict.
struct cell_parts {
    std::string median;
    std::string rest;
};

cell_parts parts_of(const comparison_table& table, std::size_t index, figure which);

}  // namespace strovane::compare
