# SPDX-License-Identifier: MIT
# Every cause of error 01 in one load, each with its place, in the gnu
# format and on standard error: a file that cannot be opened, a directory,
# an include cycle, the include past the bound of 1,000 includes, and the
# statement past the bound of 100,000 statements. The load goes on after
# each (and ends at the statement bound); the segment is still checked, and
# the status is 2.
import os

MAX_INCLUDES = 1000
MAX_STATEMENTS = 100000
os.mkdir("sub")
open("empty.cfg", "w").write("")
lines = ["include missing.cfg", "include sub", "include Orvek.cfg"]
lines += ["include empty.cfg"] * (MAX_INCLUDES - 3)
lines += ["include one-too-many.cfg", "flags CM"]
bound_line = len(lines) + 1 + (MAX_STATEMENTS - len(lines))  # the statement after the last one counted
lines += ["legal_pvt 1 1"] * (MAX_STATEMENTS - len(lines) + 1)
lines += ["flags XX"]
open("Orvek.cfg", "w").write("\n".join(lines) + "\n")
open("seg.ndl", "w").write(",1,Node_1,Berlin,Jan_Meier,1-2,300,CM\n")
open("args", "w").write("-f\ngnu\nseg.ndl\n")

causes = [
    (1, "missing.cfg", "cannot open: No such file or directory"),
    (2, "sub", "not a regular file"),
    (3, "Orvek.cfg", "include cycle"),
    (MAX_INCLUDES + 1, "one-too-many.cfg", "the bound of 1,000 includes is reached"),
    (bound_line, "Orvek.cfg", "the bound of 100,000 statements is reached"),
]
out = "".join(f"Orvek.cfg:{line}: error 01: {name}: {cause}\n" for line, name, cause in causes[:3])
# The second include of the same file is warned about: its rules load again.
out += ('Orvek.cfg:5: warning: "empty.cfg" is included again (first at Orvek.cfg:4): '
        "its statements load once more with each include\n")
out += "".join(f"Orvek.cfg:{line}: error 01: {name}: {cause}\n" for line, name, cause in causes[3:])
out += ("seg.ndl:1: error 106: phone 1-2 is not legal in net 50: "
        "no phone is legal there without a network statement [?:?/1]\n")
err = "".join(f"orvek: Orvek.cfg:{line}: {name}: {cause}\n" for line, name, cause in causes)
open("expected.stdout", "w").write(out)
open("expected.stderr", "w").write(err)
open("expected.status", "w").write("2\n")
