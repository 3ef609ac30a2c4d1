#!/usr/bin/env python3
"""The file_writes check must fail on every way of writing a file planted in product code, each compiled into an
object of its own (tests/fixtures/file_writes_symbols/writes_*), and pass over an object that only reads and over the
door's own object.

Usage: file_writes_planted.py CHECK FIXTURE_DIR NM OBJECT... (objects may come ';'-separated, as CMake gives them).
"""
import os
import subprocess
import sys


def main():
    check, root, nm = sys.argv[1:4]
    objects = [name for argument in sys.argv[4:] for name in argument.split(";") if name]
    outcome = subprocess.run([sys.executable, check, root, "--nm", nm, "--objects", *objects], capture_output=True,
                             text=True)
    # The word check reads the fixture's sources too; only the objects' lines (by their absolute paths) count here.
    named = {line.split(":", 1)[0] for line in outcome.stdout.splitlines() if line.startswith("/")}
    failures = []
    for object_file in objects:
        writes = os.path.basename(object_file).startswith("writes_")
        if writes and object_file not in named:
            failures.append(f"not named: {object_file}")
        if not writes and object_file in named:
            failures.append(f"named though it writes nothing outside the door: {object_file}")
    planted = sum(os.path.basename(name).startswith("writes_") for name in objects)
    if outcome.returncode != 1:
        failures.append(f"the check ended with {outcome.returncode}, not 1")
    if planted == 0:
        failures.append("no planted object was given")
    print(outcome.stdout, end="")
    for failure in failures:
        print(failure)
    print(f"{planted - len(failures)} of {planted} planted writers named" if not failures else "FAILED")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
