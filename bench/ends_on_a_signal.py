#!/usr/bin/env python3
"""Starts a benchmark program (its arguments after it) with a temporary folder of its own, ends it once its benchmarks
run with SIGINT sent to its process group (Ctrl+C in a terminal), with SIGTERM and with SIGHUP sent to it, and fails
unless each time it ended by that signal and left nothing in the temporary folder: no scratch folder outlives it.

usage: bench/ends_on_a_signal.py PROGRAM [ARGUMENT ...]
"""
import os
import signal
import subprocess
import sys
import tempfile

CASES = [
    ("SIGINT to its process group (Ctrl+C)", signal.SIGINT, True),
    ("SIGTERM", signal.SIGTERM, False),
    ("SIGHUP", signal.SIGHUP, False),
]


def run(name, number, to_group):
    """The faults of one run, as text; empty when there are none."""
    with tempfile.TemporaryDirectory(prefix="olvek-bench-signal-") as folder:
        program = subprocess.Popen(sys.argv[1:], env=dict(os.environ, TMPDIR=folder), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, start_new_session=True)
        # Google Benchmark writes the run's context on the error stream as the benchmarks begin, unbuffered.
        first = program.stderr.readline()
        made = sorted(os.listdir(folder))
        if program.poll() is None:
            if to_group:
                os.killpg(program.pid, number)
            else:
                program.send_signal(number)
        said = first + program.stderr.read()
        status = program.wait()
        left = sorted(os.listdir(folder))
    faults = []
    if not first:
        faults.append("it wrote nothing before it ended")
    if not made:
        faults.append("no scratch folder was there while it ran")
    if status != -number:
        faults.append(f"it ended with status {status}, not by {number.name}")
    if left:
        faults.append(f"it left {', '.join(left)}")
    if faults:
        return f"{name}: " + "; ".join(faults) + "\n" + said.decode(errors="replace")
    return ""


def main():
    failed = False
    for name, number, to_group in CASES:
        fault = run(name, number, to_group)
        if fault:
            print(fault)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
