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
    for reason in ("prefix", "-Unpublished- but not Pvt"):
        record = {"file": name, "line": 1, "address": "?:?/1", "code": 102, "reason": reason, "entry": LINE}
        out.append(json.dumps(record, ensure_ascii=False, separators=(",", ":")))
n = len(NAMES)
summary = {"summary": {"files": n, "lines": n, "entries": n, "reports": 2 * n, "codes": {"102": 2 * n},
                       "status": 1, "result": "FAIL"}}
out.append(json.dumps(summary, separators=(",", ":")))
open("expected.stdout", "w", encoding="utf-8").write("\n".join(out) + "\n")
open("expected.stderr", "w").write("")
open("expected.status", "w").write("1\n")
open("Orvek.cfg", "w").write("")
open("args", "w", encoding="utf-8").write("\n".join(["-f", "json"] + NAMES) + "\n")
