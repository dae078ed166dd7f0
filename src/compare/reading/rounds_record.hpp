#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compare/reading/results_reading.hpp"

namespace strovane::compare {

// Which run strovane-rounds made in which round: what lets a later
// comparison of the same runs compare them round by round again, and give
// the same table. A text file of the program's own, made before the first
// run: a line a set-up, in their order, then a line a run, the runs of
// each round written once it finishes, each round followed by a seal (the
// digest of everything above it). What stands after the last seal is a
// round whose writing was cut short (a crash, a power cut), and is left
// out. The seal tells a record changed by accident or by hand; it is no
// signature: whoever may write the file may seal it again, so a path in it
// is taken only if it names a results file.
struct recorded_run {
    int round = 0;  // from 1
    int place = 0;  // its place in the round's order, from 1
    std::string label;
    std::uint64_t digest = 0;  // of the results file's bytes (`run_results::digest`)
    std::string file;
};

struct rounds_record {
    // The set-ups' labels in their order, the reference first; empty in a
    // record of an earlier strovane-rounds, whose runs stand in that order.
    std::vector<std::string> set_ups;
    // Where the rounds were looked at after each round as they ran, the most
    // rounds the looks were planned over: every test of a table of them is
    // held over those looks.
    std::optional<int> looked_rounds;
    // A record of an earlier strovane-rounds, which held each look to an
    // equal part of the level: the level each test was held to.
    std::optional<double> looked_level;
    std::vector<recorded_run> runs;
    // Lines after the last seal, left out: a round cut short as it was
    // written.
    int lines_cut_short = 0;
};

// The most rounds looks after each round are planned over: each shift of an
// interval is then tried look by look, which past a hundred rounds costs
// seconds.
inline constexpr int most_looked_rounds = 100;

// A record is a line a run of a few hundred bytes at most (the path's):
// a million runs, half a million rounds of two set-ups, are read in a
// minute or so, more than any machine makes in a year of rounds.
inline constexpr std::size_t largest_rounds_record = 512 * 1024 * 1024;
inline constexpr std::size_t most_recorded_runs = 1000000;

// The first line of every record, by which it is known for one.
inline constexpr char rounds_record_start[] = "strovane-rounds record\n";

// A whole record, its runs in one part under one seal.
std::string rounds_record_text(const rounds_record& record);

// The lines of a record's parts: its first line and its set-ups; the looks;
// a run.
std::string record_head(const std::vector<std::string>& set_ups);
std::string looks_line(int most_rounds);
std::string run_line(const recorded_run& run);
// The seal of everything a record holds so far, as its next line.
std::string seal_line(const std::string& record_so_far);
// The same line from the digest of everything above it.
std::string seal_line_for(std::uint64_t digest_so_far);

// A record read from its text; none, with the reason (naming `file` and
// the line) in `problem`, where it is no record this program wrote or it
// was changed since: a field escaped in any form but the one written, a
// path that is not absolute, has a ".." part or names no results file.
std::optional<rounds_record> parse_rounds_record(const std::string& file, const std::string& text,
                                                 std::string& problem);
// Reads only a regular file of at most `largest_rounds_record` bytes.
std::optional<rounds_record> read_rounds_record(const std::string& file, std::string& problem);

// Each run's round from the record, where the record and the runs agree:
// every recorded run among them by its digest and under its label, each in
// one round, no label twice in a round, and no run that the record lacks.
// Otherwise no round is set, and each disagreement is named in the result.
std::vector<std::string> take_rounds(const rounds_record& record, const std::string& file,
                                     std::vector<std::pair<std::string, run_results>>& labelled_runs);

}  // namespace strovane::compare
