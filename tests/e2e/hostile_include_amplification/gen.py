# SPDX-License-Identifier: MIT
# Eight small files, each including the next ten times, the last one an
# implication rule: unbounded, a hundred million includes and a million rules
# (3.9 GB, 41 s). At most 1000 include statements are followed: the 1001st
# gets one error 01 with its name, every later include is passed over in
# silence, and the load ends in milliseconds. The expected output is worked
# out here by following the includes in reading order.
MAX_INCLUDES = 1000
LEVELS = 8
open("Orvek.cfg", "wb").write(b"flags A B\nnetwork 1 -\n" + b"include f1.cfg\n" * 10)
for k in range(1, LEVELS):
    open("f%d.cfg" % k, "wb").write(b"include f%d.cfg\n" % (k + 1) * 10)
open("f%d.cfg" % LEVELS, "wb").write(b"implies A = B\n")

followed = 0
refused = None
def read(level):
    """Follows the includes of file `level` (0: Orvek.cfg) as the loader does."""
    global followed, refused
    if level == LEVELS:
        return
    for _ in range(10):
        if refused is not None:
            return
        if followed == MAX_INCLUDES:
            refused = b"f%d.cfg" % (level + 1)
            return
        followed += 1
        read(level + 1)
read(0)

lines = [b"Host,1,Net_1,Here,Jo,1-2-3,300\n", b",2,Node_2,Here,Jo,1-2-3,300,A,B\n"]
out = b"1 -> 0 ^(())\n***Error 01 -- " + refused + b"\n"
out += b"\n\n" + lines[0] + b"\n\n" + lines[1] + b"***Error 104 -- A = B\n\n"
open("stdin", "wb").write(b"".join(lines))
open("expected.stdout", "wb").write(out)
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
