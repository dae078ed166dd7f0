#!/usr/bin/env python3
"""How early any test of the rounds could find the four steadiest figures
the same within x1.10, on a record of one set-up in two folders.

  python3 bench/steadiest-one-look.py RECORD [--draws 1000]

RECORD is a strovane-rounds record; its runs' results files must still be
where it names them. Each draw takes N of the record's rounds (each
round's pair whole, drawn with replacement) and turns each round's sign
at random, as strovane_looks_resampled --null does, then tests the four
one-thread figures (file handling, small writes, small reads, bulk read)
once, at round N, with SciPy's exact Wilcoxon signed-rank test: both
one-sided tests against x1.10 at the level of one step of the figures'
step-down. One look at a round fixed beforehand is about the most a test
of these rounds can do at that round; strovane-rounds looks after every
round and holds its error over all the looks, so it answers no earlier
than this, and its median round is to be read against it.

Needs SciPy and NumPy. Deterministic (a fixed seed).
"""
import math
import re
import sys
import urllib.parse

import numpy as np
from scipy.stats import wilcoxon

FOUR = ["file handling", "small writes", "small reads", "bulk read"]


def one_thread_rates(path):
    """The four one-thread rates of a results file, in the order of FOUR."""
    text = open(path, encoding="utf-8").read()
    single = text.split("Multi-Thread Enabled:", 1)[0]
    files = float(re.search(r"process\s+([-\d.e+]+) Files/sec\.", single).group(1))
    accesses = [float(x) for x in re.findall(r"It was: ([-\d.e+]+) Millions", single)]
    # One thread: small write, small read, bulk read, bulk write.
    return [files, accesses[0], accesses[1], accesses[2]]


def log_ratios(record):
    runs = {}
    for line in open(record, encoding="utf-8"):
        words = line.split()
        if words and words[0] == "run":
            runs.setdefault(int(words[1]), {})[words[3]] = urllib.parse.unquote(words[5])
    labels = sorted({label for pair in runs.values() for label in pair})
    rows = []
    for number in sorted(runs):
        if len(runs[number]) != 2:
            continue
        first = one_thread_rates(runs[number][labels[0]])
        other = one_thread_rates(runs[number][labels[1]])
        rows.append([math.log(b / a) for a, b in zip(first, other)])
    return np.array(rows)


def main():
    arguments = sys.argv[1:]
    if not arguments:
        sys.exit(__doc__)
    draws = int(arguments[arguments.index("--draws") + 1]) if "--draws" in arguments else 1000
    rounds = log_ratios(arguments[0])
    reach = math.log(1.10)
    draw = np.random.default_rng(20270104)
    print(f"{len(rounds)} rounds; each figure's spread a round: "
          + ", ".join(f"{name} {np.std(rounds[:, at], ddof=1):.3f}" for at, name in enumerate(FOUR)))
    for open_figures in (10, 7, 3):
        level = 0.05 / open_figures
        shares = []
        for count in range(8, 19):
            same = 0
            for _ in range(draws):
                taken = rounds[draw.integers(0, len(rounds), count)] * draw.choice([-1.0, 1.0], count)[:, None]
                same += all(
                    max(wilcoxon(taken[:, at] + reach, alternative="greater", method="exact").pvalue,
                        wilcoxon(taken[:, at] - reach, alternative="less", method="exact").pvalue) <= level
                    for at in range(len(FOUR)))
            shares.append(f"{count}: {100.0 * same / draws:.0f} %")
        print(f"all four the same at one look, at 0.05 / {open_figures} each: " + ", ".join(shares))


if __name__ == "__main__":
    main()
