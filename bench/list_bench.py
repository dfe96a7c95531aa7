#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The list tools against the tools a node has anyway, in one run:

- `orvek --apply OLD DIFF -o NEW` (and to standard output) against `cp` of
  the new list;
- `orvek --diff OLD NEW -o DIFF` against GNU `diff -n OLD NEW`;
- the peak memory of `--apply -o` on lists of 1,000 and 1,000,000 lines.

The pair: a list of about 600,000 lines made from a real list (its body over
and over, every entry of each copy with the copy's number in its system
name, so that entries differ and comment lines repeat as in a real list),
and a copy with about 1,800 edits (lines changed, inserted and deleted) and
a new header. Times are wall medians of REPS runs after one untimed run;
the peak is the largest resident set of the child (os.wait4). Needs only
Python and the programs it times.

  python3 bench/list_bench.py --orvek build/orvek --list ../shared/data/nodelists/fidonet-2009.002 \\
      --work build-bench/lists [--reps 7]
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import list_oracle as oracle  # noqa: E402


def grown(body, lines, distinct=True):
    """`lines` lines from the body of a real list, copy after copy; with
    `distinct`, each copy's entries carry its number."""
    out, copy = [], 0
    while len(out) < lines:
        for line in body:
            if distinct and copy > 0 and line and not line.startswith(b";"):
                fields = line.split(b",")
                if len(fields) > 2:
                    fields[2] += b"_%d" % copy
                line = b",".join(fields)
            out.append(line)
        copy += 1
    return out[:lines]


def edited(body, edits, rng):
    body = list(body)
    for spot in sorted(rng.sample(range(1, len(body) - 1), edits), reverse=True):
        kind = rng.randrange(3)
        if kind == 0:
            body[spot] = body[spot] + b",CHANGED"
        elif kind == 1:
            body.insert(spot, b";S inserted at %d" % spot)
        else:
            del body[spot]
    return body


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


PEAK_FILE = None


def run(args, stdout=subprocess.DEVNULL):
    """Wall seconds and peak resident kilobytes of one run. The peak comes
    from GNU time (a child of this process would count the pages it shares
    with this large process before its exec); the wall time, measured here,
    includes time's own start, a millisecond, for every command alike."""
    start = time.perf_counter()
    proc = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", PEAK_FILE] + args, stdout=stdout,
                          stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if proc.returncode not in (0, 1):  # diff -n says 1 for lists that differ
        sys.exit(f"{' '.join(args)}: status {proc.returncode}: {proc.stderr.decode(errors='replace')}")
    with open(PEAK_FILE) as f:
        peak = int(f.read().split()[-1])
    return wall, peak


def timed(name, args, reps, stdout_path=None):
    def once():
        if stdout_path is None:
            return run(args)
        with open(stdout_path, "wb") as out:
            return run(args, out)
    once()
    walls, peaks = [], []
    for _ in range(reps):
        wall, peak = once()
        walls.append(wall)
        peaks.append(peak)
    median = statistics.median(walls)
    print(f"  {name:<44} {median:8.4f} s  (runs {min(walls):.4f} to {max(walls):.4f})  peak {max(peaks) / 1024:7.1f} MB")
    return median, max(peaks)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--orvek", required=True)
    ap.add_argument("--list", required=True, help="the real list the pair is made from")
    ap.add_argument("--work", required=True, help="a folder for the generated lists (kept)")
    ap.add_argument("--reps", type=int, default=7)
    ap.add_argument("--lines", type=int, default=600000)
    ap.add_argument("--edits", type=int, default=1800)
    args = ap.parse_args()
    if not os.access("/usr/bin/time", os.X_OK):
        sys.exit("GNU time (/usr/bin/time, Debian package 'time') is needed for the peaks")
    orvek = os.path.abspath(args.orvek)
    os.makedirs(args.work, exist_ok=True)
    global PEAK_FILE
    PEAK_FILE = os.path.join(args.work, "peak")
    w = lambda name: os.path.join(args.work, name)  # noqa: E731
    with open(args.list, "rb") as f:
        body = oracle.lines_of(f.read())[1:]

    rng = random.Random(1800)
    old_body = grown(body, args.lines)
    old = oracle.with_header(b"bench list, week 1 -- Day number 001", old_body)
    new = oracle.with_header(b"bench list, week 2 -- Day number 008", edited(old_body, args.edits, rng))
    write(w("old"), oracle.list_bytes(old))
    write(w("new"), oracle.list_bytes(new))
    print(f"pair: {len(old)} and {len(new)} lines, {os.path.getsize(w('old')):,} and "
          f"{os.path.getsize(w('new')):,} bytes, {args.edits} edits; {args.reps} runs each")

    subprocess.run([orvek, "--diff", w("old"), w("new"), "-o", w("diff")], check=True)
    diff = oracle.lines_of(open(w("diff"), "rb").read())
    gnu = subprocess.run(["diff", "-n", w("old"), w("new")], stdout=subprocess.PIPE).stdout
    gnu_changed = sum(int(l.split()[1]) for l in gnu.split(b"\n") if l[:1] in (b"a", b"d") and b" " in l)
    print(f"diff: {os.path.getsize(w('diff')):,} bytes, {oracle.edit_count(diff)} lines added and deleted; "
          f"GNU diff -n: {len(gnu):,} bytes, {gnu_changed} lines added and deleted")

    print("apply:")
    cp, _ = timed("cp NEW copy", ["cp", w("new"), w("copy")], args.reps)
    apply_file, _ = timed("orvek --apply OLD DIFF -o NEW", [orvek, "--apply", w("old"), w("diff"), "-o", w("applied")],
                          args.reps)
    apply_out, _ = timed("orvek --apply OLD DIFF > NEW", [orvek, "--apply", w("old"), w("diff")], args.reps,
                         w("applied.stdout"))
    if open(w("applied"), "rb").read() != oracle.list_bytes(new):
        sys.exit("--apply did not give the new list")
    print("diff:")
    gnu_time, _ = timed("diff -n OLD NEW > DIFF", ["diff", "-n", w("old"), w("new")], args.reps, w("gnu.diff"))
    ours, _ = timed("orvek --diff OLD NEW -o DIFF", [orvek, "--diff", w("old"), w("new"), "-o", w("diff2")], args.reps)

    # The same size, the real list's body repeated as it is: every line
    # 85 times over, where a differ that falls back on long runs of added
    # lines makes a diff as large as the list.
    rep_body = grown(body, args.lines, distinct=False)
    write(w("rep.old"), oracle.list_bytes(oracle.with_header(b"repeated, week 1", rep_body)))
    rep_new = oracle.with_header(b"repeated, week 2", edited(rep_body, args.edits, rng))
    write(w("rep.new"), oracle.list_bytes(rep_new))
    print("diff, a list of repeated lines:")
    rep_gnu, _ = timed("diff -n OLD NEW > DIFF", ["diff", "-n", w("rep.old"), w("rep.new")], args.reps, w("rep.gnu"))
    rep_ours, _ = timed("orvek --diff OLD NEW -o DIFF", [orvek, "--diff", w("rep.old"), w("rep.new"), "-o", w("rep.diff")],
                        args.reps)
    rep_diff = oracle.lines_of(open(w("rep.diff"), "rb").read())
    if oracle.list_bytes(oracle.apply(oracle.lines_of(open(w("rep.old"), "rb").read()), rep_diff)) != \
            oracle.list_bytes(rep_new):
        sys.exit("the repeated list's diff does not give the new list")
    print(f"  orvek's diff: {os.path.getsize(w('rep.diff')):,} bytes, {oracle.edit_count(rep_diff)} lines added and "
          f"deleted; GNU diff -n: {os.path.getsize(w('rep.gnu')):,} bytes")

    print("memory of --apply -o (and to standard output):")
    peaks = {}
    for lines in (1000, 1000000):
        small_old = oracle.with_header(b"memory, week 1", grown(body, lines))
        small_new = oracle.with_header(b"memory, week 2", edited(small_old[1:], 10, rng))
        write(w(f"m{lines}.old"), oracle.list_bytes(small_old))
        write(w(f"m{lines}.new"), oracle.list_bytes(small_new))
        subprocess.run([orvek, "--diff", w(f"m{lines}.old"), w(f"m{lines}.new"), "-o", w(f"m{lines}.diff")], check=True)
        _, peaks[lines] = timed(f"{lines:>9,} lines, -o",
                                [orvek, "--apply", w(f"m{lines}.old"), w(f"m{lines}.diff"), "-o", w(f"m{lines}.out")],
                                max(3, args.reps // 2))
        timed(f"{lines:>9,} lines, to standard output", [orvek, "--apply", w(f"m{lines}.old"), w(f"m{lines}.diff")],
              max(3, args.reps // 2), w(f"m{lines}.stdout"))

    print("ratios of the medians:")
    print(f"  --apply -o / cp:       {apply_file / cp:6.2f}  (target: at most 5)")
    print(f"  --apply > NEW / cp:    {apply_out / cp:6.2f}")
    print(f"  --diff / diff -n:      {ours / gnu_time:6.2f}  (target: at most 1)")
    print(f"  the same, repeated lines: {rep_ours / rep_gnu:6.2f}")
    print(f"  peak, 1,000,000 against 1,000 lines (-o): {peaks[1000000] / 1024:.1f} MB against "
          f"{peaks[1000] / 1024:.1f} MB ({(peaks[1000000] - peaks[1000]):+d} KB)")


if __name__ == "__main__":
    main()
