#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws how a run grows with the lines of the list: CPU time and peak memory
against lines, for the read-and-echo floor and for orvek under each
configuration, on each kind of list, as one SVG (Python's standard library
only, no plotting package). Time is drawn on logarithmic axes, where a cost
that grows with the lines is a straight line of slope one; memory on a
logarithmic axis of lines and a linear one of megabytes, where a bounded
peak is a flat line.

  python3 bench/curves.py --orvek build/orvek --floor build-bench/bench/echo_floor \\
      --data build-bench/data --generated-config CFG --out bench/curves.svg \\
      [--before-orvek OLD] [--json figures.json] [--sizes 1000,10000,...] [--runs 3]
  python3 bench/curves.py --from-json figures.json --out bench/curves.svg

It makes the lists it needs under --data (bench/gen_nodelist.py and
bench/repeat_z2daily.py, each size once). --before-orvek measures an earlier
build in the same rounds (its runs alternate with the others', so a machine
whose speed drifts moves both alike) and draws it dashed in the same
colours. --json keeps the figures, so that the drawing can be made again
without measuring (--from-json).
"""
import argparse
import json
import math
import os
import resource
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SERIES = (('floor', '#888888', 'echo_floor (read and echo)'),
          ('example', '#1f77b4', 'orvek, example configuration'),
          ('shipped', '#d62728', 'orvek, shipped FidoNet configuration'))
KINDS = (('generated', 'generated list (bench/gen_nodelist.py)'),
         ('z2daily', 'Z2DAILY repeated (bench/repeat_z2daily.py)'))
GNU_TIME = '/usr/bin/time'


def make_list(kind, lines, data):
    path = os.path.join(data, 'curve-%s-%d.ndl' % (kind, lines))
    if not os.path.exists(path):
        os.makedirs(data, exist_ok=True)
        if kind == 'generated':
            cmd = [sys.executable, os.path.join(HERE, 'gen_nodelist.py'), '--lines', str(lines), '--out', path + '.tmp']
        else:
            cmd = [sys.executable, os.path.join(HERE, 'repeat_z2daily.py'), '--lines', str(lines), '--out', path + '.tmp']
        subprocess.run(cmd, check=True)
        os.replace(path + '.tmp', path)
    return path


def one_run(argv, stdin_path):
    """CPU seconds (user + system of the child) and peak KB of one run. The
    peak is GNU time's, where it is installed: a child of Python counts in
    its own peak the memory Python had before the exec."""
    with tempfile.NamedTemporaryFile('r', prefix='orvek-curve-') as peak_file:
        timed = [GNU_TIME, '-f', '%M', '-o', peak_file.name] + argv if os.access(GNU_TIME, os.X_OK) else argv
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        with open(stdin_path, 'rb') as stdin:
            status = subprocess.run(timed, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        if status not in (0, 1):
            sys.exit('%s ended with status %d on %s' % (' '.join(argv), status, stdin_path))
        digits = [line for line in peak_file.read().splitlines() if line.isdigit()]
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    peak = int(digits[-1]) if digits else after.ru_maxrss
    return cpu, peak


def measure(args):
    """{'after': {kind: {series: [[lines, cpu, peak], ...]}}, 'before': ...}:
    'before' only with --before-orvek, and without a floor of its own."""
    configs = {'generated': os.path.abspath(args.generated_config),
               'z2daily': os.path.join(ROOT, 'examples', 'Orvek.cfg')}
    shipped = os.path.join(ROOT, 'examples', 'fidonet', 'Orvek.cfg')
    builds = [('after', os.path.abspath(args.orvek))]
    if args.before_orvek:
        builds.append(('before', os.path.abspath(args.before_orvek)))
    figures = {label: {} for label, _ in builds}
    for kind, _ in KINDS:
        for lines in args.sizes:
            path = make_list(kind, lines, args.data)
            commands = {('after', 'floor'): [os.path.abspath(args.floor)]}
            for label, binary in builds:
                commands[(label, 'example')] = [binary, '-c', configs[kind]]
                commands[(label, 'shipped')] = [binary, '-c', shipped]
            runs = {key: [] for key in commands}
            for argv in commands.values():
                one_run(argv, path)  # the page cache
            for _ in range(args.runs):
                for key, argv in commands.items():
                    runs[key].append(one_run(argv, path))
            for (label, name), rs in runs.items():
                cpu = statistics.median(r[0] for r in rs)
                peak = statistics.median(r[1] for r in rs)
                figures[label].setdefault(kind, {}).setdefault(name, []).append([lines, cpu, peak])
                print('%-6s %-9s %-7s %9d lines: cpu %8.3f s, peak %7d KB' % (label, kind, name, lines, cpu, peak),
                      flush=True)
    return figures


# ---- drawing ----------------------------------------------------------------

PANEL_W, PANEL_H = 380, 250
MARGIN_L, MARGIN_T, GAP_X, GAP_Y = 70, 95, 110, 120


def nice_log_range(values):
    lo = min(values)
    hi = max(values)
    return 10 ** math.floor(math.log10(max(lo, 1e-4))), 10 ** math.ceil(math.log10(max(hi, 1e-4)))


def fmt_lines(v):
    for div, unit in ((1e6, 'M'), (1e3, 'k')):
        if v >= div:
            return '%g%s' % (v / div, unit)
    return '%g' % v


def fmt_seconds(v):
    return '%g s' % v if v >= 1 else '%g ms' % (v * 1000)


def fmt_megabytes(v):
    return '%g MB' % v


class Panel:
    def __init__(self, x0, y0, xr, yr, ylog, title, xlabel, ylabel, yfmt):
        self.x0, self.y0 = x0, y0
        self.xr, self.yr, self.ylog = xr, yr, ylog
        self.title, self.xlabel, self.ylabel, self.yfmt = title, xlabel, ylabel, yfmt

    def px(self, v):
        a, b = (math.log10(r) for r in self.xr)
        return self.x0 + (math.log10(v) - a) / (b - a) * PANEL_W

    def py(self, v):
        if self.ylog:
            a, b = (math.log10(r) for r in self.yr)
            t = (math.log10(max(v, self.yr[0])) - a) / (b - a)
        else:
            t = (v - self.yr[0]) / (self.yr[1] - self.yr[0])
        return self.y0 + PANEL_H - t * PANEL_H

    def frame(self, out):
        out.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#444"/>' %
                   (self.x0, self.y0, PANEL_W, PANEL_H))
        out.append('<text x="%d" y="%d" font-size="13" font-weight="bold">%s</text>' %
                   (self.x0, self.y0 - 10, self.title))
        decade = self.xr[0]
        while decade <= self.xr[1] * 1.0001:
            x = self.px(decade)
            out.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#ddd"/>' % (x, self.y0, x, self.y0 + PANEL_H))
            out.append('<text x="%.1f" y="%d" font-size="11" text-anchor="middle">%s</text>' %
                       (x, self.y0 + PANEL_H + 15, fmt_lines(decade)))
            decade *= 10
        out.append('<text x="%d" y="%d" font-size="11" text-anchor="middle">%s</text>' %
                   (self.x0 + PANEL_W / 2, self.y0 + PANEL_H + 32, self.xlabel))
        for v in self.yticks():
            y = self.py(v)
            out.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#ddd"/>' % (self.x0, y, self.x0 + PANEL_W, y))
            out.append('<text x="%d" y="%.1f" font-size="11" text-anchor="end">%s</text>' %
                       (self.x0 - 5, y + 4, self.yfmt(v)))
        out.append('<text transform="translate(%d,%d) rotate(-90)" font-size="11" text-anchor="middle">%s</text>' %
                   (self.x0 - 55, self.y0 + PANEL_H / 2, self.ylabel))

    def yticks(self):
        if self.ylog:
            v, ticks = self.yr[0], []
            while v <= self.yr[1] * 1.0001:
                ticks.append(v)
                v *= 10
            return ticks
        step = (self.yr[1] - self.yr[0]) / 5
        return [self.yr[0] + i * step for i in range(6)]

    def curve(self, out, points, colour, dashed):
        d = ' '.join('%s%.1f,%.1f' % ('M' if i == 0 else 'L', self.px(x), self.py(y)) for i, (x, y) in enumerate(points))
        dash = ' stroke-dasharray="6,4" opacity="0.7"' if dashed else ''
        out.append('<path d="%s" fill="none" stroke="%s" stroke-width="2"%s/>' % (d, colour, dash))
        for x, y in points:
            out.append('<circle cx="%.1f" cy="%.1f" r="%s" fill="%s"/>' % (self.px(x), self.py(y), 2 if dashed else 3, colour))


def draw(figures, out_path):
    sets = [(figures['after'], False)] + ([(figures['before'], True)] if figures.get('before') else [])
    before = len(sets) > 1
    width = MARGIN_L + 2 * PANEL_W + GAP_X + 20
    height = MARGIN_T + len(KINDS) * (PANEL_H + GAP_Y) - GAP_Y + 50
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif">' % (width, height),
           '<rect width="100%" height="100%" fill="white"/>']
    # The legend: one entry a series, and the dashed "before" when there is one.
    lx = MARGIN_L
    for name, colour, label in SERIES:
        out.append('<line x1="%d" y1="20" x2="%d" y2="20" stroke="%s" stroke-width="3"/>' % (lx, lx + 24, colour))
        out.append('<text x="%d" y="24" font-size="12">%s</text>' % (lx + 30, label))
        lx += 30 + 7 * len(label) + 20
    if before:
        out.append('<line x1="%d" y1="42" x2="%d" y2="42" stroke="#444" stroke-width="2" stroke-dasharray="6,4"/>'
                   % (MARGIN_L, MARGIN_L + 24))
        out.append('<text x="%d" y="46" font-size="12">dashed: before the speed work (the same rounds); solid: after'
                   '</text>' % (MARGIN_L + 30))
    for row, (kind, kind_title) in enumerate(KINDS):
        all_sets = [s[kind] for s, _ in sets if kind in s]
        if not all_sets:
            continue
        xs = [p[0] for fs in all_sets for pts in fs.values() for p in pts]
        cpus = [p[1] for fs in all_sets for pts in fs.values() for p in pts if p[1] > 0]
        peaks = [p[2] / 1024 for fs in all_sets for pts in fs.values() for p in pts]
        y0 = MARGIN_T + row * (PANEL_H + GAP_Y)
        out.append('<text x="%d" y="%d" font-size="14" font-weight="bold">%s</text>' % (MARGIN_L - 50, y0 - 30, kind_title))
        xr = nice_log_range(xs)
        time_panel = Panel(MARGIN_L, y0, xr, nice_log_range(cpus), True, 'CPU time', 'lines of the list',
                           'CPU seconds (user + system)', fmt_seconds)
        mem_panel = Panel(MARGIN_L + PANEL_W + GAP_X, y0, xr, nice_log_range(peaks), True, 'Peak memory',
                          'lines of the list', 'peak resident set', fmt_megabytes)
        time_panel.frame(out)
        mem_panel.frame(out)
        for fs, dashed in sets:
            for name, colour, _ in SERIES:
                pts = fs.get(kind, {}).get(name)
                if not pts:
                    continue
                time_panel.curve(out, [(p[0], max(p[1], 1e-4)) for p in pts], colour, dashed)
                mem_panel.curve(out, [(p[0], p[2] / 1024) for p in pts], colour, dashed)
    out.append('</svg>')
    with open(out_path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    ap.add_argument('--orvek')
    ap.add_argument('--floor')
    ap.add_argument('--data', default=os.path.join(ROOT, 'build-bench', 'data'))
    ap.add_argument('--generated-config', help="the generated list's configuration (bench/common.sh's bench_rundir)")
    ap.add_argument('--sizes', default='1000,10000,100000,1000000,10000000')
    ap.add_argument('--runs', type=int, default=3)
    ap.add_argument('--json', help='write the figures here')
    ap.add_argument('--from-json', help='draw these figures instead of measuring')
    ap.add_argument('--before-orvek', help='an earlier build, measured in the same rounds and drawn dashed')
    ap.add_argument('--out', required=True, help='the SVG')
    args = ap.parse_args()
    args.sizes = [int(s) for s in args.sizes.split(',')]
    if args.from_json:
        with open(args.from_json) as f:
            figures = json.load(f)
    else:
        if not (args.orvek and args.floor and args.generated_config):
            ap.error('measuring needs --orvek, --floor and --generated-config')
        figures = measure(args)
        if args.json:
            with open(args.json, 'w') as f:
                json.dump(figures, f, indent=1)
    draw(figures, args.out)


if __name__ == '__main__':
    main()
