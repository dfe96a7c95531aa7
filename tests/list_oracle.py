# SPDX-License-Identifier: MIT
"""A nodelist's check value and a NODEDIFF applier, written from the format
alone (FTS-5000, sections 5.2 and 6), for the list tools' tests to hold
orvek against. It is short on purpose: every rule is one line here.

- A list ends at its first Ctrl-Z; a line ends at LF, a CR just before the
  LF belonging to the line end; the last line needs no line end.
- The first line ends with ":", five digits (blanks around them allowed):
  the CRC-16 (x^16+x^12+x^5+1, initial 0, which is binascii.crc_hqx) of every
  later line, each with CR LF.
- A diff: the old list's first line, then commands Ann (add the nn lines that
  follow), Cnn (copy nn old lines), Dnn (skip nn old lines), nn 1 to 32767;
  the result must verify, and no old line may be left over.
"""
import binascii
import re

CTRL_Z = b"\x1a"
MAX_COUNT = 32767


def lines_of(data):
    """The lines of a list or a diff as bytes, without their line ends."""
    data = data.split(CTRL_Z, 1)[0]
    parts = data.split(b"\n")
    last = parts.pop()  # the text after the last LF: a line only if not empty
    lines = [p[:-1] if p.endswith(b"\r") else p for p in parts]
    if last:
        lines.append(last)
    return lines


def list_bytes(lines):
    """A list as the format stores it: CR LF after every line, one Ctrl-Z."""
    return b"".join(line + b"\r\n" for line in lines) + CTRL_Z


def diff_bytes(lines):
    """A diff as the format stores it: CR LF after every line, no Ctrl-Z."""
    return b"".join(line + b"\r\n" for line in lines)


def computed_value(lines):
    return binascii.crc_hqx(b"".join(line + b"\r\n" for line in lines[1:]), 0)


def stated_value(header):
    m = re.fullmatch(rb".*:[ \t]*([0-9]{5})[ \t]*", header, re.S)
    return int(m[1]) if m else None


def verify(lines):
    """None when the list verifies, else the reason orvek gives (its 109)."""
    if not lines:
        return "no header"
    stated = stated_value(lines[0])
    if stated is None:
        return "no check value in the header"
    computed = computed_value(lines)
    return None if stated == computed else f"check value {stated:05d}, computed {computed:05d}"


def with_header(title, body):
    """A list whose header states the value of `body` (lines as bytes)."""
    lines = [b""] + body
    return [b";A " + title + b" : %05d" % computed_value(lines)] + body


class Fault(Exception):
    """Why a diff does not apply: the diff's line and orvek's reason."""

    def __init__(self, line, reason):
        super().__init__(f"{line}: {reason}")
        self.line = line
        self.reason = reason


def apply(old, diff):
    """The list `diff` makes of `old` (both lists of lines), or a Fault.
    The commands run a line at a time, so a fault is the first one met."""
    if not diff:
        raise Fault(0, "the diff is damaged: it is empty")
    if not old or diff[0] != old[0]:
        raise Fault(1, "not the list this diff applies to")

    def damaged(line, what):
        return Fault(line, "the diff is damaged: " + what)

    def old_or_damaged(line, what):
        why = verify(old)
        if why is not None and why.startswith("check value"):
            return Fault(line, "the old list was edited: " + why)
        return damaged(line, what)

    out, at, i = [], 0, 1
    header_line, command_line = None, 1

    def take(line, origin):
        nonlocal header_line
        out.append(line)
        if len(out) == 1:
            header_line = origin
            if stated_value(line) is None:
                raise damaged(origin, "no check value in the new header")

    while i < len(diff):
        command_line = i + 1
        m = re.fullmatch(rb"([ACD])([0-9]+)", diff[i])
        if not m:
            raise damaged(command_line, "unknown command")
        count = int(m[2])
        if not 1 <= count <= MAX_COUNT:
            raise damaged(command_line, "count out of range (1 to 32767)")
        i += 1
        for _ in range(count):
            if m[1] == b"A":
                if i == len(diff):
                    raise damaged(command_line, "add past the end of the diff")
                take(diff[i], i + 1)
                i += 1
            elif at == len(old):
                what = "copy" if m[1] == b"C" else "delete"
                raise old_or_damaged(command_line, what + " past the end of the old list")
            else:
                if m[1] == b"C":
                    take(old[at], command_line)
                at += 1
    if at < len(old):
        raise old_or_damaged(command_line, "old lines left after the last command")
    if not out:
        raise damaged(command_line, "the new list has no header")
    why = verify(out)
    if why is not None:
        old_why = verify(old)
        if old_why is not None and old_why.startswith("check value"):
            raise Fault(header_line, "the old list was edited: " + old_why)
        raise damaged(header_line, why)
    return out


def commands(diff):
    """The commands of a diff (lines) as (letter, count) pairs."""
    out, i = [], 1
    while i < len(diff):
        letter, count = diff[i][:1], int(diff[i][1:])
        out.append((letter, count))
        i += 1 + (count if letter == b"A" else 0)
    return out


def edit_count(diff):
    """Lines added and deleted by a diff: what a shortest diff has fewest of."""
    return sum(count for letter, count in commands(diff) if letter in (b"A", b"D"))


def diff_from_edits(old, new, edits):
    """A diff written from a list of edits of `old` (sorted, apart): each
    (start, end, lines) replaces old[start:end] with `lines`. The header is
    always replaced, as the first edit or beside it. `new` is the result."""
    out = [old[0]]

    def run(letter, count, added=()):
        added = list(added)
        while count > 0:
            chunk = min(count, MAX_COUNT)
            out.append(letter + b"%d" % chunk)
            if letter == b"A":
                out.extend(added[:chunk])
                added = added[chunk:]
            count -= chunk

    run(b"D", 1)
    run(b"A", 1, [new[0]])
    at = 1
    for start, end, lines in edits:
        start = max(start, 1)
        run(b"C", start - at)
        run(b"D", end - start)
        run(b"A", len(lines), lines)
        at = max(end, start)
    run(b"C", len(old) - at)
    return out
