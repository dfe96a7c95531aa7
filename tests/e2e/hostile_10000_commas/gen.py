# SPDX-License-Identifier: MIT
# A line of 10,000 commas. Pieces of 199 characters: the seven leading fields
# are empty (the empty prefix is legal, the other six are reported), and every
# further empty field is an empty flag, which "flags CM" does not allow.
COMMAS = 10000
line = b"," * COMMAS + b"\n"
SIX = b"".join(b"***Error 102 -- %s\n" % r for r in (
    b"node number", b"system name", b"location", b"sysop name", b"phone number", b"baud rate"))
out = bytearray()
for at in range(0, len(line), 199):
    piece = line[at:at + 199]
    fields = piece.count(b",") + 1
    out += b"\n\n" + piece + SIX + b"***Error 103 -- \n" * max(0, fields - 7)
open("stdin", "wb").write(line)
open("expected.stdout", "wb").write(bytes(out))
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
open("Orvek.cfg", "wb").write(b"flags CM\n")
