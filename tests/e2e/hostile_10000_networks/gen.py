# SPDX-License-Identifier: MIT
# A configuration with 10,000 networks: one trace line each, in order; the
# lookup still finds the last one and refuses a phone of the wrong length.
N = 10000
cfg = b"".join(b"network %d 8 7[0-9]\n" % n for n in range(1, N + 1))
trace = b"".join(b"%d -> 8 ^((7[0-9]))\n" % n for n in range(1, N + 1))
lines = [b"Host,9999,Net_9999,Somewhere,Jo_Host,7123-4567,300\n",
         b",1,Node_1,Somewhere,Jo_Node,7123-456,300\n",
         b",2,Node_2,Somewhere,Jo_Node,6123-4567,300\n",
         b"Host,10000,Net_10000,Somewhere,Jo_Host,79-12-3456,300\n"]
out = trace
out += b"\n\n" + lines[0]
out += b"\n\n" + lines[1] + b"***Error 106 -- Illegal phone\n"
out += b"\n\n" + lines[2] + b"***Error 106 -- Illegal phone\n"
out += b"\n\n" + lines[3]
open("Orvek.cfg", "wb").write(cfg)
open("stdin", "wb").write(b"".join(lines))
open("expected.stdout", "wb").write(out)
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
