#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""End-to-end runner: runs the real orvek binary on case folders.

A case is a folder under the cases directory:
  stdin              standard input (absent: empty input)
  expected.stdout    expected standard output, byte for byte
  expected.stderr    expected standard error, byte for byte
  expected.status    expected exit status as a decimal number (absent: 0)
  args               optional: the command-line arguments, one a line (absent:
                     none, the compatible call); the binary is named "orvek"
  gen.py             optional: run first, in the work directory; it may write any
                     of the files above and any configuration files there
  about.md           optional description, not copied
Every other file and folder is copied into a fresh temporary work directory,
which becomes the current directory of orvek.

  e2e_runner.py --binary B --case tests/e2e/NAME       one case (each ctest entry e2e.NAME)
  e2e_runner.py --binary B --cases tests/e2e [NAME...] every case, or the named ones

  --actual-dir DIR   also writes what each case printed to DIR/NAME/{stdout,stderr,status}
  --bless            writes what each case printed into its expected.* files

Blessing makes a case pass by definition: the binary's output becomes the
expectation, right or wrong. Read every blessed byte (git diff tests/e2e)
before committing it. A case whose expectations its gen.py computes is never
blessed: the generator states what the output must be, so a difference is
fixed in gen.py or in the program; its actual output is written for review
under --actual-dir (or a fresh temporary folder) instead.
"""
import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

SPECIAL = {"stdin", "expected.stdout", "expected.stderr", "expected.status", "gen.py", "about.md", "args"}
EXPECTED = ("expected.stdout", "expected.stderr", "expected.status")


def readable(data):
    """Lines of a byte string with every non-printable byte shown as an escape."""
    text = data.decode("latin-1")
    out = []
    for line in text.splitlines(keepends=True):
        shown = line.encode("unicode_escape").decode("ascii")
        out.append(shown + "\n")
    return out


def show_diff(name, expected, actual, limit=60):
    diff = list(difflib.unified_diff(readable(expected), readable(actual),
                                     fromfile="expected " + name, tofile="actual " + name, n=2))
    sys.stdout.writelines(diff[:limit])
    if len(diff) > limit:
        print(f"... ({len(diff) - limit} more diff lines)")


class Result:
    """What one case did: its problems, and what the binary printed."""

    def __init__(self):
        self.problems = []
        self.actual = None     # {"expected.stdout": bytes, ...} once the binary ran
        self.expected = {}     # the expectations the case was checked against
        self.generated = set()  # expected files that gen.py wrote


def run_case(binary, case_dir, timeout):
    result = Result()
    with tempfile.TemporaryDirectory(prefix="orvek-e2e-") as tmp:
        work = os.path.join(tmp, "work")
        meta = os.path.join(tmp, "meta")
        os.mkdir(work)
        os.mkdir(meta)
        for entry in os.listdir(case_dir):
            src = os.path.join(case_dir, entry)
            if entry in SPECIAL:
                shutil.copy(src, os.path.join(meta, entry))
            elif os.path.isdir(src):
                shutil.copytree(src, os.path.join(work, entry))
            else:
                shutil.copy(src, os.path.join(work, entry))
        gen = os.path.join(meta, "gen.py")
        if os.path.exists(gen):
            subprocess.run([sys.executable, gen], cwd=work, check=True)
            for entry in SPECIAL:
                p = os.path.join(work, entry)
                if os.path.exists(p):
                    shutil.move(p, os.path.join(meta, entry))
                    result.generated.add(entry)

        def meta_bytes(name, default=None):
            p = os.path.join(meta, name)
            if not os.path.exists(p):
                return default
            with open(p, "rb") as f:
                return f.read()

        stdin = meta_bytes("stdin", b"")
        arguments = [a for a in meta_bytes("args", b"").decode("utf-8").split("\n") if a != ""]
        want_out = meta_bytes("expected.stdout")
        want_err = meta_bytes("expected.stderr")
        want_status = int(meta_bytes("expected.status", b"0").decode().strip())
        result.expected = {"expected.stdout": want_out, "expected.stderr": want_err,
                           "expected.status": want_status}
        try:
            proc = subprocess.run(["orvek"] + arguments, executable=binary, cwd=work, input=stdin,
                                  capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            result.problems.append(f"timed out after {timeout} s")
            return result
        result.actual = {"expected.stdout": proc.stdout, "expected.stderr": proc.stderr,
                         "expected.status": proc.returncode}
        if want_out is None or want_err is None:
            result.problems.append("missing expected.stdout or expected.stderr")
            return result
        if proc.returncode != want_status:
            result.problems.append(f"exit status {proc.returncode}, expected {want_status}")
        if proc.stdout != want_out:
            result.problems.append("standard output differs")
            show_diff("stdout", want_out, proc.stdout)
        if proc.stderr != want_err:
            result.problems.append("standard error differs")
            show_diff("stderr", want_err, proc.stderr)
        return result


def write_actual(result, folder):
    """Writes what the binary printed to folder/{stdout,stderr,status}."""
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "stdout"), "wb") as f:
        f.write(result.actual["expected.stdout"])
    with open(os.path.join(folder, "stderr"), "wb") as f:
        f.write(result.actual["expected.stderr"])
    with open(os.path.join(folder, "status"), "w") as f:
        f.write(f"{result.actual['expected.status']}\n")


def bless(case_dir, result):
    """Writes the actual output into the case's expected files that differ from
    it; returns the files written. An absent expected.status stays absent while
    the status is 0."""
    written = []
    for name in EXPECTED:
        actual = result.actual[name]
        if actual == result.expected[name]:
            continue
        path = os.path.join(case_dir, name)
        data = f"{actual}\n".encode() if name == "expected.status" else actual
        with open(path, "wb") as f:
            f.write(data)
        written.append(path)
    return written


def main():
    ap = argparse.ArgumentParser(description="Runs the orvek binary on end-to-end case folders.")
    ap.add_argument("--binary", required=True)
    where = ap.add_mutually_exclusive_group(required=True)
    where.add_argument("--case", help="run this one case folder")
    where.add_argument("--cases", help="run the case folders in this folder")
    ap.add_argument("--timeout", type=float, default=120, help="seconds for one run of the binary")
    ap.add_argument("--actual-dir", help="write what each case printed to ACTUAL_DIR/<case>/")
    ap.add_argument("--bless", action="store_true",
                    help="write what each case printed into its expected files (read them before committing)")
    ap.add_argument("only", nargs="*", help="with --cases: run only these case names")
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    sys.stdout.reconfigure(line_buffering=True)  # keeps the diffs in order with the notes on stderr

    if args.case:
        if args.only:
            ap.error("case names go with --cases, not with --case")
        case_dirs = [os.path.normpath(args.case)]
        if not os.path.isdir(case_dirs[0]):
            ap.error(f"no case folder {args.case}")
    else:
        names = sorted(d for d in os.listdir(args.cases) if os.path.isdir(os.path.join(args.cases, d)))
        if args.only:
            unknown = sorted(set(args.only) - set(names))
            if unknown:
                ap.error("no such case: " + ", ".join(unknown))
            names = [n for n in names if n in args.only]
        if not names:
            ap.error(f"no case folders in {args.cases}")
        case_dirs = [os.path.join(args.cases, n) for n in names]

    failed = []
    blessed = []      # files written
    blessed_cases = set()
    refused = []
    review_dir = args.actual_dir
    for case_dir in case_dirs:
        name = os.path.basename(case_dir)
        result = run_case(binary, case_dir, args.timeout)
        if result.problems:
            failed.append(name)
            print(f"FAIL {name}: " + "; ".join(result.problems))
        else:
            print(f"ok   {name}")
        if result.actual is None:
            continue
        if args.bless and result.problems:
            if result.generated & set(EXPECTED):
                if review_dir is None:
                    review_dir = tempfile.mkdtemp(prefix="orvek-e2e-actual-")
                refused.append(name)
            else:
                blessed.extend(bless(case_dir, result))
                blessed_cases.add(name)
        if review_dir is not None and (args.actual_dir is not None or name in refused):
            write_actual(result, os.path.join(review_dir, name))

    print(f"{len(case_dirs) - len(failed)} of {len(case_dirs)} cases passed")
    if args.actual_dir:
        print(f"what each case printed is in {os.path.abspath(args.actual_dir)}/<case>/")
    if args.bless:
        for name in refused:
            print(f"NOT BLESSED {name}: its gen.py computes the expected output; fix gen.py or the program. "
                  f"What it printed is in {os.path.join(review_dir, name)}/", file=sys.stderr)
        if blessed:
            print("", file=sys.stderr)
            print("*" * 78, file=sys.stderr)
            print(f"*** BLESSED {len(blessed)} expected file(s) from what the binary printed:", file=sys.stderr)
            for path in blessed:
                print(f"***   {path}", file=sys.stderr)
            print("*** Blessed output is whatever the binary printed, right or wrong. Read every", file=sys.stderr)
            print("*** changed byte (git diff -- tests/e2e) before you commit it.", file=sys.stderr)
            print("*" * 78, file=sys.stderr)
        # Blessed cases now pass; a refused or timed-out one still fails.
        return 1 if set(failed) - blessed_cases else 0
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
