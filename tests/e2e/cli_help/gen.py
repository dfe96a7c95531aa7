# SPDX-License-Identifier: MIT
# The help names two things the build fixes: the folder of the shipped
# configurations and the bug address. CTest passes the build's values; run
# by hand, the runner checks against those of a build with the defaults.
import os

datadir = os.environ.get("ORVEK_E2E_DATADIR", "/usr/local/share/orvek")
bugs = os.environ.get("ORVEK_E2E_BUG_ADDRESS", "maintainers@orvek.example")
text = open("expected.stdout.in", encoding="utf-8").read()
os.remove("expected.stdout.in")
open("expected.stdout", "w", encoding="utf-8").write(
    text.replace("@DATADIR@", datadir).replace("@BUG_ADDRESS@", bugs))
