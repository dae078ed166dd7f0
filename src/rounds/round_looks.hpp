#pragma once

#include <cstddef>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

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

// The rounds expected after each round so far, a column each: shown only
// once they hold still.
using expected_so_far = std::map<std::size_t, std::vector<int>>;

// The look after round `rounds_finished` at the runs kept so far, the
// rounds allowed in all `rounds_allowed`: each answer told once, as it is
// reached (`told`: set-ups whose overall was told; `settled`: those that
// need no more rounds), then what the others wait for.
look_report look_once(const std::vector<compare::column>& kept_runs, const rounds_settings& given,
                      const look_plan& looks, int rounds_finished, int rounds_allowed, expected_so_far& planned,
                      std::set<std::size_t>& told, std::set<std::size_t>& settled, std::ostream& errors);

// No answer by the last round the budget or the most rounds allowed: what
// these rounds could show at the looks' level, as the table finds it, and
// what they came to for each figure where that was not told on the way.
// The budget ended them only where fewer rounds ran than the most asked for.
void tell_cannot_tell(const std::vector<compare::column>& kept_runs, const rounds_settings& given,
                      const look_plan& looks, int rounds_finished, const std::set<std::size_t>& answered,
                      const std::set<std::size_t>& settled, std::ostream& errors);

}  // namespace strovane::rounds
