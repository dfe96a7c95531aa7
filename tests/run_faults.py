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
2. The json format on every real nodelist (when present), with the example
   configuration and with each shipped network configuration: every line
   parses with Python's json module, and Python's splitlines() finds no
   line end inside one (U+0080 to U+009F, U+2028 and U+2029 are escaped);
   the report objects have their eight members, the summary comes last and
   counts what came before it, file by file and in all; the entry of each
   report is its line of the input, byte for byte (each character U+0000 to
   U+00FF standing for one byte); and the reason of every report that
   judged a value shows that value, as a model of the rule written here
   shows it (as it is where it is printable, else quoted and escaped).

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


def printable_at(data, i):
    """The length of the printable character at data[i]: printable ASCII, or
    a valid UTF-8 sequence of a character that is no control (C0, DEL, C1)
    and no line or paragraph separator; 0 for a byte that is escaped."""
    for n in (1, 2, 3, 4):
        try:
            ch = data[i:i + n].decode("utf-8")
        except UnicodeDecodeError:
            continue
        if len(ch) != 1:
            return 0
        cp = ord(ch)
        if cp < 0x20 or 0x7F <= cp <= 0x9F or cp in (0x2028, 0x2029):
            return 0
        return n
    return 0


def shown(value):
    """A value as a readable reason shows it: as it is, or in quotes with
    \\t, \\n, \\", \\\\ and \\xHH where it is empty or holds a blank, a
    quote, a backslash or a byte that is not printable."""
    data = value.encode("latin-1")
    parts, quote, i = [], not data, 0
    while i < len(data):
        n = printable_at(data, i)
        if n == 0:
            quote = True
            c = data[i]
            parts.append("\\t" if c == 9 else "\\n" if c == 10 else "\\x%02X" % c)
            i += 1
            continue
        ch = data[i:i + n].decode("utf-8")
        quote = quote or ch in ' "\\'
        parts.append("\\" + ch if ch in '"\\' else ch)
        i += n
    return '"' + "".join(parts) + '"' if quote else "".join(parts)


def shows(reason, value):
    """Whether the reason shows the value; an empty one it may call empty."""
    return shown(value) in reason or (value == "" and "empty" in reason)


def check_json_run(name, proc, path, problems):
    if proc.returncode not in (0, 1):
        problems.append(f"{name}: status {proc.returncode}, stderr {proc.stderr!r}")
        return 0
    text = proc.stdout.decode("utf-8")
    lines = text.split("\n")
    if lines[-1] != "":
        problems.append(f"{name}: the output does not end with a newline")
        return 0
    if len(text.splitlines()) != len(lines) - 1:
        problems.append(f"{name}: splitlines() finds {len(text.splitlines())} lines in {len(lines) - 1}")
    objects = [json.loads(line) for line in lines[:-1]]
    *reports, summary = objects
    with open(path, "rb") as f:
        source_lines = text_lines(f.read())
    codes = {}
    members = {"file", "line", "address", "code", "severity", "reason", "value", "entry"}
    for r in reports:
        if set(r) != members:
            problems.append(f"{name}: a report object with the members {sorted(r)}")
            return len(objects)
        codes[str(r["code"])] = codes.get(str(r["code"]), 0) + 1
        if r["value"] is not None and not shows(r["reason"], r["value"]):
            problems.append(f"{name}:{r['line']}: the reason {r['reason']!r} does not show the value {r['value']!r}")
        if r["code"] in (102, 103, 104, 105, 106, 107, 108, 110) and r["value"] is None:
            problems.append(f"{name}:{r['line']}: a report {r['code']} without the value it judged: {r}")
        if r["address"] is None:
            continue  # a report of the configuration, or of the segment as a whole
        line = source_lines[r["line"] - 1]
        if len(line) <= 199 and r["entry"].encode("latin-1") != line:
            problems.append(f"{name}:{r['line']}: the entry {r['entry']!r} is not the line {line!r}")
            return len(objects)
    s = summary.get("summary")
    errors = sum(1 for r in reports if r["severity"] == "error")
    if (s is None or s["reports"] != len(reports) or s["codes"] != codes or s["status"] != proc.returncode
            or s["errors"] != errors or s["warnings"] != len(reports) - errors
            or [f["codes"] for f in s["segments"]] != [codes] or s["segments"][0]["errors"] != errors):
        problems.append(f"{name}: the summary {summary} does not count the {len(reports)} reports")
    return len(objects)


def check_json(binary, source, nodelists, work):
    problems = []
    if nodelists is None or not os.path.isdir(nodelists):
        print("json: the real nodelists are absent; only the fault checks ran")
        return problems
    examples = os.path.join(source, "examples")
    configs = [os.path.join(examples, "Orvek.cfg")] + [os.path.join(examples, n, "Orvek.cfg")
                                                      for n in ("fidonet", "fsxnet", "tqwnet")]
    for name in sorted(os.listdir(nodelists)):
        path = os.path.abspath(os.path.join(nodelists, name))
        if name.endswith(".md") or not os.path.isfile(path):
            continue
        for config in configs:
            proc = run(binary, ["-f", "json", "-c", config, path], work)
            shown_name = f"{name} with {os.path.relpath(config, examples)}"
            count = check_json_run(shown_name, proc, path, problems)
            print(f"json: {shown_name}: {count} objects parsed")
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
