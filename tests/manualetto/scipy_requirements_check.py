"""Compares `manualetto specifiche --tabella` with scipy.signal.

Usage: scipy_requirements_check.py MANUALETTO

For a grid of band-pass requirements in Hz (symmetric and asymmetric stop
edges, a single edge below or above the band), the least n of each response
is checked against buttord, cheb1ord and ellipord with analog=True and the
band-pass edges themselves (a single edge goes in as the prototype's Ω,
worked out here), and the attenuation at each stop edge against the filter
that scipy designs with that n: butter at buttord's natural frequencies,
cheby1 and ellip at the pass-band edges. The margins of the table are
the worst of that filter's response, normalised to its maximum, over the
whole pass band and over each stop band out to three decades past its
edge (an elliptic design's lobes included), worked out here on a dense
grid whose extrema are refined by scipy.optimize.
"""

import subprocess
import sys

import numpy as np
from scipy import optimize, signal

manualetto = sys.argv[1]
failures = []
compared = 0
worst_db = 0.0
TOLERANCE_DB = 1e-3
MARGIN_DB = 0.01  # the mask's own tolerance
worst_margin_db = 0.0

GRID = [
    # F1, F2, R, A, stop edges
    (9500, 10500, 0.5, 40, (8500, 11800)),
    (9500, 10500, 0.5, 40, (8000, 12000)),
    (9500, 10500, 1, 60, (9000,)),
    (9500, 10500, 1, 60, (11000,)),
    (1000, 2000, 0.1, 30, (500, 4000)),
    (1000, 2000, 3, 50, (900, 2300)),
    (50e3, 52e3, 0.25, 45, (48e3, 54.5e3)),
    (300, 3400, 0.5, 35, (200, 5000)),
    (100, 110, 1, 20, (95,)),
]


def table(args):
    done = subprocess.run([manualetto, "specifiche", *map(str, args), "--tabella"], capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(done.stderr)
    rows = [line.split("\t") for line in done.stdout.splitlines()]
    if rows[0] != ["risposta", "n", "f0", "QBP", "selettivita", "attenuazione_FS1", "attenuazione_FS2", "margine_bp",
                   "margine_ba"]:
        raise RuntimeError(f"header {rows[0]}")
    return {row[0]: row[1:] for row in rows[1:]}


def attenuation(zpk, f):
    _, h = signal.freqs_zpk(*zpk, [2 * np.pi * f])
    return -20 * np.log10(abs(h[0]))


def level(zpk, f):
    _, h = signal.freqs_zpk(*zpk, 2 * np.pi * np.atleast_1d(f))
    return 20 * np.log10(np.abs(h))


def extreme(zpk, f, sign):
    """The largest of sign·level over the log grid f, each sampled local
    extreme refined between its neighbours."""
    values = sign * level(zpk, f)
    best = values.max()
    inner = np.where((values[1:-1] >= values[:-2]) & (values[1:-1] >= values[2:]))[0] + 1
    for i in inner[np.argsort(values[inner])[-40:]]:
        found = optimize.minimize_scalar(lambda x: -sign * level(zpk, np.exp(x))[0],
                                         bounds=(np.log(f[i - 1]), np.log(f[i + 1])), method="bounded",
                                         options={"xatol": 1e-12})
        best = max(best, -found.fun)
    return best


def margins(zpk, f1, f2, ripple, att, edges):
    """The worst pass-band and stop-band margins of the response."""
    band = np.geomspace(f1, f2, 20001)
    top = extreme(zpk, np.geomspace(f1 / 2, f2 * 2, 40001), 1)
    pass_margin = -extreme(zpk, band, -1) - top + ripple
    stop_margin = np.inf
    for edge in edges:
        region = np.geomspace(edge / 1000, edge, 40001) if edge < f1 else np.geomspace(edge, edge * 1000, 40001)
        stop_margin = min(stop_margin, -att - (extreme(zpk, region, 1) - top))
    return pass_margin, stop_margin


for f1, f2, ripple, att, edges in GRID:
    label = f"banda {f1}-{f2} R={ripple} A={att} arresto {edges}"
    try:
        got = table(["--banda", f1, f2, "--ripple", ripple, "--attenuazione", att, "--arresto", *edges])
    except RuntimeError as error:
        failures.append(f"{label}: {error}")
        continue
    wp = 2 * np.pi * np.array([f1, f2])
    f0 = np.sqrt(f1 * f2)
    qbp = f0 / (f2 - f1)
    if len(edges) == 2:
        ws = 2 * np.pi * np.array(edges)
    else:
        # One edge: its prototype Ω, and the low-pass orders of it.
        omega = qbp * abs(edges[0] / f0 - f0 / edges[0])
    orders = {
        "butterworth": signal.buttord,
        "chebisheff": signal.cheb1ord,
        "ellittico": signal.ellipord,
    }
    for name, order_of in orders.items():
        if len(edges) == 2:
            n, _ = order_of(wp, ws, ripple, att, analog=True)
        else:
            n, _ = order_of(1, omega, ripple, att, analog=True)
        compared += 1
        row = got[name]
        if n > 20:
            # Beyond the tables: the row says so, with "-" everywhere.
            if row[0] != "-" or row[4:] != ["-", "-", "-", "-"]:
                failures.append(f"{label}: {name} n={row[0]} where scipy needs {n} > 20")
            continue
        if row[0] != str(n):
            failures.append(f"{label}: {name} n={row[0]}, scipy {n}")
            continue
        # The filter scipy designs with that n, at each stop edge; the
        # Butterworth with R dB at F1 and F2, as buttord's natural
        # frequencies place it: buttap's poles on the circle of ε^(-1/n).
        if name == "butterworth":
            z, p, k = signal.buttap(n)
            p = p * (10 ** (ripple / 10) - 1) ** (-1 / (2 * n))
            zpk = signal.lp2bp_zpk(z, p, np.real(np.prod(-p)), wo=2 * np.pi * f0, bw=2 * np.pi * (f2 - f1))
        elif name == "chebisheff":
            zpk = signal.cheby1(n, ripple, wp, btype="bandpass", analog=True, output="zpk")
        else:
            zpk = signal.ellip(n, ripple, att, wp, btype="bandpass", analog=True, output="zpk")
        columns = {"lower": row[4], "upper": row[5]}
        for edge in edges:
            side = "lower" if edge < f1 else "upper"
            want = attenuation(zpk, edge)
            compared += 1
            have = float(columns[side])
            worst_db = max(worst_db, abs(have - want))
            if abs(have - want) > TOLERANCE_DB:
                failures.append(f"{label}: {name} at {edge} Hz {have:.6g} dB, scipy {want:.6g} dB")
            if have < att - 1e-9:
                failures.append(f"{label}: {name} n={n} misses {att} dB at {edge} Hz ({have:.6g})")
        for side in ("lower", "upper"):
            if not any((edge < f1) == (side == "lower") for edge in edges) and columns[side] != "-":
                failures.append(f"{label}: {name} {side} column {columns[side]} for an edge not given")
        for what, have, want in zip(("margine_bp", "margine_ba"), row[6:8],
                                    margins(zpk, f1, f2, ripple, att, edges)):
            compared += 1
            worst_margin_db = max(worst_margin_db, abs(float(have) - want))
            if abs(float(have) - want) > MARGIN_DB:
                failures.append(f"{label}: {name} {what} {float(have):.4f} dB, scipy's response {want:.4f} dB")

# Requirements that no response meets with n <= 20: a bad command line.
done = subprocess.run([manualetto, "specifiche", "--banda", "1000", "1001", "--ripple", "0.01", "--attenuazione",
                       "200", "--arresto", "999.9"], capture_output=True, text=True)
compared += 1
if done.returncode != 2 or done.stdout:
    failures.append(f"unmet requirements: exit {done.returncode}, stdout {done.stdout[:80]!r}")

for failure in failures:
    print("FALLITO:", failure)
print(f"largest difference of the stop-edge attenuations from scipy's designs: {worst_db:.3g} dB")
print(f"largest difference of the margins from scipy's responses: {worst_margin_db:.3g} dB")
print(f"{compared - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
