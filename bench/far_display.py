#!/usr/bin/env python3
"""Frames of the client in play on an X display far away: a relay adds a fixed delay each way, beside the same build
whose tick leaves the window's size alone.

Starts one Xvfb (no access control, its own display number) and, for each delay, tests/support/display_delay_relay.py
in front of it, holding every chunk of the X traffic that many milliseconds in each direction (a round trip costs twice
the delay). build/bench/frames_in_world runs the client in play in the demo world through the relay
(SDL_VIDEODRIVER=x11) at the given size and frame-rate limit, once as it is ("follows") and once with
OLVEK_BENCH_NO_SIZE_FOLLOWING set ("baseline": the tick does not follow the window's size at all). Everything runs
interleaved: for each round, each delay, each engine, each of the two. Per line: the frames a second presented over
the measured seconds, and the round trips a frame, the replies the X server sent (each answers a request its client
waited for) over the measured seconds divided by the frames presented, counted by the relay on every connection of
the client (SDL's, the OpenGL driver's and the client's own). The goal: at 25 ms each way, frames a second within 10 %
of the baseline's.

usage: bench/far_display.py [--build build] [--delays 0,25,50] [--engines 0,1,2] [--size 800x600] [--limit 50]
  [--seconds 10] [--rounds 1]
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
RELAY = os.path.join(HERE, "..", "tests", "support", "display_delay_relay.py")
GOAL_DELAY, GOAL_SHARE = "25", 0.10


class Relay:
    def __init__(self, real, delay):
        self.process = subprocess.Popen([sys.executable, RELAY, real, delay], stdout=subprocess.PIPE, text=True)
        self.display = self.process.stdout.readline().strip()
        if not self.display.startswith(":"):
            raise SystemExit(f"the relay did not start ({self.process.wait()})")

    def replies(self):
        self.process.send_signal(signal.SIGUSR1)
        fields = self.process.stdout.readline().split()
        return int(fields[fields.index("replies") + 1])

    def close(self):
        self.process.terminate()
        self.process.wait()


def start_xvfb():
    read, write = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                                "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    if not number:
        raise SystemExit("Xvfb did not start")
    return process, ":" + number


def run(program, engine, options, env, relay, timeout):
    """Frames a second and round trips a frame of one run of frames_in_world through the relay."""
    width, height = options.size.split("x")
    process = subprocess.Popen([program, engine, str(options.seconds), width, height, options.limit], env=env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    errors = []
    reader = threading.Thread(target=lambda: errors.append(process.stderr.read()))
    reader.start()
    timer = threading.Timer(timeout, process.terminate)  # it ends its child too
    timer.start()
    replies = {}
    presented = []
    for line in process.stdout:
        words = line.split()
        if words and words[0] in ("measuring", "measured"):
            replies[words[0]] = relay.replies()
        elif words and words[0] == "presented":
            presented = [int(value) for value in words[1:]]
    process.wait()
    timer.cancel()
    reader.join()
    if process.returncode != 0 or len(presented) < 2 or len(replies) != 2:
        raise SystemExit(f"{program} on engine {engine} ended with {process.returncode}: {''.join(errors)[-2000:]}")
    frames = len(presented) - 1
    fps = 1e6 * frames / (presented[-1] - presented[0])
    return fps, (replies["measured"] - replies["measuring"]) / len(presented)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--delays", default="0,25,50")
    parser.add_argument("--engines", default="0,1,2")
    parser.add_argument("--size", default="800x600")
    parser.add_argument("--limit", default="50")
    parser.add_argument("--seconds", type=int, default=10)
    parser.add_argument("--rounds", type=int, default=1)
    options = parser.parse_args()
    program = os.path.abspath(os.path.join(options.build, "bench", "frames_in_world"))
    delays = options.delays.split(",")
    engines = options.engines.split(",")
    variants = {"follows": {}, "baseline": {"OLVEK_BENCH_NO_SIZE_FOLLOWING": "1"}}
    xvfb, real = start_xvfb()
    results = {}  # (delay, engine, variant) -> [(fps, round trips a frame)]
    try:
        print(f"machine: {len(os.sched_getaffinity(0))} cores; {options.rounds} round(s) of {options.seconds} s at "
              f"{options.size}, frame-rate limit {options.limit}; load average {os.getloadavg()}")
        for _ in range(options.rounds):
            for delay in delays:
                relay = Relay(real, delay)
                try:
                    for engine in engines:
                        for variant, settings in variants.items():
                            env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
                                       DISPLAY=relay.display, **settings)
                            env.pop("WAYLAND_DISPLAY", None)
                            outcome = run(program, engine, options, env, relay, options.seconds + 240)
                            results.setdefault((delay, engine, variant), []).append(outcome)
                finally:
                    relay.close()
    finally:
        xvfb.terminate()
        xvfb.wait()

    print(f"{'delay':>8} {'engine':>6} {'client':>9} | {'fps':>6} {'/baseline':>9} | {'round trips a frame':>19}")
    for delay in delays:
        for engine in engines:
            figures = {}
            for variant in variants:
                outcomes = results[(delay, engine, variant)]
                figures[variant] = (statistics.median(fps for fps, _ in outcomes),
                                    statistics.median(trips for _, trips in outcomes))
            for variant in variants:
                fps, trips = figures[variant]
                share = fps / figures["baseline"][0]
                print(f"{delay + ' ms':>8} {engine:>6} {variant:>9} | {fps:6.1f} {share:9.2f} | {trips:19.2f}")
            if delay == GOAL_DELAY:
                met = figures["follows"][0] >= (1 - GOAL_SHARE) * figures["baseline"][0]
                print(f"{'':>8} {engine:>6} goal: within {GOAL_SHARE:.0%} of the baseline at {GOAL_DELAY} ms each way: "
                      f"{'met' if met else 'NOT met'}")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
