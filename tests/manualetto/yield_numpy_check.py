"""An independent Monte Carlo of circuito's yield, written here with numpy.

Usage: yield_numpy_check.py MANUALETTO PASSABANDA

Each design goes through the real pipeline (manualetto's script, passabanda,
`manualetto circuito` with job a's mask: 900 to 1100 Hz within .5 dB, 40 dB
at 700 and 1400 Hz). circuito gives its yield ("Resa: P % dei N circuiti
rispetta la maschera"); yield_reference.py draws N_REFERENCE circuits of its
own from the resistors of circuito's table and the stated distributions
(every resistor uniform within ±T %, every section's f0 and Q within ±P %
for the chip), works each out from the equations of the mode and judges it
on a grid of its own. The two yields must agree within 3.5 standard errors
of their difference, √(p(1 − p)·(1/N + 1/N_REFERENCE)).
"""

import math
import re
import sys

from pipeline import Pipeline, report, run
from yield_reference import MaskHz, circuit_rows, monte_carlo

manualetto, passabanda = sys.argv[1], sys.argv[2]

N_REFERENCE = 5000
SIGMAS = 3.5
MASK = MaskHz(900.0, 1100.0, 700.0, 1400.0, 0.5, 40.0)

# label, manualetto's script, circuito's tolerance options
CASES = [
    ("ellittico 3 .25/40 ±0.5 %", ["ellittico", 3, "--ripple", .25, "--attenuazione", 40], ["--tolleranza", .5]),
    ("ellittico 3 .25/40 ±0.25 %", ["ellittico", 3, "--ripple", .25, "--attenuazione", 40], ["--tolleranza", .25]),
    ("chebisheff 4 .125 ±0.25 %", ["chebisheff", 4, "--ripple", .125], ["--tolleranza", .25]),
    ("butterworth 5 .25 ±1 %", ["butterworth", 5, "--ripple", .25], ["--tolleranza", 1]),
    ("butterworth 5 .25 ±0.5 %, chip f0 ±0.1 %, Q ±1 %", ["butterworth", 5, "--ripple", .25],
     ["--tolleranza", .5, "--dispersione-f0", .1, "--dispersione-q", 1]),
    ("ellittico 3 .25/40, chip only f0 ±0.3 %", ["ellittico", 3, "--ripple", .25, "--attenuazione", 40],
     ["--dispersione-f0", .3]),
]

failures = []
worst = {"difference in standard errors": 0.0}
compared = 0


def option(options, name):
    return float(options[options.index(name) + 1]) if name in options else 0.0


def claimed_yield(transcript, options):
    code, page, err = run([manualetto, "circuito", *options], stdin=transcript)
    found = re.search(r"^Resa: ([0-9.]+) % dei (\d+) circuiti rispetta la maschera", page.decode(), re.M)
    if code != 0 or not found:
        raise RuntimeError(f"circuito: the page names no yield: {err.decode()}")
    return float(found.group(1)), int(found.group(2))


pipe = Pipeline(manualetto, passabanda)
for label, script, tolerance in CASES:
    transcript = pipe.of_script([*script, "--qbp", MASK.qbp, "--copione"])
    options = ["--f0", repr(MASK.centre), *MASK.options()]
    try:
        rows, fi = circuit_rows(manualetto, transcript, options)
        claimed, trials = claimed_yield(transcript, [*options, *tolerance])
    except RuntimeError as error:
        failures.append(f"{label}: {error}")
        continue
    t, pf, pq = (option(tolerance, name) / 100 for name in ("--tolleranza", "--dispersione-f0", "--dispersione-q"))
    reference = monte_carlo(MASK, rows, fi, N_REFERENCE, t, pf, pq)
    p = min(max((claimed + reference) / 200, 1e-3), 1 - 1e-3)
    error = 100 * math.sqrt(p * (1 - p) * (1 / trials + 1 / N_REFERENCE))
    sigmas = abs(claimed - reference) / error
    worst["difference in standard errors"] = max(worst["difference in standard errors"], sigmas)
    compared += 1
    print(f"{label}: circuito {claimed:.2f} % of {trials}, numpy {reference:.2f} % of {N_REFERENCE} "
          f"({sigmas:.2f} standard errors)")
    if sigmas > SIGMAS:
        failures.append(f"{label}: yield {claimed:.2f} % against numpy's {reference:.2f} % ({sigmas:.1f} σ)")

sys.exit(report(failures, worst, compared, "The yields against numpy's Monte Carlo:"))
