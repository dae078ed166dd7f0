#include "rounds/rounds_plan.hpp"

#include <algorithm>

#include "compare/model/comparison.hpp"
#include "compare/reading/column.hpp"
#include "compare/reading/figures.hpp"

namespace strovane::rounds {

look_plan plan_looks(int most_rounds, std::size_t set_ups) {
    const compare::side_errors errors = compare::overall_errors(look_plan{0, most_rounds}.holding(), set_ups);
    const int first = std::min(compare::first_look_for(errors.beyond), compare::first_look_for(errors.same));
    return {first <= most_rounds ? first : most_rounds + 1, most_rounds};
}

int fewest_rounds_to_decide(std::size_t set_ups) {
    int rounds = 1;
    while (plan_looks(rounds, set_ups).first_look > rounds) {
        ++rounds;
    }
    return rounds;
}

look look_at(const compare::round_ratios& rounds, double smallest, const look_plan& plan, std::size_t set_ups) {
    look result;
    const compare::test_holding holding = plan.holding();
    const compare::rounds_mark marked =
        compare::mark_rounds(rounds.log_ratios, compare::overall_errors(holding, set_ups), holding.looks, smallest);
    result.decided = marked.decided;
    switch (marked.mark) {
        case compare::verdict::beyond_noise:
        case compare::verdict::beyond_noise_no_direction:
            result.outcome = look_outcome::beyond_noise;
            break;
        case compare::verdict::same_within:
            result.outcome = look_outcome::same_within;
            break;
        case compare::verdict::reference:
        case compare::verdict::within_noise:
        case compare::verdict::too_few_runs:
        case compare::verdict::too_few_for_figures:
        case compare::verdict::not_tested:
        case compare::verdict::none:
            break;
    }
    return result;
}

column_look look_at_column(const std::vector<compare::column>& columns, std::size_t reference, std::size_t index,
                           double smallest, const look_plan& plan) {
    const compare::scored_rates scored = compare::rates_of_every_label(columns);
    const compare::round_ratios rounds = compare::overall_by_round(columns[reference], columns[index], scored);
    return {look_at(rounds, smallest, plan, columns.size()), rounds.log_ratios};
}

}  // namespace strovane::rounds
