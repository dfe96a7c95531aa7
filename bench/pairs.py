#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times orvek under each configuration against cat and against the
read-and-echo floor on each list, and prints the ratios taken pair by pair:
in every round each command runs once, in turn, and a ratio is the median of
the rounds' own ratios, so that a machine whose speed drifts during the run
moves both sides of each ratio alike. Called by bench/run.sh, which builds
the programs and makes the lists; Python's standard library only.

Two ways of running each command:
- to /dev/null: it reads the list on standard input and writes to /dev/null
  (where cat can move the data without copying it);
- through a pipe, as a user's script receives the output: `CMD < list | cat
  > /dev/null`.

Each run is timed by the wall clock and by the CPU time (user + system) the
kernel accounts to the processes of the run (both of a pipe), read with
os.wait4. CPU time is the figure to quote on a shared machine: another
process that takes the processor away lengthens the wall time, not the CPU
time. The peak (the largest resident set of one process of the run) comes
from the untimed first run, under GNU time: a child of Python counts the
memory Python had before the exec in its own peak.

  pairs.py --reps 7 --orvek build/orvek --floor build-bench/bench/echo_floor \\
      --list generated=LIST1 --list z2daily=LIST2 \\
      --config generated:example=CFG1 --config z2daily:example=CFG2 \\
      --config shipped=examples/fidonet/Orvek.cfg
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time


GNU_TIME = '/usr/bin/time'


def run_once(commands, stdin_path, peaks=None):
    """Runs the commands as one pipeline (the first reads the list, the last
    writes to /dev/null); returns (wall, cpu, status of the first). With
    `peaks` (a file name), each command runs under GNU time, which appends
    its peak to that file."""
    procs = []
    t0 = time.monotonic()
    with open(stdin_path, 'rb') as stdin, open(os.devnull, 'wb') as null:
        source = stdin
        for i, cmd in enumerate(commands):
            last = i == len(commands) - 1
            if peaks is not None:
                cmd = [GNU_TIME, '-a', '-f', '%M', '-o', peaks] + cmd
            p = subprocess.Popen(cmd, stdin=source, stdout=null if last else subprocess.PIPE,
                                 stderr=subprocess.DEVNULL)
            if source is not stdin:
                source.close()  # the pipe's read end now belongs to the child
            source = p.stdout
            procs.append(p)
        cpu = 0.0
        statuses = []
        for p in procs:
            _, status, usage = os.wait4(p.pid, 0)
            p.returncode = os.waitstatus_to_exitcode(status)
            statuses.append(p.returncode)
            cpu += usage.ru_utime + usage.ru_stime
    return time.monotonic() - t0, cpu, statuses[0]


class Command:
    def __init__(self, name, argv, pipe):
        self.name = name + (' | cat' if pipe else '')
        self.commands = [argv, ['cat']] if pipe else [argv]
        self.runs = []  # (wall, cpu)
        self.peak = 0

    def run(self, stdin_path):
        wall, cpu, status = run_once(self.commands, stdin_path)
        self.check(status, stdin_path)
        self.runs.append((wall, cpu))

    def first_run(self, stdin_path):
        """Untimed: puts the list in the page cache, checks that the command
        ends normally and takes its peak."""
        if not os.access(GNU_TIME, os.X_OK):
            _, _, status = run_once(self.commands, stdin_path)
            self.check(status, stdin_path)
            return
        with tempfile.NamedTemporaryFile('r', prefix='orvek-peak-') as f:
            _, _, status = run_once(self.commands, stdin_path, f.name)
            self.check(status, stdin_path)
            self.peak = max(int(line) for line in f.read().splitlines() if line.isdigit())

    def check(self, status, stdin_path):
        if status not in (0, 1):
            sys.exit('%s ended with status %d on %s' % (self.name, status, stdin_path))


def median(values):
    return statistics.median(values) if values else float('nan')


def paired(a, b, column):
    """The median, lowest and highest of the rounds' ratios a/b."""
    ratios = [x[column] / y[column] for x, y in zip(a.runs, b.runs) if y[column] > 0.0005]
    if not ratios:
        return None
    return median(ratios), min(ratios), max(ratios)


def show_ratio(a, b):
    parts = []
    for column, what in ((1, 'cpu'), (0, 'wall')):
        r = paired(a, b, column)
        parts.append('%s %6.2f (%5.2f to %5.2f)' % (what, *r) if r else '%s    n/a (yardstick under 1 ms)' % what)
    print('    %-28s / %-18s %s' % (a.name, b.name, '   '.join(parts)))


def measure_list(label, path, configs, args):
    commands = {}
    for pipe in (False, True):
        commands[('cat', pipe)] = Command('cat', ['cat'], pipe)
        commands[('floor', pipe)] = Command('echo_floor', [args.floor], pipe)
        for name, cfg in configs:
            commands[(name, pipe)] = Command('orvek ' + name, [args.orvek, '-c', cfg] + args.orvek_args, pipe)
    for c in commands.values():
        c.first_run(path)
    for _ in range(args.reps):
        for c in commands.values():
            c.run(path)
    print('list %s: %s (%d bytes)' % (label, path, os.path.getsize(path)))
    for pipe in (False, True):
        print('  %s:' % ('through a pipe into cat' if pipe else 'to /dev/null'))
        for (name, p), c in commands.items():
            if p != pipe:
                continue
            print('    %-28s cpu median %7.3f s   wall median %7.3f s   peak %7d KB' % (
                c.name, median([r[1] for r in c.runs]), median([r[0] for r in c.runs]), c.peak))
        print('  paired ratios, median of %d rounds (lowest to highest):' % args.reps)
        for name, _ in configs:
            show_ratio(commands[(name, pipe)], commands[('cat', pipe)])
            show_ratio(commands[(name, pipe)], commands[('floor', pipe)])
        if len(configs) == 2:
            show_ratio(commands[(configs[1][0], pipe)], commands[(configs[0][0], pipe)])
        show_ratio(commands[('floor', pipe)], commands[('cat', pipe)])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--reps', type=int, default=7)
    ap.add_argument('--orvek', required=True)
    ap.add_argument('--floor', required=True)
    ap.add_argument('--list', action='append', default=[], metavar='LABEL=PATH')
    ap.add_argument('--config', action='append', default=[], metavar='[LABEL:]NAME=PATH',
                    help='a configuration for every list, or (with LABEL:) for one list; in the order given')
    ap.add_argument('--orvek-arg', dest='orvek_args', action='append', default=[],
                    help='an argument given to orvek after -c CFG')
    args = ap.parse_args()
    args.orvek = os.path.abspath(args.orvek)
    args.floor = os.path.abspath(args.floor)
    for item in args.list:
        label, path = item.split('=', 1)
        configs = []
        for c in args.config:
            key, cfg = c.split('=', 1)
            lab, _, name = key.rpartition(':')
            if lab in ('', label):
                configs.append((name, os.path.abspath(cfg)))
        measure_list(label, os.path.abspath(path), configs, args)


if __name__ == '__main__':
    main()
