#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The README's weekly compile of a region, run as it stands there: its
control file and its script, their folders pointed at a temporary tree, the
built orvek first on PATH and a `mail` that files each message.

Net 240 sends a segment with an illegal flag (an error: commented out) and
a phone outside its rules (106, kept by the control file's on_fault); net
241's file did not come, and its last good copy stands in; last week's list
is there. Then:

1. the list and its diff are sent; the diff turns last week's list into the
   list (by the tests' own applier), and the list verifies; the list is last
   week's for the next run;
2. each node gets exactly the reports with its address, the coordinator the
   ones without (114 for net 241) and the zone the summary;
3. the segment taken moves to good/ as next week's last good copy; the copy
   that stood in stays;
4. a second week, with no segment in at all, is made of the good copies,
   and its diff applies to the first week's list.

Usage: compile_recipe.py --binary B --source ROOT
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import list_oracle as oracle  # noqa: E402
from cron_recipe import MAIL_STUB, mails  # noqa: E402

FOLDERS = "etc=/etc/orvek spool=/var/spool/fido/region24 coordinator=rc24@example.org zone=zc2@example.org"


def blocks(readme):
    """The region's control file and the script, from the README."""
    text = open(readme, encoding="utf-8").read()
    section = text.index("### The week's list")
    control_at = text.index("```\n; /etc/orvek/region24.ctl", section) + len("```\n")
    control = text[control_at:text.index("```\n", control_at)]
    script_at = text.index("```sh\n", section) + len("```sh\n")
    script = text[script_at:text.index("```\n", script_at)]
    if script.count(FOLDERS) != 1:
        raise SystemExit("the recipe has no line %r" % FOLDERS)
    return control, script


def node(n, flags="CM,IBN", phone="7-495-555-0100"):
    return ",%d,Node_%d,Moscow,Sysop_%d,%s,33600,%s" % (n, n, n, phone, flags)


def segment(title, lines):
    return oracle.list_bytes(oracle.with_header(title.encode(), [l.encode() for l in lines]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--source", required=True)
    a = ap.parse_args()
    binary, source = os.path.abspath(a.binary), os.path.abspath(a.source)
    for tool in ("sh", "awk", "sed", "grep", "sort"):
        if shutil.which(tool) is None:
            print("skipped: %s is missing" % tool)
            return 77
    problems = []
    with tempfile.TemporaryDirectory(prefix="orvek-weekly-") as tmp:
        etc, spool, bin_dir, box = (os.path.join(tmp, d) for d in ("etc", "spool", "bin", "mailbox"))
        for d in (etc, spool, bin_dir, box, os.path.join(spool, "in"), os.path.join(spool, "good")):
            os.makedirs(d)
        os.symlink(binary, os.path.join(bin_dir, "orvek"))
        with open(os.path.join(bin_dir, "mail"), "w") as f:
            f.write(MAIL_STUB)
        os.chmod(os.path.join(bin_dir, "mail"), 0o755)
        control, script = blocks(os.path.join(source, "README.md"))

        def here(text):
            return (text.replace("/etc/orvek", etc).replace("/var/spool/fido/region24", spool)
                    .replace("/usr/share/orvek", os.path.join(source, "examples")))

        with open(os.path.join(etc, "region24.ctl"), "w") as f:
            f.write(here(control))
        with open(os.path.join(tmp, "weekly.sh"), "w") as f:
            f.write(script.replace(FOLDERS, "etc=%s spool=%s coordinator=rc@example.org zone=zc@example.org"
                                   % (etc, spool)))
        own = ["Region,24,Region_24,Moscow,Region_Coordinator,7-495-555-2400,33600,CM,IBN", node(1)]
        with open(os.path.join(etc, "region24.own"), "wb") as f:
            f.write(segment("Region 24", own))
        with open(os.path.join(spool, "in", "NET240.SEG"), "wb") as f:
            f.write(segment("Net 240", ["Host,240,Net_240,Moscow,N_C,7-495-555-2400,33600,CM,IBN",
                                        node(1, "CM,IBN,XQ"), node(2, phone="01-20-555-0102"), node(3)]))
        good241 = ["Host,241,Net_241,Moscow,N_C,7-495-555-2410,33600,CM,IBN", node(1)]
        with open(os.path.join(spool, "good", "NET241.SEG"), "wb") as f:
            f.write(segment("Net 241", good241))
        last = oracle.with_header(b"Region 24 Nodelist for Friday, December 18, 2026 -- Day number 352",
                                  [l.encode() for l in [";"] + own])
        with open(os.path.join(spool, "REGION24.LST"), "wb") as f:
            f.write(oracle.list_bytes(last))
        with open(os.path.join(etc, "nodes.map"), "w") as f:
            f.write("2:240/1 one@example.org\n2:240/2 two@example.org\n")
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), MAILBOX=box)

        def week(what):
            before = oracle.lines_of(open(os.path.join(spool, "REGION24.LST"), "rb").read())
            p = subprocess.run(["sh", os.path.join(tmp, "weekly.sh")], env=env, capture_output=True, text=True,
                               timeout=120)
            if p.returncode != 0 or p.stderr:
                problems.append("%s: status %d, %r" % (what, p.returncode, p.stderr))
            sent = open(os.path.join(spool, "sent", "REGION24.LST"), "rb").read()
            diff = open(os.path.join(spool, "sent", "REGION24.DIF"), "rb").read()
            if oracle.verify(oracle.lines_of(sent)) is not None:
                problems.append(what + ": the list sent does not verify")
            try:
                if oracle.list_bytes(oracle.apply(before, oracle.lines_of(diff))) != sent:
                    problems.append(what + ": the diff does not give the list sent")
            except oracle.Fault as fault:
                problems.append("%s: the diff does not apply: %s" % (what, fault))
            if open(os.path.join(spool, "REGION24.LST"), "rb").read() != sent:
                problems.append(what + ": the list sent is not next week's last list")
            return sent

        sent = week("the first week")
        messages = mails(box)
        to = {subject: (who, body) for who, subject, body in messages}
        one = to.get("Nodelist entry 2:240/1: please correct")
        two = to.get("Nodelist entry 2:240/2: please correct")
        if one is None or one[0] != "one@example.org" or "error 103: flag XQ is not legal" not in one[1]:
            problems.append("node 1's reports: %r" % (one,))
        if two is None or two[0] != "two@example.org" or "error 106" not in two[1]:
            problems.append("node 2's reports: %r" % (two,))
        whole = to.get("orvek: the region's segments")
        if whole is None or whole[0] != "rc@example.org" or "error 114: net 2:241 is taken from its last good copy" \
                not in whole[1] or "]\n" in whole[1]:
            problems.append("the coordinator's reports: %r" % (whole,))
        summary = to.get("Region 24 segment")
        if summary is None or summary[0] != "zc@example.org" or ": written" not in summary[1]:
            problems.append("the zone's summary: %r" % (summary,))
        lines = oracle.lines_of(sent)
        if b";E ,1,Node_1,Moscow,Sysop_1,7-495-555-0100,33600,CM,IBN,XQ" not in lines or \
                node(2, phone="01-20-555-0102").encode() not in lines or good241[1].encode() not in lines:
            problems.append("the list's entries: %r" % lines)
        if not os.path.exists(os.path.join(spool, "good", "NET240.SEG")) or \
                os.path.exists(os.path.join(spool, "in", "NET240.SEG")):
            problems.append("net 240's segment is not next week's last good copy")
        if not os.path.exists(os.path.join(spool, "good", "NET241.SEG")):
            problems.append("net 241's last good copy is gone")

        week("the second week, from the good copies")
    for p in problems:
        print("FAIL:", p)
    print("%d problems" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
