#!/usr/bin/python3
"""The writes of the entry editor on a terminal, counted with strace.

    editor_writes.py PROGRAM

Runs the program in a tmux pane of 80x25 under `strace -e trace=write`,
types into the first question one key at a time and reads the write()
calls that each key caused:

  - a character typed at the end of the entry: one write, holding exactly
    that character (no redraw of the entry);
  - a cursor key (Left): one write;
  - insert mode in an entry of 200 characters, the cursor at 150: the typed
    character is one write that redraws the tail (the character and the 50
    after it, with the cursor placing) and nothing of the 150 before it;
    the screen then shows the entry with the character inserted.

Exit status 0 when every figure holds, 1 when one does not, 77 when it
cannot be measured here (no tmux or strace, ptrace refused, or the program
does not echo the keys itself, i.e. the terminal editor is not in use).
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

PROMPT = "Se volete il Chebisheff premete s altrimenti altro? "
PATTERN = "abcdefghijklmnopqrstuvwxyz0123456789"
WRITE = re.compile(r'^(?:\d+ +)?write\((\d+), "((?:\\x[0-9a-f]{2})*)"(\.\.\.)?, (\d+)\)')


class Pane:
    """The program in a tmux pane of its own server, traced by strace."""

    def __init__(self, program, work):
        self.socket = "passabanda-editor-writes-%d" % os.getpid()
        self.log = os.path.join(work, "writes")
        command = "strace -f -o %s -e trace=write -s 65536 -xx %s" % (self.log, program)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "S", "-x", "80", "-y", "25",
                  command)
        self.tmux("set-option", "-t", "S", "status", "off")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.socket] + list(args), check=False,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

    def keys(self, *keys, literal=False):
        self.tmux("send-keys", "-t", "S", *(["-l"] if literal else []), *keys)

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "S").decode("utf-8", "replace")

    def entry_rows(self):
        """The rows from the question's on, joined: the display places each
        row itself, so tmux does not see them as one wrapped line."""
        rows = self.screen().split("\n")
        for i, row in enumerate(rows):
            if row.startswith(PROMPT):
                return "".join(rows[i:i + 4])
        return ""

    def writes(self):
        """The write() calls so far, each as its bytes."""
        try:
            with open(self.log, encoding="ascii", errors="replace") as log:
                lines = log.read().splitlines()
        except FileNotFoundError:
            return []
        calls = []
        for line in lines:
            match = WRITE.match(line)
            if match:
                calls.append(bytes.fromhex(match.group(2).replace("\\x", "")))
        return calls

    def settled_writes(self, quiet=0.3, limit=5.0):
        """The writes once none has come for `quiet` seconds."""
        deadline = time.monotonic() + limit
        last = self.writes()
        since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.03)
            now = self.writes()
            if len(now) != len(last):
                last, since = now, time.monotonic()
            elif time.monotonic() - since >= quiet:
                break
        return last

    def close(self):
        self.tmux("kill-server")
        # tmux leaves an ended server's socket behind.
        path = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"),
                            "tmux-%d" % os.getuid(), self.socket)
        try:
            os.remove(path)
        except OSError:
            pass


def wait_for_screen(pane, text, limit=10.0):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        if text in pane.screen():
            return True
        time.sleep(0.05)
    return False


def key_writes(pane, *keys, literal=False):
    """The writes that one key caused: the first within 5 s, and those that
    follow it without a pause."""
    before = len(pane.settled_writes(quiet=0.15))
    pane.keys(*keys, literal=literal)
    deadline = time.monotonic() + 5.0
    while len(pane.writes()) == before and time.monotonic() < deadline:
        time.sleep(0.02)
    return pane.settled_writes(quiet=0.25)[before:]


def printable_part(data):
    """The bytes of a write without its escape sequences."""
    return re.sub(rb"\x1b\[[0-?]*[ -/]*[@-~]", b"", data)


def measure(pane):
    failures = []
    report = []
    if not wait_for_screen(pane, PROMPT.rstrip()):
        return ["the first question never appeared"], report, True

    # ---- characters typed at the end, one at a time
    entry = PATTERN * 6
    for i, c in enumerate(entry[:20]):
        calls = key_writes(pane, c, literal=True)
        if i == 0 and not calls:
            return [], ["no write after a typed key: the terminal echoes, the editor is not in use"], True
        if len(calls) != 1 or calls[0] != c.encode():
            failures.append("typed %r at the end: %d writes %r, expected one write of it"
                            % (c, len(calls), calls[:3]))
    report.append("typed at the end: 20 keys, each one write of the character alone")

    # ---- a cursor key
    calls = key_writes(pane, "Left")
    if len(calls) != 1:
        failures.append("Left: %d writes, expected 1" % len(calls))
    report.append("Left: %d write(s), %r" % (len(calls), calls[:2]))
    key_writes(pane, "End")

    # ---- the rest of the 200 characters, then insert mode at 150
    for start in range(20, 200, 20):
        pane.keys(entry[start:start + 20], literal=True)
        pane.settled_writes(quiet=0.1)
    for _ in range(50):
        pane.keys("Left")
    pane.settled_writes()
    key_writes(pane, "IC")
    calls = key_writes(pane, "X", literal=True)
    shown = printable_part(b"".join(calls))
    tail = ("X" + entry[150:200]).encode()
    if len(calls) != 1:
        failures.append("insert at 150 of 200: %d writes, expected 1" % len(calls))
    if shown != tail:
        failures.append("insert at 150 of 200: wrote %r, expected the tail %r" % (shown, tail))
    report.append("insert at 150 of 200: %d write(s), %d bytes, %d of them characters"
                  % (len(calls), sum(len(c) for c in calls), len(shown)))
    expected = PROMPT + entry[:150] + "X" + entry[150:200]
    if not pane.entry_rows().startswith(expected):
        failures.append("the screen does not show the entry with X inserted:\n" + pane.screen())
    return failures, report, False


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    for tool in ("tmux", "strace"):
        if shutil.which(tool) is None:
            print("%s is not installed" % tool)
            return 77
    if subprocess.run(["strace", "-o", "/dev/null", "true"], stderr=subprocess.DEVNULL).returncode:
        print("strace cannot trace here (ptrace refused)")
        return 77
    with tempfile.TemporaryDirectory() as work:
        pane = Pane(program, work)
        try:
            failures, report, skipped = measure(pane)
        finally:
            pane.keys("C-c")
            time.sleep(0.3)
            pane.keys("Enter")
            time.sleep(0.2)
            pane.close()
    for line in report:
        print(line)
    for failure in failures:
        print("FAIL: " + failure)
    if skipped and not failures:
        return 77
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
