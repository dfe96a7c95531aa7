# SPDX-License-Identifier: MIT
# 7.5 KB of implication rules whose implying name is a long empty
# alternation before ".*x", included 100 times: 3,600 rules, each tried on
# every entry's flag list. When the automata's total was spent the rules past
# it went to the backtracker: 460 ms a line. Now every rule keeps an
# automaton of its own, and the compiled patterns pass the load's budget of
# 16 MiB at the 1,045th rule: it gets error 01 with its file's name, and no
# rule after it is compiled. The output is what the rules say: the entries
# of 28 short flags break no rule, the one with a flag ending in "x" and X00
# breaks the first.
#
# Each rule compiles " (|...|).*x " (14,120 bytes: the record, the program of
# 191 alternatives and its side tables) and "( X00 )" (1,936 bytes).
BUDGET = 16 << 20
RULE_BYTES = 14120 + 1936
INCLUDES = 100
RULES = 36

name = "(" + "|" * 190 + ").*x"
statements = ["implies %s = X%02d\n" % (name, i) for i in range(RULES)]
assert len("".join(statements)) == 7560
open("rules.cfg", "w").write("".join(statements))
open("Orvek.cfg", "w").write("flags .*\n" + "include rules.cfg\n" * INCLUDES + "network 100 - 1\n")

loaded = BUDGET // RULE_BYTES  # the rules within the budget; the next passes it
place = loaded % RULES + 1
out = ['Orvek.cfg:3: warning: "rules.cfg" is included again (first at Orvek.cfg:2): '
       'its statements load once more with each include\n',
       "rules.cfg:%d: error 01: rules.cfg: the budget of 16 MiB of compiled patterns is spent\n" % place]
# Net 100's phone rule comes after the budget is spent: it is not compiled,
# and the net's phones are refused as a net's without rules of its own are.
short = ",".join("ABCDEFGHIJKLMNOPQRSTUVWXYZ01")
lines = ["Host,100,Net_100,Here,Jo,-Unpublished-,300,%s\n" % short]
out.append("in.ndl:1: error 102: phone -Unpublished-: only a Pvt entry may be unpublished [?:100/0]\n")
for n in range(1, 22):
    flags = short if n < 21 else "A,ax,X00"
    lines.append(",%d,Node_%d,Here,Jo,1-2-3,300,%s\n" % (n, n, flags))
    out.append("in.ndl:%d: error 106: phone 1-2-3 is not legal in net 100: no phone is legal there without a "
               "network statement [?:100/%d]\n" % (n + 1, n))
# The reason names the entry's two flags: X00, implied by "ax" (" ax " is
# what the empty alternation, ".*x" and the blanks around it take).
out.append("in.ndl:22: error 104: X00 is already implied by ax [?:100/21]\n")
open("in.ndl", "w").write("".join(lines))
open("args", "w").write("-q\n-f\ngnu\n-c\nOrvek.cfg\nin.ndl\n")
open("expected.stdout", "w").write("".join(out))
# The error 01 of the budget makes the status 2, and says so on standard error.
open("expected.stderr", "w").write("orvek: rules.cfg:%d: rules.cfg: the budget of 16 MiB of compiled patterns is spent\n"
                                   % place)
open("expected.status", "w").write("2\n")
