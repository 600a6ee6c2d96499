"""Prints the reference responses of response_test.cpp from scipy.signal.

Usage: response_reference.py > fixtures.txt

Each design is a prototype from buttap, cheb1ap, besselap or ellipap. A band-pass is
lp2bp_zpk(z, p, k, wo=1, bw=1/QBP) of it; a low-pass is the prototype
itself. Its response at a few frequencies comes from freqs_zpk:

  magnitude  20·log10|H(jω)|; the prototypes peak at 0 dB, and so do their
             band-pass transforms, which is the normalisation of a cascade.
  phase      unwrapped: np.unwrap on a dense log grid from 1e-4, of
             H(jω) / Π(ωz² − ω²) over the zeros ±jωz on the axis (which has no
             nulls, so nothing for unwrap to guess), plus 180° for every
             ωz below ω (the jump the null makes); the whole is moved by the
             turns of 360° that put its start within 180° of the asymptote
             there, 90° per origin zero (0° for a low-pass).
  delay      -dφ/dω by central differences of the phase, with steps 1e-5·ω
             and 5e-6·ω combined by one Richardson step; each difference is
             the angle of H(ω + δ)/H(ω − δ), which needs no unwrapping.

The cells are those passabanda is given: for a low-pass, Ωn = |p| and
Qn = |p|/(−2 Re p) for every prototype pole with Im p ≥ 0 (Qn = .5 for a
real one), Ωz = Im z for every zero with Im z > 0. For a band-pass, the
poles of a prototype pole p are the roots s = p/(2Q) ± √((p/(2Q))² − 1) of
s² − (p/Q)s + 1; both give a cell (fc = |s|, Qc = |s|/(−2 Re s)) when
Im p > 0, the upper one alone when p is real; a zero jΩz gives the zero
frequencies Ωz/(2Q) ± √((Ωz/(2Q))² + 1), in magnitude.
"""

import numpy as np
from scipy import signal


def bandpass_cells(p0, qbp):
    cells = []
    for p in p0:
        if p.imag < 0:
            continue
        half = p / (2 * qbp)
        root = np.sqrt(half * half - 1)
        pair = [half + root, half - root]
        if p.imag == 0:
            pair = [max(pair, key=lambda s: s.imag)]
        cells += [(abs(s), abs(s) / (-2 * s.real)) for s in pair]
    return cells


def bandpass_zeros(z0, qbp):
    frequencies = []
    for z in z0:
        if z.imag <= 0:
            continue
        half = z.imag / (2 * qbp)
        root = np.sqrt(half * half + 1)
        frequencies += [half + root, root - half]
    return frequencies


def lowpass_cells(p0):
    cells = []
    for p in p0:
        if p.imag < 0:
            continue
        q = 0.5 if p.imag == 0 else abs(p) / (-2 * p.real)
        cells.append((abs(p), q))
    return cells


def lowpass_zeros(z0):
    return [z.imag for z in z0 if z.imag > 0]


def check_poles(cells, p):
    """The cells' poles are scipy's poles."""
    ours = []
    for fc, q in cells:
        if q == 0.5:
            ours.append(-fc + 0j)
            continue
        ours += list(np.roots([1, fc / q, fc * fc]))
    ours = np.sort_complex(np.array(ours))
    theirs = np.sort_complex(np.asarray(p, dtype=complex))
    assert len(ours) == len(theirs) and np.allclose(ours, theirs, rtol=1e-12), (ours, theirs)


def response(z, p, k, w):
    return signal.freqs_zpk(z, p, k, worN=np.atleast_1d(w))[1]


def unwrapped_phase(z, p, k, points, start):
    axis = [x.imag for x in z if x.real == 0 and x.imag > 0]
    grid = np.unique(np.concatenate([np.geomspace(1e-4, 2 * max(points), 1_000_001), points]))
    h = response(z, p, k, grid)
    for wz in axis:
        h = h / (wz * wz - grid * grid)
    phase = np.degrees(np.unwrap(np.angle(h)))
    phase += 360 * np.round((start - phase[0]) / 360)
    for wz in axis:
        phase += np.where(grid > wz, 180.0, 0.0)
    return np.interp(points, grid, phase)  # the points are on the grid


def delay(z, p, k, w):
    def difference(step):
        d = step * w
        up = response(z, p, k, w + d)
        down = response(z, p, k, w - d)
        return -np.angle(up / down) / (2 * d)

    return (4 * difference(5e-6) - difference(1e-5)) / 3


def design(name, bandpass, prototype, qbp, points):
    z0, p0, k0 = prototype
    if bandpass:
        z, p, k = signal.lp2bp_zpk(z0, p0, k0, wo=1, bw=1 / qbp)
        cells, zeros = bandpass_cells(p0, qbp), bandpass_zeros(z0, qbp)
        start = 90 * (len(cells) - len(zeros))  # an origin zero per pole cell without a zero cell
    else:
        z, p, k = z0, p0, k0
        cells, zeros = lowpass_cells(p0), lowpass_zeros(z0)
        start = 0
    check_poles(cells, p)
    points = np.array(points, dtype=float)
    db = 20 * np.log10(np.abs(response(z, p, k, points)))
    deg = unwrapped_phase(z, p, k, points, start)
    tau = delay(z, p, k, points)

    print(f"    // {name}")
    print(f'    {{"{name}", {"true" if bandpass else "false"},')
    print("     {" + ",\n      ".join(f"{{{fc!r}, {q!r}}}" for fc, q in cells) + "},")
    print("     {" + ", ".join(repr(float(f)) for f in zeros) + "},")
    print("     {")
    for row in zip(points, db, deg, tau):
        print("         {" + ", ".join(repr(float(x)) for x in row) + "},")
    print("     }},")


BANDPASS_POINTS = [0.3, 0.8, 0.9, 0.95, 0.98, 1.0, 1.02, 1.05, 1.1, 1.25, 3.0]
LOWPASS_POINTS = [0.01, 0.3, 0.7, 0.9, 1.0, 1.1, 1.5, 3.0, 10.0]

design("butterworth 4, QBP 5", True, signal.buttap(4), 5, BANDPASS_POINTS)
design("chebyshev 8, 1 dB, QBP 10", True, signal.cheb1ap(8, 1), 10, BANDPASS_POINTS)
design("elliptic 5, .5 dB, 50 dB, QBP 4", True, signal.ellipap(5, 0.5, 50), 4, BANDPASS_POINTS)
design("butterworth 5 low-pass", False, signal.buttap(5), 0, LOWPASS_POINTS)
design("bessel 3 low-pass", False, signal.besselap(3), 0, LOWPASS_POINTS)
design("elliptic 4, 1 dB, 40 dB low-pass", False, signal.ellipap(4, 1, 40), 0, LOWPASS_POINTS)
