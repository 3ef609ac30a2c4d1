#!/usr/bin/env python3
"""The package version each build gets (packaging/package_version.cmake, as the configuration runs it): the builds of
two commits differ and sort, as dpkg compares versions, by the commits' times, also when the commits were made in
different time zones; a commit made in its parent's second sorts after the parent whatever their hashes, a merge
after both its parents; all sort after the release and before the next; a tree without git, or an export unpacked
in some other checkout, is the plain release.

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


def commit(folder, content, date, name="file"):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
        file.write(content)
    git(folder, "add", name)
    git(folder, "commit", "-q", "-m", content, date=date)
    return git(folder, "log", "-1", "--format=%h")


def hash_sorts_below(lower, higher):
    return subprocess.run(["dpkg", "--compare-versions", f"0+{lower}", "lt", f"0+{higher}"]).returncode == 0


def commit_sorting_below(folder, content, date, *others):
    """Commits CONTENT at DATE, trying messages until the new commit's short name sorts below those of OTHERS, the
    case in which names alone would order the builds wrongly. The dates and names are fixed, so the search ends
    alike on every run."""
    for attempt in range(200):
        made = commit(folder, f"{content} {attempt}", date)
        if all(hash_sorts_below(made, other) for other in others):
            return made
        git(folder, "reset", "-q", "--hard", "HEAD~1")
    raise SystemExit(f"no commit of {content} sorts below {others}")


def merge_sorting_below(folder, branch, date, *others):
    """Merges BRANCH at DATE, trying messages until the merge's short name sorts below those of OTHERS."""
    for attempt in range(200):
        git(folder, "merge", "-q", "--no-ff", "-m", f"merge {attempt}", branch, date=date)
        made = git(folder, "log", "-1", "--format=%h")
        if all(hash_sorts_below(made, other) for other in others):
            return made
        git(folder, "reset", "-q", "--hard", "HEAD~1")
    raise SystemExit(f"no merge of {branch} sorts below {others}")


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

        if first != f"{RELEASE}+git20261216.230000.1.{first_hash}":
            failures.append(f"the first commit's version is {first}")
        if second != f"{RELEASE}+git20261216.233000.2.{second_hash}":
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

        # Commits in their parent's second, each with a short name that sorts below its parent's: the child, a commit
        # on a side branch and one on the main line, and their merge, all in one second.
        same_second = "2026-12-19T12:00:00+00:00"
        parent_hash = commit(tree, "parent", same_second)
        parent = version_of(tree)
        commit_sorting_below(tree, "child", same_second, parent_hash)
        child = version_of(tree)
        expect_order(parent, child, "a commit comes after its parent of the same second")
        git(tree, "branch", "side")
        git(tree, "checkout", "-q", "side")
        side_hash = commit(tree, "side", same_second, name="side")
        side = version_of(tree)
        git(tree, "checkout", "-q", "-")
        line_hash = commit(tree, "line", same_second)
        line = version_of(tree)
        merge_sorting_below(tree, "side", same_second, side_hash, line_hash)
        merged = version_of(tree)
        expect_order(line, merged, "a merge comes after its first parent of the same second")
        expect_order(side, merged, "a merge comes after its second parent of the same second")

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
