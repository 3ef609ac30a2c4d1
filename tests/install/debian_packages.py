#!/usr/bin/env python3
"""The Debian packages as lintian (Debian 12) judges them: `cpack -G DEB` of the build, into a folder of the test's
own, makes the client's and the test server's packages; lintian finds no error and no warning in them beyond the
tags allowed below, each with its reason; the client's package lays the programs out as Debian's games are laid out
and recommends what its OpenGL engines load; each package's changelog names the package's version.

usage: debian_packages.py CPACK BUILD_DIR
"""
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

CPACK, BUILD = sys.argv[1], os.path.abspath(sys.argv[2])

# Lintian's errors and warnings that the packages may carry, each with the reason it is acceptable. Empty: the
# packages carry none. A tag added here needs its reason beside it.
ALLOWED_TAGS = {
}

CLIENT_FILES = ["./usr/games/olvek", "./usr/libexec/olvek/olvek-engine-probe",
                "./usr/libexec/olvek/olvek-error-box", "./usr/share/games/olvek/Olvek.dat",
                "./usr/share/man/man6/olvek.6.gz", "./usr/share/doc/olvek/copyright",
                "./usr/share/doc/olvek/changelog.gz"]
CLIENT_RECOMMENDS = ["libgl1", "libglx-mesa0", "libgl1-mesa-dri", "libegl1", "libegl-mesa0"]


def fail(text):
    print(f"debian packages: {text}", file=sys.stderr)
    sys.exit(1)


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, errors="replace", **options)


def field(package, name):
    return run(["dpkg-deb", "--field", package, name]).stdout.strip()


def main():
    if shutil.which("lintian") is None:
        fail("lintian is missing: tools/install-deps installs it")
    os.makedirs(os.path.join(BUILD, "test-scratch"), exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="debian-packages.", dir=os.path.join(BUILD, "test-scratch"))
    try:
        made = run([CPACK, "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", scratch],
                   cwd=BUILD)
        packages = sorted(os.path.join(scratch, name) for name in os.listdir(scratch) if name.endswith(".deb"))
        if made.returncode != 0 or len(packages) != 2:
            fail(f"cpack made {packages}:\n{made.stdout}{made.stderr}")

        checked = run(["lintian", "--fail-on", "none", "--tag-display-limit", "0", *packages])
        found = [line for line in checked.stdout.splitlines() if re.match(r"[EW]: ", line)]
        refused = [line for line in found if line.split()[2] not in ALLOWED_TAGS]
        if refused or checked.returncode != 0:
            fail("lintian reports what no reason allows:\n" + "\n".join(refused) + checked.stderr)

        client = next((package for package in packages if field(package, "Package") == "olvek"), None)
        if client is None:
            fail(f"no package olvek among {packages}")
        contents = run(["dpkg-deb", "--contents", client]).stdout.split()
        missing = [name for name in CLIENT_FILES if name not in contents]
        if missing or "./usr/bin/" in contents:
            fail(f"the client's package lacks {missing} or holds /usr/bin:\n" + "\n".join(contents))
        recommends = [name.strip() for name in field(client, "Recommends").split(",")]
        if any(name not in recommends for name in CLIENT_RECOMMENDS):
            fail(f"the client's package recommends {recommends}, not all of {CLIENT_RECOMMENDS}")

        for package in packages:
            name, version = field(package, "Package"), field(package, "Version")
            unpacked = os.path.join(scratch, name)
            run(["dpkg-deb", "--extract", package, unpacked])
            with gzip.open(os.path.join(unpacked, "usr/share/doc", name, "changelog.gz"), "rt") as changelog:
                first = changelog.readline()
            if not first.startswith(f"olvek ({version}) "):
                fail(f"{name} {version}: the changelog's latest entry is '{first.strip()}'")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


main()
