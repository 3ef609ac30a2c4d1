#!/usr/bin/env python3
"""CPU use of the client in play in the demo world, beside the same client idle there, watched over /proc.

Starts build/bench/play_in_world (a test server of its own, the client on the given engine logged in as the demo
account with Aldric, the default configuration and so the default frame-rate limit; then an effect every second, an
arrow and a damage number every two seconds, a cooldown running every three, an answer of three parts paced as an
NPC's every twelve, the player stepping every two while the monsters wander) and, as the baseline, the same client
left idle (build/bench/idle_in_world), one round of each after the other. Each waits for its "in world" line, settles
for a second and then reads the main thread's and the whole process's CPU ticks over the window. Medians and ranges
are printed with the goal of the whole process and the load average.

usage: bench/play_cpu.py [BUILDS] [ENGINES] [ROUNDS] [SECONDS]   (ENGINES e.g. "0,2", the default;
SDL_VIDEODRIVER defaults to offscreen)
BUILDS is a build folder (default build) or several variants "LABEL=BUILD_DIR[:VAR=VALUE...]" separated by commas,
which run interleaved round by round, so that builds and driver settings compare under the same load.
"""
import os
import statistics
import sys

from proc_cpu import one_round, variants

VARIANTS = variants(sys.argv[1] if len(sys.argv) > 1 else "build")
ENGINES = (sys.argv[2] if len(sys.argv) > 2 else "0,2").split(",")
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
SECONDS = float(sys.argv[4]) if len(sys.argv) > 4 else 12.0
PROGRAMS = {"play": "play_in_world", "idle": "idle_in_world"}
# Percent of a core for the whole process in play.
GOALS = {"0": 10.0, "1": None, "2": 30.0}


def describe(values):
    return f"median {statistics.median(values):5.1f} % of a core [{min(values):.1f}-{max(values):.1f}]"


def main():
    print(f"load average before: {os.getloadavg()}")
    print(f"{ROUNDS} rounds of {SECONDS:.0f} s, play and idle one after the other (the test server runs apart)")
    for engine in ENGINES:
        samples = {(label, kind): [] for label, _, _ in VARIANTS for kind in PROGRAMS}
        for _ in range(ROUNDS):
            for label, folder, env in VARIANTS:
                for kind, program in PROGRAMS.items():
                    path = os.path.join(folder, "bench", program)
                    samples[(label, kind)].append(
                        one_round(path, engine, SECONDS, f"{path}: the client did not reach the demo world", env))
        for label, _, _ in VARIANTS:
            name = f"{label}: " if len(VARIANTS) > 1 else ""
            for kind in PROGRAMS:
                main_thread = [sample[0] for sample in samples[(label, kind)]]
                whole = [sample[1] for sample in samples[(label, kind)]]
                print(f"{name}engine {engine}, {kind:4} in the demo world: whole process {describe(whole)}; "
                      f"main thread {describe(main_thread)}")
            goal = GOALS.get(engine)
            if goal is not None:
                met = statistics.median(sample[1] for sample in samples[(label, "play")]) <= goal
                print(f"{name}engine {engine}, goal in play: whole process at most {goal:.0f} % of a core: "
                      f"{'met' if met else 'NOT met'}")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
