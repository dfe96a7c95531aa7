#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How the cost of a run grows: with the lines of the list, the flags of an
entry, the implication rules and the network rules of the configuration.
Prints one Markdown table each, of CPU medians (user + system of the child),
for BENCHMARKS.md.

  python3 bench/growth.py --binary build/orvek --nodelist LIST --config CFG [--runs 3]

LIST is a generated nodelist (bench/run.sh caches one under build-bench/data/)
and CFG its configuration (the example's flags and rules, a network rule for
every net). Every other input is made here, in a temporary folder.
"""
import argparse
import os
import resource
import statistics
import subprocess
import tempfile

# Legal flags of the example configuration, the mix of today's lists.
FLAGS = ["CM", "XA", "V34", "V42B", "IBN", "ITN", "MO", "XX", "INA:node.example.org", "V32B", "HST", "IFC",
         "ICM", "VFC", "H16", "ZYX", "XW", "LO", "MN", "V32", "IVM", "IFT", "PING", "X75"]


def cpu_seconds(binary, cfg_dir, stdin_path, args=()):
    """One run's user + system time, output thrown away."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(stdin_path, "rb") as stdin:
        subprocess.run([binary, *args], cwd=cfg_dir, stdin=stdin, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def median_cpu(runs, *args):
    return statistics.median(cpu_seconds(*args) for _ in range(runs))


def folder_with(tmp, name, config_text):
    d = os.path.join(tmp, name)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "Orvek.cfg"), "w") as f:
        f.write(config_text)
    return d


def head(path, lines, out):
    with open(path, "rb") as src, open(out, "wb") as dst:
        for i, line in enumerate(src):
            if i == lines:
                break
            dst.write(line)
    return out


def table(title, header, rows):
    print(f"\n{title}\n")
    print("| " + " | ".join(header) + " |")
    print("|" + "|".join("---:" for _ in header) + "|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--nodelist", required=True)
    ap.add_argument("--config", required=True)
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    binary = os.path.abspath(args.binary)
    with open(args.config) as f:
        config = f.read()
    empty = os.devnull

    with tempfile.TemporaryDirectory(prefix="orvek-growth-") as tmp:
        base = folder_with(tmp, "base", config)
        load = median_cpu(args.runs, binary, base, empty)

        # Lines.
        rows = []
        for n in (1000, 10000, 100000, 1000000):
            part = head(args.nodelist, n, os.path.join(tmp, f"list-{n}"))
            t = median_cpu(args.runs, binary, base, part)
            rows.append([f"{n:,}", f"{t:.3f} s", f"{(t - load) / n * 1e6:.2f} µs"])
        table("Lines of the list (the configuration loads in %.3f s):" % load,
              ["lines", "CPU", "per line, less the load"], rows)

        # Flags per entry: 100,000 entries of k legal flags each.
        rows = []
        lines = 100000
        for k in (0, 1, 2, 4, 8, 16, 24):
            path = os.path.join(tmp, f"flags-{k}")
            with open(path, "w") as f:
                f.write("Host,100,Net,Here,Nc,32-3-555-0100,9600\n")
                for i in range(lines):
                    flags = "".join("," + FLAGS[(i + j) % len(FLAGS)] for j in range(k))
                    f.write(f",{i % 30000 + 1},Node,Here,Sysop,32-3-555-{i % 10000:04d},9600{flags}\n")
            t = median_cpu(args.runs, binary, base, path)
            rows.append([str(k), f"{(t - load) / lines * 1e6:.2f} µs"])
        table("Flags per entry (100,000 entries):", ["flags", "per entry"], rows)

        # Implication rules: the configuration's own, then more of them.
        sample = head(args.nodelist, 100000, os.path.join(tmp, "list-100k"))
        rows = []
        plain = "".join(l for l in config.splitlines(keepends=True) if not l.lower().startswith("implies"))
        own = [l for l in config.splitlines(keepends=True) if l.lower().startswith("implies")]
        for n in (0, len(own), 100, 1000, 4000):  # 4,226 such rules fit the budget of compiled patterns
            extra = "".join(f"implies Q{i} = R{i} S{i}\n" for i in range(max(0, n - len(own))))
            rules = "".join(own[:n]) + extra
            d = folder_with(tmp, f"implies-{n}", plain + rules)
            t0 = median_cpu(args.runs, binary, d, empty)
            t = median_cpu(args.runs, binary, d, sample)
            rows.append([f"{n:,}", f"{t0:.3f} s", f"{(t - t0) / 100000 * 1e6:.2f} µs"])
        table("Implication rules (100,000 lines; beyond the configuration's own, rules on flags the list does not have):",
              ["rules", "load", "per line"], rows)

        # Network rules.
        rows = []
        nets = "".join(l for l in config.splitlines(keepends=True) if not l.lower().startswith("network"))
        for n in (0, 696, 10000, 40000):
            rules = "".join(f"network {i + 1} {7 + i % 4} {32 + i % 7} {40 + i % 5}\n" for i in range(n))
            d = folder_with(tmp, f"nets-{n}", nets + rules)
            t0 = median_cpu(args.runs, binary, d, empty)
            t = median_cpu(args.runs, binary, d, sample)
            rows.append([f"{n:,}", f"{t0:.3f} s", f"{(t - t0) / 100000 * 1e6:.2f} µs"])
        table("Network rules (100,000 lines; each rule for a net of its own):", ["rules", "load", "per line"], rows)


if __name__ == "__main__":
    main()
