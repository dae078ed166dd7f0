#include "rounds/round_looks.hpp"

#include <algorithm>
#include <optional>

#include "compare/model/comparison.hpp"
#include "compare/model/figure_family.hpp"
#include "compare/reading/figures.hpp"
#include "compare/renderers/figure_answers.hpp"
#include "compare/renderers/table_texts.hpp"
#include "compare/statistics/sign_flips.hpp"
#include "platform/terminal.hpp"
#include "rounds/rounds_texts.hpp"

namespace strovane::rounds {
namespace {

std::string against(const rounds_settings& given, std::size_t index) {
    return shown(given.set_ups[index].label) + " against " + shown(given.set_ups[given.reference].label);
}

// How far apart the rounds expected after the last three rounds may be to
// be shown: a plan that moves more from round to round is no plan yet.
constexpr double steady_plan_spread = 1.5;

bool steady(const std::vector<int>& expected) {
    if (expected.size() < 3) {
        return false;
    }
    const auto last = expected.end() - 3;
    const auto [least, most] = std::minmax_element(last, expected.end());
    return *least > 0 && static_cast<double>(*most) <= steady_plan_spread * static_cast<double>(*least);
}

// What a set-up that needs no more rounds came to, from the table of this
// look: the overall as the table marks it (or that no round left could
// settle it), then every figure.
std::string settled_words(const compare::comparison_table& table, std::size_t column, const rounds_settings& given,
                          int rounds_allowed, bool by_budget) {
    const compare::table_cell& overall = table.summaries[column].overall;
    std::string text;
    if (overall.mark == compare::verdict::beyond_noise || overall.mark == compare::verdict::beyond_noise_no_direction) {
        text = "beyond the noise overall, ";
    } else if (overall.mark == compare::verdict::same_within) {
        text = "the same within " + ratio_shown(*given.smallest) + " overall, ";
    }
    if (!text.empty()) {
        text += overall.estimate ? compare::estimate_text(*overall.estimate) : std::string("x-");
    } else {
        text = std::string("cannot tell within ") + (by_budget ? "the budget" : "the most rounds") + ": " +
               (overall.detectable ? "these rounds could show only differences beyond about " +
                                         ratio_shown(*overall.detectable) + " overall"
                                   : std::string("these rounds could show no difference overall at the looks' level"));
    }
    const std::string figures = compare::figures_answer(table, column, rounds_allowed, by_budget);
    return text + "; the figures one by one: " + (figures.empty() ? "none to tell" : figures);
}

}  // namespace

void tell_looks(const look_plan& looks, const rounds_settings& given, std::ostream& errors) {
    if (looks.first_look > looks.most_rounds) {
        errors << "strovane-rounds: cannot tell within "
               << (given.budget_seconds ? "the budget: " + duration_text(*given.budget_seconds) + " allow "
                                        : std::string("the most rounds: "))
               << looks.most_rounds << (looks.most_rounds == 1 ? " round" : " rounds")
               << ", too few for a decision with its error held (" << fewest_rounds_to_decide(given.set_ups.size())
               << " at the least for \"the same\", "
               << compare::first_look_for(compare::overall_errors(looks.holding(), given.set_ups.size()).beyond)
               << " for \"beyond the noise\"); no more are run, and the first round is compared\n";
        return;
    }
    errors << "strovane-rounds: the overall is looked at after each round from round " << looks.first_look
           << " to round " << looks.most_rounds
           << ", each round's sign as likely turned where the set-ups do not differ, so that a wrong answer over "
              "all the looks"
           << (given.set_ups.size() > 2 ? " and set-ups" : "") << " stays within 5 %\n";
    const int rates =
        compare::figures_of_kind(compare::aggregate::single) + compare::figures_of_kind(compare::aggregate::team);
    const double column_error = 2.0 * compare::overall_errors(looks.holding(), given.set_ups.size()).beyond;
    const int figures_from = compare::first_figure_round(rates, column_error, true);
    if (figures_from > looks.most_rounds) {
        errors << "strovane-rounds: " << looks.most_rounds << (looks.most_rounds == 1 ? " round is" : " rounds are")
               << " too few to tell any figure one by one with all " << rates << " held together (" << figures_from
               << " at the least): the answer is the overall's alone\n";
    } else {
        errors << "strovane-rounds: each figure is looked at too, from round " << figures_from
               << ", all of them held together, and the rounds go on while one can still be settled\n";
    }
}

std::size_t set_up_index(const rounds_settings& given, const std::string& label) {
    const auto found = std::find_if(given.set_ups.begin(), given.set_ups.end(),
                                    [&](const set_up& each) { return each.label == label; });
    // The reference first.
    const auto index = static_cast<std::size_t>(found - given.set_ups.begin());
    return index == given.reference ? 0 : index + 1;
}

look_report look_once(const std::vector<compare::column>& kept_runs, const rounds_settings& given,
                      const look_plan& looks, int rounds_finished, int rounds_allowed, told_so_far& told,
                      std::ostream& errors) {
    look_report report;
    report.looked = rounds_finished >= looks.first_look && rounds_finished <= looks.most_rounds;
    std::vector<std::string> lines;
    std::vector<std::string> open;
    // One table a look: the figures' marks, and what each set-up still waits
    // for, are the model's.
    std::vector<compare::column> columns = kept_runs;
    compare::put_first(columns, given.set_ups[given.reference].label);
    const compare::comparison_table table = compare::make_table(columns, given.smallest, looks.holding());
    const bool by_budget = given.budget_seconds && rounds_allowed < looks.most_rounds;
    bool every_overall = true;
    for (std::size_t index = 0; index < kept_runs.size(); ++index) {
        if (index == given.reference) {
            continue;
        }
        const std::string& label = given.set_ups[index].label;
        const auto found = std::find_if(table.columns.begin(), table.columns.end(),
                                        [&](const compare::column& each) { return each.label == label; });
        const auto column = static_cast<std::size_t>(found - table.columns.begin());
        const std::string lead =
            "strovane-rounds: after " + std::to_string(rounds_finished) + " rounds, " + against(given, index) + ": ";
        const column_look looked = look_at_column(kept_runs, given.reference, index, *given.smallest, looks);
        const look& seen = looked.seen;
        const bool done = report.looked && compare::settled_within(table, column, rounds_allowed);
        const bool overall_answered = report.looked && seen.outcome != look_outcome::undecided;
        every_overall = every_overall && overall_answered;
        // Each answer told once, as it is reached, whatever the other set-ups
        // wait for: the overall's, each figure's, then every figure's once
        // the set-up needs no more rounds.
        const bool new_overall = overall_answered && told.overall.insert(index).second;
        const bool new_settled = done && told.settled.insert(index).second;
        std::vector<compare::figure> newly_answered;
        if (report.looked) {
            std::map<compare::figure, compare::verdict>& figures_told = told.figures[index];
            for (int row = 0; row < compare::figure_count; ++row) {
                const compare::figure which = compare::figure_at(row);
                const compare::verdict mark = table.cell(which, column).mark;
                const auto before = figures_told.find(which);
                if (compare::answered(mark) && (before == figures_told.end() || before->second != mark)) {
                    figures_told[which] = mark;
                    newly_answered.push_back(which);
                }
            }
        }
        if (new_settled) {
            lines.push_back(lead + settled_words(table, column, given, rounds_allowed, by_budget));
        } else {
            if (new_overall) {
                lines.push_back(lead +
                                (seen.outcome == look_outcome::beyond_noise
                                     ? "beyond the noise overall, "
                                     : "the same within " + ratio_shown(*given.smallest) + " overall, ") +
                                (seen.decided ? compare::estimate_text(*seen.decided) : std::string("x-")) +
                                "; the figures one by one go on");
            }
            if (!newly_answered.empty()) {
                const bool others_open = std::any_of(table.rows.begin(), table.rows.end(), [&](const auto& row) {
                    return compare::still_awaited(row[column], rounds_allowed);
                });
                lines.push_back(lead + "figure by figure, " + compare::answered_figures(table, column, newly_answered) +
                                (others_open ? "; the other figures go on" : ""));
            }
        }
        if (done) {
            continue;
        }
        if (overall_answered) {
            // The overall is told; the rounds go on for the figures within
            // reach of the rounds allowed.
            int reachable = 0;
            int answered_figures = 0;
            for (const auto& row : table.rows) {
                const compare::table_cell& cell = row[column];
                if (compare::answered(cell.mark)) {
                    ++answered_figures;
                } else if (compare::still_awaited(cell, rounds_allowed)) {
                    ++reachable;
                }
            }
            open.push_back(lead + std::to_string(answered_figures) + " figures answered, " + std::to_string(reachable) +
                           " more within reach of the " + std::to_string(rounds_allowed) +
                           " rounds allowed; the rounds go on for them");
            continue;
        }
        // The rounds in which an answer either way is expected: the model's
        // plan for the overall, the one the stop waits by.
        const std::vector<double>& log_ratios = looked.log_ratios;
        const compare::side_errors errors_held = compare::overall_errors(looks.holding(), kept_runs.size());
        const std::optional<compare::ratio_estimate> so_far =
            compare::estimate_ratio_by_rounds(log_ratios, errors_held.beyond, looks.holding().looks);
        const compare::table_cell& overall = table.summaries[column].overall;
        const std::optional<int> needed = overall.rounds_to_settle;
        std::string expected = "the rounds still needed are told once they hold still";
        if (log_ratios.size() >= 2 && overall.plannable) {
            const int in_all = needed ? std::max({*needed, looks.first_look, rounds_finished + 1}) : 0;
            std::vector<int>& expected_before = told.expected[index];
            expected_before.push_back(in_all);
            expected = !needed                   ? "more rounds than can be planned expected"
                       : steady(expected_before) ? "about " + std::to_string(in_all) + " rounds in all expected"
                                                 : "the rounds still needed are told once they hold still";
            // Never past what the rounds allowed can give, without a word.
            if (!needed || in_all > rounds_allowed) {
                expected += "; " + std::string(by_budget ? "the budget allows " : "at most ") +
                            std::to_string(rounds_allowed) + (rounds_allowed == 1 ? " round" : " rounds") +
                            (by_budget ? "" : " are run") + ": it may end with cannot tell";
            }
        }
        open.push_back(lead + "cannot tell yet" +
                       (rounds_finished < looks.first_look
                            ? " (the looks start at round " + std::to_string(looks.first_look) + ")"
                        : so_far ? " (" + compare::estimate_text(*so_far) + ")"
                                 : std::string()) +
                       "; " + expected);
    }
    report.answered = open.empty() && report.looked;
    for (const std::string& line : lines) {
        errors << line << "\n";
    }
    if (report.answered && every_overall) {
        errors << "strovane-rounds: answered after " << rounds_finished << " rounds; no more are run\n";
    } else if (report.answered) {
        errors << "strovane-rounds: after " << rounds_finished
               << " rounds no round allowed could settle what is left; no more are run\n";
    } else {
        for (const std::string& line : open) {
            errors << line << "\n";
        }
    }
    errors << std::flush;
    return report;
}

void tell_cannot_tell(const std::vector<compare::column>& kept_runs, const rounds_settings& given,
                      const look_plan& looks, int rounds_finished, const told_so_far& told, std::ostream& errors) {
    const bool by_budget = given.budget_seconds && rounds_finished < given.rounds;
    std::vector<compare::column> columns = kept_runs;
    compare::put_first(columns, given.set_ups[given.reference].label);
    const compare::comparison_table table = compare::make_table(columns, given.smallest, looks.holding());
    const auto told_in = [&](const std::set<std::size_t>& set_ups, std::size_t c) {
        return std::any_of(set_ups.begin(), set_ups.end(),
                           [&](std::size_t index) { return given.set_ups[index].label == table.columns[c].label; });
    };
    for (std::size_t c = 1; c < table.columns.size(); ++c) {
        const std::string lead = "strovane-rounds: " + shown(table.columns[c].label) + " against " +
                                 shown(table.columns.front().label) + ": ";
        // A set-up answered on the way was told so then, and stays answered.
        if (!told_in(told.overall, c)) {
            const std::optional<double>& shows = table.summaries[c].overall.detectable;
            errors << lead << "cannot tell within " << (by_budget ? "the budget" : "the most rounds") << ": "
                   << (shows ? "these rounds could show only differences beyond about " + ratio_shown(*shows)
                             : std::string("these rounds could show no difference at the looks' level"))
                   << "\n";
        }
        if (!told_in(told.settled, c)) {
            const std::string figures = compare::figures_answer(table, c, rounds_finished, by_budget);
            if (!figures.empty()) {
                errors << lead << "the figures one by one after " << rounds_finished << " rounds: " << figures << "\n";
            }
        }
    }
}

}  // namespace strovane::rounds
