#!/usr/bin/env python3
"""Resident memory of the client under random play, watched over /proc.

Runs build/tests/monkey/olvek-monkey (the whole client in its process, random input against a test server of its
own) on the chosen engine for the given minutes with an event count it cannot reach, and reads the process's
VmRSS, RssAnon and RssFile every few seconds, and with each sample the resident memory split by mapping from
/proc/PID/smaps: the main heap, the other anonymous memory (the allocator's other arenas, its apart-mapped blocks and
the driver's own mappings), the graphics driver's libraries (Mesa, LLVM, libGL/EGL), the program's own code and the
other libraries. The run levels off when no sample after the fifth minute lies more than 10 % above the sample at the
fifth minute (in a run of less than ten minutes: at half time). The samples of the first half minute (start-up and
world entry) are shown but not counted.

usage: bench/play_memory.py [BUILD_DIR] [ENGINE] [MINUTES] [INTERVAL_SECONDS] [SEED]
       (defaults: build, 1, 30, 10, a random seed; SDL_VIDEODRIVER defaults to offscreen)
"""
import os
import re
import subprocess
import sys
import tempfile
import time

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
ENGINE = sys.argv[2] if len(sys.argv) > 2 else "1"
MINUTES = float(sys.argv[3]) if len(sys.argv) > 3 else 30.0
INTERVAL = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
SEED = sys.argv[5] if len(sys.argv) > 5 else None
MONKEY = os.path.join(BUILD, "tests", "monkey", "olvek-monkey")
LEVEL_BAND = 0.10
WARM_UP_SECONDS = 30.0
REFERENCE_SECONDS = 300.0

DRIVER = re.compile(r"(dri|gallium|mesa|LLVM|libGL|libEGL|libGLX|libglapi|libgbm|libdrm|libvulkan|swrast)", re.I)


def environment(home):
    for sub in ("runtime", "data", "cache"):
        os.makedirs(os.path.join(home, sub), mode=0o700, exist_ok=True)
    env = dict(os.environ)
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.setdefault("SDL_AUDIODRIVER", "dummy")
    env.update(XDG_RUNTIME_DIR=os.path.join(home, "runtime"), XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CACHE_HOME=os.path.join(home, "cache"))
    return env


def status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as lines:
        for line in lines:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile", "RssShmem"):
                fields[key] = int(value.split()[0]) / 1024.0
    return fields


def split_by_mapping(pid, program):
    """Resident MB per kind of mapping: heap, other anonymous, driver libraries, the program, other libraries."""
    kinds = {"heap": 0, "other anonymous": 0, "driver libraries": 0, "program": 0, "other libraries and files": 0}
    name = None
    with open(f"/proc/{pid}/smaps") as lines:
        for line in lines:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                name = head[5] if len(head) > 5 else ""
            elif head and head[0] == "Rss:":
                kb = int(head[1])
                if name == "[heap]":
                    kinds["heap"] += kb
                elif name == "" or name.startswith("["):
                    kinds["other anonymous"] += kb
                elif DRIVER.search(os.path.basename(name)) or "/dri/" in name:
                    kinds["driver libraries"] += kb
                elif os.path.realpath(name) == os.path.realpath(program):
                    kinds["program"] += kb
                else:
                    kinds["other libraries and files"] += kb
    return {kind: kb / 1024.0 for kind, kb in kinds.items()}


def describe_split(split):
    return ", ".join(f"{kind} {mb:.0f}" for kind, mb in split.items())


def main(home):
    arguments = [MONKEY, "--engine", ENGINE, "--events", "100000000", "--seconds", str(MINUTES * 60),
                 "--growth-mb", "100000"]
    if SEED is not None:
        arguments += ["--seed", SEED]
    print(f"load average before: {os.getloadavg()}")
    # The monkey's output goes to a file, which a long run cannot fill as it would a pipe; the client's texts in it
    # are Latin-1.
    log = tempfile.NamedTemporaryFile(prefix="olvek-play-memory-", suffix=".log", delete=False)
    process = subprocess.Popen(arguments, env=environment(home), stdout=log, stderr=subprocess.STDOUT)
    print(f"monkey output: {log.name}")
    # The monkey's play time starts at the world entry; sampling starts with it.
    begin = time.monotonic()
    while time.monotonic() - begin < 120 and status(process.pid).get("VmRSS", 0) < 1:
        time.sleep(0.5)
    samples = []
    start_split = None
    began = time.monotonic()
    while process.poll() is None:
        try:
            fields = status(process.pid)
            if start_split is None and time.monotonic() - began >= min(WARM_UP_SECONDS, MINUTES * 30):
                start_split = split_by_mapping(process.pid, MONKEY)
                print(f"  at {time.monotonic() - began:.0f} s, resident by mapping, MB: {describe_split(start_split)}")
            end_split = split_by_mapping(process.pid, MONKEY)
        except (FileNotFoundError, ProcessLookupError):
            break
        elapsed = time.monotonic() - began
        if elapsed >= WARM_UP_SECONDS:
            samples.append((elapsed, fields["VmRSS"]))
        print(f"  {elapsed / 60:5.1f} min  resident {fields['VmRSS']:6.0f} MB  (anon {fields['RssAnon']:.0f}, "
              f"file {fields['RssFile']:.0f}, shared {fields['RssShmem']:.0f}; {describe_split(end_split)})",
              flush=True)
        time.sleep(INTERVAL)
    process.wait()
    log.close()
    with open(log.name, encoding="latin-1") as output:
        print(output.read().strip())
    os.remove(log.name)
    if process.returncode != 0 or len(samples) < 4:
        raise SystemExit(f"the monkey ended with status {process.returncode} after {len(samples)} samples")
    print(f"  at the end, resident by mapping, MB: {describe_split(end_split)}")
    if samples[-1][0] >= 2 * REFERENCE_SECONDS:
        reference, reference_name = REFERENCE_SECONDS, f"minute {REFERENCE_SECONDS / 60:.0f}"
    else:
        reference, reference_name = (samples[0][0] + samples[-1][0]) / 2, "half time"
    at_reference = min(samples, key=lambda sample: abs(sample[0] - reference))[1]
    after = [(mb, elapsed) for elapsed, mb in samples if elapsed >= reference]
    highest, highest_at = max(after)
    print(f"engine {ENGINE}, {samples[-1][0] / 60:.1f} min of random play: resident {samples[0][1]:.0f} MB after the "
          f"first {WARM_UP_SECONDS:.0f} s, {at_reference:.0f} MB at {reference_name}, at most {highest:.0f} MB after "
          f"it (at {highest_at / 60:.1f} min), {samples[-1][1]:.0f} MB at the end")
    level = highest <= at_reference * (1 + LEVEL_BAND)
    print(f"levels off within {LEVEL_BAND:.0%} from {reference_name}: {'yes' if level else 'NO'} "
          f"(highest {100 * (highest / at_reference - 1):+.1f} % over {reference_name})")
    print(f"load average after: {os.getloadavg()}")
    return 0 if level else 1


if __name__ == "__main__":
    # The monkey's user, cache and runtime folders, removed however the run ends.
    with tempfile.TemporaryDirectory(prefix="olvek-play-memory-") as home:
        sys.exit(main(home))
