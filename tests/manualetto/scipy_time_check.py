"""Compares the response in time of manualetto with scipy.signal.lsim.

Usage: scipy_time_check.py MANUALETTO PASSABANDA

Every design goes through the real pipeline: manualetto's script (or the
answers of passabanda's Chebyshev path) into passabanda, its transcript into
`manualetto risposta --tempo`. The reference is built here from the cells
the transcript prints: a second-order section for each band-pass cell
(fc, Q), or each prototype cell (Ωn, Qn) of a low-pass, with the zero cells'
pairs ±j·fz in the numerators, scaled so that the peak of |H(jω)| is 1 (found
with scipy.signal.freqs_zpk on a dense grid and refined by
scipy.optimize.minimize_scalar). The sections are joined into one state-space
system, which scipy.signal.lsim runs on the table's times: on a unit step,
and for the sine driven by an oscillator of its own (two more states, from
which lsim's matrix exponential makes sin t exactly, where its straight
lines between samples of a sine input would err by step²/8). The step and the sine columns must lie within 1e-3
of the peak of each reference response, the time column on the grid from 0
to the duration (ln(1000)/σ of the slowest pole unless --durata), in seconds
with --f0.

The page's settling times are checked against the envelope of the same
reference, |y_cos + j·y_sin| (the response to e^(jt)), within their four
printed digits.
"""

import math
import re
import sys

import numpy as np
from scipy import optimize, signal

from pipeline import Pipeline, report, run

manualetto, passabanda = sys.argv[1], sys.argv[2]
failures = []
worst = {"step / peak": 0.0, "sine / peak": 0.0, "time rel": 0.0, "settling rel": 0.0}
compared = 0

TOLERANCE = 1e-3          # of the peak of each response
SETTLING_REL = 2e-3       # four printed digits and the reference's grid
TIME_REL = 1e-8           # the table's nine digits

pipe = Pipeline(manualetto, passabanda)


# ---------------------------------------------------------------- the design of a transcript

def printed(text):
    """A number as passabanda prints it, in its single precision."""
    return float(np.float32(text))


def cells_of(transcript):
    """The pole cells and zero frequencies of the transcript's one design:
    band-pass cells (fcn, Qn), or the prototype's (Ωn, Qn) for a low-pass."""
    text = transcript.decode("utf-8").replace("\r", "")
    prototype, bandpass = [], []
    # A cell's "Qn=" may stand at the start of the next line (a long fcn).
    for m in re.finditer(r"(Ωn|fcn)=\s*([-+.0-9E]+)\s+Qn=\s*([-+.0-9E]+)", text):
        if m.group(1) == "Ωn":
            prototype.append((printed(m.group(2)), printed(m.group(3))))
        else:
            bandpass.append((printed(m.group(2)), printed(m.group(3)), prototype[-1][1] >= 1e5))
    if bandpass:
        poles = [(f, q) for f, q, zero in bandpass if not zero]
        zeros = [f for f, q, zero in bandpass if zero]
        return True, poles, zeros
    poles = [(w, q) for w, q in prototype if q < 1e5]
    zeros = [w for w, q in prototype if q >= 1e5]
    return False, poles, zeros


def sections_of(bandpass, poles, zeros):
    """(numerator, denominator) polynomials of each section, highest power first."""
    sections = []
    for i, (w, q) in enumerate(poles):
        if not bandpass and q == 0.5:
            den = [1.0, w]
        else:
            den = [1.0, w / q, w * w]
        if i < len(zeros):
            num = [1.0, 0.0, zeros[i] ** 2]
        elif bandpass:
            num = [1.0, 0.0]
        else:
            num = [1.0]
        sections.append((np.array(num), np.array(den)))
    return sections


def zpk_of(sections):
    z = np.concatenate([np.roots(num) for num, _ in sections]) if sections else np.array([])
    p = np.concatenate([np.roots(den) for _, den in sections])
    return z, p


def peak_gain(z, p):
    """max |H(jω)| of Π(s - z)/Π(s - p): a dense grid, then every local
    maximum of it refined (a Chebyshev ripple has several of nearly one
    height)."""
    w = np.concatenate([[1e-9], np.geomspace(1e-3, 1e3, 200001)])
    size = np.abs(signal.freqs_zpk(z, p, 1.0, w)[1])
    best = size[0]
    peaks = np.nonzero((size[1:-1] >= size[:-2]) & (size[1:-1] >= size[2:]))[0] + 1
    for i in peaks:
        top = optimize.minimize_scalar(lambda x: -abs(signal.freqs_zpk(z, p, 1.0, [x])[1][0]),
                                       bounds=(w[i - 1], w[i + 1]), method="bounded", options={"xatol": 1e-14})
        best = max(best, size[i], -top.fun)
    return best


def series_system(sections, gain):
    """The sections one after the other as one StateSpace, each from tf2ss."""
    a = b = c = d = None
    for num, den in sections:
        ai, bi, ci, di = signal.tf2ss(num, den)
        if a is None:
            a, b, c, d = ai, bi, ci, di
            continue
        n1, n2 = a.shape[0], ai.shape[0]
        a = np.block([[a, np.zeros((n1, n2))], [bi @ c, ai]])
        b = np.vstack([b, bi @ d])
        c = np.hstack([di @ c, ci])
        d = di @ d
    return signal.StateSpace(a, b, c * gain, d * gain)


class Reference:
    def __init__(self, transcript):
        bandpass, poles, zeros = cells_of(transcript)
        sections = sections_of(bandpass, poles, zeros)
        self.z, self.p = zpk_of(sections)
        self.gain = 1.0 / peak_gain(self.z, self.p)
        self.system = series_system(sections, self.gain)
        self.sigma = float(np.min(-self.p.real))
        self.final = abs(signal.freqs_zpk(self.z, self.p, self.gain, [1.0])[1][0])

    def responses(self, t):
        """The step and the sine responses on the normalised times t."""
        step = signal.lsim(self.system, np.ones_like(t), t)[1]
        return step, self.driven(t, [0.0, 1.0])

    def envelope(self, t):
        """|y| of the response y to e^(jt) = cos t + j·sin t."""
        return np.hypot(self.driven(t, [1.0, 0.0]), self.driven(t, [0.0, 1.0]))

    def driven(self, t, drive):
        """The response to cos t (drive [1, 0]) or sin t ([0, 1]), exactly:
        the cascade driven by an oscillator of its own, c' = -s, s' = c from
        c = 1, s = 0, whose c and s are cos t and sin t. lsim then runs a
        system without input from its initial state, which it steps by the
        matrix exponential alone: its straight lines between samples of an
        input, which would cost step²/8 of the sine, do not come in."""
        a, b, c, d = self.system.A, self.system.B, self.system.C, self.system.D
        n = a.shape[0]
        rotation = np.array([[0.0, -1.0], [1.0, 0.0]])
        big_a = np.block([[a, b @ np.array([drive])], [np.zeros((2, n)), rotation]])
        big_c = np.hstack([c, d @ np.array([drive])])
        system = signal.StateSpace(big_a, np.zeros((n + 2, 1)), big_c, np.zeros((1, 1)))
        x0 = np.concatenate([np.zeros(n), [1.0, 0.0]])
        return signal.lsim(system, np.zeros_like(t), t, X0=x0)[1]


# ---------------------------------------------------------------- the checks

def time_table(transcript, extra):
    code, out, err = run([manualetto, "risposta", "--tempo", "--tabella", *extra], stdin=transcript)
    if code != 0:
        raise RuntimeError(f"risposta --tempo: {err.decode()}")
    lines = out.decode().splitlines()
    if lines[0] != "t\tgradino\tseno_f0":
        raise RuntimeError(f"risposta --tempo: header {lines[0]!r}")
    return np.array([[float(x) for x in line.split("\t")] for line in lines[1:]])


def check_table(label, transcript, reference, centre, duration, points):
    global compared
    extra = []
    if centre:
        extra += ["--f0", str(centre)]
    if duration:
        extra += ["--durata", str(duration)]
    if points:
        extra += ["--punti", str(points)]
    table = time_table(transcript, extra)
    per_second = 2 * math.pi * centre if centre else 1.0
    length = duration * per_second if duration else math.log(1000) / reference.sigma
    count = points or 2001
    if table.shape != (count, 3):
        failures.append(f"{label}: {table.shape[0]} rows, not {count}")
        return
    t = np.linspace(0, length, count)
    time_error = float(np.max(np.abs(table[:, 0] * per_second - t)) / length)
    worst["time rel"] = max(worst["time rel"], time_error)
    if time_error > TIME_REL:
        failures.append(f"{label}: the times differ from 0 .. {length:.9g} by {time_error:.3g} of it")
    step, sine = reference.responses(t)
    for name, column, want in (("step / peak", 1, step), ("sine / peak", 2, sine)):
        peak = float(np.max(np.abs(want)))
        error = float(np.max(np.abs(table[:, column] - want))) / peak
        compared += count
        worst[name] = max(worst[name], error)
        if error > TOLERANCE:
            i = int(np.argmax(np.abs(table[:, column] - want)))
            failures.append(f"{label}: {name} differs by {error:.3g} at t={t[i]:.6g}")


def settling_reference(reference, reach):
    """The last normalised times the envelope lies outside 1 % and 0.1 % of
    its final value, out to reach on a grid of 100000 steps or of 0.1 (some
    thirty samples to its fastest beat, at twice the centre), the finer."""
    t = np.linspace(0, reach, max(100000, int(reach / 0.1)) + 1)
    off = np.abs(reference.envelope(t) - reference.final)
    times = []
    for fraction in (0.01, 0.001):
        outside = np.nonzero(off > fraction * reference.final)[0]
        times.append(t[outside[-1]] if len(outside) else 0.0)
    return times


UNITS = {"s": 1.0, "ms": 1e-3, "µs": 1e-6, "ns": 1e-9}


def check_page(label, transcript, reference, centre):
    global compared
    extra = ["--f0", str(centre)] if centre else []
    code, out, err = run([manualetto, "risposta", "--tempo", "-o", figure_path, *extra], stdin=transcript)
    if code != 0:
        failures.append(f"{label}: risposta --tempo: exit {code}, {err.decode()}")
        return
    page = out.decode()
    m = re.search(r"entro l'1 %: t = (\S+)(?: (\S+))?; entro lo 0\.1 %: t = (\S+)(?: (\S+))?\.", page)
    if not m:
        failures.append(f"{label}: no settling times on the page:\n{page}")
        return
    per_second = 2 * math.pi * centre if centre else 1.0
    have = []
    for value, unit in ((m.group(1), m.group(2)), (m.group(3), m.group(4))):
        scale = UNITS[unit] * per_second if unit else 1.0
        have.append(float(value) * scale)
    # Out to a decay to a thousandth past the later time on the page.
    reach = have[1] + math.log(1000) / reference.sigma
    for fraction, got, want in zip(("1 %", "0.1 %"), have, settling_reference(reference, reach)):
        error = abs(got - want) / want
        compared += 1
        worst["settling rel"] = max(worst["settling rel"], error)
        if error > SETTLING_REL:
            failures.append(f"{label}: settling to {fraction} at {got:.6g}, scipy {want:.6g}")


DESIGNS = [
    # label, how the transcript is made, the extra checks (centre, duration, points)
    ("Chebyshev path 4 r=1, QBP 10", lambda: pipe.of_answers(["s", 4, 1, 10, "n"]),
     [(None, None, None), (1000.0, None, None), (1000.0, 0.05, 501)]),
    ("ellittico 4 r=1 a=40, QBP 10",
     lambda: pipe.of_script(["ellittico", 4, "--ripple", 1, "--attenuazione", 40, "--qbp", 10, "--copione"]),
     [(None, None, None), (455.0, None, 4001)]),
    ("butterworth 6, QBP 5", lambda: pipe.of_script(["butterworth", 6, "--qbp", 5, "--copione"]),
     [(None, None, None), (None, 300, None)]),
    ("Chebyshev path 10 r=0.5, QBP 10", lambda: pipe.of_answers(["s", 10, 0.5, 10, "", "n"]),
     [(None, None, None)]),
    ("chebisheff 20 r=0.1, QBP 10 (20 sections)",
     lambda: pipe.of_script(["chebisheff", 20, "--ripple", 0.1, "--qbp", 10, "--copione"]),
     [(None, None, None)]),
    ("butterworth 4, QBP 0.0317 (20 Hz to 20 kHz: cells of real poles)",
     lambda: pipe.of_script(["butterworth", 4, "--qbp", 0.0317, "--copione"]),
     [(632.5, None, None)]),
    ("low-pass Chebyshev path 5 r=0.5", lambda: pipe.of_answers(["s", 5, 0.5, 0, "n"]),
     [(None, None, None), (50.0, None, None)]),
]

figure_path = None

if __name__ == "__main__":
    import os
    import tempfile

    with tempfile.TemporaryDirectory() as folder:
        figure_path = os.path.join(folder, "tempo.png")
        for label, make, checks in DESIGNS:
            try:
                transcript = make()
                reference = Reference(transcript)
                for centre, duration, points in checks:
                    options = " ".join(f"{k} {v}" for k, v in (("--f0", centre), ("--durata", duration),
                                                               ("--punti", points)) if v)
                    check_table(f"{label} {options}".strip(), transcript, reference, centre, duration, points)
                check_page(label, transcript, reference, None)
                check_page(f"{label} --f0 1000", transcript, reference, 1000.0)
            except RuntimeError as error:
                failures.append(f"{label}: {error}")

    sys.exit(report(failures, worst, compared, "largest differences from scipy.signal.lsim over the time tables:"))
