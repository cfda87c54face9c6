#!/usr/bin/env python3
"""Contact sheets of the town's machines in each of their states, by real touches through the headless
game: per place, one run looks at every machine in turn, takes a screenshot of it as the place first
shows it, then touches it into each of its other states (a tap, or a pull for a blind) with a screenshot
after each: containers, lids, hatches and two-state things closed and open; the fridge with its left,
then its right side open; the push-pull wardrobe with its left compartment open and with the doors
crossed; the roller curtain in each design; the blind at rest and at its far stop; the lift with its
doors open, closing and shut on a rider taken from the drawer. One picture per place (a row per
machine, its states across) is made from crops of those screenshots around the machine.

The touch points are those of the machine scenarios (tests/scenarios/machines.py): where nothing lies
in front of the machine, on its collider as it is.

Usage: machine_sheet.py [--build DIR] [--work DIR] [--out DIR] [--place N ...] [--scale S]
Without arguments every place with machines is done with the build in build/asan, the screenshots left
in build/asan/machine_sheets/ and the sheets written to docs/machines/ (machines_place<N>.png). Needs
PIL (Debian's python3-pil, for /usr/bin/python3)."""
import argparse
import os
import sys
import types

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "scenarios"))
import driver  # noqa: E402
import machines as m  # noqa: E402  (the machine kinds, touch points and screen geometry)

# Full-size screens: the crops are read by people.
m.SIZE = (1280, 720)
m.PPU = m.SIZE[1] / 10.24
MARGIN = 0.5  # world units of surroundings kept around a machine on its crop
TAP = m.SETTLE
LATER = "later:"  # a step label so marked is taken after every other machine's steps


def tap_lines(pt, wait=TAP):
    return ["tap %s %s" % pt, wait]


def steps_of(p, look, item):
    """The states of a machine after the first: (label, script lines that bring it there)."""
    kind = item["scriptType"]
    box = lambda path: m.body(p, item, path)  # noqa: E731
    point = lambda b: b and m.clear_point(p, look, item, b)  # noqa: E731
    if kind == m.FRIDGE:
        left, right = point(box("Model/LeftDoor")), point(box("Model/RightDoor"))
        if not left or not right:
            return None
        return [("left open", tap_lines(left)), ("closed again", tap_lines(right)),
                ("right open", tap_lines(right))]
    if kind == m.PUSH_PULL:
        left, right = point(box("Model/Front/LeftDoor")), point(box("Model/Front/RightDoor"))
        if not left or not right:
            return None
        # The doors cross only once the machines kept inside have been touched (see LATER).
        return [("left door pushed right", tap_lines(left)), (LATER + "doors crossed", tap_lines(right))]
    if kind == m.ROPE:
        pt = point(m.live(p, look, item))
        if not pt:
            return None
        curtains = [i for i in look["items"] if i["scriptType"] == m.CURTAIN]
        designs = max(m.curtain_designs(p, curtains[0]), 1) if curtains else 1
        return [("design %d" % ((k + 1) % designs), ["tap %s %s" % pt, "wait 4.6"]) for k in range(designs)]
    if kind == m.BLIND:
        lines = m.blind_pull(p, look, item)
        if not lines:
            return None
        # One long pull: to the far stop.
        x0, y0, x1, y1 = [float(v) for v in lines[0].split()[1:5]]
        end = min(max(y0 + (y1 - y0) / abs(y1 - y0) * 8 * m.PPU, 2), m.SIZE[1] - 2)
        return [("at its far stop", ["drag %s %s %s %s 1.0" % (x0, y0, x0, round(end, 1)), "wait 0.3"])]
    if kind == m.LIFT:
        return []  # ridden at the end of the run
    touch = m.kinds(p)[kind][1](p, look, item)
    return None if touch is None else [("touched", touch)]


def lift_steps(p, look, lift, drawer_shut, drawer_open, rider):
    """A rider out of the drawer onto the floor and into the lift, then a tap: the doors closing and shut."""
    floor = m.screen(look, look["camera"]["x"] - 3, m.FLOOR_Y)
    into = m.screen(look, lift["x"] + 0.5 * lift["dirX"], lift["y"] + 2.0)
    board = ["tap %s %s" % drawer_shut, "wait 1", "drag @#%d %s %s 0.6" % ((rider,) + floor), "wait 1",
             "tap %s %s" % drawer_open, "wait 1", "drag @#%d %s %s 0.6" % ((rider,) + into), "wait 1.5"]
    # The rider stands in the middle: the cabin is tapped near its top left.
    model = m.body(p, lift)
    call = m.screen(look, model[0] + 0.15, model[3] - 0.3)
    return [("a rider inside", board), ("doors closing", ["tap %s %s" % call, "wait 0.5"]),
            ("doors shut", ["wait 0.5"])]


def crop_box(p, look, item):
    """The world box shown for a machine: its collider with a margin (a blind or curtain with the whole
    length it travels)."""
    x0, x1, y0, y1 = m.live(p, look, item) or (item["x"] - 1, item["x"] + 1, item["y"], item["y"] + 2)
    if item["scriptType"] == m.BLIND:
        span = m.blind_range(p, item)
        if span:
            y0, y1 = y0 + min(span[0], 0), y1 + max(span[1], 0)
    if item["scriptType"] == m.LIFT:
        x0, x1 = x0 - 1.3, x1 + 1.3  # the doors slide in from beside the cabin
    if item["scriptType"] in (m.SHOW, m.GAS_STOVE, m.ANIM_CHANGER):
        y1 += 1.0  # what is shown (a flame, a jack on its spring) may rise above the body
    if item["scriptType"] == m.ROPE:
        # The rope's pull shows on the curtain beside it.
        for c in (i for i in look["items"] if i["scriptType"] == m.CURTAIN):
            cb = m.live(p, look, c)
            if cb:
                x0, x1, y0, y1 = min(x0, cb[0]), max(x1, cb[1]), min(y0, cb[2]), max(y1, cb[3])
    return (x0 - MARGIN, x1 + MARGIN, y0 - MARGIN, y1 + MARGIN)


def shoot_place(s, n, out):
    p = m.Place(s, n)
    p.s = s
    # Every place as a first visit shows it.
    for name in ("probe%d.db" % n, "shots%d.db" % n):
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(s.path(name + suffix)):
                os.remove(s.path(name + suffix))
    p.catalogue = m.catalogue_of(s)
    p.run("all%d" % n, ["dump all%d.json" % n], store="probe%d.db" % n)
    first = p.dump("all%d.json" % n)
    table = m.kinds(p)
    items = [i for i in first["items"] if i["scriptType"] in table and i["layer"] != m.DRAWER_LAYER]
    if not items:
        return None
    lifts = [i for i in items if i["scriptType"] == m.LIFT]
    items = [i for i in items if i["scriptType"] != m.LIFT] + lifts[:1]
    p.run("look%d" % n, ["look @#%d\ndump look%d_%d.json" % (i["index"], n, i["index"]) for i in items] +
          ["dump drawer%d_shut.json" % n], store="probe%d.db" % n)
    shut = p.dump("drawer%d_shut.json" % n)["drawer"]
    shut = (shut["buttonX"], shut["buttonY"])
    p.run("drawer%d" % n, ["tap %s %s" % shut, "wait 1", "dump drawer%d_open.json" % n], store="probe%d.db" % n)
    opened = p.dump("drawer%d_open.json" % n)
    rider = next((i["index"] for i in opened["items"] if i["scriptType"] == m.CHARACTER and
                  i["layer"] == m.DRAWER_LAYER and 80 < i["screenY"] < m.SIZE[1] - 80), None)
    # Holders first: what is kept inside a machine is touched once its holder is open.
    owners = {i["index"]: i["parent"] for i in first["items"]}

    def depth(i):
        d, at = 0, owners.get(i["index"])
        while at is not None and d < 8:
            d, at = d + 1, owners.get(at)
        return d
    items.sort(key=lambda i: (i["scriptType"] == m.LIFT, depth(i)))
    lines, rows, later = [], [], []
    for i in items:
        look = p.dump("look%d_%d.json" % (n, i["index"]))
        it = m.find(look, i["index"])
        if it["scriptType"] == m.LIFT:
            steps = lift_steps(p, look, it, shut, (opened["drawer"]["buttonX"], opened["drawer"]["buttonY"]),
                               rider) if rider is not None else None
        else:
            steps = steps_of(p, look, it)
        if steps is None:
            print("place %d: %s %d: no part to touch" % (n, i["name"], i["index"]))
            continue
        if it["scriptType"] == m.LIFT:  # the ride ends the place: after everything else
            lines += later
            later = []
        shots = []
        lines += ["look @#%d" % i["index"]]
        for k, (label, touch) in enumerate([("as found", [])] + steps):
            name = "p%d_%d_%d" % (n, i["index"], k)
            step = touch + ["screenshot %s.png" % name, "dump %s.json" % name]
            if label.startswith(LATER):
                label = label[len(LATER):]
                later += ["look @#%d" % i["index"]] + step
            else:
                lines += step
            shots.append((label, name))
        rows.append((i, look, shots))
    lines += later
    lines += ["focus-lost", "frames 2"]
    p.run("shots%d" % n, lines, store="shots%d.db" % n)
    return sheet(s, p, n, rows, out)


def sheet(s, p, n, rows, out):
    from PIL import Image, ImageDraw
    crops = []
    for item, look, shots in rows:
        x0, x1, y0, y1 = crop_box(p, look, m.find(look, item["index"]))
        row = []
        for label, name in shots:
            path = s.path(name + ".png")
            if not os.path.exists(path):
                continue
            dump = s.dump(name + ".json")
            sx0, sy0 = m.screen(dump, x0, y1)
            sx1, sy1 = m.screen(dump, x1, y0)
            im = Image.open(path).convert("RGB")
            box = tuple(int(v) for v in (max(sx0, 0), max(sy0, 0), min(sx1, im.width), min(sy1, im.height)))
            row.append((label, im.crop(box)))
        crops.append(("%d %s" % (item["id"], item["name"].split(" ")[-1] if " " in item["name"] else item["name"]),
                      row))
    if not crops:
        return None
    scale = s.scale
    pad, head = 6, 16
    cell_w = [max(int(c.width * scale) for _, c in row) if row else 0 for _, row in crops]
    width = max(sum(int(c.width * scale) + pad for _, c in row) for _, row in crops) + pad
    heights = [max(int(c.height * scale) for _, c in row) + head + pad if row else 0 for _, row in crops]
    pic = Image.new("RGB", (max(width, 200), sum(heights) + pad), (255, 255, 255))
    draw = ImageDraw.Draw(pic)
    y = pad
    for (title, row), h, _ in zip(crops, heights, cell_w):
        x = pad
        draw.text((x, y), title, fill=(0, 0, 0))
        for label, c in row:
            im = c.resize((int(c.width * scale), int(c.height * scale)), Image.LANCZOS)
            pic.paste(im, (x, y + head))
            draw.text((x + 2, y + head + im.height - 12), label, fill=(200, 0, 0))
            x += im.width + pad
        y += h
        draw.line([(0, y - pad // 2), (pic.width, y - pad // 2)], fill=(210, 210, 210))
    os.makedirs(out, exist_ok=True)
    path = os.path.join(out, "machines_place%d.png" % n)
    pic.quantize(colors=224, method=Image.MEDIANCUT).save(path, optimize=True)
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "asan"))
    ap.add_argument("--work", default=None, help="where the runs leave their screenshots (default: BUILD/machine_sheets)")
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "machines"))
    ap.add_argument("--place", type=int, action="append", help="a place 1-6 (default: all)")
    ap.add_argument("--scale", type=float, default=0.8, help="scale of the crops on the sheets")
    a = ap.parse_args()
    work = os.path.abspath(a.work or os.path.join(a.build, "machine_sheets"))
    os.makedirs(work, exist_ok=True)
    s = driver.Scenario(types.SimpleNamespace(
        game=os.path.join(a.build, "app", "zorvotown"), bundle=None, game_assets=os.path.join(a.build, "app", "assets"),
        test_assets=None, atlases=None, root=ROOT, work=work))
    s.scale = a.scale
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
    for n in a.place or [1, 2, 3, 4, 5, 6]:
        try:
            path = shoot_place(s, n, os.path.abspath(a.out))
        except driver.Failed as e:
            print("place %d: %s" % (n, e))
            continue
        if path:
            print("sheet", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
