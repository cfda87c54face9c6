"""The screen flow from launch and the places kept across visits: the start screen, the map, a place,
back and into the same place again; a focus loss inside a place; a place visited twice; the map's
reset button."""
import driver
from driver import expect

BALL = 9003            # catalogue id of the test content's ball
FIRST_BALL = 20000000  # archive index of the first ball of place 2 on a first visit


def screen(dump, name, loading=False):
    expect(dump["screen"] == name, "expected screen %s, got %s" % (name, dump["screen"]))
    expect(dump["loading"] == loading, "%s: loading is %s" % (name, dump["loading"]))


def state(dump):
    """What a place keeps across visits: every item's saved values, by index."""
    keep = ("id", "layer", "x", "y", "z", "dirX", "parent", "attachType", "state")
    return {i["index"]: {k: i[k] for k in keep} for i in dump["items"]}


def moved_ball(first, left):
    """The index of the ball the drag moved."""
    a, b = state(first), state(left)
    moved = [i for i, v in a.items() if v["id"] == BALL and i in b and abs(b[i]["x"] - v["x"]) > 0.5]
    expect(len(moved) == 1, "exactly one ball should have moved, got %s" % moved)
    return moved[0]


@driver.case()
def flow_visit(s):
    s.play(s.source("flow_visit.txt"), assets=s.test_assets)
    store = s.store(s.test_assets)
    screen(s.dump("main.json"), "MAIN_VIEW")
    screen(s.dump("map.json"), "MAP_VIEW")
    screen(s.dump("map_again.json"), "MAP_VIEW")
    first, left, again = (s.dump(n) for n in ("place_first.json", "place_left.json", "place_again.json"))
    for d in (first, left, again):
        screen(d, "SCENE_2")
        expect(d["drawer"] is not None, "a place reports its drawer")
    expect(len(first["items"]) > 0, "the place has items")
    moved_ball(first, left)
    expect(state(left) == state(again), "the place came back differently:\n%s\n%s" % (state(left), state(again)))
    expect(left["camera"] == again["camera"], "camera %s then %s" % (left["camera"], again["camera"]))
    expect("map2" in store, "leaving the place saved it")


@driver.case()
def flow_focus(s):
    s.play(s.source("flow_focus.txt"), assets=s.test_assets, place=2)
    store = s.store(s.test_assets)
    first, left = s.dump("place_first.json"), s.dump("place_left.json")
    screen(first, "SCENE_2")
    ball = moved_ball(first, left)
    expect("map2" in store, "focus loss saved the place")
    saved = {r["0"]: r for r in store["map2"]}
    expect(set(saved) == set(state(left)), "the saved place holds every item")
    x = float(saved[ball]["2"])
    expect(abs(x - state(left)[ball]["x"]) < 0.01, "saved x %s, shown %s" % (x, state(left)[ball]["x"]))
    expect(store.get("gameVersion") == "1.2", "the format version is stored")


@driver.case()
def visit_twice(s):
    """Place 2 of the test content built from its template and saved on focus loss; the store then
    holds its archive; the second visit builds from that archive with every item where it was (index,
    id, position, layer, parent, attach type)."""
    def visit(n):
        s.play(["ready 60", "dump visit%d.json" % n, "focus-lost", "frames 2", "quit"], name="visit%d" % n,
               assets=s.test_assets, place=2)
        dump = s.dump("visit%d.json" % n)
        expect(dump["screen"] == "SCENE_2" and not dump["loading"],
               "visit %d: the place is not open (%s, loading %s)" % (n, dump["screen"], dump["loading"]))
        keep = ("index", "id", "x", "y", "layer", "parent", "attachType")
        return sorted(tuple(i[k] for k in keep) for i in dump["items"])

    first = visit(1)
    expect(len(first) >= 5, "the first visit built %d items from the template" % len(first))
    # Indices in the place's range, from its first index up.
    expect(first[0][0] == FIRST_BALL, "the first visit's indices do not start at %d: %s" % (FIRST_BALL, first[0]))
    stored = s.store(s.test_assets)
    expect("map2" in stored, "the store holds no archive of place 2 after the first visit:\n%s" % stored)
    expect(isinstance(stored["map2"], (dict, list)), "the archive of place 2 is not shown decompressed and parsed")
    second = visit(2)
    expect(first == second, "the second visit differs from the first:\nfirst:\n%s\nsecond:\n%s" % (first, second))


TO_MAP = ["ready 20", "tap @/MainView/BtnStart", "wait 2", "ready 20"]


def ball_x(dump):
    for i in dump["items"]:
        if i["index"] == FIRST_BALL:
            return i["x"]
    return None


@driver.case()
def map_reset(s):
    """Place D (place 2) from the map with its ball dragged away, back to the map; the reset button
    let go early keeps it; pressed while a switch runs it does nothing; held for the full second it
    erases every place but keeps the format and the lamp, and the next visit builds the place from its
    template again."""
    s.play(TO_MAP + ["dump map.json", "tap @/MapView/ScrollView/Area/BtnLight",
                     "tap @/MapView/ScrollView/Area/BtnSceneD", "wait 1", "ready 20", "dump place.json",
                     "drag @#20000000 700 615 0.5", "wait 1", "tap @/GameView/BtnBack", "wait 1", "ready 20",
                     "hold @/MapView/BtnReset 0.6", "wait 1", "dump back.json",
                     "tap @/MapView/ScrollView/Area/BtnSceneD", "hold @/MapView/BtnReset 1.2", "ready 20",
                     "dump switched.json", "quit"], name="visit", assets=s.test_assets)
    m, p, b, w = (s.dump(n + ".json") for n in ("map", "place", "back", "switched"))
    expect(m["screen"] == "MAP_VIEW", "the map is not open: " + m["screen"])
    expect(p["screen"] == "SCENE_2", "place D is not open: " + p["screen"])
    expect(len(p["items"]) > 0, "place D has no items")
    expect(b["screen"] == "MAP_VIEW", "not back on the map: " + b["screen"])
    expect(w["screen"] == "SCENE_2", "place D is not open again: " + w["screen"])
    # The ball moved on the first visit is where it was left on the second.
    expect(ball_x(w) != ball_x(p), "the ball is back where the template put it (x %s)" % ball_x(w))
    kept = s.store(s.test_assets)
    expect("map2" in kept, "the reset let go early erased place D")
    expect(kept.get("mapViewLampOpen") == 1, "the lamp's state is not stored: %s" % kept.get("mapViewLampOpen"))

    # Held for the full second: every place goes, the format and the lamp stay.
    s.play(TO_MAP + ["hold @/MapView/BtnReset 1.2", "wait 3", "quit"], name="reset", assets=s.test_assets)
    cleared = s.store(s.test_assets)
    expect(sorted(cleared) == ["gameVersion", "mapViewLampOpen"], "the reset left %s" % sorted(cleared))
    expect(cleared["gameVersion"] == "1.2", "format version %s" % cleared["gameVersion"])
    expect(cleared["mapViewLampOpen"] == 1, "the lamp's state went with the reset")
    # The next visit builds the place from its template again.
    s.play(TO_MAP + ["tap @/MapView/ScrollView/Area/BtnSceneD", "wait 1", "ready 20", "dump fresh.json", "quit"],
           name="fresh", assets=s.test_assets)
    f = s.dump("fresh.json")
    expect(len(f["items"]) == len(p["items"]), "%d items, the template has %d" % (len(f["items"]), len(p["items"])))
    expect(ball_x(f) == ball_x(p), "the ball is at x %s, the template puts it at %s" % (ball_x(f), ball_x(p)))
