#!/usr/bin/env python3
"""Why the rounds' test weighs each round by the rank it had when it came.

  python3 bench/rounds-test-choice.py [--quick]

1. Power at one look: Wilcoxon's signed-rank test (ranks taken again at
   every round), the rounds' test (each round's rank among the rounds up
   to it, r of k weighing r / (k + 1) in 32 steps, never taken again) and
   the sign test, each exact over every choice of signs, for rounds of
   normal, Laplace and t(2) noise moved by a shift.
2. Looks after each round: a boundary for Wilcoxon's test fitted by
   simulation to rounds whose sizes come in any order alike (every order
   of their ranks as likely; the first look at round 6, all rounds agreeing,
   then one level for every look after it up to 30), and its error on one
   side of 2.5 % where the rounds' spread grows or shrinks over the rounds.
   The rounds' own test needs no fitting: its boundary is counted for the
   weights the rounds have (tests/compare_sign_flips_test.cpp checks it
   against every choice of signs).

Needs NumPy. Deterministic (fixed seeds).
"""
import sys

import numpy as np

quick = "--quick" in sys.argv


def counts(n):
    """Ways to reach each W+ with n untied ranks."""
    top = n * (n + 1) // 2
    ways = np.zeros(top + 1)
    ways[0] = 1
    for rank in range(1, n + 1):
        moved = ways.copy()
        moved[rank:] += ways[: top + 1 - rank]
        ways = moved
    return ways


TAILS = {n: np.cumsum(counts(n)[::-1])[::-1] / 2.0**n for n in range(1, 31)}


def wilcoxon_upper_p(d):
    ranks = np.argsort(np.argsort(np.abs(d))) + 1
    return TAILS[len(d)][int(ranks[d > 0].sum())]


def arrival_weights(d, steps=32):
    sizes = np.abs(d)
    weights = []
    for k in range(len(d)):
        rank = 1 + np.sum(sizes[:k] < sizes[k]) + 0.5 * np.sum(sizes[:k] == sizes[k])
        weights.append(max(1, int(np.floor(steps * rank / (k + 2) + 0.5))))
    return weights


def arrival_upper_p(d):
    weights = arrival_weights(d)
    total = sum(weights)
    ways = np.zeros(total + 1)
    ways[0] = 1
    for weight in weights:
        moved = ways.copy()
        moved[weight:] += ways[: total + 1 - weight]
        ways = moved
    up = sum(w for w, x in zip(weights, d) if x > 0)
    return ways[up:].sum() / 2.0 ** len(d)


def sign_upper_p(d):
    from math import comb

    n = len(d)
    up = int((d > 0).sum())
    return sum(comb(n, j) for j in range(up, n + 1)) / 2.0**n


def power():
    rng = np.random.default_rng(3)
    draws = 300 if quick else 1500
    print("1. power at one look, %d comparisons each" % draws)
    for n, shift, level in [(10, 0.8, 0.01), (20, 0.5, 0.005), (30, 0.4, 0.003)]:
        for noise in ["normal", "laplace", "t2"]:
            found = np.zeros(3)
            for _ in range(draws):
                if noise == "normal":
                    e = rng.standard_normal(n)
                elif noise == "laplace":
                    e = rng.laplace(0, 1 / np.sqrt(2), n)
                else:
                    e = rng.standard_t(2, n) / 2
                d = e + shift
                found += [wilcoxon_upper_p(d) <= level, arrival_upper_p(d) <= level, sign_upper_p(d) <= level]
            print("  %2d rounds, shift %.1f, level %.3f, %-7s Wilcoxon %.3f  arrival ranks %.3f  sign %.3f"
                  % ((n, shift, level, noise) + tuple(found / draws)))


def looks():
    rounds, first, side = 30, 6, 0.025
    rng = np.random.default_rng(1)
    fit_draws = 4000 if quick else 20000
    # Exchangeable sizes: the new round's rank among k is uniform on 1..k.
    p = np.ones((fit_draws, rounds))
    for s in range(fit_draws):
        signs_by_size, w = [], 0
        coin = rng.integers(0, 2, rounds)
        for k in range(1, rounds + 1):
            at = rng.integers(1, k + 1)
            w += sum(signs_by_size[at - 1:])
            signs_by_size.insert(at - 1, int(coin[k - 1]))
            w += at if coin[k - 1] else 0
            p[s, k - 1] = TAILS[k][w]
    at_first = p[:, first - 1] <= 2.0**-first * (1 + 1e-9)
    later = p[:, first:].min(axis=1)
    level = 0.0
    for candidate in np.unique(later):
        if np.mean(at_first | (later <= candidate)) <= side:
            level = candidate
        else:
            break
    print("2. Wilcoxon's looks fitted to sizes in any order alike: round %d all agreeing, then p <= %.5f a look"
          % (first, level))
    checks = 4000 if quick else 20000
    for name, scale in [("steady", lambda k: 1.0), ("spread growing x10", lambda k: 10 ** (k / rounds)),
                        ("growing x100", lambda k: 100 ** (k / rounds)),
                        ("shrinking x100", lambda k: 100 ** (-k / rounds))]:
        crossed = 0
        sizes = np.array([scale(k) for k in range(rounds)])
        for _ in range(checks):
            d = np.abs(rng.standard_normal(rounds) * sizes) * np.where(rng.integers(0, 2, rounds) == 1, 1, -1)
            for n in range(first, rounds + 1):
                if wilcoxon_upper_p(d[:n]) <= (2.0**-first if n == first else level) * (1 + 1e-9):
                    crossed += 1
                    break
        share = crossed / checks
        print("  %-20s wrong on one side in %.2f %% (held: %.1f %%; two standard errors %.2f %%)"
              % (name, 100 * share, 100 * side, 200 * np.sqrt(share * (1 - share) / checks)))


power()
looks()
