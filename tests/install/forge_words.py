#!/usr/bin/env python3
"""The forge's words, as a user types them: --help and --version answer and write nothing; a word with a dash the
forge does not know, or an option without its folder, is refused with the usage and status 2 and creates nothing.

usage: forge_words.py FORGE VERSION
"""
import os
import subprocess
import sys
import tempfile

FORGE, VERSION = os.path.abspath(sys.argv[1]), sys.argv[2]

# Words, the exit status, a text the output must hold (stdout for status 0, else stderr), and what the folder holds
# afterwards.
CASES = [
    (["--help"], 0, "usage: olvek-forge", []),
    (["--version"], 0, f"olvek-forge {VERSION}\n", []),
    (["--icon", "--help"], 0, "--version", []),
    (["--bogus"], 2, "unknown option --bogus\nusage: olvek-forge", []),
    (["-h"], 2, "unknown option -h", []),
    (["--large"], 2, "usage: olvek-forge", []),
    (["--icon", "--bogus"], 2, "unknown option --bogus", []),
    (["--colour", "out"], 2, "unknown option --colour", []),
    (["out", "more"], 2, "usage: olvek-forge", []),
    (["--icon", "out"], 0, "", ["out"]),
]


def main():
    failures = []
    for words, status, expected, left in CASES:
        with tempfile.TemporaryDirectory() as folder:
            ran = subprocess.run([FORGE, *words], cwd=folder, capture_output=True, text=True, timeout=120)
            said = ran.stdout if status == 0 else ran.stderr
            made = sorted(os.listdir(folder))
            if ran.returncode != status or expected not in said or made != left:
                failures.append(f"olvek-forge {' '.join(words)}: status {ran.returncode} (not {status}), left {made} "
                                f"(not {left}), said:\n{ran.stdout}{ran.stderr}")
    if failures:
        print("\n".join(failures), file=sys.stderr)
        sys.exit(1)


main()
