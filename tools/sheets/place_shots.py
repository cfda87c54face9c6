"""Screenshots of one place of the town at its left end, middle and right end, by day and (for places
with a sun) by night, taken headless from the game with a finger panning the camera on the sky.

The night is made the way the game keeps it: the sun item's saved state is set in the place's archive
in the store, and the place is opened again.

Usage: place_shots.py --game ZORVOTOWN --assets ASSETS --place N --out PREFIX [--night]
writes PREFIX_left_day.png, PREFIX_middle_day.png, PREFIX_right_day.png (and _night)."""
import argparse
import base64
import gzip
import json
import os
import sqlite3
import subprocess
import sys
import tempfile

PPU = 720 / 10.24
SUN_ID = 1901                       # catalogue id of the sun
ARCHIVE_ID, ARCHIVE_STATE = "1", "33"  # keys of an archived item: its id and its state (sun 1 = night)


def pan(cam, target):
    lines, left = [], (target - cam) * PPU
    while abs(left) > 0.5:
        part = max(-1000.0, min(1000.0, left))
        x0 = 640 + part / 2
        lines.append("down 0 %.1f 30" % x0)
        n = max(1, int(abs(part) / 25))
        for j in range(1, n + 1):
            lines += ["move 0 %.1f 30" % (x0 - part * j / n), "frames 1"]
        lines += ["frames 40", "up 0 %.1f 30" % (x0 - part), "frames 2"]
        left -= part
    return lines + ["wait 0.5"]


def run(a, store, lines):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines + ["quit"]) + "\n")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    r = subprocess.run([a.game, "--headless", "--fixed-dt", "0.0166667", "--seed", "1", "--assets", a.assets,
                        "--store", store, "--place", str(a.place), "--script", f.name], env=env,
                       capture_output=True, text=True)
    os.remove(f.name)
    if r.returncode:
        sys.exit(r.stdout + r.stderr)


def shots(a, store, when, work):
    look = os.path.join(work, "look.json")
    run(a, store, ["ready 20", "dump " + look])
    cam = json.load(open(look))["camera"]["x"]
    lines = ["ready 20"] + pan(cam, -100) + ["dump " + os.path.join(work, "left.json")] + pan(0, 200) + \
            ["dump " + os.path.join(work, "right.json")]
    run(a, store, lines)
    lo = json.load(open(os.path.join(work, "left.json")))["camera"]["x"]
    hi = json.load(open(os.path.join(work, "right.json")))["camera"]["x"]
    lines = ["ready 20"] + pan(hi, lo) + ["screenshot %s_left_%s.png" % (a.out, when)] + pan(lo, (lo + hi) / 2) + \
            ["screenshot %s_middle_%s.png" % (a.out, when)] + pan((lo + hi) / 2, hi) + \
            ["screenshot %s_right_%s.png" % (a.out, when), "focus-lost", "frames 2"]
    run(a, store, lines)


def set_night(store, place):
    db = sqlite3.connect(store)
    key = "map%d" % place
    row = db.execute("select type, value from kv where key = ?", (key,)).fetchone()
    if not row:
        sys.exit("no archive of place %d in the store" % place)
    doc = json.loads(gzip.decompress(base64.b64decode(row[1])))
    suns = 0

    def walk(node):
        nonlocal suns
        if isinstance(node, dict):
            if node.get(ARCHIVE_ID) == SUN_ID:
                node[ARCHIVE_STATE] = 1
                suns += 1
            for v in node.values():
                walk(v)
        elif isinstance(node, list):
            for v in node:
                walk(v)

    walk(doc)
    if not suns:
        sys.exit("place %d has no sun" % place)
    value = base64.b64encode(gzip.compress(json.dumps(doc, separators=(",", ":")).encode())).decode()
    db.execute("update kv set value = ? where key = ?", (value, key))
    db.commit()


def main():
    ap = argparse.ArgumentParser()
    for opt in ("--game", "--assets", "--out"):
        ap.add_argument(opt, required=True)
    ap.add_argument("--place", type=int, required=True)
    ap.add_argument("--night", action="store_true")
    a = ap.parse_args()
    work = tempfile.mkdtemp()
    store = os.path.join(work, "store.db")
    shots(a, store, "day", work)
    if a.night:
        set_night(store, a.place)
        shots(a, store, "night", work)


if __name__ == "__main__":
    main()
