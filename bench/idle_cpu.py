#!/usr/bin/env python3
"""CPU use of the client idle in the demo world, watched over /proc.

Starts build/bench/idle_in_world (a test server of its own, the client on the given engine logged in as the demo
account with Aldric, the default configuration and so the default frame-rate limit), waits for its "in world" line,
lets it settle for a second and then reads the main thread's and the whole process's CPU ticks over the window.
Rounds run one after another; medians and ranges are printed with the load average.

usage: bench/idle_cpu.py [BUILDS] [ENGINE] [ROUNDS] [SECONDS]   (SDL_VIDEODRIVER defaults to offscreen)
BUILDS is a build folder (default build) or several variants "LABEL=BUILD_DIR[:VAR=VALUE...]" separated by commas,
which run interleaved round by round, so that builds and driver settings compare under the same load.
"""
import os
import statistics
import sys

from proc_cpu import one_round, variants

VARIANTS = variants(sys.argv[1] if len(sys.argv) > 1 else "build")
ENGINE = sys.argv[2] if len(sys.argv) > 2 else "0"
ROUNDS = int(sys.argv[3]) if len(sys.argv) > 3 else 5
SECONDS = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0


def main():
    print(f"load average before: {os.getloadavg()}")
    samples = {label: [] for label, _, _ in VARIANTS}
    for _ in range(ROUNDS):
        for label, folder, env in VARIANTS:
            samples[label].append(one_round(os.path.join(folder, "bench", "idle_in_world"), ENGINE, SECONDS,
                                            f"{label}: the client did not reach the demo world", env))
    for label, _, _ in VARIANTS:
        name = f"{label}: " if len(VARIANTS) > 1 else ""
        for index, part in ((0, "client's main thread"),
                            (1, "whole process (all its threads; the test server runs apart)")):
            values = [sample[index] for sample in samples[label]]
            print(f"{name}engine {ENGINE}, idle in the demo world, {part}: median {statistics.median(values):.1f} % "
                  f"of a core [{min(values):.1f}-{max(values):.1f}] over {ROUNDS} rounds of {SECONDS:.0f} s")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
