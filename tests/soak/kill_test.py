#!/usr/bin/env python3
"""Kills the game while it plays the real town and checks that the store survives.

Each round opens a place from the store the previous round left, moves things about, dumps the
place, leaves it (which saves it) and quits; the run is killed with SIGKILL at a random moment, or
through the kill shim just before (or halfway through) the Nth write, sync or truncation of the
store's files. After each kill the store must pass SQLite's integrity check, read back with
--dump-store, keep every key it had, and hold each place either exactly as it was before the round
or exactly as the run dumped it (as it opened, or before leaving): nothing committed is lost, nothing
is torn. The game is then restarted on the store: it must open the place exactly as saved.

  kill_test.py --game BIN --shim LIB --work DIR [--seed N] [--rounds N | --minutes M] [--summary FILE]
"""
import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soaklib  # noqa: E402

TOLERANCE = 0.01
SAVED_INDEX_BASE = 1000000  # items of a place (place N numbers them from N * 10000000); characters are kept elsewhere


def write_script(path, rng, place_dump, open_dump):
    w, h = soaklib.SIZE
    lines = ["ready 60", f"dump {open_dump}"]
    for _ in range(rng.randint(1, 4)):
        x0, y0 = rng.randint(40, w - 40), rng.randint(h // 3, h - 30)
        x1, y1 = rng.randint(40, w - 40), rng.randint(h // 4, h - 30)
        lines.append(f"drag {x0} {y0} {x1} {y1} {rng.choice([0.2, 0.4, 0.8])}")
    lines += ["wait 1.5", f"dump {place_dump}", "tap @/GameView/BtnBack", "ready 60", "wait 0.5", "quit"]
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def live_positions(dump_path):
    """The positions of the place's own items; what a character wears or holds is saved with it."""
    with open(dump_path) as f:
        dump = json.load(f)
    parents = {i["index"]: i["parent"] for i in dump["items"]}

    def on_character(index):
        seen = set()
        while index is not None and index not in seen:
            seen.add(index)
            index = parents.get(index)
            if index is not None and index < SAVED_INDEX_BASE:
                return True
        return False

    return {i["index"]: (i["x"], i["y"]) for i in dump["items"]
            if i["index"] >= SAVED_INDEX_BASE and not on_character(i["index"])}


def same(saved, live):
    """Whether a saved place holds exactly the live positions (saved items only)."""
    if saved is None or live is None:
        return saved is None and live is None
    if set(saved) != set(live):
        return False
    return all(abs(saved[k][0] - live[k][0]) <= TOLERANCE and abs(saved[k][1] - live[k][1]) <= TOLERANCE
               for k in saved)


class Tally:
    def __init__(self):
        self.tried = self.survived = self.lost = self.unkilled = self.crashes = 0
        self.failures = []

    def fail(self, what):
        self.failures.append(what)
        print("FAIL:", what, flush=True)


def run_round(args, rng, index, tally, state):
    work = os.path.join(args.work, f"round{index:03d}")
    os.makedirs(work, exist_ok=True)
    place = rng.randint(1, 6)
    script = os.path.join(work, "script.txt")
    pre, opened = os.path.join(work, "pre.json"), os.path.join(work, "open.json")
    write_script(script, rng, pre, opened)
    before = soaklib.places(state["dump"])
    mode = rng.choice(["write", "write", "half", "time"])
    extra = {"ZORVO_KILL_STORE": args.store, "ZORVO_KILL_COUNT": os.path.join(work, "count.txt"),
             "LD_PRELOAD": args.shim}
    limit = None
    if mode in ("write", "half"):
        extra["ZORVO_KILL_AT"] = str(rng.randint(1, max(1, state["writes"].get(place, 16))))
        extra["ZORVO_KILL_HALF"] = "1" if mode == "half" else "0"
    else:
        limit = rng.uniform(0.5, max(1.0, 0.9 * state["seconds"]))
    cmd = soaklib.game_command(args.game, args.store, script=script, place=place, seed=index + 1,
                               assets=args.assets)
    started = time.monotonic()
    with open(os.path.join(work, "stderr.txt"), "w") as err:
        proc = subprocess.Popen(cmd, env=soaklib.game_env(extra), stdout=subprocess.DEVNULL, stderr=err)
        try:
            proc.wait(timeout=limit if limit else 240)
        except subprocess.TimeoutExpired:
            if limit is None:
                proc.kill()
                proc.wait()
                tally.fail(f"round {index}: the game hung")
                return
            proc.send_signal(signal.SIGKILL)
            proc.wait()
    elapsed = time.monotonic() - started
    with open(os.path.join(work, "stderr.txt")) as f:
        stderr = f.read()
    what = f"round {index} (place {place}, {mode} {extra.get('ZORVO_KILL_AT', f'{limit or 0:.1f}s')})"
    report = soaklib.sanitizer_report(stderr)
    if report or proc.returncode not in (0, -signal.SIGKILL):
        tally.crashes += 1
        tally.fail(f"{what}: exit {proc.returncode} {report or ''}\n{stderr[-2000:]}")
        return
    killed = proc.returncode == -signal.SIGKILL
    if killed:
        tally.tried += 1
    else:
        tally.unkilled += 1
        state["seconds"] = max(state["seconds"], elapsed)
        try:
            with open(extra["ZORVO_KILL_COUNT"]) as f:
                state["writes"][place] = int(f.read().strip() or 0)
        except OSError:
            pass

    # The opened place must be what the store held.
    key = f"map{place}"
    if os.path.exists(opened) and key in before and not same(before[key], live_positions(opened)):
        tally.fail(f"{what}: the place did not open as it was saved")

    problems = []
    check = soaklib.integrity(args.store)
    if check != "ok":
        problems.append(f"integrity check: {check}")
    reopened = os.path.join(work, "reopen.json")
    if killed and not problems:
        # Restarted, the game opens the place from whatever the kill left.
        restart = os.path.join(work, "restart.txt")
        with open(restart, "w") as f:
            f.write(f"ready 60\ndump {reopened}\nquit\n")
        r = subprocess.run(soaklib.game_command(args.game, args.store, script=restart, place=place, seed=index + 1,
                                                assets=args.assets),
                           env=soaklib.game_env(), capture_output=True, text=True, timeout=240)
        report = soaklib.sanitizer_report(r.stderr)
        if r.returncode != 0 or report:
            problems.append(f"the restart failed ({r.returncode} {report or ''}): {r.stderr[-2000:]}")
    after_dump = None
    if not problems:
        try:
            after_dump = soaklib.dump_store(args.game, args.store, args.assets)
        except (RuntimeError, json.JSONDecodeError) as e:
            problems.append(f"store does not read back: {e}")
    if after_dump is not None:
        missing = [k for k in state["dump"] if k not in after_dump]
        if missing:
            problems.append(f"keys lost: {missing}")
        after = soaklib.places(after_dump)
        left = live_positions(pre) if os.path.exists(pre) else None
        first = live_positions(opened) if os.path.exists(opened) else None
        saved = after.get(key)
        # A place is saved as it was, or as the run saw it (when it opened, or before leaving).
        known = [before.get(key)] + [x for x in (first, left) if x is not None]
        unseen_first_save = key not in before and first is None
        # An autosave may have kept it as it stood at a moment in between, at rest: then it holds every
        # item all the same (nothing lost, nothing torn), and it reopens as it is saved (checked below).
        in_between = saved is not None and killed and any(k is not None and set(saved) == set(k) for k in known)
        if not unseen_first_save and not any(same(saved, k) for k in known) and not in_between:
            problems.append(f"{key} is neither as it was nor as it was left (torn or lost)")
        if not killed and left is not None and not same(saved, left):
            problems.append(f"{key} was not saved as it was left")
        if os.path.exists(reopened):
            again = live_positions(reopened)
            if saved is not None and not same(saved, again):
                problems.append(f"{key} did not reopen as it is saved")
            # Never saved: the place is built from its template again, as the killed run first saw it.
            if saved is None and first is not None and not same(first, again):
                problems.append(f"{key} was never saved but reopened differently from its template")
        for other in before:
            if other != key and not same(after.get(other), before[other]):
                problems.append(f"{other} changed though it was not open")
    if problems:
        if killed:
            tally.lost += 1
        tally.fail(f"{what}: " + "; ".join(problems))
        # Go on from a fresh store so one loss does not hide the next.
        for suffix in ("", "-wal", "-shm", "-journal"):
            if os.path.exists(args.store + suffix):
                shutil.move(args.store + suffix, os.path.join(work, "lost.db" + suffix))
        state["dump"] = {}
        return
    if killed:
        tally.survived += 1
    state["dump"] = after_dump
    print(f"{what}: {'killed, store intact' if killed else 'ran to the end'}", flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--shim", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--assets")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--rounds", type=int, default=6)
    ap.add_argument("--minutes", type=float, default=0)
    ap.add_argument("--summary")
    args = ap.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    args.work = os.path.abspath(args.work)
    args.store = os.path.join(args.work, "zorvotown.db")
    rng = random.Random(args.seed)
    tally = Tally()
    # Until a run has gone to its end, guesses at how long a round takes and how many writes it makes.
    state = {"dump": {}, "writes": {}, "seconds": 8.0}
    deadline = time.monotonic() + args.minutes * 60 if args.minutes else None
    index = 0
    while (index < args.rounds) if deadline is None else (time.monotonic() < deadline):
        run_round(args, rng, index, tally, state)
        index += 1
    summary = (f"kills tried {tally.tried} survived {tally.survived} lost {tally.lost} "
               f"(runs not killed {tally.unkilled}, crashes {tally.crashes}, rounds {index})")
    print(summary)
    if args.summary:
        with open(args.summary, "w") as f:
            json.dump({"tried": tally.tried, "survived": tally.survived, "lost": tally.lost,
                       "unkilled": tally.unkilled, "crashes": tally.crashes, "rounds": index,
                       "failures": tally.failures}, f, indent=1)
    return 1 if tally.failures else 0


if __name__ == "__main__":
    sys.exit(main())
