# SPDX-License-Identifier: MIT
# File names in the json format: a name that is valid UTF-8 is written as
# it is, so that a script can open the file it names; a quote or a tab in it
# is escaped as JSON asks. The expected lines are made here with Python's
# own JSON writer.
import json

LINE = "Zonk,1,S,L,S,-Unpublished-,300"
NAMES = ["é.ndl", "net€5020.ndl", "hub😀.ndl", 'a"b.ndl', "tab\there.ndl"]

out = []
for name in NAMES:
    with open(name, "w", encoding="utf-8") as f:
        f.write(LINE + "\n")
    for reason, value in (("prefix Zonk: must be empty or one of Zone Region Host Hub Hold Down Pvt"
                           " (letter case counts)", "Zonk"),
                          ("phone -Unpublished-: only a Pvt entry may be unpublished", "-Unpublished-")):
        record = {"file": name, "line": 1, "address": "?:?/1", "code": 102, "severity": "error", "reason": reason,
                  "value": value, "entry": LINE}
        out.append(json.dumps(record, ensure_ascii=False, separators=(",", ":")))
n = len(NAMES)
segments = [{"file": name, "lines": 1, "entries": 1, "errors": 2, "warnings": 0, "codes": {"102": 2},
             "status": 1, "result": "FAIL"} for name in NAMES]
summary = {"summary": {"segments": segments, "files": n, "lines": n, "entries": n, "reports": 2 * n,
                       "errors": 2 * n, "warnings": 0, "codes": {"102": 2 * n}, "status": 1, "result": "FAIL"}}
out.append(json.dumps(summary, ensure_ascii=False, separators=(",", ":")))
open("expected.stdout", "w", encoding="utf-8").write("\n".join(out) + "\n")
open("expected.stderr", "w").write("")
open("expected.status", "w").write("1\n")
open("Orvek.cfg", "w").write("")
open("args", "w", encoding="utf-8").write("\n".join(["-f", "json"] + NAMES) + "\n")
