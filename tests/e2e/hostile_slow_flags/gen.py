# SPDX-License-Identifier: MIT
# 26 flags statements, each a pattern that loops over a list of alternatives
# that all match any character: a backtracking test of a long flag that does
# not end in "y" tries every way to split it. Each flag is tested against the
# whole alternation, so this is the slowest legal-flags pattern a few hundred
# bytes can make (82 ms a line before the matcher kept its failures). The
# output is defined all the same: flags ending in "y" are legal, others 103.
alternatives = "|".join(["."] * 14)
open("Orvek.cfg", "w").write("".join("flags ((%s)[a-z]*)*y\n" % alternatives for _ in range(26)))
flags = ["abcdefghijklmnopqrstuvwxz" * 2, "legaly", "abcdefghijklmnopqrstuvwxy", "nearlyz"]
lines = [",%d,Node_%d,Here,Jo,-Unpublished-,300,%s\n" % (n, n, ",".join(flags)) for n in range(1, 6)]
out = b""
for line in lines:
    out += b"\n\n" + line.encode() + b"***Error 102 -- -Unpublished- but not Pvt\n"
    out += b"".join(b"***Error 103 -- %s\n" % f.encode() for f in flags if not f.endswith("y"))
open("stdin", "w").write("".join(lines))
open("expected.stdout", "wb").write(out)
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
