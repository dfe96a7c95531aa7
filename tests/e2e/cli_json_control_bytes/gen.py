# SPDX-License-Identifier: MIT
# What readers take as line ends never stands raw in a json line: the bytes
# 0x80-0x9F of a list (the characters U+0080-U+009F) and, in a file name,
# U+0085, U+2028 and U+2029 are escaped as \uXXXX, so that a reader that
# splits lines at them (Python's splitlines()) sees each object on its line.
# The expected lines are written by a model of the escaping made here; the
# check that they read back line by line is made here too.
import json

SEG = b",1,Node_1,Berlin,Jo\x85e_M\x9Feier,-Unpublished-,300,CM,IBN\n"
NAME = "net\u2028line\u0085.ndl"
open(NAME, "wb").write(SEG)
# The entry's IBN has no address (110, a warning), which is not what is
# checked here.
open("Orvek.cfg", "w").write("profile fts-5000\nflags CM IBN\nignore 110\n")
open("args", "w", encoding="utf-8").write("-f\njson\n" + NAME + "\n")


def escaped(text):
    out = []
    for ch in text:
        cp = ord(ch)
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        elif cp < 0x20 or 0x7F <= cp <= 0x9F or cp in (0x2028, 0x2029):
            out.append("\\u%04x" % cp)
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


entry = SEG.rstrip(b"\n").decode("latin-1")
value = "Jo\x85e_M\x9feier"
reason = 'sysop name "Jo\\x85e_M\\x9Feier": byte 0x85 is not printable ASCII'
report = ('{"file":' + escaped(NAME) + ',"line":1,"address":"?:?/1","code":102,"severity":"error","reason":'
          + escaped(reason) + ',"value":' + escaped(value) + ',"entry":' + escaped(entry) + '}')
summary = ('{"summary":{"segments":[{"file":' + escaped(NAME) + ',"lines":1,"entries":1,"errors":1,"warnings":0,'
           '"codes":{"102":1},"status":1,"result":"FAIL"}],"files":1,"lines":1,"entries":1,"reports":1,"errors":1,'
           '"warnings":0,"codes":{"102":1},"status":1,"result":"FAIL"}}')
text = report + "\n" + summary + "\n"
assert len(text.splitlines()) == 2, "a line end stands raw in the expected lines"
assert json.loads(report)["value"] == value and json.loads(report)["file"] == NAME
open("expected.stdout", "w", encoding="utf-8").write(text)
open("expected.stderr", "w").write("")
open("expected.status", "w").write("1\n")
