#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real nodelists through the real binary.

The published lists live next to the repository, in ../shared/data/nodelists
(seen from the repository root), or in the folder given with --nodelists (the
build's ORVEK_NODELIST_DIR); without them this test is skipped.

1. Every list is checked with the example configuration (examples/*.cfg):
   the run must end with status 0, standard error must hold the banner and
   nothing else (a sanitizer report would land there), and the echo in
   standard output must be the input after the text-stream rules: carriage
   returns dropped, the input ended at its Ctrl-Z, each line delivered in
   pieces of at most 199 characters, each piece after two newlines, with only
   report lines between the pieces.
2. For each golden file tests/golden/<list>.stdout the list is checked with
   tests/golden/<list>.cfg as Orvek.cfg (next to the example files, which it
   may include), and the whole output must equal the golden file byte for
   byte.
3. A golden file tests/golden/<list>.<net>.stdout names a shipped network
   configuration, examples/<net>/Orvek.cfg: the list, copied under its own
   name into an empty folder, is checked with `orvek -f gnu -c` that file,
   and standard output must equal the golden file byte for byte, standard
   error must be empty, and the status must be 1 when there are reports and
   0 when there are none.

The reports in a golden file have been read one by one; regenerate one only
after reading its new reports the same way.
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIP = 77  # CTest's SKIP_RETURN_CODE for this test
BANNER = b"Orvek v.00.00alpha\n"
LINE_LIMIT = 199
REPORT = re.compile(rb"\*\*\*Error (01|03|04|10[2-6]) -- [^\n]*\n")
TRACE = re.compile(rb"\d+ -> \d+ [^\n]*\n")


def text_stream(data):
    """The input as the checker reads it: a carriage return is dropped and the
    character after it taken as it is; a Ctrl-Z ends the input."""
    out = bytearray()
    i = 0
    while i < len(data):
        c = data[i]
        if c == 0x1A:
            break
        if c == 0x0D:
            i += 1
            if i == len(data) or data[i] == 0x1A:
                break
            c = data[i]
        out.append(c)
        i += 1
    return bytes(out)


def pieces(text):
    """The deliveries of the line reader: up to a newline, at most 199 characters."""
    result = []
    i = 0
    while i < len(text):
        nl = text.find(b"\n", i)
        end = len(text) if nl < 0 else nl + 1
        end = min(end, i + LINE_LIMIT)
        result.append(text[i:end])
        i = end
    return result


def echo_problem(out, parts):
    """None when `out` is the echo of `parts` with report lines between them."""
    pos = 0
    first = b"\n\n" + parts[0] if parts else b""
    # Loading the configuration prints its trace and report lines first.
    while pos < len(out) and not (parts and out.startswith(first, pos)):
        m = TRACE.match(out, pos) or REPORT.match(out, pos)
        if m is None:
            return f"unexpected text before the first echo at byte {pos}: {out[pos:pos + 80]!r}"
        pos = m.end()
    for n, part in enumerate(parts):
        want = b"\n\n" + part
        if not out.startswith(want, pos):
            return f"echo of piece {n + 1} missing at byte {pos}: wanted {want[:80]!r}, found {out[pos:pos + 80]!r}"
        pos += len(want)
        following = b"\n\n" + parts[n + 1] if n + 1 < len(parts) else b""
        while out.startswith(b"***Error ", pos):
            m = REPORT.match(out, pos)
            if m is None:
                return f"malformed report at byte {pos}: {out[pos:pos + 80]!r}"
            pos = m.end()
            # The reason of a 104 is the rule's statement text and usually ends
            # in its own line end, which leaves an empty line.
            if m.group(1) == b"104" and out.startswith(b"\n" + following, pos):
                if following or pos + 1 == len(out):
                    pos += 1
    if pos != len(out):
        return f"{len(out) - pos} bytes after the last echo: {out[pos:pos + 80]!r}"
    return None


def run(binary, workdir, stdin_bytes, timeout):
    return subprocess.run([binary], cwd=workdir, input=stdin_bytes, capture_output=True, timeout=timeout)


def prepare(examples, tmp, config):
    """A work directory with the example configuration files and `config` as Orvek.cfg."""
    work = tempfile.mkdtemp(dir=tmp)
    for name in os.listdir(examples):
        if name.endswith(".cfg"):
            shutil.copy(os.path.join(examples, name), work)
    shutil.copy(config, os.path.join(work, "Orvek.cfg"))
    return work


def run_problems(proc):
    """What is wrong with a run's exit status and standard error."""
    problems = []
    if proc.returncode != 0:
        problems.append(f"exit status {proc.returncode}")
    if proc.stderr != BANNER:
        problems.append("standard error: " + proc.stderr[:2000].decode("latin-1"))
    return problems


def check_list(binary, examples, tmp, path, timeout):
    with open(path, "rb") as f:
        data = f.read()
    work = prepare(examples, tmp, os.path.join(examples, "Orvek.cfg"))
    proc = run(binary, work, data, timeout)
    problems = run_problems(proc)
    p = echo_problem(proc.stdout, pieces(text_stream(data)))
    if p:
        problems.append(p)
    return problems


def check_golden(binary, examples, tmp, data_dir, golden_dir, name, timeout):
    with open(os.path.join(data_dir, name), "rb") as f:
        data = f.read()
    with open(os.path.join(golden_dir, name + ".stdout"), "rb") as f:
        want = f.read()
    work = prepare(examples, tmp, os.path.join(golden_dir, name + ".cfg"))
    proc = run(binary, work, data, timeout)
    problems = run_problems(proc)
    compare_golden(want, proc.stdout, problems)
    return problems


def compare_golden(want, got, problems):
    """Adds a problem, and shows the start of the difference, when the output is not the golden one."""
    if got == want:
        return
    problems.append("standard output differs from the golden file")
    diff = difflib.unified_diff(want.decode("latin-1").splitlines(keepends=True),
                                got.decode("latin-1").splitlines(keepends=True),
                                fromfile="golden", tofile="actual", n=2)
    sys.stdout.writelines(list(diff)[:60])


def check_network_golden(binary, source, tmp, data_dir, golden_dir, name, net, timeout):
    with open(os.path.join(golden_dir, name + "." + net + ".stdout"), "rb") as f:
        want = f.read()
    work = tempfile.mkdtemp(dir=tmp)
    shutil.copy(os.path.join(data_dir, name), os.path.join(work, name))
    config = os.path.join(source, "examples", net, "Orvek.cfg")
    proc = subprocess.run([binary, "-f", "gnu", "-c", config, name], cwd=work, capture_output=True, timeout=timeout)
    problems = []
    want_status = 1 if want else 0
    if proc.returncode != want_status:
        problems.append(f"exit status {proc.returncode}, expected {want_status}")
    if proc.stderr:
        problems.append("standard error: " + proc.stderr[:2000].decode("latin-1"))
    compare_golden(want, proc.stdout, problems)
    return problems


def network_of(stem, lists, examples):
    """(list, net) when the golden stem is <list>.<net> for a shipped network."""
    head, _, net = stem.rpartition(".")
    if head in lists and os.path.isfile(os.path.join(examples, net, "Orvek.cfg")):
        return head, net
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--source", required=True, help="the repository root")
    ap.add_argument("--nodelists", help="the folder of real nodelists (default: ../shared/data/nodelists beside the repository)")
    ap.add_argument("--timeout", type=float, default=600)
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    source = os.path.abspath(args.source)
    data_dir = os.path.normpath(args.nodelists or os.path.join(source, "..", "shared", "data", "nodelists"))
    if not os.path.isdir(data_dir):
        print(f"skipped: the real nodelists are not here ({data_dir} is absent)")
        return SKIP
    examples = os.path.join(source, "examples")
    golden_dir = os.path.join(source, "tests", "golden")
    lists = sorted(n for n in os.listdir(data_dir)
                   if os.path.isfile(os.path.join(data_dir, n)) and not n.endswith(".md"))
    goldens = sorted(n[:-len(".stdout")] for n in os.listdir(golden_dir) if n.endswith(".stdout"))
    failed = 0
    with tempfile.TemporaryDirectory(prefix="orvek-real-") as tmp:
        for name in lists:
            problems = check_list(binary, examples, tmp, os.path.join(data_dir, name), args.timeout)
            print(("FAIL " if problems else "ok   ") + name + ("" if not problems else ": " + "; ".join(problems)))
            failed += bool(problems)
        for name in goldens:
            shipped = network_of(name, lists, examples)
            if shipped is not None:
                problems = check_network_golden(binary, source, tmp, data_dir, golden_dir, shipped[0], shipped[1],
                                                args.timeout)
                print(("FAIL " if problems else "ok   ") + "golden " + name + ("" if not problems else ": " + "; ".join(problems)))
                failed += bool(problems)
                continue
            if name not in lists:
                print(f"FAIL golden {name}: no such list in {data_dir}")
                failed += 1
                continue
            problems = check_golden(binary, examples, tmp, data_dir, golden_dir, name, args.timeout)
            print(("FAIL " if problems else "ok   ") + "golden " + name + ("" if not problems else ": " + "; ".join(problems)))
            failed += bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
