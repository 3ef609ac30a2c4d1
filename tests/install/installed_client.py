#!/usr/bin/env python3
"""The client as a player installs it: `cmake --install` of the build into a temporary prefix puts the client, its
engine probe, its data files, the desktop entry and the icon in their places and nothing of the test server; the
installed client, started from an empty current folder as a desktop menu starts it, reaches its first frame; and a
data file in the user folder, where a server's update goes, is read before the installed one.

usage: installed_client.py CMAKE BUILD_DIR   (the environment of the tests: offscreen video, a runtime folder)
"""
import os
import shutil
import subprocess
import sys
import tempfile

CMAKE, BUILD = sys.argv[1], os.path.abspath(sys.argv[2])
INSTALLED = ["bin/olvek", "bin/olvek-engine-probe", "bin/olvek-engine-probe-gate", "share/olvek/Olvek.dat",
             "share/olvek/Olvek.spr", "share/olvek/Olvek.pic", "share/applications/olvek.desktop",
             "share/icons/hicolor/128x128/apps/olvek.png"]
NOT_INSTALLED = ["bin/olvek-testserver", "bin/olvek-forge"]
DESKTOP_LINES = ["Type=Application", "Name=Olvek", "Exec=olvek", "Icon=olvek", "Categories=Game;RolePlaying;"]


def fail(text):
    print(f"installed client: {text}", file=sys.stderr)
    sys.exit(1)


def start(prefix, scratch):
    """The installed client from an empty current folder, with user and cache folders of its own."""
    empty = os.path.join(scratch, "empty")
    os.makedirs(empty, exist_ok=True)
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(scratch, "data"), XDG_CACHE_HOME=os.path.join(scratch, "cache"),
               OLVEK_EXIT_AFTER_FIRST_FRAME="1")
    return subprocess.run([os.path.join(prefix, "bin", "olvek")], cwd=empty, env=env, capture_output=True, text=True,
                          errors="replace", timeout=240)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def main():
    os.makedirs(os.path.join(BUILD, "test-scratch"), exist_ok=True)
    scratch = tempfile.mkdtemp(prefix="installed-client.", dir=os.path.join(BUILD, "test-scratch"))
    try:
        prefix = os.path.join(scratch, "prefix")
        install = subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix], capture_output=True, text=True)
        if install.returncode != 0:
            fail(f"cmake --install failed:\n{install.stdout}{install.stderr}")
        missing = [name for name in INSTALLED if not os.path.isfile(os.path.join(prefix, name))]
        extra = [name for name in NOT_INSTALLED if os.path.exists(os.path.join(prefix, name))]
        if missing or extra:
            fail(f"not installed: {missing}; installed though not the client's: {extra}")
        with open(os.path.join(prefix, "share/applications/olvek.desktop"), encoding="utf-8") as entry:
            lines = entry.read().splitlines()
        if lines[0] != "[Desktop Entry]" or any(line not in lines for line in DESKTOP_LINES):
            fail(f"the desktop entry lacks one of {DESKTOP_LINES}:\n{lines}")

        started = start(prefix, scratch)
        if started.returncode != 0:
            fail(f"the installed client ended with {started.returncode} before its first frame:\n{started.stderr}")

        sprites = os.path.join(prefix, "share/olvek/Olvek.spr")
        installed = read(sprites)
        user_copy = os.path.join(scratch, "data", "Olvek", "Olvek.spr")
        with open(user_copy, "wb") as copy:
            copy.write(b"not a sprite file")
        # The user's copy is read first: a damaged one is set aside and the installed file started from.
        started = start(prefix, scratch)
        if started.returncode != 0 or os.path.exists(user_copy) or not os.path.exists(user_copy + ".bad") or \
                read(user_copy + ".bad") != b"not a sprite file":
            fail(f"the user folder's Olvek.spr was not the one read (exit {started.returncode}):\n{started.stderr}")
        if read(sprites) != installed:
            fail("the installed Olvek.spr changed")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


main()
