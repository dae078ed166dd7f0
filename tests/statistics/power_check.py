#!/usr/bin/env python3
"""The rank test's power, as strovane-compare estimates it, against a
simulation made here with NumPy and SciPy alone: each side's runs, as
distances from their median on a log scale, drawn again with replacement,
one side moved by a ratio, and SciPy's Mann-Whitney U test run on each draw.

For a small table of spreads and counts:
- the smallest ratio the probe says runs of that spread show (80 % of the
  time, either way) agrees with the ratio this simulation finds;
- the runs a label it says a ratio needs reach 80 % here, and a fifth fewer
  do not reach much more.

usage: power_check.py PROBE
Exits 77 (skipped) where NumPy or SciPy is missing, unless CI is set.
"""
import math
import os
import subprocess
import sys

try:
    import numpy as np
    from scipy.stats import mannwhitneyu
except ImportError as missing:
    print(f"skipped: {missing} (apt-get install python3-scipy)")
    sys.exit(1 if os.environ.get("CI") else 77)

POWER = 0.8
DRAWS = 4000


def spread(values):
    logs = np.log(np.asarray(values, dtype=float))
    return logs - np.median(logs)


def power(first, other, first_runs, other_runs, log_ratio, level, seed):
    rng = np.random.default_rng(seed)
    x = rng.choice(first, size=(DRAWS, first_runs))
    y = rng.choice(other, size=(DRAWS, other_runs)) + log_ratio
    # SciPy's exact distribution where the runs are few, its normal one
    # (with the continuity correction) beyond.
    method = "exact" if min(first_runs, other_runs) <= 30 else "asymptotic"
    p = mannwhitneyu(x, y, alternative="two-sided", method=method, axis=1).pvalue
    return float(np.mean(p < level))


def weaker_power(first, other, first_runs, other_runs, log_ratio, level):
    return min(power(first, other, first_runs, other_runs, log_ratio, level, 1),
               power(first, other, first_runs, other_runs, -log_ratio, level, 2))


def simulated_ratio(first, other, first_runs, other_runs, level):
    low, high = 0.0, math.log(1000.0)
    if weaker_power(first, other, first_runs, other_runs, high, level) < POWER:
        return None
    while high - low > 1e-3:
        middle = (low + high) / 2
        if weaker_power(first, other, first_runs, other_runs, middle, level) >= POWER:
            high = middle
        else:
            low = middle
    return math.exp(high)


def probe(program, first, other, first_runs, other_runs, level, ratio=None):
    arguments = [program, ",".join(repr(v) for v in first), ",".join(repr(v) for v in other),
                 str(first_runs), str(other_runs), repr(level)]
    if ratio is not None:
        arguments.append(repr(ratio))
    told = dict(line.split(" ", 1) for line in
                subprocess.run(arguments, check=True, capture_output=True, text=True).stdout.splitlines())
    shown = None if told["detectable"] == "none" else float(told["detectable"])
    needed = None
    if "needed" in told:
        needed = None if told["needed"] == "none" else int(told["needed"])
    return shown, needed


def main():
    program = sys.argv[1]
    rng = np.random.default_rng(20261215)
    # The figures of two set-ups: their level does not matter, their spread
    # does. Runs of a storage benchmark are skewed and heavy-tailed.
    lognormal = (np.exp(rng.normal(0, 0.1, 10)) * 500, np.exp(rng.normal(0, 0.1, 10)) * 700)
    heavy = (np.exp(0.15 * rng.standard_t(2, 12)) * 40, np.exp(0.15 * rng.standard_t(2, 12)) * 41)
    skewed = (1000 * (1 + rng.exponential(0.3, 9)), 1500 * (1 + rng.exponential(0.3, 7)))
    unequal = (np.exp(rng.normal(0, 0.03, 8)) * 10, np.exp(rng.normal(0, 0.3, 8)) * 12)
    many = (np.exp(rng.normal(0, 0.2, 40)) * 100, np.exp(rng.normal(0, 0.25, 40)) * 100)
    cases = [
        # what, runs of each, counts drawn, level, ratio whose runs are asked
        ("lognormal, 5+5", lognormal, 5, 5, 0.05, 1.15),
        ("heavy-tailed, 8+8", heavy, 8, 8, 0.05, 1.3),
        ("skewed, 10+6", skewed, 10, 6, 0.05, 1.2),
        ("one tight side, one wide, 6+9", unequal, 6, 9, 0.05, 1.5),
        ("one run against forty", many, 1, 40, 0.05, None),
        ("a figure among fifteen, 10+10", lognormal, 10, 10, 0.05 / 15, 1.2),
        ("forty against forty", many, 40, 40, 0.05, 1.1),
    ]
    failures = 0
    for what, (first_figures, other_figures), first_runs, other_runs, level, ratio in cases:
        first, other = spread(first_figures), spread(other_figures)
        shown, needed = probe(program, list(first_figures), list(other_figures), first_runs, other_runs, level, ratio)
        simulated = simulated_ratio(first, other, first_runs, other_runs, level)
        agree = (shown is None and simulated is None) or (
            shown is not None and simulated is not None and
            abs(math.log(shown) - math.log(simulated)) <= 0.08 * math.log(simulated) + 0.005)
        print(f"{what}: shows from x{shown} here x{simulated} -> {'agrees' if agree else 'DIFFERS'}")
        failures += 0 if agree else 1
        if ratio is None:
            continue
        if needed is None:
            print(f"  x{ratio}: no runs needed told")
            failures += 1
            continue
        reached = weaker_power(first, other, needed, needed, math.log(ratio), level)
        fewer = max(2, math.floor(needed * 0.8))
        short = weaker_power(first, other, fewer, fewer, math.log(ratio), level) if fewer < needed else 0.0
        right = reached >= POWER - 0.04 and short <= POWER + 0.05
        print(f"  x{ratio}: {needed} runs a label reach {reached:.3f} here, {fewer} reach {short:.3f}"
              f" -> {'agrees' if right else 'DIFFERS'}")
        failures += 0 if right else 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
