#!/usr/bin/env python3
"""Runs a command several times and prints its median wall time in
microseconds.

  measure.py RUNS [--prepare SHELL-COMMAND] [--sync FILE] -- COMMAND [ARG...]

The prepare command (a shell command line) runs, untimed, before each run
and before one untimed warm-up run. With --sync, FILE is flushed to disk
(fsync, as "sync FILE" does) once the command has ended, inside the timed
span: a durable copy is "cp SOURCE FILE" with "--sync FILE". The command's
output is discarded; a failing command stops the measurement.
"""
import os
import subprocess
import sys
import time


def flush(path):
    fd = os.open(path, os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def run_once(command, prepare, sync):
    if prepare:
        subprocess.run(prepare, shell=True, check=True)
    start = time.perf_counter()
    code = subprocess.call(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if code != 0:
        sys.stderr.write("measure.py: %s failed with status %d\n" % (" ".join(command), code))
        sys.exit(1)
    if sync:
        flush(sync)
    return (time.perf_counter() - start) * 1e6


def median(values):
    values = sorted(values)
    middle = len(values) // 2
    return values[middle] if len(values) % 2 else (values[middle - 1] + values[middle]) / 2


def main(argv):
    args = argv[1:]
    if len(args) < 3 or "--" not in args:
        sys.stderr.write(__doc__)
        return 2
    runs = int(args[0])
    split = args.index("--")
    options, command = args[1:split], args[split + 1:]
    settings = dict(zip(options[::2], options[1::2]))
    if len(options) % 2 or not set(settings) <= {"--prepare", "--sync"}:
        sys.stderr.write(__doc__)
        return 2
    prepare, sync = settings.get("--prepare"), settings.get("--sync")

    run_once(command, prepare, sync)  # warm-up: program files into the page cache
    results = [run_once(command, prepare, sync) for _ in range(runs)]
    print("%d" % median(results))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
