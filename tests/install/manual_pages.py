#!/usr/bin/env python3
"""Each program's manual page has a line for every option its usage names, and names none the usage lacks: the usage
(what --help prints) is read from the program itself, the options of the page from its OPTIONS section (the term of
each .TP paragraph).

usage: manual_pages.py SOURCE_DIR BUILD_DIR FORGE (a build that takes its fixtures from another has no forge of its own)
"""
import os
import re
import subprocess
import sys

SOURCE, BUILD, FORGE = sys.argv[1], sys.argv[2], sys.argv[3]
PROGRAMS = [
    (os.path.join(BUILD, "app/olvek"), "packaging/olvek.6"),
    (os.path.join(BUILD, "tools/testserver/olvek-testserver"), "packaging/olvek-testserver.1"),
    (FORGE, "packaging/olvek-forge.1"),
]


def usage_options(text):
    """The options of a usage text: every word with dashes, and the first word of each bracket (the client's words
    have none)."""
    dashed = re.findall(r"(?<![\w-])(--?[A-Za-z][\w-]*)", text)
    bracketed = re.findall(r"\[([a-z][a-z-]*)", text)
    return set(dashed) | set(bracketed)


def page_options(text):
    """The terms of the .TP paragraphs under .SH OPTIONS, as the page shows them."""
    options, in_options, after_tp = set(), False, False
    for line in text.splitlines():
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1:] == ["OPTIONS"]
            continue
        if not in_options:
            continue
        if line.startswith(".TP"):
            after_tp = True
            continue
        if after_tp:
            term = re.sub(r"^\.[A-Z]+\s+", "", line).split()[0].strip('"')
            options.add(term.replace("\\-", "-"))
            after_tp = False
    return options


def main():
    failures = []
    for program, page in PROGRAMS:
        ran = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60)
        if ran.returncode != 0:
            failures.append(f"{program} --help exited with {ran.returncode}: {ran.stderr}")
            continue
        usage = usage_options(ran.stdout)
        with open(os.path.join(SOURCE, page), encoding="utf-8") as file:
            listed = page_options(file.read())
        if not usage:
            failures.append(f"{program} --help names no option:\n{ran.stdout}")
        if usage - listed:
            failures.append(f"{page} lacks a line for {sorted(usage - listed)}, which {program} takes")
        if listed - usage:
            failures.append(f"{page} has a line for {sorted(listed - usage)}, which {program}'s usage does not name")
    if failures:
        print("manual pages:\n" + "\n".join(failures), file=sys.stderr)
        sys.exit(1)


main()
