#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes a large nodelist out of a real one: the Z2DAILY of the project's data
folder, its entries repeated until the list has the lines asked for.

Copy k (from 0) of the entries has every zone number moved up by k times the
largest zone number of the source, so that no copy duplicates a zone, net or
node of another and the structure checks see one long, clean list (zones up
to 32767: at most 8,191 copies of a four-zone source, about 11.4 million
lines). The source's prologue (the comments before its first entry) comes
once, after a fresh header line whose check value is the CRC-16 of the new
list (binascii.crc_hqx over every byte from the second line to the Ctrl-Z),
so the header check passes as it does on the source. Lines end in CR LF, the
list in one Ctrl-Z, as published. A list cut at its line count may end
inside a copy.

  repeat_z2daily.py --lines 1000000 --out big.ndl
  repeat_z2daily.py --verify big.ndl     # the header's value against the bytes
"""

import argparse
import binascii
import os
import sys

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'shared', 'data', 'nodelists',
                      'z2daily-2025.067')
MAX_ZONE = 32767
CTRL_Z = b'\x1a'


def read_source(path):
    """The source's prologue lines and its entry lines (each without its line
    end), from its second line up to its Ctrl-Z."""
    with open(path, 'rb') as f:
        data = f.read()
    end = data.find(CTRL_Z)
    if end >= 0:
        data = data[:end]
    lines = data.split(b'\r\n')
    if lines and lines[-1] == b'':
        lines.pop()
    body = lines[1:]
    first = next((i for i, line in enumerate(body) if not line.startswith(b';') and line.strip()), len(body))
    return body[:first], body[first:]


def zone_of(line):
    """The zone number of a Zone line (any letter case), or None."""
    fields = line.split(b',', 2)
    if len(fields) < 2 or fields[0].lower() != b'zone' or not fields[1].isdigit():
        return None
    return int(fields[1])


def copy_maker(entries):
    """A function giving the bytes of copy k, and the zone step between copies."""
    parts = []  # (bytes before the zone number, zone number, bytes after it) or (bytes,)
    step = 0
    for line in entries:
        zone = zone_of(line)
        if zone is None:
            parts.append((line + b'\r\n',))
            continue
        step = max(step, zone)
        head, _, tail = line.split(b',', 2)
        parts.append((head + b',', zone, b',' + tail + b'\r\n'))
    if step == 0:
        sys.exit('the source has no Zone line to move')

    def copy(k):
        shift = k * step
        return b''.join(p[0] if len(p) == 1 else b'%s%d%s' % (p[0], p[1] + shift, p[2]) for p in parts)

    return copy, step


def body_chunks(prologue, entries, lines):
    """The list after its header, in chunks: `lines` lines in all, the header
    counted."""
    copy, step = copy_maker(entries)
    left = lines - 1
    head = prologue[:max(left, 0)]
    if head:
        yield b''.join(line + b'\r\n' for line in head)
    left -= len(head)
    k = 0
    while left > 0:
        if (k + 1) * step > MAX_ZONE:
            sys.exit('too many lines: the zone numbers would pass %d' % MAX_ZONE)
        chunk = copy(k)
        if left < len(entries):
            chunk = b''.join(line + b'\r\n' for line in chunk.split(b'\r\n')[:left])
        yield chunk
        left -= len(entries)
        k += 1
    yield CTRL_Z


def header(crc, lines):
    return b';A FidoNet Nodelist for the benchmarks (Z2DAILY 2025.067 repeated, %d lines) : %05d\r\n' % (lines, crc)


def write_list(source, lines, out):
    prologue, entries = read_source(source)
    crc = 0
    for chunk in body_chunks(prologue, entries, lines):
        if chunk != CTRL_Z:
            crc = binascii.crc_hqx(chunk, crc)
    out.write(header(crc, lines))
    for chunk in body_chunks(prologue, entries, lines):
        out.write(chunk)


def verify(path):
    """True when the header's five digits are the CRC-16 of the bytes from the
    second line up to the Ctrl-Z."""
    with open(path, 'rb') as f:
        data = f.read()
    first = data.index(b'\n') + 1
    end = data.find(CTRL_Z)
    stated = int(data[:first].rstrip().rsplit(b':', 1)[1])
    computed = binascii.crc_hqx(data[first:end if end >= 0 else len(data)], 0)
    print('%s: header %05d, computed %05d: %s' % (path, stated, computed, 'right' if stated == computed else 'WRONG'))
    return stated == computed


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--lines', type=int, default=1000000, help='lines of the list, the header counted (default 1000000)')
    ap.add_argument('--source', default=SOURCE, help='the list to repeat (default: the data folder\'s Z2DAILY)')
    ap.add_argument('--out', default='-', help='the list (default standard output)')
    ap.add_argument('--verify', metavar='LIST', help='only check the header of LIST against its bytes')
    args = ap.parse_args()
    if args.verify:
        sys.exit(0 if verify(args.verify) else 1)
    if args.lines < 1:
        sys.exit('--lines must be at least 1')
    if args.out == '-':
        write_list(args.source, args.lines, sys.stdout.buffer)
    else:
        with open(args.out, 'wb') as out:
            write_list(args.source, args.lines, out)


if __name__ == '__main__':
    main()
