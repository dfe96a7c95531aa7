# SPDX-License-Identifier: MIT
# File names in the gnu format, as a model written here from the rule says:
# a name is written as it is, unless it holds a ":", a byte that is not
# printable (a control character, a byte of no UTF-8 character) or begins
# with a quote; then it is quoted, with \" \\ \t \n and \xHH inside, so the
# place after it is always found at the first ":" outside quotes.
# Standard input is "-", and a file named "-" (here the configuration) is
# "./-", so that neither is mistaken for the other.
import unicodedata

LINE = "Zonk,1,S,L,S,1-2,300\n"
NAMES = ["a:b.ndl", "tab\there.ndl", '"q".ndl', "x\"y.ndl", "\u00e9t\u00e9.ndl", "plain.ndl", "line\u2028sep.ndl"]


def printable(ch):
    cp = ord(ch)
    return not (cp < 0x20 or 0x7F <= cp <= 0x9F or cp in (0x2028, 0x2029))


def gnu_name(name):
    if name == "-":
        return "./-"
    quote = name == "" or name.startswith('"') or ":" in name or not all(printable(c) for c in name)
    if not quote:
        return name
    out = []
    for ch in name:
        if ch == "\t":
            out.append("\\t")
        elif ch == "\n":
            out.append("\\n")
        elif not printable(ch):
            out.extend("\\x%02X" % b for b in ch.encode("utf-8"))
        elif ch in '"\\':
            out.append("\\" + ch)
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


reasons = [("102", "prefix Zonk: must be empty or one of Zone Region Host Hub Hold Down Pvt (letter case counts)"),
           ("106", "phone 1-2 is not legal in net 50: no phone is legal there without a network statement")]
out = ["./-:1: error 03: profile x: the one profile known is fts-5000"]
for name in NAMES:
    with open(name, "w", encoding="utf-8") as f:
        f.write(LINE)
for name in NAMES + ["<stdin>"]:
    shown = "-" if name == "<stdin>" else gnu_name(name)
    out += [f"{shown}:1: error {code}: {reason} [?:?/1]" for code, reason in reasons]
open("-", "w").write("profile x\n")
open("stdin", "w").write(LINE)
open("args", "w", encoding="utf-8").write("\n".join(["-f", "gnu", "-c", "-"] + NAMES + ["-"]) + "\n")
open("expected.stdout", "w", encoding="utf-8").write("\n".join(out) + "\n")
open("expected.stderr", "w").write("")
open("expected.status", "w").write("1\n")
