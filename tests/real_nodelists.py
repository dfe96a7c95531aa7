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
2. For each golden file tests/golden/<list>.reports the list is checked with
   tests/golden/<list>.cfg as Orvek.cfg (next to the example files, which it
   may include), and the whole output must equal, byte for byte, the echo of
   the list (as in 1) with the golden file's lines put back where they stood.
   The golden file holds only what is not the echo: each line is
   "<label>:<text>", where <text> is one output line (a report, a trace line,
   or the empty line that a 104 reason's own line end leaves) and <label> the
   number of the list line whose echo it follows (0: before the first echo;
   "N.k" for the k-th piece of a line longer than 199 characters). So no
   list is kept in the tree, and the check is still the whole output.
3. A golden file tests/golden/<list>.<net>.stdout names a shipped network
   configuration, examples/<net>/Orvek.cfg: the list, copied under its own
   name into an empty folder, is checked with `orvek -f gnu -c` that file,
   and standard output must equal the golden file byte for byte, standard
   error must be empty, and the status must be 1 when an error is among the
   reports and 0 when there are only warnings (the shipped configurations
   make 104 one) or none.

The reports in a golden file have been read one by one; regenerate one only
after reading its new reports the same way (--actual-dir DIR writes what each
golden check printed, in its golden file's own form, to DIR).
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
# The lines a golden chunk may hold (without their newline): report lines
# anywhere, trace lines only while the configuration loads.
CHUNK_LINE = re.compile(rb"\*\*\*Error \d\d+ -- ")
LOADING = re.compile(rb"\*\*\*Error \d\d+ -- |(\d+|default) -> \d+ ")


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


def labelled_pieces(data):
    """(label, piece) for each delivery of the line reader: the label is the
    number of the list line, with ".k" for the k-th piece of a long line."""
    result = []
    line, k = 1, 1
    for piece in pieces(text_stream(data)):
        result.append((str(line) if k == 1 else f"{line}.{k}", piece))
        if piece.endswith(b"\n"):
            line, k = line + 1, 1
        else:
            k += 1
    return result


def parse_reports(golden):
    """The golden file's chunks as [(label, bytes)], or a text saying what is malformed."""
    if golden and not golden.endswith(b"\n"):
        return "the golden file does not end in a newline"
    chunks = []
    for n, row in enumerate(golden.split(b"\n")[:-1], 1):
        label, colon, text = row.partition(b":")
        if not colon or not re.fullmatch(rb"\d+(\.\d+)?", label):
            return f"golden line {n} has no label: {row[:80]!r}"
        label = label.decode("ascii")
        if chunks and chunks[-1][0] == label:
            chunks[-1] = (label, chunks[-1][1] + text + b"\n")
        else:
            chunks.append((label, text + b"\n"))
    return chunks


def echo_with_reports(labelled, chunks):
    """The whole echo output the golden chunks describe, or a text saying why they do not fit the list."""
    out = bytearray()
    at = 0
    if chunks and chunks[0][0] == "0":
        out += chunks[0][1]
        at = 1
    for label, piece in labelled:
        out += b"\n\n" + piece
        if at < len(chunks) and chunks[at][0] == label:
            out += chunks[at][1]
            at += 1
    if at < len(chunks):
        return f"golden label {chunks[at][0]} is out of order or names no line of the list"
    return bytes(out)


def split_reports(out, labelled):
    """An echo output in the golden form: what stands between the echoes, by
    label. None when `out` is not the echo of `labelled` with lines between."""
    def lines_at(pos, allowed):
        """The ends of the longest run of allowed lines from `pos`, each a candidate end of a chunk."""
        ends = [pos]
        after_104 = False
        while True:
            nl = out.find(b"\n", pos)
            if nl < 0:
                return ends
            row = out[pos:nl]
            if not (allowed.match(row) or (row == b"" and after_104)):
                return ends
            after_104 = row.startswith(b"***Error 104 ")
            pos = nl + 1
            ends.append(pos)

    rows = bytearray()
    pos = 0
    label = "0"
    allowed = LOADING
    for next_label, piece in labelled + [(None, None)]:
        ends = lines_at(pos, allowed)
        if piece is None:
            end = ends[-1] if ends[-1] == len(out) else None
        else:
            fits = [e for e in ends if out.startswith(b"\n\n" + piece, e)]
            end = fits[-1] if fits else None
        if end is None:
            return None
        for row in out[pos:end].split(b"\n")[:-1]:
            rows += label.encode("ascii") + b":" + row + b"\n"
        if piece is None:
            break
        pos = end + 2 + len(piece)
        label = next_label
        allowed = CHUNK_LINE
    return bytes(rows)


def check_golden(binary, examples, tmp, data_dir, golden_dir, name, timeout, actual_dir):
    with open(os.path.join(data_dir, name), "rb") as f:
        data = f.read()
    with open(os.path.join(golden_dir, name + ".reports"), "rb") as f:
        golden = f.read()
    work = prepare(examples, tmp, os.path.join(golden_dir, name + ".cfg"))
    proc = run(binary, work, data, timeout)
    problems = run_problems(proc)
    labelled = labelled_pieces(data)
    shown = split_reports(proc.stdout, labelled)
    if actual_dir and shown is not None:
        write_actual(actual_dir, name + ".reports", shown)
    chunks = parse_reports(golden)
    want = chunks if isinstance(chunks, str) else echo_with_reports(labelled, chunks)
    if isinstance(want, str):
        problems.append(want)
    elif proc.stdout != want:
        if shown is None:
            problems.append("standard output is not the echo of the list with report lines between its lines")
        else:
            compare_golden(golden, shown, problems)
    return problems


def write_actual(actual_dir, name, data):
    os.makedirs(actual_dir, exist_ok=True)
    with open(os.path.join(actual_dir, name), "wb") as f:
        f.write(data)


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
    want_status = 1 if re.search(rb"^[^\n]*:\d+: error \d+: ", want, re.M) else 0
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
    ap.add_argument("--actual-dir", help="writes what each <list>.reports check printed, in that file's form, here")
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
    goldens = sorted(n for n in os.listdir(golden_dir) if n.endswith((".stdout", ".reports")))
    failed = 0

    def report(name, problems):
        nonlocal failed
        print(("FAIL " if problems else "ok   ") + name + ("" if not problems else ": " + "; ".join(problems)))
        failed += bool(problems)

    with tempfile.TemporaryDirectory(prefix="orvek-real-") as tmp:
        for name in lists:
            report(name, check_list(binary, examples, tmp, os.path.join(data_dir, name), args.timeout))
        for golden in goldens:
            stem, _, kind = golden.rpartition(".")
            if kind == "stdout":
                shipped = network_of(stem, lists, examples)
                if shipped is None:
                    report("golden " + golden, [f"names no list of {data_dir} and no shipped network"])
                    continue
                report("golden " + golden, check_network_golden(binary, source, tmp, data_dir, golden_dir,
                                                               shipped[0], shipped[1], args.timeout))
            elif stem not in lists:
                report("golden " + golden, [f"no such list in {data_dir}"])
            else:
                report("golden " + golden, check_golden(binary, examples, tmp, data_dir, golden_dir, stem,
                                                       args.timeout, args.actual_dir))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
