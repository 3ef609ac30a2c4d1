#!/usr/bin/env python3
"""CPU use of engine 0 on Wayland beside the same client on X11, idle and in play in the demo world.

Runs build/bench/idle_in_world and build/bench/play_in_world on engine 0 (the software engine, whose frames SDL's Wayland
driver gives no framebuffer) as an X client and as a native Wayland client of one weston, nested in an Xvfb the way
the tests run it (tests/app/on-weston: weston's X11 back end drawn by pixman; the script starts itself under it), round
by round interleaved. Each round reads the client's main thread and whole process over the window, as
bench/play_cpu.py does, and the compositor's process over the same window (0 on X11 runs apart from the client's
Xvfb, which is not counted either way). Medians and ranges are printed with engine 0's goal in play and the load
average.

usage: bench/wayland_cpu.py [BUILDS] [ROUNDS] [SECONDS]
BUILDS is a build folder (default build) or several variants "LABEL=BUILD_DIR[:VAR=VALUE...]" separated by commas.
Pin it with taskset to a few cores: the client, weston and Xvfb then share them.
"""
import os
import statistics
import subprocess
import sys

from proc_cpu import one_round, variants

HERE = os.path.dirname(os.path.abspath(__file__))
GOAL = 10.0  # percent of a core for the whole process of engine 0 in play (bench/play_cpu.py)
PROGRAMS = {"idle": "idle_in_world", "play": "play_in_world"}


def under_weston():
    """Starts this script again as a client of a weston nested in an Xvfb of its own, as the tests do."""
    tests = os.path.join(HERE, "..", "tests", "app")
    command = [os.path.join(tests, "on-xvfb"), "1056x800x24", os.path.join(tests, "on-weston"), "1024", "768",
               sys.executable, os.path.abspath(__file__)] + sys.argv[1:]
    return subprocess.call(command)


def compositor_stat():
    """/proc's stat of the weston that on-weston (this script's parent) started."""
    parent = os.getppid()
    with open(f"/proc/{parent}/task/{parent}/children") as children:
        for pid in children.read().split():
            try:
                with open(f"/proc/{pid}/comm") as comm:
                    if comm.read().strip() == "weston":
                        return f"/proc/{pid}/stat"
            except OSError:
                pass
    raise SystemExit("wayland_cpu: no weston beside this script")


def describe(values):
    return f"median {statistics.median(values):5.1f} % [{min(values):.1f}-{max(values):.1f}]"


def main():
    if "OLVEK_TEST_COMPOSITOR_DISPLAY" not in os.environ:
        return under_weston()
    builds = variants(sys.argv[1] if len(sys.argv) > 1 else "build")
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    weston = compositor_stat()
    displays = {"X11": {"SDL_VIDEODRIVER": "x11", "DISPLAY": os.environ["OLVEK_TEST_COMPOSITOR_DISPLAY"]},
                "Wayland": {"SDL_VIDEODRIVER": "wayland"}}
    print(f"load average before: {os.getloadavg()}")
    print(f"engine 0, {rounds} rounds of {seconds:.0f} s, each build idle and in play on X11 and on Wayland in turn")
    samples = {}
    for _ in range(rounds):
        for label, folder, env in builds:
            for display, settings in displays.items():
                for kind, program in PROGRAMS.items():
                    path = os.path.join(folder, "bench", program)
                    sample = one_round(path, "0", seconds, f"{path}: the client did not reach the demo world on "
                                       f"{display}", dict(env, **settings), [weston])
                    samples.setdefault((label, display, kind), []).append(sample)
    for label, _, _ in builds:
        for display in displays:
            for kind in PROGRAMS:
                taken = samples[(label, display, kind)]
                name = f"{label}: " if len(builds) > 1 else ""
                print(f"{name}{display:7} {kind:4}: whole process {describe([s[1] for s in taken])}; main thread "
                      f"{describe([s[0] for s in taken])}; weston {describe([s[2] for s in taken])}")
            met = statistics.median(s[1] for s in samples[(label, display, "play")]) <= GOAL
            print(f"{name}{display:7} goal in play: whole process at most {GOAL:.0f} % of a core: "
                  f"{'met' if met else 'NOT met'}")
    print(f"load average after: {os.getloadavg()}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
