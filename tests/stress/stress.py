#!/usr/bin/python3
"""Random input streams into the built program, many at a time.

    stress.py PROGRAM [--runs N] [--series S] [--jobs J] [--time-limit T]

Each stream is one of: random bytes; a dialogue of valid answers with random
numbers (several designs, Chebyshev or manual, waits answered); a dialogue
with lines longer than 255 characters; with NUL bytes; with its line ends
mixed from CR LF, CR, LF and LF CR; cut off at a random byte. Every run must
end within the time limit with exit status 0, nothing on standard error,
and an output that is UTF-8 with CR LF line ends whose last line is the
continue question with its answer, a run-time error report, or a question
followed by "*Break*" (a Ctrl+C byte in the stream). The streams of a
series are the same every time (series 1 is the default); another series
number gives other streams.

A failing stream is written to stress-failure-<n>.in in the current
directory, and its check and first bytes are printed. The exit status is 1
when any stream failed. Only the Python standard library is used.
"""
import argparse
import concurrent.futures
import os
import random
import re
import subprocess
import sys

CONTINUE_QUESTION = "Se vuoi continuare premi s, se no altro? "
REPORT = re.compile(
    r"(Illegal function call|Overflow|Subscript out of range|Division by zero|"
    r"Device timeout|Device fault|Out of paper|Device I/O error|"
    r"Input past end of file|Device unavailable) in line [0-9]{1,5} of module "
    r"[^ ]{8} at address [0-9A-F]{4}:[0-9A-F]{4}")

# ---------------------------------------------------------------- streams


def random_number(rng):
    """A number entry in any of the forms the questions accept, or nearly."""
    kind = rng.randrange(10)
    if kind == 0:
        return str(rng.randint(-5, 120))
    if kind == 1:
        return "%.*f" % (rng.randint(0, 6), rng.uniform(-100, 100))
    if kind == 2:
        return "%.3gE%d" % (rng.uniform(-9.99, 9.99), rng.randint(-50, 50))
    if kind == 3:
        return rng.choice(["&H", "&h", "&O", "&"]) + "".join(
            rng.choice("0123456789ABCDEF") for _ in range(rng.randint(0, 9)))
    if kind == 4:
        return rng.choice(["", "+", "-", ".", "E5", "1E39", "1E400", "1,5", "12abc",
                           "1.5%", "40000%", "12!", "12#", " 1 2 ", "- 5", "1D3",
                           "3.4028235E38", "1E-50", "123456789", "&HFFFFFFFF&"])
    if kind == 5:
        return str(rng.randint(1, 100))
    if kind == 6:
        return rng.choice(["0.1", "0.5", "1", "2", "3", "0"])
    if kind == 7:
        return rng.choice(["0", "5", "10", "50", "-1", "1E6"])
    if kind == 8:
        return str(rng.randint(-2**31, 2**31))
    return "%.7g" % rng.uniform(0, 2)


def random_text(rng):
    return rng.choice(["s", "S", "  s  ", '"s"', "n", "", "si", "s,t", '"a,b"', '"ab', "x"])


def chebyshev_design(rng):
    n = random_number(rng) if rng.random() < 0.3 else str(rng.randint(1, 100))
    entries = ["s", n, random_number(rng), random_number(rng)]
    try:
        cells = int(n) % 2 + int(n) // 2
    except ValueError:
        cells = 0
    entries += [rng.choice(["", "x", "a,b"]) for _ in range(max(0, min(cells, 50)) // 4)]
    return entries


def manual_design(rng):
    poles = rng.randint(0, 8)
    entries = [rng.choice(["n", "", "x", "S"]), str(poles), random_number(rng)]
    for _ in range((poles + 1) // 2):
        entries += [random_number(rng), random_number(rng)]
    return entries


def dialogue_entries(rng):
    entries = []
    for _ in range(rng.randint(1, 4)):
        entries += chebyshev_design(rng) if rng.random() < 0.6 else manual_design(rng)
        entries.append(rng.choice(["s", "s", "n", random_text(rng)]))
    return entries


def joined(entries, rng, mixed_ends=False):
    ends = [b"\r\n", b"\r", b"\n", b"\n\r", b"\r\r\n"] if mixed_ends else [b"\r\n"]
    return b"".join(e.encode("latin-1") + rng.choice(ends) for e in entries)


def random_stream(rng):
    """One stream and the name of its kind."""
    kind = rng.randrange(6)
    if kind == 0:
        return "random bytes", rng.randbytes(rng.randint(0, 2000))
    entries = dialogue_entries(rng)
    if kind == 1:
        return "valid numbers", joined(entries, rng)
    if kind == 2:
        i = rng.randrange(len(entries))
        entries[i] = entries[i] + "".join(rng.choice("0123456789 .E-xs")
                                          for _ in range(rng.randint(256, 1200)))
        return "long line", joined(entries, rng)
    if kind == 3:
        data = bytearray(joined(entries, rng))
        for _ in range(rng.randint(1, 10)):
            data.insert(rng.randrange(len(data) + 1), 0)
        return "NUL bytes", bytes(data)
    if kind == 4:
        return "mixed line ends", joined(entries, rng, mixed_ends=True)
    data = joined(entries, rng, mixed_ends=rng.random() < 0.3)
    return "cut off", data[:rng.randrange(len(data) + 1)]

# ---------------------------------------------------------------- checks


def output_ending(output):
    """How the output ends ("continue", "break" or the report's message),
    and why it is not well formed (None when it is)."""
    try:
        text = output.decode("utf-8")
    except UnicodeDecodeError as error:
        return None, "not UTF-8: %s" % error
    if re.search(r"\r(?!\n)|(?<!\r)\n", text):
        return None, "a line end that is not CR LF"
    if text.endswith("*Break*"):
        last = text[text.rfind("\n") + 1:]
        if "? " not in last:
            return None, "*Break* not after a question: %r" % last[-80:]
        return "break", None
    if not text.endswith("\r\n"):
        return None, "the output does not end with a line end: %r" % text[-80:]
    lines = text[:-2].split("\r\n")
    last = lines[-1]
    if last.startswith(CONTINUE_QUESTION):
        return "continue declined", None
    report = REPORT.fullmatch(last)
    if report:
        if last.startswith("Input past end of file") and not (
                len(lines) > 1 and lines[-2].endswith("? ")):
            return None, "the end of the input does not follow a question"
        return report.group(1), None
    return None, "the last line is no question and no report: %r" % last[-80:]


def run_one(program, stream, time_limit):
    """The ending of the run, and why it is not sound (None when it is)."""
    try:
        done = subprocess.run([program], input=stream, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=time_limit)
    except subprocess.TimeoutExpired:
        return None, "no end within %g s" % time_limit
    if done.returncode != 0:
        return None, "exit status %d" % done.returncode
    if done.stderr:
        return None, "standard error: %r" % done.stderr[:300]
    return output_ending(done.stdout)

# ---------------------------------------------------------------- main


def stream_number(series, index):
    """Stream `index` of series `series`, the same in every process."""
    return random_stream(random.Random("%d/%d" % (series, index)))


def run_batch(program, series, indices, time_limit):
    """Runs the streams of `indices`; the counts of their kinds and endings,
    and the failures."""
    counts = {}
    failures = []
    for index in indices:
        kind, data = stream_number(series, index)
        ending, fault = run_one(program, data, time_limit)
        for key in (("kind", kind), ("ending", ending)):
            counts[key] = counts.get(key, 0) + 1
        if fault is not None:
            failures.append((index, fault))
    return counts, failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=10000)
    parser.add_argument("--series", type=int, default=1)
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--time-limit", type=float, default=20.0)
    args = parser.parse_args()

    # Worker processes, not threads: starting a child holds the interpreter
    # lock long enough that one process cannot keep many programs busy.
    batches = [range(start, min(start + 50, args.runs)) for start in range(0, args.runs, 50)]
    counts = {}
    failures = []
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        results = [pool.submit(run_batch, args.program, args.series, batch, args.time_limit)
                   for batch in batches]
        for result in results:
            batch_counts, batch_failures = result.result()
            for key, count in batch_counts.items():
                counts[key] = counts.get(key, 0) + count
            failures += batch_failures
    for number, (index, fault) in enumerate(sorted(failures)[:10], start=1):
        kind, data = stream_number(args.series, index)
        name = "stress-failure-%d.in" % number
        with open(name, "wb") as saved:
            saved.write(data)
        print("stream %d (%s, %d bytes, saved as %s): %s\n  first bytes: %r"
              % (index, kind, len(data), name, fault, data[:120]))
    for group in ("kind", "ending"):
        print("%ss: %s" % (group, ", ".join("%d %s" % (count, name) for (g, name), count
                                             in sorted(counts.items(), key=str) if g == group)))
    print("%d streams, series %d: %d failed" % (args.runs, args.series, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
