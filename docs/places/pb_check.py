"""Plays every kind of item of the salon (4), the mall (5) and the cafe (6) through the game, headless:
each draggable kind is dragged onto a surface that accepts it (when the place has one in view) and
back onto the floor; then the place is saved, opened again, and the reopened place must hold every
item where it was left. Usage: python3 pb_check.py BUILD_DIR [PLACE...]; exit status 1 on any fault."""
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
PPU = 720 / 10.24           # screen pixels per world unit at 1280x720
WIDTH = {4: 50.0, 5: 48.0, 6: 48.0}
VIEWS = 9                   # camera positions visited, one scroll drag apart
LEFT, RIGHT = 290, 990      # drags stay out of the edge zones, where the camera scrolls by itself


def load_catalogue():
    doc = json.load(open(os.path.join(ROOT, "content", "catalogue", "pb.json")))
    cat = {}
    for r in doc["items"]:
        rec = dict(doc.get("defaults", {}))
        rec.update(r)
        cat[r["id"]] = rec
    return cat


def surfaces(model):
    """(kind, x0, x1, top) of the first platform area of a model: its highest surface or its point."""
    doc = json.load(open(os.path.join(ROOT, "content", "templates", "prefabs", "model", model + ".json")))
    m = doc["root"]["children"][0]
    for c in m.get("children", []):
        if not c["name"].startswith("Platform"):
            continue
        best = None
        for s in c.get("children", []):
            if s["name"] == "Point":
                return ("point", s["pos"][0], s["pos"][0], s["pos"][1])
            b = s["components"]["BoxCollider"]
            top = b["offset"][1] + b["size"][1] / 2
            x0 = b["offset"][0] - b["size"][0] / 2
            if best is None or top > best[3]:
                best = ("surface", x0, x0 + b["size"][0], top)
        return best
    return None


def grab_height(model):
    """Height of the body collider's centre above the origin: where a finger picks the item up."""
    doc = json.load(open(os.path.join(ROOT, "content", "templates", "prefabs", "model", model + ".json")))
    return doc["root"]["children"][0]["components"]["BoxCollider"]["offset"][1]


def body_width(model):
    doc = json.load(open(os.path.join(ROOT, "content", "templates", "prefabs", "model", model + ".json")))
    return doc["root"]["children"][0]["components"]["BoxCollider"]["size"][0]


def accepts(owner, kind):
    types = owner.get("canPlaceTypes") or []
    pt = kind.get("placeType", 0)
    return any((t == 0 and pt != 0) or (t == pt and pt != 0) for t in types)


def run(build, place, script, store, fresh, name):
    if fresh:
        for ext in ("", "-wal", "-shm"):
            if os.path.exists(store + ext):
                os.remove(store + ext)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    path = "%s.%s.txt" % (store, name)
    with open(path, "w") as f:
        f.write(script)
    r = subprocess.run([os.path.join(build, "app", "zorvotown"), "--headless", "--fixed-dt", "0.0166667",
                        "--seed", "1", "--assets", os.path.join(build, "app", "assets"), "--store", store,
                        "--place", str(place), "--script", path], env=env, capture_output=True, text=True,
                       timeout=600)
    if r.returncode != 0:
        raise SystemExit("place %d: the game failed:\n%s%s" % (place, r.stdout, r.stderr))
    return r.stdout + r.stderr


def screen(cam, x, y):
    return (round((x - cam["x"]) * PPU + 640, 1), round((cam["y"] + 5.12 - y) * PPU, 1))


SCROLL = "drag 900 40 560 40 0.4\nwait 4\n"


def check_place(build, place, cat, tmp):
    faults = []
    store = os.path.join(tmp, "pb_check_%d.db" % place)
    # 1. learn where the camera and the items are at each view
    script = "ready 20\n" + "".join("dump %s/v%d_%d.json\n%s" % (tmp, place, k, SCROLL) for k in range(VIEWS))
    script += "quit\n"
    run(build, place, script, store, True, "views")
    views = [json.load(open("%s/v%d_%d.json" % (tmp, place, k))) for k in range(VIEWS)]
    # 2. one drag onto a surface and one back to the floor for every kind, in the first view showing it
    tested = set()
    steps = []          # (kind id, index, expected parent index or None, dump path)
    lines = ["ready 20"]
    n = 0
    moved = {}          # index -> (x, y): where earlier steps left an item
    for k, v in enumerate(views):
        cam = v["camera"]
        slot = 0
        for i in v["items"]:
            if i["index"] in moved:
                i["x"], i["y"] = moved[i["index"]]
                i["parent"] = None
                i["screenX"], i["screenY"] = screen(cam, i["x"], i["y"])
        people = [c for c in v["items"] if c["id"] < 100]

        def covered(x, y):
            """A character stands in front of this point: a finger there would take the character."""
            return any(abs(c["x"] - x) < 0.8 and c["y"] - 0.2 <= y <= c["y"] + 3.0 for c in people)
        # at the ends of the place the camera cannot scroll further, so the edge zones are safe there
        left = 60 if k == 0 else LEFT
        right = 1220 if cam["x"] >= max(w["camera"]["x"] for w in views) - 0.01 else RIGHT
        vis = [i for i in v["items"] if left < i["screenX"] < right and i["id"] >= 100]
        owners = [o for o in vis if cat.get(o["id"], {}).get("canPlaceTypes")]
        # small things first: the furniture that carries them is moved last
        vis.sort(key=lambda i: 1 if cat.get(i["id"], {}).get("canPlaceTypes") else 0)
        for it in vis:
            kind = cat.get(it["id"])
            if kind is None or not kind.get("canDrag", True) or it["id"] in tested or it["id"] < 100:
                continue
            # a thing carried behind its holder (toys in the trolley) is reached through the holder
            holder = next((o for o in v["items"] if o["index"] == it["parent"]), None)
            if holder and cat.get(holder["id"], {}).get("placeSortType") == 2:
                continue
            tested.add(it["id"])
            if covered(it["x"], it["y"] + grab_height(kind["model"])):
                continue
            grab = "@#%d" % it["index"]
            dx, dy = kind.get("dragX", 0), kind.get("dragY", 0)
            target = None
            if kind.get("placeType", 0):
                for o in owners:
                    if o["index"] == it["index"] or not accepts(cat[o["id"]], kind) or covered(o["x"], o["y"] + 1):
                        continue
                    held = sum(1 for c in v["items"] if c["parent"] == o["index"])
                    if 0 < cat[o["id"]].get("placeAmount", 0) <= held:
                        continue
                    s = surfaces(cat[o["id"]]["model"])
                    if s is None:
                        continue
                    if s[0] == "point":
                        if held:
                            continue
                        target = (o, o["x"] + s[1], o["y"] + s[3] - 0.35)
                    else:
                        # the spot of the surface farthest from what already stands on it
                        # (what stands there may be a plate or a tray that would take the item first)
                        others = [(c["x"], body_width(cat[c["id"]]["model"]) / 2 + 0.25) for c in v["items"]
                                  if c["parent"] == o["index"] and c["index"] != it["index"] and c["id"] in cat]
                        n_spots = max(1, int((s[2] - s[1]) / 0.1))
                        spots = [o["x"] + s[1] + (s[2] - s[1]) * (j + 0.5) / n_spots for j in range(n_spots)]
                        inner = [x for x in spots if o["x"] + s[1] + 0.3 <= x <= o["x"] + s[2] - 0.3] or spots
                        best = max(inner, key=lambda x: min([abs(x - c) - r for c, r in others] or [0]))
                        target = (o, best, o["y"] + s[3] + 0.1)
                    break
            moves = []
            if target:
                moves.append((target[1], target[2], target[0]["index"]))
            # the floor: a free spot of the front row, where nothing authored stands
            fx = cam["x"] - 4.4 + 1.0 * (slot % 9)
            slot += 1
            near_holder = lambda x: any(abs(o["x"] - x) < body_width(cat[o["id"]]["model"]) / 2 + 0.7
                                        for o in v["items"] if o["id"] in cat and o["y"] < 1.6
                                        and cat[o["id"]].get("canPlaceTypes"))
            while (covered(fx, 0.8) or near_holder(fx)) and slot < 40:
                fx = cam["x"] - 4.4 + 1.0 * (slot % 9)
                slot += 1
            moves.append((fx, 0.45, None))
            gy = grab_height(kind["model"])
            for wx, wy, parent in moves:
                # the item keeps the height at which the finger holds it, and shifts sideways onto it
                sx, sy = screen(cam, wx - dx, wy + gy - dy)
                n += 1
                path = "%s/s%d_%d.json" % (tmp, place, n)
                lines += ["down 0 %s" % grab, "frames 3", "move 0 %g %g" % ((sx + it["screenX"]) / 2, sy - 60),
                          "frames 6", "move 0 %g %g" % (sx, sy), "wait 0.6", "up 0 %g %g" % (sx, sy), "wait 2",
                          "dump %s" % path]
                steps.append((it["id"], it["index"], parent, path, wx, wy))
            it["x"], it["y"] = moves[-1][0], moves[-1][1]
            it["parent"] = None
            moved[it["index"]] = (it["x"], it["y"])
        lines.append(SCROLL.strip())
    lines += ["focus-lost", "frames 2", "dump %s/a%d.json" % (tmp, place), "quit"]
    log = run(build, place, "\n".join(lines) + "\n", store, True, "drags")
    for kid, index, parent, path, wx, wy in steps:
        d = {i["index"]: i for i in json.load(open(path))["items"]}
        it = d.get(index)
        name = "%d %s" % (kid, cat[kid]["name"])
        if it is None:
            faults.append("place %d: %s is gone after a drop" % (place, name))
            continue
        if parent is not None:
            if it["parent"] != parent:
                faults.append("place %d: %s was not taken by its platform %s (parent %s, at %.2f %.2f)"
                              % (place, name, parent, it["parent"], it["x"], it["y"]))
        else:
            if it["parent"] is not None or not (0.2 <= it["y"] <= 2.25) or not (0 < it["x"] < WIDTH[place]):
                faults.append("place %d: %s did not land on the floor (parent %s, at %.2f %.2f)"
                              % (place, name, it["parent"], it["x"], it["y"]))
    # 3. open the saved place again: everything where it was left
    run(build, place, "ready 20\ndump %s/b%d.json\nquit\n" % (tmp, place), store, False, "reopen")
    a = {i["index"]: i for i in json.load(open("%s/a%d.json" % (tmp, place)))["items"]}
    b = {i["index"]: i for i in json.load(open("%s/b%d.json" % (tmp, place)))["items"]}
    if set(a) != set(b):
        faults.append("place %d: reopened with other items: %s" % (place, sorted(set(a) ^ set(b))))
    for index in set(a) & set(b):
        ia, ib = a[index], b[index]
        if ia["id"] != ib["id"] or ia["parent"] != ib["parent"] or abs(ia["x"] - ib["x"]) > 0.01 or \
                abs(ia["y"] - ib["y"]) > 0.01:
            faults.append("place %d: item %d (%d) moved on reopening: %s -> %s" % (
                place, index, ia["id"], (ia["x"], ia["y"], ia["parent"]), (ib["x"], ib["y"], ib["parent"])))
    kinds = {r for r in cat if r // 1000 == place}
    untested = sorted(r for r in kinds - tested if cat[r].get("canDrag", True) and
                      not any(s[0] == r for s in steps))
    warnings = [l for l in log.splitlines() if "warning" in l or "error" in l]
    return faults, tested, untested, warnings


def main():
    build = sys.argv[1]
    places = [int(p) for p in sys.argv[2:]] or [4, 5, 6]
    cat = load_catalogue()
    tmp = "/tmp/pb_check"
    os.makedirs(tmp, exist_ok=True)
    bad = 0
    for p in places:
        faults, tested, untested, warnings = check_place(build, p, cat, tmp)
        print("place %d: %d kinds dragged, %d faults" % (p, len(tested), len(faults)))
        for f in faults:
            print("  FAULT", f)
        if untested:
            print("  not reached (draggable, placed only by code or not in view):", untested)
        for w in sorted(set(warnings)):
            print("  log:", w)
        bad += len(faults)
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
