#!/usr/bin/env python3
"""Frames of the client in play at the frame-rate limit and flat out, beside a plain SDL_Renderer program.

Runs build/bench/frames_in_world (the client in the demo world, play as in bench/programs/play_in_world, the
frame-rate overlay on) per engine, window size and frame-rate limit, on a quiet machine and beside as many busy
processes as this script may use cores. At a limit (50 a second is the client's default) it reads the moments the
frames were presented; with no limit ("none"), so that frames come as fast as they can, the frame times of the
engine's own frame-time ring. As the yardstick, build/bench/plain_frames draws a captured picture of the client at
the same size (taken first on engine 0) with SDL_Renderer in its own process, with no environment set by us but the
display's, paced at the same limit the plain way (each frame waits for its turn, turns one interval apart, a frame
that missed its turn restarts them). Everything runs interleaved: for each round, each load, each size, each limit,
each engine, each client, then the plain program. The machine is the cores this script may run on: pin it with
taskset to measure on a few quiet ones.

Per line, at a limit: the frames per second reached (frames presented over the time from the first to the last) and
its share of the limit, the median, 99th percentile and longest interval between presented frames; flat out: the
frames per second (frames over their summed time) and the median, 99th percentile and longest frame time. Then the
resident memory of the process when it ended and at its peak, the median's ratio to the plain program's in the same
load, size and limit, beside busy processes the ratio to the same client's quiet median, and the 99th percentile's
ratio to the median.

usage: bench/frame_time.py [options] [CLIENT ...]
  CLIENT: LABEL=PATH_OF_frames_in_world[:VAR=VALUE...][:ENGINES=1,2] (default: build=build/bench/frames_in_world); the
  VARs are set for that client only, so that one build can run with and without a driver setting; ENGINES runs that
  client on those engines only.
  --engines 0,1,2  --sizes 800x600,1280x1024  --limits 50,none  --loads quiet,busy  --rounds 1  --seconds 12
  --plain PATH_OF_plain_frames  --no-plain
  (SDL_VIDEODRIVER defaults to offscreen for every program)
"""
import argparse
import os
import statistics
import subprocess
import threading
import time

ENV = dict(os.environ)
ENV.setdefault("SDL_VIDEODRIVER", "offscreen")
ENV.setdefault("SDL_AUDIODRIVER", "dummy")


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))]


def memory(pid):
    """Resident and peak resident MB of a running process; None once it has gone."""
    try:
        with open(f"/proc/{pid}/status") as lines:
            fields = dict(line.split(":", 1) for line in lines if ":" in line)
        return int(fields["VmRSS"].split()[0]) / 1024.0, int(fields["VmHWM"].split()[0]) / 1024.0
    except (OSError, KeyError, ValueError):
        return None


def run(command, env, timeout):
    """Frame times and moments of presenting (microseconds) of one run and the last resident and peak memory seen;
    ends the script with the program's own words where it fails."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    output = {}
    readers = [threading.Thread(target=lambda name=name: output.__setitem__(name, getattr(process, name).read()))
               for name in ("stdout", "stderr")]
    for reader in readers:
        reader.start()
    last = (0.0, 0.0)
    deadline = time.monotonic() + timeout
    while process.poll() is None:
        if time.monotonic() > deadline:
            process.kill()
            break
        seen = memory(process.pid)
        if seen is not None:
            last = seen
        time.sleep(0.25)
    for reader in readers:
        reader.join()
    lines = output.get("stdout", "").splitlines()
    frames = [line for line in lines if line.startswith("frames")]
    presented = [line for line in lines if line.startswith("presented")]
    if process.returncode != 0 or not frames or not presented:
        raise SystemExit(f"{' '.join(command)} ended with {process.returncode}: {output.get('stderr', '')[-2000:]}")
    times = [int(value) for value in frames[-1].split()[1:]]
    moments = [int(value) for value in presented[-1].split()[1:]]
    if len(times) < 2 or len(moments) < 2:
        raise SystemExit(f"{' '.join(command)} drew no frames")
    return times, moments, last


def summary(times):
    return {"median": statistics.median(times) / 1000.0, "p99": percentile(times, 0.99) / 1000.0,
            "max": max(times) / 1000.0, "fps": 1e6 * len(times) / sum(times)}


def paced(moments_of_runs):
    """The intervals between presented frames of each run, and the frames per second reached over all of them."""
    intervals = [b - a for moments in moments_of_runs for a, b in zip(moments, moments[1:])]
    figures = summary(intervals)
    figures["fps"] = 1e6 * len(intervals) / sum(intervals)
    return figures


class Busy:
    """As many processes that only spin as this script may use cores, on the same cores."""

    def __init__(self, count):
        self.processes = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]

    def close(self):
        for process in self.processes:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("clients", nargs="*", default=["build=build/bench/frames_in_world"])
    parser.add_argument("--engines", default="0,1,2")
    parser.add_argument("--sizes", default="800x600,1280x1024")
    parser.add_argument("--rounds", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=12.0)
    parser.add_argument("--loads", default="quiet,busy")
    parser.add_argument("--limits", default="50,none")
    parser.add_argument("--plain", default=None)
    parser.add_argument("--no-plain", action="store_true")
    options = parser.parse_args()

    clients = []
    for client in options.clients:
        label, _, rest = client.partition("=")
        path, *settings = rest.split(":")
        env = dict(ENV)
        env.update(setting.split("=", 1) for setting in settings)
        only = env.pop("ENGINES", None)
        clients.append((label, os.path.abspath(path), env, only.split(",") if only else None))
    first_build = os.path.dirname(os.path.dirname(clients[0][1]))
    plain = os.path.abspath(options.plain or os.path.join(first_build, "bench", "plain_frames"))
    engines = options.engines.split(",")
    sizes = [tuple(int(side) for side in size.split("x")) for size in options.sizes.split(",")]
    loads = options.loads.split(",")
    limits = options.limits.split(",")
    cores = len(os.sched_getaffinity(0))
    seconds = options.seconds
    timeout = seconds + 90

    # The pictures the plain program draws: the client itself in the demo world at each size, on engine 0.
    pictures = {}
    if not options.no_plain:
        for width, height in sizes:
            shot = f"frame-time-{width}x{height}"
            run([clients[0][1], "0", "1", str(width), str(height), "none", shot], clients[0][2], timeout)
            pictures[(width, height)] = os.path.join(first_build, "screenshots", shot + ".bmp")

    print(f"machine: {cores} cores {sorted(os.sched_getaffinity(0))}; busy = {cores} spinning processes on them; "
          f"{options.rounds} round(s) of {seconds:.0f} s a run; load average {os.getloadavg()}")
    results = {}  # (label, engine, size, load, limit) -> list of (times, moments, memory)
    for _ in range(options.rounds):
        for load in loads:
            busy = Busy(cores) if load == "busy" else None
            try:
                for size in sizes:
                    width, height = size
                    for limit in limits:
                        for engine in engines:
                            for label, path, env, only in clients:
                                if only is not None and engine not in only:
                                    continue
                                outcome = run([path, engine, str(int(seconds)), str(width), str(height), limit], env,
                                              timeout)
                                results.setdefault((label, engine, size, load, limit), []).append(outcome)
                        if options.no_plain:
                            continue
                        outcome = run([plain, pictures[size], str(seconds)] + ([] if limit == "none" else [limit]),
                                      ENV, timeout)
                        results.setdefault(("plain", "-", size, load, limit), []).append(outcome)
            finally:
                if busy is not None:
                    busy.close()

    def figures_of(key):
        outcomes = results[key]
        if key[4] == "none":
            return summary([t for times, _, _ in outcomes for t in times])
        return paced([moments for _, moments, _ in outcomes])

    print("At a limit: fps reached (and its share of the limit), then the interval between presented frames; flat out "
          "(limit none): fps, then the frame time.")
    print(f"{'client':>12} {'engine':>6} {'size':>9} {'load':>5} {'limit':>5} | {'fps':>6} {'share':>5} | "
          f"{'median':>7} {'p99':>7} {'max':>7} ms | {'RSS':>5} {'peak':>5} MB | {'/plain':>6} {'busy/quiet':>10} "
          f"{'p99/median':>10}")
    order = {limit: index for index, limit in enumerate(limits)}
    for key in sorted(results, key=lambda k: (order[k[4]], k[2], k[3], k[0] == "plain", k[1], k[0])):
        label, engine, size, load, limit = key
        figures = figures_of(key)
        rss, peak = results[key][-1][2]
        plain_key = ("plain", "-", size, load, limit)
        to_plain = f"{figures['median'] / figures_of(plain_key)['median']:.2f}" if plain_key in results else ""
        quiet_key = (label, engine, size, "quiet", limit)
        busy_ratio = ""
        if load == "busy" and quiet_key in results:
            busy_ratio = f"{figures['median'] / figures_of(quiet_key)['median']:.2f}"
        share = "" if limit == "none" else f"{figures['fps'] / float(limit):.2f}"
        print(f"{label:>12} {engine:>6} {size[0]:>4}x{size[1]:<4} {load:>5} {limit:>5} | {figures['fps']:6.1f} "
              f"{share:>5} | {figures['median']:7.2f} {figures['p99']:7.2f} {figures['max']:7.1f} ms | {rss:5.0f} "
              f"{peak:5.0f} MB | {to_plain:>6} {busy_ratio:>10} {figures['p99'] / figures['median']:10.2f}")
    print(f"load average after: {os.getloadavg()}")


if __name__ == "__main__":
    main()
