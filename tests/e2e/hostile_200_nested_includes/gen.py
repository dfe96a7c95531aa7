# SPDX-License-Identifier: MIT
# A chain of 200 nested includes. Each level includes the next and then states
# its own network, so the trace lines come deepest first; the one flag is named
# in the deepest file.
DEPTH = 200
open("Orvek.cfg", "wb").write(b"include inc1.cfg\n")
for k in range(1, DEPTH + 1):
    body = b"include inc%d.cfg\n" % (k + 1) if k < DEPTH else b"flags DEEP\n"
    open("inc%d.cfg" % k, "wb").write(body + b"network %d -\n" % k)
trace = b"".join(b"%d -> 0 ^(())\n" % k for k in range(DEPTH, 0, -1))
lines = [b"Host,1,Net_1,Here,Jo,1-2-3,300,DEEP\n", b",7,Node_7,Here,Jo,1-2-3,300,DEEP,XX\n"]
out = trace + b"\n\n" + lines[0] + b"\n\n" + lines[1] + b"***Error 103 -- XX\n"
open("stdin", "wb").write(b"".join(lines))
open("expected.stdout", "wb").write(out)
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
