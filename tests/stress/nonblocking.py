#!/usr/bin/python3
"""nonblocking.py STREAM PROGRAM [ARGS...]: sets O_NONBLOCK on the standard
stream named (stdin or stdout) and then execs the program, as a parent that
shares a non-blocking descriptor would leave it."""
import os
import sys

stream = {"stdin": 0, "stdout": 1}[sys.argv[1]]
os.set_blocking(stream, False)
os.execv(sys.argv[2], sys.argv[2:])
