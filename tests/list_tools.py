#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The list tools (--verify, --apply, --diff) run as a node and a
coordinator run them, held against list_oracle.py, an applier and check
value written from the format alone:

1. --verify passes every real list, as CR LF and as an LF-only copy, and
   fails a copy with one byte changed with the value the oracle computes.
2. The real triple: tqwnet.226 and tqwnet.d33 give tqwnet.233 byte for
   byte, also from LF-only copies with a Ctrl-Z after the diff, from
   standard input, and into a file; --diff --force-head 2 makes tqwnet.d33
   again.
3. Round trips on pairs made from each real list by declared edits (lines
   changed, deleted, inserted, a new header, the first and the last line,
   runs longer than 32767 lines): the diff written by hand from the edits
   and the diff orvek makes both give the new list, in orvek and in the
   oracle, and orvek's has no more added and deleted lines than the hand's.
4. Every fault of a diff, each made by a one-byte edit of a good diff:
   status 2, the message, and an -o target left as it was (bytes and time,
   no temporary file left beside it); then every byte of the real diff
   changed, orvek and the oracle agreeing on each.
5. Output that fails (/dev/full, a target that is no file, a missing
   folder), and --diff refusing lists that do not verify.
6. A list full of repeated lines: the diff stays within a small factor of
   the edits made.

Usage: list_tools.py --binary B [--nodelists DIR]
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import list_oracle as oracle  # noqa: E402

REAL_LISTS = ["fidonet-1989.216", "fidonet-2009.002", "fidonet-2014.122", "fsxnet.050", "tqwnet.226",
              "tqwnet.233", "z2daily-2025.067"]


class Checks:
    def __init__(self, binary, work):
        self.binary = binary
        self.work = work
        self.problems = []
        self.count = 0

    def run(self, args, stdin=None, stdout=subprocess.PIPE):
        return subprocess.run(["orvek"] + args, executable=self.binary, cwd=self.work, input=stdin,
                              stdout=stdout, stderr=subprocess.PIPE, timeout=120)

    def expect(self, what, ok, detail=""):
        self.count += 1
        if not ok:
            self.problems.append(what + (": " + detail if detail else ""))

    def path(self, name):
        return os.path.join(self.work, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)
        return name

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def files(self):
        return sorted(os.listdir(self.work))

    def expect_run(self, what, proc, status, stdout=None, stderr=None):
        detail = f"status {proc.returncode}, stderr {proc.stderr[:300]!r}"
        self.expect(what + ": status", proc.returncode == status, detail)
        if stdout is not None:
            self.expect(what + ": standard output", proc.stdout == stdout,
                        f"{len(proc.stdout)} bytes, expected {len(stdout)}: {proc.stdout[:200]!r}")
        if stderr is not None:
            self.expect(what + ": standard error", proc.stderr == stderr, f"{proc.stderr!r}, expected {stderr!r}")


def lf_only(data):
    return data.replace(b"\r\n", b"\n")


# ---- 1. --verify ------------------------------------------------------------------------

def check_verify(c, data):
    for name in REAL_LISTS:
        raw = data[name]
        lines = oracle.lines_of(raw)
        c.expect(f"oracle: {name} verifies", oracle.verify(lines) is None, oracle.verify(lines) or "")
        c.expect_run(f"--verify {name}", c.run(["--verify", c.write(name, raw)]), 0, b"", b"")
        c.expect_run(f"--verify LF-only {name}", c.run(["--verify", c.write(name + ".lf", lf_only(raw))]), 0, b"", b"")
        # One byte changed in the body: the value the oracle computes for it.
        at = len(raw) // 2
        changed = raw[:at] + bytes([raw[at] ^ 0x01]) + raw[at + 1:]
        why = oracle.verify(oracle.lines_of(changed))
        want = f"{name}.changed:1: error 109: {why}\n".encode()
        c.expect_run(f"--verify {name} with one byte changed", c.run(["--verify", c.write(name + ".changed", changed)]),
                     1, want, b"")
    c.expect_run("--verify every real list, -s", c.run(["--verify", "-s"] + REAL_LISTS), 0, b"")
    proc = c.run(["--verify", "-f", "json", "tqwnet.226.changed", "tqwnet.233"])
    header = oracle.lines_of(data["tqwnet.226"])[0].decode("latin-1")
    both = [oracle.lines_of(c.read("tqwnet.226.changed")), oracle.lines_of(data["tqwnet.233"])]
    why = oracle.verify(both[0])
    lines = sum(len(x) for x in both)
    entries = sum(1 for x in both for line in x if line and not line.startswith(b";"))
    want = ('{"file":"tqwnet.226.changed","line":1,"address":null,"code":109,"severity":"error","reason":"%s",'
            '"value":null,"entry":"%s"}\n'
            '{"summary":{"files":2,"lines":%d,"entries":%d,"reports":1,"errors":1,"warnings":0,"codes":{"109":1},'
            '"status":1,"result":"FAIL"}}\n' % (why, header, lines, entries)).encode()
    c.expect_run("--verify -f json", proc, 1, want, b"")
    c.expect_run("--verify from standard input", c.run(["--verify"], stdin=data["fsxnet.050"]), 0, b"", b"")
    c.expect_run("--verify a missing file and a good one", c.run(["--verify", "none", "fsxnet.050"]), 2, b"",
                 b"orvek: none: No such file or directory\n")


# ---- 2. The real triple ---------------------------------------------------------------------

def check_triple(c, data):
    old, diff, new = data["tqwnet.226"], data["tqwnet.d33"], data["tqwnet.233"]
    got = oracle.apply(oracle.lines_of(old), oracle.lines_of(diff))
    c.expect("oracle: the real triple", oracle.list_bytes(got) == new)
    c.write("old", old)
    c.write("diff", diff)
    c.write("old.lf", lf_only(old))
    c.write("diff.lfz", lf_only(diff) + b"\x1a")
    c.expect_run("--apply the real triple", c.run(["--apply", "old", "diff"]), 0, new, b"")
    c.expect_run("--apply the real triple, LF-only and a Ctrl-Z after the diff",
                 c.run(["--apply", "old.lf", "diff.lfz"]), 0, new, b"")
    c.expect_run("--apply the diff from standard input", c.run(["--apply", "old.lf", "-"], stdin=diff), 0, new, b"")
    c.expect_run("--apply the old list from standard input", c.run(["--apply", "-", "diff"], stdin=old), 0, new, b"")
    c.expect_run("--apply -o -: standard output", c.run(["--apply", "old", "diff", "-o", "-"]), 0, new, b"")
    c.expect_run("--apply -o", c.run(["--apply", "old", "diff", "-o", "new"]), 0, b"", b"")
    c.expect("--apply -o: the file", c.read("new") == new)
    # The new list may replace the old one, or the diff, under its own name.
    shutil.copy(c.path("old"), c.path("same"))
    c.expect_run("--apply -o OLD", c.run(["--apply", "same", "diff", "-o", "same"]), 0, b"", b"")
    c.expect("--apply -o OLD: the file", c.read("same") == new)
    c.expect_run("--diff --force-head 2 makes the published diff",
                 c.run(["--diff", "old", "new", "--force-head", "2"]), 0, diff, b"")
    proc = c.run(["--diff", "old", "new"])
    c.expect_run("--diff", proc, 0, None, b"")
    c.expect("--diff: the shortest diff", oracle.edit_count(oracle.lines_of(proc.stdout)) == 4,
             repr(oracle.commands(oracle.lines_of(proc.stdout))))
    # A chain: the published diff, then one more week.
    week = oracle.with_header(b"tqwnet next week", oracle.lines_of(new)[1:-3] + [b";S one more week"])
    c.write("week", oracle.list_bytes(week))
    c.expect_run("--diff -o", c.run(["--diff", "new", "week", "-o", "diff2"]), 0, b"", b"")
    c.expect_run("--apply a chain of two", c.run(["--apply", "old", "diff", "diff2"]), 0, oracle.list_bytes(week), b"")
    c.expect_run("--apply the second diff of a chain first", c.run(["--apply", "old", "diff2", "diff"]), 2, b"",
                 b"diff2:1: error 111: not the list this diff applies to\n")
    c.expect("no file left behind", c.files() == sorted(set(c.files())) and not [f for f in c.files() if ".orvek-" in f])


# ---- 3. Round trips --------------------------------------------------------------------------

def declared_edits(body, rng, title):
    """Pairs of (name, edits) over a list's body (indices from 1, header 0)."""
    n = len(body)

    def changed(i):
        return body[i - 1] + b" (changed)"

    spots = sorted(rng.sample(range(2, n - 2), 6))
    yield "lines changed", [(s, s + 1, [changed(s)]) for s in spots[:3]]
    yield "lines deleted", [(s, s + 1 + i, []) for i, s in enumerate(spots[:3])]
    yield "lines inserted", [(s, s, [b";S inserted %d" % i, b",9999%d,New" % i]) for i, s in enumerate(spots[:3])]
    yield "mixed", [(spots[0], spots[0] + 2, [b";S replaced"]), (spots[2], spots[2], [b";S new"]),
                    (spots[4], spots[4] + 1, [])]
    yield "the first and the last line", [(1, 2, [changed(1)]), (n, n + 1, [changed(n)])]
    yield "only the header", []
    yield "everything deleted", [(1, n + 1, [])]
    del title


def body_of(lines):
    return lines[1:]


def apply_edits(old, edits, title):
    body = []
    at = 1
    for start, end, lines in edits:
        body += old[at:start] + list(lines)
        at = end
    body += old[at:]
    return oracle.with_header(title, body)


def round_trip(c, name, old, edits, what):
    new = apply_edits(old, edits, b"edited " + what.encode())
    hand = oracle.diff_from_edits(old, new, edits)
    c.expect(f"oracle: {name} {what}: the hand diff", oracle.apply(old, hand) == new)
    c.write("rt.old", oracle.list_bytes(old))
    c.write("rt.old.lf", lf_only(oracle.list_bytes(old)))
    c.write("rt.new", oracle.list_bytes(new))
    c.write("rt.hand", oracle.diff_bytes(hand))
    c.expect_run(f"{name} {what}: --apply the hand diff", c.run(["--apply", "rt.old", "rt.hand"]), 0,
                 oracle.list_bytes(new), b"")
    proc = c.run(["--diff", "rt.old", "rt.new"])
    c.expect_run(f"{name} {what}: --diff", proc, 0, None, b"")
    made = oracle.lines_of(proc.stdout)
    c.expect(f"{name} {what}: --diff ends every line in CR LF, no Ctrl-Z",
             proc.stdout == oracle.diff_bytes(made))
    try:
        c.expect(f"{name} {what}: the oracle applies orvek's diff", oracle.apply(old, made) == new)
    except oracle.Fault as fault:
        c.expect(f"{name} {what}: the oracle applies orvek's diff", False, str(fault))
    c.expect(f"{name} {what}: orvek's diff is no longer than the hand's",
             oracle.edit_count(made) <= oracle.edit_count(hand), f"{oracle.edit_count(made)} > {oracle.edit_count(hand)}")
    c.write("rt.made", proc.stdout)
    c.expect_run(f"{name} {what}: --apply (--diff OLD NEW), LF-only OLD", c.run(["--apply", "rt.old.lf", "rt.made"]),
                 0, oracle.list_bytes(new), b"")


def check_round_trips(c, data):
    rng = random.Random(5000)
    for name in REAL_LISTS:
        old = oracle.lines_of(data[name])
        for what, edits in declared_edits(body_of(old), rng, name):
            round_trip(c, name, old, edits, what)
    # Runs longer than a command takes: a list of the 2009 list's body six
    # times over, with 40,000 lines inserted and 35,000 deleted.
    body = body_of(oracle.lines_of(data["fidonet-2009.002"])) * 6
    old = oracle.with_header(b"long", body)
    inserted = [b";S run %d" % i for i in range(40000)]
    round_trip(c, "a 42,000-line list", old, [(100, 100, inserted), (2000, 37000, [])], "runs over 32767 lines")
    hand = oracle.diff_from_edits(old, apply_edits(old, [(100, 100, inserted), (2000, 37000, [])], b"x"),
                                  [(100, 100, inserted), (2000, 37000, [])])
    c.expect("the hand diff splits its runs", (b"A", 32767) in oracle.commands(hand) and (b"D", 32767) in oracle.commands(hand))


# ---- 4. Damaged diffs ------------------------------------------------------------------------

def one_byte(data, old, new):
    """`data` with the first `old` (a byte string) made `new` (as long)."""
    at = data.index(old)
    assert len(old) == len(new)
    return data[:at] + new + data[at + len(old):]


def check_damaged(c, data):
    old, diff, new = data["tqwnet.226"], data["tqwnet.d33"], data["tqwnet.233"]
    new_lines = oracle.lines_of(new)
    shorter = oracle.with_header(b"shorter", new_lines[1:-3])
    c.write("233", new)
    c.write("shorter", oracle.list_bytes(shorter))
    ends_with_delete = c.run(["--diff", "233", "shorter"]).stdout
    c.expect("the shorter list's diff ends with D3", ends_with_delete.endswith(b"\r\nD3\r\n"))
    edited_old = one_byte(old, b"tqwNet is born!", b"tqwNet is born?")
    rows = [
        # (what, old, diff, its name, the diff's line and reason)
        ("another list's first line", old, one_byte(diff, b"Day number 198", b"Day number 199"), 1,
         "not the list this diff applies to"),
        ("an unknown command", old, one_byte(diff, b"\r\nC195\r\n", b"\r\nX195\r\n"), 8, "the diff is damaged: unknown command"),
        ("a count out of range", old, one_byte(diff, b"\r\nD1\r\n", b"\r\nD0\r\n"), 2,
         "the diff is damaged: count out of range (1 to 32767)"),
        ("a copy past the end", old, one_byte(diff, b"\r\nC54\r\n", b"\r\nC94\r\n"), 14,
         "the diff is damaged: copy past the end of the old list"),
        ("a delete past the end", new, one_byte(ends_with_delete, b"\r\nD3\r\n", b"\r\nD9\r\n"),
         oracle.lines_of(ends_with_delete).index(b"D3") + 1, "the diff is damaged: delete past the end of the old list"),
        ("an add past the end of the diff", old, one_byte(diff, b"\r\nA1\r\n,236", b"\r\nA9\r\n,236"), 12,
         "the diff is damaged: add past the end of the diff"),
        ("old lines left over", old, one_byte(diff, b"\r\nC54\r\n", b"\r\nC44\r\n"), 14,
         "the diff is damaged: old lines left after the last command"),
        ("a new header without a value", old, one_byte(diff, b": 18117", b": 1811x"), 4,
         "the diff is damaged: no check value in the new header"),
        ("a value that does not match", old, one_byte(diff, b": 18117", b": 18118"), 4,
         "the diff is damaged: check value 18118, computed 18117"),
        ("an added line changed", old, one_byte(diff, b"John Lin", b"John Lim"), 4, None),
        ("the old list edited", edited_old, diff, 4, None),
    ]
    mtime = 1_000_000_000
    for what, old_bytes, diff_bytes, line, reason in rows:
        try:
            oracle.apply(oracle.lines_of(old_bytes), oracle.lines_of(diff_bytes))
            c.expect(f"oracle: {what}: fails", False)
            continue
        except oracle.Fault as fault:
            if reason is not None:
                c.expect(f"oracle: {what}: its reason", (fault.line, fault.reason) == (line, reason),
                         f"{fault.line}: {fault.reason}")
            line, reason = fault.line, fault.reason
        c.write("d.old", old_bytes)
        c.write("d.diff", diff_bytes)
        c.write("d.new", b"last week's list, untouched\r\n")
        os.utime(c.path("d.new"), (mtime, mtime))
        before = c.files()
        want = f"d.diff:{line}: error 111: {reason}\n".encode()
        c.expect_run(f"{what}: -o", c.run(["--apply", "d.old", "d.diff", "-o", "d.new"]), 2, b"", want)
        c.expect(f"{what}: -o: NEW untouched", c.read("d.new") == b"last week's list, untouched\r\n"
                 and os.stat(c.path("d.new")).st_mtime == mtime)
        c.expect(f"{what}: -o: nothing left beside it", c.files() == before, repr(c.files()))
        c.expect_run(f"{what}: standard output", c.run(["--apply", "d.old", "d.diff"]), 2, b"", want)
    reason = oracle.verify(oracle.lines_of(edited_old))
    c.expect("the old list edited: its own values", reason is not None and reason.startswith("check value 07825"))
    # json, and a summary: the lines and entries of the list made so far
    # (the new header and its two copyright lines).
    c.write("d.old", old)
    c.write("d.diff", one_byte(diff, b"\r\nC195\r\n", b"\r\nX195\r\n"))
    c.expect_run("a damaged diff, -f json -s", c.run(["--apply", "-f", "json", "-s", "d.old", "d.diff"]), 2, b"",
                 b'{"file":"d.diff","line":8,"address":null,"code":111,"severity":"error",'
                 b'"reason":"the diff is damaged: unknown command","value":null,"entry":"X195"}\n'
                 b'{"summary":{"files":2,"lines":3,"entries":0,"reports":1,"errors":1,"warnings":0,"codes":{"111":1},'
                 b'"status":2,"result":"FAIL"}}\n'
                 b"orvek: 2 files, 3 lines, 0 entries, 1 report\n"
                 b"orvek:        1  error 111  a diff does not apply\n"
                 b"orvek: the check could not be done in full\n"
                 b"orvek: FAIL\n")
    sweep(c, old, diff, new)


def sweep(c, old, diff, new):
    """Every byte of the real diff changed (to the next byte, and to an LF):
    orvek agrees with the oracle on each, and writes nothing when it fails."""
    old_lines = oracle.lines_of(old)
    c.write("s.old", old)
    disagreements = []
    for at in range(len(diff)):
        for byte in sorted({(diff[at] + 1) % 256, 0x0A}):
            if byte == diff[at]:
                continue
            changed = diff[:at] + bytes([byte]) + diff[at + 1:]
            try:
                want_out = oracle.list_bytes(oracle.apply(old_lines, oracle.lines_of(changed)))
                want = (0, want_out, b"")
            except oracle.Fault as fault:
                want = (2, b"", f"s.diff:{fault.line}: error 111: {fault.reason}\n".encode())
            c.write("s.diff", changed)
            proc = c.run(["--apply", "s.old", "s.diff"])
            if (proc.returncode, proc.stdout, proc.stderr) != want:
                disagreements.append(f"byte {at} made {byte:#04x}: orvek {proc.returncode} {proc.stderr!r}, "
                                     f"oracle {want[0]} {want[2]!r}")
    c.expect("every byte of the diff changed: orvek and the oracle agree", not disagreements,
             "; ".join(disagreements[:5]))
    del new


# ---- 5. Output that fails, lists that do not verify ----------------------------------------------

def check_outputs(c, data):
    old, diff = data["tqwnet.226"], data["tqwnet.d33"]
    c.write("o.old", old)
    c.write("o.diff", diff)
    c.write("o.new", data["tqwnet.233"])
    with open("/dev/full", "wb") as full:
        c.expect_run("--apply to /dev/full", c.run(["--apply", "o.old", "o.diff"], stdout=full), 2, None,
                     b"orvek: write error: No space left on device\n")
        c.expect_run("--diff to /dev/full", c.run(["--diff", "o.old", "o.new"], stdout=full), 2, None,
                     b"orvek: write error: No space left on device\n")
    c.expect_run("-o /dev/full", c.run(["--apply", "o.old", "o.diff", "-o", "/dev/full"]), 2, b"",
                 b"orvek: /dev/full: not a regular file (only a file is replaced)\n")
    c.expect_run("-o into a missing folder", c.run(["--apply", "o.old", "o.diff", "-o", "none/new"]), 2, b"",
                 b"orvek: none/new: No such file or directory\n")
    c.expect_run("-o a folder", c.run(["--diff", "o.old", "o.new", "-o", "."]), 2, b"",
                 b"orvek: .: not a regular file (only a file is replaced)\n")
    # The permissions of the list replaced are kept.
    c.write("o.kept", b"old\r\n")
    os.chmod(c.path("o.kept"), 0o640)
    c.expect_run("-o over a list", c.run(["--apply", "o.old", "o.diff", "-o", "o.kept"]), 0, b"", b"")
    c.expect("-o over a list: its permissions", os.stat(c.path("o.kept")).st_mode & 0o777 == 0o640)
    # A link is followed: the list it points to is replaced, the link stays.
    os.symlink("o.kept", c.path("o.link"))
    c.expect_run("-o a link", c.run(["--diff", "o.old", "o.new", "-o", "o.link", "--force-head", "2"]), 0, b"", b"")
    c.expect("-o a link: the link stays", os.path.islink(c.path("o.link")) and c.read("o.kept") == diff)

    # --diff refuses a list that does not verify, and writes nothing.
    bad = one_byte(data["tqwnet.233"], b"John Lin", b"John Lim")
    c.write("o.bad", bad)
    why = oracle.verify(oracle.lines_of(bad))
    before = c.files()
    c.expect_run("--diff of a NEW that does not verify", c.run(["--diff", "o.old", "o.bad", "-o", "o.diff2"]), 2, b"",
                 f"o.bad:1: error 109: {why}\n".encode())
    c.expect_run("--diff of an OLD that does not verify", c.run(["--diff", "o.bad", "o.old"]), 2, b"",
                 f"o.bad:1: error 109: {why}\n".encode())
    c.expect("--diff refused: nothing written", c.files() == before)
    c.write("o.empty", b"")
    c.expect_run("--diff of an empty NEW", c.run(["--diff", "o.old", "o.empty"]), 2, b"",
                 b"o.empty: error 109: no header\n")


# ---- 6. Repeated lines ------------------------------------------------------------------------------

def check_repeated(c):
    """A list of a few lines repeated over and over, 1,800 edits: the diff
    has at most twice the lines the edits add and delete."""
    rng = random.Random(47)
    block = [b";", b",1,Same_BBS,Here,Sysop,-Unpublished-,300,CM", b";S", b",2,Same_BBS,Here,Sysop,-Unpublished-,300,CM"]
    body = block * 15000
    edits, at = [], 1
    for spot in sorted(rng.sample(range(2, len(body)), 1800)):
        if spot <= at:
            continue
        kind = rng.randrange(3)
        edits.append((spot, spot + (kind != 1), [] if kind == 2 else [block[rng.randrange(4)] + b"x"]))
        at = spot + 1
    old = oracle.with_header(b"repeated", body)
    new = apply_edits(old, edits, b"repeated, edited")
    hand = oracle.diff_from_edits(old, new, edits)
    c.write("r.old", oracle.list_bytes(old))
    c.write("r.new", oracle.list_bytes(new))
    proc = c.run(["--diff", "r.old", "r.new"])
    c.expect_run("repeated lines: --diff", proc, 0, None, b"")
    made = oracle.lines_of(proc.stdout)
    c.expect("repeated lines: the diff within twice the edits",
             oracle.edit_count(made) <= 2 * oracle.edit_count(hand),
             f"{oracle.edit_count(made)} against {oracle.edit_count(hand)}")
    c.write("r.diff", proc.stdout)
    c.expect_run("repeated lines: --apply", c.run(["--apply", "r.old", "r.diff"]), 0, oracle.list_bytes(new), b"")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--nodelists", required=True)
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    present = all(os.path.isfile(os.path.join(args.nodelists, n)) for n in REAL_LISTS + ["tqwnet.d33"])
    with tempfile.TemporaryDirectory(prefix="orvek-list-") as work:
        c = Checks(binary, work)
        check_repeated(c)
        if present:
            data = {}
            for name in REAL_LISTS + ["tqwnet.d33"]:
                with open(os.path.join(args.nodelists, name), "rb") as f:
                    data[name] = f.read()
            for check in (check_verify, check_triple, check_round_trips, check_damaged, check_outputs):
                check(c, data)
        else:
            print(f"the real lists are not in {args.nodelists}: only the synthetic checks ran")
    for p in c.problems:
        print("FAIL " + p)
    print(f"{c.count - len(c.problems)} of {c.count} checks passed")
    return 1 if c.problems else 0


if __name__ == "__main__":
    sys.exit(main())
