#!/usr/bin/env python3
"""A drop is autosaved within a second: the game drags a ball in place 2 of the test content, plays
on for 1.5 s of frames, and is then killed with SIGKILL (no focus loss, no quit, no shutdown). The
store that it leaves, read by a second run, holds the ball where it was dropped. Then a run that
changes nothing (so no autosave) is ended with SIGTERM: it quits as on a window close, saving the
place, and leaves the store closed (no log file beside it).

    autosave_kill.py --game <zorvotown> --assets <test assets> --work <scratch dir>
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from flow_check import moved_ball, state  # noqa: E402

SCRIPT = """ready 60
dump place_first.json
drag @9003 700 300 0.6
wait 1.5
dump dropped.json
frames 100000000
"""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--game", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--work", required=True)
    a = ap.parse_args()
    a.game, a.assets, a.work = (os.path.abspath(p) for p in (a.game, a.assets, a.work))
    shutil.rmtree(a.work, ignore_errors=True)
    os.makedirs(a.work)
    script = os.path.join(a.work, "kill.txt")
    with open(script, "w") as f:
        f.write(SCRIPT)
    store = os.path.join(a.work, "store.db")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    log = open(os.path.join(a.work, "game.log"), "w+")
    game = subprocess.Popen([a.game, "--headless", "--fixed-dt", "0.0166667", "--seed", "1", "--assets",
                             a.assets, "--store", store, "--place", "2", "--script", script],
                            cwd=a.work, env=env, stdout=log, stderr=log)
    dropped = os.path.join(a.work, "dropped.json")
    deadline = time.time() + 150
    while not os.path.exists(dropped):
        if game.poll() is not None:
            log.seek(0)
            sys.exit(f"the game ended before the drop was dumped ({game.returncode}):\n" + log.read())
        if time.time() > deadline:
            game.kill()
            sys.exit("the drop was never dumped")
        time.sleep(0.05)
    time.sleep(0.2)  # the dump is complete; the game is running its endless frames
    game.send_signal(signal.SIGKILL)
    game.wait()
    if game.returncode != -signal.SIGKILL:
        sys.exit(f"the game was not killed: {game.returncode}")

    out = subprocess.run([a.game, "--headless", "--assets", a.assets, "--store", store, "--dump-store"],
                         cwd=a.work, env=env, capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(f"--dump-store failed: {out.stderr}")
    saved_store = json.loads(out.stdout)
    with open(os.path.join(a.work, "place_first.json")) as f:
        first = json.load(f)
    with open(dropped) as f:
        after = json.load(f)
    ball = moved_ball(first, after)
    if "map2" not in saved_store:
        sys.exit(f"nothing of place 2 was saved before the kill: {sorted(saved_store)}")
    saved = {r["0"]: r for r in saved_store["map2"]}
    x = float(saved[ball]["2"])
    shown = state(after)[ball]["x"]
    if abs(x - shown) > 0.01:
        sys.exit(f"the ball is saved at x {x}, it was dropped at {shown}")

    # SIGTERM: the quit path.
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(store + suffix):
            os.remove(store + suffix)
    with open(script, "w") as f:
        f.write("ready 60\ndump opened.json\nframes 100000000\n")
    game = subprocess.Popen([a.game, "--headless", "--fixed-dt", "0.0166667", "--seed", "1", "--assets",
                             a.assets, "--store", store, "--place", "2", "--script", script],
                            cwd=a.work, env=env, stdout=log, stderr=log)
    opened = os.path.join(a.work, "opened.json")
    deadline = time.time() + 150
    while not os.path.exists(opened) and game.poll() is None and time.time() < deadline:
        time.sleep(0.05)
    time.sleep(0.2)
    game.send_signal(signal.SIGTERM)
    try:
        game.wait(timeout=60)
    except subprocess.TimeoutExpired:
        game.kill()
        sys.exit("the game did not quit on SIGTERM")
    if os.path.exists(store + "-wal"):
        sys.exit("the store was not closed on SIGTERM: its log is still there")
    out = subprocess.run([a.game, "--headless", "--assets", a.assets, "--store", store, "--dump-store"],
                         cwd=a.work, env=env, capture_output=True, text=True)
    if out.returncode != 0 or "map2" not in json.loads(out.stdout):
        sys.exit(f"SIGTERM did not save the place: {out.stdout[:400]} {out.stderr[:400]}")
    print("autosave_kill: ok")


if __name__ == "__main__":
    main()
