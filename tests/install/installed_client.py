#!/usr/bin/env python3
"""The client as a player installs it: `cmake --install` of the build into a temporary prefix puts the client, its
engine probe, its error box, its data files, the desktop entry, the icon, the manual page and the package documents
in their places and nothing of the test server; the desktop entry starts the installed client; the installed client,
started from an empty current folder as a desktop menu starts it, reaches its first frame, having started the engine
probe from the private folder, and starts its error box from there too; and a data file in the user folder, where a
server's update goes, is read before the installed one.

usage: installed_client.py CMAKE BUILD_DIR   (the environment of the tests: offscreen video, a runtime folder)
"""
import os
import shutil
import subprocess
import sys
import tempfile

CMAKE, BUILD = sys.argv[1], os.path.abspath(sys.argv[2])
CLIENT, PROBE, BOX = "games/olvek", "libexec/olvek/olvek-engine-probe", "libexec/olvek/olvek-error-box"
INSTALLED = [CLIENT, PROBE, BOX, "share/games/olvek/Olvek.dat", "share/games/olvek/Olvek.spr",
             "share/games/olvek/Olvek.pic", "share/applications/olvek.desktop",
             "share/icons/hicolor/128x128/apps/olvek.png", "share/man/man6/olvek.6.gz", "share/doc/olvek/copyright",
             "share/doc/olvek/changelog.gz"]
NOT_INSTALLED = ["bin", "share/olvek", "games/olvek-engine-probe", "games/olvek-error-box",
                 "share/olvek-testserver",
                 "share/doc/olvek-testserver"]
DESKTOP_LINES = ["Type=Application", "Name=Olvek", "Icon=olvek", "Categories=Game;RolePlaying;"]


def fail(text):
    print(f"installed client: {text}", file=sys.stderr)
    sys.exit(1)


def start(prefix, scratch):
    """The installed client from an empty current folder, with user and cache folders of its own."""
    empty = os.path.join(scratch, "empty")
    os.makedirs(empty, exist_ok=True)
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(scratch, "data"), XDG_CACHE_HOME=os.path.join(scratch, "cache"),
               OLVEK_EXIT_AFTER_FIRST_FRAME="1")
    return subprocess.run([os.path.join(prefix, CLIENT)], cwd=empty, env=env, capture_output=True, text=True,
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
        wanted = DESKTOP_LINES + [f"Exec={os.path.join(prefix, CLIENT)}"]
        if lines[0] != "[Desktop Entry]" or any(line not in lines for line in wanted):
            fail(f"the desktop entry lacks one of {wanted}:\n{lines}")

        # The probe, in its private folder, notes the path it was started by before it goes on as itself.
        probe = os.path.join(prefix, PROBE)
        started_as = os.path.join(scratch, "started-probe")
        os.rename(probe, probe + ".installed")
        with open(probe, "w", encoding="utf-8") as noting:
            noting.write(f'#!/bin/sh\nprintf %s "$0" > "{started_as}"\nexec "{probe}.installed" "$@"\n')
        os.chmod(probe, 0o755)
        started = start(prefix, scratch)
        if started.returncode != 0:
            fail(f"the installed client ended with {started.returncode} before its first frame:\n{started.stderr}")
        if not os.path.isfile(started_as) or os.path.normpath(read(started_as).decode()) != probe:
            fail(f"the client did not start the probe in {os.path.dirname(probe)}")

        # The error box too comes from the private folder: a user folder that is not there stops the client with
        # it. No display is named, so the box program is started and finds none to show the box on.
        box = os.path.join(prefix, BOX)
        box_started_as = os.path.join(scratch, "started-box")
        os.rename(box, box + ".installed")
        with open(box, "w", encoding="utf-8") as noting:
            noting.write(f'#!/bin/sh\nprintf %s "$0" > "{box_started_as}"\nexec "{box}.installed" "$@"\n')
        os.chmod(box, 0o755)
        no_display = {name: value for name, value in os.environ.items()
                      if name not in ("SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY")}
        stopped = subprocess.run([os.path.join(prefix, CLIENT), "path", os.path.join(scratch, "no-such-folder")],
                                 cwd=scratch, env=no_display, capture_output=True, text=True, errors="replace",
                                 timeout=240)
        if not os.path.isfile(box_started_as) or os.path.normpath(read(box_started_as).decode()) != box:
            fail(f"the client did not start its error box in {os.path.dirname(box)}:\n{stopped.stderr}")

        sprites = os.path.join(prefix, "share/games/olvek/Olvek.spr")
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
