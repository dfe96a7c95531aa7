# SPDX-License-Identifier: MIT
# A Ctrl-Z before the end of the file ends the reading there; under today's
# rules the lines it left unread are counted and reported at its line (112),
# in lines when data follows on later lines, in bytes when it stands on the
# Ctrl-Z's line alone; padding after it (more Ctrl-Z, NUL bytes, line ends)
# is not data. The entries after the Ctrl-Z are not checked (node 99 would
# be a 110).
entry = ",{n},Node_{n},Berlin,Jan_Meier,-Unpublished-,300,CM,IBN\r\n"
head = "Host,240,Net_240,Berlin,Anna_Schmidt,-Unpublished-,300,CM,IBN\r\n" + entry.format(n=1) + entry.format(n=2)
lost = "".join(entry.format(n=n) for n in range(3, 24)) + ",99,Nobody,Berlin,Ida_Lang,-Unpublished-,300,CM\r\n"
open("middle.seg", "wb").write((head + "\x1a" + lost).encode())
open("final.seg", "wb").write((head + "\x1aXMODEM").encode())
open("padded.seg", "wb").write((head + "\x1a\x1a\x1a\r\n\x00\x00").encode())
open("args", "w").write("-f\ngnu\n--segment\nnet:2:240\nmiddle.seg\nfinal.seg\npadded.seg\n")
open("Orvek.cfg", "w").write("profile fts-5000\nflags CM IBN\n")
# The entries before the Ctrl-Z give their IBN no address: a warning each,
# as the network's DNS may know them.
def warnings(seg):
    return "".join("%s:%d: warning 110: IBN without an address: no INA, none in the flag, and the system name %s "
                   "is no host name: nobody can find the node [2:240/%d]\n" % (seg, line, name, node)
                   for line, name, node in ((1, "Net_240", 0), (2, "Node_1", 1), (3, "Node_2", 2)))


open("expected.stdout", "w").write(
    warnings("middle.seg") +
    "middle.seg:4: error 112: Ctrl-Z before the end of the file: 22 lines after it were not read\n" +
    warnings("final.seg") +
    "final.seg:4: error 112: Ctrl-Z before the end of the file: 6 bytes after it were not read\n" +
    warnings("padded.seg"))
open("expected.stderr", "w").write("")
open("expected.status", "w").write("1\n")
