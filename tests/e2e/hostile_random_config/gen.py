# SPDX-License-Identifier: MIT
# A configuration of 64 KB of random bytes (a fixed linear congruential
# sequence, with no Ctrl-Z so that all of it is read). Any piece that happens to begin with a keyword is altered, so the
# configuration holds no statement at all: the run is that of an empty one.
KEYWORDS = (b"include", b"flags", b"implies", b"network", b"legal_pvt")
state = 20261222
data = bytearray()
for _ in range(65536):
    state = (state * 1103515245 + 12345) & 0x7FFFFFFF
    data.append((state >> 16) & 0xFF)


for i, c in enumerate(data):
    if c == 0x1A:
        data[i] = 0x1B  # keep the whole file readable: a Ctrl-Z would end it


def delivered(buf):
    """The characters the reader delivers, with their offsets in `buf`, split into 399-character pieces."""
    out, piece, i = [], [], 0
    while i < len(buf):
        if buf[i] == 0x0D:
            i += 1
            if i == len(buf):
                break
        piece.append((buf[i], i))
        if buf[i] == 0x0A or len(piece) == 399:
            out.append(piece)
            piece = []
        i += 1
    if piece:
        out.append(piece)
    return out


changed = True
while changed:
    changed = False
    for piece in delivered(data):
        k = 0
        while k < len(piece) and piece[k][0] in (0x20, 0x09, 0x0D):
            k += 1
        head = bytes(c for c, _ in piece[k:k + 9]).lower()
        if head.startswith(b";") or any(head.startswith(w) for w in KEYWORDS):
            data[piece[k][1]] = 0x41  # 'A' breaks the keyword
            changed = True
open("Orvek.cfg", "wb").write(bytes(data))
stdin = b",1,Node_1,Here,Jo,1-2-3,300\n,2,Node_2,Here,Jo,1-2-3,300,\n"
out = (b"\n\n,1,Node_1,Here,Jo,1-2-3,300\n***Error 106 -- Illegal phone\n"
       b"\n\n,2,Node_2,Here,Jo,1-2-3,300,\n***Error 106 -- Illegal phone\n")
open("stdin", "wb").write(stdin)
open("expected.stdout", "wb").write(out)
open("expected.stderr", "wb").write(b"Orvek v.00.00alpha\n")
