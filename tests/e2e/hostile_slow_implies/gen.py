# SPDX-License-Identifier: MIT
# One implication rule whose implying name is a list of 95 alternatives (the
# empty one and 94 times "x") before "[^x]*x": tried on every entry's flag
# list, each start position tries every alternative (9.4 ms a line before).
# The rule applies to an entry with a flag that ends in "x" and holds no
# other "x"; with Z as well, the entry breaks it (104).
name = "(|" + "|".join(["x"] * 94) + ")[^x]*x"
assert len(name) <= 198  # the implying name is cut at 198 characters
statement = "implies %s = Z\n" % name
open("Orvek.cfg", "w").write("flags .*\n" + statement)
rows = [("abx,Z", True), ("abx,Y", False), ("abxx,Z", False), ("Z,qqx", True), ("aaaa,bbbb,Z", False)]
out = b""
lines = []
for n, (flags, breaks) in enumerate(rows, 1):
    line = ",%d,Node_%d,Here,Jo,-Unpublished-,300,%s\n" % (n, n, flags)
    lines.append(line)
    out += b"\n\n" + line.encode() + b"***Error 102 -- -Unpublished- but not Pvt\n"
    if breaks:
        out += b"***Error 104 -- " + statement[len("implies "):][:99].encode() + b"\n"  # the reason: 99 characters
open("stdin", "w").write("".join(lines))
open("expected.stdout", "wb").write(out)
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
