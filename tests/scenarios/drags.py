"""Drags on the touch test place, each checked from the dumps its script (drag_<name>.txt) wrote and
the saved store; and the town's kitchen bin swallowing food dropped into it.

The touch place (drag_place.json: the table, shelf, hook, water, recipe and floor band of the test
catalogue's touch entries) is packed over place 6 of a private copy of the test content, so that it
shares no place with other tests. Item indices are those its template gives on a first visit: cups
60000008 (x 3) and 60000000 (x 34), the table 60000009, the narrow shelf 60000006, the hook 60000005,
the coat 60000004, bread 60000003, cheese 60000002, the water 60000001 and the floating item
60000007."""
import glob
import os
import re
import shutil

import driver
from driver import expect, item, near

CUP, FAR_CUP, TABLE, SHELF, HOOK, COAT = 60000008, 60000000, 60000009, 60000006, 60000005, 60000004
BREAD, CHEESE, WATER, FLOATER = 60000003, 60000002, 60000001, 60000007
GROUND_Y = 1.5
CAMERA_MIN, CAMERA_MAX = 9.10222, 40 - 9.10222


def touch_place(s):
    """A copy of the test content with the touch place packed as place 6 and a new manifest."""
    assets = s.path("assets")
    shutil.copytree(s.test_assets, assets)
    atlas = os.path.join(s.atlases, "%s.atlas")
    s.tool([s.bundle, "pack", "--name", "prefabs/map/map6", "--out", os.path.join(assets, "prefabs/map/map6"),
            "--template", s.source("drag_place.json"), "--dep", "assets/sprite/testtouch",
            "--dep", "assets/sprite/testplace", "--dep", "assets/sprite/testitems",
            "--sprites", atlas % "testtouch", "--sprites", atlas % "testplace", "--sprites", atlas % "testitems"],
           "the touch place could not be packed")
    bundles = sorted(p for p in glob.glob(os.path.join(assets, "**", "*"), recursive=True)
                     if os.path.isfile(p) and not re.search(r"/manifest$|/Audio/|\.(mp4|wav|ogg)$", p))
    s.tool([s.bundle, "manifest", "--out", os.path.join(assets, "manifest")] + bundles,
           "the manifest could not be written")
    return assets


def saved(store, index):
    expect("map6" in store, "the place was not saved")
    for rec in store["map6"]:
        if rec.get("0") == index:
            return rec
    raise driver.Failed("item %d is not in the saved place" % index)


def resting_on_ground(i, x=None):
    expect(i["parent"] is None, "%s has a parent" % i["name"])
    expect(i["attachType"] == 0, "%s is attached (%s)" % (i["name"], i["attachType"]))
    expect(near(i["y"], GROUND_Y), "%s rests at y %s, not on the ground band" % (i["name"], i["y"]))
    expect(i["z"] > 0, "%s stayed in front at z %s" % (i["name"], i["z"]))
    if x is not None:
        expect(near(i["x"], x, 2e-3), "%s rests at x %s, not %s" % (i["name"], i["x"], x))


def check_table(s, store):
    cup = item(s.dump("after.json"), CUP)
    expect(cup["parent"] == TABLE and cup["attachType"] == 1, "the cup is not placed on the table: %s" % cup)
    expect(near(cup["y"], 2.7), "the cup is not on the table's top: y %s" % cup["y"])
    rec = saved(store, CUP)
    for key in ("61", "62", "63"):
        expect(key in rec, "saved cup lacks key %s: %s" % (key, rec))
    expect(rec["61"] == 1, "saved attach type %s" % rec["61"])
    expect("%d,1" % CUP in saved(store, TABLE).get("10", ""), "the table's saved ahead list lacks the cup")


def check_ground(s, store):
    resting_on_ground(item(s.dump("middle.json"), CUP))
    # Let go at x 0.04: its left edge would stick out of the band, so it moves right by that much.
    resting_on_ground(item(s.dump("after.json"), CUP), 0.3)
    rec = saved(store, CUP)
    expect("61" not in rec, "a cup on the ground is saved as attached: %s" % rec)


def check_shelf(s, store):
    after = s.dump("after.json")
    cup, shelf = item(after, CUP), item(after, SHELF)
    resting_on_ground(cup)
    expect(near(cup["x"], shelf["x"], 0.3), "the cup did not fall below the shelf: x %s" % cup["x"])


def check_hook(s, store):
    coat = item(s.dump("after.json"), COAT)
    expect(coat["parent"] == HOOK and coat["attachType"] == 2, "the coat does not hang on the hook: %s" % coat)
    # The hook's point is at (15.1, 4.8); a hanger lowers what it carries by 0.68.
    expect(near(coat["x"], 15.1) and near(coat["y"], 4.8 - 0.68), "the coat hangs at %s, %s" % (coat["x"], coat["y"]))
    expect("%d,2" % COAT in saved(store, HOOK).get("9", ""), "the hook's saved front list lacks the hung coat")


def check_recipe(s, store):
    dump = s.dump("after.json")
    ids = [i["id"] for i in dump["items"]]
    expect(21106 not in ids and 21107 not in ids, "bread or cheese is still there: %s" % ids)
    made = [i for i in dump["items"] if i["id"] == 21108]
    expect(len(made) == 1, "%d sandwiches" % len(made))
    expect(near(made[0]["x"], 19, 2e-3), "the sandwich is at x %s, not where the cheese was" % made[0]["x"])
    expect(near(made[0]["y"], GROUND_Y, 2e-3), "the sandwich is at y %s" % made[0]["y"])


def check_water(s, store):
    floater = item(s.dump("after.json"), FLOATER)
    expect(floater["parent"] == WATER and floater["attachType"] == 1, "not in the water: %s" % floater)
    # Surface at 2.3; the item is 0.5 high and floats under water: 2.3 - 1.1 x 0.5, bobbing by 0.05.
    expect(abs(floater["y"] - 1.75) <= 0.051, "floats at y %s" % floater["y"])


def check_flick(s, store):
    coast = s.dump("coast.json")["camera"]["x"]
    # The finger moved the world 300 pixels (4.27 units); the camera coasted further.
    expect(coast > CAMERA_MIN + 4.27 + 1, "the camera did not coast: x %s" % coast)
    expect(coast < CAMERA_MAX, "the camera is at its end already: %s" % coast)
    expect(near(s.dump("right.json")["camera"]["x"], CAMERA_MAX), "the camera does not stop at the right end")
    resting_on_ground(item(s.dump("clamp.json"), FAR_CUP), 40 - 0.3)
    expect(near(s.dump("left.json")["camera"]["x"], CAMERA_MIN), "the camera does not stop at the left end")


def check_edge(s, store):
    held = s.dump("held.json")
    cup = item(held, CUP)
    expect(held["camera"]["x"] > CAMERA_MIN + 5, "the camera did not scroll: %s" % held["camera"]["x"])
    expect(abs(cup["screenX"] - 1270) < 60, "the cup is not under the finger: screen x %s" % cup["screenX"])
    expect(cup["z"] < -5, "the held cup is not in front: z %s" % cup["z"])
    after = s.dump("after.json")
    resting_on_ground(item(after, CUP))
    expect(near(after["camera"]["x"], held["camera"]["x"], 0.5), "the camera kept moving after the edge")


def check_two_fingers(s, store):
    held = s.dump("held.json")
    cup, coat = item(held, CUP), item(held, COAT)
    expect(cup["z"] < -5 and coat["z"] < -5, "both items are not held")
    expect(coat["z"] < cup["z"], "the item taken last is not in front")
    expect(abs(cup["screenX"] - 300) < 20 and abs(coat["screenX"] - 700) < 20, "the items do not follow their fingers")
    after = s.dump("after.json")
    resting_on_ground(item(after, CUP))
    resting_on_ground(item(after, COAT))


def check_twelve(s, store):
    for name in ("held.json", "after.json"):
        dump = s.dump(name)
        cup = item(dump, CUP)
        expect(near(cup["x"], 3) and near(cup["y"], GROUND_Y) and cup["z"] > 0, "%s: the cup moved: %s" % (name, cup))
        expect(near(dump["camera"]["x"], CAMERA_MIN), "%s: the camera moved" % name)


def check_focus_lost(s, store):
    resting_on_ground(item(s.dump("after.json"), CUP))


def drag(s, name, check):
    assets = touch_place(s)
    s.play(s.source("drag_%s.txt" % name), assets=assets, place=6)
    check(s, s.store(assets))


for name, check in (("table", check_table), ("ground", check_ground), ("shelf", check_shelf),
                    ("hook", check_hook), ("recipe", check_recipe), ("water", check_water),
                    ("flick", check_flick), ("edge", check_edge), ("two_fingers", check_two_fingers),
                    ("twelve", check_twelve), ("focus_lost", check_focus_lost)):
    driver.add("drag_" + name, drag, name, check)


MILK, BIN = 1014, 1038  # catalogue ids in the town's home


def first_of(dump, id):
    return next((i for i in dump["items"] if i["id"] == id), None)


@driver.case(timeout=180)
def bin_swallows(s):
    """The milk carton, dragged from the home's counter and let go over the kitchen bin, shrinks into
    it and is gone; the bin stays."""
    s.play(["ready 60", "dump before.json", "quit"], name="look", store="look.db", place=1)
    before = s.dump("before.json")
    milk, bin = first_of(before, MILK), first_of(before, BIN)
    expect(milk is not None and bin is not None, "the home has no milk (%s) or no bin (%s)" % (milk, bin))
    # Let go a little above the middle of the bin, where the carton still overlaps it.
    s.play(["ready 60", "drag %s %s %s %d 0.6" % (milk["screenX"], milk["screenY"], bin["screenX"],
                                                   int(bin["screenY"]) - 34),
            "wait 2", "dump after.json", "quit"], name="drop", store="drop.db", place=1)
    after = s.dump("after.json")
    expect(milk["index"] not in driver.items(after),
           "the milk (index %d) is still in the place after the drop into the bin" % milk["index"])
    expect(first_of(after, BIN) is not None, "the bin itself is gone")
