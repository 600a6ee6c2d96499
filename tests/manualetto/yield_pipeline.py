"""The design for yield from end to end, each job against its claim.

Usage: yield_pipeline.py MANUALETTO PASSABANDA

For each job, the README's pipeline with explicit options:

    manualetto specifiche MASK --serie S --tolleranza T [...] --copione | passabanda > job.txt
    manualetto circuito --f0 F0 MASK --serie S --tolleranza T [...] < job.txt

and what specifiche claimed for the recommended design (the first row of
its --tabella) is checked on its own:
  - the band-pass cells of passabanda's transcript against scipy.signal's
    design of the same response, n, design ripple and attenuation
    (cheb1ap, buttap scaled to RD dB at Ω = 1, ellipap; lp2bp_zpk);
  - circuito's yield on that transcript is specifiche's, digit for digit,
    and reaches Y;
  - the nominal circuit, worked out with numpy from circuito's resistors
    (yield_reference.py), meets the mask with specifiche's margins;
  - numpy's own Monte Carlo of it agrees with the yield (3.5 standard
    errors), so the parts meet the claim.
A job whose yield no candidate reaches ends in status 1 with no script,
and says which came closest and what tolerance would do.
"""

import math
import os
import tempfile
import re
import sys

import numpy as np
import scipy.signal as signal

from pipeline import report, run
from yield_reference import MaskHz, circuit_rows, monte_carlo, nominal_margins

manualetto, passabanda = sys.argv[1], sys.argv[2]

N_REFERENCE = 3000
SIGMAS = 3.5
MARGIN_DB = 0.02   # specifiche's margins against numpy's, on another grid
FC_RELATIVE = 2e-6  # the cells' seven printed figures
Q_RELATIVE = 2e-5   # and passabanda's single precision

# label, mask, specifiche's options (besides the mask), the yield wanted
JOBS = [
    ("a, chebisheff", MaskHz(900, 1100, 700, 1400, 0.5, 40),
     ["--serie", "E96", "--tolleranza", "0.1", "--risposta", "chebisheff"], 95),
    ("b, ellittico stretto", MaskHz(4900, 5100, 4750, 5250, 1, 30),
     ["--serie", "E96", "--tolleranza", "0.1", "--risposta", "ellittico"], 95),
    ("c, ellittico E24 rapporto 50", MaskHz(1800, 2200, 1500, 2600, 0.5, 40),
     ["--serie", "E24", "--rapporto", "50", "--tolleranza", "0.1"], 95),
    ("d, butterworth", MaskHz(9500, 10500, 8500, 11800, 0.5, 40),
     ["--serie", "E96", "--tolleranza", "0.1", "--risposta", "butterworth", "--resa", "90"], 90),
]

failures = []
worst = {"yield against numpy, standard errors": 0.0, "margin against numpy dB": 0.0,
         "fc relative": 0.0, "Q relative": 0.0}
compared = 0


def option(options, name, default):
    return options[options.index(name) + 1] if name in options else default


def claim_of(mask, options):
    code, out, err = run([manualetto, "specifiche", *mask.options(), *options, "--tabella"])
    if code != 0:
        raise RuntimeError(f"specifiche --tabella: status {code}, {err.decode()}")
    lines = out.decode().splitlines()
    header = lines[0].split("\t")
    return dict(zip(header, lines[1].split("\t")))


def transcript_cells(transcript):
    """The band-pass cells of the transcript: (fc, Q) of the poles, fc of the zeros."""
    poles, zeros = [], []
    for fc, q in re.findall(r"fcn=\s*([-0-9.E+]+)\s+Qn=\s*([-0-9.E+]+)", transcript.decode("utf-8", "replace")):
        (zeros.append(float(fc)) if float(q) > 1e4 else poles.append((float(fc), float(q))))
    return sorted(poles), sorted(zeros)


def scipy_cells(claim, qbp):
    n, rd = int(claim["n"]), float(claim["ripple_progetto"])
    if claim["risposta"] == "chebisheff":
        z, p, k = signal.cheb1ap(n, rd)
    elif claim["risposta"] == "butterworth":
        z, p, k = signal.buttap(n)
        p = p * (10 ** (rd / 10) - 1) ** (-1 / (2 * n))
    else:
        z, p, k = signal.ellipap(n, rd, float(claim["attenuazione_progetto"]))
    z, p, _ = signal.lp2bp_zpk(z, p, k, wo=1.0, bw=1.0 / qbp)
    poles = sorted((abs(r), abs(r) / (-2 * r.real)) for r in p if r.imag > 0)
    return poles, sorted(abs(r.imag) for r in z if r.imag > 0)


def check_cells(label, transcript, claim, qbp):
    poles, zeros = transcript_cells(transcript)
    want_poles, want_zeros = scipy_cells(claim, qbp)
    if len(poles) != len(want_poles) or len(zeros) != len(want_zeros):
        failures.append(f"{label}: {len(poles)} pole and {len(zeros)} zero cells, scipy "
                        f"{len(want_poles)} and {len(want_zeros)}")
        return
    for (fc, q), (want_fc, want_q) in zip(poles, want_poles):
        worst["fc relative"] = max(worst["fc relative"], abs(fc / want_fc - 1))
        worst["Q relative"] = max(worst["Q relative"], abs(q / want_q - 1))
        if abs(fc / want_fc - 1) > FC_RELATIVE or abs(q / want_q - 1) > Q_RELATIVE:
            failures.append(f"{label}: cell ({fc}, {q}) against scipy's ({want_fc:.9g}, {want_q:.9g})")
    for fz, want in zip(zeros, want_zeros):
        worst["fc relative"] = max(worst["fc relative"], abs(fz / want - 1))
        if abs(fz / want - 1) > FC_RELATIVE:
            failures.append(f"{label}: zero {fz} against scipy's {want:.9g}")


def circuit_yield(transcript, options):
    code, page, err = run([manualetto, "circuito", *options], stdin=transcript)
    found = re.search(r"^Resa: ([0-9.]+) % dei (\d+) circuiti rispetta la maschera", page.decode(), re.M)
    if code != 0 or not found:
        raise RuntimeError(f"circuito: status {code}, no yield on the page: {err.decode()}")
    return float(found.group(1)), int(found.group(2))


def check_job(label, mask, options, wanted):
    global compared
    claim = claim_of(mask, options)
    code, script, err = run([manualetto, "specifiche", *mask.options(), *options, "--copione"])
    if code != 0 or not script:
        failures.append(f"{label}: specifiche --copione: status {code}, {err.decode()}")
        return
    transcript = run([passabanda], stdin=script)[1]
    check_cells(label, transcript, claim, mask.qbp)
    tolerance = option(options, "--tolleranza", "0")
    built = ["--f0", repr(mask.centre), *mask.options(), "--serie", option(options, "--serie", "E96"),
             "--rapporto", option(options, "--rapporto", "100")]
    claimed = float(claim["resa"])
    found, trials = circuit_yield(transcript, [*built, "--tolleranza", tolerance])
    if f"{found:.2f}" != f"{claimed:.2f}":
        failures.append(f"{label}: circuito's yield {found:.2f} %, specifiche claimed {claimed:.2f} %")
    if claimed < wanted:
        failures.append(f"{label}: the recommended design's yield {claimed} % is below {wanted} %")
    # The same job as the README writes it: the requirements and the design
    # saved by specifiche, read back by circuito, which builds the deck.
    with tempfile.TemporaryDirectory() as folder:
        saved, deck = os.path.join(folder, "job.req"), os.path.join(folder, "job.cir")
        code, saved_script, err = run([manualetto, "specifiche", *mask.options(), *options, "--salva", saved, "--copione"])
        if code != 0 or saved_script != script:
            failures.append(f"{label}: specifiche --salva --copione: status {code}, another script: {err.decode()}")
        else:
            saved_yield, _ = circuit_yield(transcript, ["--requisiti", saved, "--netlist", deck])
            if f"{saved_yield:.2f}" != f"{claimed:.2f}":
                failures.append(f"{label}: circuito --requisiti gives {saved_yield:.2f} %, specifiche claimed {claimed:.2f} %")
            with open(deck) as written:
                if written.read().rstrip().splitlines()[-1] != ".end":
                    failures.append(f"{label}: the deck of circuito --requisiti is not whole")
    rows, fi = circuit_rows(manualetto, transcript, built)
    pass_margin, stop_margin = nominal_margins(mask, rows, fi)
    for name, margin, said in (("pass", pass_margin, claim["margine_bp"]), ("stop", stop_margin, claim["margine_ba"])):
        difference = abs(margin - float(said))
        worst["margin against numpy dB"] = max(worst["margin against numpy dB"], difference)
        if margin < -0.01 or difference > MARGIN_DB:
            failures.append(f"{label}: nominal {name} margin {margin:.4f} dB, specifiche said {said}")
    reference = monte_carlo(mask, rows, fi, N_REFERENCE, float(tolerance) / 100)
    p = min(max((claimed + reference) / 200, 1e-3), 1 - 1e-3)
    sigmas = abs(claimed - reference) / (100 * math.sqrt(p * (1 - p) * (1 / trials + 1 / N_REFERENCE)))
    worst["yield against numpy, standard errors"] = max(worst["yield against numpy, standard errors"], sigmas)
    if sigmas > SIGMAS:
        failures.append(f"{label}: yield {claimed} % against numpy's {reference:.2f} %")
    compared += 1
    print(f"{label}: {claim['risposta']} n={claim['n']} RD={claim['ripple_progetto']} "
          f"AD={claim['attenuazione_progetto']}: margins {pass_margin:.3f}/{stop_margin:.3f} dB, "
          f"yield {claimed} % (numpy {reference:.2f} %)")


def check_refusal(label, mask, options):
    """No candidate reaches the yield: status 1, no script, the closest and a tolerance named."""
    global compared
    code, out, err = run([manualetto, "specifiche", *mask.options(), *options, "--copione"])
    message = err.decode()
    compared += 1
    if code != 1 or out or "Il più vicino è" not in message or "±" not in message:
        failures.append(f"{label}: status {code}, {len(out)} bytes of script, {message[:300]}")
    else:
        print(f"{label}: {' '.join(message.split())}")


for label, mask, options, wanted in JOBS:
    try:
        check_job(label, mask, options, wanted)
    except RuntimeError as error:
        failures.append(f"{label}: {error}")
check_refusal("c at ±1 %", JOBS[2][1], ["--serie", "E24", "--rapporto", "50", "--tolleranza", "1"])

sys.exit(report(failures, worst, compared, "The design for yield, end to end:"))
