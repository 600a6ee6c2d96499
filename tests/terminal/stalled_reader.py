#!/usr/bin/python3
"""stalled_reader.py FIFO: holds the FIFO open for reading with the smallest
pipe the kernel allows (one page) and never reads it: a printer that has
stopped taking bytes. Runs until it is killed."""
import fcntl
import os
import sys
import time

F_SETPIPE_SZ = 1031
fd = os.open(sys.argv[1], os.O_RDONLY | os.O_NONBLOCK)
fcntl.fcntl(fd, F_SETPIPE_SZ, 4096)
while True:
    time.sleep(60)
