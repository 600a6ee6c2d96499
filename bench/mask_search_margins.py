"""The worst margins of circuito's circuits against the mask their ideal
design meets exactly, with each section's nearest values and with the
resistors chosen for the mask, over the grid of designs of
tests/manualetto/circuit_goals.py.

Usage: bench/mask_search_margins.py MANUALETTO PASSABANDA

The grid: Butterworth, Chebyshev (r = .5 and 1 dB), Bessel, elliptic
(1/40 and .5/60 dB); n = 2 .. 10; QBP = 2, 3, 5, 10, 20, 50; f0 = 1 kHz,
3.3 kHz and 12.5 kHz; every series; the clock chosen by circuito. Each
design's mask is the one its ideal response meets with no room at all: the
pass band between its ripple edges (Ω = 1) within its own attenuation
there, and beyond Ω = 2 (the elliptic: 1.1·Ωs) at least its own
attenuation there (the elliptic: its A). circuito's page gives both worst
margins; this prints, per series, how many circuits meet the mask (within
the verdict's 0.01 dB) and the median and worst of the worst margins, with
the nearest values and with those chosen.
"""

import concurrent.futures
import math
import os
import re
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "manualetto"))
from design_grid import CENTRES, ORDERS, QBPS, RESPONSES, SERIES, transcript  # noqa: E402
from pipeline import run  # noqa: E402

manualetto, passabanda = sys.argv[1], sys.argv[2]


def stop_omega(name, options, n):
    if name != "ellittico":
        return 2.0
    out = run([manualetto, name, str(n), *options])[1].decode()
    return 1.1 * float(re.search(r"Ωs= *([0-9.E+]+)", out).group(1))


def edges(omega, qbp):
    half = omega / (2 * qbp)
    middle = math.sqrt(1 + half * half)
    return middle - half, middle + half


def levels(path, f0, low, high):
    with open(path, "rb") as source:
        text = source.read()
    out = run([manualetto, "risposta", "--f0", str(f0), "--tabella", "--da", repr(low * f0), "--a", repr(high * f0),
               "--punti", "2"], stdin=text)[1].decode().splitlines()
    return [float(line.split("\t")[1]) for line in out[1:]]


def mask_of(path, name, options, n, qbp):
    """The mask, normalised, that the ideal design meets with no room."""
    f1, f2 = edges(1.0, qbp)
    fs1, fs2 = edges(stop_omega(name, options, n), qbp)
    ripple = -min(levels(path, 1.0, f1, f2))
    attenuation = float(options[3]) if name == "ellittico" else -max(levels(path, 1.0, fs1, fs2))
    return f1, f2, fs1, fs2, ripple, attenuation


SEARCH = re.compile(r"il margine peggiore è (-?[0-9.]+) dB con i valori più vicini(?:, (-?[0-9.]+) dB con quelli scelti)?")


def measure(job):
    label, path, f0, series, mask = job
    f1, f2, fs1, fs2, ripple, attenuation = mask
    if not (attenuation > ripple > 0):
        return label, series, None
    with open(path, "rb") as source:
        text = source.read()
    args = [manualetto, "circuito", "--f0", str(f0), "--serie", series, "--banda", repr(f1 * f0), repr(f2 * f0),
            "--ripple", repr(ripple), "--arresto", repr(fs1 * f0), repr(fs2 * f0), "--attenuazione", repr(attenuation)]
    code, out, err = run(args, stdin=text)
    if code != 0:
        return label, series, None
    found = SEARCH.search(" ".join(out.decode().split()))
    before = float(found.group(1))
    after = float(found.group(2)) if found.group(2) else before
    return label, series, (before, after)


with tempfile.TemporaryDirectory() as work:
    jobs = []
    for name, options in RESPONSES:
        for n in ORDERS:
            for qbp in QBPS:
                path = transcript(manualetto, passabanda, work, name, options, n, qbp)
                mask = mask_of(path, name, options, n, qbp)
                for f0 in CENTRES:
                    label = f"{name} {' '.join(options)} n={n} QBP={qbp} f0={f0}"
                    jobs.extend((label, path, f0, series, mask) for series in SERIES)
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        results = list(pool.map(measure, jobs))

print("series  built  meet before  meet after  median before  median after  worst before  worst after")
for series in SERIES:
    margins = [m for _, s, m in results if s == series and m is not None]
    before = [m[0] for m in margins]
    after = [m[1] for m in margins]
    meets = lambda values: sum(1 for v in values if v >= -0.01)  # noqa: E731
    print(f"{series:6} {len(margins):6} {meets(before):12} {meets(after):11} {statistics.median(before):14.3f}"
          f" {statistics.median(after):13.3f} {min(before):13.3f} {min(after):12.3f}")
