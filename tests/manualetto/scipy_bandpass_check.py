"""Compares passabanda's band-pass cells with scipy's band-pass designs.

Usage: scipy_bandpass_check.py MANUALETTO PASSABANDA

Every design goes through the real pipeline: manualetto's script (from
requirements in Hz with `specifiche --copione`, or from a table with
`--qbp Q --copione`) into passabanda, whose transcript gives the band-pass
cells "fcn= ... Qn= ..." of each prototype cell. The reference is the
band-pass that scipy makes of the same requirement, normalised to the
centre 1: iirfilter(..., btype="bandpass", analog=True) at the ripple edges
for Chebyshev and elliptic designs, lp2bp_zpk(wo=1, bw=1/QBP) of buttap (its
poles scaled to R dB at Ω = 1) and of besselap. Its poles in the upper half
plane, as cells (|p|, |p|/(−2·Re p)), and its zeros on the axis, as fz,
must be passabanda's, sorted by frequency, within TOLERANCE relative
(passabanda prints seven digits and works in single precision). The QBP is
the one the script types, as passabanda reads it.

The bands are narrow enough (QBP > Ω/2) that a real prototype pole makes
a band-pass cell of complex poles: in a wider band passabanda prints such a
pole as one first-order cell of the smaller real root, which is its own
convention and not a band-pass design scipy makes.
"""

import re
import subprocess
import sys

import numpy as np
from scipy import signal

manualetto, passabanda = sys.argv[1], sys.argv[2]
# Seven printed digits, and for Q the single precision of its real part,
# which for a cell of quality Q carries an error of a few Q·6e-8.
TOLERANCE = 2e-6
Q_TOLERANCE_PER_Q = 5e-7
CELL = re.compile(r"I corrispondenti del passa banda sono:fcn=\s*(\S+)\s+Qn=\s*(\S+)")
PROTOTYPE = re.compile(r"^Ωn=\s*(\S+)\s+Qn=\s*(\S+)", re.M)
ZERO_Q = 1e5  # a prototype cell of Qn at least this is a pair of zeros

failures = []
compared = 0
worst = 0.0


def run(args, stdin=None):
    done = subprocess.run([str(a) for a in args], input=stdin, capture_output=True)
    if done.returncode != 0:
        raise RuntimeError(f"{args[:3]}: exit {done.returncode}: {done.stderr.decode()[:200]}")
    return done.stdout


def transcript_cells(script):
    """passabanda's pole cells (fc, Q) and zero frequencies of a script."""
    text = run([passabanda], stdin=script).decode("utf-8", "replace").replace("\r", "")
    poles, zeros = [], []
    zero = False
    # Each prototype cell line is followed by its band-pass cells.
    for line in text.splitlines():
        if prototype := PROTOTYPE.match(line):
            zero = float(prototype.group(2)) >= ZERO_Q
        elif cell := CELL.search(line):
            if zero:
                zeros.append(float(cell.group(1)))
            else:
                poles.append((float(cell.group(1)), float(cell.group(2))))
    return sorted(poles), sorted(zeros)


def typed_qbp(script):
    """The QBP the script types: the answer after the number of poles or cells."""
    lines = script.decode().splitlines()
    # Chebyshev path: s, n, r, QBP; manual path: n, QBP, cells...
    return float(lines[3]) if lines[0] == "s" else float(lines[2])


def reference_cells(zpk):
    z, p, _ = zpk
    poles = sorted((abs(r), abs(r) / (-2 * r.real)) for r in p if r.imag > 1e-12)
    # A real prototype pole gives one cell of two real (or equal) roots.
    real = sorted(r.real for r in p if abs(r.imag) <= 1e-12)
    for a, b in zip(real[0::2], real[1::2]):
        poles.append((np.sqrt(a * b), np.sqrt(a * b) / -(a + b)))
    zeros = sorted(r.imag for r in z if r.imag > 1e-12)
    return sorted(poles), zeros


def scipy_design(response, n, ripple, attenuation, qbp):
    b = 1 / qbp
    edges = [np.sqrt(1 + b * b / 4) - b / 2, np.sqrt(1 + b * b / 4) + b / 2]
    if response == "chebisheff":
        return signal.iirfilter(n, edges, rp=ripple, btype="bandpass", analog=True, ftype="cheby1", output="zpk")
    if response == "ellittico":
        return signal.iirfilter(n, edges, rp=ripple, rs=attenuation, btype="bandpass", analog=True, ftype="ellip",
                                output="zpk")
    if response == "butterworth":
        z, p, k = signal.buttap(n)
        if ripple:
            p = p * (10 ** (ripple / 10) - 1) ** (-1 / (2 * n))
        return signal.lp2bp_zpk(z, p, k, wo=1, bw=b)
    z, p, k = signal.besselap(n, norm="delay")
    return signal.lp2bp_zpk(z, p, k, wo=1, bw=b)


def compare(label, got, want, what):
    global compared, worst
    if len(got) != len(want):
        failures.append(f"{label}: {len(got)} {what}, scipy {len(want)}")
        return
    for have, ref in zip(got, want):
        for k, (a, b) in enumerate(zip(np.atleast_1d(have), np.atleast_1d(ref))):
            compared += 1
            error = abs(a / b - 1)
            worst = max(worst, error)
            if error > TOLERANCE + (Q_TOLERANCE_PER_Q * b if k == 1 else 0.0):
                failures.append(f"{label}: {what} {have}, scipy {tuple(np.round(np.atleast_1d(ref), 7))}")
                return


def check(label, script_args, response, n, ripple=0.0, attenuation=0.0):
    script = run([manualetto, *script_args])
    poles, zeros = transcript_cells(script)
    want_poles, want_zeros = reference_cells(scipy_design(response, n, ripple, attenuation, typed_qbp(script)))
    compare(label, poles, want_poles, "pole cells")
    compare(label, zeros, want_zeros, "zeros")


REQUIREMENTS = [
    # F1, F2, R, A, stop edges
    (9500, 10500, 0.5, 40, (8500, 11800)),
    (900, 1100, 0.5, 40, (700, 1400)),
    (4800, 5200, 1, 30, (4700, 5320)),
    (1000, 2000, 1, 30, (600, 3500)),
]

for f1, f2, ripple, att, edges in REQUIREMENTS:
    figures = ["--banda", f1, f2, "--ripple", ripple, "--attenuazione", att, "--arresto", *edges]
    table = run([manualetto, "specifiche", *figures, "--tabella"]).decode().splitlines()
    orders = {row.split("\t")[0]: row.split("\t")[1] for row in table[1:]}
    for response in ("butterworth", "chebisheff", "ellittico"):
        if orders[response] == "-":
            continue
        label = f"{response} {f1}-{f2} Hz"
        try:
            check(label, ["specifiche", *figures, "--risposta", response, "--copione"], response,
                  int(orders[response]), ripple, att)
        except (RuntimeError, ValueError, IndexError, AttributeError) as error:
            failures.append(f"{label}: {error}")

TABLES = [
    (["bessel", 5, "--qbp", 3, "--copione"], "bessel", 5, 0, 0),
    (["butterworth", 6, "--qbp", 0.8, "--copione"], "butterworth", 6, 0, 0),
    (["ellittico", 5, "--ripple", 0.5, "--attenuazione", 60, "--qbp", 20, "--copione"], "ellittico", 5, 0.5, 60),
]
for args, response, n, ripple, att in TABLES:
    label = " ".join(map(str, args[:2])) + f" QBP {args[args.index('--qbp') + 1]}"
    try:
        check(label, args, response, n, ripple, att)
    except (RuntimeError, ValueError, IndexError, AttributeError) as error:
        failures.append(f"{label}: {error}")

for failure in failures:
    print("FALLITO:", failure)
print(f"largest relative difference of passabanda's band-pass cells from scipy's: {worst:.3g}")
print(f"{compared} values compared, {len(failures)} failures")
sys.exit(1 if failures else 0)
