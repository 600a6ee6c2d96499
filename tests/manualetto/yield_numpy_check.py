"""An independent Monte Carlo of circuito's yield, written here with numpy.

Usage: yield_numpy_check.py MANUALETTO PASSABANDA

Each design goes through the real pipeline (manualetto's script, passabanda,
`manualetto circuito` with a mask). From circuito's table (--tabella) come
the resistors of every section, from its page the clock and the ratio and
its yield ("Resa: P % dei N circuiti rispetta la maschera"). Then, here:

  - N_REFERENCE circuits drawn with numpy's own generator: every resistor
    R·(1 + t·u), u uniform in [-1, 1), each on its own; every section's f0
    and Q further scaled by 1 + p·u for the chip's spread;
  - each section worked out from the equations of the four-resistor mode
    (HP·(s² + (R2/R3)·wi·s + (R2/R4)·wi²) = −(R2/R1)·s²·Vin, BP = (wi/s)·HP,
    LP = (wi/s)·BP, notch = −(Rg/Rh)·HP − (Rg/Rl)·LP, wi = 2π·fCLK/ratio),
    the chip's spread moving the poles' f0 and Q;
  - the cascade on a grid of its own in Hz, dense and log-spaced (the pass
    band, the stop bands over three decades beyond their edges, what lies
    between), normalised to its maximum: the pass margin is the least level
    + R in the band, the stop margin −A − the largest level beyond the
    edges; a circuit meets the mask when neither is below −0.01 dB.

The two yields must agree within 3.5 standard errors of their difference,
√(p(1 − p)·(1/N + 1/N_REFERENCE)).
"""

import math
import re
import sys
import tempfile

import numpy as np

from pipeline import Pipeline, report, run

manualetto, passabanda = sys.argv[1], sys.argv[2]

N_REFERENCE = 5000
SIGMAS = 3.5
TOLERANCE_DB = 0.01

F1, F2, FS1, FS2, R, A = 900.0, 1100.0, 700.0, 1400.0, 0.5, 40.0
F0 = math.sqrt(F1 * F2)
QBP = F0 / (F2 - F1)
MASK = ["--banda", F1, F2, "--ripple", R, "--arresto", FS1, FS2, "--attenuazione", A]

# label, manualetto's script, circuito's tolerance options
CASES = [
    ("ellittico 3 .25/40 ±0.5 %", ["ellittico", 3, "--ripple", .25, "--attenuazione", 40], ["--tolleranza", .5]),
    ("ellittico 3 .25/40 ±0.25 %", ["ellittico", 3, "--ripple", .25, "--attenuazione", 40], ["--tolleranza", .25]),
    ("chebisheff 4 .125 ±0.25 %", ["chebisheff", 4, "--ripple", .125], ["--tolleranza", .25]),
    ("butterworth 5 .25 ±1 %", ["butterworth", 5, "--ripple", .25], ["--tolleranza", 1]),
    ("butterworth 5 .25 ±0.5 %, chip f0 ±0.1 %, Q ±1 %", ["butterworth", 5, "--ripple", .25],
     ["--tolleranza", .5, "--dispersione-f0", .1, "--dispersione-q", 1]),
    ("ellittico 3 .25/40, chip only f0 ±0.3 %", ["ellittico", 3, "--ripple", .25, "--attenuazione", 40],
     ["--dispersione-f0", .3]),
]

failures = []
worst = {"difference in standard errors": 0.0}
compared = 0


def option(options, name, default=0.0):
    return float(options[options.index(name) + 1]) if name in options else default


def circuit_of(transcript, options):
    args = [manualetto, "circuito", "--f0", repr(F0), *MASK]
    code, out, err = run([*args, "--tabella"], stdin=transcript)
    if code != 0:
        raise RuntimeError(f"circuito --tabella: {err.decode()}")
    lines = out.decode().splitlines()
    header = lines[0].split("\t")
    rows = [dict(zip(header, line.split("\t"))) for line in lines[1:]]
    code, page, err = run([*args, *options], stdin=transcript)
    if code != 0:
        raise RuntimeError(f"circuito: {err.decode()}")
    page = page.decode()
    clock = re.search(r"^Clock: ([0-9.e+]+) Hz, rapporto (\d+)", page, re.M)
    found = re.search(r"^Resa: ([0-9.]+) % dei (\d+) circuiti rispetta la maschera", page, re.M)
    if not clock or not found:
        raise RuntimeError("circuito: the page names no clock or no yield\n" + page)
    return rows, float(clock.group(1)) / int(clock.group(2)), float(found.group(1)), int(found.group(2))


def grid():
    """The frequencies in Hz, and which lie in the pass band and beyond the stop edges."""
    pieces = [np.geomspace(FS1 / 1000, FS1, 1000), np.geomspace(FS1, F1, 400), np.geomspace(F1, F2, 1200),
              np.geomspace(F2, FS2, 400), np.geomspace(FS2, FS2 * 1000, 1000)]
    f = np.unique(np.concatenate(pieces))
    return f, (f >= F1) & (f <= F2), (f <= FS1) | (f >= FS2)


def cascade_db(rows, fi, f, draws, t, pf, pq):
    """|H| in dB of each circuit drawn (rows of the result) at the frequencies f."""
    s = 2j * np.pi * f[np.newaxis, :]
    wi = 2 * np.pi * fi
    total = np.ones((draws.shape[0], f.size), dtype=complex)
    for k, row in enumerate(rows):
        u = draws[:, 7 * k:7 * k + 7]
        r1 = float(row["R1"])
        r2, r3, r4 = (float(row[name]) * (1 + t * u[:, i]) for i, name in enumerate(("R2", "R3", "R4")))
        w0 = wi * np.sqrt(r2 / r4) * (1 + pf * u[:, 5])
        q = np.sqrt(r2 / r4) * r3 / r2 * (1 + pq * u[:, 6])
        d = s * s + (w0 / q)[:, None] * s + (w0 * w0)[:, None]
        hp = -(r2 / r1)[:, None] * s * s / d
        bp = (wi / s) * hp
        if row["Rh"] == "-":
            out = bp
        else:
            rh = float(row["Rh"]) * (1 + t * u[:, 3])
            rl = float(row["Rl"]) * (1 + t * u[:, 4])
            rg = float(row["Rg"])
            lp = (wi / s) * bp
            out = -(rg / rh)[:, None] * hp - (rg / rl)[:, None] * lp
        total *= out
    return 20 * np.log10(np.abs(total))


def reference_yield(rows, fi, t, pf, pq):
    f, in_pass, in_stop = grid()
    generator = np.random.default_rng(20240611)
    met = 0
    for first in range(0, N_REFERENCE, 250):
        count = min(250, N_REFERENCE - first)
        draws = generator.uniform(-1.0, 1.0, size=(count, 7 * len(rows)))
        db = cascade_db(rows, fi, f, draws, t, pf, pq)
        db -= db.max(axis=1, keepdims=True)
        pass_margin = db[:, in_pass].min(axis=1) + R
        stop_margin = -A - db[:, in_stop].max(axis=1)
        met += int(np.sum((pass_margin >= -TOLERANCE_DB) & (stop_margin >= -TOLERANCE_DB)))
    return 100.0 * met / N_REFERENCE


pipe = Pipeline(manualetto, passabanda)
for label, script, options in CASES:
    transcript = pipe.of_script([*script, "--qbp", QBP, "--copione"])
    try:
        rows, fi, claimed, trials = circuit_of(transcript, options)
    except RuntimeError as error:
        failures.append(f"{label}: {error}")
        continue
    t, pf, pq = (option(options, name) / 100 for name in ("--tolleranza", "--dispersione-f0", "--dispersione-q"))
    reference = reference_yield(rows, fi, t, pf, pq)
    p = min(max((claimed + reference) / 200, 1e-3), 1 - 1e-3)
    error = 100 * math.sqrt(p * (1 - p) * (1 / trials + 1 / N_REFERENCE))
    sigmas = abs(claimed - reference) / error
    worst["difference in standard errors"] = max(worst["difference in standard errors"], sigmas)
    compared += 1
    print(f"{label}: circuito {claimed:.2f} % of {trials}, numpy {reference:.2f} % of {N_REFERENCE} "
          f"({sigmas:.2f} standard errors)")
    if sigmas > SIGMAS:
        failures.append(f"{label}: yield {claimed:.2f} % against numpy's {reference:.2f} % ({sigmas:.1f} σ)")

sys.exit(report(failures, worst, compared, "The yields against numpy's Monte Carlo:"))
