#!/usr/bin/env python3
"""End-to-end runner: runs the real orvek binary on each case folder.

A case is a folder under the cases directory:
  stdin              standard input (absent: empty input)
  expected.stdout    expected standard output, byte for byte
  expected.stderr    expected standard error, byte for byte
  expected.status    expected exit status as a decimal number (absent: 0)
  args               optional: the command-line arguments, one a line (absent:
                     none, the compatible call); names are relative to the work
                     directory
  gen.py             optional: run first, in the work directory; it may write any
                     of the files above and any configuration files there
  about.md           optional description, not copied
Every other file and folder is copied into a fresh temporary work directory,
which becomes the current directory of orvek.
"""
import argparse
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

SPECIAL = {"stdin", "expected.stdout", "expected.stderr", "expected.status", "args", "gen.py", "about.md"}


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


def run_case(binary, case_dir, timeout):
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

        def meta_bytes(name, default=None):
            p = os.path.join(meta, name)
            if not os.path.exists(p):
                return default
            with open(p, "rb") as f:
                return f.read()

        stdin = meta_bytes("stdin", b"")
        want_out = meta_bytes("expected.stdout")
        want_err = meta_bytes("expected.stderr")
        want_status = int(meta_bytes("expected.status", b"0").decode().strip())
        args = meta_bytes("args", b"").decode().splitlines()
        if want_out is None or want_err is None:
            return ["missing expected.stdout or expected.stderr"]
        try:
            proc = subprocess.run([binary] + args, cwd=work, input=stdin, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return [f"timed out after {timeout} s"]
        problems = []
        if proc.returncode != want_status:
            problems.append(f"exit status {proc.returncode}, expected {want_status}")
        if proc.stdout != want_out:
            problems.append("standard output differs")
            show_diff("stdout", want_out, proc.stdout)
        if proc.stderr != want_err:
            problems.append("standard error differs")
            show_diff("stderr", want_err, proc.stderr)
        return problems


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--cases", required=True)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("only", nargs="*", help="run only these case names")
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    names = sorted(d for d in os.listdir(args.cases) if os.path.isdir(os.path.join(args.cases, d)))
    if args.only:
        names = [n for n in names if n in args.only]
    failed = []
    for name in names:
        problems = run_case(binary, os.path.join(args.cases, name), args.timeout)
        if problems:
            failed.append(name)
            print(f"FAIL {name}: " + "; ".join(problems))
        else:
            print(f"ok   {name}")
    print(f"{len(names) - len(failed)} of {len(names)} cases passed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
