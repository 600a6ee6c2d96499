"""Compares `manualetto specifiche --tabella` with scipy.signal.

Usage: scipy_requirements_check.py MANUALETTO

For a grid of band-pass requirements in Hz (symmetric and asymmetric stop
edges, a single edge below or above the band), the least n of each response
is checked against buttord, cheb1ord and ellipord with analog=True and the
band-pass edges themselves (a single edge goes in as the prototype's Ω,
worked out here), and the attenuation at each stop edge against the filter
that scipy designs with that n: butter at buttord's natural frequencies,
cheby1 and ellip at the pass-band edges.
"""

import subprocess
import sys

import numpy as np
from scipy import signal

manualetto = sys.argv[1]
failures = []
compared = 0
worst_db = 0.0
TOLERANCE_DB = 1e-3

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
    if rows[0] != ["risposta", "n", "f0", "QBP", "selettivita", "attenuazione_FS1", "attenuazione_FS2"]:
        raise RuntimeError(f"header {rows[0]}")
    return {row[0]: row[1:] for row in rows[1:]}


def attenuation(zpk, f):
    _, h = signal.freqs_zpk(*zpk, [2 * np.pi * f])
    return -20 * np.log10(abs(h[0]))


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
            if row[0] != "-" or row[4:] != ["-", "-"]:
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

# Requirements that no response meets with n <= 20: a bad command line.
done = subprocess.run([manualetto, "specifiche", "--banda", "1000", "1001", "--ripple", "0.01", "--attenuazione",
                       "200", "--arresto", "999.9"], capture_output=True, text=True)
compared += 1
if done.returncode != 2 or done.stdout:
    failures.append(f"unmet requirements: exit {done.returncode}, stdout {done.stdout[:80]!r}")

for failure in failures:
    print("FALLITO:", failure)
print(f"largest difference of the stop-edge attenuations from scipy's designs: {worst_db:.3g} dB")
print(f"{compared - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
