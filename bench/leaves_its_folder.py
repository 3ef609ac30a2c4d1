#!/usr/bin/env python3
"""Runs a benchmark program (its arguments after it) from an empty folder of its own and fails unless the program
passes and the folder is still empty afterwards: a benchmark writes into its scratch folder only.

usage: bench/leaves_its_folder.py PROGRAM [ARGUMENT ...]
"""
import os
import subprocess
import sys
import tempfile


def main():
    with tempfile.TemporaryDirectory(prefix="olvek-started-here-") as folder:
        result = subprocess.run(sys.argv[1:], cwd=folder, stdout=subprocess.DEVNULL)
        left = sorted(os.listdir(folder))
    if result.returncode != 0:
        print(f"{sys.argv[1]} ended with status {result.returncode}")
        return 1
    if left:
        print(f"{sys.argv[1]} left in the folder it was started from: {', '.join(left)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
