"""Starts one of the in-world bench programs and reads its CPU use over /proc once it stands in the world."""
import os
import subprocess
import time

TICKS = os.sysconf("SC_CLK_TCK")

ENV = dict(os.environ)
ENV.setdefault("SDL_VIDEODRIVER", "offscreen")
ENV.setdefault("SDL_AUDIODRIVER", "dummy")


def ticks(path):
    with open(path) as stat:
        fields = stat.read().rpartition(")")[2].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def variants(text):
    """The builds a script compares, from "BUILD_DIR" or "LABEL=BUILD_DIR[:VAR=VALUE...]" separated by commas: a list
    of (label, absolute build folder, environment)."""
    made = []
    for variant in text.split(","):
        label, equals, rest = variant.partition("=")
        if not equals:
            label, rest = variant, variant
        folder, *pieces = rest.split(":")
        # A value may hold colons itself (DISPLAY=:99): a piece without "=" belongs to the setting before it.
        settings = []
        for piece in pieces:
            if "=" in piece or not settings:
                settings.append(piece)
            else:
                settings[-1] += ":" + piece
        env = dict(ENV)
        env.update(setting.split("=", 1) for setting in settings)
        made.append((label, os.path.abspath(folder), env))
    return made


def one_round(program, engine, seconds, failure, env=None, watched=()):
    """Percent of a core of the main thread and of the whole process over `seconds`, after the program's "in world"
    line and a second to settle, then that of each other process whose /proc stat path `watched` names over the same
    window; ends the script with `failure` where the line does not come."""
    process = subprocess.Popen([program, engine, str(int(seconds) + 5)], env=env or ENV, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True)
    if process.stdout.readline().strip() != "in world":
        process.kill()
        raise SystemExit(failure)
    time.sleep(1.0)
    main_thread = f"/proc/{process.pid}/task/{process.pid}/stat"
    whole = f"/proc/{process.pid}/stat"
    begin = time.perf_counter()
    main_before, whole_before = ticks(main_thread), ticks(whole)
    others_before = [ticks(path) for path in watched]
    time.sleep(seconds)
    main_after, whole_after = ticks(main_thread), ticks(whole)
    others_after = [ticks(path) for path in watched]
    elapsed = time.perf_counter() - begin
    process.terminate()  # the program's test server ends with it
    process.wait()
    percent = lambda before, after: 100.0 * (after - before) / TICKS / elapsed
    return (percent(main_before, main_after), percent(whole_before, whole_after),
            *(percent(before, after) for before, after in zip(others_before, others_after)))
