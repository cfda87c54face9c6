"""The town's machines worked by real touches: every container, door, lid, curtain, blind, switch and lift
placed in a place of the town is looked at, tapped (the blind is pulled), and its saved record must show
the change its behaviour makes; what a shut machine holds must stay inside when a finger tries to take
it out first; the place then loses focus and is opened again from its store, where
every machine must come back as it was left and a second touch must turn it back. Further cases play
the fridge (a cup put inside stays inside, out of reach, while it is closed), the toilet (what is
dropped into the open bowl is gone) and the lift between places 4 and 6 with a rider.

The machines of a place are found in the place's own dump by their script type, so that a machine the
artists place later is played without a new line here. Touch points on a machine's parts (a fridge door,
a blind's sheet) come from its model template and the camera of the dump taken after `look`."""
import json
import os
import shutil

import driver
from driver import expect

# Half of 1280x720, like the per-place scenarios: the software drawing is most of a frame's time.
SIZE = (640, 360)
PPU = SIZE[1] / 10.24  # screen pixels per world unit; the camera shows 10.24 units from y 0 up
SETTLE = "wait 1.5"    # the longest door animation is one second
SHOTS = os.environ.get("MACHINES_SHOTS") == "1"  # a screenshot before and after every touch

CONTAINER, SLIDING_DOOR, PUSH_PULL, FRIDGE, TOILET, OVEN = 7, 8, 20, 41, 55, 56
CAT_HATCH, SUITCASE, CAT_BOX, DISH_WASHER, TRASHCAN = 60, 62, 81, 92, 49
CURTAIN, ROPE, LIFT, BLIND, CHANGER, SHOW, GAS_STOVE, ANIM_CHANGER = 47, 48, 73, 74, 77, 79, 82, 85
CHARACTER = 1
DRAWER_LAYER = 9
LIFT_PLACES = (4, 6)  # the tower's lift runs between the salon and the cafe


def load_json(path):
    with open(path) as f:
        return json.load(f)


class Models:
    """Named parts of the item models, read from their templates."""

    def __init__(self, root):
        self.dir = os.path.join(root, "content", "templates", "prefabs", "model")
        self.cache = {}

    def root(self, name):
        if name not in self.cache:
            path = os.path.join(self.dir, name + ".json")
            self.cache[name] = load_json(path)["root"] if os.path.exists(path) else {}
        return self.cache[name]

    def point(self, name, path):
        """The local centre of the part at `path` ("Model/LeftDoor"): its position plus its box
        collider's offset, or None when the model has no such part."""
        node, x, y = self.root(name), 0.0, 0.0
        for part in path.split("/"):
            node = next((c for c in node.get("children", []) if c.get("name") == part), None)
            if node is None:
                return None
            px, py = (node.get("pos") or [0, 0])[:2]
            x, y = x + px, y + py
        box = node.get("components", {}).get("BoxCollider")
        if box:
            ox, oy = box.get("offset", [0, 0])[:2]
            x, y = x + ox, y + oy
        return x, y


class Place:
    """One place of the town played from one store: each run's dumps are read back by name."""

    def __init__(self, s, place):
        self.s, self.place = s, place
        self.models = Models(s.root)
        self.store = "place%d.db" % place

    def run(self, name, lines, store=None):
        self.s.play(["ready 60"] + lines + ["quit"], name=name, place=self.place, size=SIZE,
                    store=store or self.store)

    def dump(self, name):
        return self.s.dump(name)


def model_of(catalogue, item):
    entry = catalogue.get(item["id"])
    return entry.get("model") if entry else None


def screen(dump, x, y):
    """The screen point of world point (x, y) under the dump's camera."""
    cam = dump["camera"]
    return (round((x - cam["x"]) * PPU + SIZE[0] / 2, 1), round(SIZE[1] - (y - cam["y"] + 5.12) * PPU, 1))


def state(item):
    """The saved "33" of an item's record (0 when the record leaves it out)."""
    return int(item["record"].get("33", 0))


def find(dump, index):
    return driver.items(dump).get(index)


def catalogue_of(s):
    return {e["id"]: e for e in s.catalogue(s.game_assets)["items"]}


# -- What a touch on each kind of machine does ----------------------------------------------------------
# Each kind gives the script lines of a touch, `touch(p, look, item)` -> lines or None (no art to touch),
# and checks the item after it, `check(dump, item, was)` -> None or what was wrong, where `was` is the
# item as the place first showed it: the first touch changes it, the second (after the reopen) brings it
# back.


def body(p, item, path="Model"):
    """The world box (x0, x1, y0, y1) of the box collider of a part of an item's model (a character:
    roughly its figure), or None."""
    if item["scriptType"] == CHARACTER:
        return (item["x"] - 0.9, item["x"] + 0.9, item["y"] - 0.3, item["y"] + 3.2)
    node, x, y = p.models.root(model_of(p.catalogue, item)), 0.0, 0.0
    for part in path.split("/"):
        node = next((c for c in node.get("children", []) if c.get("name") == part), None)
        if node is None:
            return None
        px, py = (node.get("pos") or [0, 0])[:2]
        x, y = x + px, y + py
    box = node.get("components", {}).get("BoxCollider")
    if not box:
        return None
    scale = p.catalogue.get(item["id"], {}).get("scale") or 1.0
    ox, oy = box.get("offset", [0, 0])[:2]
    cx, cy = item["x"] + (x + ox) * scale * item["dirX"], item["y"] + (y + oy) * scale
    w, h = box["size"][0] * scale / 2, box["size"][1] * scale / 2
    return (cx - w, cx + w, cy - h, cy + h)


BUTTONS = 40  # screen pixels kept clear around the drawer's and the back button's centres
BACK_BUTTON = (35, 35)


def clear_point(p, dump, item, box, top_first=True):
    """A screen point of the world box where no other item lies in front of this one and no button of
    the screen: near the top first, where what a machine holds seldom reaches."""
    others = [o for o in dump["items"] if o["index"] != item["index"] and o["layer"] != DRAWER_LAYER and
              o["z"] < item["z"]]
    covers = [b for b in (body(p, o) for o in others) if b]
    buttons = [BACK_BUTTON] + ([(dump["drawer"]["buttonX"], dump["drawer"]["buttonY"])] if dump.get("drawer") else [])
    x0, x1, y0, y1 = box
    heights = (0.85, 0.7, 0.5, 0.3, 0.15)
    for fy in heights if top_first else heights[::-1]:
        for fx in (0.5, 0.3, 0.7, 0.15, 0.85):
            x, y = x0 + (x1 - x0) * fx, y0 + (y1 - y0) * fy
            if any(b[0] <= x <= b[1] and b[2] <= y <= b[3] for b in covers):
                continue
            sx, sy = screen(dump, x, y)
            if 0 < sx < SIZE[0] and 0 < sy < SIZE[1] and all(abs(sx - bx) > BUTTONS or abs(sy - by) > BUTTONS
                                                             for bx, by in buttons):
                return sx, sy
    return None


def live(p, look, item, shape="Model"):
    """The world box of an item's collider as it is now: the size of `shape`'s collider in the model,
    centred where the dump shows the collider (a sliding or pulled part has taken it along)."""
    box = body(p, item, shape)
    if box is None:
        return None
    cam = look["camera"]
    cx = (item["screenX"] - SIZE[0] / 2) / PPU + cam["x"]
    cy = (SIZE[1] - item["screenY"]) / PPU + cam["y"] - 5.12
    w, h = (box[1] - box[0]) / 2, (box[3] - box[2]) / 2
    return (cx - w, cx + w, cy - h, cy + h)


def tap_at(where, wait=SETTLE):
    """A tap on the world box that `where(p, look, item)` gives."""
    def lines(p, look, item):
        box = where(p, look, item)
        pt = box and clear_point(p, look, item, box)
        return None if pt is None else ["tap %s %s" % pt, wait]
    return lines


def whole(p, look, item):
    return live(p, look, item)


def container_shape(p, look, item):
    # The item's own collider takes the shape of "Open" or of "Close".
    return live(p, look, item, "Model/Open" if state(item) else "Model/Close")


def fridge_door(p, look, item):
    # Closed, the left door opens; open, the half still shut is the fridge's body, and a tap on its door
    # closes the open one.
    return body(p, item, "Model/RightDoor" if state(item) == 1 else "Model/LeftDoor")


def push_pull_door(p, look, item):
    # The left door stands on the track's right stop once it has been pushed.
    left, right = body(p, item, "Model/Front/LeftDoor"), body(p, item, "Model/Front/RightDoor")
    if not left or not right:
        return None
    if int(item["record"].get("36", 0)) == 1:
        shift = right[0] - left[0]
        return (left[0] + shift, left[1] + shift, left[2], left[3])
    return left


changer_shape = container_shape


def flips(key="33"):
    def check(after, item, was, first):
        got, before = int(item["record"].get(key, 0)), int(was["record"].get(key, 0))
        if first and got == before:
            return "record key %s is still %s" % (key, got)
        if not first and got != before:
            return "record key %s is %s, not back to %s" % (key, got, before)
        return None
    return check


def push_pull_check(after, item, was, first):
    # The first tap pushes the left door over to the right stop: both doors there, the left compartment
    # open. The second lands on the two doors stacked at the right, where the right door is in front: it
    # slides to the left stop and the doors cross, closing both compartments.
    doors = int(item["record"].get("36", 0)), int(item["record"].get("37", 1))
    want = (1, 1) if first else (1, 0)
    return None if doors == want else "the doors (36, 37) are at %s, not %s" % (doors, want)


def cat_hatch_check(after, item, was, first):
    what = flips()(after, item, was, first)
    if what:
        return "the hatch: " + what
    boxes = [i for i in after["items"] if i["scriptType"] == CAT_BOX]
    if boxes and state(boxes[0]) != state(item):
        return "the cat box behind the hatch is in state %s, the hatch in %s" % (state(boxes[0]), state(item))
    return None


def rope_check_for(designs):
    def check(after, item, was, first):
        curtains = [i for i in after["items"] if i["scriptType"] == CURTAIN]
        if not curtains:
            return "the place has a pull rope but no curtain"
        got, pulls = state(curtains[0]), 1 if first else 2
        want = pulls % max(designs(curtains[0]), 1)
        return None if got == want else "the curtain shows design %s after %s pulls, not %s" % (got, pulls, want)
    return check


BLIND_PULL = 1.0  # world units of the first pull; the second goes on to the screen's edge


def blind_range(p, item):
    lo, hi = p.models.point(model_of(p.catalogue, item), "MinY"), p.models.point(model_of(p.catalogue, item), "MaxY")
    return None if lo is None or hi is None else (min(lo[1], hi[1]), max(lo[1], hi[1]))


def pulled_down(span):
    # A blind rests at local y 0, at one of its stops: the pull goes to the other.
    return abs(span[1]) < abs(span[0])


def blind_pull(p, look, item):
    span = blind_range(p, item)
    sheet = live(p, look, item)
    if span is None or sheet is None:
        return None
    # Grabbed where it hangs now, at the end away from the pull so that the finger has room.
    hang = float(item["record"].get("39", "0"))
    down = pulled_down(span)
    pt = clear_point(p, look, item, sheet, top_first=down)
    if pt is None:
        return None
    reach = (BLIND_PULL if hang == 0 else 8) * PPU * (1 if down else -1)
    end = min(max(round(pt[1] + reach, 1), 2), SIZE[1] - 2)
    # A slow pull: a quick flick would be a tap.
    return ["drag %s %s %s %s 1.0" % (pt[0], pt[1], pt[0], end), "wait 0.3"]


def blind_check_for(p):
    def check(after, item, was, first):
        got = float(item["record"].get("39", "nan"))
        lo, hi = blind_range(p, item)
        start = float(was["record"].get("39", "0"))
        down = pulled_down((lo, hi))
        if first:
            want = start - BLIND_PULL if down else start + BLIND_PULL
            return None if abs(got - want) < 0.1 else "the blind is at %s, not pulled from %s to %s" % (
                got, start, want)
        want = lo if down else hi
        return None if abs(got - want) < 1e-3 else "the blind is at %s, not at its stop %s" % (got, want)
    return check


def lift_check(after, item, was, first):
    # An empty lift only buzzes: the place stays.
    return None if after["screen"] == "SCENE_%d" % item["mapId"] else "the empty lift left for " + after["screen"]


def curtain_designs(p, item):
    """The number of designs of a roller curtain: the children of its "Curtain" node."""
    node = p.models.root(model_of(p.catalogue, item))
    for part in ("Model", "Curtain"):
        node = next((c for c in node.get("children", []) if c.get("name") == part), {})
    return len(node.get("children", []))


def kinds(p):
    def designs(item):
        return curtain_designs(p, item)
    return {
        CONTAINER: ("cupboard", tap_at(container_shape), flips()),
        OVEN: ("oven", tap_at(container_shape), flips()),
        DISH_WASHER: ("dish washer", tap_at(container_shape), flips()),
        SLIDING_DOOR: ("sliding door", tap_at(whole), flips()),
        PUSH_PULL: ("push-pull cabinet", tap_at(push_pull_door), push_pull_check),
        FRIDGE: ("fridge", tap_at(fridge_door), flips()),
        TOILET: ("toilet", tap_at(whole), flips()),
        CAT_HATCH: ("cat hatch", tap_at(whole), cat_hatch_check),
        SUITCASE: ("suitcase", tap_at(whole), flips()),
        # The new design rolls down over four seconds.
        ROPE: ("curtain rope", tap_at(whole, "wait 4.6"), rope_check_for(designs)),
        BLIND: ("blind", blind_pull, blind_check_for(p)),
        LIFT: ("lift", tap_at(whole, "wait 2.2"), lift_check),
        CHANGER: ("two-state thing", tap_at(changer_shape), flips()),
        SHOW: ("show-hide thing", tap_at(whole), flips()),
        GAS_STOVE: ("gas stove", tap_at(whole), flips()),
        ANIM_CHANGER: ("animated two-state thing", tap_at(whole), flips()),
    }


HOLDERS = (CONTAINER, OVEN, DISH_WASHER, PUSH_PULL, FRIDGE, SUITCASE)


def shut_inside(dump, item):
    """Something a shut container, cabinet, fridge or suitcase holds, on screen, or None."""
    if item["scriptType"] not in HOLDERS:
        return None
    shut = (item["record"].get("36", 0), item["record"].get("37", 1)) != (1, 1) and \
        (item["record"].get("36", 0), item["record"].get("37", 1)) != (0, 0) \
        if item["scriptType"] == PUSH_PULL else state(item) == 0
    inside = [i for i in dump["items"] if i["parent"] == item["index"] and 2 * PPU < i["screenY"] < SIZE[1] and
              0 < i["screenX"] < SIZE[0]]
    return inside[0] if shut and inside else None


def machines_of_place(s, place):
    """Every machine of the place, looked at and touched, then reopened and touched back."""
    p = Place(s, place)
    p.catalogue = catalogue_of(s)
    table = kinds(p)
    p.run("first_look", ["dump first.json"])
    first_dump = p.dump("first.json")
    machines = [i for i in first_dump["items"] if i["scriptType"] in table and i["layer"] != DRAWER_LAYER]
    expect(machines, "place %d has no machine" % place)
    # A machine kept inside another (a jack-in-the-box in a wardrobe) is touched after its holder has
    # opened, and in the second round, before its holder shuts.
    owners = {i["index"]: i["parent"] for i in first_dump["items"]}

    def depth(i):
        d, at = 0, owners.get(i["index"])
        while at is not None and d < 8:
            d, at = d + 1, owners.get(at)
        return d
    machines.sort(key=depth)
    faults = []

    def touch_round(name, first):
        # Looks first, on a copy of the store (the camera jumps, so every touch point is known), then
        # touches.
        for suffix in ("", "-wal", "-shm"):  # the store is written ahead into its log
            if os.path.exists(p.s.path(p.store + suffix)):
                shutil.copyfile(p.s.path(p.store + suffix), p.s.path("look.db" + suffix))
        order = machines if first else machines[::-1]
        p.run(name + "_look", ["look @#%d\ndump %s_look_%d.json" % (m["index"], name, m["index"]) for m in order],
              store="look.db")
        lines = []
        for m in order:
            look = p.dump("%s_look_%d.json" % (name, m["index"]))
            touch = table[m["scriptType"]][1](p, look, find(look, m["index"]))
            if touch is None:
                faults.append("%s %d: its art lacks the part to touch" % (table[m["scriptType"]][0], m["index"]))
                continue
            before = ["screenshot %s_%d_before.png" % (name, m["index"])] if SHOTS else []
            after = ["screenshot %s_%d.png" % (name, m["index"])] if SHOTS else []
            lines += ["look @#%d" % m["index"]]
            held = shut_inside(look, find(look, m["index"])) if first else None
            if held:
                # A try to take out what the shut machine holds; a drag that takes nothing pans the place.
                lines += ["drag @#%d %s %s 0.4" % (held["index"], held["screenX"], max(held["screenY"] - 2 * PPU, 2)),
                          "wait 0.5", "dump reach_%d.json" % m["index"], "look @#%d" % m["index"]]
                reach.append((m, held))
            lines += before + touch + after + ["dump %s_%d.json" % (name, m["index"])]
        lines += ["dump %s_end.json" % name, "focus-lost", "frames 2"]
        p.run(name, lines)
        return p.dump("%s_end.json" % name)

    def check(name, m, dump, first):
        kind, _, test = table[m["scriptType"]]
        got = find(dump, m["index"])
        if got is None:
            faults.append("%s: %s %d is gone" % (name, kind, m["index"]))
            return
        what = test(dump, got, m, first)
        if what:
            faults.append("%s: %s %d (%s): %s" % (name, kind, m["index"], m["name"], what))

    reach = []
    touch_round("touch", True)
    for m, held in reach:
        got = find(p.dump("reach_%d.json" % m["index"]), held["index"])
        if got is None or got["parent"] != m["index"]:
            faults.append("%s %d (%s): the %s inside was taken out while it was shut: %s" % (
                table[m["scriptType"]][0], m["index"], m["name"], held["name"], got))
    for m in machines:
        if os.path.exists(p.s.path("touch_%d.json" % m["index"])):
            check("after its touch", m, p.dump("touch_%d.json" % m["index"]), True)
    # Reopened from the store: as it was left; a second touch turns it back.
    p.run("reopen", ["dump reopen.json"])
    reopen = p.dump("reopen.json")
    for m in machines:
        if m["scriptType"] != LIFT:
            check("reopened", m, reopen, True)
    touch_round("again", False)
    for m in machines:
        if os.path.exists(p.s.path("again_%d.json" % m["index"])):
            check("after the second touch", m, p.dump("again_%d.json" % m["index"]), m["scriptType"] == LIFT)
    expect(not faults, "place %d:\n  " % place + "\n  ".join(faults))


for n in (1, 4, 5, 6):
    driver.add("machines_place%d" % n, machines_of_place, n, timeout=240)


# -- The lift between places 4 and 6 with a rider --------------------------------------------------------

FLOOR_Y = 1.2  # world height of a point on every tower floor, in front of the furniture


def lift_of(dump):
    lifts = [i for i in dump["items"] if i["scriptType"] == LIFT]
    expect(len(lifts) == 1, "%s has %d lifts" % (dump["screen"], len(lifts)))
    return lifts[0]


def cabin_point(p, cat, dump, lift, rider):
    """A point of the cabin's body beside its rider, where a tap reaches the lift and not the rider."""
    box = p.models.root(model_of(cat, lift))
    model = next(c for c in box["children"] if c["name"] == "Model")
    off, size = model["components"]["BoxCollider"]["offset"], model["components"]["BoxCollider"]["size"]
    # Near the top of the cabin, on its left (on the right the drawer's button may cover it) unless the
    # rider stands there.
    side = 1 if rider["x"] < lift["x"] - 0.3 * lift["dirX"] else -1
    x = lift["x"] + side * (size[0] / 2 - 0.15) * lift["dirX"] + off[0]
    y = lift["y"] + off[1] + size[1] / 2 - 0.3
    return screen(dump, x, y)


@driver.case(timeout=240)
def lift_ride(s):
    """A character taken from the drawer onto the salon's floor and into its lift; the place is left and
    reopened (the rider waits in the lift); a tap closes the doors and brings the rider to the cafe, whose
    lift shows it and whose touches work: it is taken out onto the floor and put back, and a tap takes it
    up to the salon again."""
    p = Place(s, 4)
    cat = p.catalogue = catalogue_of(s)
    # Where things are on screen: the salon's lift after a look, the drawer open and shut; the cafe's lift.
    p.run("probe4", ["dump probe4_all.json"], store="probe4.db")
    lift4 = lift_of(p.dump("probe4_all.json"))
    p.run("probe4_look", ["look @#%d" % lift4["index"], "dump probe4.json"], store="probe4.db")
    probe4 = p.dump("probe4.json")
    shut = probe4["drawer"]["buttonX"], probe4["drawer"]["buttonY"]
    p.run("probe4_drawer", ["look @#%d" % lift4["index"], "tap %s %s" % shut, "wait 1", "dump drawer4.json"],
          store="probe4.db")
    drawer4 = p.dump("drawer4.json")
    opened = drawer4["drawer"]["buttonX"], drawer4["drawer"]["buttonY"]
    waiting = [i for i in drawer4["items"] if i["scriptType"] == CHARACTER and i["layer"] == DRAWER_LAYER and
               40 < i["screenY"] < SIZE[1] - 40]
    expect(waiting, "no character is in sight in the salon's open drawer")
    rider = waiting[0]["index"]
    p6 = Place(s, 6)
    p6.run("probe6", ["dump probe6_all.json"], store="probe6.db")
    lift6 = lift_of(p6.dump("probe6_all.json"))
    p6.run("probe6_look", ["look @#%d" % lift6["index"], "dump probe6.json"], store="probe6.db")
    probe6 = p6.dump("probe6.json")

    # Aboard: out of the drawer onto the floor, the drawer shut, onto the lift's floor.
    floor4 = screen(probe4, probe4["camera"]["x"] - 2, FLOOR_Y)
    into4 = screen(probe4, lift4["x"] + 0.5 * lift4["dirX"], lift4["y"] + 2.0)
    p.run("board", ["look @#%d" % lift4["index"], "tap %s %s" % shut, "wait 1",
                    "drag @#%d %s %s 0.6" % ((rider,) + floor4), "wait 1", "tap %s %s" % opened, "wait 1",
                    "drag @#%d %s %s 0.6" % ((rider,) + into4), "wait 1.5", "dump aboard.json", "focus-lost",
                    "frames 2"])
    aboard = driver.item(p.dump("aboard.json"), rider)
    expect(aboard["parent"] == lift4["index"], "the character is not in the salon's lift: %s" % aboard)

    # The ride down, out and back in at the cafe, the ride up.
    p.run("reopen_look", ["look @#%d" % lift4["index"], "dump waiting.json"])
    waiting = p.dump("waiting.json")
    expect(driver.item(waiting, rider)["parent"] == lift4["index"], "the rider left the lift while the place was shut")
    call4 = cabin_point(p, cat, waiting, lift4, driver.item(waiting, rider))
    floor6 = screen(probe6, probe6["camera"]["x"] - 2, FLOOR_Y)
    into6 = screen(probe6, lift6["x"] + 0.5 * lift6["dirX"], lift6["y"] + 2.0)
    # After the cafe's lift is tapped the rider stands where `into6` let it go, on the right of the cabin.
    call6 = screen(probe6, lift6["x"] - 0.9 * lift6["dirX"], lift6["y"] + 3.0)
    p.run("ride", ["look @#%d" % lift4["index"], "tap %s %s" % call4, "wait 2.2", "ready 60",
                   "dump arrived.json", "screenshot arrived.png",
                   "drag @#%d %s %s 0.6" % ((rider,) + floor6), "wait 1.5", "dump out.json",
                   "drag @#%d %s %s 0.6" % ((rider,) + into6), "wait 1.5", "dump in.json",
                   "tap %s %s" % call6, "wait 2.2", "ready 60", "dump back.json", "screenshot back.png",
                   "focus-lost", "frames 2"])
    arrived = p.dump("arrived.json")
    expect(arrived["screen"] == "SCENE_6", "the lift did not bring its rider to the cafe: %s" % arrived["screen"])
    got = driver.item(arrived, rider)
    expect(got["parent"] == lift6["index"] and got["layer"] != DRAWER_LAYER,
           "the rider is not in the cafe's lift: %s" % got)
    expect(abs(arrived["camera"]["x"] - probe6["camera"]["x"]) < 0.01,
           "the cafe opens at camera x %s, not at its lift (%s)" % (arrived["camera"]["x"], probe6["camera"]["x"]))
    drawn = [i["index"] for i in arrived["items"] if i["scriptType"] == CHARACTER and i["layer"] == DRAWER_LAYER]
    expect(rider not in drawn and drawn, "the cafe's drawer holds %s; the rider is %d" % (drawn, rider))
    out = driver.item(p.dump("out.json"), rider)
    expect(out["parent"] is None and abs(out["x"] - (probe6["camera"]["x"] - 2)) < 1.5,
           "the rider could not be taken out of the cafe's lift: %s" % out)
    expect(driver.item(p.dump("in.json"), rider)["parent"] == lift6["index"], "the rider is not back in the cafe's lift")
    back = p.dump("back.json")
    expect(back["screen"] == "SCENE_4", "the cafe's lift did not go up to the salon: %s" % back["screen"])
    got = driver.item(back, rider)
    expect(got["parent"] == lift4["index"], "the rider is not in the salon's lift after the ride up: %s" % got)


# -- The fridge and the toilet in the home ----------------------------------------------------------------


def first_of_type(dump, script_type, what):
    found = [i for i in dump["items"] if i["scriptType"] == script_type and i["layer"] != DRAWER_LAYER]
    expect(found, "the home has no %s (script type %d)" % (what, script_type))
    return found[0]


def small_thing(p, dump, near, name_part=None, key="canDrag"):
    """A draggable thing on screen that `near` does not hold, lying on a shelf or the floor, whose
    catalogue entry has `key`: the one named `name_part` first, else the nearest."""
    held = {i["index"] for i in dump["items"] if i["parent"] == near["index"]}
    found = [i for i in dump["items"] if i["scriptType"] == 0 and i["layer"] != DRAWER_LAYER and
             i["index"] not in held and p.catalogue.get(i["id"], {}).get("canDrag") and
             p.catalogue.get(i["id"], {}).get(key) and
             not p.catalogue.get(i["id"], {}).get("placeAmount") and 20 < i["screenX"] < SIZE[0] - 60 and
             60 < i["screenY"] < SIZE[1] - 10]
    found.sort(key=lambda i: (name_part is None or name_part not in i["name"], abs(i["x"] - near["x"])))
    expect(found, "no small thing is in sight near %s" % near["name"])
    return found[0]


@driver.case(timeout=180)
def fridge_keeps(s):
    """The fridge opens on a tap on its left door and shows what it holds; a cup from the shelf goes
    inside; a tap on the right door closes it, and then the cup cannot be taken out. The place loses
    focus and is reopened: the fridge is closed with the cup inside, and opening it makes the cup
    reachable again."""
    p = Place(s, 1)
    p.catalogue = catalogue_of(s)
    p.run("probe", ["dump all.json"], store="probe.db")
    fridge = first_of_type(p.dump("all.json"), FRIDGE, "fridge")
    p.run("probe_look", ["look @#%d" % fridge["index"], "dump look.json"], store="probe.db")
    look = p.dump("look.json")
    fridge = find(look, fridge["index"])
    inside = [i["index"] for i in look["items"] if i["parent"] == fridge["index"]]
    expect(inside, "the fridge holds nothing to show")
    cup = small_thing(p, look, fridge, "cup")
    left, right = body(p, fridge, "Model/LeftDoor"), body(p, fridge, "Model/RightDoor")
    shelf = body(p, fridge, "Model/Platform")
    expect(left and right and shelf, "the fridge's art lacks LeftDoor, RightDoor or Platform")
    open_left = clear_point(p, look, fridge, left)
    # Let go over the left compartment, in its upper half, clear of whoever sits before the fridge.
    drop = screen(look, shelf[0] + (shelf[1] - shelf[0]) * 0.3, shelf[2] + (shelf[3] - shelf[2]) * 0.6)
    out = screen(look, look["camera"]["x"], FLOOR_Y)
    p.run("fill", ["look @#%d" % fridge["index"],
                   "drag @#%d %s %s 0.6" % ((inside[0],) + out), "wait 1", "dump shut_before.json",
                   # A drag that takes nothing pans the place: back to the fridge.
                   "look @#%d" % fridge["index"], "tap %s %s" % open_left, SETTLE, "dump open.json", "screenshot open.png",
                   "drag @#%d %s %s 0.6" % ((cup["index"],) + drop), "wait 1.5", "dump filled.json", "focus-lost",
                   "frames 2"])
    filled = p.dump("filled.json")
    close_right = clear_point(p, filled, find(filled, fridge["index"]), right)
    p.run("close", ["look @#%d" % fridge["index"], "tap %s %s" % close_right, SETTLE, "dump shut.json",
                    "drag @#%d %s %s 0.6" % ((cup["index"],) + out), "wait 1", "dump shut_try.json",
                    "focus-lost", "frames 2"])
    p.run("reopen", ["look @#%d" % fridge["index"], "dump reopen.json", "tap %s %s" % open_left, SETTLE,
                     "drag @#%d %s %s 0.6" % ((cup["index"],) + out), "wait 1.5", "dump taken.json"])

    was = driver.item(p.dump("shut_before.json"), inside[0])
    expect(was["parent"] == fridge["index"], "a thing in the closed fridge could be taken out: %s" % was)
    expect(state(driver.item(p.dump("open.json"), fridge["index"])) == 1, "a tap on the left door did not open it")
    got = driver.item(filled, cup["index"])
    expect(got["parent"] == fridge["index"], "the %s let go in the open fridge is not inside: %s" % (cup["name"], got))
    expect(state(driver.item(p.dump("shut.json"), fridge["index"])) == 0, "a tap on the right door did not close it")
    got = driver.item(p.dump("shut_try.json"), cup["index"])
    expect(got["parent"] == fridge["index"], "the %s was taken out of the closed fridge: %s" % (cup["name"], got))
    reopen = p.dump("reopen.json")
    expect(state(driver.item(reopen, fridge["index"])) == 0, "the fridge is open after the reopen")
    got = driver.item(reopen, cup["index"])
    expect(got["parent"] == fridge["index"], "the %s is not in the fridge after the reopen: %s" % (cup["name"], got))
    got = driver.item(p.dump("taken.json"), cup["index"])
    expect(got["parent"] != fridge["index"], "the %s could not be taken out of the reopened fridge: %s" % (
        cup["name"], got))


@driver.case(timeout=120)
def toilet_flushes(s):
    """Something that may be thrown away, let go above the toilet's destroy point while its lid is shut,
    stays; with the lid open (a tap), the same thing let go there is gone."""
    p = Place(s, 1)
    p.catalogue = catalogue_of(s)
    p.run("probe", ["dump all.json"], store="probe.db")
    toilet = first_of_type(p.dump("all.json"), TOILET, "toilet")
    p.run("probe_look", ["look @#%d" % toilet["index"], "dump look.json"], store="probe.db")
    look = p.dump("look.json")
    toilet = find(look, toilet["index"])
    point = p.models.point(model_of(p.catalogue, toilet), "Model/DestroyPoint")
    expect(point is not None, "the toilet's art lacks Model/DestroyPoint")
    thing = small_thing(p, look, toilet, key="canDestroy")
    above = screen(look, toilet["x"], toilet["y"] + point[1] + 0.4)
    lid = clear_point(p, look, toilet, live(p, look, toilet))
    p.run("flush", ["look @#%d" % toilet["index"], "drag @#%d %s %s 0.6" % ((thing["index"],) + above), "wait 1.5",
                    "dump shut.json", "tap %s %s" % lid, SETTLE, "dump open.json",
                    "drag @#%d %s %s 0.6" % ((thing["index"],) + above), "wait 1.5", "dump gone.json"])
    expect(find(p.dump("shut.json"), thing["index"]) is not None,
           "the %s let go over the shut toilet is gone" % thing["name"])
    expect(state(driver.item(p.dump("open.json"), toilet["index"])) == 1, "a tap did not open the toilet's lid")
    expect(find(p.dump("gone.json"), thing["index"]) is None,
           "the %s let go over the open toilet is still there" % thing["name"])
