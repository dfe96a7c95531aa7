#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The README's cron recipe, run as it stands there, with a stub for mail.

The script is taken from the README (the sh block after the heading "From
cron"), its one line of folders pointed at a temporary tree, and run with
sh, the built orvek first on PATH and a `mail` that files each message.
Five segments come in (a net's with warnings, errors and a header that
matches, a hub's without a header, a net's with a foreign Host line inside,
a clean one, and one whose header does not match and that a Ctrl-Z cuts
short), beside a file that is no segment, under a configuration with one
misspelt line. Then:

1. every node gets exactly its own reports, each with its full address, as
   a direct run of orvek on its segment gives them: each report line of a
   segment is mailed once, to the node of its address (the coordinator for
   an address not in nodes.map), or to the coordinator when it has no
   address; no mail is empty;
2. the coordinator gets the configuration's problems once, the reports of a
   segment as a whole only for the segment that has some, and hears of the
   file that is no segment;
3. a segment that passed (warnings alone pass) is moved to accepted/, one
   that failed to rejected/: a second run, the configuration mended, mails
   nothing;
4. a run whose configuration cannot be read mails the coordinator and
   checks nothing: the segment that came in stays for the next run.

Usage: cron_recipe.py --binary B --source ROOT
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

FOLDERS = "etc=/etc/orvek spool=/var/spool/fido/segments coordinator=nc@example.org"
COORDINATOR = "nc@example.org"

MAIL_STUB = """#!/bin/sh
# mail -s SUBJECT TO: the message is filed in $MAILBOX, one file each.
[ "$1" = -s ] || exit 64
n=$(ls "$MAILBOX" | wc -l)
{ printf 'To: %s\\nSubject: %s\\n\\n' "$3" "$2"; cat; } > "$MAILBOX/$((n + 1))"
"""


def crc16(data):
    """CRC-16 XMODEM, the check value of a list's header."""
    crc = 0
    for b in data:
        crc ^= b << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021 if crc & 0x8000 else crc << 1) & 0xFFFF
    return crc


def with_header(title, lines, wrong=False, cut_after=None):
    body = "".join(line + "\r\n" for line in lines).encode()
    value = crc16(body) ^ (1 if wrong else 0)
    data = f";A {title} -- Day number 066 : {value:05d}\r\n".encode() + body
    if cut_after is not None:  # a Ctrl-Z after this many lines of the body
        cut = sum(len(line) + 2 for line in lines[:cut_after])
        at = len(data) - len(body) + cut
        data = data[:at] + b"\x1a" + data[at:]
    return data + b"\x1a"


def node(n, flags="CM,IBN", phone="-Unpublished-", keyword=""):
    return f"{keyword},{n},Node_{n},Moscow,Sysop_{n},{phone},300,{flags}"


SEGMENTS = {
    # name: (segment, bytes)
    "NET5020.SEG": ("net:2:5020", with_header("Net 5020", [
        "Host,5020,Moscow_Net,Moscow,Ivan_Petrov,7-495-555-0100,33600,CM,IBN",
        node(1, "CM,V34,V32B,IBN,INA:n1.example.org"),    # a warning (104)
        node(2, "CM,INA:bbs.example.org"),                 # unreachable (110)
        node(3, "CM,IBN", keyword="Pvt"),                  # a private node the net allows
        node(4, "V34", "7-812-555-0104"),                  # a phone outside Moscow (106)
        node(6, "CM,IBN", keyword="Pvt"),                  # a private node it does not (105)
    ])),
    "HUB100.SEG": ("hub:2:5020/100", "".join(line + "\n" for line in [
        "Hub,100,Moscow_Hub,Moscow,Maria_Popova,-Unpublished-,300,CM,IBN",
        node(101),
        node(102, "CM,ibn"),                               # letter case (103)
    ]).encode()),
    "NET5030.SEG": ("net:2:5030", "".join(line + "\n" for line in [
        "Host,5030,Tver_Net,Tver,Oleg_Smirnov,-Unpublished-,300,CM,IBN",
        node(1),
        "Host,5031,Foreign_Net,Tula,Pavel_Orlov,-Unpublished-,300,CM,IBN",  # not of this segment (108)
        node(2, "CM"),                                     # 2:5031/2, unreachable (110)
    ]).encode()),
    "NET5040.SEG": ("net:2:5040", with_header("Net 5040", [
        "Host,5040,Clean_Net,Kazan,Olga_Sokolova,-Unpublished-,300,CM,IBN",
        node(1), node(2),
    ])),
    "NET5050.SEG": ("net:2:5050", with_header("Net 5050", [
        "Host,5050,Cut_Net,Omsk,Nina_Morozova,-Unpublished-,300,CM,IBN",
        node(1, "CM,IBN,XQ"),                               # no such flag (103)
        node(2), node(3),
    ], wrong=True, cut_after=2)),                           # 109 and 112, of the segment as a whole
}

NODES = {"2:5020/1": "one@example.org", "2:5020/2": "two@example.org", "2:5020/4": "four@example.org",
         "2:5020/6": "six@example.org", "2:5020/102": "hub102@example.org", "2:5030/1": "tver1@example.org",
         "2:5050/1": "omsk1@example.org"}


def recipe(readme):
    text = open(readme, encoding="utf-8").read()
    heading = text.index("### From cron")
    start = text.index("```sh\n", heading) + len("```sh\n")
    script = text[start:text.index("```\n", start)]
    if script.count(FOLDERS) != 1:
        raise SystemExit(f"the recipe has no line {FOLDERS!r}")
    return script


def mails(box):
    """The messages filed so far: [(to, subject, body)] in the order sent."""
    out = []
    for name in sorted(os.listdir(box), key=int):
        text = open(os.path.join(box, name), encoding="utf-8").read()
        head, _, body = text.partition("\n\n")
        to, subject = (line.split(": ", 1)[1] for line in head.split("\n"))
        out.append((to, subject, body))
    return out


def report_lines(binary, cfg, name, segment, cwd):
    proc = subprocess.run([binary, "-q", "-f", "gnu", "-c", cfg, "--segment", segment, name], cwd=cwd,
                          capture_output=True, text=True, timeout=60)
    return [line for line in proc.stdout.splitlines() if line.startswith(name + ":")], proc.returncode


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    source = os.path.abspath(args.source)
    if shutil.which("sh") is None or shutil.which("awk") is None:
        print("skipped: sh or awk is missing")
        return 77
    problems = []
    with tempfile.TemporaryDirectory(prefix="orvek-cron-") as tmp:
        etc, spool, bin_dir, box = (os.path.join(tmp, d) for d in ("etc", "spool", "bin", "mailbox"))
        for d in (etc, spool, bin_dir, box):
            os.mkdir(d)
        os.symlink(binary, os.path.join(bin_dir, "orvek"))
        with open(os.path.join(bin_dir, "mail"), "w") as f:
            f.write(MAIL_STUB)
        os.chmod(os.path.join(bin_dir, "mail"), 0o755)
        cfg = os.path.join(etc, "net5020.cfg")
        shipped = os.path.join(source, "examples", "fidonet", "Orvek.cfg")
        good_cfg = f"include {shipped}\nnetwork 5020 11 7495 7499\nlegal_pvt 5020 3\n"
        with open(cfg, "w") as f:
            f.write(good_cfg + "legalpvt 5020 4\n")  # a slip the coordinator hears of
        with open(os.path.join(etc, "segments.map"), "w") as f:
            f.write("".join(f"{name} {seg}\n" for name, (seg, _) in SEGMENTS.items()))
        with open(os.path.join(etc, "nodes.map"), "w") as f:
            f.write("".join(f"{n} {to}\n" for n, to in NODES.items()))
        for name, (_, data) in SEGMENTS.items():
            with open(os.path.join(spool, name), "wb") as f:
                f.write(data)
        with open(os.path.join(spool, "NOTES.TXT"), "w") as f:
            f.write("not a segment\n")
        script = os.path.join(tmp, "recipe.sh")
        with open(script, "w") as f:
            f.write(recipe(os.path.join(source, "README.md")).replace(
                FOLDERS, f"etc={etc} spool={spool} coordinator={COORDINATOR}"))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""), MAILBOX=box)

        # What each segment reports, from orvek itself, before the recipe moves them.
        expected = {}  # address or None (the segment as a whole) -> lines
        statuses = {}
        for name, (seg, _) in SEGMENTS.items():
            lines, statuses[name] = report_lines(binary, cfg, name, seg, spool)
            for line in lines:
                m = re.search(r" \[(\d+:\d+/\d+)\]$", line)
                expected.setdefault((name, m.group(1) if m else None), []).append(line)

        def run_recipe(what):
            proc = subprocess.run(["sh", script], env=env, capture_output=True, text=True, timeout=120)
            if proc.returncode not in (0, 1) or proc.stderr:
                problems.append(f"{what}: status {proc.returncode}, stderr {proc.stderr!r}")
            return proc

        run_recipe("first run")
        sent = mails(box)
        for to, subject, body in sent:
            if not body.strip():
                problems.append(f"an empty mail to {to}: {subject!r}")
        # 1: each node its own reports, each line once.
        mailed = {}
        for to, subject, body in sent:
            m = re.fullmatch(r"Nodelist entry (\d+:\d+/\d+): please correct", subject)
            if not m:
                continue
            address = m.group(1)
            want_to = NODES.get(address, COORDINATOR)
            if to != want_to:
                problems.append(f"the reports of {address} went to {to}, not {want_to}")
            for line in body.splitlines():
                if not line.endswith(f"[{address}]"):
                    problems.append(f"the mail of {address} holds another's report: {line!r}")
                name = line.split(":", 1)[0]
                mailed.setdefault((name, address), []).append(line)
        for to, subject, body in sent:
            m = re.fullmatch(r"orvek: (\S+) as a whole", subject)
            if m:
                if to != COORDINATOR:
                    problems.append(f"{subject!r} went to {to}")
                mailed.setdefault((m.group(1), None), []).extend(body.splitlines())
        if mailed != expected:
            problems.append(f"the reports mailed differ from the reports made:\n  mailed   {mailed}\n  expected {expected}")
        for (name, address), lines in expected.items():
            if address is not None and "?" in address:
                problems.append(f"{name}: an address not complete: {address}")
        # 2: the coordinator's mails.
        subjects = [subject for to, subject, _ in sent if to == COORDINATOR]
        for want in ("orvek: configuration problems", "orvek: NET5050.SEG as a whole", "orvek: unknown segment NOTES.TXT"):
            if subjects.count(want) != 1:
                problems.append(f"the coordinator got {subjects.count(want)} mails {want!r}: {subjects}")
        if [s for s in subjects if s.endswith("as a whole")] != ["orvek: NET5050.SEG as a whole"]:
            problems.append(f"reports of a segment as a whole where there are none: {subjects}")
        config_mail = [body for to, subject, body in sent if subject == "orvek: configuration problems"]
        if config_mail and "legalpvt" not in config_mail[0]:
            problems.append(f"the configuration's problem is not named: {config_mail[0]!r}")
        # 3: moved aside by their status.
        for name, status in statuses.items():
            folder = "accepted" if status == 0 else "rejected"
            if not os.path.exists(os.path.join(spool, folder, name)):
                problems.append(f"{name} (status {status}) is not in {folder}/")
        if statuses["NET5040.SEG"] != 0 or statuses["NET5020.SEG"] != 1:
            problems.append(f"statuses {statuses}: the clean segment must pass and the faulty one fail")
        # The second run, the configuration mended: nothing is mailed again.
        with open(cfg, "w") as f:
            f.write(good_cfg)
        before = len(sent)
        run_recipe("second run")
        again = mails(box)[before:]
        if again:
            problems.append(f"the second run mailed again: {again}")
        # 4: no configuration: the coordinator hears of it, the segment stays.
        os.remove(cfg)
        with open(os.path.join(spool, "NET5040.SEG"), "wb") as f:
            f.write(SEGMENTS["NET5040.SEG"][1])
        before = len(mails(box))
        run_recipe("run without a configuration")
        last = mails(box)[before:]
        if len(last) != 1 or last[0][0] != COORDINATOR or "cannot open" not in last[0][2]:
            problems.append(f"a run that could not check mailed {last}")
        if not os.path.exists(os.path.join(spool, "NET5040.SEG")):
            problems.append("the segment a run could not check was moved")
        print(f"{len(sent)} mails in the first run")
    for p in problems:
        print("FAIL " + p)
    print("ok" if not problems else f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
