# SPDX-License-Identifier: MIT
# A 10 MB line without a newline, with an empty configuration. It is read in
# pieces of 199 characters; each piece is a bad prefix with every other field
# missing, and the last piece has no newline.
SIZE = 10 * 1024 * 1024
REPORTS = b"".join(b"***Error 102 -- %s\n" % r for r in (
    b"prefix", b"node number", b"system name", b"location", b"sysop name", b"phone number", b"baud rate"))
data = bytes(b"xyz"[i % 3] for i in range(199)) * (SIZE // 199 + 1)
data = data[:SIZE]
open("stdin", "wb").write(data)
out = bytearray()
for at in range(0, SIZE, 199):
    out += b"\n\n" + data[at:at + 199] + REPORTS
open("expected.stdout", "wb").write(bytes(out))
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
open("Orvek.cfg", "wb").write(b"")
