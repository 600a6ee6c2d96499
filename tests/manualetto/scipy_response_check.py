"""Compares the response tables of manualetto with scipy.signal.

Usage: scipy_response_check.py MANUALETTO PASSABANDA

Every design goes through the real pipeline: manualetto's script (or the
answers of passabanda's Chebyshev path) into passabanda, its transcript into
`manualetto risposta --tabella`. The reference is the same prototype from
scipy.signal (buttap, cheb1ap, besselap, ellipap) mapped with lp2bp_zpk
(centre 1, bandwidth 1/QBP) and evaluated with freqs_zpk: its magnitude, its
phase (compared modulo 360 degrees: the unwrapping is checked as the table's
continuity) and the group delay as the derivative of its phase, taken by
central differences of the angle of h(w + d) / h(w - d).

passabanda prints seven digits, so the cells it lists, and the response of
them, differ from the exact design by a few parts in ten million in
frequency; the tolerances below are what that allows.
"""

import sys

import numpy as np
from scipy import signal

from pipeline import Pipeline, report, run

manualetto, passabanda = sys.argv[1], sys.argv[2]
failures = []
worst = {"pass band dB": 0.0, "stop band dB": 0.0, "phase deg": 0.0, "delay rel": 0.0}
compared = 0

PASS_DB = 0.01     # inside the pass band
STOP_DB = 0.1      # from the pass-band edges down to -80 dB
PHASE_DEG = 0.05   # wherever the magnitude is above -80 dB
DELAY_REL = 1e-3   # wherever the magnitude is above -60 dB


pipe = Pipeline(manualetto, passabanda)
transcript_of_script = pipe.of_script
transcript_of_answers = pipe.of_answers


def table_of(transcript, extra=()):
    code, out, err = run([manualetto, "risposta", "--tabella", *extra], stdin=transcript)
    if code != 0:
        raise RuntimeError(f"risposta: {err.decode()}")
    lines = out.decode().splitlines()
    if lines[0] != "f\tdB\tfase\tritardo":
        raise RuntimeError(f"risposta: header {lines[0]!r}")
    return np.array([[float(x) for x in line.split("\t")] for line in lines[1:]])


def reference(zpk, qbp):
    z, p, k = zpk
    if qbp > 0:
        z, p, k = signal.lp2bp_zpk(z, p, k, wo=1.0, bw=1.0 / qbp)
    return z, p, k


def response(zpk, w):
    _, h = signal.freqs_zpk(*zpk, w)
    return h


def delay(zpk, w):
    d = w * 1e-6
    ratio = response(zpk, w + d) / response(zpk, w - d)
    return -np.angle(ratio) / (2 * d)


def check(label, table, zpk, qbp):
    global compared
    w, db, phase, tau = table.T
    h = response(zpk, w)
    with np.errstate(divide="ignore"):
        ref_db = 20 * np.log10(np.abs(h))  # scipy's prototypes peak at 0 dB
    if qbp > 0:
        b = 1 / qbp
        edges = (np.sqrt(1 + b * b / 4) - b / 2, np.sqrt(1 + b * b / 4) + b / 2)
    else:
        edges = (0.0, 1.0)
    inside = (w >= edges[0]) & (w <= edges[1])
    shown = ref_db > -80
    measures = [
        ("pass band dB", inside, np.abs(db - ref_db), PASS_DB),
        ("stop band dB", shown & ~inside, np.abs(db - ref_db), STOP_DB),
        ("phase deg", shown, np.abs((phase - np.degrees(np.angle(h)) + 180) % 360 - 180), PHASE_DEG),
        ("delay rel", ref_db > -60, np.abs(tau - delay(zpk, w)) / np.abs(delay(zpk, w)), DELAY_REL),
    ]
    for name, where, error, tolerance in measures:
        if not where.any():
            continue
        compared += int(where.sum())
        largest = float(error[where].max())
        worst[name] = max(worst[name], largest)
        if largest > tolerance:
            i = int(np.argmax(np.where(where, error, -1)))
            failures.append(f"{label}: {name} differs by {largest:.3g} at f={w[i]:.9g}")
    # Unwrapped: no step of 360 degrees between rows; the null of a zero on
    # the axis steps by 180, plus what the phase turns between the rows.
    steps = np.abs(np.diff(phase))
    if (steps > 270.0).any():
        failures.append(f"{label}: the phase wraps ({steps.max():.1f} degrees between rows)")


DESIGNS = [
    # label, how the transcript is made, the reference prototype, QBP
    ("butterworth 4, QBP 5", lambda: transcript_of_script(["butterworth", 4, "--qbp", 5, "--copione"]),
     signal.buttap(4), 5),
    ("chebisheff 5 r=0.5, QBP 8", lambda: transcript_of_script(["chebisheff", 5, "--ripple", 0.5, "--qbp", 8, "--copione"]),
     signal.cheb1ap(5, 0.5), 8),
    ("Chebyshev path 6 r=1, QBP 10", lambda: transcript_of_answers(["s", 6, 1, 10, "", "n"]),
     signal.cheb1ap(6, 1), 10),
    ("bessel 4, QBP 6", lambda: transcript_of_script(["bessel", 4, "--qbp", 6, "--copione"]),
     signal.besselap(4, norm="delay"), 6),
    ("bessel 5 3db, QBP 3", lambda: transcript_of_script(["bessel", 5, "--norm", "3db", "--qbp", 3, "--copione"]),
     signal.besselap(5, norm="mag"), 3),
    ("ellittico 4 r=1 a=40, QBP 10", lambda: transcript_of_script(["ellittico", 4, "--ripple", 1, "--attenuazione", 40, "--qbp", 10, "--copione"]),
     signal.ellipap(4, 1, 40), 10),
    ("ellittico 5 r=0.5 a=50, QBP 4", lambda: transcript_of_script(["ellittico", 5, "--ripple", 0.5, "--attenuazione", 50, "--qbp", 4, "--copione"]),
     signal.ellipap(5, 0.5, 50), 4),
    ("low-pass Chebyshev path 5 r=0.5", lambda: transcript_of_answers(["s", 5, 0.5, 0, "n"]),
     signal.cheb1ap(5, 0.5), 0),
    ("low-pass Chebyshev path 4 r=1", lambda: transcript_of_answers(["s", 4, 1, 0, "n"]),
     signal.cheb1ap(4, 1), 0),
]

for label, make, prototype, qbp in DESIGNS:
    try:
        transcript = make()
        zpk = reference(prototype, qbp)
        for extra in ((), ("--da", 0.5, "--a", 2, "--punti", 2001)):
            check(f"{label} {' '.join(map(str, extra))}".strip(), table_of(transcript, map(str, extra)), zpk, qbp)
    except RuntimeError as error:
        failures.append(f"{label}: {error}")

# ---------------------------------------------------------------- nomograms

NOMOGRAMS = [
    (["butterworth"], lambda n: signal.buttap(n)),
    (["chebisheff", "--ripple", "1"], lambda n: signal.cheb1ap(n, 1)),
    (["chebisheff", "--ripple", "0.1"], lambda n: signal.cheb1ap(n, 0.1)),
    (["bessel"], lambda n: signal.besselap(n, norm="delay")),
    (["bessel", "--norm", "3db"], lambda n: signal.besselap(n, norm="mag")),
    (["bessel", "--norm", "fase"], lambda n: signal.besselap(n, norm="phase")),
    (["ellittico", "--ripple", "1", "--attenuazione", "40"], lambda n: signal.ellipap(n, 1, 40)),
]
worst["nomogram dB"] = 0.0
for args, prototype in NOMOGRAMS:
    code, out, err = run([manualetto, "nomogramma", *args, "--poli", "8", "--tabella"])
    label = "nomogramma " + " ".join(args)
    lines = out.decode().splitlines()
    if code != 0 or lines[0] != "Ω\t" + "\t".join(f"n={n}" for n in range(1, 9)) or len(lines) != 202:
        failures.append(f"{label}: exit {code}, {len(lines)} lines, header {lines[:1]}")
        continue
    table = np.array([[float(x) for x in line.split("\t")] for line in lines[1:]])
    omega = table[:, 0]
    if abs(omega[0] - 0.1) > 1e-12 or abs(omega[-1] - 10) > 1e-9 or abs(omega[100] - 1) > 1e-12:
        failures.append(f"{label}: Ω from {omega[0]} to {omega[-1]}")
    for n in range(1, 9):
        h = response(prototype(n), omega)
        peak = np.max(np.abs(response(prototype(n), np.geomspace(1e-3, 10, 400001))))
        with np.errstate(divide="ignore"):
            want = -20 * np.log10(np.abs(h) / peak)
        have = table[:, n]
        finite = np.isfinite(want) & (want < 300)
        compared += int(finite.sum())
        error = float(np.max(np.abs(have[finite] - want[finite])))
        worst["nomogram dB"] = max(worst["nomogram dB"], error)
        if error > 1e-4:
            failures.append(f"{label} n={n}: differs by {error:.3g} dB")

sys.exit(report(failures, worst, compared, "largest differences from scipy.signal over the response tables:"))
