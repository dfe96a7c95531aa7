#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Memory that runs out, at every allocation of a small run of the real binary.

Two sweeps, each a test of its own:

  --sweep allocations   the preloaded failing_alloc shim refuses the K-th
                        allocation alone, then every allocation from the K-th
                        on, for every K of the run (they are counted in a run
                        that refuses none), and then every block of 64 KiB or
                        more;
  --sweep ulimit        the run under an address-space limit (RLIMIT_AS, as
                        `ulimit -v` sets it), over a range of limits from
                        where the loader cannot even map the libraries (but
                        the kernel can map the program) to where the run
                        has all it needs.

A run with an option or a FILE must end in one of two ways: exactly as
without the failure (standard output, standard error and status the same:
nothing was lost), or with status 2 and "orvek: out of memory" as the last
line of standard error, after a beginning of what the full run writes on
each stream. Never a status of 128 or more (a signal), never status 0 or 1
with a report missing or added. Under the address-space limit a run that
never started is allowed too: status 127 with the loader's message. The
compatible call (no argument) keeps the fallbacks it has always had (error
04, a rule dropped); of it only an end without a signal is required, and a
failed read where the input's block is refused.

The runs are few and small, so that the test takes seconds: the K range is
cut at --max-k, the limits go in steps of --step KB. The full sweeps:

  memory_faults.py --binary build/orvek --shim build/tests/libfailing_alloc.so --sweep allocations --max-k 0
  memory_faults.py --binary build/orvek --sweep ulimit --step 4 --top 65536
"""
import argparse
import binascii
import os
import resource
import subprocess
import sys
import tempfile

OUT_OF_MEMORY = b"orvek: out of memory\n"
LOADER_FAILURES = (b"error while loading shared libraries", b"cannot allocate TLS")

# A configuration that uses every statement of both rule sets, an include
# among them, and lists whose checks report: 102, 103, 104, 105 and 106 under
# the compatible rules; 107, 108 and 110 under today's as well.
FILES = {
    "small.cfg": b"flags CM XA V34 V32 MO\n"
                 b"implies V34 = V32 V22\n"
                 b"network 100 - 1\n"
                 b"legal_pvt 100 7\n"
                 b"include more.cfg\n",
    "more.cfg": b"implies MO = CM\n"
                b"network 101 8 2 3\n"
                b"phone_default - 9\n",
    "today.cfg": b"include small.cfg\n"
                 b"profile fts-5000\n"
                 b"baud_rates 300 33600\n"
                 b"unpublished Unpublished\n"
                 b"pvt_domain binkp.net\n",
    "in.ndl": b"Host,100,Net_100,Here,Jo,1-2-3,300\n"
              b",1,Node_1,Here,Jo,1-2-3,300,V34,V32\n"
              b",2,Node 2,Here,Jo,9-9,300,CM,XB\n"
              b"Pvt,3,Node_3,Here,Jo,-Unpublished-,300,MO,CM\n"
              b"Host,101,Net_101,Here,Jo,2-3-4-5-6-7-8,300,CM\n"
              b",1,Node_1,Here,Jo,-Unpublished-,300\n"
              b",1,Node_1,Here,Jo,-Unpublished-,300,CM\n",
    # A list whose check value is wrong, for the list tools.
    "list.ndl": b";A FidoNet Nodelist for Friday, March 7, 2025 -- Day number 066 : 00000\r\n"
                b"Host,100,Net_100,Here,Jo,1-2-3,300\r\n"
                b",1,Node_1,Here,Jo,1-2-3,300\r\n",
}

# A compile of a net from its own segment and a hub's, whose file is
# missing and whose last good copy stands in; a copyright file; and the diff
# from last week's list, whose check value is right.
FILES.update({
    "net.ctl": b"include today.cfg\n"
               b"make net 2:100\n"
               b"copyright copy.txt\n"
               b"on_fault 103 drop\n"
               b"segment net 100 net100.seg\n"
               b"segment hub 5 hub5.seg hub5.old\n",
    "copy.txt": b"Copyright ####, Net 100\n",
    "net100.seg": b"Host,100,Net_100,Here,Jo,1-2-3,300\r\n"
                  b",1,Node_1,Here,Jo,1-2-3,300,V34,V32\r\n"
                  b",2,Node_2,Here,Jo,1-2-3,300,XB\r\n"
                  b"Hub,5,Hub_5,Here,Jo,1-2-3,300\r\n",
    "hub5.old": b"Hub,5,Hub_5,Here,Jo,1-2-3,300\r\n"
                b",1,Node_1,Here,Jo,1-2-3,300\r\n",
    "last.ndl": b";A Net 100 Nodelist for Friday, March 7, 2025 -- Day number 066 : %05d\r\n"
                % binascii.crc_hqx(b"Host,100,Net_100,Here,Jo,1-2-3,300\r\n", 0)
                + b"Host,100,Net_100,Here,Jo,1-2-3,300\r\n",
})

# The runs, each with an option or a FILE but the last.
RUNS = [
    ("gnu with summary", ["-q", "-f", "gnu", "-s", "-c", "small.cfg", "in.ndl"], b""),
    ("json of today's rules", ["-f", "json", "-c", "today.cfg", "in.ndl"], b""),
    ("echo from standard input", ["-c", "today.cfg", "-"], FILES["in.ndl"]),
    ("--check-config", ["--check-config", "-c", "today.cfg"], b""),
    ("--verify", ["--verify", "list.ndl"], b""),
    ("--compile", ["--compile", "net.ctl", "--date", "2025-03-14", "-o", "out.ndl", "--diff-from", "last.ndl",
                   "--diff-out", "out.dif", "-s"], b""),
    ("the compatible call", [], FILES["in.ndl"]),
]


class Run:
    def __init__(self, proc):
        self.status, self.stdout, self.stderr = proc.returncode, proc.stdout, proc.stderr


def run(binary, work, args, stdin, env=None, limit_kb=None):
    def limited():
        limit = limit_kb * 1024
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    proc = subprocess.run(["orvek"] + args, executable=binary, cwd=work, input=stdin, capture_output=True,
                          env=env, timeout=60, preexec_fn=limited if limit_kb is not None else None)
    return Run(proc)


def problem(full, got, compatible, loader_allowed=False):
    """What is wrong with `got` against the run without failures, or None."""
    if got.status < 0 or got.status >= 128:
        return "ended by a signal or with status %d" % got.status
    if compatible:
        return None
    if (got.status, got.stdout, got.stderr) == (full.status, full.stdout, full.stderr):
        return None
    if loader_allowed and got.status == 127 and any(m in got.stderr for m in LOADER_FAILURES):
        return None
    if got.status != 2 or not got.stderr.endswith(OUT_OF_MEMORY):
        return "status %d, standard error %r: a run that lost something but did not say so" % (got.status, got.stderr[-200:])
    if not full.stdout.startswith(got.stdout):
        return "standard output is not a beginning of the full run's: %r" % got.stdout[-200:]
    if not full.stderr.startswith(got.stderr[:-len(OUT_OF_MEMORY)]):
        return "standard error before the message is not a beginning of the full run's: %r" % got.stderr[-200:]
    return None


def sweep_allocations(binary, shim, work, max_k):
    failures = 0
    for name, args, stdin in RUNS:
        count_file = os.path.join(work, "allocations")
        env = dict(os.environ, LD_PRELOAD=shim, ORVEK_ALLOCATIONS_TO=count_file)
        full = run(binary, work, args, stdin, env)
        with open(count_file) as f:
            count = int(f.read())
        if full.status not in (0, 1):
            print("%s: the run without failures ended with status %d" % (name, full.status))
            return 1
        last = count if max_k == 0 else min(count, max_k)
        plans = [("allocation %d alone" % k, {"ORVEK_FAIL_NTH": str(k)}) for k in range(1, last + 1)]
        plans += [("every allocation from %d" % k, {"ORVEK_FAIL_FROM": str(k)}) for k in range(1, last + 1)]
        plans.append(("every block of 64 KiB or more", {"ORVEK_FAIL_SIZE": str(64 * 1024)}))
        ended = 0
        for plan, settings in plans:
            got = run(binary, work, args, stdin, dict(os.environ, LD_PRELOAD=shim, **settings))
            ended += got.status == 2
            why = problem(full, got, not args)
            if not args and "ORVEK_FAIL_SIZE" in settings and got.status != 2:
                # The compatible call's reader without its block: a failed
                # read, not an empty input.
                why = "the input's block was refused, and the run ended with status %d" % got.status
            if why is not None:
                failures += 1
                print("%s, %s: %s" % (name, plan, why))
        print("%s: %d allocations, %d plans, %d ended for want of memory" % (name, count, len(plans), ended))
    return 1 if failures else 0


def exec_floor(binary, work, step, top):
    """The lowest limit from 1024 KB on, in steps, under which the kernel can
    map the program at all: below it execve fails after the point of no
    return and the process gets SIGSEGV before its first instruction, which
    says nothing of how the program meets memory that runs out (the limit
    moves with the size of the program, not with its code's care)."""
    limit = 1024
    while limit <= top:
        got = run(binary, work, ["--version"], b"", limit_kb=limit)
        if not (got.status == -11 and not got.stdout and not got.stderr):
            return limit
        limit += step
    return limit


def sweep_ulimit(binary, work, step, top):
    # The lowest limit is one the libraries cannot be mapped under: the
    # sweep starts where the program itself can be mapped but nothing can
    # run, and goes up until the run has all it needs several steps in a
    # row.
    failures = 0
    floor = exec_floor(binary, work, step, top)
    for name, args, stdin in RUNS:
        full = run(binary, work, args, stdin)
        limit, whole, started = floor, 0, 0
        while limit <= top and whole < 8:
            got = run(binary, work, args, stdin, limit_kb=limit)
            same = (got.status, got.stdout, got.stderr) == (full.status, full.stdout, full.stderr)
            whole = whole + 1 if same else 0
            started += got.status != 127
            why = problem(full, got, not args, loader_allowed=True)
            if why is not None:
                failures += 1
                print("%s, a limit of %d KB: %s" % (name, limit, why))
            limit += step
        if whole < 8:
            print("%s: no limit up to %d KB was enough for the run" % (name, top))
            failures += 1
        print("%s: limits up to %d KB, %d runs started" % (name, limit - step, started))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--shim", help="the failing_alloc library (for --sweep allocations)")
    parser.add_argument("--sweep", choices=("allocations", "ulimit"), required=True)
    parser.add_argument("--max-k", type=int, default=400, help="the last K tried (0: every allocation)")
    parser.add_argument("--step", type=int, default=16, help="KB between two limits")
    parser.add_argument("--top", type=int, default=32768, help="the highest limit, in KB")
    a = parser.parse_args()
    binary = os.path.abspath(a.binary)
    with tempfile.TemporaryDirectory(prefix="orvek-memory-") as work:
        for name, data in FILES.items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
        with open(os.path.join(work, "Orvek.cfg"), "wb") as f:  # for the compatible call
            f.write(FILES["small.cfg"])
        if a.sweep == "allocations":
            return sweep_allocations(binary, os.path.abspath(a.shim), work, a.max_k)
        return sweep_ulimit(binary, work, a.step, a.top)


if __name__ == "__main__":
    sys.exit(main())
