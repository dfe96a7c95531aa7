#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a run does when its input or its output fails, and the json format
read back by a real JSON parser.

1. Failures that once read as passes end the run with status 2 and one line
   on standard error, in the call without arguments as with options: standard
   input that is a directory, standard output that is full (/dev/full) or
   closed, and a closed pipe where SIGPIPE is ignored. Where SIGPIPE keeps its
   default, a closed pipe ends the run quietly through the signal, as for
   every filter.
2. The json format on every real nodelist (when present): every line parses
   with Python's json module, the report objects have their six members, the
   summary comes last and counts what came before it, and the entry of each
   report is its line of the input, byte for byte (each character U+0000 to
   U+00FF standing for one byte).

Usage: run_faults.py --binary B --source ROOT [--nodelists DIR]
"""
import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile

BANNER = b"Orvek v.00.00alpha\n"
SEGMENT = b"".join(b",%d,Node_%d,Here,Jo,1-2-3,300,CM\n" % (n, n) for n in range(1, 20001))


def run(binary, args, cwd, stdin=None, stdout=subprocess.PIPE, preexec=None):
    return subprocess.run(["orvek"] + args, executable=binary, cwd=cwd, stdin=stdin, stdout=stdout,
                          stderr=subprocess.PIPE, preexec_fn=preexec, timeout=120)


def expect(problems, name, proc, status, stderr):
    if proc.returncode != status or proc.stderr != stderr:
        problems.append(f"{name}: status {proc.returncode} (expected {status}), "
                        f"stderr {proc.stderr!r} (expected {stderr!r})")


def close_stdout():
    os.close(1)


def ignore_sigpipe():
    signal.signal(signal.SIGPIPE, signal.SIG_IGN)


def piped_to_closed_reader(binary, args, cwd, preexec=None):
    """Runs orvek with its output into a pipe whose reader has gone."""
    r, w = os.pipe()
    os.close(r)
    try:
        with open(os.path.join(cwd, "seg.ndl"), "rb") as seg:
            return run(binary, args, cwd, stdin=seg, stdout=w, preexec=preexec)
    finally:
        os.close(w)


def check_faults(binary, work):
    problems = []
    with open(os.path.join(work, "Orvek.cfg"), "wb") as f:
        f.write(b"flags CM\n")
    with open(os.path.join(work, "seg.ndl"), "wb") as f:
        f.write(SEGMENT)

    def seg():
        return open(os.path.join(work, "seg.ndl"), "rb")

    # Standard input that cannot be read: a directory, opened as the shell's
    # "orvek < dir" opens it.
    directory = os.open(work, os.O_RDONLY)
    try:
        expect(problems, "standard input a directory", run(binary, [], work, stdin=directory), 2,
               BANNER + b"orvek: (standard input): Is a directory\n")
        expect(problems, "standard input a directory, gnu", run(binary, ["-f", "gnu"], work, stdin=directory),
               2, b"orvek: (standard input): Is a directory\n")
    finally:
        os.close(directory)

    # Standard output that cannot be written.
    full = b"orvek: write error: No space left on device\n"
    with seg() as s, open("/dev/full", "wb") as out:
        expect(problems, "output to /dev/full", run(binary, [], work, stdin=s, stdout=out), 2, BANNER + full)
    with open("/dev/full", "wb") as out:
        expect(problems, "output to /dev/full, gnu", run(binary, ["-q", "-f", "gnu", "seg.ndl"], work, stdout=out),
               2, full)
    with seg() as s:
        expect(problems, "output closed", run(binary, [], work, stdin=s, preexec=close_stdout), 2,
               BANNER + b"orvek: write error: Bad file descriptor\n")
    for answer in ("--help", "--version"):
        with open("/dev/full", "wb") as out:
            expect(problems, answer + " to /dev/full", run(binary, [answer], work, stdout=out), 2, full)
        expect(problems, answer + " output closed", run(binary, [answer], work, preexec=close_stdout), 2,
               b"orvek: write error: Bad file descriptor\n")

    # A closed pipe: the signal where it keeps its default, the write error where it is ignored.
    expect(problems, "closed pipe", piped_to_closed_reader(binary, [], work), -signal.SIGPIPE, BANNER)
    expect(problems, "closed pipe, SIGPIPE ignored", piped_to_closed_reader(binary, [], work, ignore_sigpipe), 2,
           BANNER + b"orvek: write error: Broken pipe\n")
    return problems


def text_lines(data):
    """The lines of a nodelist as the checker numbers them: carriage returns
    dropped, the input ended at its Ctrl-Z."""
    data = data.split(b"\x1a", 1)[0].replace(b"\r\n", b"\n")
    return data.split(b"\n")


def check_json(binary, source, nodelists, work):
    problems = []
    if nodelists is None or not os.path.isdir(nodelists):
        print("json: the real nodelists are absent; only the fault checks ran")
        return problems
    examples = os.path.join(source, "examples")
    for name in sorted(os.listdir(nodelists)):
        path = os.path.abspath(os.path.join(nodelists, name))
        if name.endswith(".md") or not os.path.isfile(path):
            continue
        proc = run(binary, ["-f", "json", "-c", os.path.join(examples, "Orvek.cfg"), path], work)
        if proc.returncode not in (0, 1):
            problems.append(f"{name}: status {proc.returncode}, stderr {proc.stderr!r}")
            continue
        lines = proc.stdout.decode("utf-8").split("\n")
        if lines[-1] != "":
            problems.append(f"{name}: the output does not end with a newline")
            continue
        objects = [json.loads(line) for line in lines[:-1]]
        *reports, summary = objects
        with open(path, "rb") as f:
            source_lines = text_lines(f.read())
        codes = {}
        for r in reports:
            if set(r) != {"file", "line", "address", "code", "reason", "entry"}:
                problems.append(f"{name}: a report object with the members {sorted(r)}")
                break
            codes[str(r["code"])] = codes.get(str(r["code"]), 0) + 1
            if r["address"] is None:
                continue  # a report of the configuration
            line = source_lines[r["line"] - 1]
            if len(line) <= 199 and r["entry"].encode("latin-1") != line:
                problems.append(f"{name}:{r['line']}: the entry {r['entry']!r} is not the line {line!r}")
                break
        s = summary.get("summary")
        if s is None or s["reports"] != len(reports) or s["codes"] != codes or s["status"] != proc.returncode:
            problems.append(f"{name}: the summary {summary} does not count the {len(reports)} reports")
        print(f"json: {name}: {len(objects)} objects parsed")
    return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--source", required=True)
    ap.add_argument("--nodelists")
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    with tempfile.TemporaryDirectory(prefix="orvek-faults-") as work:
        problems = check_faults(binary, work)
        problems += check_json(binary, os.path.abspath(args.source), args.nodelists, work)
    for p in problems:
        print("FAIL " + p)
    print("ok" if not problems else f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
