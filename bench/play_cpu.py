#!/usr/bin/env python3
"""CPU use of the client in play in the demo world, beside the same client idle there, watched over /proc.

Starts build/bench/play_in_world (a test server of its own, the client on the given engine logged in as the demo
account with Aldric, the default configuration and so the default frame-rate limit; then an effect every second, an
arrow and a damage number every two seconds, a cooldown running every three, an answer of three parts paced as an
NPC's every twelve, the player stepping every two while the monsters wander) and, as the baseline, the same client
left idle (build/bench/idle_in_world), one round of each after the other. Each waits for its "in world" line, settles
for a second and then reads the main thread's and the whole process's CPU ticks over the window. Medians and ranges
are printed with the goal of the whole process and the load average.

usage: bench/play_cpu.py [BUILD_DIR] [ENGINES] [ROUNDS] [SECONDS]   (ENGINES e.g. "0,2", the default;
SDL_VIDEODRIVER defaults to offscreen)
"""
import os
import statistics
import subprocess
import sys
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
ENGINES = (sys.argv[2] if len(sys.argv) > 2 else "0,2").split(",")
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
SECONDS = float(sys.argv[4]) if len(sys.argv) > 4 else 12.0
PROGRAMS = {"play": os.path.join(BUILD, "bench", "play_in_world"), "idle": os.path.join(BUILD, "bench", "idle_in_world")}
TICKS = os.sysconf("SC_CLK_TCK")
# Percent of a core for the whole process in play.
GOALS = {"0": 10.0, "1": None, "2": 30.0}

ENV = dict(os.environ)
ENV.setdefault("SDL_VIDEODRIVER", "offscreen")
ENV.setdefault("SDL_AUDIODRIVER", "dummy")


def ticks(path):
    with open(path) as stat:
        fields = stat.read().rpartition(")")[2].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def one_round(program, engine):
    process = subprocess.Popen([program, engine, str(int(SECONDS) + 5)], env=ENV, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    if process.stdout.readline().strip() != "in world":
        process.kill()
        raise SystemExit(f"{program}: the client did not reach the demo world")
    time.sleep(1.0)
    main_thread = f"/proc/{process.pid}/task/{process.pid}/stat"
    whole = f"/proc/{process.pid}/stat"
    begin = time.perf_counter()
    main_before, whole_before = ticks(main_thread), ticks(whole)
    time.sleep(SECONDS)
    main_after, whole_after = ticks(main_thread), ticks(whole)
    elapsed = time.perf_counter() - begin
    process.terminate()  # the program's test server ends with it
    process.wait()
    percent = lambda before, after: 100.0 * (after - before) / TICKS / elapsed
    return percent(main_before, main_after), percent(whole_before, whole_after)


def describe(values):
    return f"median {statistics.median(values):5.1f} % of a core [{min(values):.1f}-{max(values):.1f}]"


def main():
    print(f"load average before: {os.getloadavg()}")
    print(f"{ROUNDS} rounds of {SECONDS:.0f} s, play and idle one after the other (the test server runs apart)")
    for engine in ENGINES:
        samples = {"play": [], "idle": []}
        for _ in range(ROUNDS):
            for kind in ("play", "idle"):
                samples[kind].append(one_round(PROGRAMS[kind], engine))
        for kind in ("play", "idle"):
            main_thread = [sample[0] for sample in samples[kind]]
            whole = [sample[1] for sample in samples[kind]]
            print(f"engine {engine}, {kind:4} in the demo world: whole process {describe(whole)}; "
                  f"main thread {describe(main_thread)}")
        goal = GOALS.get(engine)
        if goal is not None:
            met = statistics.median(sample[1] for sample in samples["play"]) <= goal
            print(f"engine {engine}, goal in play: whole process at most {goal:.0f} % of a core: "
                  f"{'met' if met else 'NOT met'}")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
