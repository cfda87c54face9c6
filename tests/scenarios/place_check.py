"""Plays one place of the town through the real game, headless, with touches only: the characters of
the place are undressed, emptied of what they hold and put into the drawer; then one item of each kind
is dragged onto a free spot of a surface that accepts it and back onto a free spot of the ground. Every
run of the game ends by losing focus (the place is saved) and the next run opens the place again from
the same store: the place must come back exactly as it was left, every time.

The game is driven in rounds. Each round is planned from the dump of the place as the last round left
it: the camera is panned by a finger on the sky to where the most planned drags fit on screen, each
drag grabs its item where nothing lies in front of it and lets go over its target, and a dump after
each drag shows where the item came to rest. An item whose surface lies further than one screen away
is carried there along the floor in steps. A drag that missed its item is tried again in a later round.

The cases place1_check to place6_check run on the game's own content (see driver.py); every fault
is printed. PLACE_CHECK_SHOTS=1 adds a screenshot after every drag."""
import json
import os
import types

import driver

# The game draws at half of 1280x720: drawing in software is most of a headless frame's time, and
# every length on screen scales with the screen. The pixel figures below are for 1280x720.
SIZE = (640, 360)
S = SIZE[1] / 720
PPU = SIZE[1] / 10.24               # screen pixels per world unit
HALF_W, SCREEN_H = SIZE[0] / 2, SIZE[1]
CAM_Y = 5.12
SAFE_LEFT, SAFE_RIGHT = 280 * S, 1000 * S  # outside them the camera scrolls by itself while a finger drags
END_LEFT, END_RIGHT = 40 * S, 1250 * S     # at the ends of the place the camera cannot scroll further
BACK_BUTTON = (140 * S, 140 * S)           # the back button's corner of the screen: a finger there leaves
BUTTON_CLEAR = (110 * S, 100 * S)          # room kept around the drawer's button
OPEN_RIGHT = 1100 * S                      # left of the open drawer
DRAWER_DROP = (1210 * S, 400 * S)          # a point of the open drawer where a character is let go
PAN_Y = 30 * S                             # the finger pans the camera on the sky, above every item
LIFT = 60 * S                              # how far a drag's finger rises on its way
PAN_STEP, PAN_MOST = 100 * S, 1000 * S     # finger travel per frame and per stroke of a pan
DRAWER_LAYER = 9                   # layer of the characters waiting in the drawer
SETTLE = "wait 1"                  # a dropped item falls and bounces to rest within this
CHARACTER = 1                      # script type of a character
WATER = 40                         # script type of the sea and other water
HOLDERS = (7, 20, 41, 56, 62, 81, 92)  # script types of the machines that hold things behind a door
PLACE_NULL, PLACE_CHARACTER = 0, 1024
LYING = (6, 7, 14)                 # attach types of a character lying down
ON_SURFACE = (1, 2)                # attach types of an item on a platform or at a point
TOL = 0.06                         # world units of rounding allowed on positions
MAX_ROUNDS, MAX_DRAGS = 30, 24     # rounds of the game, drags in one round
MAX_TRIES = 3                      # tries of one step before it counts as failed
MAX_HOPS = 8                       # steps of carrying one item along the floor


def load_json(path):
    with open(path) as f:
        return json.load(f)


class Models:
    """Geometry of the item models from their template sources: body box, platforms and surfaces."""

    def __init__(self, root):
        self.dir = os.path.join(root, "content", "templates", "prefabs", "model")
        self.cache = {}

    def get(self, name):
        if name not in self.cache:
            path = os.path.join(self.dir, name + ".json")
            geo = {"body": (0.0, 0.5, 1.0, 1.0), "surfaces": [], "platforms": []}
            if os.path.exists(path):
                model = load_json(path)["root"]["children"][0]
                mx, my = (model.get("pos") or [0, 0])[:2]  # "Model" may stand off the item's origin
                b = model.get("components", {}).get("BoxCollider")
                if b:
                    geo["body"] = (mx + b.get("offset", [0, 0])[0], my + b.get("offset", [0, 0])[1], b["size"][0],
                                   b["size"][1])
                for p in model.get("children", []):
                    if not p["name"].startswith("Platform"):
                        continue
                    px, py = (p.get("pos") or [0, 0])[:2]
                    px, py = px + mx, py + my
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


class Step:
    """One drag: the item, where it is let go (world, or a fixed screen point for the drawer) and what
    it must rest on afterwards."""

    def __init__(self, kind, item, x=None, y=None, owner=None, screen=None):
        self.kind, self.item, self.x, self.y, self.owner, self.screen = kind, item, x, y, owner, screen
        self.kid = None     # the kind whose round trip the drag is part of
        self.cam = None     # the camera position it was planned at
        self.dump = None    # the dump that shows where it came to rest


class Checker:
    def __init__(self, s, place):
        self.s = s
        self.a = a = types.SimpleNamespace(root=s.root, work=s.work, place=place, assets=s.game_assets)
        self.place = Place(a.root, a.place)
        self.models = Models(a.root)
        self.store = os.path.join(a.work, "store.db")
        self.faults, self.notes = [], []
        self.round = 0
        self.grabs, self.taken = {}, []
        self.version, self.cache, self.cache_version = 0, {}, 0
        self.tries = {}             # (kind of step, item index) -> tries so far
        self.real = {}              # kind id -> "surface" (to put on a surface), "hop" (carried towards
        #                             one), "ground" (to put back down), "floor" (ground only), "done"
        self.real_on_surface = {}   # kind id -> the item of it that was put on a surface
        self.kinds = {}             # the same while a round is planned, as its drags would leave them
        self.why = {}               # kind id -> why it was not put on a surface
        self.failed = set()         # kinds given up on, with a fault or a reason
        self.floaters = set()
        self.ground_only = set()

    # ------------------------------------------------------------------ running the game

    def run(self, name, lines, fresh):
        if fresh:
            for ext in ("", "-wal", "-shm"):
                if os.path.exists(self.store + ext):
                    os.remove(self.store + ext)
        self.s.play(lines, name=name, assets=self.a.assets, store=os.path.basename(self.store), place=self.a.place,
                    size=SIZE)

    def dump_path(self, name):
        return os.path.join(self.a.work, name + ".json")

    def read(self, name):
        d = load_json(self.dump_path(name))
        if d["screen"] != "SCENE_%d" % self.a.place or d["loading"]:
            raise driver.Failed("place %d: the place is not open in %s (%s)" % (self.a.place, name, d["screen"]))
        return d

    # ------------------------------------------------------------------ geometry of dumped items

    def rec(self, item):
        return self.cat.get(item["id"], {})

    def geo(self, item):
        return self.models.get(self.rec(item).get("model", ""))

    def scale(self, item):
        return self.rec(item).get("scale", 1.0) or 1.0

    def body(self, item):
        """World rectangle (x0, x1, y0, y1) where a finger takes this item."""
        if item["scriptType"] == CHARACTER:
            if item["attachType"] in LYING:
                return (item["x"] - 3.0, item["x"] + 3.0, item["y"] - 0.5, item["y"] + 1.6)
            return (item["x"] - 0.9, item["x"] + 0.9, item["y"] - 0.3, item["y"] + 3.2)
        ox, oy, w, h = self.geo(item)["body"]
        s = self.scale(item)
        cx, cy = item["x"] + ox * s * item["dirX"], item["y"] + oy * s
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

    def accepts(self, owner, kind):
        pt = kind.get("placeType", 0)
        for t in self.rec(owner).get("canPlaceTypes") or []:
            if (t == PLACE_NULL and pt != 0) or (t == pt and pt != 0 and t != PLACE_CHARACTER):
                return True
        return False

    def descendants(self, index):
        out, todo = set(), [index]
        while todo:
            i = todo.pop()
            for c in self.state.values():
                if c["parent"] == i and c["index"] not in out:
                    out.add(c["index"])
                    todo.append(c["index"])
        return out

    def holder(self, item):
        return self.state.get(item["parent"]) if item["parent"] is not None else None

    def kept_inside(self, item):
        """Whether the item is inside a machine that opens and shuts (a cupboard, the fridge, the oven):
        behind its door it cannot be touched, and the machine scenarios play it."""
        h = self.holder(item)
        return h is not None and h["scriptType"] in HOLDERS

    # ------------------------------------------------------------------ the screen

    def window(self, cam, drawer_open=False):
        left = END_LEFT if cam <= self.cmin + 0.01 else SAFE_LEFT
        right = OPEN_RIGHT if drawer_open else (END_RIGHT if cam >= self.cmax - 0.01 else SAFE_RIGHT)
        return left, right

    def to_screen(self, cam, x, y):
        return ((x - cam) * PPU + HALF_W, (CAM_Y + 5.12 - y) * PPU)

    def on_screen(self, cam, x, y, drawer_open=False):
        left, right = self.window(cam, drawer_open)
        sx, sy = self.to_screen(cam, x, y)
        if sx < BACK_BUTTON[0] and sy < BACK_BUTTON[1]:
            return False
        bx, by = self.button_open if drawer_open else self.button_closed
        if abs(sx - bx) < BUTTON_CLEAR[0] and abs(sy - by) < BUTTON_CLEAR[1]:
            return False
        return left < sx < right and 30 * S < sy < SCREEN_H - 8 * S

    def cameras(self, xs):
        """Camera positions to try for a drag whose finger goes through the world x positions xs."""
        lo, hi = max(xs) - (SAFE_RIGHT - HALF_W) / PPU + 0.05, min(xs) + (HALF_W - SAFE_LEFT) / PPU - 0.05
        out = [self.cmin, self.cmax]
        if lo <= hi:
            out.append(min(max((lo + hi) / 2, self.cmin), self.cmax))
        return out

    # ------------------------------------------------------------------ grabbing

    def grab(self, item, cam):
        """Where a finger takes this item and nothing in front of it: (world x, world y, by centre)."""
        for gx, gy, centre in self.cached(("grab", item["index"]), lambda: self.grab_points(item)):
            if cam is None or self.on_screen(cam, gx, gy):
                return gx, gy, centre
        return None

    def cached(self, key, make):
        if self.cache_version != self.version:
            self.cache, self.cache_version = {}, self.version
        if key not in self.cache:
            self.cache[key] = make()
        return self.cache[key]

    def front_item(self, x, y):
        """The item a finger takes at this point."""
        front = None
        for o in self.state.values():
            if o["layer"] == DRAWER_LAYER or not (o["scriptType"] != 0 or self.rec(o).get("canDrag", True)):
                continue
            r = self.body(o)
            if r[0] <= x <= r[1] and r[2] <= y <= r[3] and (front is None or o["z"] < front["z"]):
                front = o
        return front

    def grab_points(self, item):
        out = []
        b = self.body(item)
        # the centre of the item's collider, where the game itself puts a finger for "@#INDEX"
        cx, cy = item["gx"], item["gy"]
        w, h = (b[1] - b[0]) * 0.35, (b[3] - b[2]) * 0.35
        pts = sorted(((cx + w * i / 2, cy + h * j / 2) for i in range(-2, 3) for j in range(-2, 3)),
                     key=lambda p: abs(p[0] - cx) / max(w, 0.01) + abs(p[1] - cy) / max(h, 0.01))
        # what carries the item is behind it, but for baskets and the like, whose front hides what lies inside
        carriers, h = set(), self.holder(item)
        while h is not None and h["index"] not in carriers and self.rec(h).get("placeSortType") != 2:
            carriers.add(h["index"])
            h = self.holder(h)
        for gx, gy in pts:
            front, unsure = None, False
            for o in self.state.values():
                if o["layer"] == DRAWER_LAYER or not (o["scriptType"] != 0 or self.rec(o).get("canDrag", True)):
                    continue
                r = self.body(o)
                m = 0.05 if o["index"] != item["index"] else 0.0
                if not (r[0] - m <= gx <= r[1] + m and r[2] - m <= gy <= r[3] + m):
                    continue
                # what a drag of this round moved has a new depth the plan does not know; what carries
                # the item is always behind it
                if o["index"] != item["index"] and o["index"] not in carriers and (o.get("moved") or item.get("moved")):
                    unsure = True
                if o["index"] not in carriers and (front is None or o["z"] < front["z"]):
                    front = o
            if unsure:
                continue
            # the characters' touch areas are guesses: keep clear of them unless the item is theirs
            if front is not None and front["index"] == item["index"] and not any(
                    o["scriptType"] == CHARACTER and o["index"] != item["index"] and o["layer"] != DRAWER_LAYER and
                    o["index"] != item["parent"] and o["z"] < item["z"] + 0.5 and
                    self.body(o)[0] < gx < self.body(o)[1] and self.body(o)[2] < gy < self.body(o)[3]
                    for o in self.state.values()):
                out.append((gx, gy, (gx, gy) == (cx, cy)))
        return out

    # ------------------------------------------------------------------ free spots

    def surface_spots(self, item, kind):
        """Free spots of surfaces that accept the kind: (owner, x, y, room)."""
        return self.cached(("surface", item["index"]), lambda: self.find_surface_spots(item, kind))

    def find_surface_spots(self, item, kind):
        moved = {item["index"]} | self.descendants(item["index"])
        b = self.body(item)
        hw = (b[1] - b[0]) / 2
        out = []
        # surfaces a little below a spot catch the drop before it: a table pushed in front of a shelf
        under = [(o["index"], x0, x1, top) for o in self.state.values()
                 if o["index"] not in moved and o["layer"] != DRAWER_LAYER and o["scriptType"] == 0
                 for skind, x0, x1, top in self.surfaces(o) if skind == "surface"]

        def caught(owner, x, top):
            return any(i != owner and x0 - hw <= x <= x1 + hw and 0.05 < top - t < 0.6 for i, x0, x1, t in under)

        for o in self.state.values():
            if o["index"] in moved or o["layer"] == DRAWER_LAYER or o["scriptType"] != 0 or not self.accepts(o, kind) or \
                    self.kept_inside(o):
                continue
            orec = self.rec(o)
            if o["index"] == item["parent"]:
                continue   # the spot it already has
            if orec.get("placeSortType") == 2:
                continue   # a basket or a boat: what lies inside is behind its front
            # plates and trays only when nothing else takes the item: they hold only a few things
            second = -100.0 if orec.get("placeType", 0) and orec.get("placeAmount", 0) else 0.0
            h = self.holder(o)
            if h is not None and (h["scriptType"] in (CHARACTER, WATER) or self.rec(h).get("placeSortType") == 2):
                continue   # held, inside another, or afloat (it drifts with the water)
            held = [c for c in self.state.values() if c["parent"] == o["index"] and c["index"] not in moved]
            if 0 < orec.get("placeAmount", 0) <= len(held):
                continue
            for skind, x0, x1, top in self.surfaces(o):
                if skind == "surface" and x1 - x0 < 2 * hw:
                    continue   # a surface narrower than the item refuses it
                if skind == "point":
                    if not any(c["attachType"] == 2 for c in held):
                        out.append((o, x0, top - 0.35, 9.0 + second))
                    continue
                blockers = [(self.body(c)[0], self.body(c)[1], 0.4 if self.rec(c).get("canPlaceTypes") else 0.05)
                            for c in held if abs(c["y"] - top) < 0.3] + \
                           [(u[0], u[1], 0.05) for u in self.taken if abs(u[2] - top) < 0.3]
                n = max(1, int((x1 - x0) / 0.1))
                for j in range(n + 1):
                    x = x0 + (x1 - x0) * j / n
                    if x < x0 + 0.1 or x > x1 - 0.1 or x - hw < x0 - hw * 0.4 or x + hw > x1 + hw * 0.4:
                        continue
                    gap = min([max(c0 - (x + hw), (x - hw) - c1) - m for c0, c1, m in blockers] or [9.0])
                    if gap >= 0 and not caught(o["index"], x, top):
                        out.append((o, x, top + 0.1, gap + second))
        return out

    def floor_spots(self, item, x_lo, x_hi, prefer):
        """Free spots of the floor bands between x_lo and x_hi, the nearest to prefer first, away from
        where the item is now."""
        spots = self.cached(("floor", item["index"]), lambda: self.find_floor_spots(item))
        return sorted((p for p in spots if x_lo <= p[0] <= x_hi and
                       (abs(p[0] - item["x"]) > 0.6 or abs(p[1] - item["y"]) > 0.3)), key=lambda p: abs(p[0] - prefer))

    def find_floor_spots(self, item):
        moved = {item["index"]} | self.descendants(item["index"])
        b = self.body(item)
        hw, bh = (b[1] - b[0]) / 2, b[3] - item["y"]
        kind = self.rec(item)
        # a machine standing behind the floor bands, and its inside, take in only what goes on surfaces
        # or is destroyed: something else may stand on the floor in front of it
        band_top = max((band[4] for band in self.place.bands), default=0.0)
        inert = not kind.get("placeType", 0) and not kind.get("canDestroy", False)
        areas = []
        for o in self.state.values():
            if o["index"] in moved or o["layer"] == DRAWER_LAYER:
                continue
            # clear of machines, water, characters and what the item composes with into a third
            if o["scriptType"] != 0 or (o["id"], item["id"]) in self.partners:
                r = self.body(o)
                if not (inert and o["scriptType"] not in (CHARACTER, WATER) and r[2] >= band_top):
                    areas.append(r)
            if self.rec(o).get("canPlaceTypes"):
                areas += [r for r in self.platforms(o) if not (inert and o["scriptType"] != 0 and r[2] >= band_top)]
        out = []
        for name, bx0, bx1, by0, by1 in self.place.bands:
            y = by0 + min(0.25, (by1 - by0) / 2)
            x = bx0 + 0.2 + hw
            while x <= bx1 - 0.2 - hw:
                if 0.5 < x < self.width - 0.5 and \
                        not any(r[0] - 0.3 < x + hw and x - hw < r[1] + 0.3 and r[2] < y + bh + 0.2 and y < r[3] for r in areas) and \
                        all(u[1] + 0.1 < x - hw or x + hw < u[0] - 0.1 for u in self.taken if abs(u[2] - y) < 0.3):
                    out.append((x, y))
                x += 0.25
        return out

    # ------------------------------------------------------------------ planning a round

    def finger(self, it, gy, x, y):
        """Where the finger lets go for the item to come down at x, y: a dragged item slides until it
        hangs straight under the finger, at the height where it was taken, shifted by its drag offset."""
        kind = self.rec(it)
        return x - kind.get("dragX", 0), y + gy - it["y"] - kind.get("dragY", 0)

    def drag_lines(self, step, cam, drawer_open):
        it = self.state[step.item]
        gx, gy, by_centre = self.grabs[step.item]
        sx, sy = self.to_screen(cam, gx, gy)
        if step.screen:
            tx, ty = step.screen
        else:
            tx, ty = self.to_screen(cam, *self.finger(it, gy, step.x, step.y))
        down = "@#%d" % it["index"] if by_centre else "%.1f %.1f" % (sx, sy)
        aim = "drawer" if step.screen else "%.2f %.2f%s" % (step.x, step.y, "" if step.owner is None else " on %d" % step.owner)
        return ["# %s: %d item %d to %s" % (step.kind, it["id"], it["index"], aim), "down 0 %s" % down, "frames 3",
                "move 0 %.1f %.1f" % ((sx + tx) / 2, max(10 * S, min(sy, ty) - LIFT)), "frames 6",
                "move 0 %.1f %.1f" % (tx, ty), "frames 16", "up 0 %.1f %.1f" % (tx, ty), "frames 8"]

    def apply(self, step):
        """What the later plans of this round see: the item and what it carries moved to the target."""
        it = self.state[step.item]
        family = {step.item} | self.descendants(step.item)
        if step.kind == "drawer":
            for i in family:
                self.state[i]["layer"] = DRAWER_LAYER
            it["parent"] = None
            self.version += 1
            return
        dx, dy = step.x - it["x"], step.y - it["y"]
        for i in family:
            for f, d in (("x", dx), ("y", dy), ("gx", dx), ("gy", dy)):
                self.state[i][f] += d
            self.state[i]["moved"] = True
        it["parent"] = step.owner
        it["attachType"] = 0
        if step.owner is not None:
            it["attachType"] = 2 if self.rec(self.state[step.owner]).get("placeAttachType") == 1 else 1
        b = self.body(it)
        self.taken.append((b[0], b[1], step.y))
        self.version += 1

    def next_steps(self):
        """Candidate drags for the state as it is: (phase, item, kind id or None). The phases: "free"
        (off a character), "drawer" (a character into it), "surface", "ground", "floor" (a kind that goes
        on no surface, moved on the ground), "hop" (a step towards a far surface), "clear" (an item in
        front of a hidden kind, moved away) and "room" (a thing off a full surface)."""
        out = []
        people = [i for i in self.state.values() if i["scriptType"] == CHARACTER and i["layer"] != DRAWER_LAYER]
        for c in sorted(people, key=lambda i: i["x"]):
            kids = [i for i in self.state.values() if i["parent"] == c["index"]]
            if kids:
                for k in kids:
                    if self.tries.get(("free", k["index"]), 0) < MAX_TRIES:
                        out.append(("free", k, None))
            elif self.tries.get(("drawer", c["index"]), 0) < MAX_TRIES:
                out.append(("drawer", c, None))
        for kid, phase in sorted(self.kinds.items()):
            if phase == "done" or kid in self.failed:
                continue
            items = [i for i in self.state.values() if i["id"] == kid and i["layer"] != DRAWER_LAYER and
                     not self.kept_inside(i)]
            if phase != "ground" and items and not any(self.grab_points(i) for i in items):
                # every item of the kind lies behind others: the one in front of the first moves away
                blocker = self.front_item(items[0]["gx"], items[0]["gy"])
                if blocker is not None and self.tries.get(("clear", blocker["index"]), 0) < MAX_TRIES:
                    self.hidden[blocker["index"]] = self.body(items[0])
                    out.append(("clear", blocker, None))
                continue
            if phase == "ground":
                items = [i for i in items if i["index"] == self.on_surface[kid]]
            room = phase == "surface" and items and all(self.grab_points(i) for i in items) and \
                not any(self.surface_spots(i, self.cat[kid]) for i in items)
            for it in items:
                h = self.holder(it)
                if h is not None and h["scriptType"] == CHARACTER:
                    continue
                if self.tries.get((phase, it["index"]), 0) < (MAX_HOPS if phase == "hop" else MAX_TRIES):
                    out.append((phase, it, kid))
            if room:
                # every surface that takes the kind is full, or holds the kind's only item: one thing on
                # them goes down to the ground, an item of the kind first
                for o in sorted(self.state.values(), key=lambda o: o["id"] != kid):
                    h = self.holder(o)
                    if h is not None and h["scriptType"] == 0 and o["attachType"] in ON_SURFACE and \
                            self.accepts(h, self.cat[kid]) and self.tries.get(("room", o["index"]), 0) < MAX_TRIES and \
                            (o["id"] == kid or not self.rec(o).get("canPlaceTypes")) and self.grab_points(o):
                        out.append(("room", o, None))
                        break
        return out

    def plan_step(self, phase, it, kid, cam, drawer_open):
        """The drag of this candidate at this camera, or None when it cannot be done from here."""
        g = self.grab(it, cam)
        if g is None:
            return None
        gx, gy, _ = g
        self.grabs[it["index"]] = g
        b = self.body(it)
        if phase == "drawer":
            return Step("drawer", it["index"], screen=DRAWER_DROP) if drawer_open else None
        if drawer_open:
            return None
        fingers = lambda x, y: self.finger(it, gy, x, y)
        if phase == "surface":
            best = None
            for o, x, y, room in self.surface_spots(it, self.cat[kid]):
                fx, fy = fingers(x, y)
                if self.on_screen(cam, fx, fy) and (best is None or room > best[3]):
                    best = (o, x, y, room)
            if best:
                return Step("surface", it["index"], best[1], best[2], best[0]["index"])
            return None
        lo, hi = cam - 9.2, cam + 9.2
        for x, y in self.floor_spots(it, lo, hi, it["x"] if phase != "hop" else self.hop_to[kid]):
            fx, fy = fingers(x, y)
            hidden = self.hidden.get(it["index"]) if phase == "clear" else None
            if hidden and hidden[0] - 0.3 < x + (b[1] - b[0]) / 2 and x - (b[1] - b[0]) / 2 < hidden[1] + 0.3:
                continue   # not in front of what it uncovers
            if self.on_screen(cam, fx, fy):
                if phase == "hop" and abs(x - self.hop_to[kid]) >= abs(it["x"] - self.hop_to[kid]) - 0.5:
                    return None   # no nearer spot from here
                return Step(phase, it["index"], x, y)
        return None

    def choose_camera(self, cands, drawer_open):
        """The camera position where the most candidate drags can be done."""
        xs = {self.cmin, self.cmax}
        for phase, it, kid in cands:
            g = self.grab(it, None)
            if g:
                xs.update(self.cameras([g[0]]))
                xs.update(c for c in (g[0] - 5.0, g[0] - 4.0, g[0] - 2.0, g[0] + 2.0, g[0] + 4.0, g[0] + 5.0)
                          if self.cmin <= c <= self.cmax)
        best = None
        for cam in sorted(xs):
            n = 0
            for phase, it, kid in cands:
                if self.plan_step(phase, it, kid, cam, drawer_open):
                    n += 1
            if n and (best is None or n > best[1]):
                best = (cam, n)
        return best[0] if best else None

    def plan_round(self):
        """Script lines and steps of one round, planned on the state as the last round left it."""
        lines, steps = [], []
        cam = self.cam
        self.kinds, self.on_surface = dict(self.real), dict(self.real_on_surface)
        self.taken, self.grabs = [], {}
        self.version += 1
        drawer_phase = True
        while len(steps) < MAX_DRAGS:
            cands = self.next_steps()
            people = [c for c in cands if c[0] in ("free", "drawer")]
            if drawer_phase and not people:
                drawer_phase = False
            # big things that stand only on the floor go first, while the floor still has room for them
            work = people if drawer_phase else sorted(cands, key=lambda c: c[0] != "floor")
            if not work:
                break
            drawer_open = drawer_phase and any(c[0] == "drawer" for c in work)
            if drawer_phase and not drawer_open:
                work = [c for c in work if c[0] == "free"]
            target = self.choose_camera(work, drawer_open)
            if target is None:
                if drawer_phase:
                    drawer_phase = False
                    for c in people:
                        self.tries[(c[0], c[1]["index"])] = MAX_TRIES
                    continue
                # nothing can be done in one drag: carry an item a step towards its far surface
                target = self.plan_hops(cands)
                if target is None:
                    break
                continue
            if abs(target - cam) > 0.01:
                lines += self.pan(cam, target)
                cam = target
            if drawer_open:
                lines += ["tap %.1f %.1f" % (self.button_closed[0], self.button_closed[1]), "wait 1"]
            done_here, group, pending = set(), set(), []

            def settle():
                # the drags since the last dump come to rest, and one dump shows where
                name = "r%d_%d" % (self.round, len(steps) - 1)
                lines.extend([SETTLE, "dump %s" % self.dump_path(name)])
                if os.environ.get("PLACE_CHECK_SHOTS"):
                    lines.append("screenshot %s" % os.path.join(self.a.work, name + ".png"))
                for p in pending:
                    p.dump = name
                pending.clear()
                group.clear()

            for phase, it, kid in work:
                if it["index"] in done_here or len(steps) >= MAX_DRAGS:
                    continue
                if phase == "hop" and kid not in self.hop_to:
                    continue   # another item of the kind has just arrived near its surface
                step = self.plan_step(phase, it, kid, cam, drawer_open)
                if step is None:
                    continue
                family = {it["index"]} | self.descendants(it["index"])
                if group & (family | {step.owner}):
                    settle()   # it moves what an earlier drag moved, or lands on it: that one rests first
                step.kid, step.cam = kid, cam
                lines += self.drag_lines(step, cam, drawer_open)
                group.update(family)
                pending.append(step)
                self.apply(step)
                steps.append(step)
                done_here.add(it["index"])
                self.tries[(phase, it["index"])] = self.tries.get((phase, it["index"]), 0) + 1
                if phase == "surface":
                    self.kinds[kid] = "ground"
                    self.on_surface[kid] = it["index"]
                elif phase in ("ground", "floor"):
                    self.kinds[kid] = "done"
                if phase == "hop":
                    self.hop_arrived(kid)
            if pending:
                settle()
            if drawer_open:
                lines += ["tap %.1f %.1f" % (self.button_open[0], self.button_open[1]), "wait 1"]
            if not done_here:
                break
        self.cam = cam
        return lines, steps

    def plan_hops(self, cands):
        """Adds hop candidates for kinds whose nearest accepting surface is out of one drag's reach;
        returns a camera position to go on from, or None."""
        for phase, it, kid in cands:
            if phase != "surface" or kid in self.hop_to:
                continue
            spots = self.surface_spots(it, self.cat[kid])
            if not spots:
                continue
            o, x, y, room = min(spots, key=lambda s: abs(s[1] - it["x"]))
            self.hop_to[kid] = x
            self.kinds[kid] = self.real[kid] = "hop"
            return self.cam
        return None

    def pan(self, cam, target):
        """A finger on the sky that moves the camera from cam to target, held still before it lifts so
        that the camera does not coast on."""
        lines, left = [], (target - cam) * PPU
        while abs(left) > 0.5:
            part = max(-PAN_MOST, min(PAN_MOST, left))
            x0 = HALF_W + part / 2
            lines.append("down 0 %.1f %d" % (x0, PAN_Y))
            n = max(1, int(abs(part) / PAN_STEP))
            for j in range(1, n + 1):
                lines += ["move 0 %.1f %d" % (x0 - part * j / n, PAN_Y), "frames 1"]
            # held still until the camera has caught up: lifted then, the finger leaves it at rest
            lines += ["frames 20", "up 0 %.1f %d" % (x0 - part, PAN_Y), "frames 2"]
            left -= part
        return lines + ["frames 6"]

    # ------------------------------------------------------------------ checking a round

    def verify(self, steps, start):
        """Checks each drag in the dump that followed it, against the dump before its group of drags."""
        prev = after = {i["index"]: i for i in start["items"]}
        shown = None
        for step in steps:
            if step.dump != shown:
                dump = self.read(step.dump)
                if abs(dump["camera"]["x"] - step.cam) > 0.02:
                    # a finger that missed its item scrolled the place instead: what followed was
                    # aimed at the wrong spots, and is planned again from where things are now
                    print("  the camera moved to %.2f instead of staying at %.2f: the round ends there" % (
                        dump["camera"]["x"], step.cam))
                    break
                prev, after, shown = after, {i["index"]: i for i in dump["items"]}, step.dump
            before = prev[step.item]
            it = after.get(step.item)
            name = "%d %s (item %d)" % (before["id"], self.cat.get(before["id"], {}).get("name", "?"), step.item)
            if it is None:
                self.faults.append("%s is gone after its drag to the %s" % (name, step.kind))
                continue
            where = "parent %s, attach type %d, layer %d, at %.2f %.2f" % (it["parent"], it["attachType"], it["layer"], it["x"], it["y"])
            untouched = it["parent"] == before["parent"] and abs(it["x"] - before["x"]) < 0.01 and \
                abs(it["y"] - before["y"]) < 0.01 and it["layer"] == before["layer"]
            kid = step.kid
            if untouched:
                # the finger took something else or nothing: the aim failed, tried again later
                print("  missed: the drag of %s to the %s did not take it" % (name, step.kind))
                continue
            if step.kind == "drawer":
                if it["layer"] != DRAWER_LAYER:
                    self.faults.append("%s did not go into the drawer (%s)" % (name, where))
                continue
            if step.kind == "surface":
                if it["parent"] != step.owner or it["attachType"] not in ON_SURFACE:
                    self.faults.append("%s was not taken by the surface of item %d (%s)" % (name, step.owner, where))
                    self.failed.add(kid)
                elif self.real.get(kid) in ("surface", "hop"):
                    self.real[kid] = "ground"
                    self.real_on_surface[kid] = step.item
                continue
            if step.item in self.floaters and it["parent"] is not None and \
                    after.get(it["parent"], {}).get("scriptType") == WATER:
                print("  note: %s floats in the water again instead of resting on the ground (%s)" % (name, where))
                continue
            if it["parent"] is not None and it["attachType"] in ON_SURFACE:
                # another surface caught it on its way down: the ground is tried again elsewhere
                print("  again: %s was caught by item %d on its way to the ground" % (name, it["parent"]))
                continue
            if it["parent"] is not None or it["attachType"] != 0 or self.place.band_at(it["x"], it["y"]) is None:
                self.faults.append("%s does not rest on a floor band (%s)" % (name, where))
                if kid:
                    self.failed.add(kid)
            elif (step.kind == "ground" and self.real.get(kid) == "ground" and self.real_on_surface.get(kid) == step.item) \
                    or (step.kind == "floor" and self.real.get(kid) == "floor"):
                self.real[kid] = "done"
            elif step.kind == "room" and self.real.get(before["id"]) == "ground" and \
                    self.real_on_surface.get(before["id"]) == step.item:
                self.real[before["id"]] = "done"   # made room by going back down: its round trip is done

    # ------------------------------------------------------------------ the whole check

    def check(self):
        a = self.a
        cat = self.s.catalogue(a.assets)
        self.cat = {i["id"]: i for i in cat["items"]}
        self.partners = {(c[a], c[b]) for c in cat.get("compose") or [] for a, b in (("id1", "id2"), ("id2", "id1"))}
        # 1. a look at the place: the camera's limits and the drawer's button, closed and open
        far = (self.place.border or 60.0) + 20
        self.run("look", ["ready 60", "dump %s" % self.dump_path("look0")] + self.pan(0, -far) +
                 ["dump %s" % self.dump_path("look1")] + self.pan(0, 2 * far) +
                 ["dump %s" % self.dump_path("look2"), "quit"], True)
        first = self.read("look0")
        self.run("drawer", ["ready 60", "tap %.1f %.1f" % (first["drawer"]["buttonX"], first["drawer"]["buttonY"]),
                            "wait 1", "dump %s" % self.dump_path("look3"), "quit"], True)
        self.cmin, self.cmax = self.read("look1")["camera"]["x"], self.read("look2")["camera"]["x"]
        self.button_closed = (first["drawer"]["buttonX"], first["drawer"]["buttonY"])
        opened = self.read("look3")["drawer"]
        if not opened["open"]:
            raise driver.Failed("place %d: the drawer did not open" % a.place)
        self.button_open = (opened["buttonX"], opened["buttonY"])
        self.width = self.place.border or 44.0
        # 2. what the place holds: every kind of item outside the drawer
        self.sync(first)
        self.floaters = {i["index"] for i in self.state.values()
                         if self.holder(i) is not None and self.holder(i)["scriptType"] == WATER}
        place_items = [i for i in self.state.values() if i["layer"] != DRAWER_LAYER and i["scriptType"] != CHARACTER and
                       not self.kept_inside(i)]
        self.on_surface, self.hop_to, self.hidden = {}, {}, {}
        for kid in sorted({i["id"] for i in place_items}):
            kind = self.cat.get(kid, {})
            if not kind.get("canDrag", True):
                self.why[kid] = "cannot be dragged"
                self.failed.add(kid)
                continue
            owners = [o for o in self.state.values() if o["layer"] != DRAWER_LAYER and o["scriptType"] == 0 and
                      self.accepts(o, kind) and not self.kept_inside(o)]
            widths = [self.body(i)[1] - self.body(i)[0] for i in place_items if i["id"] == kid]
            owners = [o for o in owners if any(k == "point" or x1 - x0 >= min(widths) for k, x0, x1, _ in self.surfaces(o))]
            if not kind.get("placeType", 0) or not owners:
                self.ground_only.add(kid)
                self.why[kid] = "ground only: %s" % ("its kind goes on no surface" if not kind.get("placeType", 0)
                                                   else "nothing in this place takes it")
                self.real[kid] = "floor"
            else:
                self.real[kid] = "surface"
        # 3. the rounds, each from the store the last one saved
        self.cam = first["camera"]["x"]
        left = None
        fresh = True
        while self.round < MAX_ROUNDS:
            lines, steps = self.plan_round()
            if not steps:
                break
            start = "r%d_start" % self.round
            end = "r%d_end" % self.round
            script = ["ready 60", "dump %s" % self.dump_path(start)] + lines + \
                     ["focus-lost", "frames 2", "dump %s" % self.dump_path(end), "quit"]
            try:
                self.run("round%d" % self.round, script, fresh)
                cut = False
            except driver.Failed as e:
                if "is outside the %dx%d screen" % SIZE not in str(e):
                    raise
                # an earlier drop of the round left an item elsewhere than planned, and the finger would
                # go down off the screen: the round ends there, and the place is read as it was saved
                print("  an item was not where the plan had it: the round ends there")
                cut = True
            fresh = False
            opened = self.read(start)
            if left is not None:
                self.compare(left, opened, "round %d" % self.round)
            if cut:
                steps = [st for st in steps if os.path.exists(self.dump_path(st.dump))]
                self.run("resync%d" % self.round, ["ready 60", "dump %s" % self.dump_path(end), "quit"], False)
            self.verify(steps, opened)
            left = self.read(end)
            self.sync(left)
            self.round += 1
        if left is None:
            raise driver.Failed("place %d: nothing could be dragged" % a.place)
        # 4. opened once more: the place as the last round left it
        self.run("reopen", ["ready 60", "dump %s" % self.dump_path("reopened"), "quit"], False)
        self.compare(left, self.read("reopened"), "the last reopening")
        for it in left["items"]:
            if it["layer"] != DRAWER_LAYER and it["parent"] is None and not (-TOL <= it["x"] <= self.width + TOL):
                self.faults.append("item %d (%d) ends outside the place at %.2f %.2f" % (it["index"], it["id"], it["x"], it["y"]))

    def sync(self, dump):
        """The state planned on next: the place as the round left it."""
        self.state = {i["index"]: dict(i) for i in dump["items"]}
        self.cam = dump["camera"]["x"]
        for i in self.state.values():
            i["gx"] = self.cam + (i["screenX"] - HALF_W) / PPU
            i["gy"] = CAM_Y + 5.12 - i["screenY"] / PPU
        for i in self.state.values():
            if i["layer"] == DRAWER_LAYER:
                continue
            root = i
            while root["parent"] is not None and root["parent"] in self.state:
                root = self.state[root["parent"]]
            if root["layer"] == DRAWER_LAYER:
                i["layer"] = DRAWER_LAYER
        self.version += 1
        for kid in list(self.real):
            if self.real[kid] == "hop":
                self.hop_arrived(kid)

    def hop_arrived(self, kid):
        """Once an item of the kind is near enough to a surface for one drag, it goes onto it from there."""
        items = [i for i in self.state.values() if i["id"] == kid and i["layer"] != DRAWER_LAYER]
        if self.choose_camera([("surface", it, kid) for it in items], False) is not None:
            self.kinds[kid] = self.real[kid] = "surface"
            self.hop_to.pop(kid, None)

    def compare(self, left, reopened, when):
        """Every item of the reopened place as it was left: index, id, position, layer, parent, attach type."""
        was = {i["index"]: i for i in left["items"]}
        again = {i["index"]: i for i in reopened["items"]}
        if set(was) != set(again):
            self.faults.append("%s: reopened with other items: %s" % (when, sorted(set(was) ^ set(again))))
        for index in sorted(set(was) & set(again)):
            p, q = was[index], again[index]
            same = all(p[f] == q[f] for f in ("id", "layer", "parent", "attachType"))
            if not same or abs(p["x"] - q["x"]) > 0.01 or abs(p["y"] - q["y"]) > 0.01:
                self.faults.append("%s: item %d (%d) is not where it was left: %s -> %s" % (
                    when, index, p["id"], {f: p[f] for f in ("x", "y", "layer", "parent", "attachType")},
                    {f: q[f] for f in ("x", "y", "layer", "parent", "attachType")}))

    def diagnose(self, kid):
        """Why no drag of the kind could be planned, item by item."""
        out = []
        for it in self.state.values():
            if it["id"] != kid or it["layer"] == DRAWER_LAYER:
                continue
            h = self.holder(it)
            why = "item %d at %.2f %.2f" % (it["index"], it["x"], it["y"])
            if h is not None:
                why += " on %d (%s)" % (h["index"], self.cat.get(h["id"], {}).get("name", "?"))
            if not self.grab_points(it):
                why += ": something lies in front of it everywhere"
            elif self.real[kid] in ("surface", "hop"):
                spots = self.surface_spots(it, self.cat[kid])
                why += ": %d free surface spots%s" % (len(spots), ", the nearest at %.2f" % min(
                    (s[1] for s in spots), key=lambda x: abs(x - it["x"])) if spots else "")
            out.append(why)
        return "; ".join(out) or "no item of it left in the place"

    def report(self):
        done = {k for k, v in self.real.items() if v == "done"}
        print("place %d: %d of %d kinds dragged, %d onto a surface and back, in %d rounds; %d faults" % (
            self.a.place, len(done), len(set(self.real) | set(self.why)), len(done - self.ground_only),
            self.round, len(self.faults)))
        for kid in sorted(set(self.real) | set(self.why)):
            name = "%d %s" % (kid, self.cat.get(kid, {}).get("name", "?"))
            if kid in self.why:
                print("  %s: %s" % (name, self.why[kid]))
            if self.real.get(kid) not in (None, "done"):
                print("  FAULT %s: not %s" % (name, "put onto a surface" if self.real[kid] in ("surface", "hop")
                                             else "put back on the ground"))
                print("    " + self.diagnose(kid))
                self.faults.append("kind %s unfinished" % name)
        for f in self.faults:
            if not f.startswith("kind "):
                print("  FAULT", f)


def play_place(s, place):
    c = Checker(s, place)
    c.check()
    c.report()
    if c.faults:
        raise driver.Failed("place %d: %d faults (listed above)" % (place, len(c.faults)))


# the longest runs of the suite: started first (a high cost), so that the rest fills the other slots
for n in range(1, 7):
    driver.add("place%d_check" % n, play_place, n, timeout=900, cost=1000)
