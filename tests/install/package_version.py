#!/usr/bin/env python3
"""The package version each build gets (packaging/package_version.cmake, as the configuration runs it): the builds of
two commits differ and sort, as dpkg compares versions, by the commits' times, also when the commits were made in
different time zones; all sort after the release and before the next; a tree without git, or an export unpacked in
some other checkout, is the plain release.

usage: package_version.py SOURCE_DIR CMAKE
"""
import os
import subprocess
import sys
import tempfile

SOURCE, CMAKE = sys.argv[1], sys.argv[2]
RELEASE, NEXT_RELEASE = "10.98", "10.99"
SCRIPT = os.path.join(SOURCE, "packaging", "package_version.cmake")

# Git on its own: no user's configuration, a fixed author.
GIT_ENVIRONMENT = dict(os.environ, GIT_CONFIG_GLOBAL=os.devnull, GIT_CONFIG_NOSYSTEM="1", GIT_AUTHOR_NAME="Tester",
                       GIT_AUTHOR_EMAIL="tester@olvek.example", GIT_COMMITTER_NAME="Tester",
                       GIT_COMMITTER_EMAIL="tester@olvek.example")

failures = []


def git(folder, *words, date=None):
    environment = dict(GIT_ENVIRONMENT)
    if date:
        environment.update(GIT_COMMITTER_DATE=date, GIT_AUTHOR_DATE=date)
    return subprocess.run(["git", "-C", folder, *words], env=environment, capture_output=True, text=True,
                          check=True).stdout.strip()


def commit(folder, content, date):
    with open(os.path.join(folder, "file"), "w", encoding="utf-8") as file:
        file.write(content)
    git(folder, "add", "file")
    git(folder, "commit", "-q", "-m", content, date=date)
    return git(folder, "log", "-1", "--format=%h")


def version_of(folder):
    ran = subprocess.run([CMAKE, f"-DOLVEK_SOURCE={folder}", f"-DOLVEK_RELEASE={RELEASE}", "-P", SCRIPT],
                         capture_output=True, text=True)
    if ran.returncode != 0:
        failures.append(f"the script failed on {folder}: {ran.stderr}")
    return ran.stdout.strip()


def expect_order(lower, higher, why):
    if subprocess.run(["dpkg", "--compare-versions", lower, "lt", higher]).returncode != 0:
        failures.append(f"{lower} does not sort before {higher}: {why}")


def main():
    with tempfile.TemporaryDirectory() as top:
        tree = os.path.join(top, "tree")
        os.makedirs(tree)
        git(tree, "init", "-q")
        # 23:00 UTC, written two hours east; the next commit half an hour later in UTC, whose local time reads earlier.
        first_hash = commit(tree, "first", "2026-12-17T01:00:00+02:00")
        first = version_of(tree)
        second_hash = commit(tree, "second", "2026-12-16T23:30:00+00:00")
        second = version_of(tree)
        # Another commit in the same second.
        commit(tree, "third", "2026-12-16T23:30:00+00:00")
        third = version_of(tree)

        if first != f"{RELEASE}+git20261216.230000.{first_hash}":
            failures.append(f"the first commit's version is {first}")
        if second != f"{RELEASE}+git20261216.233000.{second_hash}":
            failures.append(f"the second commit's version is {second}")
        if third == second:
            failures.append(f"two commits of the same second both have {third}")
        expect_order(RELEASE, first, "a build comes after its release")
        expect_order(first, second, "the later commit in UTC comes after the earlier")
        expect_order(second, NEXT_RELEASE, "the next release comes after every build before it")
        # A morning's commit before an evening's: the times compare as numbers, leading zeros and all.
        commit(tree, "morning", "2026-12-18T09:05:07+00:00")
        morning = version_of(tree)
        commit(tree, "evening", "2026-12-18T21:00:00+00:00")
        expect_order(second, morning, "the next day comes after")
        expect_order(morning, version_of(tree), "the evening comes after the morning")

        # An export: no git at all, or unpacked inside somebody's checkout.
        plain = os.path.join(top, "plain")
        os.makedirs(plain)
        inside = os.path.join(tree, "export")
        os.makedirs(inside)
        for folder in (plain, inside):
            if version_of(folder) != RELEASE:
                failures.append(f"{folder} without a repository of its own has {version_of(folder)}")
    if failures:
        print("package version:\n" + "\n".join(failures), file=sys.stderr)
        sys.exit(1)


main()
