"""Compares the tables and orders of manualetto with scipy.signal.

Usage: scipy_check.py MANUALETTO

Every table is read back from manualetto's own output (the cell lines
"Ωn= ... Qn= ...") and compared, cell by cell, with the cells formed from
the poles and zeros of buttap, cheb1ap, besselap (norm delay, mag, phase)
and ellipap; the orders with buttord, cheb1ord and ellipord (analog). Values
agree when they differ by at most 1e-6 relative (six significant digits;
the printed seven digits are within 5e-7 of the exact value). The elliptic
stop-band edge Ωs and the selectivity are checked on the band-pass filter
that lp2bp_zpk makes from manualetto's own cells.
"""

import re
import subprocess
import sys

import numpy as np
from scipy import optimize, signal

TOLERANCE = 1e-6
CELL = re.compile(r"^Ωn=\s*(\S+)\s+Qn=\s*(\S+) $")
STOP_EDGE = re.compile(r"da Ωs=\s*(\S+) in poi")

manualetto = sys.argv[1]
failures = []
compared = 0


def run(*args):
    done = subprocess.run([manualetto, *map(str, args)], capture_output=True, text=True)
    return done.returncode, done.stdout


def read_table(args):
    code, out = run(*args)
    if code != 0:
        failures.append(f"{' '.join(map(str, args))}: exit {code}")
        return None
    poles, zeros, section, edge = [], [], None, None
    for line in out.splitlines():
        if line.startswith("Poli"):
            section = poles
        elif line.startswith("Zeri"):
            section = zeros
        elif CELL.match(line):
            omega, q = CELL.match(line).groups()
            section.append((float(omega), float(q), q))
        elif STOP_EDGE.search(line):
            edge = float(STOP_EDGE.search(line).group(1))
    return poles, zeros, edge


def cells_of_poles(p):
    cells = []
    for pole in np.atleast_1d(p):
        if pole.imag < 0:
            continue
        omega = abs(pole)
        q = 0.5 if abs(pole.imag) <= 1e-9 * omega else omega / (-2 * pole.real)
        cells.append((omega, q))
    return sorted(cells, key=lambda c: (-c[1], c[0]))


def cells_of_zeros(z):
    return sorted((abs(x), 1e6) for x in z if x.imag > 0)


worst = 0.0


def close(a, b):
    global worst
    worst = max(worst, abs(a - b) / abs(b))
    return abs(a - b) <= TOLERANCE * abs(b)


def compare(label, got, want):
    global compared
    if len(got) != len(want):
        failures.append(f"{label}: {len(got)} celle invece di {len(want)}")
        return
    for i, ((omega, q, q_text), (w_omega, w_q)) in enumerate(zip(got, want)):
        compared += 2
        if not close(omega, w_omega):
            failures.append(f"{label} cella {i + 1}: Ωn {omega} invece di {w_omega:.9g}")
        if w_q in (0.5, 1e6):
            expected_text = ".5" if w_q == 0.5 else "1000000"
            if q_text != expected_text:
                failures.append(f"{label} cella {i + 1}: Qn {q_text} invece di {expected_text}")
        elif not close(q, w_q):
            failures.append(f"{label} cella {i + 1}: Qn {q} invece di {w_q:.9g}")


# ---------------------------------------------------------------- tables

for n in range(1, 21):
    table = read_table(["butterworth", n])
    if table:
        compare(f"butterworth {n}", table[0], cells_of_poles(signal.buttap(n)[1]))

for ripple in (0.01, 0.1, 0.5, 1, 2, 3):
    for n in range(1, 21):
        table = read_table(["chebisheff", n, "--ripple", ripple])
        if table:
            compare(f"chebisheff {n} r={ripple}", table[0],
                    cells_of_poles(signal.cheb1ap(n, ripple)[1]))

for norm, scipy_norm in (("ritardo", "delay"), ("3db", "mag"), ("fase", "phase")):
    for n in range(1, 21):
        table = read_table(["bessel", n, "--norm", norm])
        if table:
            compare(f"bessel {n} {norm}", table[0],
                    cells_of_poles(signal.besselap(n, norm=scipy_norm)[1]))


def attenuation_db(z, p, k, w):
    _, h = signal.freqs_zpk(z, p, k, np.atleast_1d(w))
    with np.errstate(divide="ignore"):
        return -20 * np.log10(np.abs(h))


def zpk_of_cells(poles, zeros, n):
    """The low-pass zpk rebuilt from printed cells, peak gain 1."""
    p, z = [], []
    for omega, q, _ in poles:
        if q == 0.5:
            p.append(-omega)
        else:
            sigma = omega / (2 * q)
            p += [complex(-sigma, np.sqrt(omega**2 - sigma**2)),
                  complex(-sigma, -np.sqrt(omega**2 - sigma**2))]
    for omega, _, _ in zeros:
        z += [1j * omega, -1j * omega]
    p, z = np.array(p), np.array(z)
    k = np.real(np.prod(-p) / np.prod(-z)) if len(z) else np.real(np.prod(-p))
    return z, p, k


def check_band_pass(label, poles, zeros, n, ripple, attenuation, edge):
    """The selectivity of the band-pass filter made by lp2bp_zpk equals Ωs."""
    z, p, k = zpk_of_cells(poles, zeros, n)
    if n % 2 == 0:
        k /= 10 ** (ripple / 20)
    qbp = 10.0
    bz, bp, bk = signal.lp2bp_zpk(z, p, k, wo=1.0, bw=1 / qbp)
    if len(bp) != 2 * n:
        failures.append(f"{label}: il passabanda ha {len(bp)} poli invece di {2 * n}")
    att = lambda w: attenuation_db(bz, bp, bk, w)[0]
    # Each edge is the outermost crossing of its level, looked for on a fine
    # grid between low-pass frequencies inside the pass band, inside the
    # transition band and just below the first zero, then refined.
    upper = lambda omega: (omega / qbp + np.sqrt((omega / qbp) ** 2 + 4)) / 2
    first_zero = min(omega for omega, _, _ in zeros)
    transition = upper((1 + edge) / 2)

    def crossing(level, low, high):
        grid = np.linspace(low, high, 4001)
        above = attenuation_db(bz, bp, bk, grid) > level
        i = len(above) - 1 - np.argmax(~above[::-1])  # last point at or below the level
        return optimize.brentq(lambda w: att(w) - level, grid[i], grid[i + 1])

    def lower_crossing(level, low, high):
        grid = np.linspace(low, high, 4001)
        above = attenuation_db(bz, bp, bk, grid) > level
        i = np.argmax(~above)  # first point at or below the level
        return optimize.brentq(lambda w: att(w) - level, grid[i - 1], grid[i])

    edges = [
        (lower_crossing(ripple, 1 / transition, 1.0), crossing(ripple, 1.0, transition)),
        (lower_crossing(attenuation, 1 / upper(first_zero * (1 - 1e-9)), 1 / transition),
         crossing(attenuation, transition, upper(first_zero * (1 - 1e-9)))),
    ]
    (pass_low, pass_high), (stop_low, stop_high) = edges
    selectivity = (stop_high - stop_low) / (pass_high - pass_low)
    if abs(selectivity - edge) > 1e-5 * edge:
        failures.append(f"{label}: selettività del passabanda {selectivity:.9g}, Ωs {edge}")


ELLIPTIC_CASES = ((0.1, 40), (0.5, 60), (1, 40), (1, 80), (3, 30), (0.01, 100), (2, 20))
for ripple, attenuation in ELLIPTIC_CASES:
    for n in range(1, 21):
        args = ["ellittico", n, "--ripple", ripple, "--attenuazione", attenuation]
        z, p, k = signal.ellipap(n, ripple, attenuation)
        stop_edge = None
        if n > 1:
            stop_edge = optimize.brentq(
                lambda w: attenuation_db(z, p, k, w)[0] - attenuation,
                1.0 + 1e-12, min(abs(z)))
        code, _ = run(*args)
        if stop_edge is not None and np.float32(stop_edge) <= 1.0:
            # Too sharp for single precision: manualetto refuses the table.
            if code != 2:
                failures.append(f"{' '.join(map(str, args))}: Ωs={stop_edge} accettato")
            continue
        table = read_table(args)
        if not table:
            continue
        poles, zeros, edge = table
        label = f"ellittico {n} r={ripple} a={attenuation}"
        compare(label + " poli", poles, cells_of_poles(p))
        compare(label + " zeri", zeros, cells_of_zeros(z))
        if stop_edge is not None:
            compared += 1
            if edge is None or not close(edge, stop_edge):
                failures.append(f"{label}: Ωs {edge} invece di {stop_edge:.9g}")
            elif n <= 8:
                check_band_pass(label, poles, zeros, n, ripple, attenuation, edge)

# ---------------------------------------------------------------- orders

ORDER = re.compile(r"^(butterworth|chebisheff|ellittico)\s+n = (\d+)$")
for ripple in (0.01, 0.1, 0.5, 1, 3):
    for attenuation in (20, 40, 60, 100):
        for selectivity in (1.01, 1.1, 1.5, 2, 3, 5, 10):
            code, out = run("ordine", "--ripple", ripple, "--attenuazione", attenuation,
                            "--selettivita", selectivity)
            got = {m.group(1): int(m.group(2)) for m in map(ORDER.match, out.splitlines()) if m}
            want = {
                "butterworth": signal.buttord(1, selectivity, ripple, attenuation, analog=True)[0],
                "chebisheff": signal.cheb1ord(1, selectivity, ripple, attenuation, analog=True)[0],
                "ellittico": signal.ellipord(1, selectivity, ripple, attenuation, analog=True)[0],
            }
            compared += 3
            if code != 0 or got != want:
                failures.append(f"ordine r={ripple} a={attenuation} S={selectivity}: {got} invece di {want}")

for failure in failures:
    print("FALLITO:", failure)
print(f"largest relative difference from scipy: {worst:.2e} (tolerance {TOLERANCE:.0e})")
print(f"{compared - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
