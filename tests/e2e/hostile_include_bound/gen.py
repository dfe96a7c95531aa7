# SPDX-License-Identifier: MIT
# The bound on include statements at its limit: 1000 includes of an empty file
# are all followed; the 1001st gets one error 01 with its name, and the 1002nd
# (another name) is passed over in silence. The statements after them still load.
open("empty.cfg", "wb").write(b"")
open("Orvek.cfg", "wb").write(b"include empty.cfg\n" * 1000 + b"include one-too-many.cfg\ninclude two-too-many.cfg\nflags CM\n")
line = b"Pvt,1,Node_1,Here,Jo,-Unpublished-,300,CM,XX\n"
open("stdin", "wb").write(line)
open("expected.stdout", "wb").write(b"***Error 01 -- one-too-many.cfg\n\n\n" + line + b"***Error 103 -- XX\n***Error 105 -- \n")
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
