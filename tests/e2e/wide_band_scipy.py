"""Odd-order band-pass designs through passabanda against scipy.signal.

Usage: wide_band_scipy.py PASSABANDA

Each design is typed into passabanda (the Chebyshev path, or the manual
path with Butterworth cells worked out here) and the band-pass cells of its
transcript are read back. The reference is scipy.signal.iirfilter's analog
band-pass of the same order, ripple and band (centre 1, width 1/QBP):
  - every pole of the printed cells must be one of scipy's poles;
  - the cascade of the printed cells, each s·(fc/Q) / (s² + s·fc/Q + fc²),
    must have scipy's magnitude response up to a constant gain.
Most of the designs are wide: the real prototype pole exceeds 2·QBP, so its
band-pass poles are real, and one cell of fcn 1 and Qn below .5 holds both.
One narrow design keeps the cell of complex poles.

passabanda prints seven digits and works in single precision. A cell's
poles come out within a few parts in ten million, save the small poles of a
wide band: u + √(u² − 1) with u near −1/(2·QBP) loses about u² units of the
last place to cancellation. The tolerances grow with that loss, 1 + u²
times a base that allows the seven digits and not much more; a wrong cell
is wrong by whole dB.
"""

import math
import re
import subprocess
import sys

try:
    import numpy as np
    from scipy import signal
except ModuleNotFoundError as error:
    if error.name == "scipy":
        print("SKIP: python3-scipy non è installato (apt-get install -y python3-scipy)")
        raise SystemExit(77)
    raise

POLE_REL = 1e-6     # each printed pole against its nearest reference pole
RESPONSE_DB = 1e-4  # the shape of the magnitude, from 1/1000 to 1000

passabanda = sys.argv[1]
CELL = re.compile(r"I corrispondenti del passa banda sono:fcn=\s*(\S+)\s+Qn=\s*(\S+)")


def single(x):
    """The value passabanda keeps of a typed number."""
    return float(np.float32(x))


def transcript(answers):
    done = subprocess.run([passabanda], input="".join(f"{a}\r\n" for a in answers).encode(),
                          capture_output=True, timeout=60)
    if done.returncode != 0:
        raise RuntimeError(f"passabanda: exit status {done.returncode}")
    return done.stdout.decode()


def cells_of(text):
    return [(float(fc), float(q)) for fc, q in CELL.findall(text)]


def chebyshev_answers(n, ripple, qbp):
    cells = n // 2 + n % 2
    return ["s", n, ripple, qbp] + [""] * (cells // 4) + ["n"]  # a blank line for each wait


def butterworth_answers(n, qbp):
    answers = ["n", n, qbp]
    for k in range(1, n // 2 + n % 2 + 1):
        q = 1 / (2 * math.sin((2 * k - 1) * math.pi / (2 * n)))
        answers += [1, f"{q:.7g}"]
    return answers + ["n"]


def band_edges(qbp):
    width = 1 / single(qbp)
    low = math.sqrt(1 + (width / 2) ** 2) - width / 2
    return low, low + width


def reference(kind, n, ripple, qbp):
    if kind == "cheby1":
        return signal.iirfilter(n, band_edges(qbp), rp=single(ripple), btype="bandpass",
                                analog=True, ftype="cheby1", output="zpk")
    return signal.iirfilter(n, band_edges(qbp), btype="bandpass", analog=True,
                            ftype="butter", output="zpk")


def real_pole(kind, n, ripple):
    """The prototype's real pole, from scipy's own prototype."""
    _, p, _ = signal.cheb1ap(n, single(ripple)) if kind == "cheby1" else signal.buttap(n)
    return -p[np.abs(p.imag) < 1e-12].real.item()


def cell_poles(cells):
    poles = []
    for fc, q in cells:
        poles += list(np.roots([1, fc / q, fc * fc]))
    return np.array(poles)


def cascade(cells, w):
    s = 1j * w
    h = np.ones_like(s)
    for fc, q in cells:
        h *= (s * fc / q) / (s * s + s * fc / q + fc * fc)
    return h


def check(name, kind, n, ripple, qbp, wide, answers):
    failures = []
    omega = real_pole(kind, n, ripple)
    if (omega > 2 * qbp) != wide:
        return [f"{name}: the real pole {omega:.4g} is not {'above' if wide else 'below'} 2·QBP"]
    cells = cells_of(transcript(answers))
    z, p, k = reference(kind, n, ripple, qbp)
    if len(cells) != n:
        return [f"{name}: {len(cells)} band-pass cells, expected {n}: {cells}"]
    loss = 1 + (1 / (2 * qbp)) ** 2
    printed = cell_poles(cells)
    pole_error = max(np.min(np.abs(p - x)) / abs(x) for x in printed)
    unmatched = [np.round(x, 6) for x in printed if np.min(np.abs(p - x)) > loss * POLE_REL * abs(x)]
    missing = set(range(len(p))) - {np.argmin(np.abs(p - x)) for x in printed}
    if unmatched:
        failures.append(f"{name}: printed poles that are not scipy's: {unmatched}, cells {cells}")
    elif missing:
        failures.append(f"{name}: scipy's poles missing: {[np.round(p[i], 6) for i in sorted(missing)]}")
    w = np.logspace(-3, 3, 4001)
    _, h = signal.freqs_zpk(z, p, k, w)
    ratio_db = 20 * np.log10(np.abs(cascade(cells, w)) / np.abs(h))
    shape_error = np.max(np.abs(ratio_db - np.median(ratio_db)))
    if shape_error > loss * RESPONSE_DB:
        at = w[np.argmax(np.abs(ratio_db - np.median(ratio_db)))]
        failures.append(f"{name}: the response differs by {shape_error:.3g} dB at w = {at:.4g}")
    print(f"{name}: {len(cells)} cells, pole error {pole_error:.2g} (of {loss * POLE_REL:.2g}), "
          f"response error {shape_error:.2g} dB (of {loss * RESPONSE_DB:.2g})")
    return failures


designs = [
    # name, kind, n, ripple, QBP, the real pole above 2·QBP
    ("chebyshev n5 r.5 QBP.1", "cheby1", 5, "0.5", "0.1", True),
    ("chebyshev n3 r1 QBP.2", "cheby1", 3, "1", "0.2", True),
    ("chebyshev n7 r.1 QBP.15", "cheby1", 7, "0.1", "0.15", True),
    ("chebyshev n9 r.5 QBP.05", "cheby1", 9, "0.5", "0.05", True),
    ("chebyshev n5 r.5 QBP.5", "cheby1", 5, "0.5", "0.5", False),
    ("butterworth n5 QBP.2", "butter", 5, None, "0.2", True),
    ("butterworth n3 QBP.0317", "butter", 3, None, "0.0317", True),
]

failures = []
for name, kind, n, ripple, qbp, wide in designs:
    answers = chebyshev_answers(n, ripple, qbp) if kind == "cheby1" else butterworth_answers(n, qbp)
    failures += check(name, kind, n, ripple, float(qbp), wide, answers)
for failure in failures:
    print("FALLITO:", failure)
print(f"{len(designs) - len(set(f.split(':')[0] for f in failures))} passed, "
      f"{len(set(f.split(':')[0] for f in failures))} failed")
sys.exit(1 if failures else 0)
