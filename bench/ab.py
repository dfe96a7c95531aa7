#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Two builds of orvek against each other, round by round: in every round
each build runs once on each list under each configuration, in turn (the
order alternating from round to round), and the figure is the median of the
rounds' own CPU-time ratios B/A, so that a machine whose speed drifts moves
both sides of each ratio alike. The outputs of the two builds must be the
same byte for byte, and their statuses too, or it stops. Python's standard
library only (the timing is bench/pairs.py's).

  ab.py --reps 9 --a OLD/orvek --b build/orvek \\
      --list z2daily=LIST --config shipped=examples/fidonet/Orvek.cfg [--arg=-q ...]

A ratio below 1 says B is faster. Beside the median of the rounds' ratios
it prints the ratio of the two fastest runs, the one least touched by other
work on a shared machine. Each build runs once untimed first, which also
compares the outputs.
"""
import argparse
import filecmp
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pairs import run_once  # noqa: E402


def output_of(binary, cfg, extra, path, out):
    with open(path, 'rb') as stdin, open(out, 'wb') as stdout:
        return subprocess.run([binary, '-c', cfg] + extra, stdin=stdin, stdout=stdout,
                              stderr=subprocess.STDOUT).returncode


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--reps', type=int, default=9)
    ap.add_argument('--a', required=True, help='the build measured against')
    ap.add_argument('--b', required=True, help='the build measured')
    ap.add_argument('--list', action='append', default=[], metavar='LABEL=PATH')
    ap.add_argument('--config', action='append', default=[], metavar='[LABEL:]NAME=PATH')
    ap.add_argument('--arg', dest='args', action='append', default=[], help='an argument after -c CFG')
    args = ap.parse_args()
    a, b = os.path.abspath(args.a), os.path.abspath(args.b)
    cases = []
    for item in args.list:
        label, path = item.split('=', 1)
        for c in args.config:
            key, cfg = c.split('=', 1)
            lab, _, name = key.rpartition(':')
            if lab in ('', label):
                cases.append((label + ' ' + name, os.path.abspath(path), os.path.abspath(cfg)))
    with tempfile.TemporaryDirectory(prefix='orvek-ab-') as tmp:
        for name, path, cfg in cases:
            sa = output_of(a, cfg, args.args, path, os.path.join(tmp, 'a'))
            sb = output_of(b, cfg, args.args, path, os.path.join(tmp, 'b'))
            if sa != sb or not filecmp.cmp(os.path.join(tmp, 'a'), os.path.join(tmp, 'b'), shallow=False):
                sys.exit('%s: the outputs differ (statuses %d and %d)' % (name, sa, sb))
    times = {(n, w): [] for n, _, _ in cases for w in 'ab'}
    for r in range(args.reps):
        for name, path, cfg in cases:
            order = (('a', a), ('b', b)) if r % 2 == 0 else (('b', b), ('a', a))
            for which, binary in order:
                _, cpu, status = run_once([[binary, '-c', cfg] + args.args], path)
                if status not in (0, 1):
                    sys.exit('%s ended with status %d' % (binary, status))
                times[(name, which)].append(cpu)
    print('A: %s\nB: %s\n%d rounds, arguments -c CFG %s' % (a, b, args.reps, ' '.join(args.args)))
    for name, _, _ in cases:
        ta, tb = times[(name, 'a')], times[(name, 'b')]
        ratios = [y / x for x, y in zip(ta, tb) if x > 0]
        print('  %-22s A %6.3f s  B %6.3f s  B/A %.3f (%.3f to %.3f), of the fastest runs %.3f' % (
            name, statistics.median(ta), statistics.median(tb), statistics.median(ratios), min(ratios),
            max(ratios), min(tb) / min(ta)))


if __name__ == '__main__':
    main()
