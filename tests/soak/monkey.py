#!/usr/bin/env python3
"""Random touches on the real town: taps in quick runs, long drags, holds, one to twelve fingers at
once, focus losses. The runs take turns to start at the start screen (and go on to the map) and in
each of the six places, and all share one store, so each run reopens what the runs before saved. Any
crash, sanitizer report, hang or non-zero exit fails, and so does a store that no longer reads back.

  monkey.py --game BIN --work DIR [--seed N] [--runs N | --minutes M] [--seconds S] [--summary FILE]
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soaklib  # noqa: E402

PLACES = 6


def point(rng):
    w, h = soaklib.SIZE
    return rng.randint(0, w - 1), rng.randint(0, h - 1)


def actions(rng, seconds):
    """Script lines filling about the given seconds of game time."""
    lines, spent = [], 0.0
    while spent < seconds:
        kind = rng.choices(["taps", "drag", "fingers", "hold", "focus", "wait"], [4, 4, 3, 1, 1, 1])[0]
        if kind == "taps":
            for _ in range(rng.randint(1, 6)):
                x, y = point(rng)
                lines.append(f"tap {x} {y}")
            spent += 0.1
        elif kind == "drag":
            (x0, y0), (x1, y1) = point(rng), point(rng)
            d = rng.choice([0.05, 0.3, 1.0, 2.5])
            lines.append(f"drag {x0} {y0} {x1} {y1} {d}")
            spent += d
        elif kind == "fingers":
            fingers = rng.sample(range(12), rng.randint(1, 12))
            at = {f: point(rng) for f in fingers}
            for f in fingers:
                lines.append(f"down {f} {at[f][0]} {at[f][1]}")
            for _ in range(rng.randint(1, 8)):
                for f in fingers:
                    x, y = at[f]
                    at[f] = (min(max(x + rng.randint(-60, 60), 0), soaklib.SIZE[0] - 1),
                             min(max(y + rng.randint(-60, 60), 0), soaklib.SIZE[1] - 1))
                    lines.append(f"move {f} {at[f][0]} {at[f][1]}")
                lines.append("frames 1")
            rng.shuffle(fingers)
            for f in fingers:
                lines.append(f"up {f} {at[f][0]} {at[f][1]}")
            spent += 0.2
        elif kind == "hold":
            x, y = point(rng)
            d = rng.choice([0.5, 1.5])
            lines.append(f"hold {x} {y} {d}")
            spent += d
        elif kind == "focus":
            lines += ["focus-lost", "wait 0.3"]
            spent += 0.3
        else:
            d = rng.choice([0.2, 1.0])
            lines.append(f"wait {d}")
            spent += d
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--assets")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--minutes", type=float, default=0)
    ap.add_argument("--seconds", type=float, default=6, help="game seconds of touches a run")
    ap.add_argument("--summary")
    args = ap.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    store = os.path.join(os.path.abspath(args.work), "zorvotown.db")
    rng = random.Random(args.seed)
    deadline = time.monotonic() + args.minutes * 60 if args.minutes else None
    started = time.monotonic()
    runs = crashes = 0
    failures = []
    while (runs < args.runs) if deadline is None else (time.monotonic() < deadline):
        start = runs % (PLACES + 1)  # 0: the start screen, then each place
        script = os.path.join(args.work, f"run{runs:03d}.txt")
        lines = ["ready 60"]
        if start == 0:
            lines += ["tap @/MainView/BtnStart", "tap @/MainView/BtnStart", "ready 60"]
        lines += actions(rng, args.seconds) + ["wait 1", "quit"]
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\n")
        cmd = soaklib.game_command(args.game, store, script=script, place=start or None, seed=runs + 1,
                                   assets=args.assets)
        where = "the start screen" if start == 0 else f"place {start}"
        try:
            r = subprocess.run(cmd, env=soaklib.game_env(), capture_output=True, text=True, timeout=300)
            code, err = r.returncode, r.stderr
        except subprocess.TimeoutExpired as e:
            code, err = "hung", (e.stderr or b"").decode(errors="replace") if isinstance(e.stderr, bytes) else ""
        report = soaklib.sanitizer_report(err)
        problem = None
        if code != 0 or report:
            crashes += 1
            problem = f"exit {code} {report or ''}\n{err[-3000:]}"
        else:
            try:
                soaklib.dump_store(args.game, store, args.assets)
            except (RuntimeError, json.JSONDecodeError) as e:
                problem = f"the store does not read back: {e}"
        if problem:
            failures.append(f"run {runs} ({where}, {script}): {problem}")
            print("FAIL:", failures[-1], flush=True)
        else:
            print(f"run {runs} ({where}): {len(lines)} commands, fine", flush=True)
        runs += 1
    minutes = (time.monotonic() - started) / 60
    print(f"monkey minutes {minutes:.1f} runs {runs} crashes {crashes} failures {len(failures)}")
    if args.summary:
        with open(args.summary, "w") as f:
            json.dump({"minutes": round(minutes, 2), "runs": runs, "crashes": crashes, "failures": failures}, f,
                      indent=1)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
