# SPDX-License-Identifier: MIT
# One file of 101 implication rules included 999 times (44 KB of
# configuration): unbounded, 100,899 rules compiled, 7 s and 1.5 GB to load.
# The compiled patterns of one load may take 16 MiB: every include counts
# again, so the rules load up to the one whose patterns pass the budget,
# which gets error 01 with the name of its file; from there on nothing is
# compiled, and the load goes on until the 100,001st statement passes the
# bound on statements (error 01 again, and nothing more is loaded). The
# second include of the file is warned about. The places of both errors are
# worked out here.
#
# Each rule compiles " Fnnn " (1,864 bytes: the 1,624-byte record, the
# program and its side tables) and "( N00 )|...|( N59 )" (12,860 bytes): the
# sizes the engine gives these patterns, the same for every rule. Net 100's
# phone rule before them compiles "^((1))" (2,008 bytes).
BUDGET = 16 << 20
MAX_STATEMENTS = 100000
RULE_BYTES = 1864 + 12860
PREFIX_BYTES = 2008
INCLUDES = 999
RULES = 101

names = " ".join("N%02d" % i for i in range(60))
statements = ["implies F%03d = %s\n" % (i, names) for i in range(RULES)]
open("rules.cfg", "w").write("".join(statements))
open("Orvek.cfg", "w").write("network 100 - 1\nflags .*\n" + "include rules.cfg\n" * INCLUDES)

# Reads as the loader does: every statement counts, each rule is charged.
out = ['Orvek.cfg:4: warning: "rules.cfg" is included again (first at Orvek.cfg:3): '
       'its statements load once more with each include\n']
counted, charged, spent = 2, PREFIX_BYTES, False  # the network and flags statements
for include in range(INCLUDES):
    counted += 1
    done = False
    for line in range(1, RULES + 1):
        counted += 1
        if counted > MAX_STATEMENTS:
            out.append("rules.cfg:%d: error 01: rules.cfg: the bound of 100,000 statements is reached\n" % line)
            done = True
            break
        if not spent and charged + RULE_BYTES > BUDGET:
            out.append("rules.cfg:%d: error 01: rules.cfg: the budget of 16 MiB of compiled patterns is spent\n" % line)
            spent = True
        elif not spent:
            charged += RULE_BYTES
    if done:
        break

# Every loaded copy of F000's rule holds; the first is reported, its reason
# the statement cut to 99 characters.
lines = ["Host,100,Net_100,Here,Jo,1-2-3,300\n",
         ",1,Node_1,Here,Jo,1-2-3,300,F000,N59\n",
         ",2,Node_2,Here,Jo,1-2-3,300,F100,XA\n"]
# The reason names the entry's two flags, the implied one found first in it.
out.append("in.ndl:2: error 104: N59 is already implied by F000 [?:100/1]\n")
open("in.ndl", "w").write("".join(lines))
open("args", "w").write("-q\n-f\ngnu\n-c\nOrvek.cfg\nin.ndl\n")
open("expected.stdout", "w").write("".join(out))
# Each error 01 makes the status 2, and says so on standard error as well.
open("expected.stderr", "w").write("".join("orvek: " + line.split(": error 01: ", 1)[0] + ": " +
                                           line.split(": error 01: ", 1)[1] for line in out if ": error 01: " in line))
open("expected.status", "w").write("2\n")
