"""The circuit of `manualetto circuito --tabella` worked out here, with numpy,
from its resistors and the equations of the four-resistor mode, for the
checks of its margins and its yield.

    from yield_reference import MaskHz, circuit_rows, margins, monte_carlo

The equations: HP·(s² + (R2/R3)·wi·s + (R2/R4)·wi²) = −(R2/R1)·s²·Vin,
BP = (wi/s)·HP, LP = (wi/s)·BP, notch = −(Rg/Rh)·HP − (Rg/Rl)·LP, with
wi = 2π·fCLK/ratio; the chip's own spread of a section moves the f0 and the
Q of its poles. The cascade is judged on a grid of its own in Hz, dense and
log-spaced (the pass band, the stop bands over three decades beyond their
edges, what lies between), normalised to its maximum: the pass margin is
the least level + R in the band, the stop margin −A − the largest level
beyond the edges; a circuit meets the mask when neither is below −0.01 dB.
"""
import math
import re
from dataclasses import dataclass

import numpy as np

from pipeline import run

TOLERANCE_DB = 0.01


@dataclass
class MaskHz:
    f1: float
    f2: float
    fs1: float
    fs2: float
    ripple: float
    attenuation: float

    @property
    def centre(self):
        return math.sqrt(self.f1 * self.f2)

    @property
    def qbp(self):
        return self.centre / (self.f2 - self.f1)

    def options(self):
        return ["--banda", self.f1, self.f2, "--ripple", self.ripple, "--arresto", self.fs1, self.fs2,
                "--attenuazione", self.attenuation]

    def grid(self):
        """The frequencies in Hz, and which lie in the pass band and beyond the stop edges."""
        pieces = [np.geomspace(self.fs1 / 1000, self.fs1, 1000), np.geomspace(self.fs1, self.f1, 400),
                  np.geomspace(self.f1, self.f2, 1200), np.geomspace(self.f2, self.fs2, 400),
                  np.geomspace(self.fs2, self.fs2 * 1000, 1000)]
        f = np.unique(np.concatenate(pieces))
        return f, (f >= self.f1) & (f <= self.f2), (f <= self.fs1) | (f >= self.fs2)


def circuit_rows(manualetto, transcript, options):
    """The rows of circuito's table and its chip frequency fi = fCLK/ratio."""
    code, out, err = run([manualetto, "circuito", *options, "--tabella"], stdin=transcript)
    if code != 0:
        raise RuntimeError(f"circuito --tabella: {err.decode()}")
    lines = out.decode().splitlines()
    header = lines[0].split("\t")
    rows = [dict(zip(header, line.split("\t"))) for line in lines[1:]]
    code, page, err = run([manualetto, "circuito", *options], stdin=transcript)
    clock = re.search(r"^Clock: ([0-9.e+]+) Hz, rapporto (\d+)", page.decode(), re.M)
    if code != 0 or not clock:
        raise RuntimeError(f"circuito: no clock on the page: {err.decode()}")
    return rows, float(clock.group(1)) / int(clock.group(2))


def cascade_db(rows, fi, f, draws, t=0.0, pf=0.0, pq=0.0):
    """|H| in dB of each circuit drawn (a row of draws each: seven uniform
    values per section, for R2, R3, R4, Rh, Rl, f0, Q) at the frequencies f."""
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
            out = -(rg / rh)[:, None] * hp - (rg / rl)[:, None] * (wi / s) * bp
        total *= out
    return 20 * np.log10(np.abs(total))


def margins(mask, db, in_pass, in_stop):
    """The pass and stop margins of each row of levels, normalised to its maximum."""
    db = db - db.max(axis=1, keepdims=True)
    return db[:, in_pass].min(axis=1) + mask.ripple, -mask.attenuation - db[:, in_stop].max(axis=1)


def nominal_margins(mask, rows, fi):
    f, in_pass, in_stop = mask.grid()
    pass_margin, stop_margin = margins(mask, cascade_db(rows, fi, f, np.zeros((1, 7 * len(rows)))), in_pass, in_stop)
    return float(pass_margin[0]), float(stop_margin[0])


def monte_carlo(mask, rows, fi, trials, t, pf=0.0, pq=0.0, seed=20240611):
    """The yield in % of `trials` circuits drawn with numpy's own generator."""
    f, in_pass, in_stop = mask.grid()
    generator = np.random.default_rng(seed)
    met = 0
    for first in range(0, trials, 250):
        count = min(250, trials - first)
        draws = generator.uniform(-1.0, 1.0, size=(count, 7 * len(rows)))
        pass_margin, stop_margin = margins(mask, cascade_db(rows, fi, f, draws, t, pf, pq), in_pass, in_stop)
        met += int(np.sum((pass_margin >= -TOLERANCE_DB) & (stop_margin >= -TOLERANCE_DB)))
    return 100.0 * met / trials
