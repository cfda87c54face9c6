"""Writes the art, item models, place templates and catalogue of the salon (4), the mall (5) and
the cafe (6) from the descriptions in pb_art4/5/6.py. Run from anywhere: python3 pb_gen.py"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
from pb_svg import Pic, flat_tile  # noqa: E402

ART = os.path.join(ROOT, "content", "art")
MODELS = os.path.join(ROOT, "content", "templates", "prefabs", "model")
MAPS = os.path.join(ROOT, "content", "templates", "prefabs", "map")
CATALOGUE = os.path.join(ROOT, "content", "catalogue", "pb.json")

ITEMS = []      # catalogue records
COMPOSE = []    # recipes
SIZES = {}      # sprite name -> (w, h) in world units
PIVOTS = {}


def save_svg(family, name, pic):
    d = os.path.join(ART, family)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name + ".svg"), "w") as f:
        f.write(pic.text())
    SIZES[name] = (pic.w / 100.0, pic.h / 100.0)
    PIVOTS[name] = pic.pivot


def r3(v):
    return round(v, 3)


def box(w, h, ox, oy, trigger=None):
    b = {"size": [r3(w), r3(h)], "offset": [r3(ox), r3(oy)]}
    if trigger is not None:
        b["isTrigger"] = trigger
    return {"BoxCollider": b}


def sprite_node(name, sprite, pos=None, order=None):
    sr = {"sprite": sprite, "shader": "Sprites/Diffuse"}
    if order is not None:
        sr["sortingOrder"] = order
    n = {"name": name, "components": {"SpriteRenderer": sr}}
    if pos:
        n["pos"] = pos
    return n


def surface_platform(area, surfaces, name="Platform"):
    """area and each surface: (x0, x1, y0, y1) in the item's units; items rest on a surface's top."""
    x0, x1, y0, y1 = area
    node = {"name": name, "components": box(x1 - x0, y1 - y0, (x0 + x1) / 2, (y0 + y1) / 2, True),
            "children": []}
    for i, (a, b, c, d) in enumerate(surfaces):
        node["children"].append({"name": "Surface%d" % (i + 1) if len(surfaces) > 1 else "Surface",
                                 "components": box(b - a, d - c, (a + b) / 2, (c + d) / 2, False)})
    return node


def point_platform(area, point):
    x0, x1, y0, y1 = area
    return {"name": "Platform", "components": box(x1 - x0, y1 - y0, (x0 + x1) / 2, (y0 + y1) / 2, True),
            "children": [{"name": "Point", "pos": [r3(point[0]), r3(point[1])]}]}


def model(name, family, coll=None, children=(), sprite=None, parts=()):
    """An item model: "Model" carries the picture and the body collider; its children are the
    platforms, points and extra pictures. coll = (w, h) centred above the origin, or (w, h, ox, oy)."""
    sprite = sprite or name
    w, h = SIZES[sprite]
    if coll is None:
        coll = (w * 0.86, h * 0.96)
    if len(coll) == 2:
        coll = (coll[0], coll[1], 0, coll[1] / 2)
    m = {"name": "Model",
         "components": {"SpriteRenderer": {"sprite": sprite, "shader": "Sprites/Diffuse"}},
         "children": list(parts) + list(children)}
    m["components"].update(box(*coll, True))
    doc = {"asset": name + ".prefab", "deps": ["assets/sprite/" + family], "root": {"children": [m]}}
    with open(os.path.join(MODELS, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def item(id, name, model_name, **fields):
    rec = {"id": id, "name": name, "model": model_name}
    rec.update(fields)
    ITEMS.append(rec)
    return id


def recipe(a, b, c):
    COMPOSE.append({"id1": a, "id2": b, "id3": c})


def write_catalogue():
    os.makedirs(os.path.dirname(CATALOGUE), exist_ok=True)
    doc = {"defaults": {"scale": 1.0, "canDrag": true_()}, "items": ITEMS, "compose": COMPOSE}
    with open(CATALOGUE, "w") as f:
        f.write('{\n "defaults": {"scale": 1.0, "canDrag": true},\n "items": [\n')
        f.write(",\n".join("  " + json.dumps(r, ensure_ascii=False) for r in doc["items"]))
        f.write('\n ],\n "compose": [\n')
        f.write(",\n".join("  " + json.dumps(r) for r in doc["compose"]))
        f.write("\n ]\n}\n")


def true_():
    return True


# ---- place templates ----

class Place:
    def __init__(self, pid, width, family, sky_family):
        self.pid, self.width, self.family, self.sky_family = pid, width, family, sky_family
        self.tex = []     # background pictures
        self.sky = []     # distant-layer pictures
        self.items = []   # markers
        self.ground = []
        self.z = 0.0

    def pic(self, sprite, x, y, sx=1.0, sy=1.0, z=None, sky=False, lit=True):
        """A background picture at (x, y) (its pivot), drawn in the order of the calls."""
        if z is None:
            self.z -= 0.001
            z = self.z
        sr = {"sprite": sprite}
        if lit and not sky:
            sr["shader"] = "Sprites/Diffuse"
        n = {"name": sprite, "pos": [r3(x), r3(y), round(z, 4)], "components": {"SpriteRenderer": sr}}
        if sx != 1.0 or sy != 1.0:
            n["scale"] = [round(sx, 4), round(sy, 4)]
        (self.sky if sky else self.tex).append(n)
        return n

    def fill(self, tile, x0, y0, x1, y1, sky=False, z=None):
        """A flat tile stretched over the rectangle (tile pictures are 8 px, pivot lower left)."""
        return self.pic(tile, x0, y0, (x1 - x0) * 100 / 8.0, (y1 - y0) * 100 / 8.0, sky=sky, z=z)

    def repeat(self, sprite, x0, x1, y, step=None, sky=False):
        w = SIZES[sprite][0]
        step = step or w
        x = x0 + w * float(PIVOTS[sprite].split()[0])
        x0 = x - w * float(PIVOTS[sprite].split()[0])
        while x0 < x1 - 0.01:
            self.pic(sprite, x, y, sky=sky)
            x += step
            x0 += step

    def marker(self, id, x, y, children=()):
        """A top-level item at world (x, y); children are given at world positions too and stored
        relative to their parent node."""
        n = {"name": str(id), "pos": [r3(x), r3(y)]}
        if children:
            n["children"] = [self._local(c, x, y) for c in children]
        self.items.append(n)
        return n

    def _local(self, c, px, py):
        wx, wy = c["pos"]
        out = {"name": c["name"], "pos": [r3(wx - px), r3(wy - py)]}
        if c.get("children"):
            out["children"] = [self._local(k, wx, wy) for k in c["children"]]
        return out

    @staticmethod
    def child(id, depth, attach, x, y, children=()):
        n = {"name": "%s,%s,%d" % (id, depth, attach), "pos": [r3(x), r3(y)]}
        if children:
            n["children"] = list(children)
        return n

    def floor(self, name, x0, x1, y0, y1):
        self.ground.append({"name": name, "layer": 8,
                            "components": box(x1 - x0, y1 - y0, (x0 + x1) / 2, (y0 + y1) / 2, False)})

    def write(self):
        deps = ["assets/sprite/" + self.family, "assets/sprite/" + self.sky_family]
        scene = {"name": "SceneLayer", "children": [
            {"name": "Texture", "children": self.tex},
            {"name": "Ground", "children": self.ground},
            {"name": "Border", "pos": [self.width, 0]},
            {"name": "Item", "children": self.items}]}
        dist = {"name": "DistLayer", "children": [
            {"name": "Texture", "children": self.sky},
            {"name": "Border", "pos": [self.width, 0]},
            {"name": "Item"}]}
        doc = {"asset": "Map%d.prefab" % self.pid, "deps": deps, "root": {"children": [scene, dist]}}
        with open(os.path.join(MAPS, "map%d.json" % self.pid), "w") as f:
            json.dump(doc, f, indent=1, ensure_ascii=False)
            f.write("\n")


if __name__ == "__main__":
    import pb_gen as g
    import pb_art4
    import pb_art5
    import pb_art6
    for m in (pb_art4, pb_art5, pb_art6):
        m.build()
    g.write_catalogue()
    print("items", len(g.ITEMS), "recipes", len(g.COMPOSE))
