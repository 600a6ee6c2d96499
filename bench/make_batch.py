#!/usr/bin/python3
"""Writes the scripted batch of the speed figures to standard output.

2,000 Chebyshev designs, every combination of n = 1..100, five ripples and
four QBP values (0 asks for the low-pass prototype alone), each entry ended
by CR LF. The waits before cells 4, 8, 12 ... are answered with an empty
entry, every design but the last is followed by "s" to continue, and the
last by "n", so the program ends through its orderly end.
"""
import sys

RIPPLES = ["0.1", "0.5", "1", "2", "3"]
QBPS = ["0", "5", "10", "50"]


def cell_count(n):
    return n % 2 + n // 2


def batch(designs=2000):
    entries = []
    for i in range(designs):
        n = i % 100 + 1
        ripple = RIPPLES[(i // 100) % len(RIPPLES)]
        qbp = QBPS[(i // 500) % len(QBPS)]
        entries += ["s", str(n), ripple, qbp]
        entries += [""] * (cell_count(n) // 4)
        entries.append("s" if i + 1 < designs else "n")
    return "".join(e + "\r\n" for e in entries)


if __name__ == "__main__":
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 2000
    sys.stdout.buffer.write(batch(count).encode("ascii"))
