# SPDX-License-Identifier: MIT
# A configuration line of 100,000 characters: "flags CM", blanks, and "XX" at the
# very end. It is read in pieces of 399 characters; only the first piece starts
# with a keyword, so CM is legal and XX is not.
line = b"flags CM" + b" " * (100000 - len(b"flags CM") - len(b"XX\n")) + b"XX\n"
assert len(line) == 100000
open("Orvek.cfg", "wb").write(line + b"network 50 -\n")
stdin = b",1,Node_1,Here,Jo,1-2-3,300,CM,XX\n"
open("stdin", "wb").write(stdin)
open("expected.stdout", "wb").write(b"50 -> 0 ^(())\n\n\n" + stdin + b"***Error 103 -- XX\n")
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
