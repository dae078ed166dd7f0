#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "compare/model/comparison.hpp"
#include "compare/reading/column.hpp"
#include "rounds/rounds_arguments.hpp"
#include "rounds/rounds_plan.hpp"

namespace strovane::rounds {

// The looks after each round, and what they tell on standard error: the
// answers as they are reached, what each set-up still waits for, and what
// the rounds could show where none came. Every mark is the model's (one
// table a look); what is decided here is only what to tell, and when.

// The looks as planned after the first round; where the rounds allowed are
// too few for any look, the answer at once: none can come.
void tell_looks(const look_plan& looks, const rounds_settings& given, std::ostream& errors);

// A set-up's place in a table of the rounds: the reference first.
std::size_t set_up_index(const rounds_settings& given, const std::string& label);

// What the looks said after a round: whether one was made, and whether
// every set-up is answered.
struct look_report {
    bool looked = false;
    bool answered = false;
};

// What the looks have told so far, each set-up by its place in the
// settings: every answer is told once, as it is reached.
struct told_so_far {
    // The rounds expected after each round so far: shown only once they
    // hold still.
    std::map<std::size_t, std::vector<int>> expected;
    // The set-ups whose overall answer was told.
    std::set<std::size_t> overall;
    // The set-ups that need no more rounds, every figure told with them.
    std::set<std::size_t> settled;
    // The figures told answered on the way, each as what it was told.
    std::map<std::size_t, std::map<compare::figure, compare::verdict>> figures;
};

// The look after round `rounds_finished` at the runs kept so far, the
// rounds allowed in all `rounds_allowed`: each answer told once, as it is
// reached (the overall's, a figure's, a set-up's needing no more rounds),
// then what the others wait for.
look_report look_once(const std::vector<compare::column>& kept_runs, const rounds_settings& given,
                      const look_plan& looks, int rounds_finished, int rounds_allowed, told_so_far& told,
                      std::ostream& errors);

// No answer by the last round the budget or the most rounds allowed: what
// these rounds could show at the looks' level, as the table finds it, and
// what they came to for each figure where that was not told on the way.
// The budget ended them only where fewer rounds ran than the most asked for.
void tell_cannot_tell(const std::vector<compare::column>& kept_runs, const rounds_settings& given,
                      const look_plan& looks, int rounds_finished, const told_so_far& told, std::ostream& errors);

}  // namespace strovane::rounds
