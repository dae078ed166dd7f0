#!/usr/bin/env python3
"""How far one look's normal curve lies from the exact count of the signs.

Past 200 rounds strovane-compare takes one look's chances from the normal
curve of the rounds' weighted sum (its mean and spread those of the signs
exactly) rather than counting every sum. This measures what that costs: for
rounds drawn with heavy tails (a normal times a lognormal), the weights taken
from the rule (a round's size ranked among the rounds up to it, r of k
weighing r / (k + 1) in 32 steps), the exact lower tail counted sum by sum
against the curve's, at the levels marks are held to. Printed: the largest
gap of the curve's tail from the count, as a share of the level, over the
trials, at each number of rounds and level.

usage: bench/sign-flips-normal-curve.py [TRIALS]
"""
import math
import random
import sys

import numpy as np
from scipy.stats import norm


def weights_of(differences):
    sizes, weights = [], []
    for difference in differences:
        size = abs(difference)
        if size == 0:
            weights.append(0)
            continue
        doubled_rank = 2 + sum(2 if earlier < size else (1 if earlier == size else 0) for earlier in sizes)
        sizes.append(size)
        doubled_count = 2 * (len(sizes) + 1)
        weights.append(max(1, (32 * 2 * doubled_rank + doubled_count) // (2 * doubled_count)))
    return weights


def main():
    trials = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    draw = random.Random(1)
    levels = (0.05 / 2, 0.05 / 15 / 2, 0.0005)
    worst = {}
    for rounds in (201, 400, 1000):
        for _ in range(trials):
            differences = [draw.gauss(0, 1) * math.exp(draw.gauss(0, 1)) for _ in range(rounds)]
            weights = weights_of(differences)
            total = sum(weights)
            chance = np.zeros(total + 1)
            chance[0] = 1.0
            for weight in weights:
                moved = chance.copy()
                if weight > 0:
                    moved[weight:] += chance[:-weight]
                chance = moved / 2
            lower = np.cumsum(chance)
            spread = math.sqrt(sum(weight * weight for weight in weights) / 4)
            for level in levels:
                # The last sum the count leaves at most the level, and the
                # curve's tail there.
                at = int(np.searchsorted(lower, level, side="right")) - 1
                counted = lower[at] if at >= 0 else 0.0
                curve = norm.cdf((at + 0.5 - total / 2) / spread)
                # The last sum the curve leaves at most the level, and the
                # count's tail there: what the level really is.
                by_curve = max(k for k in range(at - 200, at + 200)
                               if norm.cdf((k + 0.5 - total / 2) / spread) <= level)
                held = lower[by_curve]
                gap = max(abs(curve - counted), max(0.0, held - level)) / level
                worst[(rounds, level)] = max(worst.get((rounds, level), 0.0), gap)
    print("| rounds | level | largest gap, a share of the level |")
    print("|---:|---:|---:|")
    for (rounds, level), gap in sorted(worst.items()):
        print(f"| {rounds} | {level:.5f} | {100 * gap:.1f} % |")


if __name__ == "__main__":
    main()
