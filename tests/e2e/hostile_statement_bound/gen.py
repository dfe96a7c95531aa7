# SPDX-License-Identifier: MIT
# The bound on statements at its limit: 100000 statements load (the last of
# them the flag CM); the 100001st is the first one past the bound: one error
# 01 with the name of the file being read, and nothing more is loaded (XX
# stays illegal, and the file included after it is not read).
MAX_STATEMENTS = 100000
open("more.cfg", "wb").write(b"flags YY\n")
body = b"legal_pvt 1 1\n" * (MAX_STATEMENTS - 1) + b"flags CM\n" + b"flags XX\ninclude more.cfg\n"
open("Orvek.cfg", "wb").write(b"; comments are no statements\n" + body)
line = b"Pvt,1,Node_1,Here,Jo,-Unpublished-,300,CM,XX,YY\n"
open("stdin", "wb").write(line)
open("expected.stdout", "wb").write(b"***Error 01 -- Orvek.cfg\n\n\n" + line + b"***Error 103 -- XX\n***Error 103 -- YY\n***Error 105 -- \n")
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
