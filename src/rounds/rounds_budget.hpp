#pragma once

#include <optional>

namespace strovane::rounds {

// A budget of time, kept as the rounds go: each figure from the pace of the
// rounds made so far, never from the first round's alone, and none past the
// time the budget leaves. Without a budget, the most rounds hold alone.
class rounds_budget {
public:
    explicit rounds_budget(std::optional<double> seconds) : seconds_(seconds) {}

    bool given() const { return seconds_.has_value(); }
    double seconds() const { return seconds_.value_or(0.0); }
    // The seconds a round has taken, `elapsed` over the rounds finished;
    // none before the first finishes.
    static std::optional<double> pace(double elapsed, int rounds_finished);
    // The rounds the budget allows in all at that pace, those finished
    // counted, at most `most`; `most` without a budget or a pace.
    int rounds_allowed(double elapsed, int rounds_finished, int most) const;
    // Whether another round, at that pace, would end past the budget.
    bool ends_before_another(double elapsed, int rounds_finished) const;
    // `estimate` seconds of work left, as far as the budget allows.
    double seconds_left(double estimate, double elapsed) const;
    // Whether `estimate` is cut by the budget.
    bool cuts(double estimate, double elapsed) const;

private:
    std::optional<double> seconds_;
};

}  // namespace strovane::rounds
