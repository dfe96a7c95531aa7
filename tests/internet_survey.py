#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A survey of the real lists under the Internet and phone rules.

Reads every list of the nodelists folder (../shared/data/nodelists beside
the repository, or --nodelists) and asks the Internet units, through their
line driver (--probe, tests/internet/probe.cpp), about each entry. Lists,
per list, with the line of each finding:

- every Internet flag value the rules refuse, and which part is wrong;
- every address out of the Internet's reach (flag addresses, and system
  names that are addresses), with the network's accepted overlays;
- every entry with a protocol flag and no address anywhere (Pvt and Hold
  entries, which are not called, and Down entries, which take no mail,
  aside), and
  every one with a mail flag and no e-mail address anywhere;
- every system name fN.nM.zZ.DOMAIN, under the network's node domains, that
  names another node than its entry;
- the placeholder phones ("000-0-0-0-0", "00-00-000000", ...);
- the coordinator flags carried twice: ZEC in a zone, REC in a region, NEC
  or NC in a net (FTS-5001 section 6.2: at most one entry each), and
  whether the two entries have one sysop;
- every dialled phone the proposed zone rules (PHONE_ZONES, the statements
  tests/internet_survey.md proposes for the shipped FidoNet configuration)
  refuse, and the country codes of the published phones per zone and region.

The findings are read in tests/internet_survey.md. With --check, the faults
known to be in the lists must be among the findings, the zone rules must
refuse exactly the known phones and no other, and PHONE_ZONES must be the
phone_zone statements of the shipped FidoNet configuration: it prints
"N passed, M failed" and exits 1 when one is missing or extra. Exit 77
(skipped) when the folder is absent.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

SKIP = 77

# The networks of the lists: their node domains (the names a system name of
# the form fN.nM.zZ.DOMAIN is read under) and the overlay domains they accept.
FIDONET = {"name": "FidoNet", "domains": ["binkp.net", "fidonet.net", "fidonet.org"], "overlays": []}
NETWORKS = {
    "fidonet-1989.216": FIDONET,
    "fidonet-2009.002": FIDONET,
    "fidonet-2014.122": FIDONET,
    "z2daily-2025.067": FIDONET,
    "fsxnet.050": {"name": "fsxNet", "domains": [], "overlays": []},
    "tqwnet.233": {"name": "tqwNet", "domains": [], "overlays": []},
}

# The proposed zone rules of the FidoNet configuration, as its statements
# would give them: zone -> [(length of the phone's digits or None, prefix
# pattern)], any one of which passes. A zone without rules is held to
# phone_default (7 to 15 digits, the first not 0).
E164 = range(7, 16)
PHONE_ZONES = {
    1: [(11, "1")],
    2: [(n, p) for n in E164 for p in ("[2-4]", "7", "90", "97[0-9]", "99[2-8]")],
    3: [(n, p) for n in E164 for p in ("6", "8")],
    4: [(n, "5") for n in E164],
}
PHONE_DEFAULT = [(n, "[1-9]") for n in E164]

# The faults the lists are known to hold: (list, line, kind).
KNOWN = [
    ("fidonet-2009.002", 6037, "refused"),      # IBN:nnl_darktech_org
    ("fidonet-2009.002", 3502, "refused"),      # EMA:mva2005.bk.ru
    ("tqwnet.233", 358, "unreachable"),         # INA:bbs.dn42
    ("z2daily-2025.067", 773, "no address"),    # IBN,IFC and nothing else
    ("z2daily-2025.067", 787, "no address"),
    ("fidonet-2009.002", 2840, "other node"),   # f45.n5005.z2.fidonet.net on 2:5005/28
]
# The phones the zone rules must refuse, and only these, in each list named.
KNOWN_PHONES = {
    "fidonet-2014.122": [2633, 2646, 2917, 2924, 2929],  # zone 1 without its country code 1
    "z2daily-2025.067": [],
    "fsxnet.050": [],
    "tqwnet.233": [],
}

# The unit each coordinator flag is unique in.
COORDINATORS = {
    "ZEC": lambda e: (e["zone"],),
    "REC": lambda e: (e["zone"], e["region"]),
    "NEC": lambda e: (e["zone"], e["net"]),
    "NC": lambda e: (e["zone"], e["net"]),
}

INTERNET_FLAG = re.compile(r"(IBN|IFC|IFT|ITN|IVM|IP|INA|INO4|ICM|ITX|IUC|IMI|ISE|EVY|EMA|IEM)(:|$)", re.I)


class Probe:
    """Questions are collected, asked in one run, and answered in order."""

    def __init__(self, path):
        self.path = path

    def ask(self, questions):
        if not questions:
            return []
        text = "".join("\t".join(q) + "\n" for q in questions)
        out = subprocess.run([self.path], input=text, capture_output=True, text=True, check=True)
        answers = out.stdout.split("\n")[:-1]
        assert len(answers) == len(questions)
        return answers


def entries(path):
    """The entries of a list with their line, address and fields."""
    data = open(path, "rb").read()
    data = data.split(b"\x1a")[0].decode("latin-1")
    zone = region = net = 0
    for number, line in enumerate(data.split("\n"), 1):
        line = line.rstrip("\r")
        if not line or line.startswith(";"):
            continue
        fields = line.split(",")
        if len(fields) < 7 or not fields[1].isdigit():
            continue
        keyword, value = fields[0].lower(), int(fields[1])
        node = value
        if keyword == "zone":
            zone = region = net = value
            node = 0
        elif keyword == "region":
            region = net = value
            node = 0
        elif keyword == "host":
            net = value
            node = 0
        yield {"line": number, "sysop": fields[4], "keyword": keyword, "zone": zone, "region": region, "net": net, "node": node,
               "system": fields[2], "phone": fields[5], "flags": [f for f in fields[7:] if f]}


def address_text(e):
    return "%d:%d/%d" % (e["zone"], e["net"], e["node"])


def phone_passes(digits, rules):
    return any((n is None or len(digits) == n) and re.match(p, digits) for n, p in rules)


def survey(name, path, probe):
    net = NETWORKS.get(name, {"name": "?", "domains": [], "overlays": []})
    found = []  # (line, kind, text)
    es = list(entries(path))

    # Flag values and addresses.
    flags = [(e, f) for e in es for f in e["flags"] if INTERNET_FLAG.match(f)]
    verdicts = probe.ask([("flag", f) for _, f in flags])
    addresses = probe.ask([("flagaddress", f) for _, f in flags])
    for (e, f), v in zip(flags, verdicts):
        if v != "ok":
            _, fault, part, at = v.split(" ")
            at = int(at)
            shown = repr(f[at]) if at < len(f) else "the end"
            found.append((e["line"], "refused", "%s: %s, %s at %s" % (f, part, fault, shown)))
    reach = []
    for (e, f), a in zip(flags, addresses):
        if a and "@" not in a:
            reach.append((e, f, a))
    reach += [(e, "system name", e["system"]) for e in es]
    answers = probe.ask([("reach", a, ",".join(net["overlays"])) for _, _, a in reach])
    for (e, f, a), r in zip(reach, answers):
        if r != "reachable" and not r.startswith("fault"):
            found.append((e["line"], "unreachable", "%s: %s" % (f, r)))

    # Addresses anywhere in the entry.
    answers = probe.ask([("entry", e["system"], ",".join(e["flags"])) for e in es])
    for e, r in zip(es, answers):
        protocol, mail = r.split(" ")
        if protocol != "-" and e["keyword"] not in ("pvt", "down", "hold"):
            found.append((e["line"], "no address", "%s %s: %s without an address" %
                          (address_text(e), e["keyword"] or "node", protocol)))
        if mail != "-":
            found.append((e["line"], "no e-mail", "%s: %s without an e-mail address" % (address_text(e), mail)))

    # System names that name a node.
    if net["domains"]:
        answers = probe.ask([("node", ",".join(net["domains"]), e["system"]) for e in es])
        for e, r in zip(es, answers):
            if r != "no" and r != address_text(e):
                found.append((e["line"], "other node", "%s on %s names %s" % (e["system"], address_text(e), r)))

    # Coordinator flags: as plain flags, after the lone "U", or old-style "UNEC".
    holders = collections.defaultdict(list)
    for e in es:
        for flag in set(f[1:] if f[:1] == "U" and f[1:] in COORDINATORS else f for f in e["flags"]):
            if flag in COORDINATORS:
                holders[(flag, COORDINATORS[flag](e))].append(e)
    for (flag, _), group in sorted(holders.items(), key=lambda kv: (kv[1][0]["line"], kv[0][0])):
        for e in group[1:]:
            same = "one sysop" if e["sysop"] == group[0]["sysop"] else "two sysops"
            found.append((e["line"], "coordinator", "%s on %s and %s (line %d), %s" %
                          (flag, address_text(e), address_text(group[0]), group[0]["line"], same)))

    # Phones.
    answers = probe.ask([("phone", e["phone"]) for e in es])
    codes = collections.defaultdict(collections.Counter)
    for e, r in zip(es, answers):
        if r == "placeholder":
            found.append((e["line"], "placeholder", "%s: %s" % (address_text(e), e["phone"])))
            continue
        if not r.startswith("dialled") or e["phone"].startswith("000-"):
            continue
        code = r.split(" ")[1]
        codes[(e["zone"], 0)][code] += 1
        codes[(e["zone"], e["region"])][code] += 1
        if net is not FIDONET:
            continue
        digits = e["phone"].replace("-", "")
        if not phone_passes(digits, PHONE_ZONES.get(e["zone"], PHONE_DEFAULT)):
            found.append((e["line"], "phone", "%s in zone %d: %s" % (address_text(e), e["zone"], e["phone"])))
    return found, codes


def print_survey(name, found, codes):
    print("== %s" % name)
    for kind in ("refused", "unreachable", "no address", "no e-mail", "other node", "coordinator", "placeholder", "phone"):
        rows = [f for f in found if f[1] == kind]
        print("-- %s (%d)" % (kind, len(rows)))
        for line, _, text in rows:
            print("%6d  %s" % (line, text))
    print("-- country codes of the published phones")
    for (zone, region), counter in sorted(codes.items()):
        where = "zone %d" % zone if region == 0 else "  %d:%d" % (zone, region)
        print("%s: %s" % (where, " ".join("%s(%d)" % kv for kv in sorted(counter.items(), key=lambda kv: -kv[1]))))
    print()


def shipped_zones():
    """The phone_zone statements of examples/fidonet/Orvek.cfg, as PHONE_ZONES writes them."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "fidonet", "Orvek.cfg")
    zones = collections.defaultdict(list)
    for line in open(path, encoding="ascii"):
        words = line.split(";")[0].split()
        if words and words[0] == "phone_zone":
            zone, length = int(words[1]), None if words[2] == "-" else int(words[2])
            zones[zone] += [(length, prefix) for prefix in words[3:]]
    return zones


def check(results):
    passed = failed = 0
    shipped = shipped_zones()
    if {z: sorted(r) for z, r in shipped.items()} == {z: sorted(r) for z, r in PHONE_ZONES.items()}:
        passed += 1
    else:
        failed += 1
        print("PHONE_ZONES differs from the phone_zone statements of examples/fidonet/Orvek.cfg")
    for name, line, kind in KNOWN:
        if any(f[0] == line and f[1] == kind for f in results[name][0]):
            passed += 1
        else:
            failed += 1
            print("missing: %s line %d, %s" % (name, line, kind))
    for name, lines in KNOWN_PHONES.items():
        got = sorted(f[0] for f in results[name][0] if f[1] == "phone")
        if got == lines:
            passed += 1
        else:
            failed += 1
            print("phones of %s: the zone rules refuse %s, expected %s" % (name, got, lines))
    print("check: %d passed, %d failed" % (passed, failed))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--probe", required=True)
    parser.add_argument("--nodelists", default=os.path.join(os.path.dirname(__file__), "..", "..", "shared",
                                                              "data", "nodelists"))
    parser.add_argument("--check", action="store_true", help="only check the known faults")
    args = parser.parse_args()
    if not os.path.isdir(args.nodelists):
        print("no nodelists at %s: skipped" % args.nodelists)
        return SKIP
    probe = Probe(args.probe)
    results = {}
    for name in sorted(os.listdir(args.nodelists)):
        if name not in NETWORKS:
            continue
        results[name] = survey(name, os.path.join(args.nodelists, name), probe)
    missing = [n for n in KNOWN_PHONES if n not in results] + [n for n, _, _ in KNOWN if n not in results]
    if missing:
        print("lists missing: %s: skipped" % sorted(set(missing)))
        return SKIP
    if args.check:
        return check(results)
    for name, (found, codes) in results.items():
        print_survey(name, found, codes)
    return 0


if __name__ == "__main__":
    sys.exit(main())
