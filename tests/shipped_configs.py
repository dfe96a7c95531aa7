#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The shipped network configurations, examples/<net>/Orvek.cfg.

1. Each one loads without a problem, named with -c from a folder that
   holds nothing else (it includes nothing, so it works wherever it lies):
   `orvek --check-config -c FILE` ends with status 0 and prints nothing.
2. Each one holds the same FTS-5001 block, from its line "; ==== FTS-5001
   block" to its line "; ==== end of the FTS-5001 block", so that a fix of
   the flags or of the rules of redundancy reaches every network.
3. The check of 1 says the same whatever the machine does meanwhile: it is
   run 40 times at once for each configuration, which loads the machine as
   a busy CI runner is loaded, and every run must end as the first did (the
   warnings about slow patterns count work, they time nothing).
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import tempfile

PARALLEL_RUNS = 40

BEGIN = "; ==== FTS-5001 block"
END = "; ==== end of the FTS-5001 block"


def block(path):
    with open(path, encoding="ascii") as f:
        lines = f.read().splitlines(keepends=True)
    starts = [i for i, l in enumerate(lines) if l.startswith(BEGIN)]
    ends = [i for i, l in enumerate(lines) if l.startswith(END)]
    if len(starts) != 1 or len(ends) != 1 or ends[0] < starts[0]:
        return None
    return "".join(lines[starts[0]:ends[0] + 1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    examples = os.path.join(os.path.abspath(args.source), "examples")
    nets = sorted(n for n in os.listdir(examples) if os.path.isfile(os.path.join(examples, n, "Orvek.cfg")))
    failed = 0
    blocks = {}
    with tempfile.TemporaryDirectory(prefix="orvek-shipped-") as empty:
        for net in nets:
            path = os.path.join(examples, net, "Orvek.cfg")
            proc = subprocess.run([os.path.abspath(args.binary), "--check-config", "-c", path], cwd=empty,
                                  capture_output=True, timeout=60)
            problems = []
            if proc.returncode != 0 or proc.stdout or proc.stderr:
                problems.append(f"--check-config: status {proc.returncode}: "
                                + (proc.stdout + proc.stderr).decode("latin-1")[:2000])
            blocks[net] = block(path)
            if blocks[net] is None:
                problems.append("no single FTS-5001 block")
            print(("FAIL " if problems else "ok   ") + net + ("" if not problems else ": " + "; ".join(problems)))
            failed += bool(problems)
        checks = [[os.path.abspath(args.binary), "--check-config", "-c", os.path.join(examples, net, "Orvek.cfg")]
                  for net in nets for _ in range(PARALLEL_RUNS)]
        with concurrent.futures.ThreadPoolExecutor(max_workers=PARALLEL_RUNS) as pool:
            runs = list(pool.map(lambda a: subprocess.run(a, cwd=empty, capture_output=True, timeout=120), checks))
        loaded = [r for r in runs if r.returncode != 0 or r.stdout or r.stderr]
        if loaded:
            print(f"FAIL {len(loaded)} of {len(runs)} parallel runs of --check-config were not clean: "
                  + (loaded[0].stdout + loaded[0].stderr).decode("latin-1")[:500])
            failed += 1
        else:
            print(f"ok   {len(runs)} parallel runs of --check-config")
    first = nets[0] if nets else None
    for net in nets[1:]:
        if blocks[net] is not None and blocks[first] is not None and blocks[net] != blocks[first]:
            print(f"FAIL the FTS-5001 block of {net} differs from that of {first}")
            failed += 1
    if len(nets) < 3:
        print(f"FAIL only {len(nets)} shipped network configurations")
        failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
