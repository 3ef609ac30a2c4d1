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
import sys

from proc_cpu import one_round

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
ENGINE = sys.argv[2] if len(sys.argv) > 2 else "0"
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
SECONDS = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
PROGRAM = os.path.join(BUILD, "bench", "idle_in_world")


def main():
    print(f"load average before: {os.getloadavg()}")
    samples = [one_round(PROGRAM, ENGINE, SECONDS, "the client did not reach the demo world") for _ in range(ROUNDS)]
    for index, name in ((0, "client's main thread"), (1, "whole process (all its threads; the test server runs apart)")):
        values = [sample[index] for sample in samples]
        print(f"engine {ENGINE}, idle in the demo world, {name}: median {statistics.median(values):.1f} % of a core "
              f"[{min(values):.1f}-{max(values):.1f}] over {ROUNDS} rounds of {SECONDS:.0f} s")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
