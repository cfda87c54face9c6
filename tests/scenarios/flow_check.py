#!/usr/bin/env python3
"""Checks what a screen-flow scenario left: its dumps and the saved store (see flow_run.cmake)."""
import json
import sys

BALL = 9003


def load(work, name):
    with open(f"{work}/{name}") as f:
        return json.load(f)


def fail(msg):
    print(msg)
    sys.exit(1)


def expect(cond, msg):
    if not cond:
        fail(msg)


def screen(dump, name, loading=False):
    expect(dump["screen"] == name, f"expected screen {name}, got {dump['screen']}")
    expect(dump["loading"] == loading, f"{name}: loading is {dump['loading']}")


def state(dump):
    """What a place keeps across visits: every item's saved values, by index."""
    keep = ("id", "layer", "x", "y", "z", "dirX", "parent", "attachType", "state")
    return {i["index"]: {k: i[k] for k in keep} for i in dump["items"]}


def moved_ball(first, left):
    """The index of the ball the drag moved."""
    a, b = state(first), state(left)
    moved = [i for i, v in a.items() if v["id"] == BALL and i in b and abs(b[i]["x"] - v["x"]) > 0.5]
    expect(len(moved) == 1, f"exactly one ball should have moved, got {moved}")
    return moved[0]


def check_visit(work, store):
    screen(load(work, "main.json"), "MAIN_VIEW")
    screen(load(work, "map.json"), "MAP_VIEW")
    screen(load(work, "map_again.json"), "MAP_VIEW")
    first, left, again = (load(work, n) for n in ("place_first.json", "place_left.json", "place_again.json"))
    for d in (first, left, again):
        screen(d, "SCENE_2")
        expect(d["drawer"] is not None, "a place reports its drawer")
    expect(len(first["items"]) > 0, "the place has items")
    moved_ball(first, left)
    expect(state(left) == state(again), "the place came back differently:\n%s\n%s" % (state(left), state(again)))
    expect(left["camera"] == again["camera"], f"camera {left['camera']} then {again['camera']}")
    expect("map2" in store, "leaving the place saved it")


def check_focus(work, store):
    first, left = load(work, "place_first.json"), load(work, "place_left.json")
    screen(first, "SCENE_2")
    ball = moved_ball(first, left)
    expect("map2" in store, "focus loss saved the place")
    saved = {r["0"]: r for r in store["map2"]}
    expect(set(saved) == set(state(left)), "the saved place holds every item")
    x = float(saved[ball]["2"])
    expect(abs(x - state(left)[ball]["x"]) < 0.01, f"saved x {x}, shown {state(left)[ball]['x']}")
    expect(store.get("gameVersion") == "1.2", "the format version is stored")


def check_quit(work, store):
    first, left = load(work, "place_first.json"), load(work, "place_left.json")
    screen(first, "SCENE_2")
    ball = moved_ball(first, left)
    expect("map2" in store, f"quitting saved the place: the store holds {sorted(store)}")
    saved = {r["0"]: r for r in store["map2"]}
    x = float(saved[ball]["2"])
    expect(abs(x - state(left)[ball]["x"]) < 0.01, f"saved x {x}, shown {state(left)[ball]['x']}")


def main():
    name, work = sys.argv[1], sys.argv[2]
    store = load(work, "store.json")
    {"visit": check_visit, "focus": check_focus, "quit": check_quit}[name](work, store)
    print(f"{name}: ok")


if __name__ == "__main__":
    main()
