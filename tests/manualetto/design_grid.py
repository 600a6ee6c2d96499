"""The grid of designs that circuito is measured over: every response of
the booklet's tables with its figures, n from 2 to 10, QBP from 2 to 50,
three centres and every series; and a design of it as passabanda makes it,
from manualetto's script."""

import os

from pipeline import run

SERIES = ["E12", "E24", "E48", "E96", "E192"]
RESPONSES = [
    ("butterworth", []),
    ("chebisheff", ["--ripple", "0.5"]),
    ("chebisheff", ["--ripple", "1"]),
    ("bessel", []),
    ("ellittico", ["--ripple", "1", "--attenuazione", "40"]),
    ("ellittico", ["--ripple", "0.5", "--attenuazione", "60"]),
]
ORDERS = range(2, 11)
QBPS = [2, 3, 5, 10, 20, 50]
CENTRES = [1000, 3300, 12500]


def transcript(manualetto, passabanda, work, name, options, n, qbp):
    """passabanda's transcript of the table's script, written in `work`; its path."""
    code, script, err = run([manualetto, name, str(n), *options, "--qbp", str(qbp), "--copione"])
    if code != 0:
        raise RuntimeError(f"manualetto {name} {n}: {err.decode()}")
    path = os.path.join(work, f"{name}{'_'.join(options)}_{n}_{qbp}.txt")
    with open(path, "wb") as out:
        out.write(run([passabanda], stdin=script)[1])
    return path
