# SPDX-License-Identifier: MIT
# A FIFO without a writer named by an include: opening it for reading would
# block for ever. It is refused with error 01 without blocking (the runner's
# timeout turns a regression into a failure instead of a hang).
import os
os.mkfifo("pipe.cfg")
open("Orvek.cfg", "wb").write(b"include pipe.cfg\nflags CM\n")
line = b",1,Node_1,Here,Jo,1-2-3,300,CM\n"
open("stdin", "wb").write(line)
open("expected.stdout", "wb").write(b"***Error 01 -- pipe.cfg\n\n\n" + line + b"***Error 106 -- Illegal phone\n")
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
