#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The Internet units against oracles of this script's own.

The units answer through the line driver (tests/internet/probe.cpp, given
with --probe). Each group of texts is put to it in one run and every answer
compared with what an oracle says:

- IPv4 and IPv6 addresses: Python's ipaddress module parses them (it refuses
  leading zeros in a dotted quad since Python 3.9.5, as the units do). The
  texts are addresses written in every form RFC 4291 allows (each "::" a
  unit may choose, upper and lower case, zeros padded or not, a dotted quad
  at the end) and those texts damaged at random. Zone indexes ("%eth0"),
  which ipaddress takes and the units refuse by decision, are left out.
- The blocks out of reach: the IANA special-purpose registries written out
  here anew, as networks of the ipaddress module; an address falls in the
  most specific block that holds it (the units take the first in their
  order, so this also checks that order). The addresses tried are the ends
  of each block, their neighbours outside it, and random ones. As a second
  opinion, every address that ipaddress itself calls not global must be out
  of reach for the units too, except in the blocks the registry has made
  reachable since Python's copy of it was taken.
- Host names, e-mail addresses, ports and flag values: small models of RFC
  1123, RFC 5322's dot-atom and FTS-5001's flag forms, with the decisions of
  src/check/internet.h, on random texts of the characters that matter.

Prints "N passed, M failed" (one for each text) and exits 1 on a mismatch,
after the first mismatches of each group.
"""
import argparse
import ipaddress
import random
import re
import subprocess
import sys

SEED = 20260321
SHOWN = 10  # mismatches printed a group


def ask(probe, command, texts, extra=None):
    lines = []
    for t in texts:
        lines.append(command + "\t" + t + ("" if extra is None else "\t" + extra))
    out = subprocess.run([probe], input="\n".join(lines) + "\n", capture_output=True, text=True, check=True)
    answers = out.stdout.split("\n")[:-1]
    if len(answers) != len(texts):
        sys.exit("the probe gave %d answers to %d questions" % (len(answers), len(texts)))
    return answers


class Tally:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def compare(self, group, texts, got, want):
        shown = 0
        for t, g, w in zip(texts, got, want):
            if g == w:
                self.passed += 1
                continue
            self.failed += 1
            if shown < SHOWN:
                print("%s: %r: the unit says %r, the oracle %r" % (group, t, g, w))
                shown += 1


# ---- IP addresses ------------------------------------------------------------


def python_ipv4(text):
    if not re.fullmatch(r"[0-9.]*", text):
        return "fault"
    try:
        return "ok " + str(ipaddress.IPv4Address(text))
    except ValueError:
        return "fault"


def python_ipv6(text):
    try:
        return "ok " + ipaddress.IPv6Address(text).exploded.replace(":", "")
    except ValueError:
        return "fault"


def damaged(rng, text, alphabet):
    """The text with one random slip: a character dropped, doubled, changed or added."""
    if not text:
        return rng.choice(alphabet)
    i = rng.randrange(len(text))
    slip = rng.randrange(4)
    if slip == 0:
        return text[:i] + text[i + 1:]
    if slip == 1:
        return text[:i] + text[i] + text[i:]
    if slip == 2:
        return text[:i] + rng.choice(alphabet) + text[i + 1:]
    return text[:i] + rng.choice(alphabet) + text[i:]


def ipv4_texts(rng):
    texts = ["0.0.0.0", "255.255.255.255", "256.0.0.0", "1.2.3", "1.2.3.4.5", "01.1.1.1", "0.0.0.00", ""]
    for _ in range(3000):
        octets = [rng.choice([0, 1, 9, 10, 99, 100, 199, 200, 249, 250, 255, 256, 999, rng.randrange(256)])
                  for _ in range(rng.choice([3, 4, 4, 4, 5]))]
        parts = [("0" * rng.choice([0, 0, 0, 1, 2])) + str(o) for o in octets]
        text = ".".join(parts)
        texts.append(text if rng.random() < 0.6 else damaged(rng, text, "0123456789."))
    return texts


def random_ipv6(rng):
    """128 bits with runs of zero groups, as real addresses have them."""
    groups = [rng.choice([0, 0, 0, 1, 0xffff, rng.randrange(0x10000), rng.randrange(0x100)]) for _ in range(8)]
    return groups


def ipv6_text(rng, groups):
    """One of the texts RFC 4291 allows for the address."""
    quad = rng.random() < 0.2
    words = groups[:6] if quad else groups[:]
    def hexword(g):
        h = "%x" % g
        h = "0" * rng.randrange(0, 5 - len(h)) + h
        return h.upper() if rng.random() < 0.3 else h
    rendered = [hexword(g) for g in words]
    runs = [(i, j) for i in range(len(words)) for j in range(i + 1, len(words) + 1)
            if all(w == 0 for w in words[i:j])]
    if quad:
        tail = "%d.%d.%d.%d" % (groups[6] >> 8, groups[6] & 255, groups[7] >> 8, groups[7] & 255)
    if runs and rng.random() < 0.7:
        i, j = rng.choice(runs)
        head, rest = ":".join(rendered[:i]), ":".join(rendered[j:])
        if quad:
            rest = rest + ":" + tail if rest else tail
        return head + "::" + rest
    text = ":".join(rendered)
    return text + ":" + tail if quad else text


def ipv6_texts(rng):
    texts = ["::", "::1", "1::", "1:2:3:4:5:6:7::", "::2:3:4:5:6:7:8", "1:2:3:4:5:6:7:8::", ":::",
             "1::2::3", "::1.2.3.4", "::ffff:1.2.3.4", "1.2.3.4::", "::01.2.3.4", "12345::", "", ":", "1:2"]
    for _ in range(4000):
        groups = random_ipv6(rng)
        text = ipv6_text(rng, groups)
        if rng.random() < 0.5:
            texts.append(text)
        else:
            texts.append(damaged(rng, text, "0123456789abcdefgABCDEF:.:"))
        texts.append(ipaddress.IPv6Address(int("".join("%04x" % g for g in groups), 16)).compressed)
    return texts


# ---- The blocks out of reach --------------------------------------------------

# The IANA IPv4 and IPv6 Special-Purpose Address Registries, the entries not
# globally reachable (and the reachable ones inside them, as "reachable"),
# multicast, and the deprecated site-local block. Most specific wins.
REGISTRY = [
    ("0.0.0.0/8", "reserved"), ("10.0.0.0/8", "privateUse"), ("100.64.0.0/10", "shared"),
    ("127.0.0.0/8", "loopback"), ("169.254.0.0/16", "linkLocal"), ("172.16.0.0/12", "privateUse"),
    ("192.0.0.0/24", "reserved"), ("192.0.0.9/32", "reachable"), ("192.0.0.10/32", "reachable"),
    ("192.0.2.0/24", "documentation"), ("192.168.0.0/16", "privateUse"), ("198.18.0.0/15", "benchmarking"),
    ("198.51.100.0/24", "documentation"), ("203.0.113.0/24", "documentation"), ("224.0.0.0/4", "multicast"),
    ("240.0.0.0/4", "reserved"), ("255.255.255.255/32", "reserved"),
    ("::1/128", "loopback"), ("::/128", "reserved"), ("::ffff:0:0/96", "reserved"),
    ("64:ff9b:1::/48", "reserved"), ("100::/64", "reserved"),
    ("2001::/23", "reserved"), ("2001::/32", "reachable"), ("2001:1::1/128", "reachable"),
    ("2001:1::2/128", "reachable"), ("2001:1::3/128", "reachable"), ("2001:2::/48", "benchmarking"),
    ("2001:3::/32", "reachable"), ("2001:4:112::/48", "reachable"), ("2001:20::/28", "reachable"),
    ("2001:30::/28", "reachable"), ("2001:db8::/32", "documentation"), ("3fff::/20", "documentation"),
    ("5f00::/16", "reserved"), ("fc00::/7", "privateUse"), ("fe80::/10", "linkLocal"),
    ("fec0::/10", "reserved"), ("ff00::/8", "multicast"),
]
NETWORKS = [(ipaddress.ip_network(n), n, k) for n, k in REGISTRY]
# Reachable by the registry, not by the copy in Python 3.11's ipaddress.
NEWLY_REACHABLE = [ipaddress.ip_network(n) for n, k in REGISTRY if k == "reachable" and ":" in n]


def registry_answer(address):
    holding = [(net.prefixlen, text, kind) for net, text, kind in NETWORKS
               if net.version == address.version and address in net]
    if not holding:
        return "reachable"
    _, text, kind = max(holding)
    return "reachable" if kind == "reachable" else kind + " " + text


def reach_addresses(rng):
    found = []
    for net, _, _ in NETWORKS:
        first, last = int(net.network_address), int(net.broadcast_address)
        top = (1 << net.max_prefixlen) - 1
        for n in (first, last, first - 1, last + 1, rng.randint(first, last)):
            if 0 <= n <= top:
                found.append(ipaddress.ip_address(n) if net.version == 4 else ipaddress.IPv6Address(n))
    for _ in range(1500):
        found.append(ipaddress.IPv4Address(rng.randrange(1 << 32)))
        found.append(ipaddress.IPv6Address(rng.randrange(1 << 128)))
        found.append(ipaddress.IPv6Address((rng.choice([0x2001, 0xfe80, 0xfc00, 0x3fff, 0x2002]) << 112)
                                           | rng.randrange(1 << 112)))
    return found


def as_flag_text(address):
    return str(address) if address.version == 4 else "[" + address.compressed + "]"


def unit_kind(answer):
    """The kind and block of the probe's answer, without the source."""
    return " ".join(answer.split(" ")[:2])


# ---- Models of the name rules -------------------------------------------------

LABEL = re.compile(r"[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?")


def model_host(name):
    labels = name.split(".")
    return (len(name) <= 253 and len(labels) >= 2 and all(LABEL.fullmatch(l) for l in labels)
            and not labels[-1].isdigit())


ATEXT = r"[A-Za-z0-9!#$%&'*+\-/=?^_`{|}~]+"
DOT_ATOM = re.compile(ATEXT + r"(\." + ATEXT + r")*")


def model_mail(text):
    if "@" not in text or len(text) > 254:
        return False
    local, host = text.rsplit("@", 1)
    return len(local) <= 64 and DOT_ATOM.fullmatch(local) is not None and model_host(host)


def model_port(text):
    return re.fullmatch(r"[0-9]{1,5}", text) is not None and 1 <= int(text) <= 65535


def model_address(text):
    if text.startswith("["):
        return text.endswith("]") and "%" not in text and python_ipv6(text[1:-1]) != "fault"
    if re.fullmatch(r"[0-9.]+", text):
        return python_ipv4(text) != "fault"
    return text.lower() == "localhost" or model_host(text)


def model_flag(flag):
    """FTS-5001's forms: FLAG[:address][:port] for the protocol flags, INA:address,
    INO4 and ICM alone, a mail flag alone or with an e-mail address."""
    name, colon, value = flag.partition(":")
    name = name.upper()
    if name in ("IBN", "IFC", "IFT", "ITN", "IVM", "IP"):
        if not colon:
            return True
        m = re.fullmatch(r"(\[[^\]]*\]|[^:\[]+)?(?::([^:]*))?", value)
        if not m or (m.group(1) is None and m.group(2) is None):
            return False
        address, port = m.group(1), m.group(2)
        if address is None:  # ":port" is not there: a value of digits alone is the port
            return False
        if port is None and re.fullmatch(r"[0-9]+", address):
            return model_port(address)
        return model_address(address) and (port is None or model_port(port))
    if name == "INA":
        return bool(colon) and model_address(value)
    if name in ("INO4", "ICM"):
        return not colon
    if name in ("ITX", "IUC", "IMI", "ISE", "EVY", "EMA", "IEM"):
        return not colon or model_mail(value)
    return True


def name_texts(rng):
    texts = ["a" * 63 + ".org", "a" * 64 + ".org", ".".join(["a" * 63] * 4)[:253], "b" + ".".join(["a" * 63] * 4),
             "localhost", "x.1", "1.x", "-a.b", "a-.b", "a.b.", ".a.b", "a..b"]
    for _ in range(4000):
        n = rng.choice([1, 2, 3, 4, 8, 20, 62, 63, 64, 70])
        texts.append("".join(rng.choice("ab09-._Z") for _ in range(n)))
        labels = [rng.choice(["bbs", "x", "a1", "1", "12", "x-y", "-x", "x-", "", "a" * 63, "a" * 64, "x_y"])
                  for _ in range(rng.randint(1, 5))]
        texts.append(".".join(labels))
    return texts


def mail_texts(rng, names):
    texts = ["a@b.c", "@b.c", "a@", "a..b@c.d", ".a@c.d", "a.@c.d", "a@b@c.d", "x" * 64 + "@a.b", "x" * 65 + "@a.b"]
    for _ in range(3000):
        local = "".join(rng.choice("ab.+_-@!~(") for _ in range(rng.choice([0, 1, 3, 8, 64, 65])))
        texts.append(local + "@" + rng.choice(names))
        texts.append(local + rng.choice(["", "@"]) + rng.choice(names))
    return texts


def port_texts(rng):
    texts = ["0", "1", "65535", "65536", "00000", "000001", "", "1a"]
    for _ in range(2000):
        texts.append(str(rng.choice([0, 1, 65535, 65536, 99999, rng.randrange(70000)])).zfill(rng.choice([0, 5, 6])))
        texts.append("".join(rng.choice("0123456789:x") for _ in range(rng.randint(0, 6))))
    return texts


def flag_texts(rng):
    names = ["IBN", "ifc", "ITN", "IP", "INA", "INO4", "ICM", "IEM", "IMI", "EMA", "XA"]
    addresses = ["bbs.example.org", "bbs_x.org", "x", "192.0.2.1", "999.1.2.3", "[2001:db8::1]", "[::1",
                 "2001:db8::1", "[fe80::1%eth0]", "localhost", "evg33.ru.", "", "a@b.org", "mva2005.bk.ru"]
    ports = ["", "24554", "0", "65536", "x", "1:2"]
    texts = []
    for _ in range(4000):
        flag = rng.choice(names)
        shape = rng.randrange(4)
        if shape == 1:
            flag += ":" + rng.choice(addresses)
        elif shape == 2:
            flag += ":" + rng.choice(addresses) + ":" + rng.choice(ports)
        elif shape == 3:
            flag += ":" + rng.choice(ports)
        texts.append(flag)
    return texts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--probe", required=True, help="the line driver of the Internet units")
    args = parser.parse_args()
    if sys.version_info < (3, 9, 5):
        sys.exit("Python 3.9.5 or later is needed: older ipaddress takes leading zeros in a dotted quad")
    rng = random.Random(SEED)
    tally = Tally()

    texts = ipv4_texts(rng)
    got = [("ok " + a[3:]) if a.startswith("ok ") else "fault" for a in ask(args.probe, "ipv4", texts)]
    tally.compare("ipv4", texts, got, [python_ipv4(t) for t in texts])

    texts = [t for t in ipv6_texts(rng) if "%" not in t]
    got = [a if a.startswith("ok ") else "fault" for a in ask(args.probe, "ipv6", texts)]
    tally.compare("ipv6", texts, got, [python_ipv6(t) for t in texts])

    addresses = reach_addresses(rng)
    texts = [as_flag_text(a) for a in addresses]
    got = [unit_kind(a) for a in ask(args.probe, "reach", texts)]
    tally.compare("reach", texts, got, [registry_answer(a) for a in addresses])
    # The second opinion: what ipaddress calls not global is out of reach.
    second = [g if g != "reachable" or a.is_global or any(a in n for n in NEWLY_REACHABLE) else "out of reach"
              for a, g in zip(addresses, got)]
    tally.compare("reach by ipaddress", texts, got, second)

    names = name_texts(rng)
    got = [a == "ok" for a in ask(args.probe, "host", names)]
    tally.compare("host", names, got, [model_host(t) for t in names])

    texts = mail_texts(rng, names[:200] + ["x.org", "mail.ru"])
    got = [a == "ok" for a in ask(args.probe, "mail", texts)]
    tally.compare("mail", texts, got, [model_mail(t) for t in texts])

    texts = port_texts(rng)
    got = [a.startswith("ok") for a in ask(args.probe, "port", texts)]
    tally.compare("port", texts, got, [model_port(t) for t in texts])

    texts = flag_texts(rng)
    got = [a == "ok" for a in ask(args.probe, "flag", texts)]
    tally.compare("flag", texts, got, [model_flag(t) for t in texts])

    print("oracle: %d passed, %d failed" % (tally.passed, tally.failed))
    return 1 if tally.failed else 0


if __name__ == "__main__":
    sys.exit(main())
