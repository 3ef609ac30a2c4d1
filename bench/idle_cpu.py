#!/usr/bin/env python3
"""CPU use of the client idle in the demo world, watched over /proc.

Starts build/bench/idle_in_world (a test server of its own, the client on the given engine logged in as the demo
account with Aldric, the default configuration and so the default frame-rate limit), waits for its "in world" line,
lets it settle for a second and then reads the main thread's and the whole process's CPU ticks over the window.
Rounds run one after another; medians and ranges are printed with the load average.

usage: bench/idle_cpu.py [BUILD_DIR] [ENGINE] [ROUNDS] [SECONDS]   (SDL_VIDEODRIVER defaults to offscreen)
"""
import os
import statistics
import subprocess
import sys
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
ENGINE = sys.argv[2] if len(sys.argv) > 2 else "0"
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
SECONDS = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
PROGRAM = os.path.join(BUILD, "bench", "idle_in_world")
TICKS = os.sysconf("SC_CLK_TCK")

ENV = dict(os.environ)
ENV.setdefault("SDL_VIDEODRIVER", "offscreen")
ENV.setdefault("SDL_AUDIODRIVER", "dummy")


def ticks(path):
    with open(path) as stat:
        fields = stat.read().rpartition(")")[2].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def one_round():
    process = subprocess.Popen([PROGRAM, ENGINE, str(int(SECONDS) + 5)], env=ENV, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    if process.stdout.readline().strip() != "in world":
        process.kill()
        raise SystemExit("the client did not reach the demo world")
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


def main():
    print(f"load average before: {os.getloadavg()}")
    samples = [one_round() for _ in range(ROUNDS)]
    for index, name in ((0, "client's main thread"), (1, "whole process (all its threads; the test server runs apart)")):
        values = [sample[index] for sample in samples]
        print(f"engine {ENGINE}, idle in the demo world, {name}: median {statistics.median(values):.1f} % of a core "
              f"[{min(values):.1f}-{max(values):.1f}] over {ROUNDS} rounds of {SECONDS:.0f} s")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
