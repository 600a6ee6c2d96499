"""Measures the resistors of `circuito` over a grid of designs.

Usage: circuit_goals.py MANUALETTO PASSABANDA

The grid: Butterworth,
Chebyshev (r = .5 and 1 dB), Bessel, elliptic (r = 1, a = 40 dB and
r = .5, a = 60 dB); n = 2 .. 10; QBP = 2, 3, 5, 10, 20, 50; f0 = 1 kHz,
3.3 kHz and 12.5 kHz; every series; the clock chosen by circuito. Every
design goes through the real pipeline (manualetto's script, passabanda,
manualetto circuito --tabella).

The f0 and Q of each section are worked out here from its resistors and
the clock of the page (fi = fCLK/ratio, f0 = fi·√(R2/R4),
Q = √(R2/R4)·R3/R2), and the table's f0 and Q_ottenuto columns must agree
with them (to their nine digits).

Prints, per series, the worst |f0 error| and |Q error| in %, the worst
|peak − G| in dB over every section of every design built, and how many
designs were refused, by reason. Exits 1 when a goal is missed:
  E96, E192: f0 within .5 %, Q within 1.5 %, peak within .15 dB;
  E24:       f0 within 2.5 %, Q within 6 %, peak within .5 dB;
or when a design is refused for a reason other than a section out of reach
(a Q the range cannot build, or no clock common to all the sections).
"""

import concurrent.futures
import math
import os
import re
import sys
import tempfile

from design_grid import CENTRES, ORDERS, QBPS, RESPONSES, SERIES, transcript
from pipeline import run

manualetto, passabanda = sys.argv[1], sys.argv[2]

# The table's nine digits against the values from the resistors.
COLUMN_TOLERANCE = 2e-8
CLOCK = re.compile(r"^Clock: ([0-9.e+]+) Hz, rapporto (\d+)", re.M)

GOALS = {"E24": (2.5, 6.0, 0.5), "E96": (0.5, 1.5, 0.15), "E192": (0.5, 1.5, 0.15)}


def measure(job):
    label, path, f0, series = job
    with open(path, "rb") as source:
        transcript = source.read()
    options = ["circuito", "--f0", str(f0), "--serie", series]
    code, out, err = run([manualetto, *options, "--tabella"], stdin=transcript)
    if code != 0:
        return label, series, None, err.decode().strip(), []
    lines = out.decode().splitlines()
    header = lines[0].split("\t")
    rows = [dict(zip(header, line.split("\t"))) for line in lines[1:]]
    clock = CLOCK.search(run([manualetto, *options], stdin=transcript)[1].decode())
    fi = float(clock.group(1)) / int(clock.group(2))
    sections, wrong = [], []
    for k, row in enumerate(rows):
        r2, r3, r4 = (float(row[name]) for name in ("R2", "R3", "R4"))
        f0_of_resistors = fi * math.sqrt(r2 / r4)
        q_of_resistors = math.sqrt(r2 / r4) * r3 / r2
        for column, value in (("f0", f0_of_resistors), ("Q_ottenuto", q_of_resistors)):
            if abs(float(row[column]) / value - 1) > COLUMN_TOLERANCE:
                wrong.append(f"{label} {series} section {k + 1}: {column} {row[column]}, the resistors give {value:.9g}")
        f0_error = 100 * abs(f0_of_resistors / float(row["fc"]) - 1)
        q_error = 100 * abs(q_of_resistors / float(row["Q"]) - 1)
        sections.append((f0_error, q_error, abs(float(row["picco_dB"]))))
    return label, series, sections, "", wrong


# The refusals that the range of the resistors explains: a Q beyond what
# R3/√(R2·R4) can reach, and sections (or their zeros) so far apart, or so
# sharp, that no one clock suits them all.
OUT_OF_REACH = ("fuori portata", "nessun clock va bene")


def reason(message):
    for kind in OUT_OF_REACH:
        if kind in message:
            return kind
    return message


with tempfile.TemporaryDirectory() as work:
    jobs = []
    for name, options in RESPONSES:
        for n in ORDERS:
            for qbp in QBPS:
                path = transcript(manualetto, passabanda, work, name, options, n, qbp)
                for f0 in CENTRES:
                    label = f"{name} {' '.join(options)} n={n} QBP={qbp} f0={f0}".replace("  ", " ")
                    jobs.extend((label, path, f0, series) for series in SERIES)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        results = list(pool.map(measure, jobs))

failures = [message for *_, wrong in results for message in wrong[:3]]
print("series  built  refused  worst f0 %  worst Q %  worst peak dB  (designs, sections)")
for series in SERIES:
    built = [(label, s) for label, name, s, _, _ in results if name == series and s is not None]
    refused = [(label, why) for label, name, s, why, _ in results if name == series and s is None]
    reasons = {}
    for label, why in refused:
        reasons.setdefault(reason(why), []).append(label)
    sections = [x for _, s in built for x in s]
    worst = [max(x[k] for x in sections) for k in range(3)]
    print(f"{series:6} {len(built):6} {len(refused):8}  {worst[0]:10.3f} {worst[1]:10.3f} {worst[2]:14.3f}"
          f"  ({len(built)}, {len(sections)})")
    for why, labels in reasons.items():
        print(f"        refused, {why}: {len(labels)}")
        if why not in OUT_OF_REACH:
            failures.extend(f"{series} {label}: {why}" for label in labels)
    if series in GOALS:
        for k, (name, goal) in enumerate(zip(("f0 %", "Q %", "peak dB"), GOALS[series])):
            if worst[k] > goal:
                label = max(built, key=lambda b: max(x[k] for x in b[1]))[0]
                failures.append(f"{series}: worst {name} {worst[k]:.3f} over the goal {goal} ({label})")

for failure in failures:
    print("FALLITO:", failure)
sys.exit(1 if failures else 0)
