#!/usr/bin/env python3
"""Gives every kind of a place that a character can hold or wear to a character, by real touches through
the headless game, and takes a screenshot of each result: the kind in the left hand, in the right hand,
and on the head, the face or the body where it goes there.

For each kind, one run of the game from a fresh store: the camera is panned by a finger on the sky so
that an item of the kind is on screen with floor room beside it, a character is dragged out of the
drawer onto that floor, the drawer is closed, and the item is dragged and let go over the character's
hand, head, face or body. A dump after the drop tells whether the character took it the way that was
aimed at (its parent and attach type); when it did not, the drop is tried again at the next point.
The screenshot of every success is kept, and one contact sheet per place (kinds down, left hand, right
hand and the worn place across) is made from crops around the character.

Usage: hold_sheet.py [--game ZORVOTOWN] [--assets ASSETS] [--work DIR] [--place N ...] [--kinds ID ...]
                     [--sheets DIR] [--scale S] [--jobs N]
Without arguments every place is done with the build in build/hold, the screenshots left in
build/hold/holding/ and the sheets written there too. Exit status 1 when a kind could not be given
in one of its ways."""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "scenarios"))
import place_check  # noqa: E402  (the place templates' ground bands)
PPU = 720 / 10.24              # screen pixels per world unit at 1280x720
HALF_W, SCREEN_H = 640, 720
CAM_Y = 5.12
SAFE_LEFT, SAFE_RIGHT = 290, 990   # outside them the camera scrolls by itself while a finger drags
END_LEFT, END_RIGHT = 60, 1140     # at the ends of the place the camera cannot scroll further
PAN_Y = 30                     # the finger pans the camera on the sky, above every item
DRAWER_LAYER = 9               # layer of the characters waiting in the drawer
CHARACTER = 1                  # script type of a character
LEFT, RIGHT, HEAD, FACE, BODY = 3, 4, 8, 9, 10   # attach types on a character
WAYS = {LEFT: "left hand", RIGHT: "right hand", HEAD: "head", FACE: "face", BODY: "body"}
CENTRE_Y = 1.45                # a character's collider centre above its feet (where @#INDEX takes it)
# Crop around a character for the sheet, in world units from its feet.
CROP = (-2.3, 2.3, -0.35, 3.6)


def load_json(path):
    with open(path) as f:
        return json.load(f)


def to_screen(cam, x, y):
    return ((x - cam) * PPU + HALF_W, (CAM_Y + 5.12 - y) * PPU)


def to_world(cam, sx, sy):
    return (cam + (sx - HALF_W) / PPU, CAM_Y + 5.12 - sy / PPU)


def pan(cam, target):
    """A finger on the sky that moves the camera from cam to target, held still before it lifts so
    that the camera does not coast on."""
    lines, left = [], (target - cam) * PPU
    while abs(left) > 0.5:
        part = max(-1000.0, min(1000.0, left))
        x0 = HALF_W + part / 2
        lines.append("down 0 %.1f %d" % (x0, PAN_Y))
        n = max(1, int(abs(part) / 25))
        for j in range(1, n + 1):
            lines += ["move 0 %.1f %d" % (x0 - part * j / n, PAN_Y), "frames 1"]
        lines += ["frames 40", "up 0 %.1f %d" % (x0 - part, PAN_Y), "frames 2"]
        left -= part
    return lines + ["wait 0.3"]


def drag(down, sx, sy, settle):
    """A finger that takes what lies at down, lifts it over whatever is between and lets it go at sx, sy."""
    return ["down 0 %s" % down, "frames 3", "move 0 %.1f %.1f" % (sx, max(10, sy - 60)), "frames 6",
            "move 0 %.1f %.1f" % (sx, sy), "frames 16", "up 0 %.1f %.1f" % (sx, sy), "frames 8", settle]


class Floor:
    """Ground bands (layer 8 colliders) of a place template: where a character can stand. The template
    is read as the per-place scenario reads it."""

    def __init__(self, n):
        self.bands = [b[1:] for b in place_check.Place(ROOT, n).bands]

    def stand_y(self, x):
        """Heights where a character let go above x comes to stand, lowest band first."""
        return sorted(b[2] + min(0.25, (b[3] - b[2]) / 2) for b in self.bands if b[0] + 0.6 <= x <= b[1] - 0.6)


class Game:
    def __init__(self, a):
        self.a = a
        self.env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")

    def run(self, place, work, name, lines):
        """One run of the game from a fresh store; returns the dumps it wrote, by name."""
        store = os.path.join(work, name + ".db")
        for ext in ("", "-wal", "-shm"):
            if os.path.exists(store + ext):
                os.remove(store + ext)
        script = os.path.join(work, name + ".txt")
        with open(script, "w") as f:
            f.write("\n".join(lines) + "\nquit\n")
        r = subprocess.run([self.a.game, "--headless", "--fixed-dt", "0.0166667", "--seed", "1", "--assets",
                            self.a.assets, "--store", store, "--place", str(place), "--script", script],
                           env=self.env, capture_output=True, text=True, timeout=300)
        for ext in ("", "-wal", "-shm"):
            if os.path.exists(store + ext):
                os.remove(store + ext)
        if r.returncode != 0:
            raise RuntimeError("place %d: the run %s failed (%d):\n%s%s" % (place, name, r.returncode, r.stdout, r.stderr))

    def catalogue(self):
        r = subprocess.run([self.a.game, "--dump-catalogue", "--assets", self.a.assets], env=self.env,
                           capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit("--dump-catalogue failed: " + r.stderr)
        return {i["id"]: i for i in json.loads(r.stdout)["items"]}


def ways_of(kind):
    out = []
    if kind.get("canHold"):
        out += [LEFT, RIGHT]
    out += [w for w, f in ((HEAD, "canPutHead"), (FACE, "canPutFace"), (BODY, "canPutBody")) if kind.get(f)]
    return out


def model_box(kind):
    """Collider of the kind's model: (offset x, offset y, width, height), scaled."""
    path = os.path.join(ROOT, "content", "templates", "prefabs", "model", kind.get("model", "") + ".json")
    box = (0.0, 0.25, 0.5, 0.5)
    if os.path.exists(path):
        b = load_json(path)["root"]["children"][0].get("components", {}).get("BoxCollider")
        if b:
            box = (b.get("offset", [0, 0])[0], b.get("offset", [0, 0])[1], b["size"][0], b["size"][1])
    s = kind.get("scale", 1.0) or 1.0
    return tuple(v * s for v in box)


def aims(way, kind, side):
    """Where the item's collider centre is let go, from the character's feet, the likeliest first. side is
    +1 when the left hand is on the right of the screen."""
    hw = model_box(kind)[2] / 2
    if way in (LEFT, RIGHT):
        s = side if way == LEFT else -side
        # clear of the body's trigger (half width 0.42), over the upper arm's
        xs = [max(0.6, 0.47 + hw), max(0.8, 0.67 + hw), 0.55, max(1.0, 0.87 + hw)]
        return [(s * dx, dy) for dx in xs for dy in (1.15, 0.9, 1.4)] + [(-s * 0.7, 1.15)]
    ys = {HEAD: (2.6, 2.8, 2.45), FACE: (2.2, 2.3, 2.1), BODY: (1.25, 1.4, 1.1)}[way]
    return [(dx, dy) for dy in ys for dx in (0.0, 0.15, -0.15)]


class Place:
    def __init__(self, game, cat, n, work):
        self.game, self.cat, self.n = game, cat, n
        self.work = os.path.join(work, "place%d" % n)
        os.makedirs(self.work, exist_ok=True)
        self.floor = Floor(n)
        self.faults, self.results = [], {}

    def dump(self, name):
        return os.path.join(self.work, name + ".json")

    def look(self):
        """The camera's limits, the drawer's button closed and open, the characters in the open drawer."""
        far = 80
        self.game.run(self.n, self.work, "look", ["ready 20", "dump " + self.dump("look0")] + pan(0, -far) +
                      ["dump " + self.dump("look1")] + pan(0, 2 * far) + ["dump " + self.dump("look2")])
        first = load_json(self.dump("look0"))
        self.cam0 = first["camera"]["x"]
        self.cmin, self.cmax = load_json(self.dump("look1"))["camera"]["x"], load_json(self.dump("look2"))["camera"]["x"]
        self.closed = (first["drawer"]["buttonX"], first["drawer"]["buttonY"])
        self.game.run(self.n, self.work, "drawer", ["ready 20", "tap %.1f %.1f" % self.closed, "wait 1",
                                                    "dump " + self.dump("look3")])
        d = load_json(self.dump("look3"))
        if not d["drawer"]["open"]:
            raise RuntimeError("place %d: the drawer did not open" % self.n)
        self.opened = (d["drawer"]["buttonX"], d["drawer"]["buttonY"])
        waiting = [i for i in d["items"] if i["scriptType"] == CHARACTER and i["layer"] == DRAWER_LAYER and
                   80 < i["screenY"] < SCREEN_H - 80]
        if not waiting:
            raise RuntimeError("place %d: no character shows in the open drawer" % self.n)
        self.who = self.game.a.who if self.game.a.who in [i["index"] for i in waiting] else waiting[0]["index"]
        self.items = [i for i in first["items"]]

    def candidates(self, kid):
        """Items of the kind that lie in the place: loose or on a surface first, never held by a character."""
        by = {i["index"]: i for i in self.items}

        def root(i):
            while i["parent"] is not None and i["parent"] in by:
                i = by[i["parent"]]
            return i
        out = [i for i in self.items if i["id"] == kid and i["layer"] != DRAWER_LAYER and
               root(i)["scriptType"] != CHARACTER and root(i)["layer"] != DRAWER_LAYER]
        return sorted(out, key=lambda i: (i["parent"] is not None and by.get(i["parent"], {}).get("scriptType") != 0,
                                          i["attachType"] not in (0, 1, 2), i["index"]))

    def setups(self, item):
        """Ways to stand the character beside the item: (camera, character's x, height let go at)."""
        gx = self.cam0 + (item["screenX"] - HALF_W) / PPU
        out = []
        for shift in (3.0, -3.0, 1.5, -1.5, 0.0):
            cam = min(max(gx + shift, self.cmin), self.cmax)
            lo, hi = (to_world(cam, p + d, 0)[0] for p, d in zip(self.window(cam), (20, -20)))
            if not lo < gx < hi:
                continue
            for d in (2.6, -2.6, 3.6, -3.6, 2.0, -2.0, 4.6, -4.6):
                x = gx + d
                if lo + 1.0 < x < hi - 1.0:
                    for y in self.floor.stand_y(x)[:2]:
                        out.append((cam, x, y))
        seen, uniq = set(), []
        for s in out:
            k = (round(s[0], 2), round(s[1], 2), round(s[2], 2))
            if k not in seen:
                seen.add(k)
                uniq.append(s)
        return uniq

    def window(self, cam):
        """Screen x range where a finger drags without scrolling the camera."""
        return (END_LEFT if cam <= self.cmin + 0.01 else SAFE_LEFT, END_RIGHT if cam >= self.cmax - 0.01 else SAFE_RIGHT)

    def setup_lines(self, cam, x, y):
        sx, sy = to_screen(cam, x, y + CENTRE_Y + 0.3)
        return (["ready 20"] + pan(self.cam0, cam) + ["tap %.1f %.1f" % self.closed, "wait 1"] +
                drag("@#%d" % self.who, sx, sy, "wait 1") + ["tap %.1f %.1f" % self.opened, "wait 1"])

    def setup_ok(self, d, setup, item):
        """The character stands on the floor beside the item, which lies untouched and on screen."""
        cam, x, y = setup
        by = {i["index"]: i for i in d["items"]}
        c, it = by.get(self.who), by.get(item["index"])
        if c is None or it is None or d["drawer"]["open"] or abs(d["camera"]["x"] - cam) > 0.05:
            return None
        if c["layer"] == DRAWER_LAYER or c["parent"] is not None or c["attachType"] != 0 or abs(c["x"] - x) > 0.6:
            return None
        if (it["parent"], round(it["x"], 2), round(it["y"], 2)) != (item["parent"], round(item["x"], 2), round(item["y"], 2)):
            return None
        lo, hi = self.window(cam)
        if not lo < it["screenX"] < hi or not 20 < it["screenY"] < SCREEN_H - 20:
            return None
        return c, it

    def drop_lines(self, kid, way, k, cam, c, it, tag):
        """The drag of the item to the k-th aim of the way, then its dump and screenshot."""
        kind = self.cat[kid]
        dx, dy = aims(way, kind, c["dirX"])[k]
        # the item hangs under the finger at the height it was taken, shifted by its drag offset
        fx = c["x"] + dx - kind.get("dragX", 0) - model_box(kind)[0] * it["dirX"]
        fy = c["y"] + dy - kind.get("dragY", 0)
        sx, sy = to_screen(cam, fx, fy)
        return drag("@#%d" % it["index"], sx, sy, "wait 1.2") + [
            "dump " + self.dump(tag), "screenshot " + os.path.join(self.work, tag + ".png")]

    def taken(self, tag, it, way, cam):
        d = load_json(self.dump(tag))
        by = {i["index"]: i for i in d["items"]}
        got = by.get(it["index"])
        if got and got["parent"] == self.who and got["attachType"] == way:
            who = by[self.who]
            return {"shot": os.path.join(self.work, tag + ".png"), "cam": d["camera"]["x"], "x": who["x"], "y": who["y"]}
        return None

    def do_kind(self, kid):
        """One run tries every way in turn, the item carried from one to the next; a way that missed
        gets runs of its own at its other aims."""
        kind = self.cat[kid]
        ways = ways_of(kind)
        out = {}
        for n, item in enumerate(self.candidates(kid)[:2]):
            for k, setup in enumerate(self.setups(item)[:5]):
                name = "k%d_%d_%d" % (kid, n, k)
                cam, x, y = setup
                base = self.setup_lines(cam, x, y)
                pre = {i["index"]: i for i in self.items}
                lines = base + ["dump " + self.dump(name)]
                # the character as it will stand: its feet where the setup put them
                guess = {"x": x, "y": y, "dirX": 1}
                for way in ways:
                    lines += self.drop_lines(kid, way, 0, cam, guess, pre[item["index"]], "%s_w%d" % (name, way))
                self.game.run(self.n, self.work, name, lines)
                ok = self.setup_ok(load_json(self.dump(name)), setup, item)
                if ok is None:
                    continue
                c, it = ok
                if abs(c["x"] - x) > 0.05 or abs(c["y"] - y) > 0.05 or c["dirX"] != 1:
                    # the aims were made for where the character was expected: made again for where it is
                    lines = base
                    for way in ways:
                        lines += self.drop_lines(kid, way, 0, cam, c, it, "%s_w%d" % (name, way))
                    self.game.run(self.n, self.work, name + "_again", lines)
                for way in ways:
                    r = self.taken("%s_w%d" % (name, way), it, way, cam)
                    if r:
                        out[way] = r
                if not out and any(o["scriptType"] == CHARACTER and o["index"] != self.who and o["layer"] != DRAWER_LAYER
                                   and abs(o["x"] - c["x"]) < 2.0 for o in load_json(self.dump(name))["items"]):
                    continue   # a character of the place close by took what was aimed at ours: the next setup
                for way in ways:
                    for j in range(1, min(9, len(aims(way, kind, c["dirX"])))):
                        if way in out:
                            break
                        tag = "%s_w%d_%d" % (name, way, j)
                        self.game.run(self.n, self.work, tag, base + self.drop_lines(kid, way, j, cam, c, it, tag))
                        out[way] = self.taken(tag, it, way, cam)
                        if out[way] is None:
                            del out[way]
                break
            if len(out) == len(ways):
                break
        return kid, out

    def play(self, kinds, jobs):
        self.look()
        present = sorted({i["id"] for i in self.items if i["id"] in kinds and self.candidates(i["id"])})
        # what is worn and what hangs from a handle first: they are the likeliest to look wrong
        present.sort(key=lambda k: (not any(self.cat[k].get(f) for f in ("canPutHead", "canPutFace", "canPutBody")),
                                    -abs(self.cat[k].get("holdX", 0)) - abs(self.cat[k].get("holdY", 0)), k))
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for kid, out in pool.map(self.do_kind, present):
                self.results[kid] = out
                self.save()
                kind = self.cat[kid]
                missed = [WAYS[w] for w in ways_of(kind) if w not in out]
                print("place %d: %d %s: %s%s" % (self.n, kid, kind.get("name", "?"),
                                                 ", ".join(WAYS[w] for w in ways_of(kind) if w in out) or "nothing",
                                                 ("; NOT " + ", ".join(missed)) if missed else ""), flush=True)
                if missed:
                    self.faults.append("place %d: %d %s could not be given: %s" % (self.n, kid, kind.get("name"), ", ".join(missed)))
        self.save()
        return present

    def save(self):
        with open(os.path.join(self.work, "results.json"), "w") as f:
            json.dump({"place": self.n, "results": {str(k): {str(w): r for w, r in v.items()} for k, v in self.results.items()},
                       "names": {str(k): self.cat[k].get("name", "") for k in self.results}}, f, indent=1)


def sheet(work, n, out_dir, scale):
    """One picture per place: a row per kind, the left hand, the right hand and the worn place across."""
    from PIL import Image, ImageDraw
    path = os.path.join(work, "place%d" % n, "results.json")
    if not os.path.exists(path):
        return None
    doc = load_json(path)
    rows = sorted(doc["results"].items(), key=lambda kv: int(kv[0]))
    if not rows:
        return None
    cw, ch = int((CROP[1] - CROP[0]) * PPU), int((CROP[3] - CROP[2]) * PPU)
    cols = (LEFT, RIGHT, "worn")
    w, h = int(cw * scale), int(ch * scale)
    pic = Image.new("RGB", (w * len(cols), h * len(rows)), (255, 255, 255))
    draw = ImageDraw.Draw(pic)
    for r, (kid, res) in enumerate(rows):
        for c, col in enumerate(cols):
            got = res.get(str(col)) if col != "worn" else next((res[str(k)] for k in (HEAD, FACE, BODY) if str(k) in res), None)
            if got is None:
                continue
            sx, sy = to_screen(got["cam"], got["x"] + CROP[0], got["y"] + CROP[3])
            im = Image.open(got["shot"]).convert("RGB").crop((int(sx), int(sy), int(sx) + cw, int(sy) + ch))
            pic.paste(im.resize((w, h), Image.LANCZOS), (c * w, r * h))
        # the kind id in the corner of its row, for whoever reads the sheet
        draw.text((4, r * h + 2), kid, fill=(0, 0, 0))
        draw.line([(0, r * h), (pic.width, r * h)], fill=(200, 200, 200))
    for c in range(1, len(cols)):
        draw.line([(c * w, 0), (c * w, pic.height)], fill=(200, 200, 200))
    os.makedirs(out_dir, exist_ok=True)
    path = os.path.join(out_dir, "hold_place%d.png" % n)
    pic.quantize(colors=192, method=Image.MEDIANCUT).save(path, optimize=True)
    return path


def sheets(a, places):
    try:
        import PIL  # noqa: F401
    except ImportError:
        # the Debian package goes with the system interpreter: the sheets are made by that one
        if not os.path.exists("/usr/lib/python3/dist-packages/PIL"):
            subprocess.run(["apt-get", "install", "-y", "python3-pil"], check=False, capture_output=True)
        if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
            args = [a_ for p in places for a_ in ("--place", str(p))]
            return subprocess.run(["/usr/bin/python3", __file__, "--sheets-only", "--work", a.work, "--sheets", a.sheets,
                                   "--scale", str(a.scale)] + args).returncode
        print("no PIL: the screenshots are left in %s" % a.work)
        return 0
    for n in places:
        p = sheet(a.work, n, a.sheets, a.scale)
        if p:
            print("sheet", p)
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    build = os.path.join(ROOT, "build", "hold", "app")
    ap.add_argument("--game", default=os.path.join(build, "zorvotown"))
    ap.add_argument("--assets", default=os.path.join(build, "assets"))
    ap.add_argument("--work", default=os.path.join(ROOT, "build", "hold", "holding"))
    ap.add_argument("--sheets", default=None, help="where the contact sheets go (default: the work folder)")
    ap.add_argument("--scale", type=float, default=0.6, help="scale of the crops on the sheets")
    ap.add_argument("--place", type=int, action="append", help="a place 1-6 (default: all)")
    ap.add_argument("--kinds", type=int, nargs="*", help="only these kind ids")
    ap.add_argument("--who", type=int, default=7, help="archive index of the character from the drawer, when shown")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--sheets-only", action="store_true")
    a = ap.parse_args()
    a.work = os.path.abspath(a.work)
    a.sheets = os.path.abspath(a.sheets or a.work)
    places = a.place or [1, 2, 3, 4, 5, 6]
    if a.sheets_only:
        return sheets(a, places)
    game = Game(a)
    cat = game.catalogue()
    kinds = {k for k, v in cat.items() if ways_of(v) and (not a.kinds or k in a.kinds)}
    faults, seen = [], set()
    for n in places:
        if os.path.isdir(os.path.join(a.work, "place%d" % n)):
            shutil.rmtree(os.path.join(a.work, "place%d" % n))
        p = Place(game, cat, n, a.work)
        seen |= set(p.play(kinds, a.jobs))
        faults += p.faults
    if set(places) == {1, 2, 3, 4, 5, 6}:
        for k in sorted(kinds - seen):
            print("not in any place: %d %s" % (k, cat[k].get("name", "?")))
    sheets(a, places)
    for f in faults:
        print("FAULT:", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
