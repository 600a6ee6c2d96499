"""Runs the ngspice decks of `circuito` and compares them with the mode equations.

Usage: ngspice_check.py MANUALETTO PASSABANDA

Every design goes through the real pipeline: manualetto's script into
passabanda, the transcript into `manualetto circuito`, which writes its
table (--tabella) and its deck (--netlist).

For each deck:
  - `ngspice -b DECK` runs it as it is, and its `.print ac vdb(out)` is
    read from standard output;
  - a copy whose `.print` is replaced by a control block writes vdb(out)
    and every vdb(bpK) with wrdata (ngspice exits 1 after a control block
    even when it ran, so the file is what counts).
Both are compared with the response worked out here from the resistors of
the table and the chip frequency fi = fCLK/ratio, by the equations of the
mode (HP·(s² + (R2/R3)·wi·s + (R2/R4)·wi²) = −(R2/R1)·s²·Vin, BP = (wi/s)·HP,
LP = (wi/s)·BP; notch = −(Rg/Rh)·HP − (Rg/Rl)·LP): within PASS_DB in the
design's pass band, and STOP_DB wherever the node is within 60 dB of its
peak. Every bpK must peak, in the simulation, at the gain G asked for
(within the rounding of one resistor of the series) and at the peak the
table gives.

Then the verdict of the circuit against its mask: for the jobs of
tests/manualetto/jobs (requirements files with their design and series),
the whole pipeline from `specifiche --requisiti FILE --copione` to
`circuito --requisiti FILE --netlist DECK`, and the margins worked out
here from ngspice's vdb(out), normalised to its own maximum: densely swept
between the stop edges (the pass band and its maximum) and over three
decades beyond each stop edge, the least level + R in the band and the
least −A − level in the stop bands. They must agree with the page's
"Il circuito ... rispetta la maschera" line within VERDICT_DB, and say met
or not met alike.
"""

import os
import re
import shutil
import sys
import tempfile

import numpy as np

from pipeline import Pipeline, report, run

manualetto, passabanda = sys.argv[1], sys.argv[2]

PASS_DB = 0.05
STOP_DB = 0.5
FLOOR_DB = 60.0
TABLE_PEAK_DB = 0.02  # the simulated peak against the table's
# The largest |peak − G| that the rounding of R1 (or Rg) in a series allows.
SERIES_PEAK_DB = {"E24": 0.5, "E96": 0.15}
VERDICT_DB = 0.03  # the page's margins against the simulation's
JOBS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "jobs")

failures = []
worst = {"pass band dB": 0.0, "down to -60 dB": 0.0, "peak vs G dB": 0.0, "peak vs table dB": 0.0,
         "verdict dB": 0.0}
compared = 0


transcript_of_script = Pipeline(manualetto, passabanda).of_script


def circuit_of(transcript_file, options, deck):
    with open(transcript_file, "rb") as source:
        transcript = source.read()
    code, out, err = run([manualetto, "circuito", "--tabella", "--netlist", deck, *options], stdin=transcript)
    if code != 0:
        raise RuntimeError(f"circuito --tabella: {err.decode()}")
    lines = out.decode().splitlines()
    header = lines[0].split("\t")
    rows = [dict(zip(header, line.split("\t"))) for line in lines[1:]]
    code, page, err = run([manualetto, "circuito", *options], stdin=transcript)
    if code != 0:
        raise RuntimeError(f"circuito: {err.decode()}")
    found = re.search(r"^Clock: ([0-9.e+]+) Hz, rapporto (\d+)", page.decode(), re.M)
    if not found:
        raise RuntimeError("circuito: the page does not name the clock")
    return rows, float(found.group(1)) / int(found.group(2))


def value(row, name):
    return None if row[name] == "-" else float(row[name])


def node_responses(rows, fi, f):
    """The response at every section output, the cascade from the input."""
    s = 2j * np.pi * f
    wi = 2 * np.pi * fi
    total = np.ones_like(s)
    nodes = []
    for row in rows:
        r1, r2, r3, r4 = (value(row, k) for k in ("R1", "R2", "R3", "R4"))
        d = s * s + (r2 / r3) * wi * s + (r2 / r4) * wi * wi
        hp = -(r2 / r1) * s * s / d
        bp = (wi / s) * hp
        lp = (wi / s) * bp
        if row["Rh"] == "-":
            out = bp
        else:
            rh, rl, rg = (value(row, k) for k in ("Rh", "Rl", "Rg"))
            out = -(rg / rh) * hp - (rg / rl) * lp
        total = total * out
        nodes.append(total)
    return nodes


def printed_vdb(stdout):
    rows = []
    for line in stdout.decode(errors="replace").splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[0].isdigit():
            rows.append((float(fields[1]), float(fields[2])))
    return np.array(rows)


# The largest pass-band difference of each design, for the summary.
by_design = {}


def compare(label, f, simulated, computed, edges):
    global compared
    db = 20 * np.log10(np.abs(computed))
    top = db.max()
    inside = (f >= edges[0]) & (f <= edges[1])
    shown = db >= top - FLOOR_DB
    error = np.abs(simulated - db)
    for name, where, tolerance in (("pass band dB", inside, PASS_DB), ("down to -60 dB", shown, STOP_DB)):
        if not where.any():
            failures.append(f"{label}: no point in '{name}'")
            continue
        compared += int(where.sum())
        largest = float(error[where].max())
        worst[name] = max(worst[name], largest)
        if name == "pass band dB":
            design = label.split(" vdb(")[0].split(" bp")[0]
            by_design[design] = max(by_design.get(design, 0.0), largest)
        if largest > tolerance:
            i = int(np.argmax(np.where(where, error, -1)))
            failures.append(f"{label}: {name} differs by {largest:.3g} dB at {f[i]:.7g} Hz")


def check_peak(label, measured, target, tolerance, name):
    difference = abs(measured - target)
    worst[name] = max(worst[name], difference)
    if difference > tolerance:
        failures.append(f"{label}: peak {measured:.4f} dB, not {target:.4f} dB ({name})")


def check(label, script, f0, qbp, options, work):
    transcript = os.path.join(work, "transcript.txt")
    deck = os.path.join(work, "deck.cir")
    with open(transcript, "wb") as out:
        out.write(transcript_of_script(script))
    options = ["--f0", str(f0), *options]
    rows, fi = circuit_of(transcript, options, deck)
    series = options[options.index("--serie") + 1] if "--serie" in options else "E96"
    gain = float(options[options.index("--guadagno") + 1]) if "--guadagno" in options else 1.0
    b = 1 / qbp
    edges = ((np.sqrt(1 + b * b / 4) - b / 2) * f0, (np.sqrt(1 + b * b / 4) + b / 2) * f0)
    # 1. The deck as it is.
    code, out, err = run(["ngspice", "-b", deck])
    printed = printed_vdb(out)
    if code != 0 or len(printed) == 0:
        failures.append(f"{label}: ngspice -b on the deck: status {code}, {len(printed)} rows\n{err.decode()[-400:]}")
        return
    compare(f"{label} vdb(out)", printed[:, 0], printed[:, 1], node_responses(rows, fi, printed[:, 0])[-1], edges)
    # 2. Every section output, written by a control block.
    names = ["out"] + [f"bp{k + 1}" for k in range(len(rows))]
    data = os.path.join(work, "nodes.txt")
    with open(deck) as text:
        body = text.read()
    if ".print ac vdb(out)\n.end\n" not in body:
        failures.append(f"{label}: the deck does not end in .print ac vdb(out) and .end")
        return
    control = ".control\nrun\nset wr_singlescale\nwrdata " + data + " " + " ".join(f"vdb({n})" for n in names)
    with open(os.path.join(work, "nodes.cir"), "w") as text:
        text.write(body.replace(".print ac vdb(out)\n.end\n", control + "\n.endc\n.end\n"))
    if os.path.exists(data):
        os.remove(data)
    run(["ngspice", "-b", os.path.join(work, "nodes.cir")])
    if not os.path.exists(data):
        failures.append(f"{label}: the control block wrote nothing")
        return
    # wr_singlescale: one frequency column, then a column per vector.
    table = np.loadtxt(data)
    f, columns = table[:, 0], [table[:, k + 1] for k in range(len(names))]
    computed = node_responses(rows, fi, f)
    compare(f"{label} vdb(out) wrdata", f, columns[0], computed[-1], edges)
    for k, row in enumerate(rows):
        node = f"{label} bp{k + 1}"
        compare(node, f, columns[k + 1], computed[k], edges)
        peak = float(columns[k + 1].max())
        check_peak(node, peak, 20 * np.log10(gain), SERIES_PEAK_DB[series], "peak vs G dB")
        check_peak(node, peak, float(row["picco_dB"]), TABLE_PEAK_DB, "peak vs table dB")
        worst_of_design = max(by_design.get(label + " peak vs table", 0.0), abs(peak - float(row["picco_dB"])))
        by_design[label + " peak vs table"] = worst_of_design
        print(f"{node}: peak {peak:+.4f} dB at {f[columns[k + 1].argmax()]:.7g} Hz, table {float(row['picco_dB']):+.4f}")


def requirements_of(path):
    """The keys of a requirements file: numbers, or a word."""
    keys = {}
    with open(path) as source:
        for line in source:
            line = line.split("#")[0].strip()
            if line:
                key, value = (part.strip() for part in line.split("=", 1))
                words = value.split()
                try:
                    keys[key] = [float(w) for w in words]
                except ValueError:
                    keys[key] = value
    return keys


VERDICT = re.compile(r"^Il circuito (NON )?rispetta la maschera:\n  margine minimo (-?[0-9.]+) dB in banda passante, "
                     r"(-?[0-9.]+) dB in banda attenuata\.$", re.M)


def simulated_margins(body, keys, work):
    """The worst margins of the deck's vdb(out) on the mask of the keys."""
    f1, f2 = keys["banda"]
    ripple, attenuation = keys["ripple"][0], keys["attenuazione"][0]
    edges = keys["arresto"]
    sweeps = [("middle", f"ac lin 40001 {min(edges + [f1]) * 0.999:.9g} {max(edges + [f2]) * 1.001:.9g}")]
    for k, edge in enumerate(edges):
        low, high = (edge / 1000, edge) if edge < f1 else (edge, edge * 1000)
        sweeps.append((f"stop{k}", f"ac dec 5000 {low:.9g} {high:.9g}"))
    control = ".control\nset wr_singlescale\n"
    for name, sweep in sweeps:
        control += f"{sweep}\nwrdata {os.path.join(work, name)}.txt vdb(out)\n"
    deck = os.path.join(work, "verdict.cir")
    with open(deck, "w") as text:
        text.write(body.replace(".print ac vdb(out)\n.end\n", control + ".endc\n.end\n"))
    run(["ngspice", "-b", deck])
    data = {name: np.loadtxt(os.path.join(work, f"{name}.txt")) for name, _ in sweeps}
    top = max(table[:, 1].max() for table in data.values())
    middle = data["middle"]
    inside = (middle[:, 0] >= f1) & (middle[:, 0] <= f2)
    pass_margin = middle[inside, 1].min() - top + ripple
    stop_margin = np.inf
    for k, edge in enumerate(edges):
        # a sweep of ngspice may end a step past its last frequency
        table = data[f"stop{k}"]
        inside = table[:, 0] <= edge * (1 + 1e-9) if edge < f1 else table[:, 0] >= edge * (1 - 1e-9)
        stop_margin = min(stop_margin, (-attenuation - (table[inside, 1] - top)).min())
    return pass_margin, stop_margin


def check_verdict(label, requirements, work):
    """The page's verdict of the circuit of a job against ngspice's."""
    code, script, err = run([manualetto, "specifiche", "--requisiti", requirements, "--copione"])
    if code != 0:
        raise RuntimeError(f"specifiche --copione: {err.decode()}")
    transcript = run([passabanda], stdin=script)[1]
    deck = os.path.join(work, "job.cir")
    code, page, err = run([manualetto, "circuito", "--requisiti", requirements, "--netlist", deck], stdin=transcript)
    if code != 0:
        raise RuntimeError(f"circuito: {err.decode()}")
    found = VERDICT.search(page.decode())
    if not found:
        raise RuntimeError("the page gives no verdict of the circuit")
    met = found.group(1) is None
    stated = (float(found.group(2)), float(found.group(3)))
    with open(deck) as text:
        simulated = simulated_margins(text.read(), requirements_of(requirements), work)
    global compared
    compared += 2
    for name, page_margin, sim_margin in zip(("pass", "stop"), stated, simulated):
        difference = abs(page_margin - sim_margin)
        worst["verdict dB"] = max(worst["verdict dB"], difference)
        if difference > VERDICT_DB:
            failures.append(f"{label}: {name} margin {page_margin:.2f} dB on the page, {sim_margin:.4f} dB simulated")
    if met != (min(simulated) >= -0.01):
        failures.append(f"{label}: the page says {'met' if met else 'not met'}, the simulation {simulated}")
    print(f"{label}: page {'rispetta' if met else 'NON rispetta'} {stated[0]:+.2f} / {stated[1]:+.2f} dB, "
          f"ngspice {simulated[0]:+.4f} / {simulated[1]:+.4f} dB")


DESIGNS = [
    # label, manualetto's script, f0 Hz, QBP, circuito's options
    ("chebisheff 4 r=1, QBP 10", ["chebisheff", 4, "--ripple", 1, "--qbp", 10, "--copione"], 10000, 10, []),
    ("butterworth 6, QBP 5, E24, ratio 50", ["butterworth", 6, "--qbp", 5, "--copione"], 1000, 5,
     ["--serie", "E24", "--rapporto", "50"]),
    ("ellittico 4 r=1 a=40, QBP 10", ["ellittico", 4, "--ripple", 1, "--attenuazione", 40, "--qbp", 10, "--copione"],
     2000, 10, []),
    ("ellittico 5 r=.5 a=50, QBP 4, G=4, clock given",
     ["ellittico", 5, "--ripple", 0.5, "--attenuazione", 50, "--qbp", 4, "--copione"], 5000, 4,
     ["--guadagno", "4", "--clock", "500000"]),
    ("bessel 6, QBP 3", ["bessel", 6, "--qbp", 3, "--copione"], 3300, 3, []),
    # The resistors and the clock chosen for a mask.
    ("ellittico 4 r=.0625 a=50, QBP 9.987493, chosen for its mask",
     ["ellittico", 4, "--ripple", 0.0625, "--attenuazione", 50, "--qbp", 9.987493, "--copione"], 9987.4921777190903,
     9.987493, ["--banda", "9500", "10500", "--ripple", "0.5", "--arresto", "8500", "11800", "--attenuazione", "40"]),
]
# The same design over the range of --f0: the deck scales its integrators
# (capacitors and leak) with fi, so that nothing but the frequency scale
# changes from 0.1 Hz to 1 MHz.
for f0 in (0.1, 1, 10, 100, 1e5, 1e6):
    DESIGNS.append((f"chebisheff 4 r=1, QBP 10, f0 {f0:g} Hz",
                    ["chebisheff", 4, "--ripple", 1, "--qbp", 10, "--copione"], f0, 10, []))
    DESIGNS.append((f"ellittico 4 r=1 a=40, QBP 10, f0 {f0:g} Hz",
                    ["ellittico", 4, "--ripple", 1, "--attenuazione", 40, "--qbp", 10, "--copione"], f0, 10, []))

if shutil.which("ngspice") is None:
    print("SKIP: ngspice non c'è (apt-get install -y ngspice)")
    sys.exit(77)

with tempfile.TemporaryDirectory() as work:
    for label, script, f0, qbp, options in DESIGNS:
        try:
            check(label, script, f0, qbp, options, work)
        except (RuntimeError, ValueError, IndexError) as error:
            failures.append(f"{label}: {error}")
    for job in ("job_a", "job_b", "job_c", "readme"):
        try:
            check_verdict(job, os.path.join(JOBS, f"{job}.req"), work)
        except (RuntimeError, ValueError, IndexError, OSError) as error:
            failures.append(f"{job}: {error}")

for design, largest in by_design.items():
    print(f"{design}: largest {'difference' if 'peak' in design else 'pass-band difference'} {largest:.2g} dB")
sys.exit(report(failures, worst, compared, "largest differences between ngspice and the mode equations:"))
