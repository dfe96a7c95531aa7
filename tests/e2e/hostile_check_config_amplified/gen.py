# SPDX-License-Identifier: MIT
# --check-config on the 7.5 KB configuration of hostile_empty_alternations
# (3,600 costly rules): it used to exit 0 without a word. Now the second
# include of the file is warned about, the rule that passes the budget of
# compiled patterns gets its error 01, and the status is 1. The estimate of
# a line (1,044 rules loaded, about 200 steps each on the longest flag list)
# stays below its bound. No timing is involved: the same on every machine.
BUDGET = 16 << 20
RULE_BYTES = 14120 + 1936
RULES = 36
name = "(" + "|" * 190 + ").*x"
open("rules.cfg", "w").write("".join("implies %s = X%02d\n" % (name, i) for i in range(RULES)))
open("Orvek.cfg", "w").write("flags .*\n" + "include rules.cfg\n" * 100)
out = ('Orvek.cfg:3: warning: "rules.cfg" is included again (first at Orvek.cfg:2): '
       'its statements load once more with each include\n'
       "rules.cfg:%d: error 01: rules.cfg: the budget of 16 MiB of compiled patterns is spent\n"
       % (BUDGET // RULE_BYTES % RULES + 1))
open("args", "w").write("--check-config\n-c\nOrvek.cfg\n")
open("expected.stdout", "w").write(out)
open("expected.stderr", "w").write("")
open("expected.status", "w").write("1\n")
