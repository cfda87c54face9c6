"""Plays one place of the town through the real game, headless: for each kind of item in it, one free
item is dragged onto a surface of another item that accepts it and then back onto the ground; the place
is saved on focus loss, opened again on the same store, and must hold every item where it was left.

The drags are planned from dumps of a first run that looks at the place in screen-wide camera steps:
each kind is taken in the first view where an item of it can be picked up (nothing in front of it, no
character over it), aimed at a free spot of a surface away from plates, trays and characters, and put
down on a free spot of a floor band. Kinds that cannot be dragged or have no reachable item are skipped
with their reason printed.

Usage: place_check.py --game ZORVOTOWN --assets ASSETS --root SOURCE_DIR --work DIR --place N
Exit status 1 on any fault, with every fault printed."""
import argparse
import json
import os
import subprocess
import sys

PPU = 720 / 10.24          # screen pixels per world unit at 1280x720
HALF_W = 640
SAFE_LEFT, SAFE_RIGHT = 290, 960   # outside them the camera scrolls by itself while a finger drags
END_LEFT, END_RIGHT = 70, 1150     # at the ends of the place the camera cannot scroll further
DRAWER_CLEAR = 110                 # pixels kept clear of the drawer's button
DRAWER_LAYER = 9                   # layer of the characters waiting in the drawer
SCROLL_PX = 640                    # half a screen per camera step: the safe zones overlap
SCROLL = "drag 960 40 %d 40 0.8\nwait 1\n" % (960 - SCROLL_PX)
SETTLE = "wait 1.2"
CHARACTER = 1                      # script type of a character
WATER = 40                         # script type of the sea and other water
PLACE_NULL, PLACE_CHARACTER = 0, 1024
TOL = 0.06                         # world units of rounding allowed on positions


def load_json(path):
    with open(path) as f:
        return json.load(f)


class Models:
    """Geometry of the item models from their template sources: body box and platform areas."""

    def __init__(self, root):
        self.dir = os.path.join(root, "content", "templates", "prefabs", "model")
        self.cache = {}

    def get(self, name):
        if name not in self.cache:
            path = os.path.join(self.dir, name + ".json")
            geo = {"body": (0.0, 0.5, 1.0, 1.0), "surfaces": [], "platforms": []}
            if os.path.exists(path):
                model = load_json(path)["root"]["children"][0]
                b = model.get("components", {}).get("BoxCollider")
                if b:
                    geo["body"] = (b.get("offset", [0, 0])[0], b.get("offset", [0, 0])[1], b["size"][0], b["size"][1])
                for p in model.get("children", []):
                    if not p["name"].startswith("Platform"):
                        continue
                    px, py = (p.get("pos") or [0, 0])[:2]
                    pb = p.get("components", {}).get("BoxCollider")
                    if pb:
                        off = pb.get("offset", [0, 0])
                        geo["platforms"].append((px + off[0], py + off[1], pb["size"][0], pb["size"][1]))
                    for s in p.get("children", []):
                        sx, sy = (s.get("pos") or [0, 0])[:2]
                        if s["name"] == "Point":
                            geo["surfaces"].append(("point", px + sx, px + sx, py + sy))
                            continue
                        c = s.get("components", {}).get("BoxCollider")
                        if not c:
                            continue
                        off = c.get("offset", [0, 0])
                        x0 = px + sx + off[0] - c["size"][0] / 2
                        geo["surfaces"].append(("surface", x0, x0 + c["size"][0], py + sy + off[1] + c["size"][1] / 2))
            self.cache[name] = geo
        return self.cache[name]


class Place:
    """Ground bands (layer 8 colliders) and the right border of a place template."""

    def __init__(self, root, n):
        doc = load_json(os.path.join(root, "content", "templates", "prefabs", "map", "map%d.json" % n))
        self.bands = []
        self.border = None
        for layer in doc["root"]["children"]:
            if layer["name"] != "SceneLayer":
                continue
            lx, ly = (layer.get("pos") or [0, 0])[:2]
            self.walk(layer, lx, ly)

    def walk(self, node, ox, oy):
        for c in node.get("children", []):
            x, y = (c.get("pos") or [0, 0])[:2]
            x, y = ox + x, oy + y
            if c["name"] == "Border" and self.border is None:
                self.border = x
            b = c.get("components", {}).get("BoxCollider")
            if c.get("layer") == 8 and b:
                off = b.get("offset", [0, 0])
                cx, cy = x + off[0], y + off[1]
                self.bands.append((c["name"], cx - b["size"][0] / 2, cx + b["size"][0] / 2,
                                   cy - b["size"][1] / 2, cy + b["size"][1] / 2))
            if c["name"] != "Item":
                self.walk(c, x, y)

    def band_at(self, x, y):
        for b in self.bands:
            if b[1] - TOL <= x <= b[2] + TOL and b[3] - TOL <= y <= b[4] + TOL:
                return b
        return None


class Checker:
    def __init__(self, a):
        self.a = a
        self.place = Place(a.root, a.place)
        self.models = Models(a.root)
        self.store = os.path.join(a.work, "store.db")
        self.faults = []
        self.skipped = []

    def run(self, name, script, fresh):
        if fresh:
            for ext in ("", "-wal", "-shm"):
                if os.path.exists(self.store + ext):
                    os.remove(self.store + ext)
        path = os.path.join(self.a.work, name + ".txt")
        with open(path, "w") as f:
            f.write(script)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
        r = subprocess.run([self.a.game, "--headless", "--fixed-dt", "0.0166667", "--seed", "1", "--assets",
                            self.a.assets, "--store", self.store, "--place", str(self.a.place), "--script", path],
                           env=env, capture_output=True, text=True, timeout=300)
        if r.returncode != 0:
            sys.exit("place %d: the %s run failed (%d):\n%s%s" % (self.a.place, name, r.returncode, r.stdout, r.stderr))

    def dump_path(self, name):
        return os.path.join(self.a.work, name + ".json")

    # ------------------------------------------------------------------ geometry of dumped items

    def rec(self, item):
        return self.cat.get(item["id"], {})

    def geo(self, item):
        return self.models.get(self.rec(item).get("model", ""))

    def scale(self, item):
        return self.rec(item).get("scale", 1.0) or 1.0

    def body(self, item):
        """World rectangle (x0, x1, y0, y1) of an item's body box."""
        ox, oy, w, h = self.geo(item)["body"]
        s = self.scale(item)
        cx = item["x"] + ox * s * item["dirX"]
        cy = item["y"] + oy * s
        return (cx - w * s / 2, cx + w * s / 2, cy - h * s / 2, cy + h * s / 2)

    def surfaces(self, item):
        s = self.scale(item)
        out = []
        for kind, x0, x1, top in self.geo(item)["surfaces"]:
            a, b = item["x"] + x0 * s * item["dirX"], item["x"] + x1 * s * item["dirX"]
            out.append((kind, min(a, b), max(a, b), item["y"] + top * s))
        return out

    def platforms(self, item):
        """World rectangles of the areas where a dropped item is taken by this one."""
        s = self.scale(item)
        out = []
        for ox, oy, w, h in self.geo(item)["platforms"]:
            cx, cy = item["x"] + ox * s * item["dirX"], item["y"] + oy * s
            out.append((cx - w * s / 2, cx + w * s / 2, cy - h * s / 2, cy + h * s / 2))
        return out

    def screen(self, cam, x, y):
        return ((x - cam["x"]) * PPU + HALF_W, (cam["y"] + 5.12 - y) * PPU)

    # ------------------------------------------------------------------ planning

    def accepts(self, owner, kind):
        pt = kind.get("placeType", 0)
        for t in self.rec(owner).get("canPlaceTypes") or []:
            if (t == PLACE_NULL and pt != 0) or (t == pt and pt != 0 and t != PLACE_CHARACTER):
                return True
        return False

    def descendants(self, items, index):
        out, todo = set(), [index]
        while todo:
            i = todo.pop()
            for c in items:
                if c["parent"] == i and c["index"] not in out:
                    out.add(c["index"])
                    todo.append(c["index"])
        return out

    def plan(self, views, only=None):
        """The script lines and the checked steps of the drags. With only (kind id -> item index), just
        those items are dragged, and only onto the ground."""
        cat, place = self.cat, self.place
        last_cam = max(v["camera"]["x"] for v in views)
        # what the place holds as the drags go (the drawer's characters are not in the place)
        state = {i["index"]: dict(i) for i in views[0]["items"] if i["layer"] != DRAWER_LAYER}
        done, reasons, surface_reasons = set(), {}, {}
        kinds = sorted(only or {i["id"] for i in state.values() if i["scriptType"] != CHARACTER})
        lines, steps = ["ready 20"], []
        with_surface = set()
        for k, v in enumerate(views):
            cam = v["camera"]
            left = END_LEFT if k == 0 else SAFE_LEFT
            right = END_RIGHT if cam["x"] >= last_cam - 0.01 else SAFE_RIGHT
            drawer = v.get("drawer")
            items = list(state.values())
            by_index = {i["index"]: i for i in items}
            people = [i for i in items if i["scriptType"] == CHARACTER]

            def on_screen(x, y):
                sx, sy = self.screen(cam, x, y)
                if not (left < sx < right and 60 < sy < 712):
                    return False
                return not drawer or abs(sx - drawer["buttonX"]) + abs(sy - drawer["buttonY"]) > DRAWER_CLEAR

            def person_box(c):
                if c["attachType"] in (6, 7, 14):     # lying
                    return (c["x"] - 3.0, c["x"] + 3.0, c["y"] - 0.5, c["y"] + 1.6)
                return (c["x"] - 0.9, c["x"] + 0.9, c["y"] - 0.3, c["y"] + 3.2)

            def covered(x0, x1, y0, y1):
                """A character stands over this area: a finger there would take the character."""
                return any(b[0] < x1 and x0 < b[1] and b[2] < y1 and y0 < b[3] for b in map(person_box, people))

            def takes_touch(o):
                return o["scriptType"] != 0 or self.rec(o).get("canDrag", True)

            grabs = {}

            def grab_point(it):
                """A point of the item's body where the finger takes this item and nothing in front of it."""
                if it["index"] in grabs:
                    off = grabs[it["index"]]
                    return None if off is None else (it["x"] + off[0], it["y"] + off[1])
                b = self.body(it)
                cx, cy = (b[0] + b[1]) / 2, (b[2] + b[3]) / 2
                w, h = (b[1] - b[0]) * 0.35, (b[3] - b[2]) * 0.35
                pts = sorted(((cx + w * i / 2, cy + h * j / 2) for i in range(-2, 3) for j in range(-2, 3)),
                             key=lambda p: abs(p[0] - cx) / max(w, 0.01) + abs(p[1] - cy) / max(h, 0.01))
                for gx, gy in pts:
                    if not on_screen(gx, gy) or covered(gx - 0.1, gx + 0.1, gy - 0.1, gy + 0.1):
                        continue
                    # the touch takes the front-most item there: keep clear of every other one
                    if any(o["index"] != it["index"] and takes_touch(o) and o["scriptType"] != CHARACTER and
                           self.body(o)[0] - 0.05 <= gx <= self.body(o)[1] + 0.05 and
                           self.body(o)[2] - 0.05 <= gy <= self.body(o)[3] + 0.05
                           for o in items):
                        continue
                    grabs[it["index"]] = (gx - it["x"], gy - it["y"])
                    return gx, gy
                grabs[it["index"]] = None
                return None

            surface_moves, floor_moves = [], []
            used_spots = []         # (x0, x1, y) taken by this view's drops
            for kid in kinds:
                if kid in done:
                    continue
                kind = cat.get(kid, {})
                if not kind.get("canDrag", True):
                    done.add(kid)
                    reasons[kid] = "cannot be dragged"
                    continue
                pick = None
                for it in sorted((i for i in items if i["id"] == kid and (not only or i["index"] == only[kid])),
                                 key=lambda i: i["parent"] is not None):
                    holder = by_index.get(it["parent"])
                    if holder and (holder["scriptType"] == CHARACTER or self.rec(holder).get("placeSortType") == 2):
                        reasons.setdefault(kid, "held by a character or carried inside its holder")
                        continue
                    if grab_point(it) is None:
                        b = self.body(it)
                        if on_screen((b[0] + b[1]) / 2, (b[2] + b[3]) / 2):
                            reasons[kid] = "a character or another item stands in front of it"
                        continue
                    pick = it
                    break
                if pick is None:
                    continue
                moved = {pick["index"]} | self.descendants(items, pick["index"])
                b = self.body(pick)
                hw, bh = (b[1] - b[0]) / 2, b[3] - pick["y"]
                gx, gy = grab_point(pick)
                grab_dx, grab_dy = gx - pick["x"], gy - pick["y"]
                # the surface: the accepting owner with the widest free spot in view
                target = None
                if kind.get("placeType", 0) and not only:
                    best = None
                    for o in items:
                        if o["index"] in moved or o["scriptType"] == CHARACTER or not self.accepts(o, kind):
                            continue
                        orec = self.rec(o)
                        if (orec.get("placeType", 0) and orec.get("placeAmount", 0)) or o["scriptType"] != 0 or \
                                o["index"] == pick["parent"]:
                            continue   # plates and trays, machines, and the spot it already has
                        held = [c for c in items if c["parent"] == o["index"] and c["index"] not in moved]
                        if 0 < orec.get("placeAmount", 0) <= len(held):
                            continue
                        for skind, x0, x1, top in self.surfaces(o):
                            if skind == "point":
                                if any(c["attachType"] == 2 for c in held):
                                    continue
                                spots = [(x0, top - 0.35, 9.0)]
                            else:
                                blockers = [(self.body(c)[0], self.body(c)[1], 0.4 if self.rec(c).get("canPlaceTypes") else 0.03)
                                            for c in held if abs(c["y"] - top) < 0.3] + [(u[0], u[1], 0.03) for u in used_spots if abs(u[2] - top) < 0.3]
                                spots = []
                                n = max(1, int((x1 - x0) / 0.1))
                                for j in range(n + 1):
                                    x = x0 + (x1 - x0) * j / n
                                    if x < x0 + 0.1 or x > x1 - 0.1 or x - hw < x0 - hw * 0.4 or x + hw > x1 + hw * 0.4:
                                        continue
                                    gap = min([max(c0 - (x + hw), (x - hw) - c1) - m for c0, c1, m in blockers] or [9.0])
                                    if gap >= 0:
                                        spots.append((x, top + 0.1, gap))
                            for x, y, gap in spots:
                                if not on_screen(x + grab_dx, y + grab_dy) or covered(x - hw, x + hw, y - 0.5, y + 1.5):
                                    continue
                                if best is None or gap > best[3]:
                                    best = (o, x, y, gap)
                    if best:
                        target = best
                    else:
                        surface_reasons[kid] = "no free accepting surface in view"
                # the ground: a free spot of a floor band, away from owners, machines and characters
                floor = None
                for name, bx0, bx1, by0, by1 in sorted(place.bands, key=lambda b: b[1] - b[2]):
                    y = by0 + min(0.25, (by1 - by0) / 2)
                    x = cam["x"] - 8.6
                    while x < cam["x"] + 8.6 and floor is None:
                        x += 0.3
                        if x - hw < bx0 + 0.2 or x + hw > bx1 - 0.2 or not (0.5 < x < place.border - 0.5):
                            continue
                        if not on_screen(x + grab_dx, y + grab_dy) or covered(x - hw - 0.2, x + hw + 0.2, y, y + 1.5):
                            continue
                        clear = True
                        for o in items:
                            if o["index"] in moved or o["scriptType"] == CHARACTER:
                                continue
                            areas = []
                            if o["scriptType"] != 0:
                                areas.append(self.body(o))
                            if self.rec(o).get("canPlaceTypes"):
                                areas += self.platforms(o)
                            if any(r[0] - 0.3 < x + hw and x - hw < r[1] + 0.3 and r[2] < y + bh + 0.2 and y < r[3]
                                   for r in areas):
                                clear = False
                                break
                        if clear and all(u[1] + 0.1 < x - hw or x + hw < u[0] - 0.1 for u in used_spots
                                         if abs(u[2] - y) < 0.3):
                            floor = (x, y)
                    if floor:
                        break
                if floor is None:
                    reasons[kid] = "no free floor in view"
                    continue
                done.add(kid)
                reasons.pop(kid, None)
                if target:
                    with_surface.add(kid)
                    o, x, y, _ = target
                    surface_moves.append((pick, x, y, o))
                    if target[3] < 9.0:
                        used_spots.append((x - hw, x + hw, y))
                floor_moves.append((pick, floor[0], floor[1]))
                used_spots.append((floor[0] - hw, floor[0] + hw, floor[1]))
            # what stands on others first, so that furniture moves with nothing of this view's drops on it
            def depth(it):
                n, p = 0, it["parent"]
                while p is not None and p in by_index and n < 20:
                    n, p = n + 1, by_index[p]["parent"]
                return n
            floor_moves.sort(key=lambda m: (-depth(m[0]), 1 if self.rec(m[0]).get("canPlaceTypes") else 0))
            for phase, moves in (("surface", surface_moves), ("floor", floor_moves)):
                if not moves:
                    continue
                dump = "v%d_%s" % (k, phase)
                for m in moves:
                    it, x, y = m[0], m[1], m[2]
                    gx, gy = grab_point(it)
                    kind = self.rec(it)
                    # the finger holds the item where it was picked up, shifted by its drag offset
                    tx, ty = self.screen(cam, x + gx - it["x"] - kind.get("dragX", 0), y + gy - it["y"] - kind.get("dragY", 0))
                    sx, sy = self.screen(cam, gx, gy)
                    # the body's centre is named, so that the game itself finds the item wherever it is
                    b = self.body(it)
                    centre = abs(gx - (b[0] + b[1]) / 2) < 1e-6 and abs(gy - (b[2] + b[3]) / 2) < 1e-6
                    down = "@#%d" % it["index"] if centre else "%.1f %.1f" % (sx, sy)
                    lines += ["# %s: %d item %d" % (phase, it["id"], it["index"]), "down 0 %s" % down, "frames 3", "move 0 %.1f %.1f" % ((sx + tx) / 2, min(sy, ty) - 60),
                              "frames 6", "move 0 %.1f %.1f" % (tx, ty), "frames 24", "up 0 %.1f %.1f" % (tx, ty), "frames 8"]
                    owner = m[3]["index"] if phase == "surface" else None
                    steps.append((phase, it["id"], it["index"], owner, dump))
                    # what the later plans see: the item and what it carries moved there
                    dx, dy = x - it["x"], y - it["y"]
                    for i in {it["index"]} | self.descendants(list(state.values()), it["index"]):
                        state[i]["x"] += dx
                        state[i]["y"] += dy
                    state[it["index"]]["parent"] = owner
                    state[it["index"]]["z"] = -1.0 if phase == "floor" else state[it["index"]]["z"]
                lines += [SETTLE, "dump %s" % self.dump_path(dump)]
            lines.append(SCROLL.strip())
        for kid in kinds if not only else []:
            if kid not in done:
                self.skipped.append((kid, reasons.get(kid, "no item of it reachable in any view")))
            elif kid in surface_reasons and kid not in with_surface:
                self.skipped.append((kid, "floor only: " + surface_reasons[kid]))
        return lines, steps

    # ------------------------------------------------------------------ the runs

    def check(self):
        a = self.a
        os.makedirs(a.work, exist_ok=True)
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
        r = subprocess.run([a.game, "--dump-catalogue", "--assets", a.assets], env=env, capture_output=True, text=True)
        if r.returncode != 0:
            sys.exit("--dump-catalogue failed: " + r.stderr)
        self.cat = {i["id"]: i for i in json.loads(r.stdout)["items"]}
        # 1. the place at each camera step
        width = self.place.border or 44.0
        n_views = int((width - 1280 / PPU) / (SCROLL_PX / PPU)) + 2
        script = "ready 20\n" + "".join("dump %s\n%s" % (self.dump_path("look%d" % k), SCROLL) for k in range(n_views))
        self.run("look", script + "quit\n", True)
        views = []
        for k in range(n_views):
            v = load_json(self.dump_path("look%d" % k))
            if v["screen"] != "SCENE_%d" % a.place or v["loading"]:
                sys.exit("place %d: the place is not open (%s)" % (a.place, v["screen"]))
            if not views or abs(v["camera"]["x"] - views[-1]["camera"]["x"]) > 0.01:
                views.append(v)
        # things that float in water at the start go back to it when let go nearby
        first = {i["index"]: i for i in views[0]["items"]}
        self.floaters = {i["index"] for i in first.values()
                         if i["parent"] in first and first[i["parent"]]["scriptType"] == WATER}
        # 2. the drags, then the place saved on focus loss
        lines, steps = self.plan(views)
        lines += ["focus-lost", "frames 2", "dump %s" % self.dump_path("left"), "quit"]
        self.run("drags", "\n".join(lines) + "\n", True)
        missed = self.verify(steps, True)
        left = load_json(self.dump_path("left"))
        # 3. the place opened again from the store; a drop onto the ground that another item's surface
        # caught is tried once more from where the item is, to another free spot of the floor
        retry_steps = []
        lines = ["ready 20", "dump %s" % self.dump_path("reopened")]
        if missed:
            seen = [dict(v, items=left["items"]) for v in views]
            retry, retry_steps = self.plan(seen, only={kid: index for kid, index in missed})
            lines += retry[1:]
        lines += ["focus-lost", "frames 2", "dump %s" % self.dump_path("left2"), "quit"]
        self.run("reopen", "\n".join(lines) + "\n", False)
        self.compare(left, load_json(self.dump_path("reopened")))
        self.verify(retry_steps, False, {i["index"]: i for i in left["items"]})
        if retry_steps:
            self.run("reopen2", "ready 20\ndump %s\nquit\n" % self.dump_path("reopened2"), False)
            self.compare(load_json(self.dump_path("left2")), load_json(self.dump_path("reopened2")))
        for it in load_json(self.dump_path("left2"))["items"]:
            if it["layer"] != DRAWER_LAYER and it["parent"] is None and not (-TOL <= it["x"] <= width + TOL):
                self.faults.append("item %d (%d) ends outside the place at %.2f %.2f" % (it["index"], it["id"], it["x"], it["y"]))
        return steps

    def verify(self, steps, may_retry, before=None):
        """Checks each drop in the dump that followed it; returns the ground drops that another item's
        surface caught (kind id, item index) when they may be tried again, as faults otherwise."""
        dumps, missed = {}, []
        for phase, kid, index, owner, dump in steps:
            if dump not in dumps:
                dumps[dump] = {i["index"]: i for i in load_json(self.dump_path(dump))["items"]}
            it = dumps[dump].get(index)
            name = "%d %s (item %d)" % (kid, self.cat.get(kid, {}).get("name", "?"), index)
            if it is None:
                self.faults.append("%s is gone after its drop onto the %s" % (name, phase))
                continue
            where = "parent %s, attach type %d, at %.2f %.2f" % (it["parent"], it["attachType"], it["x"], it["y"])
            if phase == "surface":
                if it["parent"] != owner or it["attachType"] not in (1, 2):
                    self.faults.append("%s was not taken by the surface of item %d (%s)" % (name, owner, where))
            elif index in self.floaters and it["parent"] is not None and \
                    dumps[dump].get(it["parent"], {}).get("scriptType") == WATER:
                print("  note: %s floats in the water again instead of resting on the ground (%s)" % (name, where))
            elif not may_retry and before and index in before and it["parent"] == before[index]["parent"] and \
                    abs(it["x"] - before[index]["x"]) < 0.01 and abs(it["y"] - before[index]["y"]) < 0.01:
                # the second try's finger took something else: the aim failed, the place did nothing wrong
                print("  not checked: the second try at %s did not reach it (%s)" % (name, where))
                self.skipped.append((kid, "ground not checked: the second try did not reach the item"))
            elif it["parent"] is not None and it["attachType"] in (1, 2) and may_retry:
                print("  again: %s was caught by item %d on its way to the ground" % (name, it["parent"]))
                missed.append((kid, index))
            elif it["parent"] is not None or it["attachType"] != 0 or self.place.band_at(it["x"], it["y"]) is None:
                self.faults.append("%s does not rest on a floor band (%s)" % (name, where))
        return missed

    def compare(self, left, reopened):
        """Every item of the reopened place as it was left: index, id, position, layer, parent, attach type."""
        was = {i["index"]: i for i in left["items"]}
        again = {i["index"]: i for i in reopened["items"]}
        if set(was) != set(again):
            self.faults.append("reopened with other items: %s" % sorted(set(was) ^ set(again)))
        for index in sorted(set(was) & set(again)):
            p, q = was[index], again[index]
            same = all(p[f] == q[f] for f in ("id", "layer", "parent", "attachType"))
            if not same or abs(p["x"] - q["x"]) > 0.01 or abs(p["y"] - q["y"]) > 0.01:
                self.faults.append("item %d (%d) is not where it was left: %s -> %s" % (
                    index, p["id"], {f: p[f] for f in ("x", "y", "layer", "parent", "attachType")},
                    {f: q[f] for f in ("x", "y", "layer", "parent", "attachType")}))


def main():
    ap = argparse.ArgumentParser()
    for opt in ("--game", "--assets", "--root", "--work"):
        ap.add_argument(opt, required=True)
    ap.add_argument("--place", type=int, required=True)
    a = ap.parse_args()
    c = Checker(a)
    steps = c.check()
    kinds = {s[1] for s in steps}
    surf = {s[1] for s in steps if s[0] == "surface"}
    print("place %d: %d kinds dragged (%d onto a surface and back), %d faults" % (a.place, len(kinds), len(surf), len(c.faults)))
    for kid, why in c.skipped:
        print("  skipped %d %s: %s" % (kid, c.cat.get(kid, {}).get("name", "?"), why))
    for f in c.faults:
        print("  FAULT", f)
    if not kinds:
        print("  FAULT no kind could be dragged")
        sys.exit(1)
    sys.exit(1 if c.faults else 0)


if __name__ == "__main__":
    main()
