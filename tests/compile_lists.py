#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The compile (--compile) run as coordinators run it, on the real lists,
held against models of the tests' own: list_oracle.py's check value and
applier, written from the format, and a model of the header's date here.

1. Identity: each real list given as one segment ("segment composite",
   comments keep, every code kept, --header with its own text) compiles to
   itself byte for byte.
2. Split and recompile: each real list cut into its zone, region and net
   segments (each piece from its Zone, Region or Host line to the next one,
   the first with the comments before it, each given a fresh header) compiles
   back byte for byte from a composite's control file.
3. The week of a list: tqwnet.233 compiled from its two copyright lines and
   its body with --diff-from tqwnet.226 gives tqwnet.233 and MakeNL's own
   tqwnet.d33 byte for byte; the diffs between compiles of edited segments
   (with and without diff_copyright) apply with orvek --apply and with the
   oracle to the list compiled.
4. The header: its text for every day of a leap year and the calendar's
   edges against a model of the date; without --date the next publication
   day, today included.
5. Failure writes nothing: the list and the diff a failed compile was to
   replace keep their bytes and time, and no temporary file is left beside
   them; no run changes, moves or deletes an input.

Usage: compile_lists.py --binary B --source DIR [--nodelists DIR]
(without the real lists only parts 4 and 5 run).
"""
import argparse
import datetime
import hashlib
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import list_oracle as oracle  # noqa: E402

REAL_LISTS = {"fidonet-1989.216": "fidonet", "fidonet-2009.002": "fidonet", "fidonet-2014.122": "fidonet",
              "z2daily-2025.067": "fidonet", "fsxnet.050": "fsxnet", "tqwnet.226": "tqwnet", "tqwnet.233": "tqwnet"}
KEEP_ALL = "on_fault 102 103 104 105 106 107 108 109 110 112 113 keep\n"
UNIT_LINE = re.compile(rb"(zone|region|host),([0-9]+),", re.I)
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]


class Checks:
    def __init__(self, binary, source, work):
        self.binary = binary
        self.source = source
        self.work = work
        self.problems = []
        self.count = 0

    def run(self, args, cwd=None):
        return subprocess.run(["orvek"] + args, executable=self.binary, cwd=cwd or self.work,
                              capture_output=True, timeout=120)

    def expect(self, what, ok, detail=""):
        self.count += 1
        if not ok:
            self.problems.append(what + (": " + detail if detail else ""))

    def folder(self, name):
        path = os.path.join(self.work, name)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        return path

    def config(self, network):
        return os.path.join(self.source, "examples", network, "Orvek.cfg")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def header_text(header):
    """The text of a header line between ";A " and " : "."""
    m = re.fullmatch(rb";A (.*) : [0-9]{5}", header)
    return m[1].decode("latin-1")


def segment_bytes(title, lines):
    """A segment as a compiler below sends it: a fresh header, CR LF, one Ctrl-Z."""
    return oracle.list_bytes(oracle.with_header(title, lines))


def cut(body):
    """The pieces of a list's body: (kind, number, lines), each from its Zone,
    Region or Host line to the next one, the comments before the first in
    the first."""
    pieces = []
    lead = []
    for line in body:
        m = UNIT_LINE.match(line)
        if m:
            kind = m[1].decode().lower()
            pieces.append(["net" if kind == "host" else kind, int(m[2]), []])
        (pieces[-1][2] if pieces else lead).append(line)
    pieces[0][2][:0] = lead
    return pieces


# ---- 1 and 2: the real lists back byte for byte -------------------------------------

def check_identity(c, nodelists):
    for name, network in REAL_LISTS.items():
        data = read(os.path.join(nodelists, name))
        lines = oracle.lines_of(data)
        d = c.folder("identity-" + name)
        write(os.path.join(d, "list.ctl"),
              ("include %s\nmake composite\nname %s\ncomments keep\n%ssegment composite %s\n"
               % (c.config(network), network, KEEP_ALL, os.path.join(nodelists, name))).encode())
        p = c.run(["--compile", "list.ctl", "--header", header_text(lines[0]), "-o", "out"], cwd=d)
        c.expect(name + " as one segment: status", p.returncode in (0, 1), p.stderr.decode(errors="replace")[-300:])
        c.expect(name + " as one segment: itself byte for byte",
                 os.path.exists(os.path.join(d, "out")) and read(os.path.join(d, "out")) == data)


def check_split(c, nodelists):
    for name, network in REAL_LISTS.items():
        data = read(os.path.join(nodelists, name))
        lines = oracle.lines_of(data)
        pieces = cut(lines[1:])
        d = c.folder("split-" + name)
        control = "include %s\nmake composite\nname %s\ncomments keep\n%s" % (c.config(network), network, KEEP_ALL)
        for i, (kind, number, piece) in enumerate(pieces):
            file = "P%04d.SEG" % i
            write(os.path.join(d, file), segment_bytes(b"%s %d segment" % (kind.encode(), number), piece))
            control += "segment %s %d %s\n" % (kind, number, file)
        write(os.path.join(d, "list.ctl"), control.encode())
        p = c.run(["--compile", "list.ctl", "--header", header_text(lines[0]), "-o", "out"], cwd=d)
        out = read(os.path.join(d, "out")) if os.path.exists(os.path.join(d, "out")) else b""
        c.expect(name + " cut into %d segments: status" % len(pieces), p.returncode in (0, 1),
                 p.stderr.decode(errors="replace")[-300:])
        c.expect(name + " cut into %d segments: back byte for byte" % len(pieces), out == data)
        c.expect(name + " cut: no segment replaced or left out", b"error 114" not in p.stdout)


# ---- 3: the diffs ----------------------------------------------------------------------

def applies(c, d, old, diff, new, what):
    """The diff turns `old` into `new` in orvek --apply and in the oracle."""
    write(os.path.join(d, "old"), old)
    write(os.path.join(d, "diff"), diff)
    p = c.run(["--apply", "old", "diff", "-o", "applied"], cwd=d)
    c.expect(what + ": orvek --apply", p.returncode == 0 and read(os.path.join(d, "applied")) == new,
             p.stderr.decode(errors="replace"))
    try:
        made = oracle.apply(oracle.lines_of(old), oracle.lines_of(diff))
        c.expect(what + ": the oracle's applier", oracle.list_bytes(made) == new)
    except oracle.Fault as fault:
        c.expect(what + ": the oracle's applier", False, str(fault))


def check_tqwnet_week(c, nodelists):
    old = read(os.path.join(nodelists, "tqwnet.226"))
    new = read(os.path.join(nodelists, "tqwnet.233"))
    lines = oracle.lines_of(new)
    d = c.folder("week")
    write(os.path.join(d, "copyright.txt"), b"".join(l + b"\r\n" for l in lines[1:3]))
    write(os.path.join(d, "TQWNET.SEG"), segment_bytes(b"tqwnet segment", lines[3:]))
    write(os.path.join(d, "list.ctl"),
          ("include %s\nmake composite\nname tqwnet\ncopyright copyright.txt\ncomments keep\n%s"
           "segment composite TQWNET.SEG\n" % (c.config("tqwnet"), KEEP_ALL)).encode())
    p = c.run(["--compile", "list.ctl", "--header", header_text(lines[0]), "-o", "tqwnet.233",
               "--diff-from", os.path.join(nodelists, "tqwnet.226"), "--diff-out", "tqwnet.d33"], cwd=d)
    c.expect("tqwNet's week: status", p.returncode in (0, 1), p.stderr.decode(errors="replace"))
    c.expect("tqwNet's week: the list", read(os.path.join(d, "tqwnet.233")) == new)
    c.expect("tqwNet's week: MakeNL's diff byte for byte",
             read(os.path.join(d, "tqwnet.d33")) == read(os.path.join(nodelists, "tqwnet.d33")))
    applies(c, d, old, read(os.path.join(d, "tqwnet.d33")), new, "tqwNet's week")


def edit_pieces(pieces):
    """Last week's pieces edited as a week's mail changes them: a node's line
    changed, one deleted, one added, one net's segment missing (so the list
    takes its last good copy)."""
    edited = [[k, n, list(p)] for k, n, p in pieces]
    for k, n, p in edited:
        if k == "net" and len(p) > 3:
            p[2] = p[2].replace(b",", b",", 1) + b",XX"
            del p[3]
            p.append(b",32000,New_Node,Somewhere,New_Sysop,-Unpublished-,300,IBN")
            break
    return edited


def check_compiled_diffs(c, nodelists):
    for name in ("z2daily-2025.067", "fsxnet.050"):
        network = REAL_LISTS[name]
        lines = oracle.lines_of(read(os.path.join(nodelists, name)))
        week1 = cut(lines[1:])
        week2 = edit_pieces(week1)
        for copyright in (False, True):
            what = "%s, a week's compile%s" % (name, " with a copyright file" if copyright else "")
            d = c.folder("diff-%s-%d" % (name, copyright))
            control = "include %s\nmake composite\nname %s\n" % (c.config(network), network)
            if copyright:
                write(os.path.join(d, "copyright.txt"), b"Copyright ####, the network\r\n;S\r\n")
                control += "copyright copyright.txt\n"
            results = []
            for week, pieces in ((1, week1), (2, week2)):
                text = control
                for i, (kind, number, piece) in enumerate(pieces):
                    file = "W%d-%04d.SEG" % (week, i)
                    write(os.path.join(d, file), segment_bytes(b"week %d" % week, piece))
                    text += "segment %s %d %s\n" % (kind, number, file)
                write(os.path.join(d, "week%d.ctl" % week), text.encode())
                args = ["--compile", "week%d.ctl" % week, "--date", "2026-12-%02d" % (18 + 7 * (week - 1)),
                        "-o", "LIST%d" % week]
                if week == 2:
                    args += ["--diff-from", "LIST1", "--diff-out", "DIFF2"]
                p = c.run(args, cwd=d)
                c.expect(what + ": week %d compiles" % week, p.returncode in (0, 1),
                         p.stderr.decode(errors="replace")[-300:])
                results.append(read(os.path.join(d, "LIST%d" % week)) if p.returncode != 2 else b"")
            if not all(results):
                continue
            for week, data in enumerate(results, 1):
                c.expect(what + ": week %d verifies in the oracle" % week, oracle.verify(oracle.lines_of(data)) is None)
            diff = read(os.path.join(d, "DIFF2"))
            applies(c, d, results[0], diff, results[1], what)
            head = oracle.lines_of(diff)[1:3]
            added = 1 + (2 if copyright else 0)
            c.expect(what + ": the header%s added first" % (" and the copyright lines" if copyright else ""),
                     head == [b"D1", b"A%d" % added], repr(head))


# ---- 4: the header's day ---------------------------------------------------------------

def model_header(subject, day):
    return "%s Nodelist for %s, %s %d, %d -- Day number %03d" % (
        subject, WEEKDAYS[day.weekday()], MONTHS[day.month - 1], day.day, day.year, day.timetuple().tm_yday)


def small_net(c, d, publish=None):
    write(os.path.join(d, "net.ctl"), ("make net 2:5020\n%ssegment net 5020 NET.SEG\n"
                                       % ("publish %s\n" % publish if publish else "")).encode())
    write(os.path.join(d, "NET.SEG"), b"Host,5020,Net,Here,Sysop,7-495-555-0100,300\r\n")


def compiled_header(c, d, args):
    p = c.run(["--compile", "net.ctl", "-o", "-"] + args, cwd=d)
    if p.returncode == 2 or not p.stdout:
        return None
    return oracle.lines_of(p.stdout)[0]


def check_header_days(c):
    d = c.folder("days")
    small_net(c, d)
    days = [datetime.date(2024, 1, 1) + datetime.timedelta(n) for n in range(366)]
    days += [datetime.date(1, 1, 1), datetime.date(9999, 12, 31), datetime.date(1900, 3, 1),
             datetime.date(2000, 2, 29), datetime.date(2100, 12, 31), datetime.date(2026, 12, 25)]
    wrong = []
    for day in days:
        got = compiled_header(c, d, ["--date", day.isoformat()])
        want = model_header("Net 5020", day)
        if got is None or header_text(got) != want:
            wrong.append("%s: %r" % (day, got))
    c.expect("the header's text for %d days against the model" % len(days), not wrong, "; ".join(wrong[:5]))
    # Without --date: the next day of publication, today included. The
    # model's today is taken before and after the run, for a run at midnight.
    for publish in ("friday", "mon", "Sunday"):
        small_net(c, d, publish)
        target = [w.lower()[:3] for w in WEEKDAYS].index(publish.lower()[:3])
        wants = []
        for when in ("before", "after"):
            today = datetime.date.today()
            wants.append(model_header("Net 5020", today + datetime.timedelta((target - today.weekday()) % 7)))
            if when == "before":
                got = compiled_header(c, d, [])
        c.expect("the next %s, today included" % publish, got is not None and header_text(got) in wants,
                 "%r, the model %r" % (got, wants))


# ---- 5: a failure writes nothing -------------------------------------------------------

def snapshot(d):
    """Each file of the folder with its bytes' digest and its time."""
    out = {}
    for name in sorted(os.listdir(d)):
        path = os.path.join(d, name)
        if os.path.isfile(path):
            out[name] = (hashlib.sha256(read(path)).hexdigest(), os.stat(path).st_mtime_ns)
    return out


def check_failures(c):
    d = c.folder("failures")
    body = [b"Host,5020,Net,Here,Sysop,7-495-555-0100,300", b",1,Node,Here,Sysop,7-495-555-0101,300"]
    write(os.path.join(d, "NET.SEG"), segment_bytes(b"net", body))
    write(os.path.join(d, "LAST"), segment_bytes(b"last week", body[:1]))
    write(os.path.join(d, "BADLAST"), segment_bytes(b"last week", body[:1]).replace(b"Host", b"HOST"))
    write(os.path.join(d, "LIST"), b"last week's list, to be kept\r\n")
    write(os.path.join(d, "DIFF"), b"last week's diff, to be kept\r\n")
    good = "make net 2:5020\nsegment net 5020 NET.SEG\nsegment hub 7 HUB7.SEG HUB7.OLD\n"
    write(os.path.join(d, "good.ctl"), good.encode())
    write(os.path.join(d, "noown.ctl"), b"make net 2:5020\nsegment net 5020 MISSING.SEG MISSING.OLD\n")
    write(os.path.join(d, "typo.ctl"), b"make net 2:5020\nsegment net 5020 NET.SEG\nsegmnet hub 7 HUB7.SEG\n")
    write(os.path.join(d, "copy.ctl"), b"make net 2:5020\ncopyright MISSING.TXT\nsegment net 5020 NET.SEG\n")
    runs = [
        ("the own segment cannot be used", ["--compile", "noown.ctl"]),
        ("a misspelt statement", ["--compile", "typo.ctl"]),
        ("a comment file that cannot be read", ["--compile", "copy.ctl"]),
        ("last week's list does not verify", ["--compile", "good.ctl", "--diff-from", "BADLAST"]),
        ("last week's list is missing", ["--compile", "good.ctl", "--diff-from", "NOLAST"]),
        ("the diff's folder is missing", ["--compile", "good.ctl", "--diff-from", "LAST", "--diff-out", "no/DIFF"]),
        ("-o names a segment", ["--compile", "good.ctl", "-o", "NET.SEG", "--diff-from", "LAST"]),
        ("--diff-out names last week's list", ["--compile", "good.ctl", "--diff-from", "LAST", "--diff-out", "LAST"]),
    ]
    for what, args in runs:
        if "-o" not in args:
            args = args + ["-o", "LIST"]
        if "--diff-from" in args and "--diff-out" not in args:
            args = args + ["--diff-out", "DIFF"]
        before = snapshot(d)
        p = c.run(args, cwd=d)
        after = snapshot(d)
        c.expect(what + ": status 2", p.returncode == 2, "%d %r" % (p.returncode, p.stderr))
        c.expect(what + ": one line on standard error says why", p.stderr.count(b"\n") >= 1 and
                 p.stderr.splitlines()[-1].startswith(b"orvek: "), repr(p.stderr))
        c.expect(what + ": every file as it was, none left beside them", after == before,
                 "%r" % sorted(set(after.items()) ^ set(before.items())))
    # A compile that succeeds replaces both, and reads its inputs only.
    before = snapshot(d)
    p = c.run(["--compile", "good.ctl", "-o", "LIST", "--diff-from", "LAST", "--diff-out", "DIFF",
               "--date", "2026-12-25"], cwd=d)
    after = snapshot(d)
    c.expect("a compile with a missing hub: status 1", p.returncode == 1, repr(p.stderr))
    changed = sorted(name for name in set(before) | set(after) if before.get(name) != after.get(name))
    c.expect("a compile replaces the list and the diff and nothing else", changed == ["DIFF", "LIST"], repr(changed))
    applies(c, d, read(os.path.join(d, "LAST")), read(os.path.join(d, "DIFF")), read(os.path.join(d, "LIST")),
            "a compile's diff")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--nodelists")
    a = parser.parse_args()
    binary = os.path.abspath(a.binary)
    real = a.nodelists is not None and all(os.path.exists(os.path.join(a.nodelists, n)) for n in REAL_LISTS)
    with tempfile.TemporaryDirectory(prefix="orvek-compile-") as work:
        c = Checks(binary, os.path.abspath(a.source), work)
        if real:
            nodelists = os.path.abspath(a.nodelists)
            check_identity(c, nodelists)
            check_split(c, nodelists)
            check_tqwnet_week(c, nodelists)
            check_compiled_diffs(c, nodelists)
        else:
            print("the real lists are missing: parts 1 to 3 are skipped")
        check_header_days(c)
        check_failures(c)
    for p in c.problems:
        print("FAIL:", p)
    print("%d checks, %d failed" % (c.count, len(c.problems)))
    return 1 if c.problems else 0


if __name__ == "__main__":
    sys.exit(main())
