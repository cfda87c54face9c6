"""Checks what a drag scenario on the touch test place left behind.

    python3 drag_check.py <scenario> <work dir>

The work dir holds the dumps the scenario wrote and store.json (the saved store). Item indices are
those the place's template gives on a first visit: cups 60000008 (x 3) and 60000000 (x 34), the
table 60000009, the narrow shelf 60000006, the hook 60000005, the coat 60000004, bread 60000003,
cheese 60000002, the water 60000001 and the floating item 60000007.
"""
import json
import os
import sys

CUP, FAR_CUP, TABLE, SHELF, HOOK, COAT = 60000008, 60000000, 60000009, 60000006, 60000005, 60000004
BREAD, CHEESE, WATER, FLOATER = 60000003, 60000002, 60000001, 60000007
GROUND_Y = 1.5
CAMERA_MIN, CAMERA_MAX = 9.10222, 40 - 9.10222


class Failed(Exception):
    pass


def expect(cond, what):
    if not cond:
        raise Failed(what)


def near(a, b, tol=1e-3):
    return abs(a - b) <= tol


def load(work, name):
    with open(os.path.join(work, name)) as f:
        return json.load(f)


def items(dump):
    return {i["index"]: i for i in dump["items"]}


def item(dump, index):
    found = items(dump).get(index)
    expect(found is not None, f"item {index} is missing")
    return found


def saved(work, index):
    store = load(work, "store.json")
    expect("map6" in store, "the place was not saved")
    for rec in store["map6"]:
        if rec.get("0") == index:
            return rec
    raise Failed(f"item {index} is not in the saved place")


def resting_on_ground(i, x=None):
    expect(i["parent"] is None, f"{i['name']} has a parent")
    expect(i["attachType"] == 0, f"{i['name']} is attached ({i['attachType']})")
    expect(near(i["y"], GROUND_Y), f"{i['name']} rests at y {i['y']}, not on the ground band")
    expect(i["z"] > 0, f"{i['name']} stayed in front at z {i['z']}")
    if x is not None:
        expect(near(i["x"], x, 2e-3), f"{i['name']} rests at x {i['x']}, not {x}")


def check_table(work):
    cup = item(load(work, "after.json"), CUP)
    expect(cup["parent"] == TABLE and cup["attachType"] == 1, f"the cup is not placed on the table: {cup}")
    expect(near(cup["y"], 2.7), f"the cup is not on the table's top: y {cup['y']}")
    rec = saved(work, CUP)
    for key in ("61", "62", "63"):
        expect(key in rec, f"saved cup lacks key {key}: {rec}")
    expect(rec["61"] == 1, f"saved attach type {rec['61']}")
    expect(f"{CUP},1" in saved(work, TABLE).get("10", ""), "the table's saved ahead list lacks the cup")


def check_ground(work):
    resting_on_ground(item(load(work, "middle.json"), CUP))
    # Let go at x 0.04: its left edge would stick out of the band, so it moves right by that much.
    resting_on_ground(item(load(work, "after.json"), CUP), 0.3)
    rec = saved(work, CUP)
    expect("61" not in rec, f"a cup on the ground is saved as attached: {rec}")


def check_shelf(work):
    cup = item(load(work, "after.json"), CUP)
    shelf = item(load(work, "after.json"), SHELF)
    resting_on_ground(cup)
    expect(near(cup["x"], shelf["x"], 0.3), f"the cup did not fall below the shelf: x {cup['x']}")


def check_hook(work):
    dump = load(work, "after.json")
    coat = item(dump, COAT)
    expect(coat["parent"] == HOOK and coat["attachType"] == 2, f"the coat does not hang on the hook: {coat}")
    # The hook's point is at (15.1, 4.8); a hanger lowers what it carries by 0.68.
    expect(near(coat["x"], 15.1) and near(coat["y"], 4.8 - 0.68), f"the coat hangs at {coat['x']}, {coat['y']}")
    expect(f"{COAT},2" in saved(work, HOOK).get("9", ""), "the hook's saved front list lacks the hung coat")


def check_recipe(work):
    dump = load(work, "after.json")
    ids = [i["id"] for i in dump["items"]]
    expect(21106 not in ids and 21107 not in ids, f"bread or cheese is still there: {ids}")
    made = [i for i in dump["items"] if i["id"] == 21108]
    expect(len(made) == 1, f"{len(made)} sandwiches")
    expect(near(made[0]["x"], 19, 2e-3), f"the sandwich is at x {made[0]['x']}, not where the cheese was")
    expect(near(made[0]["y"], GROUND_Y, 2e-3), f"the sandwich is at y {made[0]['y']}")


def check_water(work):
    floater = item(load(work, "after.json"), FLOATER)
    expect(floater["parent"] == WATER and floater["attachType"] == 1, f"not in the water: {floater}")
    # Surface at 2.3; the item is 0.5 high and floats under water: 2.3 - 1.1 x 0.5, bobbing by 0.05.
    expect(abs(floater["y"] - 1.75) <= 0.051, f"floats at y {floater['y']}")


def check_flick(work):
    coast = load(work, "coast.json")["camera"]["x"]
    # The finger moved the world 300 pixels (4.27 units); the camera coasted further.
    expect(coast > CAMERA_MIN + 4.27 + 1, f"the camera did not coast: x {coast}")
    expect(coast < CAMERA_MAX, f"the camera is at its end already: {coast}")
    expect(near(load(work, "right.json")["camera"]["x"], CAMERA_MAX, 1e-3), "the camera does not stop at the right end")
    cup = item(load(work, "clamp.json"), FAR_CUP)
    resting_on_ground(cup, 40 - 0.3)
    expect(near(load(work, "left.json")["camera"]["x"], CAMERA_MIN, 1e-3), "the camera does not stop at the left end")


def check_edge(work):
    held = load(work, "held.json")
    cup = item(held, CUP)
    expect(held["camera"]["x"] > CAMERA_MIN + 5, f"the camera did not scroll: {held['camera']['x']}")
    expect(abs(cup["screenX"] - 1270) < 60, f"the cup is not under the finger: screen x {cup['screenX']}")
    expect(cup["z"] < -5, f"the held cup is not in front: z {cup['z']}")
    after = load(work, "after.json")
    resting_on_ground(item(after, CUP))
    expect(near(after["camera"]["x"], held["camera"]["x"], 0.5), "the camera kept moving after the edge")


def check_two_fingers(work):
    held = load(work, "held.json")
    cup, coat = item(held, CUP), item(held, COAT)
    expect(cup["z"] < -5 and coat["z"] < -5, "both items are not held")
    expect(coat["z"] < cup["z"], "the item taken last is not in front")
    expect(abs(cup["screenX"] - 300) < 20 and abs(coat["screenX"] - 700) < 20, "the items do not follow their fingers")
    after = load(work, "after.json")
    resting_on_ground(item(after, CUP))
    resting_on_ground(item(after, COAT))


def check_twelve(work):
    for name in ("held.json", "after.json"):
        dump = load(work, name)
        cup = item(dump, CUP)
        expect(near(cup["x"], 3) and near(cup["y"], GROUND_Y) and cup["z"] > 0, f"{name}: the cup moved: {cup}")
        expect(near(dump["camera"]["x"], CAMERA_MIN), f"{name}: the camera moved")


def check_focus_lost(work):
    resting_on_ground(item(load(work, "after.json"), CUP))


CHECKS = {
    "table": check_table, "ground": check_ground, "shelf": check_shelf, "hook": check_hook,
    "recipe": check_recipe, "water": check_water, "flick": check_flick, "edge": check_edge,
    "two_fingers": check_two_fingers, "twelve": check_twelve, "focus_lost": check_focus_lost,
}

if __name__ == "__main__":
    name, work = sys.argv[1], sys.argv[2]
    try:
        CHECKS[name](work)
    except Failed as e:
        print(f"{name}: {e}")
        sys.exit(1)
