#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The compile's benchmark: `orvek --compile` of a list of about 1,000,000
lines against the plain check of the same list (`orvek -f gnu -c CFG LIST`),
in one run, the commands alternating round by round.

The list is a real one (by default Z2DAILY of 2025, 1,426 lines, all four
zones) repeated, each copy's zones moved up by four so that every zone,
region and net number stays unique, with a fresh header whose check value
is right. It is compiled two ways:
  - one:   the whole list as one segment ("segment composite");
  - split: the list cut into its zone and region segments (each piece from
           its Zone or Region line to the next, its nets in it, with a fresh
           header), about 24,000 files, as a composite's control file names
           them (a control file, as every configuration, loads at most
           100,000 statements, so the 134,000 nets do not go one a file).
Both compiles must give the same list, and it must verify.

Each round runs every command once; the CPU time (user + system) and the
peak memory of each run come from wait4, the wall time from the clock. The
medians are printed, with the ratio of the compile's median CPU time to the
check's and the median of the rounds' own ratios. Needs Python 3 alone.

  compile_bench.py --orvek build/orvek [--lines 1000000] [--reps 7]
"""
import argparse
import binascii
import os
import re
import statistics
import subprocess
import sys
import time

UNIT = re.compile(rb"(zone|region),([0-9]+),", re.I)
ZONE = re.compile(rb"(zone),([0-9]+),", re.I)


def lines_of(data):
    data = data.split(b"\x1a", 1)[0]
    parts = data.split(b"\n")
    last = parts.pop()
    lines = [p[:-1] if p.endswith(b"\r") else p for p in parts]
    if last:
        lines.append(last)
    return lines


def with_header(title, body):
    data = b"".join(line + b"\r\n" for line in body)
    return b";A %s : %05d\r\n" % (title, binascii.crc_hqx(data, 0)) + data + b"\x1a"


def repeated(source, target):
    """The body of `source` repeated to `target` lines, each copy's zones moved up."""
    body = lines_of(source)[1:]
    zones = max(int(m[2]) for m in (ZONE.match(l) for l in body) if m)
    out, copy = [], 0
    while len(out) < target:
        for line in body:
            m = ZONE.match(line)
            out.append(b"%s,%d,%s" % (m[1], int(m[2]) + zones * copy, line[m.end():]) if m else line)
        copy += 1
    return out


def cut(body):
    pieces, lead = [], []
    for line in body:
        m = UNIT.match(line)
        if m:
            pieces.append([m[1].decode().lower(), int(m[2]), []])
        (pieces[-1][2] if pieces else lead).append(line)
    pieces[0][2][:0] = lead
    return pieces


def prepare(work, source, config, target):
    """The list, its pieces and the control files, made once for these settings."""
    stamp = os.path.join(work, "made-%d" % target)
    big = os.path.join(work, "big.ndl")
    if os.path.exists(stamp):
        return
    os.makedirs(os.path.join(work, "split"), exist_ok=True)
    body = repeated(source, target)
    with open(big, "wb") as f:
        f.write(with_header(b"FidoNet Nodelist for Friday, December 25, 2026 -- Day number 359", body))
    control = "include %s\nmake composite\nname FidoNet\n" % os.path.abspath(config)
    with open(os.path.join(work, "one.ctl"), "w") as f:
        f.write(control + "segment composite big.ndl\n")
    lines = [control]
    for i, (kind, number, piece) in enumerate(cut(body)):
        name = "split/P%06d.SEG" % i
        with open(os.path.join(work, name), "wb") as f:
            f.write(with_header(b"%s %d" % (kind.encode(), number), piece))
        lines.append("segment %s %d %s\n" % (kind, number, name))
    with open(os.path.join(work, "split.ctl"), "w") as f:
        f.write("".join(lines))
    open(stamp, "w").close()


def check_outputs(work):
    """Both compiles give one list, and it verifies."""
    with open(os.path.join(work, "one.out"), "rb") as f:
        one = f.read()
    with open(os.path.join(work, "split.out"), "rb") as f:
        if f.read() != one:
            sys.exit("the two compiles give different lists")
    lines = lines_of(one)
    m = re.search(rb": ([0-9]{5})$", lines[0])
    if not m or int(m[1]) != binascii.crc_hqx(b"".join(l + b"\r\n" for l in lines[1:]), 0):
        sys.exit("the compiled list does not verify")


def measure(args, cwd):
    """Wall seconds, CPU seconds and peak KB of one run, output thrown away."""
    with open(os.devnull, "wb") as null:
        start = time.monotonic()
        p = subprocess.Popen(args, cwd=cwd, stdout=null, stderr=null)
        _, status, usage = os.wait4(p.pid, 0)
        wall = time.monotonic() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        sys.exit("%s ended with status %d" % (" ".join(args), code))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--orvek", required=True)
    parser.add_argument("--list", default="../shared/data/nodelists/z2daily-2025.067")
    parser.add_argument("--config", default="examples/fidonet/Orvek.cfg")
    parser.add_argument("--lines", type=int, default=1000000)
    parser.add_argument("--reps", type=int, default=7)
    parser.add_argument("--work", default="build-bench/compile")
    parser.add_argument("--prepare-only", action="store_true", help=argparse.SUPPRESS)
    a = parser.parse_args()
    orvek = os.path.abspath(a.orvek)
    work = os.path.abspath(a.work)
    os.makedirs(work, exist_ok=True)
    big = os.path.join(work, "big.ndl")
    if a.prepare_only:
        with open(a.list, "rb") as f:
            prepare(work, f.read(), a.config, a.lines)
        return 0
    # The lists are made by a process of their own: a child's peak memory
    # counts what its parent held before the exec.
    subprocess.run([sys.executable] + sys.argv + ["--prepare-only"], check=True)
    commands = {
        "check": [orvek, "-f", "gnu", "-c", os.path.abspath(a.config), big],
        "compile one": [orvek, "--compile", "one.ctl", "--date", "2026-12-25", "-o", "one.out"],
        "compile split": [orvek, "--compile", "split.ctl", "--date", "2026-12-25", "-o", "split.out"],
    }
    for args in commands.values():  # the page cache, and the lists to compare
        measure(args, work)
    runs = {name: [] for name in commands}
    for _ in range(a.reps):
        for name, args in commands.items():
            runs[name].append(measure(args, work))
    check_outputs(work)  # after the runs, for the same reason
    segments = sum(1 for line in open(os.path.join(work, "split.ctl")) if line.startswith("segment"))
    with open(big, "rb") as f:
        total = sum(1 for _ in f)
    print("%d lines (%d bytes), %d segments when split; %d rounds" % (total, os.path.getsize(big), segments, a.reps))
    print("%-14s %10s %10s %10s %12s %12s" % ("", "wall s", "CPU s", "peak KB", "CPU ratio", "paired"))
    check_cpu = [r[1] for r in runs["check"]]
    for name, results in runs.items():
        cpu = [r[1] for r in results]
        paired = statistics.median(c / k for c, k in zip(cpu, check_cpu))
        print("%-14s %10.3f %10.3f %10d %12.3f %12.3f" % (
            name, statistics.median(r[0] for r in results), statistics.median(cpu),
            max(r[2] for r in results), statistics.median(cpu) / statistics.median(check_cpu), paired))
    return 0


if __name__ == "__main__":
    sys.exit(main())
